/*
 * Turns shape parameters into lists of path commands and bitmaps into image items, then passes
 * both to the playback state. Outline shapes build their list in logical coordinates and hand it
 * over in a single emit_commands call, where the state maps it and either extends the open path or
 * draws it. pattern_fill and draw_bitmap instead map their corners themselves and call add_item,
 * so they bypass the path bracket. The "to" variants also read and advance the state's current
 * position, so they depend on the order in which records are played.
 */
#include "metafile/shapes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "metafile/dib.h"

namespace metafile {

namespace {

constexpr double kPi = std::numbers::pi;

// Starts a list of commands at the current position, unless they continue an open path
// that already holds commands.
void start_from_current(const PlaybackState& st, std::vector<MetaCmd>& out) {
  // A move here would split the open figure in two, so a path that already holds commands is
  // simply continued from its last point.
  if (!(st.in_path() && !st.path().empty())) out.push_back(MetaCmd::move_to(st.current));
}

// Adds nothing for an empty span, so callers can test the list for emptiness afterwards. A single
// point leaves a move without any line, followed by a close when closed is set.
void append_subpath(std::vector<MetaCmd>& out, std::span<const PointD> points, bool closed) {
  if (points.empty()) return;
  out.push_back(MetaCmd::move_to(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) out.push_back(MetaCmd::line_to(points[i]));
  if (closed) out.push_back(MetaCmd::close());
}

// Cuts the fraction off and limits the value to the 32-bit range. NaN is handled first because
// clamp would pass it through and converting it to an integer is undefined. The result is 64 bits
// wide so that sums and differences of a few such values in draw_bitmap cannot overflow.
std::int64_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int64_t>(std::clamp(v, lo, hi));
}

// Edits RGBA pixels in place to imitate the blend or raster operation with alpha alone, since an
// image item carries no operation of its own.
void adjust_pixels(std::vector<std::uint8_t>& px, const BitmapAdjust& adjust) {
  if (const AlphaBlend* blend = std::get_if<AlphaBlend>(&adjust)) {
    const unsigned a = blend->constant_alpha;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
      const unsigned c = px[i + 3];
      // Undoes premultiplication with rounding: colour 64 at alpha 128 becomes (64 * 255 + 64) /
      // 128 = 128. Alpha 0 would divide by zero and alpha 255 changes nothing, so both are left
      // out. The min catches colours larger than their alpha.
      if (blend->per_pixel && c > 0 && c < 255) {
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>(std::min(255u, (px[i + k] * 255u + c / 2) / c));
      }
      // Uses the alpha read before the change: 128 with a constant alpha of 128 gives 64.
      px[i + 3] = static_cast<std::uint8_t>(c * a / 255);
    }
    return;
  }
  const std::uint32_t op = std::get<RasterOp>(adjust).op;
  // Combining black by XOR or OR leaves the destination as it was, so black pixels become
  // transparent; the others are drawn as plain copies.
  if (op == kRopSrcInvert || op == kRopSrcPaint) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
      if (px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0) px[i + 3] = 0;
    }
  } else if (op == kRopSrcAnd) {
    // For AND the neutral colour is white, so here white pixels become transparent. Operations not
    // named in these branches leave the pixels unchanged.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
      if (px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255) px[i + 3] = 0;
    }
  }
}

}  // namespace

int arc_segment_count(double sweep) {
  // Converting an infinite or NaN count to int would be undefined, so such a sweep counts as one
  // segment.
  if (!std::isfinite(sweep)) return 1;
  // The small allowance keeps a sweep that is a whole number of quarter turns, up to
  // rounding, from getting a needless sliver segment.
  const double quarters = std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9);
  // The lower bound gives a zero sweep one segment, which keeps append_arc from dividing by zero.
  // A half turn gives 2 and a full turn 4.
  return static_cast<int>(std::clamp(quarters, 1.0, 8.0));
}

