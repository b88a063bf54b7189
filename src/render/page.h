// Page rasterisation: a page's display list drawn into a premultiplied RGBA pixmap over the
// page colour and the document's watermark. The pixmap is painted in horizontal bands spread
// over the rasteriser's worker pool; every band draws the whole list clipped to its rows.
#pragma once

#include <cstdint>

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

// A laid-out page: its display list painted with the options, at its own size.
PagePixmap render_page(const doc::Document& document, const layout::PageLayout& page, std::uint32_t width,
                       std::uint32_t height, const Transform& transform, const layout::PaintOptions& options);
PagePixmap render_page_at_scale(const doc::Document& document, const layout::PageLayout& page, float scale,
                                const layout::PaintOptions& options);

}  // namespace render
