// The ribbon's menus and the mini toolbar as the real program shows them under a virtual X
// server, driven and read through the control channel: the table size picker, the highlight
// swatches, the Symbol grid with its recent symbols, and the mini toolbar over a selection.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "controlled_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class ControlWindowMenus : public control_test::ControlledProgram {
 protected:
  void tab(std::string_view name) {
    click_then("tab", name, "tabs", [&] { return ask("ui.inspect")["result"]["ui"]["tab"] == name; });
  }
  // The words of the saved document's body XML.
  std::string saved_xml(std::string_view name) {
    const fs::path saved = config_ / std::string(name);
    EXPECT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", saved.string()}}}})["ok"],
              true);
    return control_test::shell(
        "/usr/bin/python3 -c \"import zipfile,sys; "
        "print(zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())\" '" +
        saved.string() + "'");
  }
  std::vector<std::string> labels(const std::vector<Json>& items) {
    std::vector<std::string> out;
    for (const Json& w : items) out.push_back(w["label"].get<std::string>());
    return out;
  }
  // How many items stand in each row, top to bottom.
  static std::vector<std::size_t> per_row(const std::vector<Json>& items) {
    std::vector<std::size_t> rows;
    double top = -1;
    for (const Json& w : items) {
      if (w["rect"][1].get<double>() != top) rows.push_back(0);
      top = w["rect"][1].get<double>();
      ++rows.back();
    }
    return rows;
  }
};

TEST_F(ControlWindowMenus, TablePickerNamesTheSizeAndInsertsIt) {
  open();
  (void)painted();
  tab("Insert");
  click_then("dropdown", "Add a Table", "ribbon", [&] { return find("text", "Insert Table", "popup").is_object(); });
  std::vector<Json> cells;
  for (const Json& c : all("menuItem", "popup")) {
    if (c["label"] == "") cells.push_back(c);
  }
  ASSERT_EQ(cells.size(), 80u);
  const auto [x, y] = centre(cells[1 * 10 + 2]["rect"]);  // row 2, column 3
  ASSERT_EQ(ask("ui.move", Json{{"x", x}, {"y", y}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return find("text", "3\u00D72 Table", "popup").is_object(); }));
  click(cells[12]);
  EXPECT_TRUE(eventually([&] { return all("menuItem", "popup").empty(); })) << "the pick closes the drop-down";
  (void)saved_xml("table.docx");
  EXPECT_EQ(control_test::shell("/usr/bin/python3 -c \"import docx,sys; t=docx.Document(sys.argv[1]).tables[0]; "
                                "print(len(t.rows), len(t.columns))\" '" +
                                (config_ / "table.docx").string() + "'"),
            "2 3");
}

TEST_F(ControlWindowMenus, HighlightSwatchesAndTheButtonApplyTeal) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "Highlighted words"}});
  run("select.all");
  click_then("arrow", "Text Highlight Color", "ribbon", [&] { return all("menuItem", "popup").size() == 17; });
  std::vector<Json> swatches = all("menuItem", "popup");
  swatches.pop_back();  // "No Color"
  const std::vector<std::string> names = labels(swatches);
  EXPECT_EQ(names.front(), "Yellow");
  EXPECT_EQ(names.back(), "White");
  EXPECT_EQ(per_row(swatches), (std::vector<std::size_t>{5, 5, 5, 1}));
  click_then("menuItem", "Teal", "popup", [&] { return all("menuItem", "popup").empty(); });
  EXPECT_NE(saved_xml("teal.docx").find("w:highlight w:val=\"darkCyan\""), std::string::npos);
  // Cleared, then a plain click on the button applies dark cyan again.
  run("format.highlight", Json{{"color", "none"}});
  EXPECT_EQ(saved_xml("cleared.docx").find("darkCyan"), std::string::npos);
  click(find("split", "Text Highlight Color", "ribbon"));
  EXPECT_TRUE(
      eventually([&] { return saved_xml("again.docx").find("w:highlight w:val=\"darkCyan\"") != std::string::npos; }));
}

TEST_F(ControlWindowMenus, SymbolGridPutsTheInsertedSymbolFirst) {
  open();
  (void)painted();
  tab("Insert");
  click_then("dropdown", "Symbol", "ribbon", [&] { return all("menuItem", "popup").size() == 31; });
  std::vector<Json> cells = all("menuItem", "popup");
  cells.pop_back();  // "More Symbols…"
  EXPECT_EQ(cells.front()["label"], "\u00A9");
  EXPECT_EQ(cells.back()["label"], "\u2026");
  EXPECT_EQ(per_row(cells), (std::vector<std::size_t>{6, 6, 6, 6, 6}));
  click_then("menuItem", "\u03C0", "popup", [&] { return all("menuItem", "popup").empty(); });
  EXPECT_NE(base::to_compact(ask("document.inspect")).find("\u03C0"), std::string::npos);
  const Json recent = ask("ui.inspect")["result"]["ui"]["recentSymbols"];
  ASSERT_TRUE(recent.is_array() && !recent.empty()) << base::to_compact(recent);
  EXPECT_EQ(recent[0], (Json{{"ch", "\u03C0"}, {"font", ""}}));
  click_then("dropdown", "Symbol", "ribbon", [&] { return all("menuItem", "popup").size() == 31; });
  cells = all("menuItem", "popup");
  cells.pop_back();
  const std::vector<std::string> shown = labels(cells);
  EXPECT_EQ(shown.front(), "\u03C0");
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "\u03C0"), 1);
  EXPECT_EQ(shown.size(), 30u);
}

