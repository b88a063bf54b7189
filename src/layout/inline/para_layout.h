// The one operation that lays a paragraph out.
#pragma once

#include "layout/inline/paragraph.h"

namespace doc {
class Paragraph;
}

namespace layout {

// Lays the paragraph out at the context's width: formatting, bidi levels, content, break and
// hyphenation points, the list label, proofing marks, lines and the dropped capital. Never
// fails; odd input is laid out as well as it can be. Lines stop after 200000.
ParagraphLayout layout_paragraph(const doc::Paragraph& paragraph, const ParagraphContext& ctx);

// The laid-out paragraph with its lines from `from` on filled again at the context's width
// and exclusions, as the continuation of the lines before it shown elsewhere (another column
// or page); those lines, the clusters and everything else stay as they are. Exclusions are
// measured from the paragraph's top as the layout has it. A copy when `from` is 0 or past
// the last line.
ParagraphLayout continue_paragraph(const ParagraphLayout& laid, std::size_t from, const ParagraphContext& ctx);

}  // namespace layout
