/*
 * Paints what is not running text into a display list: pictures, shapes, groups, rules, the parts
 * of a graphic and laid-out math. paint_object paints an object upright into a list of its own,
 * and push_transformed then appends that list as it is or wraps it in one item that turns and
 * mirrors it about the centre of its rectangle. Groups come back to paint_object for their
 * children, so wrappers nest as the objects do. The combined transform passed down along the way
 * serves to correct shadow angles; using it for the wrappers too would turn children twice.
 */
#include "layout/paint/objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>
#include <vector>

#include "fonts/fontdb.h"
#include "layout/flow/objects.h"
#include "layout/inline/shape.h"
#include "layout/inline/shaper.h"

namespace layout {
namespace {

using Item = DisplayItem;

// Children of a group beyond this many are not drawn.
constexpr std::size_t kMaxGroupChildren = 1000;
constexpr float kMaxChildSize = 4000;

// The lowest bit alone carries the flag, so a stored 2 counts as not mirrored.
bool flip_h(const ItemTransform& t) { return (t.flip_h & 1) != 0; }
bool flip_v(const ItemTransform& t) { return (t.flip_v & 1) != 0; }

// Degrees in [0, 360); 0 when not finite.
float normalize_degrees(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which has to become 0 to stay
  // inside the half-open range.
  return r >= 360.0f ? 0.0f : r;
}

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// The transform a group hands to its members: the parent's and the object's own combined. The
// own rotation turns the other way under exactly one mirroring of the parent.
ItemTransform combine(const std::optional<ItemTransform>& parent, const ItemTransform& own) {
  if (!parent) return own;
  const bool mirrored = flip_h(*parent) != flip_v(*parent);
  ItemTransform t;
  // A parent turned by 30 and mirrored once, with an own rotation of 10, gives 20. The sum is not
  // brought back into [0, 360); users of the transform normalize it.
  t.rotation = parent->rotation + (mirrored ? -own.rotation : own.rotation);
  // Two mirrorings along the same axis cancel out, hence the comparison instead of an or.
  t.flip_h = static_cast<std::uint8_t>(flip_h(*parent) != flip_h(own));
  t.flip_v = static_cast<std::uint8_t>(flip_v(*parent) != flip_v(own));
  return t;
}

// The child's size in its group after scaling, each side clamped to [0, 4000].
float child_side(float side, float scale) {
  const float v = side * scale;
  // NaN fails the comparison and becomes 0 as negative sides do, while infinity is cut to the
  // maximum.
  return v > 0 ? std::min(v, kMaxChildSize) : 0.0f;
}

// Children are placed in the group's own space of ch_w by ch_h, which is stretched over rect. With
// rect.w = 200 and ch_w = 100, a child at x = 10 and 30 wide lands 20 from the left edge and is 60
// wide.
void paint_group(const doc::InlineObject::Group& group, const ItemRect& rect, const ItemTransform& combined,
                 float alpha, bool hide_ink, DisplayList& out) {
  auto scale = [](float side, float space) {
    // A space that is zero, negative or not finite cannot be divided by; the children then keep
    // their own units.
    if (!(std::isfinite(space) && space > 0)) return 1.0f;
    return finite_or_zero(side) / space;
  };
  const float sx = scale(rect.w, group.ch_w);
  const float sy = scale(rect.h, group.ch_h);
  const std::size_t count = std::min(group.children.size(), kMaxGroupChildren);
  for (std::size_t i = 0; i < count; ++i) {
    const doc::GroupChild& child = group.children[i];
    const doc::InlineObject& obj = child.obj;
    // No group passes this filter, so the recursion through paint_object ends one level down.
    if (!(obj.is<doc::InlineObject::Image>() || obj.is<doc::InlineObject::Graphic>() ||
          obj.is<doc::InlineObject::Shape>())) {
      continue;  // nested groups and non-drawing objects are not drawn
    }
    const auto size = obj.size();
    const ItemRect r{rect.x + finite_or_zero(child.x) * sx, rect.y + finite_or_zero(child.y) * sy,
                     child_side(size ? size->first : 0, sx), child_side(size ? size->second : 0, sy)};
    paint_object(obj, r, combined, alpha, hide_ink, out);
  }
}

// ---- Chart geometry ----

struct GraphicMap {
  // Origin and scale that take the graphic's coordinates to the page: with x = 50 and sx = 2, a
  // value of 10 lands at 70.
  float x = 0, y = 0, sx = 1, sy = 1;

