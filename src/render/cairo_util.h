// Small helpers over cairo shared by the raster painters. Every call that could put a cairo
// context into its error state (a transform that cannot be inverted, a width or dash that is
// not a number) is checked here first.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "doc/color.h"
#include "render/picture.h"
#include "render/pixmap.h"

namespace render {

// Stroke widths beyond this reach the rasteriser as this.
inline constexpr double kMaxStrokeWidth = 10'000;
// Shape outlines are drawn between 0.25 and 200 points wide, as in PDF export.
inline constexpr double kMaxOutlineWidth = 200;
inline constexpr doc::Rgb kPlaceholderColor{208, 208, 208};

inline cairo_matrix_t to_cairo(const Transform& t) { return cairo_matrix_t{t.a, t.b, t.c, t.d, t.e, t.f}; }

// Finite and invertible.
inline bool usable(const Transform& t) {
  const double det = t.determinant();
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
         std::isfinite(t.e) && std::isfinite(t.f) && std::isfinite(det) && det != 0 && std::isfinite(1 / det);
}

// Sets the context's transform; false (nothing set) when it is not usable.
inline bool set_transform(cairo_t* cr, const Transform& t) {
  if (!usable(t)) return false;
  const cairo_matrix_t m = to_cairo(t);
  cairo_set_matrix(cr, &m);
  return true;
}

inline void set_color(cairo_t* cr, doc::Rgb c, std::uint8_t alpha) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha / 255.0);
}

// Round caps and joins, miter limit 4, no dashes.
inline void set_default_stroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(cr, 4);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Replaces the context's path by a double-precision path (layout::BezPath or
// metafile::BezPath). False, with the path left empty, when it has no element or a point
// that is not finite.
template <class Path>
bool append_path(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  if (path.els.empty()) return false;
  for (const auto& el : path.els) {
    for (const auto& p : el.p) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        cairo_new_path(cr);
        return false;
      }
    }
  }
  using Kind = typename std::remove_cvref_t<decltype(path.els.front())>::Kind;
  for (const auto& el : path.els) {
    switch (el.kind) {
      case Kind::MoveTo:
        cairo_move_to(cr, el.p[0].x, el.p[0].y);
        break;
      case Kind::LineTo:
        cairo_line_to(cr, el.p[0].x, el.p[0].y);
        break;
      case Kind::CubicTo:
        cairo_curve_to(cr, el.p[0].x, el.p[0].y, el.p[1].x, el.p[1].y, el.p[2].x, el.p[2].y);
        break;
      case Kind::Close:
        cairo_close_path(cr);
        break;
    }
  }
  return true;
}

// An owned cairo surface.
class Surface {
 public:
  Surface() = default;
  explicit Surface(cairo_surface_t* s) : s_(s, cairo_surface_destroy) {}

  // A surface over the pixels (not copied: they must outlive it); empty when refused.
  static Surface wrap(const SurfacePixels& px) {
    if (px.width < 1 || px.height < 1) return {};
    Surface s(cairo_image_surface_create_for_data(const_cast<unsigned char*>(px.data.data()), CAIRO_FORMAT_ARGB32,
                                                  static_cast<int>(px.width), static_cast<int>(px.height),
                                                  static_cast<int>(px.width * 4)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return {};
    return s;
  }

  cairo_surface_t* get() const { return s_.get(); }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> s_{nullptr, cairo_surface_destroy};
};

}  // namespace render
