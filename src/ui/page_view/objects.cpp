/*
 * Places the handles around a turned rectangle, finds which one a pointer grabs, and computes the
 * outcome of resize and rotation drags. Nothing here keeps state: results depend on the arguments
 * and the constants in the header. Painting and hit-testing both get positions from
 * `rotated_point` and `rotation_handle_position`, so a handle is grabbed where it is drawn.
 * `resize_rect` turns the pointer's travel into the object's own axes, lets `resize_unrotated` do
 * the work, then shifts the result back into place. Non-finite input ends as zero, no hit or no
 * value.
 */
#include "ui/page_view/objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui::objects {

namespace {

using layout::ItemRect;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0F; }

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The vector turned clockwise on screen (y down) by `degrees`.
Point turn(Point v, float degrees) {
  const double r = static_cast<double>(degrees) * kRadiansPerDegree;
  const double c = std::cos(r);
  const double s = std::sin(r);
  return Point{static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}

// Sides that have crossed give a size of 0, not a negative one. A NaN difference also gives 0,
// because `std::max` keeps its first argument when the comparison fails.
ItemRect finite_rect(float left, float top, float right, float bottom) {
  return ItemRect{finite_or_zero(left), finite_or_zero(top), finite_or_zero(std::max(0.0F, right - left)),
                  finite_or_zero(std::max(0.0F, bottom - top))};
}

}  // namespace

float normalize_degrees(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  // `fmod` keeps the sign of the angle: 370 gives 10, but -10 stays -10 and needs the added turn
  // to become 350.
  float r = std::fmod(degrees, 360.0F);
  if (r < 0) r += 360.0F;
  // fmod of a tiny negative value can round up to exactly 360.
  return r >= 360.0F ? 0.0F : r;
}

bool handle_shown(const HandleSpec& handle, float width, float height) {
  // Written as a negated `>=` so that a NaN size hides the handle too.
  if (handle.needs_width && !(width >= kMiddleHandleMinimum)) return false;
  if (handle.needs_height && !(height >= kMiddleHandleMinimum)) return false;
  return true;
}

Point rotated_point(const ItemRect& rect, float rotation, float fx, float fy) {
  const Point centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
  const Point offset{(fx - 0.5F) * rect.w, (fy - 0.5F) * rect.h};
  // The offset is taken from the centre, so the turn is about the centre. For a 100 by 50
  // rectangle at (0, 0) turned by 90, the top left offset (-50, -25) becomes (25, -50), which puts
  // that corner at (75, -25).
  const Point turned = turn(offset, normalize_degrees(rotation));
  return Point{centre.x + turned.x, centre.y + turned.y};
}

Point handle_position(const ItemRect& rect, float rotation, const HandleSpec& handle) {
  return rotated_point(rect, rotation, handle.fx, handle.fy);
}

Point rotation_handle_position(const ItemRect& rect, float rotation) {
  const Point centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
  // The rise is in screen points, so `rect` must already be a screen rectangle; at 90 degrees the
  // handle stands to the right of the object.
  const Point turned = turn(Point{0, -rect.h / 2 - kRotationHandleRise}, normalize_degrees(rotation));
  return Point{centre.x + turned.x, centre.y + turned.y};
}

std::optional<HandleDir> handle_at(const ItemRect& rect, float rotation, Point pointer) {
  std::optional<HandleDir> best;
  float best_distance = 0;
  for (const HandleSpec& handle : kHandles) {
    if (!handle_shown(handle, rect.w, rect.h)) continue;
    const float d = distance(handle_position(rect, rotation, handle), pointer);
    // The negated test also skips a NaN distance.
    if (!(d <= kHandleRadius)) continue;
    if (!best || d < best_distance) {
      best = handle.dir;
      best_distance = d;
    }
  }
  return best;
}

bool on_rotation_handle(const ItemRect& rect, float rotation, Point pointer) {
  return distance(rotation_handle_position(rect, rotation), pointer) <= kHandleRadius;
}

