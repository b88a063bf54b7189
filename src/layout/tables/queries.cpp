#include "layout/tables/queries.h"

#include <variant>

#include "layout/result.h"
#include "layout/tables/autofit.h"

namespace layout {

namespace {

float page_cell_boxes(const DocumentLayout& l, std::size_t page, std::vector<engine::io::TableCellBox>& out) {
  out.clear();
  if (page >= l.pages.size()) return 0;
  const PageLayout& p = l.pages[page];
  for (const PageItem& item : p.body) {
    const auto* frame = std::get_if<PageItem::TableCellFrame>(&item.value);
    if (frame == nullptr) continue;
    out.push_back(engine::io::TableCellBox{frame->story, frame->path, frame->rect.x, frame->rect.y, frame->rect.w,
                                           frame->rect.h, static_cast<std::uint32_t>(frame->row),
                                           static_cast<std::uint32_t>(frame->cell)});
  }
  return p.text_area.x;
}

}  // namespace

engine::io::TableQueries table_queries() {
  engine::io::TableQueries q;
  q.measure_table_columns = &measure_table_columns;
  q.autofit_column_widths = &autofit_column_widths;
  q.page_cell_boxes = &page_cell_boxes;
  return q;
}

}  // namespace layout
