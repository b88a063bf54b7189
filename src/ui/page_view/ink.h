// Ink on the page view: while the Draw tab's pen, pencil or highlighter is on, the pointer
// draws a stroke that is painted live and handed to the engine as "draw.stroke" on release;
// with the eraser on, every point the pointer passes over ink runs "draw.erase", one undo step
// a drag. The stroke under way and the eraser's gesture live in the App; interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "doc/color.h"
#include "engine/session_state.h"
#include "layout/result.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::ink {

inline constexpr float kKeepDistance = 1.5F;   // screen points between kept points
inline constexpr std::size_t kMaxPoints = 5000;
inline constexpr std::uint8_t kPencilAlpha = 217;
inline constexpr std::uint8_t kHighlighterAlpha = 128;

// The stroke being drawn: page points on the page it started on, and the tool it started with.
struct InkStroke {
  std::vector<toolkit::Point> points;
  std::size_t page = 0;
  engine::session::DrawMode tool = engine::session::DrawMode::Pen;
};

// An eraser drag: none, pressed with nothing erased yet, or at least one stroke erased.
enum class EraseGesture : std::uint8_t { Idle, Started, Erased };

// The tool's name in "draw.stroke": "pen", "pencil" or "highlighter"; empty for other modes.
std::string_view tool_name(engine::session::DrawMode tool);

// Whether a stroke keeps the next point: its first, or one at least kKeepDistance screen
// points (at `view_scale`) from the last kept point while fewer than kMaxPoints are kept.
bool keeps_point(std::span<const toolkit::Point> points, toolkit::Point next, float view_scale);

// The live stroke's colour: opaque for the pen, translucent for the pencil and the
// highlighter (premultiplied).
toolkit::Color stroke_colour(engine::session::DrawMode tool, doc::Rgb colour);

// The pointer step of a frame in an ink mode; false in Select mode, where the pointer is the
// text's. `pressed_over` tells whether the primary button went down over the page view.
bool handle_input(App& app, toolkit::Context& ctx, bool pressed_over);

// Paints the stroke under way over the pages at `page_rects`.
void paint_stroke(App& app, toolkit::Painter& painter, std::span<const toolkit::Rect> page_rects);

}  // namespace ui::ink
