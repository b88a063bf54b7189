// Floating objects on the page view: where the resize and rotation handles stand around an
// object's rectangle on screen, which handle a pointer grabs, and the arithmetic of a resize
// (with the aspect ratio kept or free, and about the opposite point of a turned object) and of
// a rotation drag. Pure geometry in screen or page points; interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "layout/query/page_objects.h"
#include "layout/result.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::objects {

inline constexpr float kHandleRadius = 8;          // screen points within which a handle is grabbed
inline constexpr float kRotationHandleRise = 22;   // screen points above the top edge's middle
inline constexpr float kMiddleHandleMinimum = 40;  // screen points a side needs for its middle handle
inline constexpr float kDragThreshold = 3;         // screen points before a press becomes a drag
inline constexpr float kMinSide = 4;               // page points
inline constexpr float kTextBoxMinSide = 18;       // page points

enum class HandleKind : std::uint8_t { Body, Resize, Rotate };

// A handle's direction: -1 the left or top side, +1 the right or bottom side, 0 the middle.
struct HandleDir {
  std::int8_t dx = 0;
  std::int8_t dy = 0;
  friend bool operator==(const HandleDir&, const HandleDir&) = default;
};

// The eight resize handles in hit-testing and painting order.
struct HandleSpec {
  HandleDir dir;
  float fx = 0;  // position as fractions of the width and height
  float fy = 0;
  bool needs_width = false;   // shown only on a rectangle at least kMiddleHandleMinimum wide
  bool needs_height = false;  // ... high
};
inline constexpr std::array<HandleSpec, 8> kHandles{{
    {{-1, -1}, 0, 0, false, false},
    {{0, -1}, 0.5F, 0, true, false},
    {{1, -1}, 1, 0, false, false},
    {{1, 0}, 1, 0.5F, false, true},
    {{1, 1}, 1, 1, false, false},
    {{0, 1}, 0.5F, 1, true, false},
    {{-1, 1}, 0, 1, false, false},
    {{-1, 0}, 0, 0.5F, false, true},
}};

// An angle in degrees brought into 0 <= r < 360; a non-finite angle is 0.
float normalize_degrees(float degrees);

// Whether the handle shows on an unturned screen rectangle of that size.
bool handle_shown(const HandleSpec& handle, float width, float height);

// The point at fractions (fx, fy) of the rectangle, turned clockwise (y down) about its centre.
toolkit::Point rotated_point(const layout::ItemRect& rect, float rotation, float fx, float fy);

// Where a handle stands on screen for a screen rectangle turned by `rotation` degrees.
toolkit::Point handle_position(const layout::ItemRect& rect, float rotation, const HandleSpec& handle);
toolkit::Point rotation_handle_position(const layout::ItemRect& rect, float rotation);

// The resize handle under the pointer: among the shown handles within kHandleRadius, the
// nearest, the earlier on a tie.
std::optional<HandleDir> handle_at(const layout::ItemRect& rect, float rotation, toolkit::Point pointer);

// Whether the pointer is within kHandleRadius of the rotation handle.
bool on_rotation_handle(const layout::ItemRect& rect, float rotation, toolkit::Point pointer);

// The rectangle after dragging the handle `dir` by `delta` page points, on an unturned
// rectangle: sides never shorter than `min_size`; a corner keeps the start's proportions when
// `keep_aspect`, the side opposite the handle staying put.
layout::ItemRect resize_unrotated(const layout::ItemRect& start, HandleDir dir, toolkit::Point delta, float min_size,
                                  bool keep_aspect);

// The same for a rectangle turned by `rotation` degrees: the delta is taken in the object's own
// axes and the point opposite the handle stays where it was on the page.
layout::ItemRect resize_rect(const layout::ItemRect& start, float rotation, HandleDir dir, toolkit::Point delta,
                             float min_size, bool keep_aspect);

// The rotation a pointer gives about `centre`: 0 straight up, 90 to the right, rounded to
// whole multiples of `step` degrees and normalised; none when the pointer is within 1 point of
// the centre.
std::optional<float> rotation_toward(toolkit::Point centre, toolkit::Point pointer, float step);

// The pointer cursor for a hit, by the handle's direction in the object's own frame.
toolkit::Cursor cursor_for_hit(HandleKind kind, HandleDir dir);

// ---- Objects of the document on the pages ----

// What a hit acts on: the object (a move), a resize handle with its direction, or the
// rotation handle.
struct ObjectHit {
  layout::ObjectFrame frame;
  HandleKind kind = HandleKind::Body;
  HandleDir dir;
};

