// The Review tab's menus: Display for Review, Accept and Reject.
#include <string>
#include <utility>

#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {

using base::Json;
using menus::Entry;

// Both entries run review.markup and differ only in the "value" text, "all" or "noMarkup". Neither
// is checked, so the menu does not show the current display mode.
Menu markup_menu(const App&, const Json&) {
  return menu_of({menus::command("All Markup", "review.markup", one_member("value", "all")),
                     menus::command("No Markup", "review.markup", one_member("value", "noMarkup"))});
}

// One change and all changes are separate commands, not one command with a parameter; reject_menu
// is built the same way.
Menu accept_menu(const App&, const Json&) {
  return menu_of({menus::command("Accept This Change", "review.accept"),
                     menus::command("Accept All Changes", "review.acceptAll")});
}

Menu reject_menu(const App&, const Json&) {
  return menu_of({menus::command("Reject Change", "review.reject"),
                     menus::command("Reject All Changes", "review.rejectAll")});
}

}  // namespace ui::ribbon

namespace ui::menus {

// The span points into a static array, so it stays valid for the caller.
std::span<const MenuDef> review_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Display for Review", ribbon::markup_menu},
      {"Accept", ribbon::accept_menu},
      {"Reject", ribbon::reject_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