  float px(float v) const { return x + v * sx; }
  float py(float v) const { return y + v * sy; }
  // A rectangle of the graphic on the page; negative sizes become 0, other values that are
  // not finite 0.
  ItemRect rect(const doc::GraphicRect& r) const {
    auto size = [](float v) { return v > 0 && std::isfinite(v) ? v : 0.0f; };
    return {finite_or_zero(px(r[0])), finite_or_zero(py(r[1])), size(r[2] * sx), size(r[3] * sy)};
  }
};

// Translates the segments into path commands and drops those that cannot be drawn, so that a line
// or curve is not emitted before a move or right after a close. The path is appended even when no
// segment survived.
void paint_graphic_path(const doc::GraphicItem::Path& path, const GraphicMap& map, float g, DisplayList& out) {
  Item::Path item;
  item.commands.reserve(path.segs.size());
  bool open = false;  // a used move starts the current subpath
  auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (const doc::PathSeg& seg : path.segs) {
    if (const auto* m = std::get_if<doc::PathSeg::Move>(&seg.value)) {
      const Point p{map.px(m->x), map.py(m->y)};
      // A skipped move leaves `open` as it was: with no subpath open, what follows is dropped up
      // to the next usable move.
      if (!finite(p)) continue;
      item.commands.push_back(PathCmd::move_to(p));
      open = true;
    } else if (const auto* l = std::get_if<doc::PathSeg::Line>(&seg.value)) {
      const Point p{map.px(l->x), map.py(l->y)};
      if (open && finite(p)) item.commands.push_back(PathCmd::line_to(p));
    } else if (const auto* c = std::get_if<doc::PathSeg::Cubic>(&seg.value)) {
      const Point c1{map.px(c->x1), map.py(c->y1)};
      const Point c2{map.px(c->x2), map.py(c->y2)};
      const Point e{map.px(c->x), map.py(c->y)};
      // One bad control point drops the whole curve; the next segment then continues from the last
      // point that was kept.
      if (open && finite(c1) && finite(c2) && finite(e)) item.commands.push_back(PathCmd::cubic_to(c1, c2, e));
    } else if (open) {
      // Whatever is not a move, line or curve counts as a close, and a second close in a row adds
      // nothing.
      item.commands.push_back(PathCmd::close());
      open = false;
    }
  }
  item.fill = path.fill;
  item.stroke = path.stroke;
  item.stroke_width = path.stroke_width * g;
  out.push_back(std::move(item));
}

// Sets the text as a single left-to-right line, aligned across its rectangle and centred in its
// height. Nothing wraps or clips it, so a long text runs over the sides.
void paint_graphic_text(std::string_view default_font, const doc::GraphicItem::Text& text, const GraphicMap& map,
                        float g, float alpha, DisplayList& out) {
  const std::string_view family = text.font && !text.font->empty() ? std::string_view(*text.font) : default_font;
  const fonts::fontdb::ResolvedFace resolved = fonts::fontdb::resolve_family(family, text.bold, false);
  if (!resolved.face) return;
  const fonts::fontdb::Face& face = *resolved.face;
  std::vector<ShaperGlyph> shaped;
  shape_text(face, text.text, false, ShapeDirection::LeftToRight, shaped);
  if (shaped.empty()) return;

  float size = text.size * g;
  // NaN is tested first because clamp would hand it back unchanged.
  size = std::isnan(size) ? 1.0f : std::clamp(size, 1.0f, 400.0f);
  // Turns font units into page units: at size 12 with 1000 units per em, k is 0.012 and an advance
  // of 500 becomes 6.
  const float k = size / static_cast<float>(std::max(face.units_per_em, 1.0));
  float advance = 0;
  for (const ShaperGlyph& s : shaped) advance += static_cast<float>(s.x_advance);
  const float width = advance * k;
  const ItemRect r = map.rect(text.rect);
  float x = r.x;
  // For a box 100 wide and a text of 40 the text starts 30 in when centred, 60 in when set right.
  // A text wider than the box gives a negative shift: centred, it sticks out equally on both
  // sides.
  if (text.align == doc::GraphicTextAlign::Center) x += (r.w - width) * 0.5f;
  if (text.align == doc::GraphicTextAlign::Right) x += r.w - width;
  const auto [ascent, descent] = line_metrics(face);
  // Puts the middle of ascent and descent at the middle of the box. With ascent 800, descent 200
  // and k = 0.012 the baseline lies 3.6 below that middle.
  const float baseline = r.y + r.h * 0.5f + static_cast<float>(ascent - descent) * k * 0.5f;

  Item::GlyphRun run;
  run.glyphs.reserve(shaped.size());
  float pen = x;
  for (const ShaperGlyph& s : shaped) {
    // Font offsets count upwards and page y downwards, so y_offset is subtracted.
    run.glyphs.push_back({s.glyph, pen + static_cast<float>(s.x_offset) * k, baseline - static_cast<float>(s.y_offset) * k});
    pen += static_cast<float>(s.x_advance) * k;
  }
  run.text = text.text;
  // The run holds a pointer to the face, not a copy, so the face must outlive the display list.
  run.face = &face;
  run.size = size;
  run.alpha = alpha;
  run.synthetic_bold = resolved.fake_bold;
  run.color = text.color;
  out.push_back(std::move(run));
}

}  // namespace

// Full turns such as 360 or -720 count as not turned, and so does a rotation that is not finite.
bool is_turned(float rotation) {
  if (!std::isfinite(rotation)) return false;
  float r = std::fmod(rotation, 360.0f);
  if (r < 0) r += 360.0f;
  return r > 0 && r < 360.0f;
}

void push_transformed(const ItemTransform& transform, const ItemRect& rect, DisplayList&& items, DisplayList& out) {
  // Without rotation or mirroring the items join the list directly, which spares a wrapper that
  // would change nothing.
  if (!is_turned(transform.rotation) && !flip_h(transform) && !flip_v(transform)) {
    out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return;
  }
  Item::TransformedGroup group;
  group.items = std::move(items);
  group.rotation = transform.rotation;
  group.flip_h = flip_h(transform);
  group.flip_v = flip_v(transform);
  // The pivot is the centre of the object's rectangle, not of the items' bounds, so anything drawn
  // outside the rectangle swings around with it.
  group.centre_x = rect.x + rect.w * 0.5f;
  group.centre_y = rect.y + rect.h * 0.5f;
  out.push_back(std::move(group));
}

// Gives a shadow that must not turn with its shape an angle that comes out right once the wrappers
// have turned it. The rotation is undone first, then the mirroring. For an angle of 45, a rotation
// of 90 gives 315, which turns back to 45; a horizontal mirroring alone gives 135, mirrored back
// to 45.
doc::ShapeEffects compensate_shadow(const ItemTransform& transform, const doc::ShapeEffects& effects) {
  doc::ShapeEffects out = effects;
  // A shadow that rotates with the shape needs no correction, as the wrapper turns it along.
  if (!out.shadow || out.shadow->rotWithShape) return out;
  if (!is_turned(transform.rotation) && !flip_h(transform) && !flip_v(transform)) return out;
  constexpr float kRad = std::numbers::pi_v<float> / 180.0f;
  const float r = normalize_degrees(transform.rotation);
  const float fx = flip_h(transform) ? -1.0f : 1.0f;
  const float fy = flip_v(transform) ? -1.0f : 1.0f;
  const float d = (out.shadow->angle - r) * kRad;
  out.shadow->angle = normalize_degrees(std::atan2(fy * std::sin(d), fx * std::cos(d)) / kRad);
  return out;
}

void paint_object(const doc::InlineObject& object, const ItemRect& rect, const std::optional<ItemTransform>& parent,
                  float alpha, bool hide_ink, DisplayList& out) {
  if (const auto* image = object.get_if<doc::InlineObject::Image>()) {
    DisplayList items;
    items.push_back(Item::Picture{image->media, rect.x, rect.y, rect.w, rect.h, image->crop, alpha});
    push_transformed(own_transform(image->float_), rect, std::move(items), out);
  } else if (const auto* shape = object.get_if<doc::InlineObject::Shape>()) {
    const ItemTransform own = own_transform(shape->float_);
    DisplayList items;
    // The shadow is corrected for the combined transform, since the wrapper of an enclosing group
    // will act on it as well. The wrapper made below gets the own transform alone, because the
    // parent's is added by the group.
    paint_drawing(rect, shape->kind, shape->fill, shape->stroke, shape->stroke_width,
                  compensate_shadow(combine(parent, own), shape->effects), shape->freeform.get(), hide_ink, items);
    push_transformed(own, rect, std::move(items), out);
  } else if (const auto* group = object.get_if<doc::InlineObject::Group>()) {
    const ItemTransform own = own_transform(group->float_);
    DisplayList items;
    paint_group(*group, rect, combine(parent, own), alpha, hide_ink, items);
    push_transformed(own, rect, std::move(items), out);
  } else if (const auto* rule = object.get_if<doc::InlineObject::Rule>()) {
    paint_rule(*rule, rect, alpha, out);
  }
}

void paint_rule(const doc::InlineObject::Rule& rule, const ItemRect& rect, float alpha, DisplayList& out) {
  const float room = std::max(finite_or_zero(rect.w), 0.0f);
  const float share = std::clamp(finite_or_zero(rule.percent), 0.0f, 100.0f) / 100.0f;
  // A positive fixed width wins but is cut to the room; otherwise the percentage decides, also for
  // a NaN width. In a room of 400, a width of 500 becomes 400, and 50 percent gives 200, which
  // starts 100 in when centred.
  const float w = rule.w > 0 ? std::min(finite_or_zero(rule.w), room) : room * share;
  float x = rect.x;
  if (rule.align == doc::FloatAlign::Center) x += (room - w) * 0.5f;
  if (rule.align == doc::FloatAlign::End) x += room - w;
  constexpr doc::Rgb kGrey{0xA0, 0xA0, 0xA0};
  out.push_back(Item::FillRect{x, rect.y, w, std::max(finite_or_zero(rect.h), 0.0f), alpha,
                               rule.color.value_or(kGrey)});
}

void paint_drawing(const ItemRect& rect, doc::ShapeKind kind, const std::optional<doc::Rgb>& fill,
                   const std::optional<doc::Rgb>& stroke, float stroke_width, const doc::ShapeEffects& effects,
                   const doc::Freeform* freeform, bool hide_ink, DisplayList& out) {
  // A freeform without its points also goes out as a plain shape item. This branch passes
  // stroke_width on as it is and is the one that carries the effects.
  if (kind != doc::ShapeKind::Freeform || !freeform) {
    out.push_back(Item::Shape{effects, fill, stroke, rect.x, rect.y, rect.w, rect.h, stroke_width, kind});
    return;
  }
  const bool ink = freeform->ink.has_value();
  if (ink && hide_ink) return;
  const float w = std::isfinite(stroke_width) ? std::clamp(stroke_width, 0.0f, 200.0f) : 0.75f;
  float sx = 1, sy = 1;
  // Both sides must be positive before either is used; otherwise the points keep their own units,
  // offset by the rectangle's corner. A freeform of 200 by 200 in a rectangle of 100 by 50 gets
  // scales of 0.5 and 0.25.
  if (freeform->w > 0 && freeform->h > 0) {
    sx = rect.w / freeform->w;
    sy = rect.h / freeform->h;
  }
  if (!std::isfinite(sx)) sx = 1;
  if (!std::isfinite(sy)) sy = 1;
  auto map = [&](const doc::FreePoint& p) { return Point{rect.x + p.x * sx, rect.y + p.y * sy}; };

  const std::size_t paths = std::min(freeform->paths.size(), doc::Freeform::kMaxPaths);
  for (std::size_t i = 0; i < paths; ++i) {
    const doc::FreePath& path = freeform->paths[i];
    const std::size_t count = std::min(path.pts.size(), doc::Freeform::kMaxPoints);
    if (count == 0) continue;
    // Closed or filled outlines become paths. Ink, and open lines in a drawing without fill,
    // become polylines, which need a stroke to appear at all.
    if (!ink && (path.closed || fill)) {
      Item::Path item;
      item.commands.reserve(count + 1);
      item.commands.push_back(PathCmd::move_to(map(path.pts[0])));
      for (std::size_t k = 1; k < count; ++k) item.commands.push_back(PathCmd::line_to(map(path.pts[k])));
      if (path.closed) item.commands.push_back(PathCmd::close());
      // An open path is never filled, even when the drawing has a fill; it is then a path with its
      // stroke alone.
      item.fill = path.closed ? fill : std::nullopt;
      item.stroke = stroke;
      item.stroke_width = w;
      out.push_back(std::move(item));
    } else if (stroke) {
      Item::Polyline line;
      line.points.reserve(count + 1);
      for (std::size_t k = 0; k < count; ++k) line.points.push_back(map(path.pts[k]));
      // The point list has no close command, so the first point is repeated to join the ends; the
      // extra slot reserved above is for it.
      if (path.closed) line.points.push_back(line.points.front());
      line.width = std::max(w, 0.25f);
      // The opacity comes from the freeform itself, not from the caller.
      line.alpha = freeform->alpha;
      line.color = *stroke;
      out.push_back(std::move(line));
    }
  }
}

void paint_graphic(std::string_view default_font, const doc::Graphic& graphic, const ItemRect& rect, float alpha,
                   DisplayList& out) {
  auto scale = [](float side, float size) { return std::isfinite(size) && size > 0 ? side / size : 1.0f; };
  const GraphicMap map{rect.x, rect.y, scale(rect.w, graphic.w), scale(rect.h, graphic.h)};
  // Stroke widths and font sizes have no direction, so they use the mean of both scales. A graphic
  // of 200 by 100 in a rectangle of 400 by 100 has scales 2 and 1, so g is 1.5 and text of size 10
  // is set at 15.
  const float g = (map.sx + map.sy) * 0.5f;
  for (const doc::GraphicItem& gi : graphic.items) {
    if (const auto* s = std::get_if<doc::GraphicItem::Shape>(&gi.value)) {
      const ItemRect r = map.rect(s->rect);
      out.push_back(Item::Shape{{}, s->fill, s->stroke, r.x, r.y, r.w, r.h, s->stroke_width * g, s->kind});
    } else if (const auto* p = std::get_if<doc::GraphicItem::Path>(&gi.value)) {
      paint_graphic_path(*p, map, g, out);
    } else if (const auto* t = std::get_if<doc::GraphicItem::Text>(&gi.value)) {
      paint_graphic_text(default_font, *t, map, g, alpha, out);
    } else if (const auto* im = std::get_if<doc::GraphicItem::Image>(&gi.value)) {
      const ItemRect r = map.rect(im->rect);
      out.push_back(Item::Picture{im->media, r.x, r.y, r.w, r.h, doc::Sides{}, alpha});
    }
  }
}

// Math items count y upwards from the origin at (x, y), so their y is subtracted throughout to get
// page positions.
void paint_math_items(std::span<const MathItem> items, float x, float y, float alpha, bool interactive,
                      DisplayList& out) {
  for (const MathItem& item : items) {
    if (const auto* g = std::get_if<MathItem::GlyphRun>(&item.value)) {
      Item::GlyphRun run;
      run.glyphs.reserve(g->glyphs.size());
      for (const MathGlyph& mg : g->glyphs) run.glyphs.push_back({mg.glyph, x + mg.x, y - mg.y});
      run.text = g->text;
      run.face = g->face;
      run.size = g->size;
      run.alpha = alpha;
      run.synthetic_bold = g->synthetic_bold;
      run.synthetic_italic = g->synthetic_italic;
      run.color = g->color;
      out.push_back(std::move(run));
    } else if (const auto* r = std::get_if<MathItem::FilledRect>(&item.value)) {
      // The item's y is its lower edge, while a page rectangle starts at its top: with y = 100, an
      // item at 2 that is 5 high spans 93 to 98.
      out.push_back(Item::FillRect{x + r->x, y - r->y - r->h, r->w > 0 ? r->w : 0.0f, r->h > 0 ? r->h : 0.0f, alpha,
                                   r->color});
    } else if (const auto* l = std::get_if<MathItem::Rule>(&item.value)) {
      // Styles up to 4 are cast straight to LineDash, so renumbering that enum would change how
      // these rules look; higher numbers fall back to solid.
      out.push_back(Item::Line{x + l->x0, y - l->y0, x + l->x1, y - l->y1, l->width, alpha, l->color,
                               l->style <= 4 ? static_cast<LineDash>(l->style) : LineDash::Solid});
    } else if (const auto* e = std::get_if<MathItem::EditingOnly>(&item.value)) {
      // Items meant for editing are left out unless the painting is interactive; they share the
      // origin of the items around them.
      if (interactive) paint_math_items(e->item, x, y, alpha, interactive, out);
    }
  }
}

}  // namespace layout
