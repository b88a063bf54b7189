// Painting the lines of a laid-out paragraph: character backgrounds and borders, the list
// label, the hyphen, the text in runs of one style with underlines and strikethroughs,
// spelling and grammar marks, tab leaders, inline objects and, when asked, formatting marks.
#pragma once

#include <cstddef>

#include "doc/paths.h"
#include "doc/story_ref.h"
#include "layout/display_list.h"
#include "layout/inline/paragraph.h"
#include "layout/paint/markup.h"

namespace doc {
struct Document;
}

namespace layout {

// Lines [first, end) of the paragraph at `path` in `story`, laid out as `layout`, with the
// first line's top at (x, y). The paragraph itself is looked up for its text, objects, mark
// and comments; a paragraph the document no longer holds only loses those.
void paint_lines(const doc::Document& document, const doc::StoryRef& story, doc::PathView path,
                 const ParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                 const PaintOptions& options, float alpha, DisplayList& out);

// The same with revision colours shared over a whole page.
void paint_lines(const doc::Document& document, const doc::StoryRef& story, doc::PathView path,
                 const ParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                 const PaintOptions& options, float alpha, RevisionColors& colors, DisplayList& out);

}  // namespace layout