// The frame of the object selected as an object, or of the text box whose text holds the
// caret (then `editing_text`).
struct SelectedFrame {
  layout::ObjectFrame frame;
  bool editing_text = false;
};
std::optional<SelectedFrame> selected_frame(const App& app, const layout::DocumentLayout& layout);

// Whether the object at the frame's anchor is a chart or diagram: those get no handles.
bool is_graphic(const App& app, const layout::ObjectFrame& frame);

// Whether objects are left to the text handling: while a header or footer is edited (also
// from a text box anchored in one).
bool handling_off(App& app, const layout::DocumentLayout& layout);

// The selected object's handles first (rotation, then resize), else the floating object under
// the pointer anchored in the body. `page_rects` are the pages on screen in page order.
std::optional<ObjectHit> hit_test(App& app, const layout::DocumentLayout& layout,
                                  std::span<const toolkit::Rect> page_rects, float scale, toolkit::Point pointer);

// The cursor over an object or handle; none over no object (the text cursor then).
std::optional<toolkit::Cursor> cursor_for(App& app, const layout::DocumentLayout& layout,
                                          std::span<const toolkit::Rect> page_rects, float scale,
                                          toolkit::Point pointer);

// ---- Dragging ----

// A move, resize or rotation in progress. Rectangles are in page points.
struct ObjectDrag {
  layout::ObjectFrame frame;
  layout::ItemRect start_rect;
  layout::ItemRect rect;
  std::size_t start_page = 0;
  toolkit::Point press;  // screen
  std::size_t page = 0;
  float rotation = 0;  // normalised
  HandleKind kind = HandleKind::Body;
  HandleDir dir;
  bool moved = false;  // false until the pointer has travelled kDragThreshold
  float min_size = kMinSide;
  bool keep_aspect_default = false;  // pictures keep their proportions unless Shift is held
  bool picture = false;

  // The move and resize step for the pointer at `pointer` over pages at `page_rects`.
  void update(toolkit::Point pointer, std::span<const toolkit::Rect> page_rects, float scale, bool keep_aspect);
};

// The pointer step of a frame: selects the object pressed, starts, follows, ends or cancels a
// drag, and sends the one command a finished drag makes. True when the pointer was the
// objects' this frame (the text then ignores it). `over` tells whether the pointer is over the
// page view.
bool handle_drag(App& app, toolkit::Context& ctx, const layout::DocumentLayout& layout, bool over);

// ---- Painting ----

// A closed dashed outline through the points: dashes of `dash` and gaps of `gap` points,
// the pattern carried round the corners.
void paint_dashed_loop(toolkit::Painter& painter, std::span<const toolkit::Point> points, toolkit::Color colour,
                       float dash, float gap, float width);

// The selection outline of a screen rectangle turned by `rotation`: dashed while its text is
// edited, with the resize handles (by the 40-point rule) and the rotation knob on request.
void paint_selection_box(toolkit::Painter& painter, const theme::InterfacePalette& palette,
                         const layout::ItemRect& rect, float rotation, bool dashed, bool handles,
                         bool rotation_handle);
// The translucent filled outline of a resize.
void paint_drag_outline(toolkit::Painter& painter, const theme::InterfacePalette& palette,
                        const layout::ItemRect& rect, float rotation);
// The outline at the new angle and the whole-degree label beside the knob.
void paint_rotation_preview(toolkit::Painter& painter, const theme::InterfacePalette& palette,
                            const layout::ItemRect& rect, float rotation);
// The outlines of the added objects, the selected object's box and handles, or the preview of
// the drag in progress, over the pages at `page_rects`.
void paint_handles(App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                   const layout::DocumentLayout& layout, std::span<const toolkit::Rect> page_rects, float scale);

// ---- Keys ----

inline constexpr float kNudgeStep = 6;      // points an arrow key moves the selected object
inline constexpr float kFineNudgeStep = 1;  // ... with Alt or Ctrl held

// Arrow keys (toolkit key names) move the object selected as an object, when it is anchored in
// the body, by "arrange.nudge"; Enter enters a selected text box. True when a command ran and
// succeeded.
bool nudge(App& app, std::string_view key, const toolkit::Modifiers& modifiers);

// Puts the caret at the end of the text of the selected text box (a shape with a text story,
// anchored in the body). True when the caret moved there.
bool enter_selected_textbox(App& app);

}  // namespace ui::objects
