// The plain controls of the file view's pages, painted on the toolkit: headings, wrapping
// labels, buttons, check boxes, one-line text fields and combo boxes, placed top-down by a
// `Flow`. Each records itself in the widget read-out. Interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::backstage {

// A top-down run of controls between `left` and `right`, starting at `y`.
struct Flow {
  toolkit::Context& ctx;
  float left = 0;
  float right = 0;
  float y = 0;
  float width() const { return right - left; }
  void space(float points) { y += points; }
};

// The lines of `text` broken at spaces to fit `width`.
std::vector<std::string> wrap_text(toolkit::Painter& painter, std::string_view text, float size,
                                   toolkit::FontFamily family, float width);

// A heading or a plain label, wrapped to the flow's width; the flow moves below it.
void heading(Flow& flow, std::string_view text, float size, toolkit::FontFamily family = toolkit::FontFamily::Semibold);
void label(Flow& flow, std::string_view text, float size, toolkit::Color colour,
           toolkit::FontFamily family = toolkit::FontFamily::Proportional);

// A button at `rect` with its text centred; `selected` draws it in the accent look.
widgets::Response button(toolkit::Context& ctx, const toolkit::Rect& rect, std::string_view text, float size,
                         toolkit::FontFamily family, bool enabled = true, bool selected = false);
// Its width for a text: the text and 12 points on each side, at least `min_width`.
float button_width(toolkit::Painter& painter, std::string_view text, float size, toolkit::FontFamily family,
                   float min_width = 0);

// A check box with its label at `at` (top-left); true when clicked this frame (the caller
// flips the value). The hover text is shown after the tooltip delay.
bool checkbox(toolkit::Context& ctx, toolkit::Point at, std::string_view text, bool checked,
              std::string_view hover = {});

// A one-line text field at `rect` editing `text` in place; `key` names its focus. A press on
// it takes the keyboard, a press elsewhere gives it up; it edits and selects as the
// interface's other one-line fields do (the caret and the pointer, Shift, Ctrl+A, double and
// triple clicks, the clipboard keys).
struct FieldResponse {
  bool changed = false;
  bool focused = false;
  bool lost_focus = false;
};
FieldResponse text_field(toolkit::Context& ctx, const toolkit::Rect& rect, std::string_view key, std::string& text,
                         std::string_view hint = {}, std::string_view name = {});
// The key of the field holding the keyboard, if any.
std::optional<std::string> focused_field(toolkit::Context& ctx);
void set_focused_field(toolkit::Context& ctx, std::optional<std::string> key);

// A combo box at `rect` showing `shown`; a click opens its list under it, drawn by `body`.
void combo_box(toolkit::Context& ctx, const toolkit::Rect& rect, std::string_view id, std::string_view shown,
               widgets::PopupBody body);

}  // namespace ui::backstage
