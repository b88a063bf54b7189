// Coverage masks of glyphs: each glyph outline is filled once per face, glyph, scaled shape
// and quarter-pixel position into an 8-bit mask, kept process-wide, and composited onto the
// page for every use after that. Text is most of a page, and compositing a small mask costs a
// fraction of filling the outline again.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "render/glyphs.h"
#include "render/pixmap.h"

namespace render {

struct GlyphMask {
  std::int32_t left = 0;  // of the mask's top-left pixel, from the origin's whole pixel
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> coverage;  // width × height, rows top to bottom
};

// Fills glyphs through their cached masks into a context's own surface. Usable only when the
// context draws straight onto a 32-bit image surface (no group pushed, no clip set).
class GlyphMasks {
 public:
  // Null when the context is not such a surface.
  static std::unique_ptr<GlyphMasks> for_context(cairo_t* cr);

  // Draws one glyph with the linear shape `shape` (font units to pixels) at the device
  // origin (x, y), in straight colour (r, g, b) at the given alpha, synthetic bold stroking
  // the outline `bold_width` font units wide. False when the glyph is too large for a mask:
  // the caller fills its outline instead.
  bool draw(const fonts::fontdb::Face& face, std::uint32_t glyph, const GlyphShape& outline, const Transform& shape,
            double x, double y, bool bold, double bold_width, std::uint8_t r, std::uint8_t g, std::uint8_t b,
            std::uint8_t alpha);

  // Marks the surface as changed behind cairo's back; also done when this is destroyed.
  ~GlyphMasks();

 private:
  GlyphMasks() = default;
  cairo_surface_t* surface_ = nullptr;
  std::uint8_t* data_ = nullptr;
  int stride_ = 0;
  int width_ = 0;
  int height_ = 0;
  double offset_x_ = 0;
  double offset_y_ = 0;
};

// Entries and bytes of the process-wide mask cache.
std::pair<std::size_t, std::size_t> glyph_mask_cache_size();

}  // namespace render
