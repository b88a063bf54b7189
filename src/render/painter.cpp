/*
 * Turns one display item into cairo fills and strokes on the canvas's context. paint_item builds a
 * Painter, whose paint picks the draw overload for the item's type; groups come back through paint
 * for their children, with the transform extended and the cull rectangle carried into the
 * children's coordinates. Several overloads first test that rectangle and the canvas's pixel area,
 * so that work outside the band being drawn is skipped early. The context is shared by successive
 * items and keeps its state, so an item sets the matrix, colour and pen it needs before it draws.
 */
#include "render/painter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <variant>

#include "base/utf8.h"
#include "doc/effects.h"
#include "fonts/fontdb.h"
#include "render/cairo_util.h"
#include "render/glyph_masks.h"
#include "render/picture.h"

namespace render {
namespace {

using Item = layout::DisplayItem;
using fonts::fontdb::Face;
using fonts::fontdb::GlyphOutline;
using fonts::fontdb::OutlineBox;

// The face of formatting marks and labels.
constexpr std::string_view kInterfaceFamily = "Source Sans 3";
// Ink points at or beyond this distance from the origin are dropped.
constexpr float kMaxInkCoordinate = 1'000'000;
// A wavy line ends at most this far past its start.
constexpr double kMaxWaveLength = 20'000;
// Antialiasing reaches this far (device pixels) past an item's exact outline.
constexpr double kDeviceMargin = 2;

// The canvas's area is grown instead of the item's box, so callers pass exact outlines. A canvas
// left with its default area of ±1e300 turns no ordinary box away.
bool reaches(const Canvas& canvas, const Rect& device) {
  const Rect d = canvas.device.grown(kDeviceMargin);
  return d.meets(device.x0, device.y0, device.x1, device.y1);
}

// A quadratic curve from the current point (x0, y0) as a cubic.
void quad_to(cairo_t* cr, double x0, double y0, double qx, double qy, double x, double y) {
  // cairo has cubics only. Each control point lies two thirds of the way from an end to the
  // quadratic's control point: (0, 0), (3, 3), (6, 0) gives controls (2, 2) and (4, 2). The caller
  // passes the current point, which is not read from the context.
  cairo_curve_to(cr, x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x + 2.0 / 3 * (qx - x),
                 y + 2.0 / 3 * (qy - y), x, y);
}

// Elliptic arc from angle a0 to a1 (radians, y down) as cubic pieces within 0.1 of the arc.
void append_arc(layout::BezPath& path, double cx, double cy, double rx, double ry, double a0, double a1) {
  // The piece count assumes a sweep of at most a quarter turn. A radius of 300 needs one piece
  // (error 0.08), one of 1000 two (0.27, then 0.27 / 64); the cap of 64 also ends the loop for an
  // infinite radius. No starting point is added, so the path must already stand at angle a0.
  const double r = std::max(std::abs(rx), std::abs(ry));
  // One cubic per quarter turn is off by about 2.7e-4 of the radius; the error falls with
  // the sixth power of the number of pieces.
  int pieces = 1;
  while (pieces < 64 && r * 2.7e-4 / std::pow(pieces, 6) > 0.1) ++pieces;
  // The angle of one piece, a quarter turn only when there is a single piece.
  const double quarter = (a1 - a0) / pieces;
  // The distance of the control points along the tangents, as a share of the radius: about 0.552
  // for a quarter turn. A negative sweep gives a negative k, which turns the tangents round with
  // it.
  const double k = 4.0 / 3 * std::tan(quarter / 4);
  for (int i = 0; i < pieces; ++i) {
    const double s = a0 + i * quarter, e = s + quarter;
    const double cs = std::cos(s), ss = std::sin(s), ce = std::cos(e), se = std::sin(e);
    layout::BezEl el;
    el.kind = layout::BezEl::Kind::CubicTo;
    el.p[0] = {cx + rx * (cs - k * ss), cy + ry * (ss + k * cs)};
    el.p[1] = {cx + rx * (ce + k * se), cy + ry * (se - k * ce)};
    el.p[2] = {cx + rx * ce, cy + ry * se};
    path.els.push_back(el);
  }
}

// MoveTo and LineTo carry their point in the first of the element's three slots; CubicTo fills all
// three, the end point last.
void move(layout::BezPath& p, double x, double y) { p.els.push_back({layout::BezEl::Kind::MoveTo, {{x, y}, {}, {}}}); }
void line(layout::BezPath& p, double x, double y) { p.els.push_back({layout::BezEl::Kind::LineTo, {{x, y}, {}, {}}}); }
void cubic(layout::BezPath& p, double x1, double y1, double x2, double y2, double x, double y) {
  p.els.push_back({layout::BezEl::Kind::CubicTo, {{x1, y1}, {x2, y2}, {x, y}}});
}
void close(layout::BezPath& p) { p.els.push_back({layout::BezEl::Kind::Close, {}}); }

// Lives for one paint_item call and holds references, so the canvas, document and options must
// outlast it. The draw overloads share one parameter list, which lets a single visitor call
// whichever fits; a new item type needs an overload here before paint compiles.
class Painter {
 public:
  Painter(Canvas& canvas, const doc::Document& document, const layout::PaintOptions& options)
      : canvas_(canvas), cr_(canvas.cr), document_(document), options_(options) {}

