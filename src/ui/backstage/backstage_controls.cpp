/*
 * Paints the controls of the file view anew on each call, taking input, drawing and adding a
 * read-out record as it goes. Headings and labels take no input and move the flow down by what
 * they used; the other controls are placed by the caller and leave the flow alone. Values belong
 * to the caller: a text field writes edits back into the caller's string, while a check box only
 * reports the click. What must last between frames, the focused field's key and its caret and
 * selection, lives in the context's memory, so a field needs the same key in every frame.
 */
#include "ui/backstage/backstage_controls.h"

#include <algorithm>

#include "ui/toolkit/icons.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::backstage {
namespace {

// One slot serves all the text fields. It holds a single key, so giving the keyboard to one field
// takes it from the previous holder.
constexpr std::string_view kFocusKey = "backstage_field_focus";

constexpr float kFieldPadding = 5;
constexpr float kFieldTextSize = 12.5F;

}  // namespace

// Fills lines greedily, word by word. If "one two" fits but "one two six" does not, the result is
// "one two" and "six". A single word wider than `width` is not split: it gets a line of its own
// and runs over, so callers can't count on every line fitting.
std::vector<std::string> wrap_text(toolkit::Painter& painter, std::string_view text, float size, FontFamily family,
                                   float width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  // The bound includes text.size() so that the last word, which has no space after it, is handled
  // when `at` reaches the end: an empty text or a trailing space still yields one empty word.
  while (at <= text.size()) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, space - at);
    std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (!line.empty() && painter.text_width(candidate, size, family) > width) {
      lines.push_back(std::move(line));
      line = std::string(word);
    } else {
      line = std::move(candidate);
    }
    at = space + 1;
  }
  // An empty text returns one empty line, so a heading or label without text still takes up a
  // line's height.
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

void heading(Flow& flow, std::string_view text, float size, FontFamily family) {
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  toolkit::Painter& painter = flow.ctx.painter();
  for (const std::string& line : wrap_text(painter, text, size, family, flow.width())) {
    const float height = size * 1.3F;
    painter.text(Point{flow.left, flow.y + height / 2}, Align::Min, Align::Center, line, size, family, palette.text);
    widgets::record(flow.ctx, "heading", line, Rect{flow.left, flow.y, flow.right, flow.y + height});
    flow.y += height;
  }
}

void label(Flow& flow, std::string_view text, float size, Color colour, FontFamily family) {
  toolkit::Painter& painter = flow.ctx.painter();
  for (const std::string& line : wrap_text(painter, text, size, family, flow.width())) {
    const float height = size * 1.35F;
    painter.text(Point{flow.left, flow.y + height / 2}, Align::Min, Align::Center, line, size, family, colour);
    widgets::record(flow.ctx, "label", line, Rect{flow.left, flow.y, flow.right, flow.y + height});
    flow.y += height;
  }
  // The extra gap is added once after the whole label, not per line: two lines at size 20 take 2 *
  // 27 + 3 = 57 points.
  flow.y += 3;
}

float button_width(toolkit::Painter& painter, std::string_view text, float size, FontFamily family, float min_width) {
  return std::max(min_width, painter.text_width(text, size, family) + 24);
}

widgets::Response button(toolkit::Context& ctx, const Rect& rect, std::string_view text, float size,
                         FontFamily family, bool enabled, bool selected) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  widgets::Response response = widgets::interact(ctx, rect, toolkit::memory_id("backstage.button") ^
                                                                toolkit::memory_id(text) ^
                                                                static_cast<std::uint64_t>(rect.top * 7 + rect.left));
  // Clearing the response here lets callers test `clicked` without checking `enabled` again, and
  // keeps the hover fill off a disabled button.
  if (!enabled) {
    response.clicked = false;
    response.hovered = false;
  }
  const Color fill = selected ? palette.accent_soft : response.hovered ? palette.hover : palette.field;
  ctx.painter().rounded_rect(rect, 4, fill, toolkit::Stroke{1, selected ? palette.accent : palette.field_border});
  ctx.painter().text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, Align::Center, Align::Center,
                     text, size, family, enabled ? palette.text : palette.text_disabled);
  widgets::record(ctx, "button", std::string(text), rect, "", enabled, selected);
  return response;
}

bool checkbox(toolkit::Context& ctx, Point at, std::string_view text, bool checked, std::string_view hover) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // The text starts 22 points in, after the box, and 2 points remain to its right. The whole width
  // takes the click, label included.
  const float width = 24 + painter.text_width(text, 12.5F, FontFamily::Proportional);
  const Rect rect{at.x, at.y, at.x + width, at.y + 20};
  const widgets::Response response =
      widgets::interact(ctx, rect, toolkit::memory_id("backstage.checkbox") ^ toolkit::memory_id(text));
  const Rect box{at.x + 1, at.y + 3, at.x + 15, at.y + 17};
  painter.rounded_rect(box, 3, checked ? palette.accent : palette.field,
                       toolkit::Stroke{1, checked ? palette.accent : palette.field_border});
  if (checked) {
    const Point tick[] = {{box.left + 3, box.top + 7}, {box.left + 6, box.top + 10}, {box.left + 11, box.top + 4}};
    painter.path(tick, false, Color{0, 0, 0, 0}, toolkit::Stroke{1.6F, palette.on_accent});
  }
  painter.text(Point{at.x + 22, at.y + 10}, Align::Min, Align::Center, text, 12.5F, FontFamily::Proportional,
               palette.text);
  widgets::record(ctx, "checkbox", std::string(text), rect, std::string(hover), true, checked);
  if (!hover.empty()) widgets::hover_text(ctx, response, {std::string(hover)});
  return response.clicked;
}

