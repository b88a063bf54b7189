// A table of the body placed on the pages: an inline table flows row by row, splitting rows
// across columns and pages and repeating its header rows; a floating table is positioned by
// its float settings and kept clear of earlier floating tables.
#pragma once

#include <cstddef>

#include "doc/paths.h"
#include "doc/table.h"
#include "layout/flow/page_start.h"
#include "layout/result.h"

namespace layout {

// Places the table at the builder's position; `top` is where the text of any page it starts
// begins, `block` the table's index in the body.
void place_table(LayoutContext& ctx, PageBuilder& builder, const doc::Table& table, const doc::Path& path, float top,
                 std::size_t block);

}  // namespace layout