  void paint(const Item& item, const Transform& t, const Rect& cull, int depth) {
    // Top-level items have depth 0 and each group adds one. An item nested beyond kMaxGroupDepth
    // is dropped with all it contains, which bounds the recursion.
    if (depth > kMaxGroupDepth) return;
    std::visit([&](const auto& v) { draw(v, t, cull, depth); }, item.value);
  }

 private:
  // ---- Text ----

  void draw(const Item::GlyphRun& run, const Transform& t, const Rect& cull, int) {
    if (!run.face || run.glyphs.empty()) return;
    const std::uint8_t alpha = opacity_alpha(run.alpha);
    if (alpha == 0) return;
    const Face& face = *run.face;
    const double units = face.units_per_em;
    const Transform shape = glyph_shape_transform(run);
    if (!std::isfinite(shape.a)) return;
    // Without the translation this part is the same for the whole run: one test rejects a run that
    // cannot be drawn, and the masks get each glyph's position apart from it, as m.e and m.f.
    const Transform linear = Transform{t.a, t.b, t.c, t.d, 0, 0}.then_inner(shape);
    if (!usable(linear)) return;
    // In font units, like the outlines, so the bold pen scales with the glyphs.
    const double bold_width = kBoldStroke * units;
    // Synthetic bold reaches half its stroke beyond the outline.
    const double reach = run.synthetic_bold ? bold_width / 2 : 0;

    const doc::Rgb color = options_.adjust_color(run.color);
    // Glyphs go through their cached masks when the context allows it; the others (too
    // large for a mask) are filled as outlines once the masks are done with the surface.
    std::unique_ptr<GlyphMasks> masks = GlyphMasks::for_context(cr_);
    std::vector<std::pair<Transform, const layout::PlacedGlyph*>> outlines;
    GlyphShape spare;
    for (const layout::PlacedGlyph& g : run.glyphs) {
      // A glyph's origin is the left end of its baseline and its ink lies mostly right of and
      // above it, so the slack is on the left and below: with a cull of 0..600 by 0..800, an
      // origin at (−60, 950) is still kept. A position that is not a number fails the comparison
      // and is skipped.
      if (!(cull.x0 - 100 <= g.x && g.x <= cull.x1 && cull.y0 <= g.y && g.y <= cull.y1 + 200)) continue;
      const GlyphShape& glyph = glyphs(face, g.glyph, spare);
      if (!glyph.box) continue;
      // The innermost transform applies first: font units to the run's shape, then to the glyph's
      // position, then to pixels.
      const Transform m = t.then_inner(Transform::translate(g.x, g.y)).then_inner(shape);
      const OutlineBox& b = *glyph.box;
      if (!reaches(canvas_, device_box(m, b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach))) continue;
      if (masks && masks->draw(face, g.glyph, glyph, linear, m.e, m.f, run.synthetic_bold, bold_width, color.r,
                               color.g, color.b, alpha)) {
        continue;
      }
      // The placed glyph is kept and not its shape, because the shape may live in `spare`, which
      // the next lookup is handed again.
      outlines.emplace_back(m, &g);
    }
    // The masks must be finished before cairo draws on the same surface, so they end here and not
    // at the end of the function.
    masks.reset();
    if (outlines.empty()) return;

    set_color(cr_, color, alpha);
    // Translucent glyphs are filled one at a time, as the masks are, so overlaps build up: two at
    // alpha 127 cover about 75%. For opaque ones an overlap makes no difference.
    const bool batch = alpha == 255;  // opaque glyphs share one fill
    cairo_new_path(cr_);
    for (const auto& [m, g] : outlines) {
      const GlyphShape& glyph = glyphs(face, g->glyph, spare);
      // cairo stores path points in device space as they are added, so glyphs with different
      // matrices can be gathered in one path.
      if (!set_transform(cr_, m)) continue;
      append_outline(cr_, *glyph.outline);
      if (!batch) finish_glyphs(linear, run.synthetic_bold, bold_width);
    }
    if (batch) finish_glyphs(linear, run.synthetic_bold, bold_width);
    cairo_new_path(cr_);
  }

