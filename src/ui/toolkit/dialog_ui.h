// The widgets a dialog page lays out inside its window, top to bottom: labels, text boxes,
// check boxes, radio buttons, drop-down lists, draggable numbers, buttons, grids and rows.
// The desktop window implements it with the immediate-mode widget library; the headless
// toolkit lays the widgets out on a made-up grid and answers them from a test's script.
// Every widget is listed in the frame's widget read-out (area "dialog", group: the window's
// title), after the window itself (kind "dialog", its title and its whole rectangle). A `Ui` lives for one window in one frame, on the interface thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

// What a one-line text box did in this frame.
struct FieldResponse {
  bool changed = false;    // its text changed
  bool submitted = false;  // Enter was pressed while it held the keyboard
  bool lost_focus = false; // it gave up the keyboard in this frame
};

// The look of a button. A focused button (the one Enter presses) is ringed and listed selected,
// with the state "focused"; its access key, the character at that byte offset of the label, is
// underlined.
struct ButtonLook {
  std::optional<Color> text;  // none: the toolkit's
  std::optional<Color> fill;
  bool focused = false;
  std::optional<std::size_t> access_key{};
};

class Ui {
 public:
  virtual ~Ui() = default;

  virtual Context& context() = 0;

  // ---- Layout ----
  // Fixes the width the body lays out in (points).
  virtual void set_width(float width) = 0;
  // The width left on the current line.
  virtual float available_width() const = 0;
  // The rectangle the body has used so far, and the one of the widget drawn last.
  virtual Rect body_rect() const = 0;
  virtual Rect last_rect() const = 0;
  virtual void add_space(float points) = 0;
  // The next widget goes on the line of the one before.
  virtual void same_line(float spacing = -1) = 0;
  virtual void separator() = 0;
  // A row laid out from the right edge leftwards, widgets vertically centred; ended with
  // `end_row`.
  virtual void begin_right_to_left_row() = 0;
  virtual void end_row() = 0;
  // A grid of `columns` columns: widgets fill a row cell by cell; `end_grid_row` starts the
  // next row. `id` keeps the grid's column widths between frames.
  virtual void begin_grid(std::string_view id, std::size_t columns, Point spacing) = 0;
  virtual void end_grid_row() = 0;
  virtual void end_grid() = 0;
  // A scrolled area at most `max_height` high, with a horizontal scroll bar too when asked, in a
  // frame with a margin inside unless it is `bare` (an area inside another that lines up with
  // what stands above it); ended with `end_scroll`.
  virtual void begin_scroll(std::string_view id, float width, float max_height, bool horizontal = false,
                            bool bare = false) = 0;
  virtual void end_scroll() = 0;
  // Reserves a rectangle the caller paints into.
  virtual Rect allocate(float width, float height) = 0;
  virtual Painter& painter() = 0;

  // ---- Widgets ----
  // A label; `weak` dims it; a size of 0 is the body size.
  virtual void label(std::string_view text, float size = 0, FontFamily family = FontFamily::Proportional,
                     bool weak = false, std::optional<Color> color = std::nullopt) = 0;
  // A label that wraps at the available width.
  virtual void wrapped_label(std::string_view text, bool weak = false) = 0;
  virtual bool button(std::string_view label, bool enabled = true, const ButtonLook& look = {}) = 0;
  virtual bool checkbox(std::string_view label, bool& value) = 0;
  // A radio button; true when it was chosen in this frame.
  virtual bool radio(std::string_view label, bool selected) = 0;
  // A row of a list, or a tab header; true when it was clicked.
  virtual bool selectable(std::string_view label, bool selected, float width = 0) = 0;
  // A one-line text box on `text`, `width` wide (0: the available width). `id` names it in the
  // read-out; a masked box shows bullets and never reports its text.
  virtual FieldResponse text_field(std::string_view id, std::string& text, float width = 0, bool masked = false) = 0;
  // A multi-line text box.
  virtual bool text_area(std::string_view id, std::string& text, float width, float height) = 0;
  // A drop-down list on `index` into `items`; true when the choice changed. The closed box
  // shows `preview` when given, else the chosen item.
  virtual bool combo(std::string_view id, std::size_t& index, std::span<const std::string> items, float width = 0,
                     std::optional<std::string_view> preview = std::nullopt) = 0;
  // A draggable number changed by `speed` per point, kept within [min, max], shown with
  // `decimals` decimals and `suffix`; it also takes a typed value.
  virtual bool drag_float(std::string_view id, float& value, float speed, float min, float max,
                          std::string_view suffix = {}, int decimals = 2, float width = 0) = 0;
  // A draggable whole number changed by `speed` per point, kept within [min, max]; it also
  // takes a typed value.
  virtual bool drag_uint(std::string_view id, std::uint32_t& value, float speed, std::uint32_t min, std::uint32_t max,
                         float width = 0) = 0;
  // Gives the keyboard to the next text box laid out.
  virtual void focus_next_field() = 0;
  // The hover text of the next widget laid out; for a text box, the hint it shows while empty.
  virtual void describe_next(std::string_view text) { (void)text; }
  // How far the innermost scrolled area is scrolled down, in points.
  virtual float scroll_offset() const { return 0; }
};

// A dialog window: the title bar with a close button, not collapsible, not resizable (it takes
// its contents' size), its centre held at the screen's centre moved by `offset`, not movable,
// no scrolling; but it stays on the screen: moved in from an edge it would stand over, and
// when taller than the screen cut to its height with its contents scrolling. It paints no
// backdrop and leaves the rest of the window usable.
struct DialogWindow {
  std::string title;  // as shown
  std::string id;     // keeps the window's state; the same across languages
  Point offset{0, -40};
};

}  // namespace ui::toolkit
