// The table's Sort dialog on the headless window: whether it takes the first row for a header,
// how it names the columns and the kind it starts with, and the sort its OK runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_kit_text.h"
#include "ui/dialogs/sort.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;
namespace ev = ui::toolkit::event;

class SortDialogTest : public ::testing::Test {
 protected:
  App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;

  void SetUp() override { frames(2); }  // the first two frames draw nothing

  // A table made of tab-separated lines, the caret in its last cell.
  void table_of(std::string_view lines) {
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", std::string(lines)}}));
    ASSERT_TRUE(app.run_command("select.all", Json::object()));
    ASSERT_TRUE(app.run_command("table.fromText", Json{{"separator", "tab"}}));
  }
  const doc::Table& table() const {
    for (const doc::BlockPtr& block : app.session.doc.body) {
      if (const doc::Table* t = block->table()) return *t;
    }
    static const doc::Table none;
    return none;
  }
  // The first cell of every row, top to bottom.
  std::vector<std::string> first_column() const {
    std::vector<std::string> out;
    for (const doc::Row& row : table().rows) out.push_back(commands::cell_text(row.cells.at(0)));
    return out;
  }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ctx.run_frame(app);
  }
  Json form() const { return app.dialog ? app.dialog->to_json().value() : Json(nullptr); }
};

TEST_F(SortDialogTest, TheFirstRowIsTakenForAHeaderWhenItDiffersFromTheRowsBelow) {
  struct Case {
    const char* name;
    std::string_view lines;
    bool bold_first_row;
    bool header;
  };
  const Case cases[] = {
      {"words above dates", "Date\tEvent\n12 May 2025\tFair\n3 May 2025\tWalk", false, true},
      {"words above numbers", "Event\tFee\nFair\t$40\nWalk\t12.50", false, true},
      {"bold over plain", "Name\tTown\nAnna\tLeeds\nBen\tYork", true, true},
      {"words all through", "Name\tTown\nAnna\tLeeds\nBen\tYork", false, false},
      {"numbers all through", "3\t1\n2\t5\n1\t4", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(table_of(c.lines));
    if (c.bold_first_row) {
      ASSERT_TRUE(app.run_command("caret.docStart", Json::object()));
      ASSERT_TRUE(app.run_command("table.selectRow", Json::object()));
      ASSERT_TRUE(app.run_command("format.bold", Json{{"value", true}}));
    }
    EXPECT_EQ(ui::dialogs::first_row_is_header(app.session.doc, table()), c.header);
  }
  // A row marked to repeat as a header is one, whatever it holds.
  ASSERT_NO_FATAL_FAILURE(table_of("3\t1\n2\t5\n1\t4"));
  ASSERT_TRUE(app.run_command("caret.docStart", Json::object()));
  ASSERT_TRUE(app.run_command("table.repeatHeader", Json{{"value", true}}));
  EXPECT_TRUE(ui::dialogs::first_row_is_header(app.session.doc, table()));
}

// The "Date Event Place Host Fee" table: the dialog names the columns by their headings,
// starts on the dates, and OK sorts below the header; the box unticked names them by number.
TEST_F(SortDialogTest, OkSortsByTheChosenColumnBelowTheHeader) {
  ASSERT_NO_FATAL_FAILURE(table_of("Date\tEvent\tPlace\tHost\tFee\n"
                                   "14 June 2025\tFair\tHall\tAnna\t$40\n"
                                   "3 May 2025\tWalk\tPark\tBen\t$5\n"
                                   "21 May 2025\tQuiz\tInn\tCleo\t$12"));
  ASSERT_TRUE(app.run_command("table.sort", Json::object()));  // no parameters: the dialog asks
  ASSERT_TRUE(app.dialog);
  EXPECT_EQ(form(), (Json{{"dialog", "sort"},
                          {"column", 0},
                          {"columns", Json::array({"Date", "Event", "Place", "Host", "Fee"})},
                          {"descending", false},
                          {"header", true},
                          {"type", "date"}}));
  EXPECT_EQ(first_column()[0], "Date") << "nothing sorted before OK";

  // The Fee column is numbers; descending.
  ctx.dialog_choices["column"] = 4;
  frames(1);
  EXPECT_EQ(form()["type"], "number");
  ctx.dialog_clicks.insert("Descending");
  frames(1);
  ctx.next_input.events.emplace_back(ev::Key{"Enter", true, false, {}});
  frames(1);
  EXPECT_FALSE(app.dialog);
  EXPECT_EQ(first_column(), (std::vector<std::string>{"Date", "14 June 2025", "21 May 2025", "3 May 2025"}));

  // Unticked, the columns are numbered and the first row sorts with the others.
  ASSERT_TRUE(app.run_command("table.sort", Json::object()));
  ctx.dialog_clicks.insert("My table has a header row");
  frames(1);
  EXPECT_EQ(form()["header"], false);
  EXPECT_EQ(form()["columns"][0], "Column 1");
  EXPECT_EQ(form()["type"], "text");
  ctx.next_input.events.emplace_back(ev::Key{"Enter", true, false, {}});
  frames(1);
  EXPECT_EQ(first_column(), (std::vector<std::string>{"14 June 2025", "21 May 2025", "3 May 2025", "Date"}));
}

TEST_F(SortDialogTest, OutsideATableNoDialogOpens) {
  ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "No table here"}}));
  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "sort"}}).value(), (Json{{"dialog", nullptr}}));
  EXPECT_FALSE(app.run_command("table.sort", Json::object()).has_value());
  EXPECT_FALSE(app.dialog);
}

}  // namespace
