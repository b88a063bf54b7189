// Balanced columns: where a section of several columns ends and the next one starts on the
// same page, the section's lines on that page are shared out so that its columns end at
// about the same height. Runs on the layout run's thread, on the page under construction.
#pragma once

#include <cstddef>

#include "layout/flow/page_start.h"

namespace layout {

// Shares the ending section's body items on the current page (from the builder's
// section_from on, all in its columns at the column top) out over its columns, as evenly as
// cuts between lines allow, and sets y below the lowest column. Leaves the page as it is
// (answering false) when the section has one column, or its items hold floats, turned text or
// line numbers, which stand where the flow put them, or a column break moved its text on.
bool balance_columns(PageBuilder& builder);

}  // namespace layout
