// The ribbon: the tab strip panel and the group row panel under the title bar, the tabs that
// exist at a moment (the fixed ones and the contextual ones the selection calls for), the group
// frames of every tab row with their captions, launchers and separators, the sideways scrolling
// of the group row, and the command controls the group contents are built from (large and small
// buttons, drop-down and split colour buttons, menu entries and the command tooltip).
// Interface thread only; every control is drawn anew each frame and keeps nothing but the
// toolkit's per-id memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace engine::session {
class Session;
}

namespace ui {
class App;
}  // namespace ui
namespace ui::theme {
struct InterfacePalette;
}  // namespace ui::theme

namespace ui::ribbon {

inline constexpr float kTabStripHeight = 30;
inline constexpr float kGroupRowHeight = 92;
inline constexpr float kScrollButtonWidth = 18;
inline constexpr float kScrollStep = 160;

// The fixed tabs, in strip order.
inline constexpr std::string_view kFixedTabs[] = {"File",       "Home",     "Insert", "Draw", "Design", "Layout",
                                                  "References", "Mailings", "Review", "View", "Zotero", "Help"};

// One group of a tab row: its caption (English) and the command its launcher runs, if any.
struct GroupDef {
  std::string_view caption;
  std::string_view launcher;  // empty: no launcher
};

// The groups of a tab's row, in order; empty for a tab without a row of its own ("File" and
// unknown names).
std::span<const GroupDef> tab_row(std::string_view tab);

// The contextual tabs of the current selection: "Table Design" and "Table Layout" in a table
// cell, "Picture Format" or "Shape Format" for a selected picture or shape, "Header & Footer"
// while a header or footer is edited, "Equation" while an equation is edited.
std::vector<std::string> contextual_tabs(const engine::session::Session& session);

// The fixed tabs followed by the contextual ones.
std::vector<std::string> visible_tabs(const engine::session::Session& session);

// The tab the window shows: applies the equation take-over and the fall back to "Home".
void settle_active_tab(App& app);

// The whole ribbon for one frame inside `area` (the window below the title bar); returns the
// height it took (30, or 122 with the group row).
float draw_ribbon(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

// ---- The group row ----

// The room a group row lays its groups out in: a cursor moving left to right.
struct Row {
  toolkit::Context& ctx;
  App& app;
  float x = 0;       // where the next group starts
  float top = 0;     // the top of the groups
  toolkit::Rect clip;  // the visible part of the row
  float squeeze = 0;   // how much narrower than its natural width the row should be drawn
  float saved = 0;     // how much narrower it was drawn (filled in by the groups that gave way)
  bool tight = false;  // the groups stand closer together
  float compact_room = 0;  // what dropped labels and closer groups saved the last time
  float gallery_saved = 0;  // of `saved`, what the Styles gallery gave up
};

// Draws a group's controls in the 66-high content band whose top-left corner is given; returns
// the width the controls took.
using GroupContent = std::function<float(toolkit::Context&, App&, toolkit::Point)>;

// The width of a translated caption on one line at 11.
float group_caption_width(toolkit::Painter& painter, std::string_view title);

// The body inside a group's area: runs the content in the 66-high band at `origin` and
// returns the group's width, at least the caption width + 22 with a launcher (+ 10 without).
float group_body(toolkit::Context& ctx, App& app, toolkit::Point origin, float caption_width, bool has_launcher,
                 const GroupContent& content);

// One group: its content, the caption centred under it, the launcher square at the caption
// line's right end (running `launcher` with {} on a primary click) and the separator before
// the next group.
void group_frame(Row& row, std::string_view caption, std::string_view launcher, const GroupContent& content);

// Draws the active tab's groups; picks the row by the tab's name ("Equation" only while an
// equation is edited; the Home row for any other name without a row).
void tab_groups(Row& row);

// One scroll button of the group row; whether it was clicked.
bool scroll_button(toolkit::Context& ctx, const toolkit::Rect& rect, std::string_view glyph, std::string_view tooltip,
                   const theme::InterfacePalette& palette);

// The scrolled group row in `visible`: draws the groups at the stored offset and the two scroll
// buttons, and stores the new offset after a click.
void group_row_scroller(App& app, toolkit::Context& ctx, const toolkit::Rect& visible);

// The group row's horizontal offset, kept in the per-id memory under `kRowScrollId`.
struct RowScroll {
  float offset = 0;
  float natural = 0;  // the last drawn row's width with every group at its full width
  float compact_room = 0;  // what dropped labels and closer groups saved when last drawn so
};
inline const std::uint64_t kRowScrollId = toolkit::memory_id("ribbon.scroll");

// The new offset after a click on a scroll button: `target` clamped to 0 .. max(m, 0).
float clamp_scroll(float target, float max_offset);

// ---- Controls ----

// Whether a control of `command` is enabled (the application's rule).
bool command_enabled(const App& app, std::string_view command);

// The tooltip lines of a command control: the title ("Redo (Ctrl+Y)"), then the translated
// ribbon location and "Not available right now" as they apply.
std::vector<std::string> command_tooltip_body(std::string_view label, std::string_view shortcut,
                                              std::string_view location, bool available);
std::vector<std::string> command_tooltip_lines(const App& app, std::string_view label, std::string_view command);
// Attaches the command tooltip to a control's response.
void command_tooltip(toolkit::Context& ctx, const widgets::Response& response, const App& app, std::string_view label,
                     std::string_view command);

// The state background of a control: pressed, selected (with the accent outline) or hovered.
void paint_button_state(toolkit::Context& ctx, const widgets::Response& response, bool selected,
                        const theme::InterfacePalette& palette);
// The selected state's outline colour: the accent at half strength in linear light.
toolkit::Color half_accent(toolkit::Color accent);

// Controls are placed at a given top-left corner and return their response.
// A large button's tooltip is titled by `hover`, or by its label on one line when empty.
widgets::Response large_button(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view icon,
                               std::string_view label, std::string_view command, base::Json params, bool selected,
                               std::string_view hover = {});
widgets::Response small_button(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view icon,
                               std::optional<std::string_view> label, std::string_view tooltip_label,
                               std::string_view command, base::Json params, bool selected);

// A menu body: lays entries out from a top-left corner and returns the size it took.
using MenuBody = std::function<toolkit::Point(toolkit::Context&, App&, toolkit::Point)>;

// The drop-down button: the large form (icon above one or two label lines and " ▾") or the
// small form (icon, optional label, the "dropdown" icon); a click toggles its menu below it.
// `translate` off shows a label translated already as it stands. A `shortcut` follows the hover
// text as it follows a command's tooltip title: "Paste (Ctrl+V)".
widgets::Response dropdown_button(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view icon,
                                  std::optional<std::string_view> label, std::string_view hover_text, bool large,
                                  MenuBody content, bool translate = true, std::string_view shortcut = {});
// The sizes of the two forms for a translated label.
toolkit::Point dropdown_size(toolkit::Painter& painter, std::optional<std::string_view> label, bool large);

// The split colour button: a 24 by 22 main part that runs `command`, and an 11 by 22 arrow part
// right after it that toggles the colour menu. Returns the two responses. `place` tells apart
// two buttons of one command and label (the ribbon's and the mini toolbar's), so that each
// opens its own menu.
std::pair<widgets::Response, widgets::Response> split_colour_button(
    toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view icon, std::string_view label,
    std::string_view command, base::Json params, bool selected, std::optional<toolkit::Color> bar, MenuBody content,
    std::string_view place = {});

// Menu entries at least 200 wide; a pick runs the command and closes the menu. Each returns the
// height it took.
float menu_command(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view label, std::string_view command,
                   base::Json params);
float menu_check_command(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view label, bool checked,
                         std::string_view command, base::Json params);

// A label built from a number: its shortest decimal form and the translated unit ("0.5 pt").
std::string number_label(double value, std::string_view unit);

}  // namespace ui::ribbon

namespace ui::keytips {
// Records a control's rectangle for the key tips of the active tab; nothing while the key
// tips of the controls are not showing.
// `shown`, when given, is the control's drawn label, tried after an exact match of `label`.
void register_control(App& app, const toolkit::Rect& rect, std::string_view command, std::string_view label,
                      std::string_view shown = {});
}  // namespace ui::keytips

namespace ui::chrome {
// The tab strip's content in `rect`: the tabs, Share, the editing-mode button and Comments.
void tab_strip(App& app, toolkit::Context& ctx, const toolkit::Rect& rect);
// The editing-mode menu's two entries; returns the size it took.
toolkit::Point editing_mode_menu(toolkit::Context& ctx, App& app, toolkit::Point at);
}  // namespace ui::chrome

namespace ui::canvas {
// One entry of the page's context menu (no minimum width); returns the height it took.
float context_menu_command(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view label,
                           std::string_view command, base::Json params);
}  // namespace ui::canvas
