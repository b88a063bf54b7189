// The one operation that lays a paragraph out.
#pragma once

#include "layout/paragraph.h"

namespace doc {
class Paragraph;
}

namespace layout {

// Lays the paragraph out at the context's width: formatting, bidi levels, content, break and
// hyphenation points, the list label, proofing marks, lines and the dropped capital. Never
// fails; odd input is laid out as well as it can be. Lines stop after 200000.
ParagraphLayout layout_paragraph(const doc::Paragraph& paragraph, const ParagraphContext& ctx);

}  // namespace layout
