/*
 * Turns the glyphs of a display list into outlines, device boxes and cairo paths. A set is filled
 * first through add_list and add, then read through get, which changes nothing in it, so the bands
 * of a page can share it once adding has stopped. A glyph the set lacks is fetched into the
 * caller's spare rather than stored. Bounds are worked out from the outline boxes alone, without
 * building a path.
 */
#include "render/glyphs.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace render {

GlyphShape fetch_glyph(const fonts::fontdb::Face& face, std::uint32_t glyph) {
  GlyphShape s;
  s.outline = fonts::fontdb::FontDb::global().glyph_outline(face, glyph);
  // An empty outline stands in for a missing one, so callers can dereference it unchecked.
  if (!s.outline) s.outline = std::make_shared<const fonts::fontdb::GlyphOutline>();
  s.box = fonts::fontdb::outline_box(*s.outline);
  return s;
}

void GlyphOutlines::add(const fonts::fontdb::Face& face, std::uint32_t glyph) {
  // Emplacing before fetching means a glyph repeated across runs asks the font database only once.
  const auto [it, fresh] = shapes_.try_emplace(key(face, glyph));
  if (fresh) it->second = fetch_glyph(face, glyph);
}

void GlyphOutlines::add_list(const layout::DisplayList& items, int depth) {
  using Item = layout::DisplayItem;
  if (depth > kMaxGroupDepth) return;
  for (const Item& item : items) {
    if (const auto* run = std::get_if<Item::GlyphRun>(&item.value)) {
      if (!run->face) continue;
      for (const layout::PlacedGlyph& g : run->glyphs) add(*run->face, g.glyph);
    } else if (const auto* fig = std::get_if<Item::FigureGroup>(&item.value)) {
      add_list(fig->items, depth + 1);
    } else if (const auto* oriented = std::get_if<Item::OrientedGroup>(&item.value)) {
      add_list(oriented->items, depth + 1);
    } else if (const auto* turned = std::get_if<Item::TransformedGroup>(&item.value)) {
      add_list(turned->items, depth + 1);
    }
  }
}

// The answer may refer to `spare`, so it holds only until the next call with the same `spare`.
const GlyphShape& GlyphOutlines::get(const fonts::fontdb::Face& face, std::uint32_t glyph,
                                     GlyphShape& spare) const {
  const auto it = shapes_.find(key(face, glyph));
  if (it != shapes_.end()) return it->second;
  spare = fetch_glyph(face, glyph);
  return spare;
}

// Maps the centre and sums the absolute half extents instead of mapping four corners. A quarter
// turn (a 0, b 1, c -1, d 0) takes (0, 0)–(4, 2) to (-2, 0)–(0, 4).
Rect device_box(const Transform& t, double x0, double y0, double x1, double y1) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = std::abs(x1 - x0) / 2, hy = std::abs(y1 - y0) / 2;
  const PointD c = t.apply(cx, cy);
  const double ex = std::abs(t.a) * hx + std::abs(t.c) * hy;
  const double ey = std::abs(t.b) * hx + std::abs(t.d) * hy;
  return {c.x - ex, c.y - ey, c.x + ex, c.y + ey};
}

Transform glyph_shape_transform(const layout::DisplayItem::GlyphRun& run) {
  const double k = run.face ? run.size / std::max(run.face->units_per_em, 1.0) : 0;
  const Transform scale = Transform::scale(k, k);
  // With y down, the negative shear moves points above the baseline right: y -10 shifts x by 2.1.
  return run.synthetic_italic ? Transform{1, 0, -kItalicShear, 1, 0, 0}.then_inner(scale) : scale;
}

std::optional<Rect> run_device_bounds(const layout::DisplayItem::GlyphRun& run, const Transform& transform,
                                      const GlyphOutlines& glyphs) {
  if (!run.face) return std::nullopt;
  const Transform shape = glyph_shape_transform(run);
  // Half the stroke lies outside the outline: 15 units at 1000 per em.
  const double reach = run.synthetic_bold ? kBoldStroke * run.face->units_per_em / 2 : 0;
  std::optional<Rect> out;
  GlyphShape spare;
  for (const layout::PlacedGlyph& g : run.glyphs) {
    const GlyphShape& glyph = glyphs.get(*run.face, g.glyph, spare);
    if (!glyph.box) continue;
    // Applied to a point from right to left: shape, glyph position, then page.
    const Transform m = transform.then_inner(Transform::translate(g.x, g.y)).then_inner(shape);
    const auto& b = *glyph.box;
    const Rect r = device_box(m, b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach);
    if (!out) {
      out = r;
    } else {
      out = Rect{std::min(out->x0, r.x0), std::min(out->y0, r.y0), std::max(out->x1, r.x1), std::max(out->y1, r.y1)};
    }
  }
  return out;
}

const GlyphShape& lookup_glyph(const GlyphOutlines* set, const fonts::fontdb::Face& face, std::uint32_t glyph,
                               GlyphShape& spare) {
  if (set) return set->get(face, glyph, spare);
  spare = fetch_glyph(face, glyph);
  return spare;
}

void append_outline(cairo_t* cr, const fonts::fontdb::GlyphOutline& outline) {
  double cx = 0, cy = 0, sx = 0, sy = 0;
  for (const fonts::fontdb::PathElement& el : outline) {
    switch (el.kind) {
      case fonts::fontdb::PathElement::Kind::move:
        cx = sx = el.p[0].x;
        cy = sy = el.p[0].y;
        cairo_move_to(cr, cx, cy);
        break;
      case fonts::fontdb::PathElement::Kind::line:
        cx = el.p[0].x;
        cy = el.p[0].y;
        cairo_line_to(cr, cx, cy);
        break;
      case fonts::fontdb::PathElement::Kind::quad: {
        const double qx = el.p[0].x, qy = el.p[0].y, ex = el.p[1].x, ey = el.p[1].y;
        // Each cubic control lies two thirds of the way from an end to the quadratic's control: 0,
        // 3, 6 gives controls 2 and 4.
        cairo_curve_to(cr, cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), ex + 2.0 / 3 * (qx - ex),
                       ey + 2.0 / 3 * (qy - ey), ex, ey);
        cx = ex;
        cy = ey;
        break;
      }
      case fonts::fontdb::PathElement::Kind::cubic:
        cairo_curve_to(cr, el.p[0].x, el.p[0].y, el.p[1].x, el.p[1].y, el.p[2].x, el.p[2].y);
        cx = el.p[2].x;
        cy = el.p[2].y;
        break;
      case fonts::fontdb::PathElement::Kind::close:
        cairo_close_path(cr);
        // Closing returns to the subpath's start, where a following quadratic would begin.
        cx = sx;
        cy = sy;
        break;
    }
  }
}

}  // namespace render
