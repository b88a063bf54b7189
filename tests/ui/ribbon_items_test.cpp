/*
 * Checks the ribbon's item tables against what is drawn and sent, by drawing tabs in a headless
 * window and clicking their controls. Most tests use an app whose registry keeps the program's
 * command ids but gives them handlers that do nothing, so a click can be checked without changing
 * the document. Each test draws a frame, finds a widget by group, kind and label, and reads its
 * state or clicks it and compares the recorded command. As the handlers change no state, tests
 * that need a certain state set it on the session or app before drawing.
 */
#include "ui/ribbon/ribbon_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codecs/codecs.h"
#include "commands/listing.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/icons.h"
#include "ui/ribbon/ribbon.h"
#include "ui/toolkit/widgets_kit.h"
#include "ribbon_row_fixture.h"

namespace {

using base::Json;
using ui::ribbon::Item;
using ui::ribbon::ItemKind;
using ui::ribbon::ItemRule;
using ui::toolkit::Point;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// Each tab listed here must have at least one item, or the first test stops. A tab left out is
// covered neither by the drawing test nor by the icon test.
constexpr std::string_view kItemTabs[] = {"Home",     "Insert", "Draw",   "Design",       "Layout",
                                          "References", "Mailings", "Review", "View",   "Zotero",
                                          "Help",     "Table Design", "Table Layout", "Picture Format",
                                          "Shape Format"};

// The program's commands, every one available, each only noting that it ran.
engine::session::SharedRegistry recording_registry() {
  // Starting from the real specs keeps the ids, so an item naming a command the program lacks
  // still finds none.
  std::vector<engine::session::CommandSpec> specs = engine::cmd::build_registry().specs;
  for (engine::session::CommandSpec& spec : specs) {
    // Without its availability test a command no longer depends on the selection, so table and
    // picture controls can be clicked in a document that has neither.
    spec.available = nullptr;
    // Fits the handler below, which leaves the document as it is.
    spec.edits = false;
    spec.handler = [](engine::session::Session&, const Json&) -> engine::session::Reply { return Json::object(); };
  }
  return std::make_shared<const engine::session::CommandRegistry>(
      engine::cmd::registry_of(std::move(specs)));
}

// The recording registry in place of the program's commands.
struct Ribbon : ribbon_test::RowApp {
  // Runs after RowApp has built its own session and replaces it whole, so anything set on the
  // session must be set after construction.
  Ribbon() { app.session = engine::session::Session(doc::Document::from_text("a"), services_with(recording_registry())); }
};

// The widget an item records: its kind and label as drawn.
std::pair<std::string, std::string> drawn_as(const Item& item, const ui::App& app) {
  std::string label(item.label);
  // The label in the table gives way to the session's value, such as "Style: APA".
  if (item.rule == ItemRule::CitationStyle) label = "Style: " + app.session.citation_style;
  switch (item.kind) {
    case ItemKind::LargeButton: return {"button", label};
    // A small button with no label shows just its icon and is recorded under its hover label; the
    // small drop-down below follows the same rule.
    case ItemKind::SmallButton: return {"button", label.empty() ? item.hover_label() : label};
    case ItemKind::LargeDropdown: return {"dropdown", label};
    case ItemKind::SmallDropdown: return {"dropdown", label.empty() ? item.hover_label() : label};
    case ItemKind::Split: return {"split", item.hover_label()};
    case ItemKind::Check: return {"checkbox", label};
    // A body draws widgets of its own, so no single kind and label describes it. The caller skips
    // such items before using the empty pair.
    case ItemKind::Body: break;
  }
  return {};
}

TEST(RibbonItems, EveryItemIsDrawnInItsGroupAndRunsItsCommandOnce) {
  Ribbon r;
  for (std::string_view tab : kItemTabs) {
    const std::span<const Item> items = ui::ribbon::tab_items(tab);
    ASSERT_FALSE(items.empty()) << tab;
    // Every item belongs to a group of the tab's row, the groups in row order.
    std::size_t group = 0;
    // The group index only moves forward. An item whose group lies before that of the item ahead
    // of it runs the search off the end of the row and fails, which is how the order is checked.
    const std::span<const ui::ribbon::GroupDef> row = ui::ribbon::tab_row(tab);
    for (const Item& item : items) {
      while (group < row.size() && row[group].caption != item.group) ++group;
      ASSERT_LT(group, row.size()) << tab << " › " << item.group;
    }
    r.frame(tab);
    for (const Item& item : items) {
      if (item.kind == ItemKind::Body) continue;
      const auto [kind, label] = drawn_as(item, r.app);
      const std::string where = std::string(tab) + " › " + std::string(item.group) + " › " + label;
      // Drawn again for each item, because the click on the one before may have changed the row.
      r.frame(tab);
      const std::optional<Widget> widget = r.find(item.group, kind, label);
      ASSERT_TRUE(widget) << where;
      if (item.kind != ItemKind::Check) {
        // Only the beginning is compared, so the hover text may go on after the label.
        EXPECT_EQ(widget->hover.substr(0, item.hover_label().size()), item.hover_label()) << where;
      }
      // The citation manager's buttons start a job of their own: they are only checked to be
      // enabled while none runs.
      if (item.command.starts_with("ui.zotero.")) {
        EXPECT_TRUE(widget->enabled) << where;
        continue;
      }
      // A command the program does not have yet leaves its control drawn but inert.
      const bool known = item.command.empty() || item.command.starts_with("ui.") ||
                         r.app.session.registry().find(item.command) != nullptr;
      // Cleared just before the click, so that the counts below belong to this item alone.
      r.ran.clear();
      r.click(tab, *widget);
      if (item.kind == ItemKind::LargeDropdown || item.kind == ItemKind::SmallDropdown) {
        EXPECT_TRUE(r.ran.empty()) << where;  // a drop-down only opens its menu
        r.frame(tab);
        EXPECT_TRUE(r.find(item.group, kind, label)->selected) << where << ": its menu is open";
        // Closes the menu again, so that it does not take the click meant for the next item.
        r.frame(tab, {ev::Key{"Escape", true, false, {}}});
        continue;
      }
      if (!known) {
        // Inert means both shown as disabled and sending nothing when clicked.
        EXPECT_FALSE(widget->enabled) << where;
        EXPECT_TRUE(r.ran.empty()) << where;
        continue;
      }
      ASSERT_EQ(r.ran.size(), 1u) << where;
      // The item's fixed parameters are the starting point, and the lines below replace them where
      // the value depends on state. Comments are hidden at first, so the button asks for true.
      // Shading sends the remembered colour. A check box sends the opposite of what it showed when
      // drawn.
      Json expected = item.parameters();
      std::string command(item.command);
      if (item.rule == ItemRule::ShowComments) expected = Json{{"value", true}};
      if (item.rule == ItemRule::ShadingColour) expected = Json{{"color", "FFF2CC"}};
      if (item.kind == ItemKind::Check) expected = Json{{"value", !widget->selected}};
      EXPECT_EQ(r.ran[0].first, command) << where;
      EXPECT_EQ(r.ran[0].second, expected) << where;
      // A clicked item may have opened a dialog, which would otherwise still be up when the next
      // item is drawn and clicked.
      r.app.dialog.reset();
    }
  }
}

TEST(RibbonItems, EveryIconTheTablesAndBodiesNameIsInTheCatalogue) {
  for (std::string_view tab : kItemTabs) {
    for (const Item& item : ui::ribbon::tab_items(tab)) {
      // An item may go without an icon; only a name that is given has to exist.
      if (!item.icon.empty()) { EXPECT_TRUE(ui::icons::is_known_icon(item.icon)) << tab << " " << item.icon; }
    }
  }
  // Bodies name their icons in code rather than in the item tables, so these are listed by hand.
  // An icon newly used by a body is checked only once it is added here.
  for (std::string_view icon : {"bullets", "numbering", "multilevel", "outdent", "indent", "sort", "pilcrow",
                                "alignLeft", "alignCenter", "alignRight", "justify", "textLtr", "textRtl",
                                "lineSpacing", "shading", "borders", "cellAlign", "check", "previous", "next"}) {
    EXPECT_TRUE(ui::icons::is_known_icon(icon)) << icon;
  }
}

TEST(RibbonItems, StatesAndLabelsFollowTheSessionEachFrame) {
  struct Case {
    std::string_view name;
    std::function<void(ui::App&)> set;
    std::string_view tab, group, kind, label;
    // For cases about a changing label this is false, and the real check is that the widget is
    // found: with tracking on, only the label with the tick matches.
    bool selected;
  };
  using engine::session::DrawMode;
  // Cases with an empty setter pin the state of a new session, for example the Select tool lit and
  // "All Markup" shown.
  const Case cases[] = {
      {"select tool", [](ui::App&) {}, "Draw", "Drawing Tools", "button", "Select", true},
      {"pencil tool", [](ui::App& a) { a.session.view.draw.mode = DrawMode::Pencil; }, "Draw", "Drawing Tools",
       "button", "Pencil", true},
      {"lasso never", [](ui::App&) {}, "Draw", "Drawing Tools", "button", "Lasso", false},
      {"one page", [](ui::App& a) { a.session.view.fit = "onePage"; }, "View", "Zoom", "button", "One Page", true},
      {"no fit", [](ui::App&) {}, "View", "Zoom", "button", "Page Width", false},
      {"multi page", [](ui::App& a) { a.session.view.multiPage = true; }, "View", "Zoom", "button",
       "Multiple Pages", true},
      {"gridlines on", [](ui::App& a) { a.session.view.gridlines = true; }, "View", "Show", "checkbox", "Gridlines",
       true},
      {"ruler off", [](ui::App& a) { a.session.view.ruler = false; }, "View", "Show", "checkbox", "Ruler", false},
      {"ink hidden", [](ui::App& a) { a.session.view.hideInk = true; }, "Review", "Ink", "button", "Hide\nInk", true},
      {"tracking on", [](ui::App& a) { a.session.doc.settings.trackChanges = true; }, "Review", "Tracking", "button",
       "Track\nChanges \u2713", false},
      {"tracking off", [](ui::App&) {}, "Review", "Tracking", "button", "Track\nChanges", false},
      {"markup hidden", [](ui::App& a) { a.session.view.showMarkup = false; }, "Review", "Tracking", "dropdown",
       "No Markup", false},
      {"markup shown", [](ui::App&) {}, "Review", "Tracking", "dropdown", "All Markup", false},
      {"default style", [](ui::App&) {}, "References", "Citations & Bibliography", "dropdown", "Style: APA", false},
      {"style changed", [](ui::App& a) { a.session.citation_style = "Chicago"; }, "References",
       "Citations & Bibliography", "dropdown", "Style: Chicago", false},
      {"table gridlines", [](ui::App&) {}, "Table Layout", "Table", "button", "View Gridlines", true},
      {"table pen", [](ui::App& a) { a.canvas.table_tool = ui::table_pen::TableTool::Pen; }, "Table Layout", "Draw",
       "button", "Draw\nTable", true},
      {"table eraser", [](ui::App& a) { a.canvas.table_tool = ui::table_pen::TableTool::Eraser; }, "Table Layout",
       "Draw", "button", "Eraser", true},
      {"table pen off", [](ui::App&) {}, "Table Layout", "Draw", "button", "Draw\nTable", false},
      {"format painter", [](ui::App& a) { a.session.format_painter = engine::session::FormatPainter{}; }, "Home",
       "Clipboard", "button", "Format", true},
      {"marks shown", [](ui::App& a) { a.session.view.marks = true; }, "Home", "Paragraph", "button",
       "Show/Hide \u00B6", true},
  };
  for (const Case& c : cases) {
    Ribbon r;
    // The state is set before the only frame is drawn, so the widget must read it in that same
    // frame.
    c.set(r.app);
    r.frame(c.tab);
    const std::optional<Widget> w = r.find(c.group, c.kind, c.label);
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->selected, c.selected) << c.name;
  }
}