  // Fills the glyph outlines gathered in the path, stroking them too for synthetic bold.
  void finish_glyphs(const Transform& linear, bool bold, double bold_width) {
    // The fill rule is not set here. It is cairo's default, winding, as long as whatever changes
    // it puts it back, as draw_metafile does after an even-odd fill.
    if (!bold) {
      cairo_fill(cr_);
      return;
    }
    // The path has to survive the fill, since the stroke that thickens it runs along the same
    // outlines.
    cairo_fill_preserve(cr_);
    set_transform(cr_, linear);  // the pen's shape; the path is already in device space
    cairo_set_line_width(cr_, bold_width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 4);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    // The context keeps its pen between items; a pattern left by a dashed line would break up the
    // bold outline.
    cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke(cr_);
  }

  // The result may refer to `spare`, so it is good only until `spare` is used for another lookup.
  const GlyphShape& glyphs(const Face& face, std::uint32_t glyph, GlyphShape& spare) const {
    return lookup_glyph(canvas_.glyphs, face, glyph, spare);
  }

  // One glyph filled opaquely at (x, y) scaled by size / units per em.
  void fill_glyph(const Face& face, std::uint32_t glyph, double x, double y, double size, const Transform& t) {
    // The floor of 1 keeps a face without a units value from dividing by zero. Size 12 at 1000
    // units per em gives k = 0.012. The colour is the caller's to set beforehand.
    const double k = size / std::max(face.units_per_em, 1.0);
    const Transform m = t.then_inner(Transform::translate(x, y)).then_inner(Transform::scale(k, k));
    GlyphShape spare;
    const GlyphShape& shape = glyphs(face, glyph, spare);
    if (!shape.box || !set_transform(cr_, m)) return;
    const OutlineBox& b = *shape.box;
    if (!reaches(canvas_, device_box(m, b.x0, b.y0, b.x1, b.y1))) return;
    cairo_new_path(cr_);
    append_outline(cr_, *shape.outline);
    cairo_fill(cr_);
  }

  // The interface face, or for a character it lacks a fallback face; `found` tells which.
  static std::pair<const Face*, std::uint32_t> interface_glyph(std::uint32_t c, bool& found) {
    const Face* face = fonts::fontdb::resolve_family(kInterfaceFamily, false, false).face;
    found = true;
    // Glyph 0 is what a face answers for a character it does not have.
    if (const std::uint32_t g = face->glyph_id(c); g != 0) return {face, g};
    const auto fallback = fonts::fontdb::FontDb::global().fallback_face(c, face->id, false, false);
    if (!fallback) {
      // The interface face still comes back with glyph 0: MarkGlyph then draws nothing, while
      // MarkLabel ignores `found`, fills that glyph and advances by its width.
      found = false;
      return {face, 0};
    }
    // `fallback` ends with this call, so the raw pointer handed out is the one shared_face gives
    // for it.
    const Face* shared = fonts::fontdb::shared_face(fallback);
    return {shared, shared->glyph_id(c)};
  }

  void draw(const Item::MarkGlyph& mark, const Transform& t, const Rect&, int) {
    bool found = false;
    const auto [face, glyph] = interface_glyph(mark.character, found);
    if (!found) return;
    set_color(cr_, options_.adjust_color(mark.color.value_or(options_.accent_color)), 255);
    fill_glyph(*face, glyph, mark.x, mark.y, mark.size, t);
  }

