/*
 * Walks a paragraph's property list once and gathers what it says about its table row into a
 * RowFormat. Modifiers arrive in list order: single fields are overwritten, so the last one
 * stands, while entries for single cells are appended with their cell index, so one cell may
 * appear more than once. The left edge and half gap wait until the walk ends, because the indent
 * needs both. Lengths come in twentieths of a point, border widths in eighths, and both leave as
 * points.
 */
#include "docbin/rows.h"

#include <algorithm>

#include "docbin/sprm.h"

namespace docbin {
namespace {

constexpr std::size_t kMaxCells = 63;

doc::BorderStyle border_style(std::uint8_t type) {
  switch (type) {
    case 0: return doc::BorderStyle::None;
    case 1: return doc::BorderStyle::Single;
    case 2:
    case 21: return doc::BorderStyle::Thick;
    case 3: return doc::BorderStyle::Double;
    case 4:
    case 5: return doc::BorderStyle::Dotted;
    case 6:
    case 7: return doc::BorderStyle::Dashed;
    case 8:
    case 9: return doc::BorderStyle::DotDash;
    case 10:
    case 24: return doc::BorderStyle::Wave;
    case 17: return doc::BorderStyle::Triple;
    default: return doc::BorderStyle::Single;
  }
}

// Index 0 and anything above 16 give no colour, which also keeps the palette lookup in range.
std::optional<doc::Rgb> ico(std::size_t index) {
  if (index < 1 || index > 16) return std::nullopt;
  return kIcoPalette[index];
}

}  // namespace

std::optional<doc::Border> border_of(Bytes r) {
  if (r.size() < 4) return std::nullopt;
  // Only width and type both zero mean an absent border; a zero width with a real type is raised
  // to the 0.25 point minimum. A width byte of 4 gives 0.5 points.
  if (r[1] == 0 && r[0] == 0) return std::nullopt;
  doc::Border b;
  b.style = border_style(r[1]);
  b.width = std::clamp(static_cast<float>(r[0]) * 0.125f, 0.25f, 12.0f);
  b.color = ico(r[2]);
  b.space = static_cast<float>(r[3] & 0x1F);
  return b;
}

std::vector<float> column_widths(const std::vector<float>& bounds) {
  std::vector<float> out;
  // A reversed pair yields 0 instead of being skipped, so width i still belongs to cell i. The
  // test adds to i because size() - 1 would wrap on an empty list.
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) out.push_back(std::max(bounds[i + 1] - bounds[i], 0.0f));
  return out;
}

