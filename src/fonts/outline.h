// Unscaled, unhinted glyph outlines in font units with y pointing down, and glyph bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fonts/face.h"

namespace fonts::fontdb {

struct OutlinePoint {
  double x = 0;
  double y = 0;  // the font's y negated
  friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

// One path element: move and line use p[0]; a quadratic curve has its control point in p[0]
// and end in p[1]; a cubic curve its control points in p[0], p[1] and end in p[2].
struct PathElement {
  enum class Kind : std::uint8_t { move, line, quad, cubic, close };
  Kind kind = Kind::move;
  OutlinePoint p[3];
};

using GlyphOutline = std::vector<PathElement>;

// Left, bottom, right and top in font units with y pointing up.
struct GlyphBounds {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
};

// Draws a glyph's outline from the font at the face's coordinates; empty when the glyph has
// none. Uncached: FontDb::glyph_outline is the cached entry.
GlyphOutline build_outline(const Face& face, std::uint32_t glyph);

// The tight bounding box of an outline (curve extremes included), y pointing down:
// {x0, y0, x1, y1}; nullopt for an outline without points.
struct OutlineBox {
  double x0, y0, x1, y1;
};
std::optional<OutlineBox> outline_box(const GlyphOutline& outline);

}  // namespace fonts::fontdb