  void draw(const Item::MarkLabel& label, const Transform& t, const Rect&, int) {
    set_color(cr_, options_.adjust_color(options_.accent_color), 255);
    double pen = label.x;
    for (std::size_t i = 0; i < label.text.size();) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(label.text, i);
      // Moves on by at least one byte, so a decode of length 0 cannot stall the loop.
      i += std::max<std::size_t>(d.length, 1);
      bool found = false;
      const auto [face, glyph] = interface_glyph(d.scalar, found);
      fill_glyph(*face, glyph, pen, label.y, label.size, t);
      // Advances are in font units: 500 at size 10 and 1000 units per em moves the pen by 5. It
      // moves even when fill_glyph skipped the glyph as out of reach, which keeps later ones in
      // place.
      pen += label.size / std::max(face->units_per_em, 1.0) * face->advance(glyph);
    }
  }

  // ---- Rectangles, lines and strokes ----

  void draw(const Item::FillRect& r, const Transform& t, const Rect& cull, int) {
    const double x1 = double{r.x} + r.width, y1 = double{r.y} + r.height;
    if (!cull.meets(r.x, r.y, x1, y1)) return;
    const std::uint8_t alpha = opacity_alpha(r.alpha);
    // set_transform stands last because it changes the context, while the tests before it only
    // read; when it fails, nothing is drawn.
    if (alpha == 0 || !reaches(canvas_, device_box(t, r.x, r.y, x1, y1)) || !set_transform(cr_, t)) return;
    set_color(cr_, options_.adjust_color(r.color), alpha);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_fill(cr_);
  }

  // Draws with the pen and colour already set, which lets the double line call it twice.
  void stroke_segment(double x0, double y0, double x1, double y1) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }

  void draw(const Item::Line& l, const Transform& t, const Rect&, int) {
    const double w = l.width;
    const std::uint8_t alpha = opacity_alpha(l.alpha);
    // Written as !(w > 0) so that a width that is not a number is refused along with zero and
    // negative ones.
    if (alpha == 0 || !(w > 0) || !std::isfinite(w) || !std::isfinite(l.x0) || !std::isfinite(l.y0) ||
        !std::isfinite(l.x1) || !std::isfinite(l.y1) || !set_transform(cr_, t)) {
      return;
    }
    set_color(cr_, options_.adjust_color(l.color), alpha);
    switch (l.dash) {
      case layout::LineDash::Dotted:
      case layout::LineDash::Dashed: {
        set_default_stroke(cr_, std::min(w, kMaxStrokeWidth));
        // At width 2 a dotted line is 2 on and 4 off, a dashed one 8 on and 4 off. The width is
        // known to be positive here; cairo puts the context into an error state for a pattern of
        // zeros.
        const double on = l.dash == layout::LineDash::Dotted ? w : 4 * w;
        const double pattern[2] = {on, 2 * w};
        cairo_set_dash(cr_, pattern, 2, 0);
        stroke_segment(l.x0, l.y0, l.x1, l.y1);
        return;
      }
      case layout::LineDash::Double:
        // Two strokes of 0.6 w with centres 0.9 w either side of the line: at width 1 each covers
        // 0.6 to 1.2 from the middle, leaving a gap of 1.2. The shift is along y whatever the
        // line's direction.
        set_default_stroke(cr_, std::min(0.6 * w, kMaxStrokeWidth));
        stroke_segment(l.x0, l.y0 - 0.9 * w, l.x1, l.y1 - 0.9 * w);
        stroke_segment(l.x0, l.y0 + 0.9 * w, l.x1, l.y1 + 0.9 * w);
        return;
      case layout::LineDash::Wave:
        set_default_stroke(cr_, std::min(0.8 * w, kMaxStrokeWidth));
        // A wave runs level at y0; the line's y1 is not used.
        wave(l.x0, l.x1, l.y0, w);
        return;
      case layout::LineDash::Solid:
        break;
    }
    set_default_stroke(cr_, std::min(w, kMaxStrokeWidth));
    stroke_segment(l.x0, l.y0, l.x1, l.y1);
  }

