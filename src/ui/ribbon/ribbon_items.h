// The ribbon's contents as data: one item table per tab, each item a control of a group in
// drawing order (its kind, icon, label, hover label, command and parameters, and the rule by
// which it reads a selected state, a label or its command each frame), and the drawing of a
// group from its items. Drop-downs open the menu their item names; a menu is installed by id
// and, until one is, opens as an empty popup. Interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "doc/table_props.h"
#include "engine/session_state.h"
#include "ui/ribbon/ribbon.h"
#include "ui/toolkit/toolkit.h"

namespace ui::ribbon {

enum class ItemKind : std::uint8_t {
  LargeButton,    // 66 high, icon over one or two label lines
  SmallButton,    // 22 high, icon and label (icon only without a label)
  LargeDropdown,  // opens its menu
  SmallDropdown,
  Split,          // main part runs the command, arrow opens the menu
  Check,          // a check box whose change runs the command with {"value": new state}
  Body,           // a group body drawn by code; `command` names it
};

// What an item reads each frame besides its fixed texts.
enum class ItemRule : std::uint8_t {
  None,
  // Selected while ...
  FormatPainter,   // the format painter holds a format
  InkSelect,       // the ink tool is select
  InkEraser,
  InkPen,
  InkPencil,
  InkHighlighter,
  HideInk,         // ink is hidden
  FitOnePage,      // the page fit is "onePage"
  MultiPage,       // several pages are shown
  FitPageWidth,    // the page fit is "pageWidth"
  TableGridlines,  // table gridlines are shown
  TablePenDraw,    // the table pen draws
  TablePenErase,   // the table pen erases
  LinkToPrevious,  // the header or footer edited is the previous section's
  // Check boxes: the view value they show.
  Ruler,
  Gridlines,
  NavPane,
  DifferentFirstPage,  // the caret section's first page has its own header and footer
  DifferentOddEven,    // even and odd pages have their own headers and footers
  // Labels rebuilt each frame.
  CitationStyle,   // "Style: {style}"
  Markup,          // "All Markup" / "No Markup"
  TrackChanges,    // "Track\nChanges" / "Track\nChanges ✓"
  // Commands and parameters read each frame.
  ShowComments,    // {"value": the opposite of the comments pane's visibility}
  PenKind,         // the pen kind's command, with its colour as the bar
  ShadingColour,   // {"color": the remembered shading colour}
  ToClipboard,     // after the command, the session's copied text goes to the system clipboard
  // Hover texts read each frame.
  WithShortcut,    // the hover label and the shortcut of the item's command: "Paste (Ctrl+V)"
};

// Whether a control has a key tip and which of its texts the tip's letters come from. Typing
// the tip runs what the control runs (a drop-down: its command, without opening the menu; the
// command "ui.dialog": the dialog its "name" parameter names). The entries of a tab's key tips
// are its controls that have one, in drawing order, with the entries of its bodies in place.
enum class KeyTip : std::uint8_t {
  None,
  Label,  // the label on one line; the hover label when there is none
  Hover,  // the hover label
};

// One control of a group.
struct Item {
  std::string_view group;    // the group's caption
  std::uint8_t column = 0;   // 0: stands alone; neighbours with one number stack top to bottom
  ItemKind kind = ItemKind::SmallButton;
  std::string_view icon;
  std::string_view label;    // "\n" between two lines; empty: icon only
  std::string_view hover;    // the hover label; empty: the label on one line
  std::string_view command;  // for a body: its name; for a drop-down: what its key tip runs
  std::string_view params{};  // JSON text; empty: {}
  ItemRule rule = ItemRule::None;
  std::string_view menu{};   // drop-downs and split buttons: the menu's id; empty: the hover label
  KeyTip tip = KeyTip::None;
  bool repeat = false;  // a second control of a command that lives in another group

