/*
 * Moves laid-out equation parts: a box takes in a child by copying its items and caret stops and
 * shifting the copies, while an editing-only item passes the shift on to the item it holds.
 */
#include "layout/math_box.h"

#include <algorithm>

namespace layout {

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
          for (auto& inner : v.item) inner.move_by(dx, dy);
        }
      },
      value);
}

void MathBox::place(const MathBox& child, float dx, float dy) {
  items.reserve(items.size() + child.items.size());
  for (const auto& item : child.items) {
    items.push_back(item);
    items.back().move_by(dx, dy);
  }
  for (const auto& stop : child.caret_stops) {
    caret_stops.push_back(stop);
    caret_stops.back().x += dx;
    caret_stops.back().y += dy;
  }
  // Raising a child with ascent 5 and descent 2 by 3 asks for 8 above the baseline and -1 below,
  // which leaves a descent of 0 as it is.
  ascent = std::max(ascent, child.ascent + dy);
  descent = std::max(descent, child.descent - dy);
}

}  // namespace layout
