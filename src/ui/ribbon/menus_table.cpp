// The Table Design and Table Layout menus: table styles, shading, borders, selection, deletion
// and AutoFit.
#include <string>
#include <utility>

#include "commands/table/table_style.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// Unlike a Preset, each row names its own command, so one table can mix commands and choices()
// needs no further arguments. The fields are views, which is fine for the string literals used
// below but would dangle on temporary strings.
struct Choice {
  std::string_view label;
  std::string_view command;
  std::string_view key;    // empty: no parameters
  std::string_view value;
};

constexpr Choice kBorders[] = {{"All Borders", "table.borders", "kind", "all"},
                               {"Outside Borders", "table.borders", "kind", "outside"},
                               {"Inside Borders", "table.borders", "kind", "inside"},
                               {"No Border", "table.borders", "kind", "none"},
                               {"Top Border", "table.borders", "kind", "top"},
                               {"Bottom Border", "table.borders", "kind", "bottom"}};

// The rows have an empty key because the command name says everything; their value is never read.
constexpr Choice kSelect[] = {{"Select Cell", "table.selectCell", "", ""},
                              {"Select Row", "table.selectRow", "", ""},
                              {"Select Table", "table.selectTable", "", ""}};

constexpr Choice kDelete[] = {{"Delete Cells", "table.deleteCells", "", ""},
                              {"Delete Columns", "table.deleteColumn", "", ""},
                              {"Delete Rows", "table.deleteRow", "", ""},
                              {"Delete Table", "table.deleteTable", "", ""}};

constexpr Choice kAutofit[] = {{"AutoFit Contents", "table.autofit", "mode", "contents"},
                               {"AutoFit Window", "table.autofit", "mode", "window"},
                               {"Fixed Column Width", "table.autofit", "mode", "fixed"}};

// Turns the rows into entries in table order; the four menus that use it differ only in the table
// they pass.
Menu choices(std::span<const Choice> list) {
  std::vector<Entry> entries;
  for (const Choice& c : list) {
    // Without a key the parameters are an empty object, not {"": ""}. "Top Border" gives {"kind":
    // "top"}, while "Select Row" gives {}.
    Json params = c.key.empty() ? Json::object() : Json{{std::string(c.key), std::string(c.value)}};
    entries.push_back(menus::command(c.label, c.command, std::move(params)));
  }
  return menu_of(std::move(entries));
}

// An entry enabled by a rule of the menu's own rather than by the command's availability.
Entry by_rule(Entry entry, bool enabled) {
  // Both outcomes are set explicitly, so whatever state the entry was created with no longer
  // counts.
  entry.enabled = enabled ? menus::Enabled::Always : menus::Enabled::Never;
  return entry;
}

}  // namespace

// Starts with both rights false and returns them so at the first thing that is missing: a caret in
// a table, the table itself, or a style named by it. A style name that the style sheet does not
// contain also leaves both false.
TableStyleRights table_style_rights(const App& app) {
  TableStyleRights rights;
  const doc::Pos& caret = app.session.selection.focus;
  // This test has to come before the path is shortened: the size is unsigned, and taking 3 from a
  // shorter path would wrap round to a huge length.
  if (!doc::in_table(caret.path)) return rights;
  // The last three steps of the caret's path lie inside the table, so dropping them gives the
  // table's own path: five steps leave two. The view borrows the caret's data and must not outlive
  // it.
  const doc::PathView table_path(caret.path.data(), caret.path.size() - 3);
  const doc::Table* table = app.session.doc.table_at(caret.story, table_path);
  if (table == nullptr || !table->props.style) return rights;
  for (const doc::Style& style : app.session.doc.styles.styles) {
    if (style.id != *table->props.style) continue;
    rights.can_modify = style.kind == doc::StyleKind::Table;
    // Deleting requires everything that modifying does and, in addition, a style that is not built
    // in, so can_delete is never true alone.
    rights.can_delete = rights.can_modify && !commands::table_style::is_builtin(style);
    break;
  }
  return rights;
}

// A successful reply needs no message, as only a failed one carries a text to show.
void delete_table_style(App& app) {
  const UiResult reply = app.run_command("table.deleteStyle", Json::object());
  if (!reply) app.set_notice(reply.error().text);
}

// The rights are worked out from the caret each time the menu is built, so the entries follow the
// table the caret is in. "New Table Style…" depends on no table and is left out of by_rule.
Menu table_styles_menu(const App& app, const Json&) {
  const TableStyleRights rights = table_style_rights(app);
  Entry remove = by_rule(menus::command("Delete Table Style", "table.deleteStyle"), rights.can_delete);
  // The action runs the same command that the entry names, but also passes the text of a failed
  // reply to the notice.
  remove.action = delete_table_style;
  return menu_of({menus::command("New Table Style…", "ui.dialog", Json{{"name", "newTableStyle"}}),
                     by_rule(menus::command("Modify Table Style…", "ui.dialog", Json{{"name", "modifyTableStyle"}}),
                             rights.can_modify),
                     std::move(remove)});
}

Menu table_borders_menu(const App&, const Json&) { return choices(kBorders); }
Menu table_select_menu(const App&, const Json&) { return choices(kSelect); }
Menu table_delete_menu(const App&, const Json&) { return choices(kDelete); }
Menu autofit_menu(const App&, const Json&) { return choices(kAutofit); }

// "No Color" sends a null colour straight to table.shading.
Menu table_shading_menu(const App& app, const Json&) {
  return menus::with_width(menus::kSmallMenuWidth,
                           {menus::command("No Color", "table.shading", Json{{"color", nullptr}}),
                            menus::colour_grid(document_theme_colours(app), [](App& a, const std::string& rgb) {
                              // A picked colour goes through pick_shading_colour with the
                              // command's name, not directly to run_command as in the shape menus.
                              pick_shading_colour(a, "table.shading", rgb);
                            })});
}

}  // namespace ui::ribbon

namespace ui::menus {

// The array is static because the returned span only points to it. The names are lookup ids, so
// they must match those the ribbon uses.
std::span<const MenuDef> table_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Table Styles", ribbon::table_styles_menu}, {"Table Borders", ribbon::table_borders_menu},
      {"Table Select", ribbon::table_select_menu}, {"Delete", ribbon::table_delete_menu},
      {"AutoFit", ribbon::autofit_menu},           {"Table Shading", ribbon::table_shading_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