TEST_F(ControlWindowMenus, MiniToolbarFollowsTheSelectionAndAppliesTheFontColour) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "A line of text to format"}});
  EXPECT_TRUE(all("button", "miniToolbar").empty()) << "a caret alone shows no bar";
  run("select.all");
  ASSERT_TRUE(eventually([&] { return find("split", "Font Color", "miniToolbar").is_object(); }));
  // A dialog hides it, and it comes back when the dialog closes.
  ASSERT_EQ(ask("engine.execute", Json{{"command", "ui.dialog"}, {"params", Json{{"name", "goto"}}}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return all("split", "miniToolbar").empty(); })) << "dialog open";
  ASSERT_EQ(ask("ui.closeDialog")["ok"], true);
  ASSERT_TRUE(eventually([&] { return find("split", "Font Color", "miniToolbar").is_object(); }));
  click(find("split", "Font Color", "miniToolbar"));
  EXPECT_TRUE(eventually([&] { return saved_xml("red.docx").find("w:color w:val=\"C00000\"") != std::string::npos; }));
  // A collapsed selection hides it.
  run("caret.docEnd");
  EXPECT_TRUE(eventually([&] { return all("split", "miniToolbar").empty(); })) << "collapsed selection";
}

// The open menu takes the arrows, Enter and Escape; the page behind it gets none of them.
TEST_F(ControlWindowMenus, ArrowsEnterAndEscapeWorkTheOpenMenu) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "Body"}});
  const auto key = [&](std::string_view name) {
    ASSERT_EQ(ask("ui.key", Json{{"key", std::string(name)}})["ok"], true);
    settled();
  };
  tab("Insert");
  // The table grid: Down steps onto the first cell, then the arrows walk the grid.
  click_then("dropdown", "Add a Table", "ribbon", [&] { return find("text", "Insert Table", "popup").is_object(); });
  for (const char* k : {"down", "right", "right", "down"}) key(k);
  EXPECT_TRUE(eventually([&] { return find("text", "3\u00D72 Table", "popup").is_object(); }));
  key("enter");
  EXPECT_TRUE(eventually([&] { return all("menuItem", "popup").empty(); })) << "Enter chooses and closes";
  (void)saved_xml("keys-table.docx");
  EXPECT_EQ(control_test::shell("/usr/bin/python3 -c \"import docx,sys; t=docx.Document(sys.argv[1]).tables[0]; "
                                "print(len(t.rows), len(t.columns))\" '" +
                                (config_ / "keys-table.docx").string() + "'"),
            "2 3");
  // The Symbol grid: Down, Right, Right lands on the third symbol; Left and Right in a row.
  click_then("dropdown", "Symbol", "ribbon", [&] { return all("menuItem", "popup").size() == 31; });
  const std::string third = all("menuItem", "popup")[2]["label"].get<std::string>();
  for (const char* k : {"down", "right", "right", "right", "left"}) key(k);
  key("enter");
  EXPECT_TRUE(eventually([&] { return all("menuItem", "popup").empty(); }));
  EXPECT_NE(base::to_compact(ask("document.inspect")).find(third), std::string::npos) << third;
  // Escape closes the menu and leaves the document as it was. Its properties are left out: the save
  // above may finish (and count a revision) while the menu is open.
  const auto content = [&] {
    Json result = ask("document.inspect")["result"];
    result.erase("properties");
    return base::to_compact(result);
  };
  const std::string before = content();
  click_then("dropdown", "Symbol", "ribbon", [&] { return all("menuItem", "popup").size() == 31; });
  key("down");
  key("esc");
  EXPECT_TRUE(eventually([&] { return all("menuItem", "popup").empty(); })) << "Escape closes the menu";
  EXPECT_EQ(content(), before);
}

// The page's context menu answers Down and Enter too: over a selection its first row is Cut.
TEST_F(ControlWindowMenus, ContextMenuTakesDownAndEnter) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "alpha beta gamma"}});
  run("select.all");
  Json caret;
  ASSERT_TRUE(eventually([&] { return (caret = ask("ui.inspect")["result"]["caret"]).is_object(); }));
  const double x = caret["x"].get<double>() - 20, y = caret["y"].get<double>() + caret["h"].get<double>() / 2;
  ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}, {"button", "right"}})["ok"], true);
  settled();
  for (const char* k : {"down", "enter"}) {
    ASSERT_EQ(ask("ui.key", Json{{"key", k}})["ok"], true);
    settled();
  }
  EXPECT_TRUE(eventually([&] {
    return base::to_compact(ask("document.inspect")).find("alpha") == std::string::npos;
  })) << "Cut was not chosen: " << base::to_compact(ask("document.inspect"));
}

}  // namespace
