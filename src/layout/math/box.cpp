/*
 * Combines laid-out boxes into larger ones and works out the space between their atoms. Each
 * combination goes through place, which shifts the child's items and caret stops and grows the
 * vertical extent, while the combining function sets the width itself. For spacing,
 * math_boxes_in_spacing picks the boxes that count, math_atom_classes settles their classes among
 * those neighbours, and math_spacing looks up each adjacent pair in the table. join_row applies
 * that spacing, concat adds none, and stack works downwards and centres the result on the math
 * axis.
 */
#include "layout/math/box.h"

#include <algorithm>
#include <cmath>

namespace layout {

namespace {

// Boxes store their classes as bytes, so the enum values are converted once here for plain
// comparisons.
constexpr auto kOrd = static_cast<std::uint8_t>(AtomClass::Ord);
constexpr auto kOp = static_cast<std::uint8_t>(AtomClass::Op);
constexpr auto kBin = static_cast<std::uint8_t>(AtomClass::Bin);
constexpr auto kRel = static_cast<std::uint8_t>(AtomClass::Rel);
constexpr auto kOpen = static_cast<std::uint8_t>(AtomClass::Open);
constexpr auto kClose = static_cast<std::uint8_t>(AtomClass::Close);
constexpr auto kPunct = static_cast<std::uint8_t>(AtomClass::Punct);

// Inter-atom spacing in eighteenths of the math em: rows are the left atom's right class,
// columns the right atom's left class (Ord Op Bin Rel Open Close Punct Inner). A negative
// entry is a space set only at script level 0.
constexpr std::int8_t kSpacing[8][8] = {
    {0, 3, -4, -5, 0, 0, 0, -3},     // Ord
    {3, 3, 0, -5, 0, 0, 0, -3},      // Op
    {-4, -4, 0, 0, -4, 0, 0, -4},    // Bin
    {-5, -5, 0, 0, -5, 0, 0, -5},    // Rel
    {0, 0, 0, 0, 0, 0, 0, 0},        // Open
    {0, 3, -4, -5, 0, 0, 0, -3},     // Close
    {-3, -3, 0, -3, -3, -3, -3, -3}, // Punct
    {-3, 3, -4, -5, -3, 0, -3, -3},  // Inner
};

// max that keeps the old value when the new one is not a number.
float grow(float old, float candidate) { return std::isnan(candidate) ? old : std::max(old, candidate); }

// Raising a child adds to its ascent and takes the same from its descent: ascent 7 and descent 2
// raised by 3 reach 10 above and -1 below. The target only ever grows, so from a fresh box neither
// extent goes below 0.
void cover(MathBox& target, const MathBox& child, float dy) {
  target.ascent = grow(target.ascent, child.ascent + dy);
  target.descent = grow(target.descent, child.descent - dy);
}

}  // namespace

void MathItem::move_by(float dx, float dy) {
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, GlyphRun>) {
          for (auto& g : v.glyphs) {
            g.x += dx;
            g.y += dy;
          }
        } else if constexpr (std::is_same_v<T, FilledRect>) {
          v.x += dx;
          v.y += dy;
        } else if constexpr (std::is_same_v<T, Rule>) {
          v.x0 += dx;
          v.x1 += dx;
          v.y0 += dy;
          v.y1 += dy;
        } else {
          // The wrapped item is a MathItem itself, so the move recurses into it.
          for (auto& inner : v.item) inner.move_by(dx, dy);
        }
      },
      value);
}

void MathBox::place(const MathBox& child, float dx, float dy) {
  cover(*this, child, dy);
  for (const auto& item : child.items) {
    items.push_back(item);
    items.back().move_by(dx, dy);
  }
  for (const auto& stop : child.caret_stops) {
    caret_stops.push_back(stop);
    caret_stops.back().x += dx;
    caret_stops.back().y += dy;
  }
}

// Takes only the items and caret stops out of the child. Its width, ascent and descent keep their
// values, and DisplayWrap::assemble still reads a row's descent after the row has been placed.
void MathBox::place(MathBox&& child, float dx, float dy) {
  cover(*this, child, dy);
  // No exact reserve: a box that takes many children must keep its geometric growth.
  for (auto& item : child.items) {
    item.move_by(dx, dy);
    items.push_back(std::move(item));
  }
  for (auto& stop : child.caret_stops) {
    stop.x += dx;
    stop.y += dy;
    caret_stops.push_back(std::move(stop));
  }
}

// The outer classes come from the first and last box even when those are spacing-transparent,
// unlike in join_row. No boxes give an empty box.
MathBox MathBox::concat(std::vector<MathBox> boxes) {
  MathBox out;
  if (boxes.empty()) return out;
  out.left_class = boxes.front().left_class;
  out.right_class = boxes.back().right_class;
  float x = 0;
  for (auto& b : boxes) {
    const float w = b.width;
    out.place(std::move(b), x, 0);
    x += w;
  }
  out.width = x;
  return out;
}

