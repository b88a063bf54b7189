// The References tab's menus: Table of Contents, Add Text and Citation Style.
#include <string>
#include <utility>

#include "commands/references/citations.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {

using base::Json;
using menus::Entry;

// Both tables run references.toc; they differ in the number of levels, and only the second passes
// a title. Removing a table is a command of its own without parameters.
Menu toc_menu(const App&, const Json&) {
  return menu_of({menus::command("Automatic Table 1 (3 levels)", "references.toc", one_member("levels", 3)),
                     menus::command("Automatic Table 2 (2 levels)", "references.toc",
                                    Json{{"levels", 2}, {"title", "Table of Contents"}}),
                     menus::command("Remove Table of Contents", "references.removeToc")});
}

// Level 0 stands for "not in the table of contents"; the loop adds levels 1 to 3, so the second
// one sends {"level": 2}.
Menu toc_add_text_menu(const App&, const Json&) {
  std::vector<Entry> entries = {menus::command("Do Not Show in TOC", "references.addText", one_member("level", 0))};
  for (int level = 1; level <= 3; ++level) {
    // The template is translated before the number goes in, so the label is already final and
    // translate is switched off for it.
    Entry e = menus::command(i18n::fill(i18n::tr("Level {n}"), {{"n", std::to_string(level)}}), "references.addText",
                             one_member("level", level));
    e.translate = false;
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

// A style is checked when its name equals the session's citation_style exactly. If that name is
// not among styles(), no entry is checked.
Menu citation_style_menu(const App& app, const Json&) {
  std::vector<Entry> entries;
  for (const commands::references::CitationStyle& style : commands::references::styles()) {
    const std::string name(style.name);
    Entry e = menus::check(name, name == app.session.citation_style, "references.citationStyle",
                           one_member("style", name));
    e.translate = false;  // a style's name
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

}  // namespace ui::ribbon

namespace ui::menus {

// The static array keeps the returned span valid; the names are the lookup ids of the drop-downs.
std::span<const MenuDef> references_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Table of Contents", ribbon::toc_menu},
      {"Add Text", ribbon::toc_add_text_menu},
      {"Citation Style", ribbon::citation_style_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
