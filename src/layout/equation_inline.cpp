/*
 * Sets an equation as one run of glyphs on a single baseline and supplies the list helpers that
 * equation layout shares. layout_paragraph_equation takes the object's nodes, or parses the linear
 * text when there are none, moves the caller's counter on through numbered_rows, and shapes the
 * text with shaped_box. numbered_rows relies on split_equation_number, so a row counts as numbered
 * exactly when it can be split. The counter is the only state carried from one call to the next,
 * so equations have to be laid out in document order for it to be right at each of them.
 */
#include "layout/equation_inline.h"

#include <algorithm>
#include <cmath>

#include "fonts/fontdb.h"
#include "layout/shape.h"
#include "layout/shaper.h"

namespace layout {

namespace fdb = fonts::fontdb;

namespace {

// Rows past this limit are not looked at: an array of 1200 numbered rows moves the counter by
// 1000.
constexpr std::size_t kMaxArrayRows = 1000;
constexpr std::uint32_t kMaxCounter = 4294967295u;

// One run of text in one face as an equation box: glyphs on the baseline, the face's line
// metrics as ascent and descent, one caret stop at the start.
MathBox shaped_box(const fdb::Face& face, std::string_view text, float size, doc::Rgb color, bool fake_bold,
                   bool fake_italic) {
  std::vector<ShaperGlyph> shaped;
  shape_text(face, text, false, ShapeDirection::Auto, shaped);
  // Turns font units into the units of size: at size 12 with 2048 units per em, an advance of 1024
  // becomes 6. The lower bound of 1 keeps a face that reports 0 units from dividing by zero.
  const double k = size / std::max(face.units_per_em, 1.0);
  MathItem::GlyphRun run;
  run.text = std::string(text);
  // The run points at the face instead of copying it, so the face has to outlive the box.
  run.face = &face;
  run.size = size;
  run.color = color;
  run.synthetic_bold = fake_bold;
  run.synthetic_italic = fake_italic;
  double pen = 0;
  for (const auto& g : shaped) {
    // Offsets move this glyph alone. Only the advance goes into pen, so a shifted mark does not
    // displace the glyphs after it.
    run.glyphs.push_back({g.glyph, static_cast<float>(pen + g.x_offset * k), static_cast<float>(g.y_offset * k)});
    pen += g.x_advance * k;
  }
  const auto [a, d] = line_metrics(face);
  MathBox box;
  box.width = static_cast<float>(pen);
  box.ascent = static_cast<float>(a * k);
  box.descent = static_cast<float>(d * k);
  box.items.push_back({std::move(run)});
  return box;
}

bool is_array_row_numbered(const doc::MList& row) { return split_equation_number(row).has_value(); }

}  // namespace

MathSettings MathSettings::of(const std::optional<doc::MathProps>& props) {
  MathSettings s;
  if (!props) return s;
  if (props->wrapIndent) s.wrap_indent = *props->wrapIndent;
  if (props->brkBin) s.brk_bin = *props->brkBin;
  if (props->brkBinSub) s.brk_bin_sub = *props->brkBinSub;
  if (props->wrapRight) s.wrap_right = *props->wrapRight;
  return s;
}

// Only the first "#" outside literal runs splits the row; later ones stay as text in the number
// part. A single run "x=1#2" gives "x=1" and "2". A half without text gets no run, so a row
// holding just "#" still returns a value, with two empty lists.
std::optional<std::pair<doc::MList, doc::MList>> split_equation_number(const doc::MList& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const doc::MRun* run = row[i].run();
    if (!run || run->lit) continue;
    const auto hash = run->text.find('#');
    if (hash == std::string::npos) continue;
    doc::MList equation(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(i));
    doc::MList number;
    if (hash > 0) {
      doc::MRun before = *run;
      before.text = run->text.substr(0, hash);
      equation.emplace_back(std::move(before));
    }
    if (hash + 1 < run->text.size()) {
      doc::MRun after = *run;
      after.text = run->text.substr(hash + 1);
      // The second half is a copy of the same run, and keeping brk on it would apply the one break
      // a second time inside the number.
      after.brk.reset();
      number.emplace_back(std::move(after));
    }
    number.insert(number.end(), row.begin() + static_cast<std::ptrdiff_t>(i) + 1, row.end());
    return std::make_pair(std::move(equation), std::move(number));
  }
  return std::nullopt;
}

std::uint32_t numbered_rows(const doc::MList& nodes, bool display) {
  if (!display || nodes.size() != 1) return 0;
  const auto* array = std::get_if<doc::MEqArr>(&nodes.front());
  if (!array) return 0;
  std::uint32_t n = 0;
  const std::size_t rows = std::min(array->rows.size(), kMaxArrayRows);
  for (std::size_t r = 0; r < rows; ++r) {
    if (is_array_row_numbered(array->rows[r])) ++n;
  }
  return n;
}

