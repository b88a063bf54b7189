// The equation galleries of the ribbon: the Equation tab's gallery buttons (the structure kinds
// and the built-in equations), its symbol-set picker with the popup of all sets, its tool
// columns (input format, normal text, placement, numbering, justification and leaving the
// equation), and the Insert tab's split Equation button; with the pieces they are built of
// (equation tiles, symbol cells, section headers) and the Convert and Justification menus.
// Everything acts through `App::run_command`; pictures come from the preview cache with its
// per-frame budget and the linear text as fallback. Interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/math.h"
#include "ui/ribbon/menus.h"
#include "ui/ribbon/ribbon.h"
#include "ui/toolkit/toolkit.h"

namespace commands::equation {
struct StructureSection;
}

namespace ui {
class App;
}

namespace ui::ribbon {

// One button of the Structures group: its label, the structure kind its popup shows and the
// linear text its picture renders.
struct StructureButton {
  std::string_view label;
  std::string_view kind;
  std::string_view sample;
};
extern const std::array<StructureButton, 11> kStructureButtons;
inline constexpr std::string_view kEquationGallerySample = "\u2211_(i=1)^n";

inline constexpr std::size_t kSymbolColumns = 10;
inline constexpr std::size_t kSymbolRows = 3;
inline const std::uint64_t kSymbolSetId = toolkit::memory_id("eq_symbol_set");
inline const std::uint64_t kSymbolStartId = toolkit::memory_id("eq_symbol_start");

// The symbols of a set, one UTF-8 text per scalar value; the last set for an index past it.
std::vector<std::string> symbol_set(std::size_t set);
std::size_t symbol_set_count();
std::string_view symbol_set_name(std::size_t set);

// The gallery button's width: its widest translated label line at 11.5 plus 22, at least 46.
float gallery_button_width(toolkit::Painter& painter, std::string_view label);
// A gallery button at `at`; its popup shows the structures of `kind`, or the built-in
// equations when `kind` is empty. The size it took.
toolkit::Point equation_gallery(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view sample,
                                std::string_view label, std::string_view kind);
// The Insert tab's split Equation button: the top 40 points insert an equation and give the
// page the keyboard; the rest opens the built-in equations. The size it took.
toolkit::Point insert_equation_button(toolkit::Context& ctx, App& app, toolkit::Point at);
// The Symbols group body: the grid of the chosen set and the paging column. The size it took.
toolkit::Point equation_symbols(toolkit::Context& ctx, App& app, toolkit::Point at);

// The popups, drawn from `origin`; each returns the size it took.
toolkit::Point equation_gallery_popup(toolkit::Context& ctx, App& app, toolkit::Point origin);
toolkit::Point structure_gallery_popup(toolkit::Context& ctx, App& app, toolkit::Point origin, std::string_view kind);
toolkit::Point all_symbol_sets_popup(toolkit::Context& ctx, App& app, toolkit::Point origin);
// The Insert tab's Equation drop-down: the built-in equations and "Insert New Equation".
toolkit::Point equation_menu(toolkit::Context& ctx, App& app, toolkit::Point origin);

menus::Menu equation_convert_menu(const App& app, const base::Json& given = nullptr);
menus::Menu equation_justify_menu(const App& app, const base::Json& given = nullptr);

// The content of a group of the Equation tab ("Tools", "Symbols", "Structures", "Equation
// Options"); empty for another caption.
GroupContent equation_group_content(std::string_view caption);

}  // namespace ui::ribbon

namespace ui::dialogs {

// The hover text of a symbol cell: the character, two blanks and its first keyword
// ("α  \alpha"), or "U+" and its code point in at least four hexadecimal digits ("℃  U+2103").
std::string symbol_hover_text(std::string_view ch);
// The tile size of a structure section: 158 × 60 for a "Common…" section, else 60 × 56 when an
// item has an empty slot or the section has more than three items, else 158 × 60.
toolkit::Point structure_tile_size(const commands::equation::StructureSection& section);

// What the placement buttons show for the equation at the caret ("equation.get"); both false
// when there is none.
struct EquationPlacement {
  bool display = false;
  bool numbered = false;
};
EquationPlacement equation_placement_state(App& app);

// The paging of the symbol grid: one row back (not below 0) and one row on.
std::size_t symbols_page_up(std::size_t first, std::size_t columns);
bool symbols_can_page_down(std::size_t first, std::size_t rows, std::size_t columns, std::size_t count);

// One equation drawn into `rect`: the nodes, or `linear` parsed, from the preview cache under
// `key`; the linear text centred at 11 while no picture is available.
void equation_tile(App& app, toolkit::Context& ctx, const toolkit::Rect& rect, const std::string& key,
                   std::string_view linear, const doc::MList* nodes, bool display, float font_size);
// A 22 × 22 cell showing `ch`; whether it was clicked.
bool symbol_cell(App& app, toolkit::Context& ctx, toolkit::Point at, std::string_view ch);
// A section header bar at least 240 wide and 20 high; the height it took.
float gallery_header(toolkit::Context& ctx, toolkit::Point at, float width, std::string_view title);

// The tool columns of the Equation tab; each returns the size it took.
toolkit::Point equation_conversions(App& app, toolkit::Context& ctx, toolkit::Point at);
toolkit::Point equation_normal_text(App& app, toolkit::Context& ctx, toolkit::Point at);
toolkit::Point equation_placement(App& app, toolkit::Context& ctx, toolkit::Point at);
toolkit::Point equation_close(App& app, toolkit::Context& ctx, toolkit::Point at);

}  // namespace ui::dialogs
