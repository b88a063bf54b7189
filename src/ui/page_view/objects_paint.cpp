// Painting the floating-object selection: outlines, the resize and rotation handles, and the
// preview of a move, resize or rotation in progress.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "commands/objects/objects.h"
#include "ui/page_view/objects.h"
#include "ui/shell/app.h"

namespace ui::objects {
namespace {

using layout::ItemRect;
using toolkit::Stroke;

constexpr float kLine = 1.25F;
// Fully transparent, passed as the fill where only a stroke is wanted.
constexpr Color kNone{0, 0, 0, 0};
constexpr Color kGhostTint{170, 170, 170, 170};  // white at two-thirds opacity, premultiplied

Color handle_fill(const theme::InterfacePalette& p) {
  return p.dark ? Color{242, 242, 242, 255} : Color{255, 255, 255, 255};
}
// Premultiplied black.
Color handle_shadow(const theme::InterfacePalette& p) {
  // Black has zero colour channels at any opacity, so only alpha differs: 90 on a dark interface,
  // 40 on a light one.
  return Color{0, 0, 0, static_cast<std::uint8_t>(p.dark ? 90 : 40)};
}

// The order runs round the rectangle from the top left, so neighbouring entries are the ends of a
// side. The closed path and the dashed loop both rely on this.
std::array<Point, 4> corners(const ItemRect& r, float rotation) {
  return {rotated_point(r, rotation, 0, 0), rotated_point(r, rotation, 1, 0), rotated_point(r, rotation, 1, 1),
          rotated_point(r, rotation, 0, 1)};
}

Point screen_point(const Rect& page, float s, float x, float y) { return Point{page.left + x * s, page.top + y * s}; }

// Page points to screen: with the page's left at 100 and a scale of 1.5, x 20 lands at 130 and a
// width of 40 becomes 60. The rotation is left out and applied later about the scaled centre.
ItemRect on_screen(const Rect& page, float s, const ItemRect& r) {
  const Point at = screen_point(page, s, r.x, r.y);
  return ItemRect{at.x, at.y, r.w * s, r.h * s};
}

// Takes the scale from the page as it stands on screen: a page 600 points wide shown 900 wide
// gives 1.5. The passed scale serves only when the layout has no such page or no width for it.
// `page` must be inside `page_rects`, which callers check first.
float page_scale_of(const layout::DocumentLayout& layout, std::span<const Rect> page_rects, std::size_t page,
                    float scale) {
  if (page < layout.pages.size() && layout.pages[page].width > 0) {
    return page_rects[page].width() / layout.pages[page].width;
  }
  return scale;
}

// The moved or resized object as the page's picture shows it, at two-thirds opacity: its
// turned bounds cut from the texture of the page it came from, filling the current rectangle,
// or moved by the drag at their first size when the object is turned or flipped. Nothing
// while that page has no picture.
void paint_ghost(App& app, toolkit::Painter& painter, const layout::DocumentLayout& layout,
                 std::span<const Rect> page_rects, float s, const ObjectDrag& drag, bool unturned) {
  const std::size_t from = drag.start_page;
  // The picture comes from the start page while the target may be another page, so each index is
  // checked against its own list.
  if (from >= layout.pages.size() || drag.page >= page_rects.size()) return;
  const auto texture = app.canvas.page_textures.find(from);
  if (texture == app.canvas.page_textures.end() || !texture->second.texture) return;
  const float page_w = layout.pages[from].width;
  const float page_h = layout.pages[from].height;
  // These sizes divide below; the negated test also stops a NaN.
  if (!(page_w > 0) || !(page_h > 0)) return;
  const ItemRect bounds = drag.frame.rotated_bounds();
  // At least 1 point each way, so the part cut from the texture is never empty.
  const float w = std::max(bounds.w, 1.0F);
  const float h = std::max(bounds.h, 1.0F);
  // Texture coordinates are fractions of the page: bounds from 150 to 450 on a page 600 wide give
  // 0.25 to 0.75.
  const Rect uv{bounds.x / page_w, bounds.y / page_h, (bounds.x + w) / page_w, (bounds.y + h) / page_h};
  // An unturned object fills the current rectangle, so a resize stretches the picture. A turned or
  // flipped one keeps the size of its bounds and only shifts by the drag, which suits the moves it
  // is called for.
  const ItemRect target = unturned ? drag.rect
                                   : ItemRect{bounds.x + drag.rect.x - drag.start_rect.x,
                                              bounds.y + drag.rect.y - drag.start_rect.y, w, h};
  const ItemRect screen = on_screen(page_rects[drag.page], s, target);
  // A rectangle with a non-finite side is dropped before it reaches the painter.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !std::isfinite(screen.w) || !std::isfinite(screen.h)) {
    return;
  }
  painter.image_part(texture->second.texture, Rect{screen.x, screen.y, screen.x + screen.w, screen.y + screen.h}, uv,
                     kGhostTint);
}

}  // namespace

