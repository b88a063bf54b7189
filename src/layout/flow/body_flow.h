// A paragraph of the body placed on the pages: where it starts (spacing, page break before,
// keep rules), how its lines are cut into fragments that fit the columns (widows, footnotes,
// breaks in the text), and the line numbers beside them.
#pragma once

#include <cstddef>

#include "doc/paths.h"
#include "layout/flow/page_start.h"
#include "layout/result.h"

namespace doc {
class Paragraph;
struct Block;
}  // namespace doc

namespace layout {

// Places the paragraph at the builder's position; `top` is where the text of any page it
// starts begins, `block` its index in the body and `next` the body block after it, if any.
void place_paragraph(LayoutContext& ctx, PageBuilder& builder, const doc::Paragraph& paragraph, const doc::Path& path,
                     float top, std::size_t block, const doc::Block* next);

}  // namespace layout
