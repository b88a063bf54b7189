// The page view's right-click menu: an equation menu while an equation is edited, otherwise the
// text menu with spelling suggestions, the clipboard, synonyms, dialogs, a new comment and the
// picture and table entries. Menus are immediate-mode bodies drawn into a `MenuArea` each
// frame; a pick runs its command and asks the area to close. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::canvas {

// One row a menu drew this frame, for the host and for inspection.
struct MenuRow {
  enum class Kind : std::uint8_t { Label, WeakLabel, ItalicLabel, Button, StrongButton, Separator, Submenu };
  Kind kind = Kind::Button;
  std::string label;
  std::string shortcut;
  bool enabled = true;
  toolkit::Rect rect;
};

// Where a menu body lays its rows out: one column from `origin` down, at least `min_width`
// wide; `submenu` names the submenu open beside it (kept by the host across frames). The host
// keeps the menus inside `bounds`, when it gives them: an open submenu goes where its size in
// the last frame fits beside the row, and a submenu whose size is not known yet is laid out
// `measuring`: its rows paint nothing and cannot be chosen.
struct MenuArea {
  toolkit::Context& ctx;
  toolkit::Point origin;
  float min_width = 0;
  std::string* submenu = nullptr;
  std::vector<MenuRow> rows;
  std::vector<MenuRow> submenu_rows;  // the rows its open submenus drew
  std::vector<toolkit::Rect> popups;  // this menu's rectangle and its open submenus'
  bool close = false;                 // a pick asks the host to close the whole menu
  float next_y = 0;
  std::optional<toolkit::Rect> key_cursor;  // the row the arrow keys stand on, lit as if hovered
  bool key_choose = false;                  // Enter chose that row
  bool measuring = false;
  std::optional<toolkit::Rect> bounds;
  std::optional<toolkit::Point> submenu_size;  // the open submenu's size in the last frame

  MenuArea(toolkit::Context& context, toolkit::Point at, float width, std::string* open_submenu)
      : ctx(context), origin(at), min_width(width), submenu(open_submenu), next_y(at.y) {}

  // Adds a row; true when it was chosen with the primary button this frame.
  bool row(MenuRow::Kind kind, std::string label, std::string shortcut = {}, bool enabled = true);
  void separator() { row(MenuRow::Kind::Separator, {}); }
  // A submenu row; true while its submenu is open (hovered or clicked), with the submenu's
  // area placed beside the row.
  std::optional<MenuArea> submenu_row(const std::string& label);
  // Takes over what an open submenu drew and whether it asks to close.
  void adopt(MenuArea& sub);
  // The width the column takes.
  float width() const;
};

// One command entry: translated label, the command's shortcut text, enabled while the command
// is available; a pick runs the command and closes the menu.
void context_menu_command(MenuArea& menu, App& app, std::string_view label, std::string_view command_id,
                          base::Json params);

// The submenus.
void synonyms_menu(MenuArea& menu, App& app, const base::Json& words);
void table_insert_menu(MenuArea& menu, App& app);
void table_delete_menu(MenuArea& menu, App& app);

// The menu's body for this frame.
void context_menu(App& app, MenuArea& menu);

// The host: while the menu is open, draws it at the place of the right click and closes it on
// a pick, on a press outside it or on Escape. Returns whether it is still open.
bool context_menu_popup(App& app, toolkit::Context& ctx);

// Whether a point lies on the menu as the last frame drew it.
bool on_context_menu(const App& app, toolkit::Point p);

}  // namespace ui::canvas
