// The drop-down menus of the Home, Insert and Design tabs, the colour picks the other tabs share,
// the Symbol grid and the table size picker.
// Each body builds its entries from the `App` of this frame (and what its opener hands over);
// `menus::draw` draws them. The picks that do more than run one command are functions of their
// own, so that they can be run without a window. Interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/ribbon/menus.h"
#include "ui/shell/ui_state.h"

namespace ui {
class App;
}

namespace ui::ribbon {

using menus::Menu;

// ---- Home ----
Menu change_case_menu(const App& app, const base::Json& given = nullptr);
Menu text_effects_menu(const App& app, const base::Json& given = nullptr);
Menu line_spacing_menu(const App& app, const base::Json& given = nullptr);
Menu underline_menu(const App& app, const base::Json& given = nullptr);
Menu find_menu(const App& app, const base::Json& given = nullptr);
Menu select_menu(const App& app, const base::Json& given = nullptr);
Menu bullets_menu(const App& app, const base::Json& given = nullptr);
Menu numbering_menu(const App& app, const base::Json& given = nullptr);
Menu multilevel_menu(const App& app, const base::Json& given = nullptr);
Menu paragraph_borders_menu(const App& app, const base::Json& given = nullptr);
Menu paste_menu(const App& app, const base::Json& given = nullptr);

// The seven bullet tiles of the Bullets menu, in one row.
std::vector<menus::Entry> bullet_library();

// ---- Colours ----
// One highlight colour: the swatch's tooltip, the value the command receives, the fill.
struct HighlightColour {
  std::string_view tooltip;
  std::string_view value;
  std::uint32_t rgb = 0;
};
// Index 0 is "No Color", which the menus show as an entry of their own.
extern const std::array<HighlightColour, 17> kHighlightColours;

// The highlight swatches of indices 1 to 16 in the grid `grid` ("hl" or "mini_hl"): rows of 5,
// 5, 5 and 1. A pick remembers the colour and applies it.
std::vector<menus::Entry> highlight_swatches(std::string_view grid);

Menu font_color_menu(const App& app, const base::Json& given = nullptr);
Menu highlight_menu(const App& app, const base::Json& given = nullptr);
Menu paragraph_shading_menu(const App& app, const base::Json& given = nullptr);

// The picks that remember a colour in the `App` before they apply it.
void pick_highlight(App& app, std::string_view value);
void pick_font_colour(App& app, const std::string& rgb);
void pick_shading_colour(App& app, std::string_view command_id, const std::string& rgb);
// The document's theme colours as the colour grid takes them.
std::vector<widgets::Rgb> document_theme_colours(const App& app);

// ---- Insert ----
Menu cover_page_menu(const App& app, const base::Json& given = nullptr);
Menu quick_parts_menu(const App& app, const base::Json& given = nullptr);
Menu shapes_menu(const App& app, const base::Json& given = nullptr);
Menu header_menu(const App& app, const base::Json& given = nullptr);
Menu footer_menu(const App& app, const base::Json& given = nullptr);
Menu page_number_menu(const App& app, const base::Json& given = nullptr);
Menu table_menu(const App& app, const base::Json& given = nullptr);
Menu quick_tables_menu(const App& app, const base::Json& given = nullptr);
Menu symbol_menu(const App& app, const base::Json& given = nullptr);

// The table size picker's pick: "insert.table" with the rows and columns.
void pick_table_size(App& app, std::uint32_t rows, std::uint32_t cols);

// The 30 symbols the Symbol drop-down always offers, in order.
extern const std::array<std::string_view, 30> kCommonSymbols;
inline constexpr std::size_t kSymbolCells = 30;
// The Symbol grid's list: the recent symbols, then the common ones that no recent symbol
// without a font repeats, cut to 30.
std::vector<RecentSymbol> symbol_grid_list(std::span<const RecentSymbol> recent);
// The grid "syms" of `list`, rows of six.
std::vector<menus::Entry> symbol_grid(const std::vector<RecentSymbol>& list);
// A symbol cell's pick: "insert.symbol", and on success the symbol becomes the most recent.
void pick_symbol(App& app, const RecentSymbol& symbol);

// Whether the table pen is the page view's active table tool.
bool table_pen_active(const App& app);

// ---- Design ----
struct ThemePreset {
  std::string_view name;
  std::string_view heading_font;
  std::string_view body_font;
};
extern const std::array<ThemePreset, 6> theme_presets;

Menu theme_colors_menu(const App& app, const base::Json& given = nullptr);
Menu theme_fonts_menu(const App& app, const base::Json& given = nullptr);
Menu paragraph_spacing_menu(const App& app, const base::Json& given = nullptr);
Menu themes_menu(const App& app, const base::Json& given = nullptr);
Menu watermark_menu(const App& app, const base::Json& given = nullptr);
Menu page_color_menu(const App& app, const base::Json& given = nullptr);

}  // namespace ui::ribbon