// A single box keeps its character positions, single glyph and operator text; a joined row of
// several boxes has none of these.
MathBox MathBox::join_row(std::vector<MathBox> boxes, MathStyle style, float size) {
  if (boxes.size() == 1) return std::move(boxes.front());
  MathBox out;
  if (boxes.empty()) return out;
  const std::vector<float> spaces = math_spacing(boxes, style, size);
  // Transparent boxes take no part in spacing, so the row's outer classes come from the first and
  // last box that do. If all are transparent, both classes stay 0, which is Ord.
  for (const auto& b : boxes) {
    if (b.spacing_transparent) continue;
    out.left_class = b.left_class;
    break;
  }
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    if (it->spacing_transparent) continue;
    out.right_class = it->right_class;
    break;
  }
  out.italic_correction = boxes.back().italic_correction;
  float x = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const float w = boxes[i].width;
    // spaces[i] lies before box i: widths 5 and 6 with spaces 0 and 2 put the second box at 7 and
    // make the row 13 wide.
    out.place(std::move(boxes[i]), x + spaces[i], 0);
    x += spaces[i] + w;
  }
  out.width = x;
  return out;
}

std::pair<MathBox, std::vector<float>> MathBox::stack(const MathCtx& ctx, std::vector<std::pair<MathBox, float>> rows,
                                                      MathStyle style, float gap, float min_pitch) {
  MathBox out;
  std::vector<float> baselines;
  if (rows.empty()) return {std::move(out), std::move(baselines)};
  std::vector<float> offset(rows.size(), 0);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const float need = rows[i - 1].first.descent + gap + rows[i].first.ascent;
    const float step = std::isnan(std::max(need, min_pitch)) ? need + min_pitch : std::max(need, min_pitch);
    // y points up, so each lower row gets a smaller offset; the first row is at 0.
    offset[i] = offset[i - 1] - step;
  }
  const float em = math_em(ctx, style);
  const float axis = math_constant(ctx, MathConstant::AxisHeight, em);
  // Moves the middle between the first row's top and the last row's bottom onto the axis. Two rows
  // of ascent 8 and descent 2, 12 apart, with the axis at 2.5, give a shift of (2 + 12 - 8) / 2 +
  // 2.5 = 5.5, so the baselines are 5.5 and -6.5.
  const float shift = (rows.back().first.descent - offset.back() - rows.front().first.ascent) * 0.5f + axis;
  baselines.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto& [box, x] = rows[i];
    const float right = box.width + x;
    out.place(std::move(box), x, offset[i] + shift);
    out.width = grow(out.width, right);
    baselines.push_back(offset[i] + shift);
  }
  return {std::move(out), std::move(baselines)};
}

std::vector<std::size_t> math_boxes_in_spacing(std::span<const MathBox> boxes, std::size_t first, std::size_t last) {
  std::vector<std::size_t> out;
  // A range end past the last box is cut back, and an empty range gives an empty list.
  last = std::min(last, boxes.size());
  for (std::size_t i = first; i < last; ++i) {
    if (!boxes[i].spacing_transparent) out.push_back(i);
  }
  return out;
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> math_atom_classes(std::span<const MathBox> boxes) {
  const auto wants_operand = [](std::uint8_t c) {
    return c == kOp || c == kBin || c == kRel || c == kOpen || c == kPunct;
  };
  const auto ends_operand = [](std::uint8_t c) { return c == kRel || c == kClose || c == kPunct; };
  std::vector<std::pair<std::uint8_t, std::uint8_t>> classes;
  classes.reserve(boxes.size());
  for (const auto& b : boxes) classes.emplace_back(b.left_class, b.right_class);
  const auto part = math_boxes_in_spacing(boxes, 0, boxes.size());
  // Goes left to right and changes classes in place, so the left neighbour is already settled
  // while the right one still has its own class. In Ord Bin Bin Ord the first Bin has its operand
  // and stays, and the second follows a Bin and becomes Ord.
  for (std::size_t j = 0; j < part.size(); ++j) {
    auto& [left, right] = classes[part[j]];
    const bool first = j == 0;
    const bool last = j + 1 == part.size();
    // No operand on the left: the box comes first, or follows an operator, a relation, an opening
    // or punctuation.
    if (left == kBin && (first || wants_operand(classes[part[j - 1]].second))) {
      left = kOrd;
      if (right == kBin) right = kOrd;
    } else if (right == kBin && (last || ends_operand(classes[part[j + 1]].first))) {
      right = kOrd;
      if (left == kBin) left = kOrd;
    }
  }
  return classes;
}

std::vector<float> math_spacing(std::span<const MathBox> boxes, MathStyle style, float size) {
  std::vector<float> spaces(boxes.size(), 0.0f);
  const auto classes = math_atom_classes(boxes);
  const auto part = math_boxes_in_spacing(boxes, 0, boxes.size());
  for (std::size_t j = 1; j < part.size(); ++j) {
    // A class above 7 is treated as Inner, which keeps the index inside the table.
    const std::uint8_t a = std::min<std::uint8_t>(classes[part[j - 1]].second, 7);
    const std::uint8_t b = std::min<std::uint8_t>(classes[part[j]].first, 7);
    const int e = kSpacing[a][b];
    // Ord before Bin has the entry -4: at level 0 that is 4/18 of the em, at script levels 0.
    const int eighteenths = style.level() == 0 ? std::abs(e) : std::max(e, 0);
    // The space goes to the box that takes part, so with a transparent box in between it falls
    // after that box.
    spaces[part[j]] = static_cast<float>(eighteenths) * size / 18;
  }
  return spaces;
}

}  // namespace layout
