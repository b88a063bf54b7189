/*
 * Filters a page's body items down to table cell frames and copies each into a box.
 */
#include "layout/tables/queries.h"

#include <variant>

namespace layout {

float page_cell_boxes(const DocumentLayout& layout, std::size_t page, std::vector<TableCellBox>& out) {
  // Clearing comes before the page check, so an index past the end leaves no stale boxes.
  out.clear();
  if (page >= layout.pages.size()) return 0;
  const PageLayout& p = layout.pages[page];
  for (const PageItem& item : p.body) {
    const auto* frame = std::get_if<PageItem::TableCellFrame>(&item.value);
    if (frame == nullptr) continue;
    out.push_back(TableCellBox{frame->story, frame->path, frame->rect.x, frame->rect.y, frame->rect.w, frame->rect.h,
                               static_cast<std::uint32_t>(frame->row), static_cast<std::uint32_t>(frame->cell)});
  }
  return p.text_area.x;
}

}  // namespace layout
