// Draws display items on a PDF page surface: glyph runs as text in embedded fonts (or as
// filled outlines), rectangles, lines, preset shapes with their effects, ink, paths,
// pictures and groups under their transforms. Nothing here fails: what cannot be drawn is
// skipped.
#pragma once

#include <optional>
#include <span>

#include "doc/graphic.h"
#include "layout/display_list.h"
#include "pdf/context.h"
#include "pdf/gen/surface.h"

namespace pdf {

void paint_item(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayItem& item);
void paint_items(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items);

// The PDF font of a face: none for an outline face, else the cached answer of the generator.
std::optional<gen::FontId> font_for_face(PdfPaintContext& ctx, const fonts::fontdb::Face& face);
// The glyph text map of a face, built on first use.
const GlyphTextMap& glyph_text_map(PdfPaintContext& ctx, const fonts::fontdb::Face& face);

// The glyphs' outlines at the size, each moved to its origin, as one path; none when no
// glyph has an outline.
std::optional<gen::Path> glyphs_to_path(const fonts::fontdb::Face& face, float size,
                                        std::span<const layout::PlacedGlyph> glyphs);

// Whether x, y, width, height make a rectangle that may be drawn.
bool valid_rect(double x, double y, double w, double h);
// The outline of a preset shape in the rectangle; none for an invalid rectangle.
std::optional<gen::Path> shape_outline(doc::ShapeKind kind, double x, double y, double w, double h);
// The shadow and glow of a shape item.
void draw_effects(gen::Surface& surface, const layout::DisplayItem::Shape& shape, const doc::ShapeEffects& effects,
                  bool filled);
void draw_line(gen::Surface& surface, const layout::DisplayItem::Line& line);

// An item opacity: clamped to 0..1, 1 when not finite.
float item_opacity(float opacity);
gen::Rgb to_rgb(doc::Rgb c);

}  // namespace pdf
