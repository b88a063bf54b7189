// The drop-down menus of the Draw, Layout, References, Mailings, Review and View tabs and of the
// table, picture and shape tabs: each body
// builds its entries from the `App` of this frame and `menus::draw` draws them. Each is found
// by the id the ribbon's item table gives its drop-down (its hover label unless named).
// Interface thread only.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/ribbon/menus.h"

namespace ui {
class App;
}
namespace commands::page_layout {
struct Paper;
}

namespace ui::ribbon {

using menus::Menu;

// A menu of `entries` that is at least `min_width` wide (0: no minimum).
inline Menu menu_of(std::vector<menus::Entry> entries, float min_width = menus::kMenuWidth) {
  return menus::with_width(min_width, std::move(entries));
}
// The parameters {key: value}.
inline base::Json one_member(std::string_view key, base::Json value) {
  return base::Json{{std::string(key), std::move(value)}};
}

// A menu choice given as a (label, parameter value) row.
struct Preset {
  std::string_view label;
  std::string_view value;
};
// One `command` entry per preset, each with the parameters {key: value}.
std::vector<menus::Entry> preset_entries(std::span<const Preset> presets, std::string_view command,
                                         std::string_view key);
// "0.25 pt": the number in its shortest form in the translated template.
std::string points_label(double value);

// ---- Draw ----
// `given`: {"tool": "pen", "pencil" or "highlighter"}; without it, the drawing mode when that
// is a pen kind, else the pen.
Menu pen_color_menu(const App& app, const base::Json& given = nullptr);
Menu pen_thickness_menu(const App& app, const base::Json& given = nullptr);

// ---- Layout ----
// "A4   8.27\" × 11.69\"": the name, three blanks, and the width and height in inches with two
// decimals (an exact tie goes to the even digit).
std::string paper_size_label(const commands::page_layout::Paper& size);
// Points shown as inches with two decimals.
std::string inches_text(float points);

Menu margins_menu(const App& app, const base::Json& given = nullptr);
Menu orientation_menu(const App& app, const base::Json& given = nullptr);
Menu size_menu(const App& app, const base::Json& given = nullptr);
Menu columns_menu(const App& app, const base::Json& given = nullptr);
Menu breaks_menu(const App& app, const base::Json& given = nullptr);
Menu line_numbers_menu(const App& app, const base::Json& given = nullptr);
Menu hyphenation_menu(const App& app, const base::Json& given = nullptr);
// The Arrange group's, which the picture and shape tabs show too.
Menu group_menu(const App& app, const base::Json& given = nullptr);
Menu rotate_menu(const App& app, const base::Json& given = nullptr);

// ---- References ----
Menu toc_menu(const App& app, const base::Json& given = nullptr);
Menu toc_add_text_menu(const App& app, const base::Json& given = nullptr);
Menu citation_style_menu(const App& app, const base::Json& given = nullptr);

// ---- Mailings ----
Menu rules_menu(const App& app, const base::Json& given = nullptr);
Menu start_mail_merge_menu(const App& app, const base::Json& given = nullptr);
Menu select_recipients_menu(const App& app, const base::Json& given = nullptr);

// ---- Review ----
Menu markup_menu(const App& app, const base::Json& given = nullptr);
Menu accept_menu(const App& app, const base::Json& given = nullptr);
Menu reject_menu(const App& app, const base::Json& given = nullptr);

// ---- View ----
Menu interface_theme_menu(const App& app, const base::Json& given = nullptr);

// ---- Tables ----
// What the Styles menu may offer for the table at the caret.
struct TableStyleRights {
  bool can_modify = false;  // the table names a table style of the style sheet
  bool can_delete = false;  // ... which is not a built-in one
};
TableStyleRights table_style_rights(const App& app);
Menu table_styles_menu(const App& app, const base::Json& given = nullptr);
Menu table_borders_menu(const App& app, const base::Json& given = nullptr);
Menu table_select_menu(const App& app, const base::Json& given = nullptr);
Menu table_delete_menu(const App& app, const base::Json& given = nullptr);
Menu autofit_menu(const App& app, const base::Json& given = nullptr);
Menu table_shading_menu(const App& app, const base::Json& given = nullptr);
// "table.deleteStyle"; a refusal becomes the window's notice.
void delete_table_style(App& app);

// ---- Pictures and shapes ----
Menu picture_corrections_menu(const App& app, const base::Json& given = nullptr);
Menu picture_color_menu(const App& app, const base::Json& given = nullptr);
Menu picture_transparency_menu(const App& app, const base::Json& given = nullptr);
Menu picture_styles_menu(const App& app, const base::Json& given = nullptr);
Menu picture_border_menu(const App& app, const base::Json& given = nullptr);
Menu shape_fill_menu(const App& app, const base::Json& given = nullptr);
Menu shape_outline_menu(const App& app, const base::Json& given = nullptr);
Menu outline_weight_menu(const App& app, const base::Json& given = nullptr);
Menu shape_effects_menu(const App& app, const base::Json& given = nullptr);
Menu shadow_menu(const App& app, const base::Json& given = nullptr);
Menu glow_menu(const App& app, const base::Json& given = nullptr);
Menu glow_colors_menu(const App& app, const base::Json& given = nullptr);
Menu soft_edges_menu(const App& app, const base::Json& given = nullptr);

// The first selected shape's outline colour and glow size, when it has them.
std::optional<std::string> selected_outline_colour(const App& app);
std::optional<float> selected_glow_size(const App& app);

}  // namespace ui::ribbon

namespace ui::menus {
std::span<const MenuDef> draw_menus();
std::span<const MenuDef> layout_menus();
std::span<const MenuDef> references_menus();
std::span<const MenuDef> mailings_menus();
std::span<const MenuDef> review_menus();
std::span<const MenuDef> view_menus();
std::span<const MenuDef> table_menus();
std::span<const MenuDef> object_menus();
}  // namespace ui::menus
