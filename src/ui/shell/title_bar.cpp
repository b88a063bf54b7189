// The title bar: the window's move and maximise area, the quick access toolbar (AutoSave and
// four command buttons) at its left, the command search box and the account badge at its
// right and the document title with its save state between them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/short_text.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/shell/chrome.h"
#include "ui/shell/file_dialogs.h"
#include "ui/shell/spaced_label.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::chrome {
namespace {

using theme::InterfacePalette;

// Shared by the account badge and the search box, so both keep the same top and bottom edges. The
// badge circle is drawn with radius 26 / 2 - 1 = 12.
constexpr float kControlHeight = 26;
// Straight-line distance from the press point that counts as a drag: a shift of 3 by 3 is about
// 4.24 and starts one, a shift of 3 by 2 is about 3.6 and is still a click.
constexpr float kDragThreshold = 4;

// Includes the no-break spaces 0xA0 and 0x202F, so they part words in `initials` as well. The zero
// width space 0x200B is outside the ranges and counts as part of a word.
bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// One UTF-8 character at `i`: its code point and length (a bad byte counts as itself).
std::pair<char32_t, std::size_t> next_char(std::string_view s, std::size_t i) {
  // `i` must be below `s.size()`, since the lead byte is read before any length check.
  const auto b = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 110 means two bytes, 1110 three, 11110 four. A continuation
  // byte found here falls through to 1.
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the string shrinks to one byte, which keeps the loop below
  // inside `s` and lets a caller advance by `len` without passing the end.
  if (i + len > s.size()) len = 1;
  // The mask strips the length bits from the lead byte. For C3 A9, `len` is 2 and the mask 0x1F,
  // so C3 gives 3; then (3 << 6) | 0x29 is 0xE9.
  char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return {c, len};
}

// The AutoSave label and switch; returns the right end.
float autosave_switch(App& app, toolkit::Context& ctx, const InterfacePalette& palette, float x, float cy,
                      std::vector<Rect>& holes) {
  toolkit::Painter& painter = ctx.painter();
  const std::optional<AutosaveProblem> blocker = app.autosave_blocker();
  // A blocker shows the switch as off even while `autosave_on` stays set, so the drawn state can
  // differ from the setting.
  const bool on = app.autosave_on && !blocker;
  const std::string label = i18n::tr("AutoSave");
  const float label_width = painter.text_width(label, 11.5F, FontFamily::Proportional);
  painter.text(Point{x, cy}, Align::Min, Align::Center, label, 11.5F, FontFamily::Proportional,
               blocker ? theme::scaled(palette.text_secondary, 0.6F) : palette.text_secondary);
  x += label_width + 2;

  const Rect track{x, cy - 8, x + 30, cy + 8};
  holes.push_back(track);
  const widgets::Response r = widgets::interact(ctx, track, toolkit::memory_id("title.autosave"));
  Color fill = palette.field, border = palette.border, knob = palette.text_secondary;
  if (blocker) {
    fill = theme::scaled(palette.field, 0.5F);
    border = theme::scaled(palette.separator, 0.7F);
    knob = theme::scaled(palette.text_secondary, 0.45F);
  } else if (on) {
    fill = border = palette.accent;
    knob = palette.on_accent;
  }
  painter.rounded_rect(track, 8, fill, {1, border});
  // The knob centre sits 8 in from an end, the same as the corner radius; with its own radius of 5
  // that leaves a rim of 3.
  painter.circle(Point{on ? track.right - 8 : track.left + 8, cy}, 5, knob, {});
  const std::string tip = blocker ? App::autosave_message(*blocker)
                                  : i18n::tr("AutoSave saves every change to the file (needs a saved document)");
  widgets::hover_text(ctx, r, {tip});
  // Recorded as enabled even when blocked, because a click then still acts: it opens the save
  // dialog.
  widgets::record(ctx, "toggle", label, track, tip, true, on);
  if (r.clicked) {
    if (blocker) {
      file_dialogs::save_as(app);
    } else {
      (void)app.run_command("file.autosave", base::Json::object());
    }
  }
  return track.right;
}

// `label` owns its text because it is translated on each call. `icon` and `command` view string
// literals, so a command picked in the button loop stays valid after it.
struct ToolButton {
  std::string_view icon;
  std::string label;
  std::string_view command;
  bool enabled = true;
};

}  // namespace