// Emits no move, so the caller must already have brought the path to the point at a0. Angles are
// parameters of the ellipse, and with y growing downwards a positive sweep runs clockwise.
void append_arc(std::vector<MetaCmd>& out, PointD c, PointD r, double a0, double sweep) {
  const int n = arc_segment_count(sweep);
  const double f = sweep / n;
  // Standard handle length for a cubic that approximates an arc of angle f, about 0.5523 for a
  // quarter turn. A negative sweep makes k negative too, which turns the handles round without a
  // separate case.
  const double k = 4.0 / 3.0 * std::tan(f / 4);
  for (int i = 0; i < n; ++i) {
    const double b0 = a0 + i * f;
    const double b1 = b0 + f;
    const double c0 = std::cos(b0), s0 = std::sin(b0), c1 = std::cos(b1), s1 = std::sin(b1);
    out.push_back(MetaCmd::cubic_to({c.x + r.x * (c0 - k * s0), c.y + r.y * (s0 + k * c0)},
                                    {c.x + r.x * (c1 + k * s1), c.y + r.y * (s1 - k * c1)},
                                    {c.x + r.x * c1, c.y + r.y * s1}));
  }
}

// The closed flag decides both the closing line and the fill, so an open polyline is stroked but
// not filled.
void poly_shape(PlaybackState& st, std::span<const PointD> points, bool closed) {
  if (points.empty()) return;
  std::vector<MetaCmd> cmds;
  cmds.reserve(points.size() + 1);
  append_subpath(cmds, points, closed);
  st.emit_commands(std::move(cmds), closed, true);
}

void poly_poly(PlaybackState& st, std::span<const PointD> points, std::span<const std::uint32_t> counts,
               bool closed) {
  std::vector<MetaCmd> cmds;
  cmds.reserve(points.size() + (closed ? counts.size() : 0));
  std::size_t at = 0;
  for (const std::uint32_t count : counts) {
    // Limits a count to the points left, which keeps subspan in range: 5 points with counts 3 and
    // 4 give subpaths of 3 and 2 points.
    const std::size_t n = std::min<std::size_t>(count, points.size() - at);
    append_subpath(cmds, points.subspan(at, n), closed);
    at += n;
  }
  if (cmds.empty()) return;
  // All subpaths go out in one call so that the fill rule sees them together and an inner polygon
  // can cut a hole.
  st.emit_commands(std::move(cmds), closed, true);
}

void polyline_to(PlaybackState& st, std::span<const PointD> points) {
  if (points.empty()) return;
  std::vector<MetaCmd> cmds;
  cmds.reserve(points.size() + 1);
  start_from_current(st, cmds);
  for (const PointD& p : points) cmds.push_back(MetaCmd::line_to(p));
  // Must follow start_from_current, which reads the old position as the start of the line.
  st.current = points.back();
  st.emit_commands(std::move(cmds), false, true);
}

void line_to(PlaybackState& st, PointD point) { polyline_to(st, std::span<const PointD>(&point, 1)); }

void polybezier(PlaybackState& st, std::span<const PointD> points) {
  if (points.empty()) return;
  std::vector<MetaCmd> cmds;
  cmds.reserve(1 + points.size() / 3);
  cmds.push_back(MetaCmd::move_to(points[0]));
  // Takes whole triples after the start point and ignores one or two left over: 7 points make two
  // curves, 6 make one.
  for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
    cmds.push_back(MetaCmd::cubic_to(points[i], points[i + 1], points[i + 2]));
  }
  st.emit_commands(std::move(cmds), false, true);
}

void polybezier_to(PlaybackState& st, std::span<const PointD> points) {
  if (points.empty()) return;
  std::vector<MetaCmd> cmds;
  cmds.reserve(1 + points.size() / 3);
  start_from_current(st, cmds);
  // The start is the current position, not the first point, so triples begin at index 0 and 6
  // points make two curves.
  for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
    cmds.push_back(MetaCmd::cubic_to(points[i], points[i + 1], points[i + 2]));
  }
  st.current = points.back();
  st.emit_commands(std::move(cmds), false, true);
}

void rectangle(PlaybackState& st, double l, double t, double r, double b) {
  st.emit_commands({MetaCmd::move_to({l, t}), MetaCmd::line_to({r, t}), MetaCmd::line_to({r, b}),
                    MetaCmd::line_to({l, b}), MetaCmd::close()},
                   true, true);
}

void ellipse(PlaybackState& st, double l, double t, double r, double b) {
  const PointD c{(l + r) / 2, (t + b) / 2};
  // The absolute values accept corners given in either order.
  const PointD rad{std::abs(r - l) / 2, std::abs(b - t) / 2};
  std::vector<MetaCmd> cmds;
  cmds.reserve(6);
  // Angle 0 is the rightmost point, where the arc below starts and ends.
  cmds.push_back(MetaCmd::move_to({c.x + rad.x, c.y}));
  append_arc(cmds, c, rad, 0, 2 * kPi);
  cmds.push_back(MetaCmd::close());
  st.emit_commands(std::move(cmds), true, true);
}