  // Quadratic arches 2a long along y, alternately bulging up and down, at most 20,000 long.
  void wave(double x1, double x2, double y, double w) {
    // At width 1, a is 1.2: arches are 2.4 long with control points 1.2 off the line, so their
    // crests stand 0.6 from it. The floor of 0.8 keeps a very thin line from asking for countless
    // tiny arches.
    const double a = std::max(1.2 * w, 0.8);
    const bool ordered = !std::isnan(x1) && !std::isnan(x2);
    const double xs = ordered ? std::min(x1, x2) : x1;
    const double xe = ordered ? std::max(x1, x2) : x1;
    cairo_new_path(cr_);
    cairo_move_to(cr_, xs, y);
    double x = xs;
    double sign = -1;
    while (x < xe && x - xs < kMaxWaveLength) {
      const double next = std::min(x + 2 * a, xe);
      // Far from the origin the step can vanish in rounding, as 1e17 + 1.6 does, and x would never
      // reach the end.
      if (!(next > x)) break;
      quad_to(cr_, x, y, (x + next) / 2, y + sign * a, next, y);
      sign = -sign;
      x = next;
    }
    cairo_stroke(cr_);
  }

  void draw(const Item::Polyline& ink, const Transform& t, const Rect& cull, int) {
    const std::uint8_t alpha = opacity_alpha(ink.alpha);
    if (alpha == 0 || !set_transform(cr_, t)) return;
    const double w = std::isfinite(ink.width) ? std::clamp<double>(ink.width, 0.25, 200) : 1;
    cairo_new_path(cr_);
    Rect box{};
    std::size_t kept = 0;
    for (const layout::Point& p : ink.points) {
      // A dropped point leaves no gap: the stroke runs straight between the kept points on either
      // side of it.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) >= kMaxInkCoordinate ||
          std::abs(p.y) >= kMaxInkCoordinate) {
        continue;
      }
      if (kept++ == 0) {
        box = {p.x, p.y, p.x, p.y};
        cairo_move_to(cr_, p.x, p.y);
      } else {
        box = {std::min<double>(box.x0, p.x), std::min<double>(box.y0, p.y), std::max<double>(box.x1, p.x),
               std::max<double>(box.y1, p.y)};
        cairo_line_to(cr_, p.x, p.y);
      }
    }
    if (kept == 0) return;
    if (kept == 1) cairo_line_to(cr_, box.x0, box.y0);  // a tap shows as a round dot
    // The box is known only once the points have been walked, so culling comes after the path is
    // built. Growing by the whole width is more than the half width a stroke extends to each side.
    const Rect grown = box.grown(w);
    if (!cull.meets(grown.x0, grown.y0, grown.x1, grown.y1) ||
        !reaches(canvas_, device_box(t, grown.x0, grown.y0, grown.x1, grown.y1))) {
      // Drops the path already built, so that no later item finds it in the context.
      cairo_new_path(cr_);
      return;
    }
    set_default_stroke(cr_, w);
    set_color(cr_, options_.adjust_color(ink.color), alpha);
    cairo_stroke(cr_);
  }

  void draw(const Item::Path& path, const Transform& t, const Rect&, int) {
    if (!path.fill && !path.stroke) return;
    if (!set_transform(cr_, t) || !append_path(cr_, layout::PathCmd::to_bez_path(path.commands))) return;
    // Filled first and stroked second, so the inner half of the outline covers the edge of the
    // fill.
    if (path.fill) {
      set_color(cr_, options_.adjust_color(*path.fill), 255);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      cairo_fill_preserve(cr_);
    }
    if (path.stroke) {
      const float w = path.stroke_width;
      // A width that is zero, negative or not finite becomes 0.75; others are held to 0.25..200.
      set_default_stroke(cr_, std::isfinite(w) && w > 0 ? std::clamp<double>(w, 0.25, 200) : 0.75);
      set_color(cr_, options_.adjust_color(*path.stroke), 255);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
  }

  void draw(const Item::Picture& picture, const Transform& t, const Rect& cull, int) {
    const double x1 = double{picture.x} + picture.width, y1 = double{picture.y} + picture.height;
    // Both tests come before paint_picture, which may have to decode the file: a band the picture
    // does not touch never asks for it.
    if (!cull.meets(picture.x, picture.y, x1, y1)) return;
    if (!reaches(canvas_, device_box(t, picture.x, picture.y, x1, y1))) return;
    paint_picture(canvas_, document_, picture, t, options_);
  }

  // ---- Shapes ----

  // Fills or strokes the outline of the shape's kind over a rectangle.
  bool outline(doc::ShapeKind kind, double x0, double y0, double x1, double y1) {
    // Only appends the path, leaving the fill or stroke to the caller; false when append_path
    // refuses it.
    return append_path(cr_, shape_outline(kind, x0, y0, x1, y1));
  }

  void draw(const Item::Shape& s, const Transform& t, const Rect&, int) {
    if (!set_transform(cr_, t)) return;
    const double x0 = s.x, y0 = s.y, x1 = double{s.x} + s.width, y1 = double{s.y} + s.height;
    const doc::ShapeEffects effects = s.effects.sanitize();
    // A line has no interior, so its effects take the stroked branch even if a fill is given.
    const bool filled = s.fill.has_value() && s.kind != doc::ShapeKind::Line;
    const bool stroked = s.stroke.has_value();
    const double effect_stroke = std::isfinite(s.stroke_width) ? std::clamp<double>(s.stroke_width, 0.25, 200) : 0.75;

    // Effects come before the shape itself, the shadow first and the glow over it, so that both
    // lie beneath the shape.
    if ((effects.shadow || effects.glow || effects.softEdge) && (filled || stroked)) {
      auto layers = [&](const std::vector<std::pair<float, float>>& rings, doc::Rgb color, double dx, double dy) {
        const doc::Rgb c = options_.adjust_color(color);
        for (const auto& [offset, opacity] : rings) {
          set_color(cr_, c, opacity_alpha(opacity));
          if (filled) {
            // A filled shape's ring is the shape over a box moved out to the stroke's outer edge
            // plus the offset: offset 3 with stroke 2 adds 4 a side, so 100 × 50 becomes 108 × 58.
            // Negative offsets shrink the box, and one with no area left is skipped.
            const double g = offset + (stroked ? effect_stroke / 2 : 0);
            const double lx = x0 - g + dx, ly = y0 - g + dy, hx = x1 + g + dx, hy = y1 + g + dy;
            if (hx - lx > 0 && hy - ly > 0 && outline(s.kind, lx, ly, hx, hy)) cairo_fill(cr_);
          } else {
            // Without a fill the ring is a wider pen on the same outline, growing on both sides:
            // offset 3 with stroke 2 gives width 8.
            const double width = 2.0 * offset + effect_stroke;
            if (width > 0.05 && outline(s.kind, x0 + dx, y0 + dy, x1 + dx, y1 + dy)) {
              set_default_stroke(cr_, std::min(width, kMaxStrokeWidth));
              cairo_stroke(cr_);
            }
          }
        }
      };
      if (effects.shadow) {
        const doc::Shadow& sh = *effects.shadow;
        const auto [dx, dy] = sh.offset();
        // The ramp is centred on the shape's edge: blur 8 runs from −4 to 4, and a transparency of
        // 60 gives an opacity of 0.4.
        layers(doc::effect_ramp(-sh.blur / 2, sh.blur / 2, 1 - sh.transparency / 100), sh.color, dx, dy);
      }
      if (effects.glow) {
        const doc::Glow& gl = *effects.glow;
        layers(doc::effect_ramp(0, gl.size, 1 - gl.transparency / 100), gl.color, 0, 0);
      }
      if (effects.softEdge && filled) {
        // The fade goes inwards, so it is held to half the shorter side: 30 on a 100 × 40 shape
        // becomes 20, where the box has just shrunk to nothing.
        const double r = std::max(std::min<double>(*effects.softEdge, std::min<double>(s.width, s.height) / 2), 0.0);
        const doc::Rgb c = options_.adjust_color(*s.fill);
        for (const auto& [offset, opacity] : doc::effect_ramp(static_cast<float>(-r), 0, 1)) {
          const double lx = x0 - offset, ly = y0 - offset, hx = x1 + offset, hy = y1 + offset;
          if (!(hx - lx > 0 && hy - ly > 0)) continue;
          set_color(cr_, c, opacity_alpha(opacity));
          if (outline(s.kind, lx, ly, hx, hy)) cairo_fill(cr_);
        }
        // The soft layers stand in for the plain fill, and the stroke is left out too. A shape
        // with no fill does not get here and keeps its ordinary outline.
        return;
      }
    }

    if (!outline(s.kind, x0, y0, x1, y1)) return;
    if (s.fill) {
      set_color(cr_, options_.adjust_color(*s.fill), 255);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      cairo_fill_preserve(cr_);
    }
    if (stroked) {
      // Unlike the effects' width, this one is not held to 200, only to kMaxOutlineWidth, which
      // also catches an infinite width.
      const double w = std::isnan(s.stroke_width) ? 0.25 : std::max<double>(s.stroke_width, 0.25);
      set_default_stroke(cr_, std::min(w, kMaxOutlineWidth));
      set_color(cr_, options_.adjust_color(*s.stroke), 255);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
  }

  // ---- Groups ----

  void draw(const Item::FigureGroup& group, const Transform& t, const Rect& cull, int depth) {
    // A figure's items share the page's coordinates, so transform and cull pass through unchanged.
    for (const Item& child : group.items) paint(child, t, cull, depth + 1);
  }

  void paint_children(const layout::DisplayList& items, const Transform& t, const Transform& own, const Rect& cull,
                      int depth) {
    const Transform inner = t.then_inner(own);
    // Children compare the cull with their own coordinates, hence the inverse: a group moved right
    // by 100 turns a cull of 0..600 into −100..500. Both callers build `own` from turns,
    // mirrorings and shifts, so it can always be inverted unless its numbers are not finite.
    const Rect child_cull = cull.mapped(own.inverse());
    for (const Item& child : items) paint(child, inner, child_cull, depth + 1);
  }

  void draw(const Item::OrientedGroup& group, const Transform& t, const Rect& cull, int depth) {
    double p = 1, q = 0, r = 0;
    // With y down, 1 is a quarter turn clockwise, taking (10, 0) to 10 below the origin, and 2 a
    // quarter turn the other way, taking it to 10 above. Other values only shift the group.
    if (group.orientation == 1) {
      p = 0, q = 1, r = -1;
    } else if (group.orientation == 2) {
      p = 0, q = -1, r = 1;
    }
    paint_children(group.items, t, Transform{p, q, r, p, group.origin_x, group.origin_y}, cull, depth);
  }

  void draw(const Item::TransformedGroup& group, const Transform& t, const Rect& cull, int depth) {
    float angle = 0;
    if (std::isfinite(group.rotation)) {
      angle = std::fmod(group.rotation, 360.0f);
      if (angle < 0) angle += 360;
      // Adding 360 to a tiny negative angle such as −1e-9 rounds to exactly 360, which counts as
      // 0.
      if (!(angle >= 0 && angle < 360)) angle = 0;
    }
    const float theta = angle * std::numbers::pi_v<float> / 180;
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double fx = group.flip_h ? -1 : 1, fy = group.flip_v ? -1 : 1;
    const double cx = std::isfinite(group.centre_x) ? group.centre_x : 0;
    const double cy = std::isfinite(group.centre_y) ? group.centre_y : 0;
    // p ↦ c + R·(fx·(p.x − cx), fy·(p.y − cy))
    const double a = cs * fx, b = sn * fx, c = -sn * fy, d = cs * fy;
    // The shift keeps the centre in place. For centre (50, 20) and 90° it is (70, −30), and (60,
    // 20), 10 right of the centre, lands on (50, 30), 10 below it.
    const Transform own{a, b, c, d, cx - (a * cx + c * cy), cy - (b * cx + d * cy)};
    paint_children(group.items, t, own, cull, depth);
  }

  Canvas& canvas_;
  cairo_t* cr_;
  const doc::Document& document_;
  const layout::PaintOptions& options_;
};

}  // namespace

