// Collecting, painting and sending ink strokes, and the eraser's drag.
#include "ui/page_view/ink.h"

#include <algorithm>
#include <cmath>

#include "commands/draw.h"
#include "ui/page_view/canvas.h"
#include "ui/shell/app.h"

namespace ui::ink {
namespace {

using base::Json;
using engine::session::DrawMode;
namespace ev = toolkit::event;

// JSON has no form for infinity or NaN, so such a coordinate is sent as null.
Json number(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Reads the frame's events rather than the button's current state, so a press and release within
// one frame is still noticed. Where the release happened doesn't matter.
bool released_this_frame(const toolkit::RawInput& input) {
  return std::any_of(input.events.begin(), input.events.end(), [](const toolkit::Event& e) {
    const auto* b = std::get_if<ev::PointerButton>(&e);
    return b != nullptr && b->button == ev::Button::Primary && !b->pressed;
  });
}

// Sends the points as [x, y] pairs in page coordinates, in the order drawn. The command's reply is
// ignored.
void send_stroke(App& app, const InkStroke& stroke) {
  Json points = Json::array();
  for (const Point& p : stroke.points) points.push_back(Json::array({number(p.x), number(p.y)}));
  (void)app.run_command("draw.stroke", Json{{"page", stroke.page},
                                            {"points", std::move(points)},
                                            {"tool", std::string(tool_name(stroke.tool))}});
}

// Runs once a frame: a press starts a stroke, later frames extend it, and a release sends it. The
// release check stands apart from the other two branches, so a click that begins and ends in one
// frame still sends a stroke of one point.
void pen_step(App& app, const toolkit::RawInput& input, bool pressed_over, DrawMode tool) {
  CanvasState& canvas = app.canvas;
  if (pressed_over && canvas.pointer) {
    canvas.ink_stroke.reset();
    if (const std::optional<std::size_t> page = canvas::nearest_page(canvas.page_rects, canvas.pointer->x, canvas.pointer->y)) {
      if (const std::optional<Point> p = canvas::screen_to_page(app, *page, *canvas.pointer)) {
        canvas.ink_stroke = InkStroke{{*p}, *page, tool};
      }
    }
  } else if (canvas.primary_down && canvas.pointer && canvas.ink_stroke) {
    // The stroke stays on the page where it began: later points are converted with that page even
    // when the pointer has moved over another.
    InkStroke& stroke = *canvas.ink_stroke;
    if (const std::optional<Point> p = canvas::screen_to_page(app, stroke.page, *canvas.pointer);
        p && keeps_point(stroke.points, *p, canvas.view_scale)) {
      stroke.points.push_back(*p);
    }
  }
  if (released_this_frame(input) && canvas.ink_stroke) {
    // Taken out of the canvas before the command runs, so the canvas holds no stroke by then and
    // the same one can't be sent twice.
    const InkStroke stroke = std::move(*canvas.ink_stroke);
    canvas.ink_stroke.reset();
    send_stroke(app, stroke);
  }
}

// Unlike a pen stroke, the drag looks up the page anew each frame and so can erase across pages.
// The gesture goes from Started to Erased at the first successful erase, and back to Idle when the
// button is up.
void eraser_step(App& app, const toolkit::RawInput& input, bool pressed_over) {
  CanvasState& canvas = app.canvas;
  if (pressed_over) canvas.erase_gesture = EraseGesture::Started;
  if (canvas.erase_gesture != EraseGesture::Idle && canvas.pointer) {
    const std::optional<std::size_t> page =
        canvas::nearest_page(canvas.page_rects, canvas.pointer->x, canvas.pointer->y);
    const std::optional<Point> p = page ? canvas::screen_to_page(app, *page, *canvas.pointer) : std::nullopt;
    // Over empty paper no command runs and the gesture keeps its state.
    if (p && commands::draw::hit_test(app.session, *page, p->x, p->y)) {
      // Set from the drag's second erase on: in a drag over three strokes the first command runs
      // without the flag, the other two with it.
      if (canvas.erase_gesture == EraseGesture::Erased) app.session.skip_next_undo = true;
      if (app.run_command("draw.erase", Json{{"page", *page}, {"x", number(p->x)}, {"y", number(p->y)}})) {
        canvas.erase_gesture = EraseGesture::Erased;
      } else {
        // After a failed erase the flag must not carry over to the next command.
        app.session.skip_next_undo = false;
      }
    }
  }
  // Comes last, so that a press and release in the same frame still erases at that point.
  if (released_this_frame(input) || !canvas.primary_down) canvas.erase_gesture = EraseGesture::Idle;
}

}  // namespace

std::string_view tool_name(DrawMode tool) {
  switch (tool) {
    case DrawMode::Pen: return "pen";
    case DrawMode::Pencil: return "pencil";
    case DrawMode::Highlighter: return "highlighter";
    case DrawMode::Select:
    case DrawMode::Eraser: break;
  }
  return {};
}

// The first point is always kept. After that the page distance is scaled to the view before it is
// compared: a step of 3 by 4 at scale 2 counts as 10. A full stroke takes no more points but can
// still be sent. The negated test also turns away a NaN scale.
bool keeps_point(std::span<const Point> points, Point next, float view_scale) {
  if (points.empty()) return true;
  if (points.size() >= kMaxPoints || !(view_scale > 0)) return false;
  const Point& last = points.back();
  return std::hypot(next.x - last.x, next.y - last.y) * view_scale >= kKeepDistance;
}

// The channels are multiplied by the alpha: at alpha 128 a channel of 200 becomes 100. At 255 they
// stay as they are.
toolkit::Color stroke_colour(DrawMode tool, doc::Rgb colour) {
  const std::uint8_t alpha = tool == DrawMode::Pencil        ? kPencilAlpha
                             : tool == DrawMode::Highlighter ? kHighlighterAlpha
                                                             : 255;
  const auto times = [alpha](std::uint8_t c) {
    return static_cast<std::uint8_t>(std::lround(static_cast<double>(c) * alpha / 255.0));
  };
  return {times(colour.r), times(colour.g), times(colour.b), alpha};
}

// Returns true whenever a drawing tool is on, even in a frame that drew nothing. Changing to
// Select or the eraser drops an unfinished stroke without sending it.
bool handle_input(App& app, toolkit::Context& ctx, bool pressed_over) {
  const DrawMode mode = app.session.view.draw.mode;
  if (mode == DrawMode::Select) {
    app.canvas.ink_stroke.reset();
    app.canvas.erase_gesture = EraseGesture::Idle;
    return false;
  }
  if (mode == DrawMode::Eraser) {
    app.canvas.ink_stroke.reset();
    eraser_step(app, ctx.input(), pressed_over);
  } else {
    pen_step(app, ctx.input(), pressed_over, mode);
  }
  return true;
}

void paint_stroke(App& app, toolkit::Painter& painter, std::span<const Rect> page_rects) {
  const std::optional<InkStroke>& stroke = app.canvas.ink_stroke;
  // The stroke keeps a page index across frames, so it is checked against this frame's rectangles
  // before use.
  if (!stroke || stroke->page >= page_rects.size() || stroke->points.empty()) return;
  const float s = canvas::page_scale(app, stroke->page);
  if (!(s > 0) || !std::isfinite(s)) return;
  const engine::session::DrawSettings& draw = app.session.view.draw;
  const engine::session::PenStyle& style = stroke->tool == DrawMode::Pencil        ? draw.pencil
                                           : stroke->tool == DrawMode::Highlighter ? draw.highlighter
                                                                                   : draw.pen;
  const toolkit::Color colour = stroke_colour(stroke->tool, style.color);
  const float width = std::max(1.0F, style.width * s);
  const Rect& r = page_rects[stroke->page];
  std::vector<Point> screen;
  screen.reserve(stroke->points.size());
  // Points are stored in page coordinates and placed anew each frame, so the stroke follows
  // scrolling and zoom: x 40 at scale 1.5 on a page whose left edge is 100 lands at 160.
  for (const Point& p : stroke->points) screen.push_back(Point{r.left + p.x * s, r.top + p.y * s});
  // A single point has no segment to stroke, so it is drawn as a dot as wide as the line.
  if (screen.size() == 1) {
    painter.circle(screen.front(), width / 2, colour, toolkit::Stroke{});
  } else {
    painter.path(screen, false, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{width, colour});
  }
}

}  // namespace ui::ink
