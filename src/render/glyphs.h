// Glyph outlines for one render: gathered once on the calling thread so that the workers
// drawing the bands of a page read them without taking the font database's lock.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "fonts/fontdb.h"
#include "fonts/outline.h"
#include "layout/display_list.h"
#include "render/pixmap.h"

namespace render {

struct GlyphShape {
  std::shared_ptr<const fonts::fontdb::GlyphOutline> outline;  // never null
  std::optional<fonts::fontdb::OutlineBox> box;                // none for an empty outline
};

class GlyphOutlines {
 public:
  // Adds the glyphs of every glyph run in the list, groups included (to the painter's depth).
  void add_list(const layout::DisplayList& items, int depth = 0);
  void add(const fonts::fontdb::Face& face, std::uint32_t glyph);

  // The glyph's outline: prepared when added, else fetched from the font database into
  // `spare`, which the answer then refers to.
  const GlyphShape& get(const fonts::fontdb::Face& face, std::uint32_t glyph, GlyphShape& spare) const;

 private:
  static std::uint64_t key(const fonts::fontdb::Face& face, std::uint32_t glyph) {
    return (std::uint64_t{face.id} << 32) | glyph;
  }
  std::unordered_map<std::uint64_t, GlyphShape> shapes_;
};

// The device-space box that a glyph run's glyphs can reach under the transform (outlines,
// synthetic bold and italic included); none when it draws no glyph.
std::optional<Rect> run_device_bounds(const layout::DisplayItem::GlyphRun& run, const Transform& transform,
                                      const GlyphOutlines& glyphs);

// The linear part of a run's glyph transform in font units: the scale size / units per em,
// after the italic shear when it is synthetic.
Transform glyph_shape_transform(const layout::DisplayItem::GlyphRun& run);

// The device-space bounding box of the rectangle (x0, y0)–(x1, y1) under `t`.
Rect device_box(const Transform& t, double x0, double y0, double x1, double y1);

// Nesting deeper than this is not drawn.
inline constexpr int kMaxGroupDepth = 64;
// Synthetic italic slants glyphs by this much of their height; synthetic bold strokes their
// outlines this much of the em wide.
inline constexpr double kItalicShear = 0.21;
inline constexpr double kBoldStroke = 0.03;

GlyphShape fetch_glyph(const fonts::fontdb::Face& face, std::uint32_t glyph);

// The glyph from the prepared set when there is one, else from the font database into
// `spare`, which the answer then refers to.
const GlyphShape& lookup_glyph(const GlyphOutlines* set, const fonts::fontdb::Face& face, std::uint32_t glyph,
                               GlyphShape& spare);

// Appends an outline (font units, y down) to the context's path under its current
// transform; quadratic pieces become cubics.
void append_outline(cairo_t* cr, const fonts::fontdb::GlyphOutline& outline);

}  // namespace render
