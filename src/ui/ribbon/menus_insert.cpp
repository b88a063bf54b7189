// The Insert tab's menus: Cover Page, Quick Parts, Shapes, Header, Footer, Page Number, the
// Table drop-down with its size picker and Quick Tables, and the Symbol grid.
#include <string>
#include <utility>

#include "ui/shell/app.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/dialogs/symbol.h"
#include "ui/page_view/table_pen.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// The label is for the reader and the second word is the "kind" sent with insert.shape: "Oval"
// sends "ellipse".
constexpr std::pair<std::string_view, std::string_view> kShapes[] = {
    {"Rectangle", "rectangle"}, {"Rounded Rectangle", "roundedRectangle"},
    {"Oval", "ellipse"},        {"Triangle", "triangle"},
    {"Diamond", "diamond"},     {"Line", "line"},
    {"Arrow", "arrow"},         {"Star", "star"},
    {"Heart", "heart"}};

// The Header and Footer menus: three presets, a separator, edit and remove.
Menu story_menu(std::string_view insert, std::string_view third_label, std::string_view third_preset,
                std::string_view edit_label, std::string_view edit, std::string_view remove_label,
                std::string_view remove) {
  // Header and Footer share the two blank presets, and the caller supplies only what differs. The
  // first three entries run the same insert command with another "preset"; editing and removing
  // are commands of their own without parameters.
  return menus::with_width(
      menus::kMenuWidth, {menus::command("Blank", insert, menus::text_param("preset", "blank")),
                          menus::command("Blank (Three Columns)", insert, menus::text_param("preset", "blankThree")),
                          menus::command(third_label, insert, menus::text_param("preset", third_preset)),
                          menus::separator(), menus::command(edit_label, edit), menus::command(remove_label, remove)});
}

}  // namespace

Menu cover_page_menu(const App&, const Json&) {
  return menus::with_width(menus::kMenuWidth, {menus::command("Studio cover", "insert.coverPage")});
}

