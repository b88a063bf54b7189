// The page painter: one laid-out page becomes the display list that page rendering and PDF
// export draw. Header and footer items come first, then the body, then the change bars in the
// margin; the part that is not being edited may be dimmed.
#pragma once

#include "layout/display_list.h"
#include "layout/paint/markup.h"
#include "layout/result.h"

namespace doc {
struct Document;
}

namespace layout {

// Never fails; a page without items gives an empty list.
DisplayList paint_page(const doc::Document& document, const PageLayout& page, const PaintOptions& options);

// Appends the drawing of one page item at the alpha (drawings are never dimmed).
void paint_item(const doc::Document& document, const PageItem& item, const PaintOptions& options, float alpha,
                DisplayList& out);
void paint_item(const doc::Document& document, const PageItem& item, const PaintOptions& options, float alpha,
                RevisionColors& colors, DisplayList& out);

}  // namespace layout