std::optional<std::string> focused_field(toolkit::Context& ctx) {
  return ui_memory::get_string(ctx, toolkit::memory_id(kFocusKey));
}

void set_focused_field(toolkit::Context& ctx, std::optional<std::string> key) {
  if (key) {
    ui_memory::set_string(ctx, toolkit::memory_id(kFocusKey), std::move(*key));
  } else {
    ui_memory::remove_string(ctx, toolkit::memory_id(kFocusKey));
  }
}

FieldResponse text_field(toolkit::Context& ctx, const Rect& rect, std::string_view key, std::string& text,
                         std::string_view hint, std::string_view name) {
  FieldResponse out;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  (void)widgets::interact(ctx, rect, toolkit::memory_id(key));  // the pointer belongs to the field
  const std::uint64_t edit_id = toolkit::memory_id(std::string(key) + "/edit");
  // Focus is read before this frame's events, so the code below can tell a field that just gained
  // the keyboard from one that already had it.
  const bool was_focused = focused_field(ctx) == key;
  bool focused = was_focused;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* b = std::get_if<toolkit::event::PointerButton>(&e); b != nullptr && b->pressed) {
      // Each press overrides the one before, so the last press of the frame decides. With no press
      // the focus stays as it was.
      focused = widgets::contains(rect, b->pos);
    }
  }
  if (focused && !was_focused) set_focused_field(ctx, std::string(key));
  // The slot is cleared only by a field that held it at the start of this call. Without that test,
  // any unfocused field drawn later would wipe the focus another field had just taken.
  if (!focused && was_focused) {
    set_focused_field(ctx, std::nullopt);
    out.lost_focus = true;
  }
  // While it has the keyboard the field keeps its caret and selection; a text changed from
  // elsewhere meanwhile starts them again.
  widgets::LineEdit edit = widgets::LineEdit(text);
  if (focused) {
    if (std::optional<widgets::LineEdit> kept = ctx.memory().get<widgets::LineEdit>(edit_id); kept && kept->text == text) {
      edit = std::move(*kept);
    }
    // The pointer is handled before the keys, so typing applies at the caret or selection the
    // press has just set.
    widgets::point_line(ctx, edit, rect, kFieldPadding, kFieldTextSize);
    // A field that gained the keyboard from a press in this frame does not apply the frame's keys;
    // editing starts with the next call.
    if (was_focused) {
      out.changed = widgets::edit_line(ctx, edit).changed;
      // Writing the edit back keeps both texts equal, which the check above needs in the next
      // frame to keep the caret. A caller that alters the string in between, by trimming it for
      // example, makes the caret and selection start again.
      if (out.changed) text = edit.text;
    }
    ctx.memory().set(edit_id, edit);
    widgets::note_field_keyboard(ctx);
    ctx.set_text_input_rect(rect);
  } else {
    // Dropping the kept edit means a field that gains the keyboard again starts from the caller's
    // text, not from an old selection.
    ctx.memory().remove<widgets::LineEdit>(edit_id);
  }
  out.focused = focused;

  toolkit::Painter& painter = ctx.painter();
  painter.rounded_rect(rect, 3, palette.field, toolkit::Stroke{focused ? 1.5F : 1.0F, focused ? palette.accent : palette.field_border});
  // This is tested after editing, so the hint disappears in the same frame as the first typed
  // character. The clip keeps a long hint inside the field.
  if (text.empty() && !hint.empty()) {
    painter.push_clip(rect);
    painter.text(Point{rect.left + kFieldPadding, (rect.top + rect.bottom) / 2}, Align::Min, Align::Center,
                 std::string(hint), kFieldTextSize, FontFamily::Proportional, palette.text_muted);
    painter.pop_clip();
  }
  widgets::paint_line(painter, edit, rect, kFieldPadding, kFieldTextSize,
                      widgets::LineLook{palette.text, palette.accent_soft, palette.text}, focused);
  widgets::record(ctx, "textField", std::string(name.empty() ? key : name), rect, std::string(hint), true, focused,
                  text);
  return out;
}

void combo_box(toolkit::Context& ctx, const Rect& rect, std::string_view id, std::string_view shown,
               widgets::PopupBody body) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::uint64_t popup = toolkit::memory_id(id);
  const widgets::Response response = widgets::interact(ctx, rect, popup ^ toolkit::memory_id("combo"));
  // Read before the click is handled, so the accent border follows a click one frame later.
  const bool open = widgets::popup_open(ctx, popup);
  toolkit::Painter& painter = ctx.painter();
  painter.rounded_rect(rect, 4, response.hovered ? palette.hover : palette.field,
                       toolkit::Stroke{1, open ? palette.accent : palette.field_border});
  painter.text(Point{rect.left + 8, (rect.top + rect.bottom) / 2}, Align::Min, Align::Center, shown, 12.5F,
               FontFamily::Proportional, palette.text);
  // The arrow is the interface's own vector triangle: the font's small triangle is a dash of
  // a pixel or two at this size.
  const float cx = rect.right - 12, cy = (rect.top + rect.bottom) / 2;
  icons::paint_icon(painter, Rect{cx - 7, cy - 7, cx + 7, cy + 7}, "dropdown", palette.icon, palette.accent);
  widgets::record(ctx, "combo", std::string(id), rect, "", true, open, std::string(shown));
  // Toggling comes before show_popup so that the call below works with the state after this
  // frame's click. `body` is moved into that call and must not be used afterwards.
  if (response.clicked) widgets::toggle_popup(ctx, popup);
  widgets::show_popup(ctx, popup, rect, std::string(shown), std::move(body));
}

}  // namespace ui::backstage
