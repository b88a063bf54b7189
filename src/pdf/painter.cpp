/*
 * Turns display items into drawing calls on a page surface. paint_item picks a painter by the
 * item's type; groups push a transform and come back through paint_items, so they nest to any
 * depth. A painter sets fill and stroke before it draws and clears both afterwards, because the
 * surface keeps them and they would otherwise colour the next item. Runs also share state through
 * the context: fonts and text maps by face id, scratch buffers, warnings, and link areas, where a
 * run can extend the area recorded last, so the order of items matters.
 */
#include "pdf/painter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fonts/fontdb.h"
#include "pdf/picture.h"
#include "pdf/text_ranges.h"

namespace pdf {
namespace {

using layout::DisplayItem;

constexpr double kLimit = 1'000'000.0;

// The limit itself is refused: 999,999.5 passes and 1,000,000 does not. NaN and infinities fail at
// the first test.
bool ok_coord(double v) { return std::isfinite(v) && std::abs(v) < kLimit; }

// Cap, join and dash keep the defaults of gen::Stroke; callers that need others set them on the
// result.
gen::Stroke plain_stroke(gen::Rgb color, float width, float opacity = 1) {
  gen::Stroke s;
  s.color = color;
  s.width = width;
  s.opacity = opacity;
  return s;
}

// The fallback stands in only for NaN and infinities; a finite value is moved into the range. With
// (0.25, 200, 0.75), a width of 0 gives 0.25 and NaN gives 0.75. std::clamp alone would hand NaN
// through.
float clamp_or(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// The quadratic curve from `from` through control `c` to (x, y) as a cubic.
void quad_to(gen::Path& path, gen::PathPoint from, double cx, double cy, double x, double y) {
  // Each cubic control point lies two thirds of the way from its end point to c, which gives
  // exactly the same curve. From (0, 0) through (3, 3) to (6, 0) the controls are (2, 2) and (4,
  // 2).
  path.cubic_to(from.x + 2.0 / 3.0 * (cx - from.x), from.y + 2.0 / 3.0 * (cy - from.y), x + 2.0 / 3.0 * (cx - x),
                y + 2.0 / 3.0 * (cy - y), x, y);
}

void clear_paint(gen::Surface& surface) {
  surface.set_fill(std::nullopt);
  surface.set_stroke(std::nullopt);
}

// ---- Glyph runs ----

void record_link(PdfPaintContext& ctx, const DisplayItem::GlyphRun& run) {
  if (!run.link || run.glyphs.empty() || !run.face) return;
  const layout::PlacedGlyph& first = run.glyphs.front();
  const layout::PlacedGlyph& last = run.glyphs.back();
  // The floor of 1 keeps the division below from dividing by zero.
  const float units = static_cast<float>(std::max(run.face->units_per_em, 1.0));
  const float x0 = std::min(first.x, last.x);
  // The last glyph's advance is added because positions mark glyph origins, not right edges.
  // Origins from 100 to 150, with a last advance of 500 in a 1000 unit face at size 12, end at
  // 156. y grows downwards, so the top lies above the baseline at a smaller y.
  const float x1 = std::max(first.x, last.x) + static_cast<float>(run.face->advance(last.glyph)) * run.size / units;
  const float top = first.y - 0.85f * run.size;
  const float bottom = first.y + 0.25f * run.size;
  // The run's size has not been checked when this is reached, as paint_glyph_run records links of
  // runs it does not draw; a NaN or infinite size shows up in these edges.
  for (float v : {x0, x1, top, bottom}) {
    if (!std::isfinite(v) || std::abs(v) >= 1'000'000.0f) return;
  }
  // One link often spans several runs. A run with the same target, nearly the same top and a gap
  // smaller than its size widens the last area: at size 12, an area ending at 156 takes in a run
  // starting at 160. The top follows from the size, so sizes 12 and 14 on one baseline differ by
  // 1.7 and stay apart. The area keeps the first run's top and bottom.
  if (!ctx.links.empty()) {
    LinkArea& prev = ctx.links.back();
    if (prev.target == *run.link && std::abs(prev.y0 - top) < 0.5f && x0 - prev.x1 < run.size) {
      prev.x0 = std::min(prev.x0, x0);
      prev.x1 = std::max(prev.x1, x1);
      return;
    }
  }
  // The cap bounds the number of areas in a context; at the cap, runs can still widen the last
  // area, as merging comes first.
  if (ctx.links.size() < 10'000) ctx.links.push_back(LinkArea{x0, top, x1, bottom, *run.link});
}

// Needs a face, at least one glyph, finite positions and a size above zero, which paint_glyph_run
// checks: the code takes front() and divides by the size.
void draw_run(PdfPaintContext& ctx, gen::Surface& surface, const DisplayItem::GlyphRun& run) {
  const fonts::fontdb::Face& face = *run.face;
  const std::optional<gen::FontId> font = font_for_face(ctx, face);
  // font_for_face gives none both for an outline face and for a failed embedding; the set tells
  // them apart. Only the failure warns and leaves the run undrawn.
  if (!font && !ctx.outline_faces.contains(face.id)) {
    ctx.warnings.push_back(PageWarning{fmt::format("\nPDF: font {} {} could not be embedded", face.family, face.style)});
    return;
  }
  const float size = run.size;
  const float opacity = item_opacity(run.alpha);
  const gen::Rgb color = to_rgb(run.color);
  surface.set_fill(gen::Fill{color, opacity, false});
  if (run.synthetic_bold) {
    // Bold is imitated by stroking the glyphs' outlines in the fill colour. At size 20 the stroke
    // is 0.6 wide and adds 0.3 on each side.
    surface.set_stroke(plain_stroke(color, 0.03f * size, opacity));
  } else {
    surface.set_stroke(std::nullopt);
  }
  const float x0 = run.glyphs.front().x;
  const float y0 = run.glyphs.front().y;
  // Slants the run with x' = x - 0.21 * (y - y0). The baseline stays where it is, and a point 10
  // above it moves 2.1 to the right. The matching pop comes after drawing under the same
  // condition.
  if (run.synthetic_italic) surface.push_transform(gen::Transform{1, 0, -0.21, 1, 0.21 * y0, 0});

  if (font) {
    // Lives outside the call because, for a run without text of its own, the view handed to
    // draw_glyphs points into it.
    std::string made_text;
    const std::span<const TextRange> ranges = glyph_text_ranges(run.glyphs, run.text, run.sources,
                                                                glyph_text_map(ctx, face), made_text, ctx.range_scratch);
    const std::string_view text = run.text.empty() ? std::string_view(made_text) : std::string_view(run.text);
    const double units = std::max(face.units_per_em, 1.0);
    // The context's buffer is reused from run to run, which saves an allocation each time; it must
    // be cleared first, as it still holds the previous run's glyphs.
    std::vector<gen::TextGlyph>& glyphs = ctx.glyph_scratch;
    glyphs.clear();
    const std::size_t n = run.glyphs.size();
    for (std::size_t i = 0; i < n; ++i) {
      const layout::PlacedGlyph& g = run.glyphs[i];
      gen::TextGlyph t;
      t.glyph = g.glyph;
      // Advances come from the laid-out positions, in units of the size, so the spacing of the
      // layout is kept: a next glyph 7 further on at size 14 gives 0.5. The last glyph has no
      // neighbour and takes the face's own advance.
      t.x_advance = i + 1 < n ? (run.glyphs[i + 1].x - g.x) / size : static_cast<float>(face.advance(g.glyph) / units);
      // The sign turns round because the offset counts upwards while page y grows downwards: a
      // glyph 3 above the first one at size 12 gets 0.25.
      t.y_offset = (y0 - g.y) / size;
      // Limited before narrowing, so that a huge offset does not wrap round to a small one.
      t.text_start = static_cast<std::uint32_t>(std::min<std::size_t>(ranges[i].first, UINT32_MAX));
      t.text_end = static_cast<std::uint32_t>(std::min<std::size_t>(ranges[i].second, UINT32_MAX));
      glyphs.push_back(t);
    }
    surface.draw_glyphs(*font, size, x0, y0, glyphs, text);
  } else if (std::optional<gen::Path> path = glyphs_to_path(face, size, run.glyphs)) {
    // Outline faces end here. The fill and stroke set above apply to the path as well, so imitated
    // bold works the same way. A run whose glyphs have no outlines draws nothing.
    surface.draw_path(*path);
  }

  if (run.synthetic_italic) surface.pop();
  clear_paint(surface);
}

void paint_glyph_run(PdfPaintContext& ctx, gen::Surface& surface, const DisplayItem::GlyphRun& run) {
  bool drawable = run.face && !run.glyphs.empty() && std::isfinite(run.size) && run.size > 0 && run.size <= 5000;
  if (drawable) {
    // One bad position drops the whole run, since each advance is worked out from the next glyph's
    // position.
    for (const layout::PlacedGlyph& g : run.glyphs) {
      if (!ok_coord(g.x) || !ok_coord(g.y)) {
        drawable = false;
        break;
      }
    }
  }
  if (drawable) draw_run(ctx, surface, run);
  // Recorded even when the text was not drawn; record_link makes its own checks.
  record_link(ctx, run);
}

// ---- Rectangles, shapes, ink and paths ----

void paint_rect(gen::Surface& surface, const DisplayItem::FillRect& r) {
  if (!valid_rect(r.x, r.y, r.width, r.height)) return;
  gen::Path path;
  path.rect(r.x, r.y, r.width, r.height);
  surface.set_fill(gen::Fill{to_rgb(r.color), item_opacity(r.alpha), false});
  surface.set_stroke(std::nullopt);
  surface.draw_path(path);
  clear_paint(surface);
}

void paint_shape(gen::Surface& surface, const DisplayItem::Shape& s) {
  const std::optional<gen::Path> outline = shape_outline(s.kind, s.x, s.y, s.width, s.height);
  if (!outline) return;
  const doc::ShapeEffects effects = s.effects.sanitize();
  // A line shape encloses no area, so its fill is ignored.
  const bool filled = s.fill.has_value() && s.kind != doc::ShapeKind::Line;
  const bool stroked = s.stroke.has_value();
  // Effects are drawn before the shape so that they lie under it.
  if ((effects.shadow || effects.glow || effects.softEdge) && (filled || stroked)) {
    draw_effects(surface, s, effects, filled);
  }
  if (effects.softEdge && filled) {
    surface.set_stroke(std::nullopt);
    // Half the shorter side is the furthest the edge can shrink inwards: a 40 by 20 shape with a
    // soft edge of 15 gets 10. A ring at offset -10 would then have no height, and shape_outline
    // leaves it out.
    const float r = std::min(*effects.softEdge, std::min(s.width, s.height) / 2);
    // The soft edge is built from whole fills of different sizes, each with its own alpha, drawn
    // over one another. This replaces the plain fill, and the shape's stroke is not drawn on this
    // branch.
    for (const auto& [offset, alpha] : doc::effect_ramp(-r, 0, 1)) {
      const std::optional<gen::Path> ring =
          shape_outline(s.kind, s.x - offset, s.y - offset, s.width + 2 * offset, s.height + 2 * offset);
      if (!ring) continue;
      surface.set_fill(gen::Fill{to_rgb(*s.fill), alpha, false});
      surface.draw_path(*ring);
    }
    clear_paint(surface);
    return;
  }
  if (filled) {
    surface.set_fill(gen::Fill{to_rgb(*s.fill), 1, false});
  } else {
    surface.set_fill(std::nullopt);
  }
  if (stroked) {
    surface.set_stroke(plain_stroke(to_rgb(*s.stroke), clamp_or(s.stroke_width, 0.25f, 200, 0.75f)));
  } else {
    surface.set_stroke(std::nullopt);
  }
  surface.draw_path(*outline);
  clear_paint(surface);
}

void paint_ink(gen::Surface& surface, const DisplayItem::Polyline& ink) {
  gen::Path path;
  std::size_t count = 0;
  gen::PathPoint first;
  for (const layout::Point& p : ink.points) {
    // A bad point is left out and its neighbours are joined directly; the count takes in only good
    // points, so the first good one starts the path.
    if (!ok_coord(p.x) || !ok_coord(p.y)) continue;
    if (count == 0) {
      path.move_to(p.x, p.y);
      first = {p.x, p.y};
    } else {
      path.line_to(p.x, p.y);
    }
    ++count;
  }
  if (count == 0) return;
  // A single tap still has to leave a mark: a line of no length with round caps is painted as a
  // dot as wide as the stroke.
  if (count == 1) path.line_to(first.x, first.y);
  gen::Stroke stroke = plain_stroke(to_rgb(ink.color), clamp_or(ink.width, 0.25f, 200, 1), item_opacity(ink.alpha));
  stroke.cap = gen::LineCap::Round;
  stroke.join = gen::LineJoin::Round;
  surface.set_fill(std::nullopt);
  surface.set_stroke(std::move(stroke));
  surface.draw_path(path);
  clear_paint(surface);
}

void paint_path(gen::Surface& surface, const DisplayItem::Path& item) {
  const layout::BezPath bez = layout::PathCmd::to_bez_path(item.commands);
  gen::Path path;
  path.reserve(bez.els.size());
  bool last_was_move = false;
  // A move is held back until something is drawn from it, so of several moves in a row only the
  // last is written: move A, move B, line C becomes move B, line C.
  std::optional<gen::PathPoint> pending_move;
  // Rounds to float precision and back, so 0.1 becomes about 0.1000000015.
  auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  auto flush_move = [&] {
    if (pending_move) path.move_to(pending_move->x, pending_move->y);
    pending_move.reset();
  };
  for (const layout::BezEl& el : bez.els) {
    if (el.kind == layout::BezEl::Kind::MoveTo) {
      pending_move = gen::PathPoint{single(el.p[0].x), single(el.p[0].y)};
      last_was_move = true;
      continue;
    }
    flush_move();
    last_was_move = false;
    switch (el.kind) {
      case layout::BezEl::Kind::LineTo:
        path.line_to(single(el.p[0].x), single(el.p[0].y));
        break;
      case layout::BezEl::Kind::CubicTo:
        path.cubic_to(single(el.p[0].x), single(el.p[0].y), single(el.p[1].x), single(el.p[1].y), single(el.p[2].x),
                      single(el.p[2].y));
        break;
      case layout::BezEl::Kind::Close:
        path.close();
        break;
      case layout::BezEl::Kind::MoveTo:
        break;
    }
  }
  // A move at the very end has no later element to flush it, so it is written here.
  if (last_was_move) flush_move();
  if (path.empty()) return;
  if (item.fill) {
    surface.set_fill(gen::Fill{to_rgb(*item.fill), 1, false});
  } else {
    surface.set_fill(std::nullopt);
  }
  if (item.stroke) {
    // Unlike clamp_or, this treats zero and negative widths as unset: 0 gives 0.75, while 0.1 is
    // raised to 0.25.
    const float w = std::isfinite(item.stroke_width) && item.stroke_width > 0
                        ? std::clamp(item.stroke_width, 0.25f, 200.0f)
                        : 0.75f;
    surface.set_stroke(plain_stroke(to_rgb(*item.stroke), w));
  } else {
    surface.set_stroke(std::nullopt);
  }
  surface.draw_path(path);
  clear_paint(surface);
}

// ---- Transformed groups ----

void paint_oriented(PdfPaintContext& ctx, gen::Surface& surface, const DisplayItem::OrientedGroup& g) {
  if (!ok_coord(g.origin_x) || !ok_coord(g.origin_y)) return;
  gen::Transform t{1, 0, 0, 1, g.origin_x, g.origin_y};
  // With y growing downwards, orientation 1 sends (10, 0) to 10 below the origin, so text runs
  // down the page; orientation 2 sends it to 10 above, so text runs up. Other values only move the
  // group.
  if (g.orientation == 1) {
    t.a = 0, t.b = 1, t.c = -1, t.d = 0;
  } else if (g.orientation == 2) {
    t.a = 0, t.b = -1, t.c = 1, t.d = 0;
  }
  surface.push_transform(t);
  paint_items(ctx, surface, g.items);
  surface.pop();
}

void paint_rotated(PdfPaintContext& ctx, gen::Surface& surface, const DisplayItem::TransformedGroup& g) {
  if (!ok_coord(g.centre_x) || !ok_coord(g.centre_y)) return;
  double angle = g.rotation;
  if (!std::isfinite(angle)) {
    angle = 0;
  } else {
    // fmod keeps the sign, hence the step below: 725 becomes 5 and -90 becomes 270. A tiny
    // negative angle plus 360 can round to 360 itself, which the range check accepts.
    angle = std::fmod(angle, 360.0);
    if (angle < 0) angle += 360;
    if (!(angle >= 0 && angle <= 360)) angle = 0;
  }
  const double theta = angle * std::numbers::pi / 180.0;
  const double sx = g.flip_h ? -1 : 1;
  const double sy = g.flip_v ? -1 : 1;
  const double cos_t = std::cos(theta);
  const double sin_t = std::sin(theta);
  const double cx = g.centre_x;
  const double cy = g.centre_y;
  gen::Transform t;
  // The matrix flips first and rotates afterwards; e and f are then chosen so that the centre maps
  // to itself. With centre (50, 50), 90 degrees and no flips, e is 100 and f is 0, and (60, 50)
  // goes to (50, 60), a clockwise turn on the page.
  t.a = cos_t * sx;
  t.b = sin_t * sx;
  t.c = -sin_t * sy;
  t.d = cos_t * sy;
  t.e = cx - (t.a * cx + t.c * cy);
  t.f = cy - (t.b * cx + t.d * cy);
  surface.push_transform(t);
  paint_items(ctx, surface, g.items);
  surface.pop();
}

}  // namespace

float item_opacity(float opacity) { return std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f; }

gen::Rgb to_rgb(doc::Rgb c) { return gen::Rgb{c.r, c.g, c.b}; }

// Sides of zero or less are refused, which is also how shape_outline drops effect rings that have
// shrunk to nothing.
bool valid_rect(double x, double y, double w, double h) {
  return ok_coord(x) && ok_coord(y) && ok_coord(w) && ok_coord(h) && w > 0 && h > 0 && std::isfinite(x + w) &&
         std::isfinite(y + h);
}

std::optional<gen::FontId> font_for_face(PdfPaintContext& ctx, const fonts::fontdb::Face& face) {
  // Asked before the cache, so an outline face never reaches the shared font maker or gets an
  // entry.
  if (ctx.outline_faces.contains(face.id)) return std::nullopt;
  const auto found = ctx.fonts.find(face.id);
  if (found != ctx.fonts.end()) return found->second;
  const std::shared_ptr<gen::EmbeddedFont>& made = ctx.shared.font(face);
  const std::optional<gen::FontId> font =
      made ? std::optional<gen::FontId>(ctx.page.use_font(face.id, made)) : std::nullopt;
  // A failure is stored too, as an empty value, so the shared maker is asked once per face and
  // context.
  ctx.fonts.emplace(face.id, font);
  return font;
}

const GlyphTextMap& glyph_text_map(PdfPaintContext& ctx, const fonts::fontdb::Face& face) {
  // A reference to the map's slot: the first use creates it as null and the next line fills it in
  // place. The context holds only a pointer, so the shared glyph text map must stay where it is
  // while the context is used.
  const GlyphTextMap*& map = ctx.glyph_texts[face.id];
  if (!map) map = &ctx.shared.glyph_text_map(face);
  return *map;
}

std::optional<gen::Path> glyphs_to_path(const fonts::fontdb::Face& face, float size,
                                        std::span<const layout::PlacedGlyph> glyphs) {
  using Kind = fonts::fontdb::PathElement::Kind;
  const double scale = size / std::max(face.units_per_em, 1.0);
  fonts::fontdb::FontDb& db = fonts::fontdb::FontDb::global();
  gen::Path path;
  for (const layout::PlacedGlyph& g : glyphs) {
    // Glyphs without an outline, such as spaces, add nothing. The shared pointer keeps the outline
    // alive during the loop.
    const std::shared_ptr<const fonts::fontdb::GlyphOutline> outline = db.glyph_outline(face, g.glyph);
    if (!outline) continue;
    auto at = [&](const fonts::fontdb::OutlinePoint& p) {
      // Turns font units into page positions: at size 12 in a 1000 unit face, x 500 lands 6 right
      // of the glyph's origin. y is added as it is, so outlines are expected with y growing
      // downwards.
      return gen::PathPoint{g.x + p.x * scale, g.y + p.y * scale};
    };
    // The current point is tracked because quad_to needs the curve's start, which the element does
    // not carry. The contour's start is kept because closing moves the current point back there.
    gen::PathPoint current{g.x, g.y};
    gen::PathPoint start = current;
    for (const fonts::fontdb::PathElement& el : *outline) {
      switch (el.kind) {
        case Kind::move:
          current = start = at(el.p[0]);
          path.move_to(current.x, current.y);
          break;
        case Kind::line:
          current = at(el.p[0]);
          path.line_to(current.x, current.y);
          break;
        case Kind::quad: {
          const gen::PathPoint c = at(el.p[0]);
          const gen::PathPoint end = at(el.p[1]);
          quad_to(path, current, c.x, c.y, end.x, end.y);
          current = end;
          break;
        }
        case Kind::cubic: {
          const gen::PathPoint c1 = at(el.p[0]);
          const gen::PathPoint c2 = at(el.p[1]);
          current = at(el.p[2]);
          path.cubic_to(c1.x, c1.y, c2.x, c2.y, current.x, current.y);
          break;
        }
        case Kind::close:
          path.close();
          current = start;
          break;
      }
    }
  }
  if (path.empty()) return std::nullopt;
  return path;
}

std::optional<gen::Path> shape_outline(doc::ShapeKind kind, double x, double y, double w, double h) {
  if (!valid_rect(x, y, w, h)) return std::nullopt;
  const double right = x + w;
  const double bottom = y + h;
  const double cx = x + w / 2;
  const double cy = y + h / 2;
  gen::Path p;
  switch (kind) {
    case doc::ShapeKind::RoundedRectangle: {
      // The corner radius is 16% of the shorter side, and k is the distance from the corner to the
      // control points, which is 1 - 0.5522848 of the radius. A 100 by 50 shape has r = 8 and k of
      // about 3.58.
      const double r = 0.16 * std::min(w, h);
      const double k = 0.44771522 * r;
      p.move_to(x + r, y);
      p.line_to(right - r, y);
      p.cubic_to(right - k, y, right, y + k, right, y + r);
      p.line_to(right, bottom - r);
      p.cubic_to(right, bottom - k, right - k, bottom, right - r, bottom);
      p.line_to(x + r, bottom);
      p.cubic_to(x + k, bottom, x, bottom - k, x, bottom - r);
      p.line_to(x, y + r);
      p.cubic_to(x, y + k, x + k, y, x + r, y);
      p.close();
      break;
    }
    case doc::ShapeKind::Ellipse: {
      const double rx = w / 2;
      const double ry = h / 2;
      // Four cubic curves stand for the quarter arcs; 0.5522848 of the radius is the usual control
      // distance for a close fit to a circle, scaled here for each axis.
      const double kx = 0.5522848 * rx;
      const double ky = 0.5522848 * ry;
      p.move_to(cx + rx, cy);
      p.cubic_to(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
      p.cubic_to(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
      p.cubic_to(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
      p.cubic_to(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
      p.close();
      break;
    }
    case doc::ShapeKind::Triangle:
      p.move_to(cx, y);
      p.line_to(right, bottom);
      p.line_to(x, bottom);
      p.close();
      break;
    case doc::ShapeKind::Diamond:
      p.move_to(cx, y);
      p.line_to(right, cy);
      p.line_to(cx, bottom);
      p.line_to(x, cy);
      p.close();
      break;
    case doc::ShapeKind::Line:
      // Runs from bottom left to top right and stays open.
      p.move_to(x, bottom);
      p.line_to(right, y);
      break;
    case doc::ShapeKind::Arrow:
      // The head is half the height long and the shaft 0.4 of the height thick: in a 100 by 40
      // rectangle at y 0, the shaft lies between y 12 and 28 and the head starts 80 from the left
      // edge.
      p.move_to(x, cy - 0.2 * h);
      p.line_to(right - 0.5 * h, cy - 0.2 * h);
      p.line_to(right - 0.5 * h, y);
      p.line_to(right, cy);
      p.line_to(right - 0.5 * h, bottom);
      p.line_to(right - 0.5 * h, cy + 0.2 * h);
      p.line_to(x, cy + 0.2 * h);
      p.close();
      break;
    case doc::ShapeKind::Star:
      // Ten corners, 36 degrees apart, starting at the top; odd ones lie at 0.4 of the radius and
      // form the notches. Width and height scale apart, so the star stretches with its rectangle.
      for (int i = 0; i < 10; ++i) {
        const double a = i * std::numbers::pi / 5 - std::numbers::pi / 2;
        const double f = i % 2 == 0 ? 1.0 : 0.4;
        const double px = cx + std::cos(a) * w / 2 * f;
        const double py = cy + std::sin(a) * h / 2 * f;
        if (i == 0) {
          p.move_to(px, py);
        } else {
          p.line_to(px, py);
        }
      }
      p.close();
      break;
    case doc::ShapeKind::Heart:
      // Starts at the dip between the lobes, then draws the left lobe, the left side down to the
      // tip, and the same mirrored on the right.
      p.move_to(cx, y + 0.3 * h);
      p.cubic_to(cx, y, x, y, x, y + 0.3 * h);
      p.cubic_to(x, y + 0.6 * h, cx - 0.1 * w, y + 0.75 * h, cx, bottom);
      p.cubic_to(cx + 0.1 * w, y + 0.75 * h, right, y + 0.6 * h, right, y + 0.3 * h);
      p.cubic_to(right, y, cx, y, cx, y + 0.3 * h);
      p.close();
      break;
    default:
      // Kinds without a case of their own get the plain rectangle.
      p.rect(x, y, w, h);
      break;
  }
  return p;
}

void draw_effects(gen::Surface& surface, const DisplayItem::Shape& s, const doc::ShapeEffects& effects, bool filled) {
  const bool stroked = s.stroke.has_value();
  const float effect_stroke = clamp_or(s.stroke_width, 0.25f, 200, 0.75f);
  // Turns a transparency in percent into an opacity: 25 gives 0.75. A value that is not finite
  // counts as 60 and gives 0.4.
  auto opacity_of = [](float transparency) { return 1 - clamp_or(transparency, 0, 100, 60) / 100; };
  auto layers = [&](const std::vector<std::pair<float, float>>& rings, doc::Rgb colour, float dx, float dy) {
    for (const auto& [offset, alpha] : rings) {
      if (filled) {
        // Half of a stroke lies outside the outline, so the fill grows by that much more: stroke 2
        // with offset 3 adds 4 on each side, and a width of 100 becomes 108.
        const float g = offset + (stroked ? effect_stroke / 2 : 0);
        const std::optional<gen::Path> outline =
            shape_outline(s.kind, s.x - g + dx, s.y - g + dy, s.width + 2 * g, s.height + 2 * g);
        if (!outline) continue;
        surface.set_stroke(std::nullopt);
        surface.set_fill(gen::Fill{to_rgb(colour), alpha, false});
        surface.draw_path(*outline);
      } else if (effect_stroke + 2 * offset > 0.05f) {
        // An unfilled shape keeps its outline and gets a wider stroke instead: stroke 2 with
        // offset 3 gives 8. Negative offsets can use up the stroke, and such rings are skipped.
        const std::optional<gen::Path> outline = shape_outline(s.kind, s.x + dx, s.y + dy, s.width, s.height);
        if (!outline) continue;
        surface.set_fill(std::nullopt);
        surface.set_stroke(plain_stroke(to_rgb(colour), effect_stroke + 2 * offset, alpha));
        surface.draw_path(*outline);
      }
    }
  };
  if (effects.shadow) {
    const doc::Shadow& sh = *effects.shadow;
    const float distance = clamp_or(sh.distance, 0, 200, 0);
    double angle = 45;
    if (std::isfinite(sh.angle)) {
      // The clamp and remainder bring the angle into one turn, and 45 stays for a value that is
      // not finite. The angle turns clockwise from the right: 90 with distance 10 puts the shadow
      // 10 below.
      angle = std::fmod(std::clamp<double>(sh.angle, -1'000'000, 1'000'000), 360.0);
      if (angle < 0) angle += 360;
    }
    const double rad = angle * std::numbers::pi / 180.0;
    const float dx = static_cast<float>(std::cos(rad) * distance);
    const float dy = static_cast<float>(std::sin(rad) * distance);
    const float blur = clamp_or(sh.blur, 0, 100, 0);
    // The blur is centred on the shape's edge: 8 asks for offsets from -4 to 4. The glow below
    // starts at the edge and goes outwards only, and lies over the shadow.
    layers(doc::effect_ramp(-blur / 2, blur / 2, opacity_of(sh.transparency)), sh.color, dx, dy);
  }
  if (effects.glow) {
    const doc::Glow& glow = *effects.glow;
    layers(doc::effect_ramp(0, glow.size, opacity_of(glow.transparency)), glow.color, 0, 0);
  }
  clear_paint(surface);
}

void draw_line(gen::Surface& surface, const DisplayItem::Line& line) {
  const double x1 = line.x0, y1 = line.y0, x2 = line.x1, y2 = line.y1;
  if (!ok_coord(x1) || !ok_coord(y1) || !ok_coord(x2) || !ok_coord(y2)) return;
  const float w = clamp_or(line.width, 0.1f, 100, 0.5f);
  const gen::Rgb color = to_rgb(line.color);
  const float opacity = item_opacity(line.alpha);
  gen::Stroke stroke = plain_stroke(color, w, opacity);
  gen::Path path;
  switch (line.dash) {
    case layout::LineDash::Dotted:
      // Dash lengths follow the clamped width, so the pattern keeps its proportions: a dotted line
      // of width 2 has dashes of 2 and gaps of 4.
      stroke.dash = {w, 2 * w};
      path.move_to(x1, y1);
      path.line_to(x2, y2);
      break;
    case layout::LineDash::Dashed:
      stroke.dash = {4 * w, 2 * w};
      path.move_to(x1, y1);
      path.line_to(x2, y2);
      break;
    case layout::LineDash::Double: {
      stroke.width = 0.6f * w;
      const double length = std::hypot(x2 - x1, y2 - y1);
      // Scales the line's direction to a sideways step of 0.9 w without any angle. The strokes are
      // 0.6 w thick and their centres 1.8 w apart, which leaves 1.2 w between them. The floor of
      // 0.001 avoids dividing by zero for a line of no length.
      const double k = 0.9 * w / std::max(length, 0.001);
      const double dx = -(y2 - y1) * k;
      const double dy = (x2 - x1) * k;
      path.move_to(x1 + dx, y1 + dy);
      path.line_to(x2 + dx, y2 + dy);
      path.move_to(x1 - dx, y1 - dy);
      path.line_to(x2 - dx, y2 - dy);
      break;
    }
    case layout::LineDash::Wave: {
      // Each half wave is 2a long. Its control point lies a from the line, so the curve itself
      // reaches a / 2: width 1 gives half waves 2.4 long and 0.6 high.
      const double a = std::max(1.2 * w, 0.8);
      const double start = std::min(x1, x2);
      const double end = std::max(x1, x2);
      double x = start;
      double sign = -1;
      path.move_to(x, y1);
      // The last half wave is cut to finish at the end. The length limit bounds the path: as a is
      // at least 0.8, there are at most about 12,500 curves.
      while (x < end && x - start < 20'000) {
        const double next = std::min(x + 2 * a, end);
        quad_to(path, gen::PathPoint{x, y1}, (x + next) / 2, y1 + sign * a, next, y1);
        sign = -sign;
        x = next;
      }
      stroke.width = 0.8f * w;
      stroke.cap = gen::LineCap::Round;
      break;
    }
    case layout::LineDash::Solid:
    default:
      path.move_to(x1, y1);
      path.line_to(x2, y2);
      break;
  }
  surface.set_fill(std::nullopt);
  surface.set_stroke(std::move(stroke));
  surface.draw_path(path);
  clear_paint(surface);
}

void paint_items(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items) {
  for (const DisplayItem& item : items) paint_item(ctx, surface, item);
}

void paint_item(PdfPaintContext& ctx, gen::Surface& surface, const DisplayItem& item) {
  // The type is chosen at compile time. A type without a branch draws nothing and gives no compile
  // error, so a new kind of item has to be added here. A figure group has no transform of its own;
  // its items are painted in place.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, DisplayItem::GlyphRun>) {
          paint_glyph_run(ctx, surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::FillRect>) {
          paint_rect(surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::Line>) {
          draw_line(surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::Picture>) {
          paint_picture(ctx, surface, PictureFrame{v.x, v.y, v.width, v.height}, v.media, v.crop, v.alpha);
        } else if constexpr (std::is_same_v<T, DisplayItem::Shape>) {
          paint_shape(surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::Polyline>) {
          paint_ink(surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::Path>) {
          paint_path(surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::FigureGroup>) {
          paint_items(ctx, surface, v.items);
        } else if constexpr (std::is_same_v<T, DisplayItem::OrientedGroup>) {
          paint_oriented(ctx, surface, v);
        } else if constexpr (std::is_same_v<T, DisplayItem::TransformedGroup>) {
          paint_rotated(ctx, surface, v);
        }
        // Formatting marks and interface labels never reach a PDF.
      },
      item.value);
}

}  // namespace pdf
