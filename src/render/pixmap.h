// The rendered page and the geometry page rendering works in: affine transforms from item
// coordinates to pixels and axis-aligned rectangles.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

// A rendered page: premultiplied RGBA with 8 bits per channel, rows from top to bottom with no
// padding; width and height each 1..16,000 when made by render_page.
struct PagePixmap {
  std::vector<std::uint8_t> data;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

inline constexpr std::uint32_t kMaxPixmapSide = 16'000;

struct PointD {
  double x = 0;
  double y = 0;
};

// (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

  PointD apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // This transform applied after `inner`: (this · inner)(p) = this(inner(p)).
  Transform then_inner(const Transform& inner) const {
    return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
            a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
  double determinant() const { return a * d - b * c; }
  // The inverse through 1 / (a·d − b·c); not finite for a degenerate transform.
  Transform inverse() const {
    const double k = 1 / determinant();
    return {d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
  }
};

// (x0, y0)–(x1, y1) with x0 ≤ x1 and y0 ≤ y1 when made from points.
struct Rect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  // Whether the rectangles meet; a comparison with a value that is not a number fails.
  bool meets(double left, double top, double right, double bottom) const {
    return x0 <= right && y0 <= bottom && left <= x1 && top <= y1;
  }
  // The bounding box of the four corners mapped through `t`.
  Rect mapped(const Transform& t) const;
  Rect grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

inline Rect Rect::mapped(const Transform& t) const {
  const PointD p[4] = {t.apply(x0, y0), t.apply(x1, y0), t.apply(x0, y1), t.apply(x1, y1)};
  Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const PointD& q : p) {
    r.x0 = q.x < r.x0 ? q.x : r.x0;
    r.y0 = q.y < r.y0 ? q.y : r.y0;
    r.x1 = q.x > r.x1 ? q.x : r.x1;
    r.y1 = q.y > r.y1 ? q.y : r.y1;
  }
  return r;
}

}  // namespace render
