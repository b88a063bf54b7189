// Pressing and dragging floating objects: the press selects, a drag of 3 points moves,
// resizes or turns, and the release sends one command; Escape cancels with nothing sent.
#include <algorithm>
#include <cmath>

#include "commands/objects/objects.h"
#include "engine/json/pos.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/objects.h"
#include "ui/shell/app.h"

namespace ui::objects {
namespace {

using base::Json;
namespace ev = toolkit::event;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0F; }
// A non-finite number goes into the command as JSON null.
Json number(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A top-level paragraph of the body: the only anchors an object moves from by its body.
bool top_level_body(const layout::ObjectFrame& f) { return f.story.is_body() && f.path.size() == 1; }

// The shift and command keys as this frame's events leave them.
toolkit::Modifiers current_modifiers(const App& app, const toolkit::RawInput& input) {
  // Starts from the state the canvas holds and lets each key or button event replace it, so the
  // last event of the frame decides.
  toolkit::Modifiers m = app.canvas.modifiers;
  for (const toolkit::Event& e : input.events) {
    if (const auto* key = std::get_if<ev::Key>(&e)) m = key->modifiers;
    if (const auto* button = std::get_if<ev::PointerButton>(&e)) m = button->modifiers;
  }
  return m;
}

// Sends the result of a drag as a single command. A press that never became a drag sends nothing
// here, since the selection was already made at the press.
void finish(App& app, const ObjectDrag& drag) {
  if (!drag.moved) return;
  switch (drag.kind) {
    // `drag.page` may differ from the start page: a move can carry the object onto another page,
    // and x and y are relative to that page.
    case HandleKind::Body:
      (void)app.run_command("arrange.bounds",
                            Json{{"page", drag.page}, {"x", number(drag.rect.x)}, {"y", number(drag.rect.y)}});
      return;
    case HandleKind::Resize: {
      Json params{{"width", number(drag.rect.w)}, {"height", number(drag.rect.h)}};
      // Wrap 0 is inline: such an object has no origin of its own to move.
      if (drag.frame.wrap != 0 && top_level_body(drag.frame)) {
        // A resize stays on its first page. The origin goes along with the size because dragging a
        // left or top handle, or resizing a turned object, changes it too.
        params["page"] = drag.start_page;
        params["x"] = number(drag.rect.x);
        params["y"] = number(drag.rect.y);
      }
      (void)app.run_command("arrange.bounds", std::move(params));
      return;
    }
    case HandleKind::Rotate:
      (void)app.run_command("arrange.rotation", Json{{"degrees", number(drag.rotation)}});
      return;
  }
}

}  // namespace

// Recomputes `rect` from `start_rect` and the press position at each step, so rounding does not
// build up over a drag and returning the pointer restores the start. For a rotation it only sets
// `moved`; the angle is worked out in `handle_drag`.
void ObjectDrag::update(Point pointer, std::span<const Rect> page_rects, float scale, bool keep_aspect) {
  // Once the threshold is passed `moved` stays set, so coming back within 3 points of the press
  // still follows the pointer.
  if (!moved && distance(pointer, press) < kDragThreshold) return;
  moved = true;
  // The floor keeps the divisions below finite at a zero or negative scale.
  const float s = std::max(scale, 0.01F);
  if (kind == HandleKind::Body) {
    if (start_page >= page_rects.size()) return;
    const std::optional<std::size_t> now = canvas::nearest_page(page_rects, pointer.x, pointer.y);
    if (!now) return;
    page = *now;
    const Rect& to = page_rects[page];
    const Rect& from = page_rects[start_page];
    // Pointer and press are each measured from their own page's corner, which makes the result
    // relative to the page under the pointer. At scale 2, with page tops at 0 and 1700, a press at
    // 1600 and a pointer at 1800 take y from 760 to 760 + 50 - 800 = 10 on the second page.
    rect.x = finite_or_zero(start_rect.x + (pointer.x - to.left) / s - (press.x - from.left) / s);
    rect.y = finite_or_zero(start_rect.y + (pointer.y - to.top) / s - (press.y - from.top) / s);
    rect.w = std::max(0.0F, finite_or_zero(start_rect.w));
    rect.h = std::max(0.0F, finite_or_zero(start_rect.h));
    return;
  }
  if (kind == HandleKind::Resize) {
    page = start_page;
    // Screen travel is divided by the scale because rectangles and `min_size` are in page points.
    const Point delta{(pointer.x - press.x) / s, (pointer.y - press.y) / s};
    rect = resize_rect(start_rect, rotation, dir, delta, min_size, keep_aspect);
  }
}

// Runs in two phases. With a drag stored on the canvas, the frame cancels, follows or finishes it
// and returns true in each case. Otherwise it looks for a press, selects the object hit and may
// store a new drag, which the following frames pick up.
bool handle_drag(App& app, toolkit::Context& ctx, const layout::DocumentLayout& layout, bool over) {
  CanvasState& canvas = app.canvas;
  const toolkit::RawInput& input = ctx.input();
  const toolkit::Modifiers mods = current_modifiers(app, input);
  canvas.object_drag_cancelled = false;  // only this frame's Escape is spent

  if (canvas.object_drag) {
    // The drag is taken off the canvas first and put back only while the button is held, so both
    // cancelling and finishing leave none behind, and the command sent by `finish` runs with no
    // drag stored.
    ObjectDrag drag = std::move(*canvas.object_drag);
    canvas.object_drag.reset();
    for (const toolkit::Event& e : input.events) {
      const auto* key = std::get_if<ev::Key>(&e);
      // Escape is looked for before the button state, so it also wins over a release in the same
      // frame.
      if (key != nullptr && key->pressed && key->name == "Escape") {
        canvas.object_drag_cancelled = true;
        return true;
      }
    }
    if (canvas.primary_down) {
      // With no pointer position the drag is kept as it stands.
      if (canvas.pointer) {
        if (drag.kind == HandleKind::Rotate) {
          if (distance(*canvas.pointer, drag.press) >= kDragThreshold) drag.moved = true;
          if (drag.moved && drag.start_page < canvas.page_rects.size()) {
            const Rect& r = canvas.page_rects[drag.start_page];
            const float s = std::max(canvas.view_scale, 0.01F);
            // The centre comes from the start rectangle, since turning does not move it.
            const Point centre{r.left + (drag.start_rect.x + drag.start_rect.w / 2) * s,
                               r.top + (drag.start_rect.y + drag.start_rect.h / 2) * s};
            const float step = mods.shift ? 15.0F : 1.0F;
            // No angle comes back within 1 point of the centre, and the last one is kept.
            if (const std::optional<float> turned = rotation_toward(centre, *canvas.pointer, step)) {
              drag.rotation = *turned;
            }
          }
        } else {
          // Shift inverts the default: it frees the proportions of a picture and locks those of
          // other objects.
          drag.update(*canvas.pointer, canvas.page_rects, canvas.view_scale, mods.shift != drag.keep_aspect_default);
        }
      }
      canvas.object_drag = std::move(drag);
      return true;
    }
    finish(app, drag);
    return true;
  }

  // A press this frame over the pages, or a double or triple click.
  const ev::PointerButton* press = nullptr;
  bool click_series = false;
  for (const toolkit::Event& e : input.events) {
    const auto* b = std::get_if<ev::PointerButton>(&e);
    if (b == nullptr || b->button != ev::Button::Primary) continue;
    // Only the first primary press of the frame counts.
    if (b->pressed && press == nullptr) press = b;
    if (b->clicks >= 2) click_series = true;
  }
  if (!over) press = nullptr;
  if (press == nullptr && !click_series) return false;
  // Returning false leaves the press to the text handling.
  if (handling_off(app, layout)) return false;
  const Point at = press != nullptr ? press->pos : canvas.pointer.value_or(Point{});
  const std::optional<ObjectHit> hit = hit_test(app, layout, canvas.page_rects, canvas.view_scale, at);
  if (!hit) return false;

  // Read before `select.range` below replaces the selection.
  const auto selected_before = commands::objects::selected_object(app.session);
  // A press with Shift, Command or Ctrl adds the object to a selection that already holds a body
  // object, and starts no drag. It takes the object's body only; on a handle the modifiers leave
  // the press a normal one.
  if (press != nullptr && (mods.shift || mods.command || mods.ctrl) && hit->kind == HandleKind::Body &&
      selected_before && selected_before->first.story.is_body()) {
    const doc::Pos pos{hit->frame.story, hit->frame.path, hit->frame.object_offset};
    (void)app.run_command("select.addObject", Json{{"pos", json::to_value_pos(pos)}});
    return true;
  }
  if (press == nullptr) return true;  // a click series on an object never selects words

  const doc::Pos anchor{hit->frame.story, hit->frame.path, hit->frame.object_offset};
  doc::Pos focus = anchor;
  focus.off += 3;  // the object's placeholder
  (void)app.run_command("select.range",
                        Json{{"anchor", json::to_value_pos(anchor)}, {"focus", json::to_value_pos(focus)}});

  // Asked again after the command, so a drag starts only if an object in the body really is
  // selected now. The press is used up either way.
  const auto selected = commands::objects::selected_object(app.session);
  if (!selected || !selected->first.story.is_body() || is_graphic(app, hit->frame)) return true;
  // Only a move needs a top-level anchor; the handles of an object anchored deeper still resize
  // and turn it.
  if (hit->kind == HandleKind::Body && !top_level_body(hit->frame)) return true;

  ObjectDrag drag;
  drag.frame = hit->frame;
  drag.start_rect = hit->frame.rect;
  drag.rect = drag.start_rect;
  drag.start_page = static_cast<std::size_t>(hit->frame.page);
  drag.page = drag.start_page;
  drag.press = at;
  // Normalised here because `ObjectDrag` promises it and `resize_rect` and the preview work from
  // this angle.
  drag.rotation = normalize_degrees(hit->frame.transform.rotation);
  drag.kind = hit->kind;
  drag.dir = hit->dir;
  const doc::InlineObject* object = selected->second;
  const auto* shape = object != nullptr ? object->get_if<doc::InlineObject::Shape>() : nullptr;
  // A shape with a story holds text and gets the larger minimum, 18 points instead of 4.
  drag.min_size = shape != nullptr && shape->story ? kTextBoxMinSide : kMinSide;
  drag.picture = object != nullptr && object->get_if<doc::InlineObject::Image>() != nullptr;
  drag.keep_aspect_default = drag.picture;
  canvas.object_drag = std::move(drag);
  return true;
}

}  // namespace ui::objects