void paint_dashed_loop(toolkit::Painter& painter, std::span<const Point> pts, Color colour, float dash, float gap,
                       float width) {
  // A dash of zero or NaN, or a negative gap, would leave the loop below without a valid pattern
  // to step through.
  if (!(dash > 0) || !(gap >= 0)) return;
  float phase = 0;  // carried round the corners
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Point a = pts[i];
    // The index wraps round, so the last point joins the first.
    const Point b = pts[(i + 1) % pts.size()];
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    // Repeated points give a side of no length, which is skipped because the length divides below.
    if (!(length > 0)) continue;
    float t = 0;
    while (t < length) {
      // What is left of the current dash or gap. With dash 4 and gap 3, a side of 10 draws 0 to 4
      // and 7 to 10 and ends at phase 3, so the next side begins with the 1 point still owed to
      // that dash.
      const float period = phase < dash ? dash - phase : dash + gap - phase;
      const float end = std::min(length, t + period);
      if (phase < dash) {
        const std::array<Point, 2> seg{Point{a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length},
                                       Point{a.x + (b.x - a.x) * end / length, a.y + (b.y - a.y) * end / length}};
        painter.path(seg, false, kNone, Stroke{width, colour});
      }
      phase = std::fmod(phase + (end - t), dash + gap);
      t = end;
    }
  }
}

// Draws the outline, then the rotation knob, then the resize handles, so later parts cover earlier
// ones. The rectangle must be in screen points, since handle sizes and the 40-point rule do not
// scale with the page.
void paint_selection_box(toolkit::Painter& painter, const theme::InterfacePalette& palette, const ItemRect& rect,
                         float rotation, bool dashed, bool handles, bool rotation_handle) {
  const Color accent = palette.accent;
  const std::array<Point, 4> c = corners(rect, rotation);
  if (dashed) {
    paint_dashed_loop(painter, c, accent, 4, 3, kLine);
  } else {
    // Unturned, the four corners are the plain rectangle.
    painter.path(c, true, kNone, Stroke{kLine, accent});
  }
  if (rotation_handle) {
    const Point k = rotation_handle_position(rect, rotation);
    // The shadow is 1 point larger in radius and sits 0.75 lower, so it shows mostly under the
    // knob.
    painter.circle(Point{k.x, k.y + 0.75F}, 6.5F, handle_shadow(palette), Stroke{});
    painter.circle(k, 5.5F, handle_fill(palette), Stroke{kLine, accent});
    std::array<Point, 11> arrow;
    for (std::size_t i = 0; i < arrow.size(); ++i) {
      // Eleven points 27 degrees apart, measured clockwise from straight up: the first is at -90
      // (left), the last at 180 (bottom), which makes a three-quarter circle.
      const double degrees = (1.8 * static_cast<double>(i) - 6) * 15;
      const double r = degrees * std::numbers::pi / 180;
      arrow[i] = Point{k.x + static_cast<float>(2.475 * std::sin(r)), k.y - static_cast<float>(2.475 * std::cos(r))};
    }
    painter.path(arrow, false, kNone, Stroke{1.0F, accent});
    // A dot on the last point marks the end of the turning arrow.
    painter.circle(arrow.back(), 1.3F, accent, Stroke{});
  }
  if (handles) {
    for (const HandleSpec& h : kHandles) {
      // The same test as in `handle_at`, so a handle that is not drawn cannot be grabbed.
      if (!handle_shown(h, rect.w, rect.h)) continue;
      const Point p = handle_position(rect, rotation, h);
      painter.circle(Point{p.x, p.y + 0.75F}, 5.5F, handle_shadow(palette), Stroke{});
      painter.circle(p, 4.5F, handle_fill(palette), Stroke{kLine, accent});
    }
  }
}

void paint_drag_outline(toolkit::Painter& painter, const theme::InterfacePalette& palette, const ItemRect& rect,
                        float rotation) {
  const Color a = palette.accent;
  const auto tint = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.08)); };
  // All four channels are scaled alike, alpha included, because colours here are premultiplied: an
  // alpha of 255 becomes 20.
  const Color fill{tint(a.r), tint(a.g), tint(a.b), tint(a.a)};
  const std::array<Point, 4> c = corners(rect, rotation);
  painter.path(c, true, fill, a.a == 0 ? Stroke{} : Stroke{kLine, a});
}

