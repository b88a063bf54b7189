// Glyph outlines through FreeType: one FreeType face per Face, opened on first use and used
// under the face's outline mutex (a FreeType face is not safe to load glyphs from two threads).
#include "fonts/outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace fonts::fontdb {

namespace {

// FreeType's library object: creating and destroying faces must be serialised.
std::mutex library_mutex;

FT_Library library() {
  // A function-local static is initialised once, even when several threads call together. A failed
  // start leaves null for the rest of the run, and every reader then yields empty outlines.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
    return l;
  }();
  return lib;
}

struct Receiver {
  GlyphOutline* out;
  bool open = false;  // a contour has been started and not closed
};

// FreeType's y points up and the outline's points down, so (10, 700) becomes (10, -700).
OutlinePoint point(const FT_Vector* v) { return {static_cast<double>(v->x), -static_cast<double>(v->y)}; }

// FreeType doesn't report the end of a contour, so the next move closes the previous one and draw
// closes the last. Returning 0 lets the decomposition go on.
int move_to(const FT_Vector* to, void* user) {
  auto* r = static_cast<Receiver*>(user);
  if (r->open) r->out->push_back({PathElement::Kind::close, {}});
  r->out->push_back({PathElement::Kind::move, {point(to)}});
  r->open = true;
  return 0;
}

int line_to(const FT_Vector* to, void* user) {
  auto* r = static_cast<Receiver*>(user);
  r->out->push_back({PathElement::Kind::line, {point(to)}});
  return 0;
}

int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* r = static_cast<Receiver*>(user);
  r->out->push_back({PathElement::Kind::quad, {point(control), point(to)}});
  return 0;
}

int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* r = static_cast<Receiver*>(user);
  r->out->push_back({PathElement::Kind::cubic, {point(c1), point(c2), point(to)}});
  return 0;
}

// Extremes of one coordinate of a quadratic or cubic Bézier segment, added to [lo, hi].
void quad_extreme(double p0, double p1, double p2, double& lo, double& hi) {
  const double d = p0 - 2 * p1 + p2;
  // A zero second difference means constant slope, so the ends are the extremes.
  if (d == 0) return;
  // The derivative is zero here: 0, 100, 0 gives d = -200, t = 0.5 and v = 50.
  const double t = (p0 - p1) / d;
  if (t <= 0 || t >= 1) return;
  const double v = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
  lo = std::min(lo, v);
  hi = std::max(hi, v);
}

void cubic_extremes(double p0, double p1, double p2, double p3, double& lo, double& hi) {
  // Derivative / 3: a t² + b t + c.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  double roots[2];
  int n = 0;
  // With a near 0 the derivative is linear and the quadratic formula would divide by almost
  // nothing. For 0, 100, 100, 0: a = 0, b = -200, c = 100, so t = 0.5 and the extreme is 75.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) roots[n++] = -c / b;
  } else {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      const double s = std::sqrt(disc);
      roots[n++] = (-b + s) / (2 * a);
      roots[n++] = (-b - s) / (2 * a);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    // Only turning points inside the segment count; outline_box adds the ends itself. The negated
    // test also drops a NaN root.
    if (!(t > 0 && t < 1)) continue;
    const double u = 1 - t;
    const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

}  // namespace

// Owns one FreeType face, set to the coordinates of the Face that holds it. Where both locks are
// needed, the face's outline mutex is taken before library_mutex.
class OutlineReader {
 public:
  OutlineReader(const OutlineReader&) = delete;
  OutlineReader& operator=(const OutlineReader&) = delete;
  ~OutlineReader() {
    if (!ft_) return;
    std::lock_guard lock(library_mutex);
    FT_Done_Face(ft_);
  }

  static GlyphOutline draw(const Face& face, std::uint32_t glyph) {
    GlyphOutline out;
    std::lock_guard lock(face.outline_mutex_);
    // The reader is kept even when opening failed, so the attempt isn't repeated for every glyph.
    // The private constructor rules out make_shared.
    if (!face.outline_reader_) face.outline_reader_ = std::shared_ptr<OutlineReader>(new OutlineReader(face));
    FT_Face ft = face.outline_reader_->ft_;
    if (!ft) return out;
    // FT_LOAD_NO_SCALE keeps the points in font units.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    FT_Outline_Funcs funcs{};
    funcs.move_to = move_to;
    funcs.line_to = line_to;
    funcs.conic_to = conic_to;
    funcs.cubic_to = cubic_to;
    Receiver r{&out};
    // A decomposition that fails part way keeps the elements drawn so far.
    FT_Outline_Decompose(&ft->glyph->outline, &funcs, &r);
    if (r.open) out.push_back({PathElement::Kind::close, {}});
    return out;
  }

 private:
  explicit OutlineReader(const Face& face) : data_(face.data) {
    const auto bytes = data_.bytes();
    FT_Library lib = library();
    // The size must fit FT_Long, which has 32 bits on some platforms.
    if (!lib || bytes.size() > 0x7FFFFFFF) return;
    {
      std::lock_guard lock(library_mutex);
      if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), face.index, &ft_) != 0) {
        ft_ = nullptr;
        return;
      }
    }
    if (!face.coords.empty()) {
      std::vector<FT_Fixed> blend;
      blend.reserve(face.coords.size());
      // Both formats are fixed point, with 14 and 16 fraction bits: 8192 (0.5) becomes 32768.
      for (int c : face.coords) blend.push_back(static_cast<FT_Fixed>(c) * 4);  // 2.14 to 16.16
      FT_Set_Var_Blend_Coordinates(ft_, static_cast<FT_UInt>(blend.size()), blend.data());
    }
  }

  FontData data_;  // keeps the bytes alive for FreeType
  FT_Face ft_ = nullptr;
};

GlyphOutline build_outline(const Face& face, std::uint32_t glyph) { return OutlineReader::draw(face, glyph); }

std::optional<OutlineBox> outline_box(const GlyphOutline& outline) {
  // Inverted infinities let the first point set all four sides.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  OutlinePoint current{};
  bool any = false;
  auto add = [&](const OutlinePoint& p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
    any = true;
  };
  for (const auto& e : outline) {
    switch (e.kind) {
      case PathElement::Kind::move:
      case PathElement::Kind::line:
        add(e.p[0]);
        current = e.p[0];
        break;
      // A control point may lie outside the curve, so only the end and the extremes widen the box.
      case PathElement::Kind::quad:
        add(e.p[1]);
        quad_extreme(current.x, e.p[0].x, e.p[1].x, x0, x1);
        quad_extreme(current.y, e.p[0].y, e.p[1].y, y0, y1);
        current = e.p[1];
        break;
      case PathElement::Kind::cubic:
        add(e.p[2]);
        cubic_extremes(current.x, e.p[0].x, e.p[1].x, e.p[2].x, x0, x1);
        cubic_extremes(current.y, e.p[0].y, e.p[1].y, e.p[2].y, y0, y1);
        current = e.p[2];
        break;
      // The closing line joins two points already in the box.
      case PathElement::Kind::close:
        break;
    }
  }
  if (!any) return std::nullopt;
  return OutlineBox{x0, y0, x1, y1};
}

}  // namespace fonts::fontdb
