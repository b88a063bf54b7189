// The interface's own controls on the toolkit adapter: pointer sensing on a rectangle from the
// frame's raw input, the read-out of drawn widgets, hover texts, pop-ups bound to a widget,
// the colour grid's arithmetic, the ranking of typed names and the visible rows of a long
// list. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/toolkit/line_edit.h"
#include "ui/toolkit/toolkit.h"

namespace ui::widgets {

// What the pointer did to one rectangle in this frame.
struct Response {
  toolkit::Rect rect;
  std::uint64_t id = 0;
  bool hovered = false;
  bool held = false;             // the primary button went down on it and is still down
  bool clicked = false;          // primary press and release on it
  bool secondary_clicked = false;
  bool middle_clicked = false;
  bool double_clicked = false;   // a primary press with a click count of two or more
  std::optional<toolkit::Point> pointer{};  // where the pointer is, when known
  std::optional<toolkit::Point> press{};    // where the held primary button went down
};

bool contains(const toolkit::Rect& rect, toolkit::Point p);

// Whether the pointer is over one of the toolkit's windows (a dialog) that lies above the
// controls being drawn: they are then out of its reach, hover and clicks alike. A dialog's own
// page and the pop-ups are drawn above the windows.
bool pointer_behind_window(const toolkit::Context& ctx);

// Senses the pointer on `rect`. Pointer positions inside an open pop-up reach only the pop-up's
// own controls.
Response interact(toolkit::Context& ctx, const toolkit::Rect& rect, std::uint64_t id);

// The keyboard among the interface's own text fields (the combo boxes, the Navigation pane's
// search): a field that holds it notes so every frame; the page view, when it takes the
// keyboard, releases them; a field that the user leaves with Escape hands it back to the page.
void note_field_keyboard(toolkit::Context& ctx);
// Whether one of them held the keyboard in this frame or the one before.
bool own_field_has_keyboard(toolkit::Context& ctx);
// Whether one of them holds it in this frame (so far: the fields drawn before the caller).
bool own_field_has_keyboard_now(toolkit::Context& ctx);
void release_fields(toolkit::Context& ctx);
bool fields_released(toolkit::Context& ctx);
void give_keyboard_back(toolkit::Context& ctx);
// Whether a field handed the keyboard back since the last call.
bool take_keyboard_back(toolkit::Context& ctx);
// A window of the interface's own drawn over the page view (the read-aloud player): presses
// inside `rect` are its own. Claimed every frame it is drawn.
void claim_area(toolkit::Context& ctx, const toolkit::Rect& rect);
// Whether a point lies in an open pop-up or in an area claimed in the last frame, where the
// page view leaves the pointer alone.
bool covered(toolkit::Context& ctx, toolkit::Point p);

// Whether a key was pressed in this frame.
bool key_pressed(toolkit::Context& ctx, std::string_view name);

// The window area and enclosing group that recorded widgets get, for as long as it lives.
class Scope {
 public:
  Scope(std::string area, std::string group);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  std::string area_, group_;
};
const std::string& current_area();
const std::string& current_group();

// Adds a widget to the frame's read-out, in the current area and group.
void record(toolkit::Context& ctx, std::string kind, std::string label, const toolkit::Rect& rect,
            std::string hover = {}, bool enabled = true, bool selected = false,
            std::optional<std::string> value = std::nullopt);

// A hover text: shown at the end of the frame once `response` has been hovered for the
// style's tooltip delay. The first line is
// the title (semibold 12), the rest weak lines; at most 260 wide.
void hover_text(toolkit::Context& ctx, const Response& response, std::vector<std::string> lines);

// ---- Pop-ups ----
// A pop-up belongs to the widget that opened it and is drawn below its rectangle after the
// rest of the frame. It closes on the next press outside it (never in the frame it opened in),
// on Escape, or when an entry asks; not while a submenu of it is open.
bool popup_open(toolkit::Context& ctx, std::uint64_t id);
void toggle_popup(toolkit::Context& ctx, std::uint64_t id);
// Draws the body of the open pop-up `id` under `anchor` at the end of the frame; `owner` is
// the label of the control that opened it. The body lays out from the given top-left corner
// and returns the pop-up's size.
using PopupBody = std::function<toolkit::Point(toolkit::Context&, toolkit::Point origin)>;
void show_popup(toolkit::Context& ctx, std::uint64_t id, const toolkit::Rect& anchor, std::string owner, PopupBody body);
// Where a pop-up of `size` opens inside `screen`: below `anchor` (a submenu: beside it, right of
// it), or above it (a submenu: left of it) when it does not fit there; moved in from the edges
// as far as that is not enough, its top-left corner never outside the screen.
toolkit::Point place_popup(const toolkit::Rect& anchor, toolkit::Point size, bool beside, const toolkit::Rect& screen);
// Whether a pop-up is open: its arrows, Enter, Space and Escape are then the pop-up's, not the
// page's. Down or Up steps onto the first or last entry, Right and Left move along a grid's
// row or into and out of a submenu, and Enter or Space chooses the entry stepped on.
bool popup_takes_keys(toolkit::Context& ctx);
// Closes the innermost open pop-up; with none open it changes nothing and logs a warning.
void close_innermost(toolkit::Context& ctx);
// Draws `draw` over everything else at the end of the frame, its widgets in the pop-up area
// under `owner`.
void overlay(toolkit::Context& ctx, std::string owner, std::function<void()> draw);
// Runs the pop-up bodies and paints the hover text of the frame; the last drawing of a frame.
void finish_frame(toolkit::Context& ctx);

// One entry of a pop-up: a row `width` wide and 22 high at `origin`, the label on the left (after
// `lead` points left for a mark the caller paints) and `right` on the right. Returns whether it
// was chosen.
bool menu_entry(toolkit::Context& ctx, toolkit::Point origin, float width, std::string_view label,
                std::string_view right, bool enabled, bool selected, float lead = 0);

// A submenu entry of a pop-up: the label and "›"; a click opens `body` beside it, or closes
// it again. Returns the height it took.
float submenu_entry(toolkit::Context& ctx, toolkit::Point origin, float width, std::string_view label, PopupBody body);

// ---- Colour grid ----
// The standard colours, in order.
inline constexpr std::string_view kStandardColours[] = {"C00000", "FF0000", "FFC000", "FFFF00", "92D050",
                                                      "00B050", "00B0F0", "0070C0", "002060", "7030A0"};
// The tint factors of the six theme rows, top to bottom.
inline constexpr float kTintFactors[] = {0.0F, 0.8F, 0.6F, 0.4F, -0.25F, -0.5F};
// The theme slots shown in the grid's columns, light before dark in each pair.
inline constexpr std::size_t kThemeColumns[] = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// A channel moved towards white (factor above 0) or black (below), the fraction cut off.
std::uint8_t tint_channel(std::uint8_t c, float factor);
Rgb tint(Rgb colour, float factor);
// "RRGGBB", upper case.
std::string hex_text(Rgb colour);
// The hover text of a swatch of colour 0x00BBGGRR: "#RRGGBB".
std::string swatch_tooltip(std::uint32_t bgr);
// Draws the grid at `origin` (headings, six theme rows, the standard row); the picked colour
// of this frame, if any. Returns the picked colour and the grid's size.
std::pair<std::optional<std::string>, toolkit::Point> colour_grid(toolkit::Context& ctx, toolkit::Point origin,
                                                                  const std::vector<Rgb>& theme_colours);

// ---- Lists ----
// Indices of the names that match a typed query, best first: equal, then starting with it,
// then containing it, each in list order; compared in Unicode lower case after trimming the
// query. An empty query keeps every name.
std::vector<std::size_t> rank_matches(std::string_view query, const std::vector<std::string>& names);

// The rows of a scrolled list that meet its viewport: [first, last).
struct RowRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
// The list's viewport height: its content height, at most 420.
inline constexpr float kListMaxHeight = 420;
RowRange visible_rows(float offset, float viewport, float stride, std::size_t count);

}  // namespace ui::widgets