void round_rect(PlaybackState& st, double l, double t, double r, double b, double corner_w, double corner_h) {
  const double x0 = std::min(l, r), x1 = std::max(l, r);
  const double y0 = std::min(t, b), y1 = std::max(t, b);
  // The corner sizes are full ellipse diameters, so they are halved, then limited to half the box
  // to keep neighbouring corners from overlapping. A corner width of 300 in a box 100 wide gives a
  // radius of 50 and a top edge of zero length.
  const PointD rad{std::min(std::abs(corner_w) / 2, (x1 - x0) / 2), std::min(std::abs(corner_h) / 2, (y1 - y0) / 2)};
  std::vector<MetaCmd> cmds;
  cmds.reserve(10);
  cmds.push_back(MetaCmd::move_to({x0 + rad.x, y0}));
  cmds.push_back(MetaCmd::line_to({x1 - rad.x, y0}));
  // The corners run top right, bottom right, bottom left, top left. Each starting angle matches
  // the end of the line before it, so the outline has no gaps.
  append_arc(cmds, {x1 - rad.x, y0 + rad.y}, rad, -kPi / 2, kPi / 2);
  cmds.push_back(MetaCmd::line_to({x1, y1 - rad.y}));
  append_arc(cmds, {x1 - rad.x, y1 - rad.y}, rad, 0, kPi / 2);
  cmds.push_back(MetaCmd::line_to({x0 + rad.x, y1}));
  append_arc(cmds, {x0 + rad.x, y1 - rad.y}, rad, kPi / 2, kPi / 2);
  cmds.push_back(MetaCmd::line_to({x0, y0 + rad.y}));
  append_arc(cmds, {x0 + rad.x, y0 + rad.y}, rad, kPi, kPi / 2);
  cmds.push_back(MetaCmd::close());
  st.emit_commands(std::move(cmds), true, true);
}

void arc_shape(PlaybackState& st, ArcKind kind, double l, double t, double r, double b, PointD start,
               PointD end) {
  const PointD c{(l + r) / 2, (t + b) / 2};
  const PointD rad{std::abs(r - l) / 2, std::abs(b - t) / 2};
  // Keeps a flat box from dividing zero by zero, which would make the angles NaN.
  const double ax = std::max(rad.x, DBL_MIN), ay = std::max(rad.y, DBL_MIN);
  // Only the direction of start and end from the centre counts; they need not lie on the ellipse.
  // Dividing by the radii turns that direction into the ellipse parameter append_arc expects.
  const double a0 = std::atan2((start.y - c.y) / ay, (start.x - c.x) / ax);
  const double a1 = std::atan2((end.y - c.y) / ay, (end.x - c.x) / ax);
  double turn = std::fmod(a0 - a1, 2 * kPi);
  if (turn < 0) turn += 2 * kPi;
  // The arc runs towards decreasing angles, counterclockwise with y downwards. Start 0 and end
  // pi/2 give a turn of 3pi/2, hence a sweep of -3pi/2. Coinciding directions mean the whole
  // ellipse rather than nothing.
  const double sweep = turn < 1e-12 ? -2 * kPi : -turn;

  const PointD on{c.x + rad.x * std::cos(a0), c.y + rad.y * std::sin(a0)};
  std::vector<MetaCmd> cmds;
  cmds.reserve(12);
  if (kind == ArcKind::Pie) {
    cmds.push_back(MetaCmd::move_to(c));
    cmds.push_back(MetaCmd::line_to(on));
  } else {
    cmds.push_back(MetaCmd::move_to(on));
  }
  append_arc(cmds, c, rad, a0, sweep);
  if (kind == ArcKind::Pie) cmds.push_back(MetaCmd::line_to(c));
  if (kind != ArcKind::Arc) cmds.push_back(MetaCmd::close());
  st.emit_commands(std::move(cmds), kind != ArcKind::Arc, true);
}

void pattern_fill(PlaybackState& st, RectD rect, std::uint32_t op) {
  Rgba color;
  if (op == kRopBlackness) {
    color = {0, 0, 0, 255};
  } else if (op == kRopWhiteness) {
    color = {255, 255, 255, 255};
  } else if (op == kRopPatCopy && st.brush.style == 0) {
    color = st.brush.color;
  } else {
    return;
  }
  RawPath p;
  // add_item takes device coordinates, so the corners are mapped here. No stroke is set, so the
  // pen leaves no outline.
  p.commands = {MetaCmd::move_to(st.device_point(rect.x, rect.y)),
                MetaCmd::line_to(st.device_point(rect.x + rect.w, rect.y)),
                MetaCmd::line_to(st.device_point(rect.x + rect.w, rect.y + rect.h)),
                MetaCmd::line_to(st.device_point(rect.x, rect.y + rect.h)), MetaCmd::close()};
  p.fill = true;
  p.fill_color = color;
  p.even_odd = true;
  st.add_item(std::move(p));
}