// Takes the first character of the first two words, copying its bytes and leaving its case alone:
// "ada b lovelace" gives "ab". A name that is empty or all spaces gives an empty string.
std::string initials(std::string_view name) {
  std::string out;
  int words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < name.size() && words < 2;) {
    const auto [c, len] = next_char(name, i);
    if (is_unicode_space(c)) {
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      ++words;
      out.append(name.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string title_text(const App& app) {
  // Unsaved changes win over a missing path, so a new document that has been changed reads
  // "Edited", not "Not saved".
  return base::shown_text(app.document_title()) + " \u2014 " +
         i18n::tr(app.session.dirty ? "Edited" : !app.session.path ? "Not saved" : "Saved");
}

// Both comparisons are strict, so a gap of exactly 10 is too small: with `left_edge` 200 the title
// must start beyond 210.
bool title_fits(float left, float right, float left_edge, float right_edge) {
  return left > left_edge + 10 && right < right_edge - 10;
}

std::string undo_label(const engine::session::Session& session) {
  if (session.history.undo_stack.empty() || session.history.undo_stack.back()->label.empty()) return i18n::tr("Undo");
  // The action is translated on its own and then put into a translated pattern, which lets a
  // language place it where its grammar wants it.
  const std::string action = i18n::tr(session.history.undo_stack.back()->label);
  return i18n::fill(i18n::tr("Undo {action}"), {{"action", action}});
}

// Works inward from both ends to find the room left for the title, then handles window dragging,
// then runs commands. Each control must add its rectangle to `holes` before the drag step, or
// pressing it could also move the window.
float title_bar(App& app, toolkit::Context& ctx, const Rect& area) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect bar{area.left, area.top, area.right, area.top + kTitleBarHeight};
  painter.fill_rect(bar, palette.chrome);
  const widgets::Scope scope("titleBar", "");
  const float cy = (bar.top + bar.bottom) / 2;
  const Rect content{bar.left + 8, bar.top, bar.right - 10, bar.bottom};
  std::vector<Rect> holes;

  // The quick access toolbar, left to right.
  float x = autosave_switch(app, ctx, palette, content.left, cy, holes) + 2 + 8;
  const ToolButton buttons[] = {
      {"save", i18n::tr("Save"), "file.save", true},
      {"undo", undo_label(app.session), "edit.undo", !app.session.history.undo_stack.empty()},
      {"redo", i18n::tr("Redo"), "edit.redo", !app.session.history.redo_stack.empty()},
      {"more", i18n::tr("Customize Quick Access Toolbar"), "ui.dialog", true},
  };
  // Held back until the end because a command such as undo can change the session that the badge
  // and title below still read.
  std::optional<std::string_view> chosen;
  for (const ToolButton& b : buttons) {
    const Rect rect{x, cy - 12, x + 26, cy + 12};
    // Disabled buttons are added too, so a press on one does not drag the window.
    holes.push_back(rect);
    // Mixing the icon name into a common id gives each button its own; two buttons with the same
    // icon would share one.
    const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("title.tool") ^ toolkit::memory_id(b.icon));
    if (b.enabled && r.hovered) painter.rounded_rect(rect, 4, palette.hover, {});
    const Color icon = b.enabled ? palette.icon : palette.text_disabled;
    icons::paint_icon(painter, Rect{x + 5, cy - 8, x + 21, cy + 8}, b.icon, icon, b.enabled ? palette.accent : icon);
    const std::string shortcut = app.shortcut_text(b.command);
    const std::string tip = shortcut.empty() ? b.label : b.label + " (" + shortcut + ")";
    widgets::hover_text(ctx, r, {tip});
    widgets::record(ctx, "button", b.label, rect, tip, b.enabled);
    if (b.enabled && r.clicked) chosen = b.command;
    x = rect.right + 2;
  }
  // Each button advances `x` by 26 + 2, so this lies 2 past the last button.
  const float left_edge = x;

  // Right to left: the account badge, then the search box.
  const Rect badge{content.right - kControlHeight, cy - kControlHeight / 2, content.right, cy + kControlHeight / 2};
  holes.push_back(badge);
  const widgets::Response badge_r = widgets::interact(ctx, badge, toolkit::memory_id("title.badge"));
  painter.circle(Point{(badge.left + badge.right) / 2, cy}, kControlHeight / 2 - 1, palette.accent, {});
  const std::string letters = initials(app.session.author);
  painter.text(Point{(badge.left + badge.right) / 2, cy}, Align::Center, Align::Center, letters, 10.5F,
               FontFamily::Semibold, palette.on_accent);
  const std::string badge_tip = app.session.author + " \u2014 set your name in File \u203A Options";
  widgets::hover_text(ctx, badge_r, {badge_tip});
  widgets::record(ctx, "button", letters, badge, badge_tip);

  // A button drawn like a text field: nothing is typed here, and a click opens the "commands"
  // dialog.
  const Rect search{badge.left - 8 - 260, cy - kControlHeight / 2, badge.left - 8, cy + kControlHeight / 2};
  holes.push_back(search);
  const widgets::Response search_r = widgets::interact(ctx, search, toolkit::memory_id("title.search"));
  painter.rounded_rect(search, 6, search_r.hovered ? palette.field : palette.panel, {1, palette.separator});
  icons::paint_icon(painter, Rect{search.left + 8, cy - 8, search.left + 24, cy + 8}, "search", palette.text_secondary,
                    palette.accent);
  const std::string placeholder = i18n::tr("Search commands and help");
  painter.text(Point{search.left + 30, cy - 8.165F}, Align::Min, Align::Min, placeholder, 11.5F,
               FontFamily::Proportional, palette.text_secondary);
  widgets::record(ctx, "button", placeholder, search);
  const float right_edge = search.left;

  // The title, centred on the bar when it has room.
  const std::string title = title_text(app);
  const theme::FontId title_font = theme::semibold_font(12.5F);
  const float width = widgets::spaced_label_width(painter, title, title_font, -0.15F, palette.text);
  // Centred on the whole bar, not on the gap between the controls. On a bar from 0 to 1000 with
  // `right_edge` at 696, a title 380 wide would end at 690, past the limit of 686, so it is
  // neither drawn nor recorded.
  const float centre = (bar.left + bar.right) / 2;
  if (title_fits(centre - width / 2, centre + width / 2, left_edge, right_edge)) {
    const Rect r = widgets::paint_spaced_label(painter, Point{centre, cy - 7.8125F}, Align::Center, Align::Min, title,
                                               title_font, -0.15F, palette.text);
    widgets::record(ctx, "text", title, r);
  }

  // The empty parts of the bar move the window; a double click maximises or restores it.
  const widgets::Response drag = widgets::interact(ctx, content, toolkit::memory_id("title_drag"));
  const auto over_control = [&holes](Point p) {
    return std::any_of(holes.begin(), holes.end(), [p](const Rect& h) { return widgets::contains(h, p); });
  };
  if (drag.double_clicked && drag.pointer && !over_control(*drag.pointer)) ctx.toggle_maximized();
  // The press point decides, not the current one: a drag begun on a button never moves the window,
  // while one begun on an empty part may pass over controls.
  if (drag.held && drag.press && drag.pointer && !over_control(*drag.press)) {
    const std::uint64_t moved_id = toolkit::memory_id("title_drag_moved");
    const std::optional<Point> started = ctx.memory().get<Point>(moved_id);
    const float dx = drag.pointer->x - drag.press->x, dy = drag.pointer->y - drag.press->y;
    // The stored press point marks a press that has already started a move, so later frames of the
    // same hold do not start it again.
    if (started != drag.press && std::hypot(dx, dy) >= kDragThreshold) {
      ctx.memory().set(moved_id, *drag.press);
      ctx.start_window_move();
    }
  }

  // Commands run after the bar is drawn.
  if (chosen) (void)app.run_command(*chosen, base::Json::object());
  if (search_r.clicked) (void)app.run_command("ui.dialog", base::Json{{"name", "commands"}});
  return kTitleBarHeight;
}

}  // namespace ui::chrome