namespace ui::widgets {

// Paints one row of a list in `rect` (a font name in its own face, for instance).
using RowPainter = std::function<void(toolkit::Painter&, const toolkit::Rect&, std::string_view)>;

// Where a scrolled list stood: its offset and its viewport height.
struct ListScroll {
  float offset = 0;
  float viewport = 0;
};

struct ScrollListResult {
  std::optional<std::string> clicked;
  ListScroll scroll;
  toolkit::Point size;
};

// The scrolling list behind the searchable combos, at `origin`, `width` wide and at most 420
// high: lays out and records only the rows that meet its viewport. In highlight mode the row
// `highlight` is marked (and scrolled into view when asked); otherwise the row equal to
// `current`. A primary click on a row returns its text; the wheel scrolls it.
ScrollListResult scroll_list(toolkit::Context& ctx, toolkit::Point origin, float width,
                             const std::vector<std::string>& items, bool highlight_mode, std::size_t highlight,
                             bool scroll_to_highlight, std::string_view current, std::optional<ListScroll> previous,
                             const RowPainter& preview);

// The list pop-up of a searchable combo: the matches in highlight mode, or the full list.
ScrollListResult search_combo_list(toolkit::Context& ctx, toolkit::Point origin, float width,
                                   const std::vector<std::string>& items, bool highlight_mode, std::size_t highlight,
                                   bool scroll_to_highlight, std::string_view current,
                                   std::optional<ListScroll> previous, const RowPainter& preview);

// A one-line text field with a drop-down arrow, `width` wide in all, at `origin`; `id` names
// its memory ("font", "size" ...). A click into the field selects its text; the field edits
// as `edit_line` does. The arrow opens the full list; with `search`, typing opens a list of
// matches walked with Up and Down and chosen with Enter; Escape closes it and keeps the typed
// text, and Escape with no list open leaves the field for the page. Returns the chosen text.
std::optional<std::string> search_combo(toolkit::Context& ctx, toolkit::Point origin, std::string_view id, float width,
                                        std::string_view current, const std::vector<std::string>& items,
                                        const RowPainter& preview, bool search);

// The look of a custom control in this frame, blended by its hover and press amounts.
struct Visuals {
  float expansion = 0;
  toolkit::Color fill{0, 0, 0, 0};
  toolkit::Color border{0, 0, 0, 0};
  toolkit::Color text{0, 0, 0, 255};
  float border_width = 0;
};
// With `toolkit_visuals` the toolkit's inactive, hovered and active looks are blended; without,
// a transparent fill goes to the hover colour and then the pressed colour. The amounts move
// over the style's animation time (at once when it is 0).
Visuals animated_visuals(toolkit::Context& ctx, const Response& response, bool toolkit_visuals);
// A 22 by 22 button with a 14 by 14 icon and a hover text.
Response icon_button(toolkit::Context& ctx, toolkit::Point at, std::string_view icon, std::string_view tooltip);
// A button with a 16 by 16 icon and a text at `text_size`, in the toolkit's button look; `at`
// is its left edge and vertical centre.
Response icon_text_button(toolkit::Context& ctx, toolkit::Point at, std::string_view icon, std::string_view text,
                          float text_size);
// Its width for a text.
float icon_text_button_width(toolkit::Painter& painter, std::string_view text, float text_size);

// The lines of `text` wrapped at `width` by words, line feeds kept (a word too long for a
// line gets a line of its own).
std::vector<std::string> wrap_lines(toolkit::Painter& painter, std::string_view text, float size,
                                    toolkit::FontFamily family, float width);

}  // namespace ui::widgets