void paint_rotation_preview(toolkit::Painter& painter, const theme::InterfacePalette& palette, const ItemRect& rect,
                            float rotation) {
  paint_drag_outline(painter, palette, rect, rotation);
  // Rounding can reach 360, as with 359.7, and the remainder turns that back into 0.
  const long whole = std::lround(normalize_degrees(rotation)) % 360;
  // The label is placed from the handle's position, so it travels round with the object.
  const Point k = rotation_handle_position(rect, rotation);
  painter.text(Point{k.x + 10.5F, k.y}, toolkit::Align::Min, toolkit::Align::Center,
               std::to_string(whole) + "\u00B0", 11, toolkit::FontFamily::Proportional, palette.accent);
}

// A drag that has moved replaces everything else with its preview. Until then, during a press too,
// the added objects get plain outlines and the selected object its box, with handles where
// allowed.
void paint_handles(App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                   const layout::DocumentLayout& layout, std::span<const Rect> page_rects, float scale) {
  const std::optional<ObjectDrag>& drag = app.canvas.object_drag;
  if (drag && drag->moved) {
    if (drag->kind == HandleKind::Rotate) {
      if (drag->start_page >= page_rects.size()) return;
      // A rotation changes only the angle, so the start rectangle on the start page is drawn
      // turned to the new one.
      const float s = page_scale_of(layout, page_rects, drag->start_page, scale);
      paint_rotation_preview(painter, palette, on_screen(page_rects[drag->start_page], s, drag->start_rect),
                             drag->rotation);
      return;
    }
    if (drag->page >= page_rects.size()) return;
    const float s = page_scale_of(layout, page_rects, drag->page, scale);
    const ItemRect now = on_screen(page_rects[drag->page], s, drag->rect);
    const layout::ItemTransform& turn = drag->frame.transform;
    // Flips count as well as rotation, because such a picture is not stretched into the new
    // rectangle.
    const bool unturned = normalize_degrees(turn.rotation) == 0 && turn.flip_h == 0 && turn.flip_v == 0;
    // Moves show the ghost for any object, resizes only for an unturned picture; other resizes
    // show the filled outline.
    if (drag->kind == HandleKind::Body || (drag->picture && unturned)) {
      paint_ghost(app, painter, layout, page_rects, s, *drag, unturned);
    } else {
      paint_drag_outline(painter, palette, now, drag->rotation);
    }
    // Drawn over the ghost too, so the target stays visible when the page has no picture to cut
    // from. Handles are left out during a drag.
    paint_selection_box(painter, palette, now, drag->rotation, false, false, false);
    return;
  }
  // The objects added to the selection: plain outlines.
  const std::vector<doc::Pos> listed = commands::objects::object_selection(app.session);
  // Starts at 1: the first entry is skipped, and the box of the selected object is drawn after the
  // loop.
  for (std::size_t i = 1; i < listed.size(); ++i) {
    std::optional<layout::ObjectFrame> f;
    const std::size_t hint = app.canvas.caret_page_hint;
    // The caret's page is tried first as the likely one, then the pages in order until one has the
    // object.
    if (hint < layout.pages.size()) f = layout.find_object_on_page(listed[i], hint);
    for (std::size_t p = 0; !f && p < layout.pages.size(); ++p) f = layout.find_object_on_page(listed[i], p);
    if (!f || f->page >= page_rects.size()) continue;
    const float s = page_scale_of(layout, page_rects, f->page, scale);
    paint_selection_box(painter, palette, on_screen(page_rects[f->page], s, f->rect), f->transform.rotation, false,
                        false, false);
  }
  const std::optional<SelectedFrame> selected = selected_frame(app, layout);
  // Also ends here when the object's page has no rectangle on screen, which keeps the indexing
  // below in range.
  if (!selected || selected->frame.page >= page_rects.size()) return;
  const layout::ObjectFrame& f = selected->frame;
  const float s = page_scale_of(layout, page_rects, f.page, scale);
  // Matches the conditions under which `handle_drag` starts a drag: anchored in the body and not a
  // chart or diagram. Other objects get the outline alone.
  const bool with_handles = f.story.is_body() && !is_graphic(app, f);
  paint_selection_box(painter, palette, on_screen(page_rects[f.page], s, f.rect), f.transform.rotation,
                      selected->editing_text, with_handles, with_handles);
}

}  // namespace ui::objects