void draw_bitmap(PlaybackState& st, Bytes header, Bytes bits, bool use_alpha, BitmapAdjust adjust, RectD src,
                 RectD dst) {
  auto dib = dib::decode_dib(header, bits, use_alpha);
  if (!dib) return;
  adjust_pixels(dib->pixels, adjust);

  const std::int64_t bw = dib->width, bh = dib->height;
  std::int64_t rx = 0, ry = 0, rw = bw, rh = bh;  // requested source, rows counted from the top
  const std::int64_t sx = saturate_i32(src.x), sy = saturate_i32(src.y);
  const std::int64_t sw = saturate_i32(src.w), sh = saturate_i32(src.h);
  // A source size below one in either direction selects the whole bitmap, and the source origin is
  // then ignored too.
  if (sw >= 1 && sh >= 1) {
    rx = sx;
    rw = sw;
    // A bottom-up bitmap counts source rows from its last row, while the decoded rows run from the
    // top. With 100 rows, y 10 and height 20 the range starts at 100 - 10 - 20 = 70.
    ry = dib->bottom_up ? bh - sy - sh : sy;
    rh = sh;
  }
  const std::int64_t x0 = std::max<std::int64_t>(rx, 0), x1 = std::min(rx + rw, bw);
  const std::int64_t y0 = std::max<std::int64_t>(ry, 0), y1 = std::min(ry + rh, bh);
  if (x1 <= x0 || y1 <= y0) return;

  // The scale comes from the requested size, not the clipped one, so the visible part stays where
  // it belongs. Source x -10 and width 100 on a bitmap 50 wide, drawn 200 wide, give scale 2, an
  // offset of 20 and a width of 100.
  const double scale_x = dst.w / static_cast<double>(rw);
  const double scale_y = dst.h / static_cast<double>(rh);
  const double dx = dst.x + static_cast<double>(x0 - rx) * scale_x;
  const double dy = dst.y + static_cast<double>(y0 - ry) * scale_y;
  const PointD a = st.device_point(dx, dy);
  const PointD b = st.device_point(dx + scale_x * static_cast<double>(x1 - x0),
                                   dy + scale_y * static_cast<double>(y1 - y0));
  // The corners come out reversed when the destination size is negative or the mapping flips the
  // axis; both together cancel. An image item has no negative size, so the flip is made in the
  // pixels.
  const bool mirror_x = a.x > b.x;
  const bool mirror_y = a.y > b.y;

  RawImage img;
  img.width = static_cast<std::uint32_t>(x1 - x0);
  img.height = static_cast<std::uint32_t>(y1 - y0);
  img.x = std::min(a.x, b.x);
  img.y = std::min(a.y, b.y);
  img.w = std::abs(b.x - a.x);
  img.h = std::abs(b.y - a.y);
  // An uncut, unmirrored bitmap hands over its buffer without a copy.
  if (!mirror_x && !mirror_y && x0 == 0 && y0 == 0 && x1 == bw && y1 == bh) {
    img.pixels = std::move(dib->pixels);
  } else {
    const std::size_t cw = img.width, ch = img.height;
    img.pixels.resize(cw * ch * 4);
    for (std::size_t row = 0; row < ch; ++row) {
      // Mirroring stays inside the clipped range: with 3 rows kept, output row 0 reads row y0 + 2.
      const std::size_t from_row = static_cast<std::size_t>(y0) + (mirror_y ? ch - 1 - row : row);
      const std::uint8_t* src_row = dib->pixels.data() + from_row * static_cast<std::size_t>(bw) * 4;
      std::uint8_t* dst_row = img.pixels.data() + row * cw * 4;
      for (std::size_t col = 0; col < cw; ++col) {
        const std::size_t from_col = static_cast<std::size_t>(x0) + (mirror_x ? cw - 1 - col : col);
        std::copy_n(src_row + from_col * 4, 4, dst_row + col * 4);
      }
    }
  }
  st.add_item(std::move(img));
}

}  // namespace metafile
