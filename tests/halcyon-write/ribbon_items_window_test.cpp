// The ribbon's group contents as the real program shows them under a virtual X server, read
// and clicked through the control channel: every standard tab's items in their groups and
// drawing order, and a few clicks followed into the document, the view and the saved file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "controlled_program.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"

namespace {

using base::Json;
namespace fs = std::filesystem;
using ui::ribbon::Item;
using ui::ribbon::ItemKind;

class ControlWindowRibbonItems : public control_test::ControlledProgram {
 protected:
  // The widget once it stands still; null when it is not drawn.
  Json find(std::string_view group, std::string_view kind, std::string_view label) {
    return steady_widget([&](const Json& w) {
      return w["area"] == "ribbon" && w["group"] == group && w["kind"] == kind && w["label"] == label;
    });
  }
  void click(const Json& widget) {
    ASSERT_TRUE(widget.is_object());
    const Json& rect = widget["rect"];
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
  }
  // The widget once a frame has drawn it.
  Json await(std::string_view group, std::string_view kind, std::string_view label) {
    Json w;
    EXPECT_TRUE(eventually([&] { return !(w = find(group, kind, label)).is_null(); })) << group << " " << label;
    return w;
  }
  void run(std::string_view command, Json params = Json::object()) {
    const Json reply = ask("engine.execute", Json{{"command", std::string(command)}, {"params", std::move(params)}});
    ASSERT_EQ(reply["ok"], true) << base::to_compact(reply);
  }
  void show_tab(std::string_view tab) {
    ASSERT_EQ(ask("ui.tab", Json{{"tab", std::string(tab)}})["ok"], true);
    ASSERT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["ui"]["tab"] == tab; })) << tab;
  }
  // The ribbon's controls of this frame as "group › kind label", in drawing order.
  std::vector<std::string> controls() {
    std::vector<std::string> out;
    for (const Json& w : widgets()) {
      const std::string kind = w["kind"].get<std::string>();
      if (w["area"] != "ribbon" || (kind != "button" && kind != "dropdown" && kind != "split" && kind != "checkbox")) {
        continue;
      }
      out.push_back(w["group"].get<std::string>() + " \u203A " + kind + " " + w["label"].get<std::string>());
    }
    return out;
  }
};

std::string expected_control(const Item& item) {
  std::string label(item.label);
  if (item.rule == ui::ribbon::ItemRule::CitationStyle) label = "Style: APA";
  std::string kind = "button";
  if (item.kind == ItemKind::LargeDropdown || item.kind == ItemKind::SmallDropdown) kind = "dropdown";
  if (item.kind == ItemKind::Split) kind = "split";
  if (item.kind == ItemKind::Check) kind = "checkbox";
  if (label.empty()) label = item.hover_label();
  return std::string(item.group) + " \u203A " + kind + " " + label;
}

