// Shapes and bitmaps of metafile records: each shape becomes path commands in logical
// coordinates handed to the playback state; curves become cubic Béziers, nothing is
// flattened. Bitmaps are decoded, adjusted, cut to their source rectangle and placed as
// axis-aligned image items.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "metafile/bytes.h"
#include "metafile/playback.h"

namespace metafile {

// Raster operations the bitmap records act on.
inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;
inline constexpr std::uint32_t kRopPatCopy = 0x00F00021;
inline constexpr std::uint32_t kRopSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kRopSrcInvert = 0x00660046;
inline constexpr std::uint32_t kRopSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kRopSrcAnd = 0x008800C6;

// The operations that need no source bitmap.
inline bool is_pattern_op(std::uint32_t op) {
  return op == kRopBlackness || op == kRopWhiteness || op == kRopPatCopy;
}

enum class ArcKind { Arc, Chord, Pie };

struct RectD {
  double x = 0, y = 0, w = 0, h = 0;
};

struct AlphaBlend {
  std::uint8_t constant_alpha = 255;
  bool per_pixel = false;  // the pixels carry premultiplied alpha
};
struct RasterOp {
  std::uint32_t op = kRopSrcCopy;
};
using BitmapAdjust = std::variant<RasterOp, AlphaBlend>;

// Number of cubic segments of an arc with the given sweep: ceil(|sweep| / (pi/2)), 1..8.
int arc_segment_count(double sweep);
// Appends the cubic segments of an elliptical arc from angle a0 over the signed sweep.
void append_arc(std::vector<MetaCmd>& out, PointD centre, PointD radii, double a0, double sweep);

void poly_shape(PlaybackState& st, std::span<const PointD> points, bool closed);
void poly_poly(PlaybackState& st, std::span<const PointD> points, std::span<const std::uint32_t> counts,
               bool closed);
void polyline_to(PlaybackState& st, std::span<const PointD> points);
void polybezier(PlaybackState& st, std::span<const PointD> points);
void polybezier_to(PlaybackState& st, std::span<const PointD> points);
void line_to(PlaybackState& st, PointD point);
void rectangle(PlaybackState& st, double l, double t, double r, double b);
void ellipse(PlaybackState& st, double l, double t, double r, double b);
void round_rect(PlaybackState& st, double l, double t, double r, double b, double corner_w, double corner_h);
void arc_shape(PlaybackState& st, ArcKind kind, double l, double t, double r, double b, PointD start,
               PointD end);

// Fills a rectangle for the black, white and pattern-copy operations (others do nothing),
// also while a path bracket is open.
void pattern_fill(PlaybackState& st, RectD rect, std::uint32_t op);
// Draws a device-independent bitmap's source rectangle into the destination rectangle.
void draw_bitmap(PlaybackState& st, Bytes header, Bytes bits, bool use_alpha, BitmapAdjust adjust, RectD src,
                 RectD dst);

}  // namespace metafile
