// Table Layout › Sort with real keys and clicks under a window manager: it asks first, in a
// dialog that names the columns by the header row, takes the dates and the amounts for what
// they are and keeps the "Date Event Place Host Fee" row on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class SortWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The first table's cells by rows, as document.inspect gives them.
  Json cells() {
    const Json inspected = ask("document.inspect");
    for (const Json& block : inspected["result"]["blocks"]) {
      if (block["type"] == "table") return block["cells"];
    }
    return Json::array();
  }
  std::vector<std::string> column(std::size_t c) {
    std::vector<std::string> out;
    for (const Json& row : cells()) out.push_back(row[c].get<std::string>());
    return out;
  }
  // Table Layout › Sort, once its dialog is open.
  void open_sort() {
    ASSERT_NO_FATAL_FAILURE(click_widget("tab", "Table Layout", "tabs"));
    ASSERT_NO_FATAL_FAILURE(click_widget("button", "Sort", "ribbon"));
    ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "sort"; })) << base::to_compact(dialog());
  }
};

TEST_F(SortWindow, SortAsksAndKeepsTheHeaderRowOnTop) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  run("insert.table", Json{{"rows", 5}, {"cols", 5}});
  const std::vector<std::vector<std::string>> rows = {
      {"Date", "Event", "Place", "Host", "Fee"},
      {"14 June 2025", "Fair", "Hall", "Anna", "$40"},
      {"3 May 2025", "Walk", "Park", "Ben", "$5"},
      {"21 May 2025", "Quiz", "Inn", "Cleo", "$12"},
      {"1 June 2025", "Talk", "Library", "Dev", "$8"},
  };
  // Typed cell after cell, Tab between them.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      type(rows[r][c]);
      if (r + 1 < rows.size() || c + 1 < rows[r].size()) keys("Tab");
    }
  }
  ASSERT_TRUE(eventually([&] { return cells().size() == 5 && cells()[4][4] == "$8"; })) << base::to_compact(cells());

  ASSERT_NO_FATAL_FAILURE(open_sort());
  EXPECT_EQ(dialog(), (Json{{"dialog", "sort"},
                            {"column", 0},
                            {"columns", Json::array({"Date", "Event", "Place", "Host", "Fee"})},
                            {"descending", false},
                            {"header", true},
                            {"type", "date"}}));
  EXPECT_EQ(column(0)[1], "14 June 2025") << "the table is not sorted before OK";
  EXPECT_TRUE(screenshot(config_ / "sort-1366.png").has_value());
  ASSERT_EQ(ask("ui.resize", Json{{"width", 1024}, {"height", 700}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return find("button", "OK", "dialog").is_object(); }));
  EXPECT_TRUE(screenshot(config_ / "sort-1024.png").has_value());

  // Enter sorts by the dates, below the header row.
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  EXPECT_TRUE(eventually([&] {
    return column(0) == std::vector<std::string>{"Date", "3 May 2025", "21 May 2025", "1 June 2025", "14 June 2025"};
  })) << base::to_compact(cells());

  // Again by the Fee column, as amounts, largest first: chosen with the pointer.
  ASSERT_NO_FATAL_FAILURE(open_sort());
  ASSERT_NO_FATAL_FAILURE(click_widget("combo", "column", "dialog"));
  ASSERT_NO_FATAL_FAILURE(click_widget("option", "Fee", "dialog"));
  ASSERT_TRUE(eventually([&] { return dialog()["column"] == 4; })) << base::to_compact(dialog());
  EXPECT_EQ(dialog()["type"], "number");
  ASSERT_NO_FATAL_FAILURE(click_widget("radio", "Descending", "dialog"));
  ASSERT_TRUE(eventually([&] { return dialog()["descending"] == true; }));
  ASSERT_NO_FATAL_FAILURE(click_widget("button", "OK", "dialog"));
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  EXPECT_TRUE(eventually([&] { return column(4) == std::vector<std::string>{"Fee", "$40", "$12", "$8", "$5"}; }))
      << base::to_compact(cells());
  // The page has the keyboard back, in the table.
  type("!");
  EXPECT_TRUE(eventually([&] {
    const Json all = cells();
    return base::to_compact(all).find('!') != std::string::npos;
  })) << base::to_compact(cells());
}

}  // namespace
