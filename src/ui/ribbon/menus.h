// Drop-down menus as data: a menu body is a pure builder that lists its entries (catalog label,
// kind, command and parameters, enabled rule, checked or selected state, or a custom action)
// from the `App` of this frame, and one renderer draws any such list on the pop-up layer and
// carries out a pick. Ribbon drop-downs find their body by the menu id their item table gives.
// Interface thread only; builders keep nothing between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/ribbon/ribbon.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {
class App;
}

namespace ui::menus {

// The minimum widths a menu sets before its first entry.
inline constexpr float kMenuWidth = 200;       // ribbon drop-downs
inline constexpr float kSmallMenuWidth = 180;  // Home Font and Paragraph drop-downs, mini toolbar colours
// The table size grid.
inline constexpr std::uint32_t kPickerRows = 8;
inline constexpr std::uint32_t kPickerColumns = 10;

enum class EntryKind : std::uint8_t {
  Command,         // label, the command's shortcut, at least 200 wide
  Check,           // a check mark before the label, at least 200 wide, no shortcut
  ContextCommand,  // like Command without a minimum width
  Button,          // a plain button: no shortcut, no minimum width
  Selectable,      // a row at least 200 wide drawn selected while `checked`
  Heading,         // a plain label
  Separator,
  Submenu,     // opens the menu named by `submenu` beside it
  Cell,        // one cell of a grid: a text button or, with `fill`, a colour swatch
  ColourGrid,  // the theme and standard colours; `pick_colour` acts on a pick
  SizePicker,  // the table size grid; `pick_size` acts on a pick
};

// When an entry can be picked: while its command is available, always, or never (a rule of
// the menu's own holds it off).
enum class Enabled : std::uint8_t { ByCommand, Always, Never };

struct Entry {
  EntryKind kind = EntryKind::Command;
  // The English catalog key, translated when drawn; shown as it stands when `translate` is off.
  std::string label;
  bool translate = true;
  std::string command;
  base::Json params = base::Json::object();
  Enabled enabled = Enabled::ByCommand;
  bool checked = false;  // the check mark, or a selectable row's selection
  // Runs in place of the command on a pick (remembered colours, recent symbols ...).
  std::function<void(App&)> action;

  // Grid cells: the grid's id, whether the row ends after this cell, the text size of a text
  // cell, a swatch's fill and size, the hover text, and painting over the cell.
  std::string grid;
  bool row_end = false;
  float text_size = 0;
  std::optional<toolkit::Color> fill;
  float cell_size = 18;
  std::string tooltip;
  std::function<void(toolkit::Painter&, const toolkit::Rect&, const theme::InterfacePalette&)> paint;

  std::string submenu;                                                          // Submenu: the opened menu's id
  std::vector<widgets::Rgb> theme_colours;                                      // ColourGrid
  std::function<void(App&, const std::string&)> pick_colour;                    // ColourGrid: "RRGGBB"
  std::function<void(App&, std::uint32_t rows, std::uint32_t cols)> pick_size;  // SizePicker
};

struct Menu {
  float min_width = 0;   // 0: none (submenus)
  float max_height = 0;  // 0: no limit; else the entries scroll vertically beyond it
  std::vector<Entry> entries;
};

// ---- Building entries ----
Menu with_width(float min_width, std::vector<Entry> entries);
// {key: value} with a text value.
base::Json text_param(std::string_view key, std::string_view value);

Entry command(std::string_view label, std::string_view command_id, base::Json params = base::Json::object());
Entry check(std::string_view label, bool checked, std::string_view command_id,
            base::Json params = base::Json::object());
Entry context_command(std::string_view label, std::string_view command_id, base::Json params = base::Json::object());
Entry separator();
Entry heading(std::string_view label);
Entry submenu(std::string_view label, std::string_view menu_id);
// A plain button that runs `command_id` with `params`, always enabled; `translate` off shows
// the label as it stands.
Entry button(std::string_view label, bool translate, std::string_view command_id, base::Json params);
Entry selectable(std::string_view label, bool selected, std::string_view command_id, base::Json params);
Entry colour_grid(std::vector<widgets::Rgb> theme_colours, std::function<void(App&, const std::string&)> pick);
Entry size_picker(std::function<void(App&, std::uint32_t, std::uint32_t)> pick);

// Whether an entry can be picked now.
bool is_enabled(const App& app, const Entry& entry);

// What a pick of `entry` does, without closing anything: its action, or its command with its
// parameters through `App::run_command` (the reply is dropped).
void pick(App& app, const Entry& entry);

// Draws `menu` from `origin` and carries out this frame's pick, which closes the menu chain.
// Returns the size it took.
toolkit::Point draw(toolkit::Context& ctx, App& app, toolkit::Point origin, const Menu& menu);

// ---- Menus by id ----
// Values an opener hands its body besides the `App` (the ink tool of the Color menu ...); null
// when there are none.
using MenuBuilder = Menu (*)(const App& app, const base::Json& given);
struct MenuDef {
  std::string_view id;
  MenuBuilder build;
};

// The builder of a menu id, from every table of menus; none for an unknown id.
MenuBuilder find(std::string_view id);
// Every menu id, table by table.
std::vector<std::string_view> menu_ids();

// The body a ribbon drop-down opens for a menu id: builds the menu each frame and draws it. An
// unknown id draws an empty pop-up.
ribbon::MenuBody body(std::string_view id, base::Json given = nullptr);

// Hands every menu of the tables to the ribbon's drop-downs under its id; a drop-down whose
// item names that id opens it. Run once the interface starts (again is harmless).
void install_ribbon_menus();

// The tables of menus, one per owner.
std::span<const MenuDef> home_menus();
std::span<const MenuDef> insert_menus();
std::span<const MenuDef> design_menus();

}  // namespace ui::menus