MathBox layout_paragraph_equation(const doc::Math& math, std::string_view linear, const doc::EffectiveCharFormat& format,
                                  bool display, float available_width, const MathSettings& settings,
                                  std::uint32_t& counter) {
  (void)available_width;
  (void)settings;
  float size = format.size * (format.vertAlign == doc::VertAlign::Baseline ? 1.0f : 0.65f);
  // This has to come before the clamp, which would let NaN through and turn an infinite size into
  // 1638.
  if (!std::isfinite(size)) size = 11;
  size = std::clamp(size, 1.0f, 1638.0f);
  const doc::Rgb color = format.color.rgb.value_or(doc::Rgb{0, 0, 0});

  doc::MList parsed;
  const doc::MList* nodes = &math.nodes;
  // An object with math.linear set is not parsed again, so without nodes it goes on to the
  // placeholder.
  if (math.nodes.empty() && !math.linear) {
    parsed = doc::MNode::parse_linear(linear);
    nodes = &parsed;
  }

  // The placeholder returns before the counter is touched, so an empty equation uses up no number.
  if (nodes->empty()) {
    const auto resolved = fdb::resolve_family(format.font, false, false);
    MathBox box = shaped_box(*resolved.face, kEmptyEquationText, size, doc::Rgb{128, 128, 128}, resolved.fake_bold,
                             resolved.fake_italic);
    // The minimums keep the caret visible in a face with tiny metrics: at size 10 it reaches at
    // least 7.2 up and 2.2 down.
    box.caret_stops.push_back({doc::MathPos{}, 0, 0, std::max(box.ascent, 0.72f * size),
                               std::max(box.descent, 0.22f * size)});
    return box;
  }

  // Numbered rows keep the document's equation numbering in step.
  const std::uint32_t rows = numbered_rows(*nodes, display);
  // Compares with the room left before adding, because the unsigned sum would wrap: at 4294967290
  // with 10 rows only 5 are left, so the counter stops at the maximum.
  counter = rows > kMaxCounter - counter ? kMaxCounter : counter + rows;

  const std::string text = doc::MNode::to_linear(*nodes);
  const fdb::MathFace face = fdb::math_face("Cambria Math");
  MathBox box = shaped_box(*face.face, text, size, color, false, false);
  box.caret_stops.push_back({doc::MathPos{}, 0, 0, box.ascent, box.descent});
  for (auto& stop : box.caret_stops) {
    // A face without usable line metrics would give a caret of no height; at size 20 the stop gets
    // 15 above and 5 below instead.
    if (stop.ascent <= 0 && stop.descent <= 0) {
      stop.ascent = 0.75f * size;
      stop.descent = 0.25f * size;
    }
  }
  box.width = std::max(box.width, 0.0f);
  box.ascent = std::max(box.ascent, 0.0f);
  box.descent = std::max(box.descent, 0.0f);
  return box;
}

std::vector<std::size_t> math_boxes_in_spacing(std::span<const MathBox> boxes, std::size_t first, std::size_t last) {
  std::vector<std::size_t> out;
  // Only last is cut to the span; a first at or past it gives an empty list.
  last = std::min(last, boxes.size());
  for (std::size_t i = first; i < last; ++i) {
    if (!boxes[i].spacing_transparent) out.push_back(i);
  }
  return out;
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> math_atom_classes(std::span<const MathBox> boxes) {
  constexpr auto kOrd = static_cast<std::uint8_t>(AtomClass::Ord);
  constexpr auto kBin = static_cast<std::uint8_t>(AtomClass::Bin);
  const auto ends_operand = [](std::uint8_t c) {
    return c == static_cast<std::uint8_t>(AtomClass::Rel) || c == static_cast<std::uint8_t>(AtomClass::Close) ||
           c == static_cast<std::uint8_t>(AtomClass::Punct);
  };
  const auto wants_operand = [](std::uint8_t c) {
    return c == static_cast<std::uint8_t>(AtomClass::Op) || c == kBin || c == static_cast<std::uint8_t>(AtomClass::Rel) ||
           c == static_cast<std::uint8_t>(AtomClass::Open) || c == static_cast<std::uint8_t>(AtomClass::Punct);
  };
  std::vector<std::pair<std::uint8_t, std::uint8_t>> classes;
  classes.reserve(boxes.size());
  for (const auto& b : boxes) classes.emplace_back(b.left_class, b.right_class);
  const auto part = math_boxes_in_spacing(boxes, 0, boxes.size());
  // Classes change in place from left to right, so a box sees its left neighbour already settled
  // and its right one as it came. In "a + - b" the plus stays Bin, since an operator after it does
  // not demote it, and the minus then finds a Bin on its left and becomes Ord.
  for (std::size_t j = 0; j < part.size(); ++j) {
    auto& [left, right] = classes[part[j]];
    const bool has_next = j + 1 < part.size();
    const std::uint8_t next_left = has_next ? classes[part[j + 1]].first : 0;
    if (j == 0) {
      // Nothing stands to the left of the first box, so a leading minus is a sign and not an
      // operator between two operands.
      if (left == kBin) {
        left = kOrd;
        if (right == kBin) right = kOrd;
      } else if (right == kBin && has_next && ends_operand(next_left)) {
        right = kOrd;
      }
      continue;
    }
    const std::uint8_t prev_right = classes[part[j - 1]].second;
    if (left == kBin && wants_operand(prev_right)) {
      left = kOrd;
      if (right == kBin) right = kOrd;
    }
    if (right == kBin && has_next && ends_operand(next_left)) {
      right = kOrd;
      if (left == kBin) left = kOrd;
    }
  }
  return classes;
}

std::vector<fonts::fontdb::GlyphPart> expand_glyph_assembly(std::span<const fonts::fontdb::GlyphPart> parts,
                                                            std::size_t n) {
  std::vector<fonts::fontdb::GlyphPart> out;
  for (const auto& p : parts) {
    // With n = 3, a fixed part, an extender and another fixed part come out as five parts in the
    // same order.
    const std::size_t times = p.extender ? n : 1;
    for (std::size_t i = 0; i < times; ++i) out.push_back(p);
  }
  return out;
}

}  // namespace layout