TEST_F(ControlWindowRibbonItems, EveryTabShowsItsItemsAndClicksReachTheDocument) {
  open();
  (void)painted();
  ASSERT_EQ(ask("ui.resize", Json{{"width", 1920}, {"height", 900}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["window"][0] == 1920.0; })) << "the window keeps its width";
  for (std::string_view tab : {"Home", "Insert", "Draw", "Design", "Layout", "References", "Mailings", "Review",
                               "View", "Zotero", "Help"}) {
    show_tab(tab);
    // The items of the table appear in its order; bodies add controls of their own between.
    std::vector<std::string> seen;
    ASSERT_TRUE(eventually([&] {
      seen = controls();
      return !seen.empty() && seen.front().starts_with(std::string(ui::ribbon::tab_items(tab).front().group));
    })) << tab;
    std::size_t at = 0;
    for (const Item& item : ui::ribbon::tab_items(tab)) {
      if (item.kind == ItemKind::Body) continue;
      const std::string wanted = expected_control(item);
      while (at < seen.size() && seen[at] != wanted) ++at;
      EXPECT_LT(at, seen.size()) << tab << ": " << wanted << " missing or out of order";
    }
  }
  show_tab("Insert");
  EXPECT_FALSE(await("Header & Footer", "dropdown", "Page\nNumber").is_null());
  show_tab("Mailings");
  EXPECT_FALSE(await("Write & Insert Fields", "button", "Highlight\nMerge Fields").is_null());
  show_tab("References");
  EXPECT_FALSE(await("Citations & Bibliography", "dropdown", "Style: APA").is_null());
  show_tab("Zotero");
  (void)await("Citations", "button", "Add/Edit\nCitation");
  std::size_t zotero = 0;
  for (const Json& w : widgets()) {
    if (w["area"] == "ribbon" && w["kind"] == "button") {
      EXPECT_EQ(w["enabled"], true) << w["label"];
      ++zotero;
    }
  }
  EXPECT_EQ(zotero, 7u);
  EXPECT_FALSE(find("Citations", "button", "Add/Edit\nCitation").is_null());

  // Bold on selected text: drawn unselected, selected after a click, bold in the saved file.
  run("text.insert", Json{{"text", "Hello ribbon"}});
  run("select.all");
  show_tab("Home");
  Json bold;
  ASSERT_TRUE(eventually([&] { return !(bold = find("Font", "button", "Bold")).is_null(); }));
  EXPECT_NE(bold["hover"].get<std::string>().find("Ctrl+B"), std::string::npos) << bold["hover"];
  EXPECT_EQ(bold["selected"], false);
  click(bold);
  EXPECT_TRUE(eventually([&] { return find("Font", "button", "Bold")["selected"] == true; }));
  const fs::path saved = config_ / "bold.docx";
  run("file.save", Json{{"path", saved.string()}});
  EXPECT_EQ(control_test::shell("/usr/bin/python3 -c \"import docx,sys; print([r.bold for r in "
                                "docx.Document(sys.argv[1]).paragraphs[0].runs])\" '" +
                                saved.string() + "'"),
            "[True]");

  // Insert › Page Break adds a page.
  run("caret.docEnd");
  const std::size_t pages = ask("ui.inspect")["result"]["pages"].size();
  show_tab("Insert");
  click(await("Pages", "button", "Page Break"));
  EXPECT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["pages"].size() == pages + 1; }));

  // View › Gridlines flips with a click, and the view state follows.
  show_tab("View");
  const auto gridlines = [&] { return ask("engine.execute", Json{{"command", "view.state"}, {"params", Json::object()}})["result"]["gridlines"]; };
  EXPECT_EQ(gridlines(), false);
  click(await("Show", "checkbox", "Gridlines"));
  EXPECT_TRUE(eventually([&] { return gridlines() == true && find("Show", "checkbox", "Gridlines")["selected"] == true; }));
  click(find("Show", "checkbox", "Gridlines"));
  EXPECT_TRUE(eventually([&] { return gridlines() == false; }));

  // Review › Track Changes turns tracking on; the label then carries the mark, never selected.
  show_tab("Review");
  click(await("Tracking", "button", "Track\nChanges"));
  Json tracking;
  EXPECT_TRUE(eventually([&] { return !(tracking = find("Tracking", "button", "Track\nChanges \u2713")).is_null(); }));
  EXPECT_EQ(tracking["selected"], false);
  EXPECT_TRUE(screenshot(config_ / "ribbon-review.png").has_value());

  // In a table: the look check boxes and the style tiles, then the cell size fields.
  run("caret.docEnd");
  run("insert.table", Json{{"rows", 2}, {"cols", 3}});
  show_tab("Table Design");
  EXPECT_TRUE(eventually([&] { return !find("Table Style Options", "checkbox", "Banded Columns").is_null(); }));
  std::size_t tiles = 0;
  for (const Json& w : widgets()) tiles += w["kind"] == "tile" && w["group"] == "Table Styles" ? 1 : 0;
  EXPECT_GT(tiles, 0u);
  EXPECT_TRUE(screenshot(config_ / "ribbon-table-design.png").has_value());
  show_tab("Table Layout");
  Json height;
  EXPECT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      if (w["kind"] == "numberField" && w["label"] == "Height:") height = w;
    }
    return !height.is_null();
  }));
  EXPECT_TRUE(screenshot(config_ / "ribbon-table-layout.png").has_value());

  // A selected picture: its size, crop and alternative-text rows.
  run("caret.docEnd");
  run("insert.picture", Json{{"data", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="}});
  show_tab("Picture Format");
  (void)await("Size", "textField", "Alt:");
  EXPECT_TRUE(screenshot(config_ / "ribbon-picture-format.png").has_value());
}

}  // namespace