ItemRect resize_unrotated(const ItemRect& start, HandleDir dir, Point delta, float min_size, bool keep_aspect) {
  float left = start.x;
  float top = start.y;
  float right = start.x + start.w;
  float bottom = start.y + start.h;
  // The moving side stops `min_size` short of the fixed one instead of crossing it: with a width
  // of 100 and a minimum of 4, dragging the right side by -200 leaves it at left + 4.
  if (dir.dx > 0) right = std::max(right + delta.x, left + min_size);
  if (dir.dx < 0) left = std::min(left + delta.x, right - min_size);
  if (dir.dy > 0) bottom = std::max(bottom + delta.y, top + min_size);
  if (dir.dy < 0) top = std::min(top + delta.y, bottom - min_size);

  if (keep_aspect && dir.dx != 0 && dir.dy != 0 && start.w > 0 && start.h > 0) {
    const float sx = (right - left) / start.w;
    const float sy = (bottom - top) / start.h;
    // The axis that changed more in proportion decides the scale. A 100 by 50 start dragged by
    // (20, 30) at the bottom right gives 1.2 and 1.6, so 1.6 wins and the result is 160 by 80.
    float s = std::abs(sy - 1) > std::abs(sx - 1) ? sy : sx;
    // The scale is raised until both sides reach the minimum: 100 by 50 with a minimum of 4 never
    // goes below 8 by 4.
    s = std::max(s, min_size / start.w);
    s = std::max(s, min_size / start.h);
    if (dir.dx < 0) {
      left = right - start.w * s;
    } else {
      right = left + start.w * s;
    }
    if (dir.dy < 0) {
      top = bottom - start.h * s;
    } else {
      bottom = top + start.h * s;
    }
  }
  return finite_rect(left, top, right, bottom);
}

ItemRect resize_rect(const ItemRect& start, float rotation, HandleDir dir, Point delta, float min_size,
                     bool keep_aspect) {
  const float r = normalize_degrees(rotation);
  if (r == 0) return resize_unrotated(start, dir, delta, min_size, keep_aspect);
  // The pointer's travel in the object's own axes.
  const Point local = turn(delta, -r);
  ItemRect out = resize_unrotated(start, dir, local, min_size, keep_aspect);
  // Keep the point opposite the handle where it stands on the page.
  const float ax = (1.0F - static_cast<float>(dir.dx)) / 2;
  // The opposite point as fractions: direction 1 gives 0, -1 gives 1 and 0 gives the middle, 0.5.
  const float ay = (1.0F - static_cast<float>(dir.dy)) / 2;
  const Point before = rotated_point(start, r, ax, ay);
  const Point after = rotated_point(out, r, ax, ay);
  // Resizing moves the centre, and the turn about the new centre would carry the opposite point
  // away. Widening a 100 by 50 object at (0, 0), turned by 90, to 110 moves that point from (50,
  // -25) to (55, -30), so the origin is shifted by (-5, 5).
  out.x = finite_or_zero(out.x + (before.x - after.x));
  out.y = finite_or_zero(out.y + (before.y - after.y));
  return out;
}

std::optional<float> rotation_toward(Point centre, Point pointer, float step) {
  const float dx = pointer.x - centre.x;
  const float dy = pointer.y - centre.y;
  if (!(std::hypot(dx, dy) >= 1)) return std::nullopt;
  // `atan2` measures from the right, and the added 90 makes straight up 0. Up and to the left
  // gives -135 + 90 = -45, which normalises to 315.
  const double degrees = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / kRadiansPerDegree + 90.0;
  // A step that is not positive falls back to whole degrees, which also avoids a division by zero.
  const double s = step > 0 ? static_cast<double>(step) : 1.0;
  return normalize_degrees(static_cast<float>(std::round(degrees / s) * s));
}

toolkit::Cursor cursor_for_hit(HandleKind kind, HandleDir dir) {
  switch (kind) {
    case HandleKind::Body:
      return toolkit::Cursor::Move;
    case HandleKind::Rotate:
      return toolkit::Cursor::Crosshair;
    case HandleKind::Resize:
      break;
  }
  if (dir.dx == 0) return toolkit::Cursor::ResizeVertical;
  if (dir.dy == 0) return toolkit::Cursor::ResizeHorizontal;
  // Equal signs are the top left and bottom right corners, which share one diagonal.
  return dir.dx == dir.dy ? toolkit::Cursor::ResizeNwse : toolkit::Cursor::ResizeNesw;
}

}  // namespace ui::objects