TEST(RibbonItems, CitationManagerButtonsWaitForARunningJob) {
  Ribbon r;
  // Only the flag is raised; no job is started.
  r.app.zotero_job_running = true;
  r.frame("Zotero");
  std::size_t seen = 0;
  for (const Item& item : ui::ribbon::tab_items("Zotero")) {
    const std::optional<Widget> w = r.find(item.group, "button", item.label);
    ASSERT_TRUE(w) << item.label;
    ++seen;
    // The move past a citation follows its own availability test.
    EXPECT_EQ(w->enabled, !item.command.starts_with("ui.zotero.")) << item.label;
  }
  // Fixes the size of the tab, so an item lost from the table is noticed although the loop itself
  // would pass. Adding an item means raising this number.
  EXPECT_EQ(seen, 7u);
}

TEST(RibbonItems, ColourButtonFollowsThePenKindAndShowCommentsFlips) {
  using engine::session::DrawMode;
  struct Case {
    DrawMode mode;
    std::string_view command;
  };
  // Pencil and highlighter have a colour command of their own. Select and Eraser have none, so the
  // button falls back to that of the pen.
  const Case cases[] = {{DrawMode::Pencil, "draw.pencil"}, {DrawMode::Highlighter, "draw.highlighter"},
                        {DrawMode::Pen, "draw.pen"},       {DrawMode::Select, "draw.pen"},
                        {DrawMode::Eraser, "draw.pen"}};
  for (const Case& c : cases) {
    Ribbon r;
    r.app.session.view.draw.mode = c.mode;
    // Set in every case, so that the colour can be looked for where it must not appear. It is
    // drawn as "#123456FF", the last two digits being full opacity.
    r.app.session.view.draw.pencil.color = doc::Rgb{0x12, 0x34, 0x56};
    r.frame("Draw");
    const std::optional<Widget> split = r.find("Drawing Tools", "split", "Color");
    ASSERT_TRUE(split);
    r.click("Draw", *split);
    ASSERT_EQ(r.ran.size(), 1u);
    EXPECT_EQ(r.ran[0].first, c.command);
    // The pencil's colour shows in the bar only while the pencil is the pen kind.
    const bool bar = std::any_of(r.window.recorded().calls.begin(), r.window.recorded().calls.end(),
                                 [](const std::string& call) { return call.ends_with("#123456FF"); });
    EXPECT_EQ(bar, c.mode == DrawMode::Pencil) << c.command;
  }

  Ribbon r;
  // The recording handler does not open or close the pane, so both states are set by hand. The
  // value sent is the opposite of the one shown: a hidden pane sends true.
  for (const bool shown : {false, true}) {
    r.app.session.view.commentsPane = shown;
    r.frame("Review");
    r.ran.clear();
    r.click("Review", *r.find("Comments", "button", "Show\nComments"));
    ASSERT_EQ(r.ran.size(), 1u);
    EXPECT_EQ(r.ran[0], (std::pair<std::string, Json>{"view.commentsPane", Json{{"value", !shown}}}));
  }
}

