/*
 * Sets up the context of a run and shifts placed items without turning or resizing them.
 */
#include "layout/result.h"

#include <atomic>

#include "doc/document.h"

namespace layout {

LayoutContext::LayoutContext(const doc::Document& d, LayoutCache& c, const LayoutOptions& o)
    : document(d), styles(d.styles), cache(c), options(o) {}

void PageItem::translate(float dx, float dy) {
  std::visit(
      [&](auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, LineFragment>) {
          item.x += dx;
          item.y += dy;
        } else if constexpr (std::is_same_v<T, Rule>) {
          item.x0 += dx;
          item.x1 += dx;
          item.y0 += dy;
          item.y1 += dy;
        } else {
          // Each remaining alternative needs a rect member, or this branch does not compile.
          item.rect.x += dx;
          item.rect.y += dy;
          if constexpr (std::is_same_v<T, ObjectBox>) {
            // The anchor is a page position, not an offset from the rectangle, so it shifts too.
            item.anchor_x += dx;
            item.anchor_y += dy;
          }
        }
      },
      value);
}

}  // namespace layout