Menu quick_parts_menu(const App& app, const Json&) {
  // The part's name is both the label and the value sent under "insert"; its content is not needed
  // here. With no saved parts the menu holds only the "Field" entry.
  std::vector<Entry> entries;
  // The session keeps the parts in a map ordered by the bytes of their names.
  for (const auto& [name, part] : app.session.quick_parts) {
    entries.push_back(menus::button(name, false, "insert.quickParts", Json{{"insert", name}}));
  }
  entries.push_back(menus::command("Field\u2026", "ui.dialog", menus::text_param("name", "field")));
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

Menu shapes_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  // Besides its kind, each shape entry sends "select" as true.
  for (const auto& [label, kind] : kShapes)
    entries.push_back(menus::command(label, "insert.shape", Json{{"kind", std::string(kind)}, {"select", true}}));
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

Menu header_menu(const App&, const Json&) {
  // The third preset is what sets this menu apart: a document title here, a page number in the
  // footer menu.
  return story_menu("insert.header", "Document Title", "title", "Edit Header", "insert.editHeader", "Remove Header",
                    "insert.removeHeader");
}

Menu footer_menu(const App&, const Json&) {
  return story_menu("insert.footer", "Page Number", "pageNumber", "Edit Footer", "insert.editFooter", "Remove Footer",
                    "insert.removeFooter");
}

Menu page_number_menu(const App&, const Json&) {
  // The first four entries run one command and differ in their parameters. Only the top and bottom
  // entries give an "align", and "Page X of Y" gives a "format" instead. "Current Position" sends
  // its position alone.
  return menus::with_width(
      menus::kMenuWidth,
      {menus::command("Top of Page", "insert.pageNumber", Json{{"position", "top"}, {"align", "right"}}),
       menus::command("Bottom of Page", "insert.pageNumber", Json{{"position", "bottom"}, {"align", "center"}}),
       menus::command("Page X of Y", "insert.pageNumber", Json{{"position", "bottom"}, {"format", "x of y"}}),
       menus::command("Current Position", "insert.pageNumber", Json{{"position", "current"}}),
       menus::command("Format Page Numbers\u2026", "layout.pageNumberFormat")});
}

// Rows come before columns, and table_menu passes this function directly to the size picker, so
// the order must match the picker's callback. Three rows by two columns send rows 3 and cols 2.
void pick_table_size(App& app, std::uint32_t rows, std::uint32_t cols) {
  (void)app.run_command("insert.table", Json{{"rows", rows}, {"cols", cols}});
}

bool table_pen_active(const App& app) { return app.canvas.table_tool == table_pen::TableTool::Pen; }

Menu table_menu(const App& app, const Json&) {
  // The menu is built anew from the App, so the "Draw Table" check mark follows the page view's
  // active tool. "Quick Tables" is also the name under which insert_menus lists that submenu.
  return menus::with_width(menus::kMenuWidth,
                           {menus::size_picker(pick_table_size), menus::separator(),
                            menus::command("Insert Table\u2026", "ui.dialog", menus::text_param("name", "insertTable")),
                            menus::check("Draw Table", table_pen_active(app), "table.draw"),
                            menus::command("Convert Text to Table\u2026", "table.fromText"),
                            menus::submenu("Quick Tables", "Quick Tables")});
}

Menu quick_tables_menu(const App&, const Json&) {
  // A submenu: no minimum width of its own; its command entries are 200 wide.
  return menus::with_width(0, {menus::command("Tabular List", "table.quick", menus::text_param("kind", "tabular")),
                               menus::command("Matrix", "table.quick", menus::text_param("kind", "matrix")),
                               menus::command("Calendar", "table.quick", menus::text_param("kind", "calendar"))});
}

// ---- Symbols ----

const std::array<std::string_view, 30> kCommonSymbols = {
    "\u00A9", "\u00AE", "\u2122", "\u00A7", "\u00B6", "\u20AC", "\u00A3", "\u00A5", "\u00B0", "\u00B1",
    "\u2260", "\u2264", "\u2265", "\u00F7", "\u00D7", "\u221E", "\u00B5", "\u03B1", "\u03B2", "\u03C0",
    "\u03A9", "\u2211", "\u221A", "\u2192", "\u2190", "\u2713", "\u2605", "\u2665", "\u2014", "\u2026"};

std::vector<RecentSymbol> symbol_grid_list(std::span<const RecentSymbol> recent) {
  // The recent symbols come first, in the order given, and are not checked against one another.
  std::vector<RecentSymbol> list(recent.begin(), recent.end());
  // The count is fixed before common symbols are appended, so the search below looks at recent
  // entries alone.
  const std::size_t recent_count = list.size();
  for (const std::string_view symbol : kCommonSymbols) {
    if (list.size() >= kSymbolCells) break;
    // Only a recent entry without a font stands for the common symbol.
    bool shown = false;
    // A recent symbol with a font may look different, so it does not hide the plain one. With a
    // recent © that has no font, the common © is skipped; with a font set, both are shown.
    for (std::size_t i = 0; i < recent_count && !shown; ++i) shown = list[i].ch == symbol && list[i].font.empty();
    // One recent entry can rule out at most one common symbol, so the list always reaches 30. Two
    // recent ones, of which one is a © without a font, leave room for 28 common symbols, and the
    // final "…" drops out.
    if (!shown) list.push_back(RecentSymbol{std::string(symbol), ""});
  }
  // This cut matters only when more than 30 recent symbols come in; the loop above never goes past
  // the limit.
  if (list.size() > kSymbolCells) list.resize(kSymbolCells);
  return list;
}

void pick_symbol(App& app, const RecentSymbol& symbol) {
  Json params{{"char", symbol.ch}};
  // The font is left out when empty, so the command can tell a plain symbol from one with a named
  // font.
  if (!symbol.font.empty()) params["font"] = symbol.font;
  // A symbol is remembered only after it has really been inserted, so a failed pick leaves the
  // recent list alone.
  if (app.run_command("insert.symbol", std::move(params))) {
    dialogs::remember_recent_symbol(app, symbol.ch, symbol.font);
  }
}

std::vector<Entry> symbol_grid(const std::vector<RecentSymbol>& list) {
  std::vector<Entry> cells;
  cells.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Entry cell;
    cell.kind = menus::EntryKind::Cell;
    cell.enabled = menus::Enabled::Always;  // a failing insertion only closes the menu
    cell.grid = "syms";
    cell.label = list[i].ch;
    cell.translate = false;
    cell.text_size = 16;
    // The tooltip names the font, so it is empty for the common symbols.
    cell.tooltip = list[i].font;
    cell.command = "insert.symbol";
    // These parameters are built the same way as in pick_symbol, which the action calls; change
    // both together.
    cell.params = Json{{"char", list[i].ch}};
    if (!list[i].font.empty()) cell.params["font"] = list[i].font;
    // Here i counts from 0, so rows end at 5, 11, 17, 23 and 29: thirty cells fill five rows.
    cell.row_end = i % 6 == 5;
    // The action keeps its own copy of the symbol. The list that symbol_menu passes in is a
    // temporary, so a reference would dangle by the time of a click.
    cell.action = [symbol = list[i]](App& app) { pick_symbol(app, symbol); };
    cells.push_back(std::move(cell));
  }
  return cells;
}

Menu symbol_menu(const App& app, const Json&) {
  std::vector<Entry> entries = symbol_grid(symbol_grid_list(app.ui.recent_symbols));
  entries.push_back(menus::separator());
  entries.push_back(menus::command("More Symbols\u2026", "ui.dialog", menus::text_param("name", "symbol")));
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

}  // namespace ui::ribbon

namespace ui::menus {

// The span refers to the static table, which outlives the call.
std::span<const MenuDef> insert_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Cover Page", ribbon::cover_page_menu}, {"Quick Parts", ribbon::quick_parts_menu},
      {"Shapes", ribbon::shapes_menu},         {"Header", ribbon::header_menu},
      {"Footer", ribbon::footer_menu},         {"Page Number", ribbon::page_number_menu},
      {"Table", ribbon::table_menu},           {"Quick Tables", ribbon::quick_tables_menu},
      {"Symbol", ribbon::symbol_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
