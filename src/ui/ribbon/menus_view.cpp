// The View tab's menu: Interface Theme.
#include <utility>

#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"
#include "ui/toolkit/theme.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// One row of the theme menu: `choice` is compared with the current setting, `label` goes to the
// entry as its text, and `name` is sent as the `value` parameter of "ui.theme".
struct InterfaceTheme {
  theme::ThemeChoice choice;
  std::string_view label;
  std::string_view name;
};
// The order here is the order of the entries in the menu.
constexpr InterfaceTheme kInterfaceThemes[] = {
    {theme::ThemeChoice::System, "Use system setting", "system"},
    {theme::ThemeChoice::Light, "Light", "light"},
    {theme::ThemeChoice::Dark, "Dark", "dark"},
    {theme::ThemeChoice::FrostDay, "Frost Day", "frost-day"},
    {theme::ThemeChoice::FrostNight, "Frost Night", "frost-night"},
};

}  // namespace

Menu interface_theme_menu(const App& app, const Json&) {
  std::vector<Entry> entries;
  for (const InterfaceTheme& row : kInterfaceThemes) {
    // The selected flag comes from `app.ui.theme` on each build, so a list made earlier does not
    // follow a later change.
    entries.push_back(
        menus::selectable(row.label, app.ui.theme == row.choice, "ui.theme", menus::text_param("value", row.name)));
  }
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

}  // namespace ui::ribbon

namespace ui::menus {

// The table is static, so the returned span stays valid after the call.
std::span<const MenuDef> view_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Interface Theme", ribbon::interface_theme_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