std::uint8_t opacity_alpha(float opacity) {
  // clamp passes a NaN through, and converting that to an integer is undefined. The product is
  // truncated, so 0.5 gives 127 and anything under 1/255 gives 0.
  if (std::isnan(opacity)) return 0;
  return static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255);
}

void paint_item(Canvas& canvas, const doc::Document& document, const layout::DisplayItem& item,
                const Transform& transform, const Rect& cull, const layout::PaintOptions& options) {
  Painter(canvas, document, options).paint(item, transform, cull, 0);
}

layout::BezPath shape_outline(doc::ShapeKind kind, double x0, double y0, double x1, double y1) {
  using K = doc::ShapeKind;
  const double w = x1 - x0, h = y1 - y0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double half_pi = std::numbers::pi / 2;
  layout::BezPath p;
  // Starts at the first point, joins the others in order and closes back to the start.
  auto polygon = [&](std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (const auto& [x, y] : pts) {
      if (first) {
        move(p, x, y);
      } else {
        line(p, x, y);
      }
      first = false;
    }
    close(p);
  };
  switch (kind) {
    case K::RoundedRectangle: {
      // A 200 × 100 rectangle gets corners of 16. The outline runs clockwise from the top edge,
      // and each line ends where the next arc begins, because append_arc adds no starting point.
      const double r = std::min(0.16 * std::min(w, h), std::min(w, h) / 2);
      move(p, x0 + r, y0);
      line(p, x1 - r, y0);
      append_arc(p, x1 - r, y0 + r, r, r, -half_pi, 0);
      line(p, x1, y1 - r);
      append_arc(p, x1 - r, y1 - r, r, r, 0, half_pi);
      line(p, x0 + r, y1);
      append_arc(p, x0 + r, y1 - r, r, r, half_pi, 2 * half_pi);
      line(p, x0, y0 + r);
      append_arc(p, x0 + r, y0 + r, r, r, 2 * half_pi, 3 * half_pi);
      close(p);
      break;
    }
    case K::Ellipse:
      // Angle 0 is the rightmost point. Four quarter arcs keep to the sweep that append_arc's
      // piece count assumes.
      move(p, x1, cy);
      for (int q = 0; q < 4; ++q) append_arc(p, cx, cy, w / 2, h / 2, q * half_pi, (q + 1) * half_pi);
      close(p);
      break;
    case K::Triangle:
      polygon({{cx, y0}, {x1, y1}, {x0, y1}});
      break;
    case K::Diamond:
      polygon({{cx, y0}, {x1, cy}, {cx, y1}, {x0, cy}});
      break;
    case K::Line:
      // Left open, a rising diagonal from the bottom left to the top right of the rectangle.
      move(p, x0, y1);
      line(p, x1, y0);
      break;
    case K::Arrow:
      // The head's depth and the shaft's thickness follow the height alone: in 100 × 40 at the
      // origin the shaft fills y 12 to 28 and the head x 80 to 100, so a wider arrow only gets a
      // longer shaft.
      polygon({{x0, cy - 0.2 * h},
               {x1 - 0.5 * h, cy - 0.2 * h},
               {x1 - 0.5 * h, y0},
               {x1, cy},
               {x1 - 0.5 * h, y1},
               {x1 - 0.5 * h, cy + 0.2 * h},
               {x0, cy + 0.2 * h}});
      break;
    case K::Star:
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart from the top, the odd ones at 0.4 of the radius. Width and height
        // scale separately, so the star stretches with its rectangle.
        const double a = (i * 36.0 - 90.0) * std::numbers::pi / 180;
        const double f = i % 2 == 0 ? 1 : 0.4;
        const double x = cx + std::cos(a) * w / 2 * f, y = cy + std::sin(a) * h / 2 * f;
        if (i == 0) {
          move(p, x, y);
        } else {
          line(p, x, y);
        }
      }
      close(p);
      break;
    case K::Heart:
      // Starts at the notch and mirrors the left half on the right. The lobes peak 0.075 h below
      // the top edge, as a cubic does not reach its control points.
      move(p, cx, y0 + 0.3 * h);
      cubic(p, cx, y0, x0, y0, x0, y0 + 0.3 * h);
      cubic(p, x0, y0 + 0.6 * h, cx - 0.1 * w, y0 + 0.75 * h, cx, y1);
      cubic(p, cx + 0.1 * w, y0 + 0.75 * h, x1, y0 + 0.6 * h, x1, y0 + 0.3 * h);
      cubic(p, x1, y0, cx, y0, cx, y0 + 0.3 * h);
      close(p);
      break;
    case K::Rectangle:
    case K::TextBox:
    case K::Freeform:
    default:
      polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
      break;
  }
  return p;
}

}  // namespace render
