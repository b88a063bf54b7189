// The Mailings tab's menus: Start Mail Merge, Select Recipients and Rules.
#include <string>
#include <utility>

#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {

using base::Json;
using menus::Entry;

namespace {

// The second column is the "rule" value that rules_menu sends with mailings.rules, so picking
// "Next Record" sends {"rule": "NEXT"}.
constexpr Preset kRules[] = {{"If…Then…Else…", "IF"},
                             {"Merge Record #", "MERGEREC"},
                             {"Next Record", "NEXT"},
                             {"Skip Record If…", "SKIPIF"}};

constexpr Preset kMergeKinds[] = {{"Letters", "letters"},     {"E-mail Messages", "emails"},
                                  {"Envelopes", "envelopes"}, {"Labels", "labels"},
                                  {"Directory", "directory"}, {"Normal Word Document", "normal"}};

}  // namespace

Menu rules_menu(const App&, const Json&) { return menu_of(preset_entries(kRules, "mailings.rules", "rule")); }

// The check mark follows the merge kind held in the session: "labels" checks Labels. A kind that
// is in no row leaves the whole menu unchecked.
Menu start_mail_merge_menu(const App& app, const Json&) {
  const std::string& kind = app.session.merge.kind;
  std::vector<Entry> entries;
  for (const Preset& p : kMergeKinds) {
    // An empty kind counts as "normal", so a session without a chosen kind shows Normal Word
    // Document as checked.
    const bool checked = kind == p.value || (kind.empty() && p.value == "normal");
    entries.push_back(menus::check(p.label, checked, "mailings.start", one_member("kind", std::string(p.value))));
  }
  return menu_of(std::move(entries));
}

// The first entry opens the newRecipientList dialog, while the second runs ui.openRecipientList,
// which takes no parameters here.
Menu select_recipients_menu(const App&, const Json&) {
  return menus::with_width(menus::kMenuWidth, {menus::command("Type a New List\u2026", "ui.dialog",
                                                              menus::text_param("name", "newRecipientList")),
                                               menus::command("Use an Existing List\u2026", "ui.openRecipientList")});
}

}  // namespace ui::ribbon

namespace ui::menus {

// The static array outlives the call, as the returned span requires. The first column holds the
// ids used for lookup.
std::span<const MenuDef> mailings_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Rules", ribbon::rules_menu},
      {"Start Mail Merge", ribbon::start_mail_merge_menu},
      {"Select Recipients", ribbon::select_recipients_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
