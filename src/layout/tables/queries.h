// The table cells of a laid-out page, as the table pen and eraser find the cell under a point.
// Pure; any thread.
#pragma once

#include <cstddef>
#include <vector>

#include "layout/query/answers.h"
#include "layout/result.h"

namespace layout {

// Replaces `out` with the table cells of the page's body in item order (nothing past the last
// page) and answers the x of the page's text area (0 past the last page).
float page_cell_boxes(const DocumentLayout& layout, std::size_t page, std::vector<TableCellBox>& out);

}  // namespace layout
