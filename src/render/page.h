// Page rasterisation: a page's display list drawn into a premultiplied RGBA pixmap over the
// page colour and the document's watermark. The pixmap is painted in horizontal bands spread
// over the rasteriser's worker pool; every band draws the whole list clipped to its rows, so
// that the bands an edit changed can be drawn again alone.
#pragma once

#include <cstdint>
#include <optional>

#include "doc/document.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "render/pixmap.h"

namespace render {

// What one page draws: its display list in drawing order and its size in points.
struct PageContent {
  const layout::DisplayList& items;
  float width = 0;
  float height = 0;
};

// Draws the page into a width × height pixmap (each side clamped to 1..16,000) with the
// transform from page points to pixels. Cannot fail.
PagePixmap render_page(const doc::Document& document, const PageContent& page, std::uint32_t width,
                       std::uint32_t height, const Transform& transform, const layout::PaintOptions& options);

// The pixmap size every caller uses for a scale: ceil(page width × scale) by
// ceil(min(page height, 1,000,000) × scale), each 1..16,000; a scale that is not a positive
// finite number counts as 1.
struct ScaledSize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  float scale = 1;
};
ScaledSize scaled_size(float page_width, float page_height, float scale);

// The page from its top-left corner at a uniform scale.
PagePixmap render_page_at_scale(const doc::Document& document, const PageContent& page, float scale,
                                const layout::PaintOptions& options);

// Rows [top, bottom) of a page's pixmap.
struct PageRows {
  std::uint32_t top = 0;
  std::uint32_t bottom = 0;
  friend bool operator==(const PageRows&, const PageRows&) = default;
};

// Only the rows `rows` of what render_page draws, as a width × (bottom − top) pixmap (rows
// held within the page; at least one). Rows that start and end at band edges (see
// changed_rows) come out exactly as the same rows of the whole page do.
PagePixmap render_page_rows(const doc::Document& document, const PageContent& page, std::uint32_t width,
                            std::uint32_t height, const Transform& transform, const layout::PaintOptions& options,
                            PageRows rows);

// The rows whose pixels may differ between drawing the display list `before` and `after` of a
// page at the same size, transform and options: where the items that are not the same in both
// (past their common beginning and end) reach, widened to the bands of render_page. None when
// no row has to be drawn again (equal lists); the whole page when an item's reach is not known
// (groups, effects).
std::optional<PageRows> changed_rows(const layout::DisplayList& before, const layout::DisplayList& after,
                                     std::uint32_t width, std::uint32_t height, const Transform& transform);

// A laid-out page: its display list painted with the options, at its own size.
PagePixmap render_page(const doc::Document& document, const layout::PageLayout& page, std::uint32_t width,
                       std::uint32_t height, const Transform& transform, const layout::PaintOptions& options);
PagePixmap render_page_at_scale(const doc::Document& document, const layout::PageLayout& page, float scale,
                                const layout::PaintOptions& options);

}  // namespace render