TEST(RibbonItems, DropDownsOpenTheMenuInstalledUnderTheirId) {
  Ribbon r;
  int drawn = 0;
  // The menu's id is "Theme Colors" while the button reads "Colors", so the item has to look the
  // menu up by id and not by label.
  ui::ribbon::install_menu("Theme Colors", [&](ui::toolkit::Context&, ui::App&, Point) {
    ++drawn;
    return Point{200, 22};
  });
  r.frame("Design");
  r.click("Design", *r.find("Document Formatting", "dropdown", "Colors"));
  // The click opens the menu, and this further frame gives its body the chance to draw.
  r.frame("Design");
  // The body may be called more than once in a frame, so the exact count is left open.
  EXPECT_GT(drawn, 0);
  // A menu not installed opens empty.
  const ui::ribbon::MenuBody none = ui::ribbon::menu("No Such Menu");
  // An unknown id still yields a function that can be called. It draws nothing and reports a size
  // of zero, so a caller needs no test of its own.
  ASSERT_TRUE(none);
  EXPECT_EQ(none(r.window, r.app, Point{0, 0}), (Point{0, 0}));
  // The installed function refers to the local counter and would outlive it, so it is replaced by
  // an empty one before the test ends.
  ui::ribbon::install_menu("Theme Colors", {});
}

}  // namespace
