// The raster display-item painter: draws one display item into a rasteriser context, group
// items recursively, with the colour, opacity and line-pattern rules every raster item
// follows, the preset shape outlines and the shape effects.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "doc/document_fwd.h"
#include "doc/graphic.h"
#include "layout/display_list.h"
#include "render/glyphs.h"
#include "render/pixmap.h"

namespace render {

class PictureMemo;

// The rasteriser context items are drawn into: a cairo context over (part of) a pixmap,
// the pixel area it can reach, and the per-render helpers. The context's transform, paint
// and stroke are set by every item before it draws. Items are drawn with no clip set on the
// context: glyphs drawn straight onto its surface bypass cairo's clip.
struct Canvas {
  cairo_t* cr = nullptr;
  // The device pixels the context writes; items wholly outside are not drawn.
  Rect device{-1e300, -1e300, 1e300, 1e300};
  // Glyph outlines prepared for this render; missing glyphs come from the font database.
  const GlyphOutlines* glyphs = nullptr;
  // Pictures resolved once per render; without it every picture goes to the shared caches.
  PictureMemo* pictures = nullptr;
};

// Draws one item with the transform from item coordinates to pixels, culling against `cull`
// (in item coordinates). Never fails: what cannot be drawn is skipped or shows a placeholder.
void paint_item(Canvas& canvas, const doc::Document& document, const layout::DisplayItem& item,
                const Transform& transform, const Rect& cull, const layout::PaintOptions& options);

// The outline of a preset shape in the rectangle (x0, y0)–(x1, y1).
layout::BezPath shape_outline(doc::ShapeKind kind, double x0, double y0, double x1, double y1);

// An opacity as an 8-bit alpha: trunc(clamp(opacity, 0, 1) × 255); not a number gives 0.
std::uint8_t opacity_alpha(float opacity);

}  // namespace render
