// The docked task panes beside the page view: the host that places the open ones at the
// window's sides with their header rows, and the bodies of the Navigation, Clipboard, Styles,
// Style Inspector and Comments panes. Whether a pane is open is the session's view state; the
// panes keep only per-run interface state (their widths, the search text) in the toolkit's
// memory. Interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/shell/command_rows.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace engine::session {
class Session;
}
namespace ui {
class App;
}

namespace ui::panes {

enum class Side : std::uint8_t { Left, Right };

// One row of the pane table, in drawing order: earlier rows sit farther out.
struct PaneSpec {
  std::string_view id;  // the panel id, under which its width is kept
  Side side;
  float default_width;
  std::string_view title;
  std::string_view close_command;
};
inline constexpr std::array<PaneSpec, 5> kPanes = {{
    {"nav_pane", Side::Left, 260, "Navigation", "view.navigationPane"},
    {"clipboard_pane", Side::Left, 250, "Clipboard", "edit.clipboardPane"},
    {"styles_pane", Side::Right, 250, "Styles", "view.stylesPane"},
    {"style_inspector", Side::Right, 240, "Style Inspector", "styles.inspector"},
    {"comments_pane", Side::Right, 290, "Comments", "view.commentsPane"},
}};
inline constexpr float kMinPaneWidth = 96;

// Whether the pane of row `index` is open in the session.
bool pane_open(const engine::session::Session& session, std::size_t index);

// Draws the open panes at the sides of `area`; returns the part left for the page view.
toolkit::Rect draw_panes(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

// ---- What the bodies lay out with ----

// A pane body's column: its rectangle and where the next item goes.
struct Column {
  toolkit::Rect rect;
  float y = 0;
  float width() const { return rect.width(); }
  void space(float points) { y += points; }
};

// The header row: the title and the close button; sets `close` when the button was clicked.
void pane_header(toolkit::Context& ctx, Column& column, std::string_view title, bool& close);

// The header row and the closing protocol of a pane's body: when its close button was
// clicked, runs `close_command` with {"value": false} and answers true (the body then draws
// nothing more); otherwise leaves 4 points under the header.
bool header_closes(App& app, toolkit::Context& ctx, Column& column, std::string_view title,
                   std::string_view close_command);

// A plain button at `at` (its top-left corner); `width` 0 sizes it to its text.
widgets::Response plain_button(toolkit::Context& ctx, toolkit::Point at, std::string_view text, bool enabled,
                               std::string_view id, float width = 0);
float plain_button_width(toolkit::Painter& painter, std::string_view text);
inline constexpr float kButtonHeight = 22;
// A selectable button filling `rect`, its text at `size` in `family`, read out as `kind`.
widgets::Response selectable(toolkit::Context& ctx, const toolkit::Rect& rect, std::string_view text, bool selected,
                             float size, toolkit::FontFamily family, std::string_view id,
                             std::string_view kind = "item");
// A weak (dimmed) label wrapped to the column's width.
void weak_label(toolkit::Context& ctx, Column& column, std::string_view text);
// A one-point separator across the column.
void separator(toolkit::Context& ctx, Column& column);

// A scrolled part of a column from its current position to its bottom: the body lays out in
// `inner` (its y already moved by the offset) and `end` keeps the content's height.
class ScrollArea {
 public:
  ScrollArea(toolkit::Context& ctx, Column& outer, std::string_view id);
  ~ScrollArea();
  ScrollArea(const ScrollArea&) = delete;
  ScrollArea& operator=(const ScrollArea&) = delete;
  Column inner;
  // Whether a row from `top` to `bottom` meets the visible part.
  bool visible(float top, float bottom) const { return bottom >= view_.top && top <= view_.bottom; }

 private:
  toolkit::Context& ctx_;
  std::uint64_t id_;
  toolkit::Rect view_;
  float start_ = 0;
  float offset_ = 0;
};

// ---- The bodies ----
void navigation_pane(App& app, toolkit::Context& ctx, Column& column);
void clipboard_pane(App& app, toolkit::Context& ctx, Column& column);
void draw_styles_pane(App& app, toolkit::Context& ctx, Column& column);
void draw_style_inspector(App& app, toolkit::Context& ctx, Column& column);
void comments_pane(App& app, toolkit::Context& ctx, Column& column);

// ---- Document Recovery (pane_recovery.cpp) ----

// The copies of unsaved work kept in `folder` when the program was last told to end: its
// regular files (not links), newest first, at most 100; none when the folder is missing.
std::vector<std::filesystem::path> kept_copies(const std::filesystem::path& folder);
// Whether the Document Recovery pane shows: copies are offered and it was not closed.
bool recovery_pane_open(const App& app);
// Its body: each copy, its name shown escaped, with "Open" (the copy becomes an unsaved
// document named after it) and "Delete"; closing the pane leaves the copies for the next start.
void recovery_pane(App& app, toolkit::Context& ctx, Column& column);
// Once the copy being opened is the window's document: makes it the unsaved document the
// pane promised. Once that document is saved somewhere: removes the copy. Every frame, and
// before the program ends.
void settle_recovered_copy(App& app);
// The window's document, opened from a copy, was kept again at `kept` as the program was told
// to end: a new copy in the same folder replaces the old one.
void recovered_work_kept(App& app, const std::filesystem::path& kept);

// ---- The pieces of the bodies that are plain functions ----

// One heading of the outline.
struct HeadingEntry {
  std::vector<std::uint32_t> path;
  std::string text;
  std::uint8_t level = 0;
};
// The outline: body paragraphs with an outline level and text, table-of-contents entries
// left out, in document order (cells included).
std::vector<HeadingEntry> heading_entries(const engine::session::Session& session);
// The index of the current heading for a focus path: the last entry at or before it.
std::optional<std::size_t> current_heading(const std::vector<HeadingEntry>& entries,
                                           const std::vector<std::uint32_t>& focus_path);
// The three pieces of a find result's line: up to 30 bytes before the match, the match and up
// to 40 bytes after it, cut back to character boundaries; a piece out of bounds is empty.
struct ResultPieces {
  std::string lead, match, tail;
};
ResultPieces result_pieces(std::string_view text, std::uint64_t start, std::uint64_t end);

// One style of the Styles pane's list.
struct StyleEntry {
  std::string id;
  std::string name;
  bool is_character = false;
};
// The menu of a style's entry: Modify…, Update to Match Selection, Delete.
toolkit::Point style_entry_menu(toolkit::Context& ctx, App& app, const std::string& id, toolkit::Point at);
// The listed styles: not hidden, not table styles, sorted stably by Unicode lower-case name.
std::vector<StyleEntry> style_entries(const engine::session::Session& session);

// The texts of a level's direct properties ("direct" of a level of the inspector's reply):
// the first 64, described; none when "direct" is not an array.
std::vector<std::string> level_texts(const base::Json& level);

// The date a comment shows: the first ten bytes of its date, or nothing when shorter.
std::string comment_date(std::string_view date);
// The id a comment object of "review.comments" stands for (0 when missing or negative).
std::uint32_t comment_id(const base::Json& comment);

// The row of "edit.find": with the Navigation pane shown, its search box is the find box.
std::vector<CommandRow> navigation_rows();

}  // namespace ui::panes