RowFormat row_props(Bytes list) {
  RowFormat rf;
  std::optional<std::int16_t> left_edge;
  std::optional<std::int16_t> half_gap;
  for_each_sprm(list, [&](const Sprm& s) {
    const Bytes op = s.operand;
    switch (s.opcode) {
      case 0x2416: if (!op.empty()) rf.in_table = op[0] != 0; break;
      case 0x2417: if (!op.empty()) rf.row_end = op[0] != 0; break;
      case 0x3403:
      case 0x3466: if (!op.empty()) rf.cant_split = op[0] != 0; break;
      case 0x3404: if (!op.empty()) rf.header = op[0] != 0; break;
      case 0x5400:
      case 0x548A: {
        const std::uint16_t v = u16_at(op, 0).value_or(0);
        rf.align = v == 1 ? doc::Align::Center : (v == 2 ? doc::Align::Right : doc::Align::Left);
        break;
      }
      case 0x5624:
        // The limit is exclusive, so a merge is kept only when it covers at least one cell.
        if (op.size() >= 2 && op[0] < op[1]) rf.merges.emplace_back(op[0], op[1]);
        break;
      case 0x6649: {
        const std::int32_t d = i32_at(op, 0).value_or(0);
        rf.depth = d > 0 ? static_cast<std::uint32_t>(d) : 0;
        break;
      }
      case 0x9407:
        if (const auto v = i16_at(op, 0)) {
          // The sign picks the rule and the magnitude the height: -400 is exactly 20 points, 400
          // at least 20.
          const float pt = static_cast<float>(*v < 0 ? -static_cast<int>(*v) : *v) / 20.0f;
          rf.height = std::min(pt, 1584.0f);
          rf.height_rule = *v < 0 ? doc::HeightRule::Exact : doc::HeightRule::AtLeast;
        }
        break;
      case 0x9601: left_edge = i16_at(op, 0); break;
      case 0x9602: half_gap = i16_at(op, 0); break;
      case 0xD605: {
        doc::Borders b;
        std::optional<doc::Border>* sides[] = {&b.top, &b.left, &b.bottom, &b.right, &b.between, &b.inside_v};
        // Byte 0 is a length, so side k sits at 4k - 3: the top border at bytes 1 to 4, the last
        // at 21 to 24. Sides the operand is too short for stay unset.
        for (std::size_t k = 1; k <= 6; ++k)
          if (op.size() >= 4 * k + 1) *sides[k - 1] = border_of(op.subspan(4 * k - 3, 4));
        rf.borders = b;
        break;
      }
      case 0xD608: {
        rf.widths.clear();
        // The cell count follows a two-byte length. The widths were cleared first, so a bad count
        // leaves none from an earlier definition.
        if (op.size() < 3 || op[2] < 1 || op[2] > kMaxCells) break;
        std::vector<float> bounds;
        for (std::size_t i = 0; i <= op[2]; ++i) {
          const auto v = i16_at(op, 3 + 2 * i);
          if (!v) break;
          bounds.push_back(static_cast<float>(*v) / 20.0f);
        }
        rf.widths = column_widths(bounds);
        // The cell descriptors after the boundaries say which cells merge vertically.
        for (std::size_t c = 0; c < op[2]; ++c) {
          // n cells have n + 1 boundaries of 2 bytes, then 20-byte descriptors. With 2 cells the
          // first descriptor is at 3 + 6 = 9 and the second at 29.
          const auto flags = u16_at(op, 3 + 2 * (std::size_t{op[2]} + 1) + 20 * c);
          if (!flags) break;
          if (*flags & 0x0020)
            rf.vmerges.emplace_back(static_cast<std::uint8_t>(c),
                                    (*flags & 0x0040) ? doc::VMerge::Restart : doc::VMerge::Continue);
        }
        break;
      }
      case 0xD609: {
        for (std::size_t k = 0; k < kMaxCells && 1 + 2 * k + 2 <= op.size(); ++k) {
          const std::uint16_t v = *u16_at(op, 1 + 2 * k);
          const std::size_t fore = v & 0x1F;
          const std::size_t back = (v >> 5) & 0x1F;
          const std::size_t pattern = v >> 10;
          // Pattern 0 is the clear pattern: the background colour shows.
          if (fore == 31 && back == 31) continue;
          // Pattern 1 shows the foreground, the others the background: 0x00E0 has pattern 0 and
          // background 7, yellow. A cell without a colour adds no entry.
          if (const auto c = ico(pattern == 1 ? fore : back))
            rf.shading.emplace_back(static_cast<std::uint8_t>(k), *c);
        }
        break;
      }
      case 0xD62B:
        if (op.size() >= 3) {
          if (op[2] == 3) rf.vmerges.emplace_back(op[1], doc::VMerge::Restart);
          if (op[2] == 1) rf.vmerges.emplace_back(op[1], doc::VMerge::Continue);
        }
        break;
      case 0xD62C:
        if (op.size() >= 4) {
          const doc::VAlign va = op[3] == 1 ? doc::VAlign::Center : (op[3] == 2 ? doc::VAlign::Bottom : doc::VAlign::Top);
          for (std::size_t c = op[1]; c < op[2]; ++c) rf.valigns.emplace_back(static_cast<std::uint8_t>(c), va);
        }
        break;
      case 0xD62D: {
        if (op.size() < 13) break;
        const std::uint16_t pattern = *u16_at(op, 11);
        if (pattern == 0xFFFF) break;  // 0 is the clear pattern: the background shows
        const Bytes colour = op.subspan(pattern == 1 ? 3 : 7, 4);
        // A fourth byte of 0xFF marks a colour that is not set, so the cells keep whatever shading
        // they had.
        if (colour[3] == 0xFF) break;
        for (std::size_t c = op[1]; c < op[2]; ++c)
          rf.shading.emplace_back(static_cast<std::uint8_t>(c), doc::Rgb{colour[0], colour[1], colour[2]});
        break;
      }
      case 0xD635: {
        // Only width kind 3 is read, whose value is in twentieths of a point.
        if (op.size() < 6 || op[3] != 3) break;
        const float w = std::clamp(static_cast<float>(*i16_at(op, 4)) / 20.0f, 0.0f, 1584.0f);
        const std::size_t limit = std::min<std::size_t>(op[2], kMaxCells);
        for (std::size_t c = op[1]; c < limit; ++c) rf.cell_widths.emplace_back(static_cast<std::uint8_t>(c), w);
        break;
      }
      default: break;
    }
  });
  // A half gap alone sets no indent. A left edge of 108 with a half gap of 108 gives 5.4 - 5.4 = 0
  // points.
  if (left_edge) {
    const float gap = half_gap ? static_cast<float>(*half_gap) / 20.0f : 0.0f;
    rf.indent = std::clamp(static_cast<float>(*left_edge) / 20.0f - gap, -1584.0f, 1584.0f);
  }
  return rf;
}

}  // namespace docbin