  // The hover label as drawn: the hover text, else the label with its break as a blank.
  std::string hover_label() const;
  std::string_view menu_id() const;
  // The text the key tip's letters come from.
  std::string tip_label() const;
  // The parameters as JSON ({} for none).
  base::Json parameters() const;
};

// The items of a tab in drawing order, group by group; empty for a tab without items of its
// own ("File", unknown names, and the equation tab, whose controls are drawn elsewhere).
std::span<const Item> tab_items(std::string_view tab);

// ---- Menus ----

// Installs the menu a drop-down or split arrow with this id opens (replacing an earlier one).
void install_menu(std::string_view id, MenuBody body);
// The installed menu of `id`; an empty popup while none is.
MenuBody menu(std::string_view id);

// ---- Frame values ----

// The paragraph at the selection's focus as the ribbon shows it.
struct ParagraphView {
  std::uint8_t shown_alignment = 0;  // 0 left, 1 centre, 2 right, 3 justify, 4 none
  bool right_to_left = false;
  // Resolved lengths in points; none when no paragraph is at the focus.
  struct Lengths {
    float indent_left = 0, indent_right = 0, space_before = 0, space_after = 0;
  };
  std::optional<Lengths> lengths;
};
// Resolves the paragraph at the focus through its style chain; no layout, no walk.
ParagraphView paragraph_view(const engine::session::Session& session);

// What the groups of one tab read once per frame, before any group is drawn.
struct FrameValues {
  const base::Json* format_state = nullptr;  // Home: the "format.state" reply
  ParagraphView paragraph;                   // Home and Layout
  std::optional<doc::TableLook> look;        // Table Design: the focus table's look
  engine::session::ViewState view;           // a copy of the session's view settings
  float styles_width = 474;                  // Home: the width the Styles gallery may take
  // A row too wide for its window: the small controls of the columns show their icons only
  // (their names stay in their tooltips), and `unlabelled` adds up what that saved in the
  // group being drawn.
  bool compact = false;
  mutable float unlabelled = 0;
};
FrameValues frame_values(App& app, std::string_view tab, const base::Json* format_state);

// Draws the items of one group at `origin` (the top-left of its 66-high band); the width
// they took.
float draw_items(toolkit::Context& ctx, App& app, toolkit::Point origin, std::span<const Item> items,
                 const FrameValues& values);

// The items of `tab` that belong to the group `caption`.
std::span<const Item> group_items(std::string_view tab, std::string_view caption);

// The contents of a group of a tab's row drawn from its items; empty for a group without
// items. `values` must outlive the content.
GroupContent group_content(std::string_view tab, std::string_view caption, const FrameValues& values);

// ---- Bodies of their own ----

// The Home Paragraph group's two rows (lists, indents, sort, marks; alignment, direction,
// spacing, shading, borders); each returns the width it took.
float paragraph_list_row(toolkit::Context& ctx, App& app, toolkit::Point at);
float paragraph_align_row(toolkit::Context& ctx, App& app, toolkit::Point at, std::uint8_t shown_alignment,
                          bool right_to_left);
// The Layout tab's indent and spacing grid; nothing without a paragraph at the focus.
float layout_paragraph_body(toolkit::Context& ctx, App& app, toolkit::Point at, const ParagraphView& paragraph);
// The Table Design tab's six look check boxes; nothing without a table at the focus.
float table_style_options_body(toolkit::Context& ctx, App& app, toolkit::Point at,
                               const std::optional<doc::TableLook>& look);
// The Table Layout tab's 3 by 3 cell alignment buttons.
float cell_alignment_body(toolkit::Context& ctx, App& app, toolkit::Point at);

// The document's visible table styles as (id, name), sorted by name.
std::vector<std::pair<std::string, std::string>> table_style_items(const doc::StyleSheet& styles);
// The table style tiles in a row from `at`; a click runs "table.style" with the style's id.
float table_style_gallery(toolkit::Context& ctx, App& app, toolkit::Point at);

// Whether the focus table names a table style of the sheet, and whether that style is a user
// style: what the Table Styles menu is told.
struct TableStyleFacts {
  bool known = false;
  bool custom = false;
};
TableStyleFacts table_style_facts(const engine::session::Session& session);

// The shown alignment of a paragraph: left and right swap in a right-to-left paragraph;
// distribute (and any other) is 4, none of the four buttons.
std::uint8_t shown_alignment(doc::Align align, bool right_to_left);

// The alternative-text row of the Picture Format Size group at `at`: "Alt:" and a text field
// that runs "picture.altText" when it loses the keyboard with a changed text, while the
// selected picture is still `picture` (its media and place, as `App::selected_picture` gives
// them). The text being edited is kept under an id made from `picture`. Returns the width it
// took.
float picture_alt_text_field(toolkit::Context& ctx, App& app, toolkit::Point at, const std::string& picture,
                             const std::string& alt);

// A check box at `at` with its translated label; the new state in the frame it was toggled.
std::optional<bool> check_box(toolkit::Context& ctx, toolkit::Point at, std::string_view label, bool value,
                              float* width = nullptr);

}  // namespace ui::ribbon
