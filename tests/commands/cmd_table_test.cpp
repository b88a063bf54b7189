// The table commands' locating helpers and the row, column and cell structure commands,
// run through the session's dispatcher on small fixture tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/table.h"
#include "commands/table/table.h"
#include "commands/table/table_style.h"
#include "commands/table/table_text.h"
#include "para_cmd_util.h"
#include "program_services.h"

namespace {

using namespace para_test;
namespace table = commands::table;
using table::CellRef;

// The refusal as a handler words it when called directly. Through the dispatcher the command's id
// stands between the two halves, as in "not available: table.autofit: the cursor isn't in a
// table", so the two forms can't share one constant.
constexpr const char* kNotInTable = "not available: the cursor isn't in a table";

// A table whose cells hold "r.c", `columns` grid columns of `width` points each.
doc::Table grid_table(std::size_t rows, std::size_t columns, float width = 100) {
  // create takes the width of the whole table, so the column width is multiplied up: 3 columns of
  // 100 make a 300 pt table. Tests that insert or distribute columns count on this total.
  doc::Table t = doc::Table::create(rows, columns, width * static_cast<float>(columns));
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      // The cell's block list is replaced, not added to, so a cell holds exactly one paragraph.
      // Its path therefore ends in block 0 and its text is three characters long for single-digit
      // indexes, which is where the end offsets of 3 in the selection tests come from.
      t.rows[r].cells[c].blocks =
          doc::Blocks{doc::share_block(para(std::to_string(r) + "." + std::to_string(c)))};
    }
  }
  return t;
}

// "before", the table, "after" in the body, the caret in the table's cell (row, cell).
Session session_with(doc::Table t, std::uint32_t row = 0, std::uint32_t cell = 0) {
  // The order of these three blocks fixes the paths used throughout: body index 0 is "before", 1
  // the table and 2 "after". When a command removes the table, "after" moves up to index 1.
  doc::Document d = doc_of({"before"});
  d.body.push_back(doc::share_block(std::move(t)));
  d.body.push_back(doc::share_block(para("after")));
  Session s(std::move(d), program_services());
  // A path inside a table reads body index, row, cell, block in the cell. A nested table goes on
  // in the same way: {1, 1, 1, 1, 0, 0, 0} is block 1 of cell (1, 1), then row 0, cell 0, block 0
  // of the table found there.
  s.selection = Selection::caret(at({1, row, cell, 0}, 0));
  return s;
}

// Returns a reference into the session's document, so it is only good until the next command, undo
// or redo changes that document. Tests that compare a table across a command copy it into a
// doc::Table first.
const doc::Table& table_of(const Session& s, doc::Path path = {1}) {
  const doc::Table* t = s.doc.table_at(doc::StoryRef::body(), path);
  // A fatal ASSERT can't be used in a function that returns a value, so a missing table is
  // recorded as a failure and the static empty table is returned. The reference stays valid that
  // way, though indexing its rows would still be out of range.
  EXPECT_NE(t, nullptr);
  static const doc::Table empty;
  return t != nullptr ? *t : empty;
}

// The texts of the table's cells, row by row.
std::vector<std::vector<std::string>> texts_of(const doc::Table& t) {
  std::vector<std::vector<std::string>> out;
  for (const doc::Row& row : t.rows) {
    std::vector<std::string> line;
    for (const doc::Cell& c : row.cells) line.push_back(commands::cell_text(c));
    out.push_back(std::move(line));
  }
  return out;
}

// ---- Availability and location ----

TEST(TableCommands, OutsideATableTheGuardedCommandsAreUnavailable) {
  Session s = session_with(grid_table(2, 2));
  s.selection = Selection::caret(at({2}, 0));  // the paragraph after the table
  std::size_t guarded = 0;
  // Walks the whole command list instead of naming the guarded commands, so a table command added
  // later is tested here without further work. The count after the loop then has to be raised,
  // which makes the choice between guarded and unguarded a deliberate one.
  for (const CommandSpec& spec : table::commands()) {
    SCOPED_TRACE(spec.id);
    if (spec.id == "table.fromText" || spec.id == "table.quick" || spec.id == "table.cellMargins" ||
        spec.id == "table.borderPainter") {
      // available gives back an empty optional when the command can run and a reason when it
      // can't, so has_value being false means usable. These four work without a caret in a table.
      EXPECT_FALSE(spec.available(s).has_value());
      continue;
    }
    ++guarded;
    EXPECT_EQ(error_of(s, spec.id), "not available: " + spec.id + ": the cursor isn't in a table");
  }
  EXPECT_EQ(guarded, 30u);
  // Reached without the registry's test, a handler refuses the same way.
  const Reply direct = table::merge(s, Json::object());
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.error().fmt(), kNotInTable);
  // The refused merge must leave the table as it was, so the row count is checked after the direct
  // call as well.
  EXPECT_EQ(table_of(s).rows.size(), 2u);
}

TEST(TableLocation, SelectedCellsFollowTheEndsOfTheSelection) {
  doc::Table outer = grid_table(3, 4);
  // The nested table becomes block 1 of cell (1, 1), after the cell's own paragraph, and the empty
  // paragraph becomes block 2. The added body blocks stand at 3 (a second table) and 4.
  outer.rows[1].cells[1].blocks.push_back(doc::share_block(grid_table(2, 2)));
  outer.rows[1].cells[1].blocks.push_back(doc::share_block(para("")));
  Session s = session_with(std::move(outer));
  s.doc.body.push_back(doc::share_block(grid_table(2, 2)));
  s.doc.body.push_back(doc::share_block(para("")));

  struct Case {
    const char* name;
    doc::Pos anchor, focus;
    std::vector<CellRef> want;
  };
  // The focus decides which table is meant, and the anchor only widens the selection when it lies
  // in the same table. Anchor (2, 3) and focus (0, 1) give rows 0 to 2 and columns 1 to 3, nine
  // cells, whichever end came first. With the anchor in table 1 and the focus in table 3 only the
  // focus's cell counts. An anchor before the table, or a focus after it, gives no cell.
  const std::vector<Case> cases = {
      {"rectangle made upwards", at({1, 2, 3, 0}, 1), at({1, 0, 1, 0}, 0),
       {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}},
      {"collapsed", at({1, 2, 1, 0}, 0), at({1, 2, 1, 0}, 0), {{2, 1}}},
      {"anchor before the table", at({0}, 0), at({1, 2, 0, 0}, 0), {}},
      {"focus after the table", at({1, 1, 0, 0}, 0), at({2}, 0), {}},
      {"into another table", at({1, 0, 0, 0}, 0), at({3, 1, 0, 0}, 0), {{1, 0}}},
      {"into a nested table", at({1, 0, 0, 0}, 0), at({1, 1, 1, 1, 1, 1, 0}, 0), {{1, 1}}},
      {"within the nested table", at({1, 1, 1, 1, 0, 0, 0}, 0), at({1, 1, 1, 1, 1, 1, 0}, 0),
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.selection = Selection{c.anchor, c.focus};
    EXPECT_EQ(table::selected_cells(s), c.want);
  }
  // The caret in the nested table makes the inner table the one the commands work on.
  s.selection = Selection::caret(at({1, 1, 1, 1, 0, 1, 0}, 0));
  // The nested table has two rows and grows to three, while the outer one had three from the start
  // and keeps them. The new row takes index 0, so the caret's path reads the same as before
  // although it now stands in the new, empty row.
  run(s, "table.insertRowAbove");
  EXPECT_EQ(table_of(s, {1, 1, 1, 1}).rows.size(), 3u);
  EXPECT_EQ(table_of(s).rows.size(), 3u);
  EXPECT_EQ(s.selection.focus.path, (doc::Path{1, 1, 1, 1, 0, 1, 0}));
}

TEST(TableLocation, PlaceCaretClampsAndSelectPartEndsInTheLastParagraph) {
  doc::Table t = grid_table(3, 3);
  t.rows[2].cells.pop_back();  // row 2 has two cells
  t.rows[0].cells[2].blocks.push_back(doc::share_block(grid_table(1, 1)));
  t.rows[0].cells[2].blocks.push_back(doc::share_block(para("")));
  Session s = session_with(std::move(t));

  // The row is clamped first and the cell then against that row's own length: 99 becomes row 2,
  // and 5 becomes cell 1 because row 2 has only two cells. Clamping the cell against the grid's
  // three columns would point past the end of the row.
  table::place_caret(s, doc::Path{1}, 99, 5);
  EXPECT_EQ(s.selection, Selection::caret(at({1, 2, 1, 0}, 0)));
  table::place_caret(s, doc::Path{7}, 0, 0);  // no table there: the clamped path
  EXPECT_EQ(s.selection, Selection::caret(s.doc.clamp_pos(at({7}, 0))));

  s.selection = Selection::caret(at({1, 0, 1, 0}, 0));
  run(s, "table.selectRow");
  // The last cell of row 0 holds its paragraph, a nested table and an empty paragraph, so the
  // selection ends in block 2 at offset 0. The whole table ends in row 2's second cell instead,
  // after the three characters of "2.1".
  EXPECT_EQ(s.selection, (Selection{at({1, 0, 0, 0}, 0), at({1, 0, 2, 2}, 0)}));
  run(s, "table.selectTable");
  EXPECT_EQ(s.selection, (Selection{at({1, 0, 0, 0}, 0), at({1, 2, 1, 0}, 3)}));
  s.selection = Selection::caret(at({1, 1, 2, 0}, 1));
  run(s, "table.selectCell");
  EXPECT_EQ(s.selection, (Selection{at({1, 1, 2, 0}, 0), at({1, 1, 2, 0}, 3)}));
  // A cell whose last paragraph lies inside a nested table.
  table::select_part(s, doc::Path{1, 0, 2, 1}, table::OneCell{0, 0});
  EXPECT_EQ(s.selection.focus, at({1, 0, 2, 1, 0, 0, 0}, 3));  // "0.0"
  EXPECT_TRUE(s.history.undo_stack.empty());  // selecting leaves no undo step
}

TEST(TableLocation, MarkTableChangedRenewsTheStampsInsideTheTableOnly) {
  doc::Table t = grid_table(2, 2);
  t.rows[1].cells[1].blocks.push_back(doc::share_block(grid_table(1, 1)));
  Session s = session_with(std::move(t));
  // The paragraph is looked up again by its path at each call, so the comparison holds whether
  // marking changes the paragraph in place or puts a fresh copy in the tree. A pointer kept from
  // before could miss the second case.
  const auto stamp = [&s](doc::Path p) { return s.doc.para_at(doc::StoryRef::body(), p)->stamp; };
  const auto before = stamp({0});
  const auto cell = stamp({1, 0, 1, 0});
  const auto nested = stamp({1, 1, 1, 1, 0, 0, 0});
  // The nested paragraph has to be renewed along with the outer cells', while the paragraph before
  // the table keeps its stamp. The marking thus goes down through the cells' blocks and doesn't
  // spill into the body.
  ASSERT_TRUE(table::mark_table_changed(s, doc::Path{1}));
  EXPECT_EQ(stamp({0}), before);
  EXPECT_NE(stamp({1, 0, 1, 0}), cell);
  EXPECT_NE(stamp({1, 1, 1, 1, 0, 0, 0}), nested);
}

TEST(TableModel, SyncCellWidthsSumsTheGridUnderEachCell) {
  doc::Table t = grid_table(2, 3, 50);
  // The grid is changed without touching the cells, so their widths are stale until the sync. In
  // row 0 the first cell covers columns 0 and 1, 10 + 20 = 30, and the second covers column 2,
  // also 30. In row 1 the second cell starts at column 1 and its span of 5 is cut off at the
  // grid's end, 20 + 30 = 50.
  t.grid = {10, 20, 30};
  t.rows[0].cells[0].props.span = 2;
  t.rows[0].cells[1].props.span = 0;  // read as 1
  t.rows[1].cells[1].props.span = 5;  // runs past the grid
  // This cell starts past the grid, since the one before it claims all that is left. The odd value
  // of 77 shows that such a cell keeps its width instead of being set to 0.
  t.rows[1].cells[2].props.width = 77;
  t.sync_cell_widths();
  EXPECT_EQ(t.rows[0].cells[0].props.width, 30.0F);
  EXPECT_EQ(t.rows[0].cells[1].props.width, 30.0F);
  EXPECT_EQ(t.rows[0].cells[2].props.width, 50.0F);  // past the grid: unchanged
  EXPECT_EQ(t.rows[1].cells[0].props.width, 10.0F);
  EXPECT_EQ(t.rows[1].cells[1].props.width, 50.0F);
  EXPECT_EQ(t.rows[1].cells[2].props.width, 77.0F);
}

// ---- Rows and columns ----

TEST(TableStructure, InsertRowsStandTogetherBesideTheCaretRow) {
  Session s = session_with(grid_table(4, 2));
  // Three rows are selected, so three are inserted, and they stand together below the focus's row
  // 1, not below the last selected row 3. The caret goes to the first new row, index 2, and keeps
  // the focus's cell 1.
  s.selection = Selection{at({1, 3, 0, 0}, 0), at({1, 1, 1, 0}, 0)};  // rows 1-3, made upwards
  run(s, "table.insertRowBelow");
  EXPECT_EQ(texts_of(table_of(s)),
            (std::vector<std::vector<std::string>>{
                {"0.0", "0.1"}, {"1.0", "1.1"}, {"", ""}, {"", ""}, {"", ""}, {"2.0", "2.1"}, {"3.0", "3.1"}}));
  EXPECT_EQ(s.selection, Selection::caret(at({1, 2, 1, 0}, 0)));

  Session one = session_with(grid_table(2, 2), 1, 1);
  run(one, "table.insertRowAbove");
  EXPECT_EQ(texts_of(table_of(one)),
            (std::vector<std::vector<std::string>>{{"0.0", "0.1"}, {"", ""}, {"1.0", "1.1"}}));
  EXPECT_EQ(one.selection, Selection::caret(at({1, 1, 1, 0}, 0)));
}

TEST(TableStructure, InsertColumnKeepsTheTableWidth) {
  Session s = session_with(grid_table(2, 3), 0, 2);
  run(s, "table.insertColumnRight");
  // The table was 3 × 100 = 300 pt wide and stays so: four columns at 75. In the next session 3 ×
  // 156 = 468 becomes 4 × 117. The caret moves into the new column, index 3 when inserted to the
  // right of column 2 and index 1 when inserted to the left of column 1.
  EXPECT_EQ(table_of(s).grid, (std::vector<float>{75, 75, 75, 75}));
  EXPECT_EQ(texts_of(table_of(s))[0], (std::vector<std::string>{"0.0", "0.1", "0.2", ""}));
  EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 3, 0}, 0)));

  Session left = session_with(grid_table(1, 3, 156), 0, 1);
  run(left, "table.insertColumnLeft");
  EXPECT_EQ(table_of(left).grid, (std::vector<float>{117, 117, 117, 117}));
  EXPECT_EQ(texts_of(table_of(left))[0], (std::vector<std::string>{"0.0", "", "0.1", "0.2"}));
  EXPECT_EQ(left.selection, Selection::caret(at({1, 0, 1, 0}, 0)));

  // At the column limit the command goes through run, not error_of, and the table must compare
  // equal afterwards: it does nothing instead of reporting an error.
  Session full = session_with(grid_table(1, doc::Table::kMaxColumns, 8), 0, 0);
  const doc::Table before = table_of(full);
  run(full, "table.insertColumnLeft");
  EXPECT_EQ(table_of(full), before);
}

TEST(TableStructure, DeletingRowsAndColumns) {
  // Every row selected: the table goes and the caret lands in the following paragraph.
  Session all = session_with(grid_table(3, 2));
  all.selection = Selection{at({1, 0, 0, 0}, 0), at({1, 2, 1, 0}, 0)};
  run(all, "table.deleteRow");
  EXPECT_EQ(all.doc.body.size(), 2u);
  EXPECT_EQ(all.selection, Selection::caret(at({1}, 0)));
  EXPECT_EQ(text_of(all, {1}), "after");

  // The earlier end before the table: nothing is deleted, the caret goes to cell 0.
  Session outside = session_with(grid_table(3, 2));
  outside.selection = Selection{at({0}, 0), at({1, 2, 1, 0}, 0)};
  run(outside, "table.deleteRow");
  EXPECT_EQ(table_of(outside).rows.size(), 3u);
  EXPECT_EQ(outside.selection, Selection::caret(at({1, 2, 0, 0}, 0)));

  // Rows 1 and 2 go, and the caret stays at index 1, which is now the old row 3. Both ends of the
  // selection lie in the table here, unlike the case before it.
  Session rows = session_with(grid_table(4, 1));
  rows.selection = Selection{at({1, 1, 0, 0}, 0), at({1, 2, 0, 0}, 0)};
  run(rows, "table.deleteRow");
  EXPECT_EQ(texts_of(table_of(rows)), (std::vector<std::vector<std::string>>{{"0.0"}, {"3.0"}}));
  EXPECT_EQ(rows.selection, Selection::caret(at({1, 1, 0, 0}, 0)));

  // A spanning caret cell narrows; a cell covering only the removed column goes.
  doc::Table spans = grid_table(2, 3);
  // Row 0 becomes "0.0" over column 0 and "0.1" over columns 1 and 2. The cell it had for column 2
  // has to be popped, or the row would cover four columns of a three-column grid.
  spans.rows[0].cells[1].props.span = 2;
  spans.rows[0].cells.pop_back();
  Session col = session_with(std::move(spans), 0, 1);
  // The caret is in row 0's second cell, which starts at column 1, so column 1 is the one removed.
  // That cell shrinks from a span of 2 to 1 and keeps its text, while row 1 loses "1.1" and keeps
  // "1.2". Removing cells by their index instead of the column they cover would be wrong in rows
  // with spans.
  run(col, "table.deleteColumn");
  EXPECT_EQ(table_of(col).grid.size(), 2u);
  EXPECT_EQ(table_of(col).rows[0].cells[1].props.span, 1u);
  EXPECT_EQ(texts_of(table_of(col)), (std::vector<std::vector<std::string>>{{"0.0", "0.1"}, {"1.0", "1.2"}}));
  EXPECT_EQ(col.selection, Selection::caret(at({1, 0, 0, 0}, 0)));

  // With a single column there would be no grid left, so the whole table goes, and the caret lands
  // in "after", just as when all rows are deleted.
  Session single = session_with(grid_table(2, 1));
  run(single, "table.deleteColumn");
  EXPECT_EQ(single.doc.body.size(), 2u);
  EXPECT_EQ(single.selection, Selection::caret(at({1}, 0)));

  Session whole = session_with(grid_table(2, 2), 1, 1);
  run(whole, "table.deleteTable");
  EXPECT_EQ(text_of(whole, {1}), "after");
  EXPECT_EQ(whole.selection, Selection::caret(at({1}, 0)));
}

TEST(TableStructure, DeleteCellsTakesTheCellOutOfItsRowOnly) {
  Session s = session_with(grid_table(2, 3), 1, 1);
  run(s, "table.deleteCells");
  EXPECT_EQ(texts_of(table_of(s))[1], (std::vector<std::string>{"1.0", "1.2"}));
  // The grid keeps its three columns although row 1 now has two cells. Rows may therefore be
  // shorter than the grid, and code that indexes cells by grid column has to allow for it.
  EXPECT_EQ(table_of(s).grid.size(), 3u);
  EXPECT_EQ(s.selection, Selection::caret(at({1, 1, 0, 0}, 0)));

  // The only cell of a row isn't removed, as that would leave a row without cells. The command
  // leaves the table as it is.
  Session one = session_with(grid_table(2, 1), 0, 0);
  const doc::Table before = table_of(one);
  run(one, "table.deleteCells");
  EXPECT_EQ(table_of(one), before);
}

// ---- Merging and splitting ----

TEST(TableStructure, MergeJoinsTheSelectedRectangle) {
  Session s = session_with(grid_table(3, 3), 1, 1);
  EXPECT_EQ(error_of(s, "table.merge"), "select two or more cells to merge");
  // A refused merge must not leave an undo step, or the user's next undo would seem to do nothing.
  EXPECT_TRUE(s.history.undo_stack.empty());

  s.selection = Selection{at({1, 0, 0, 0}, 0), at({1, 1, 1, 0}, 0)};
  run(s, "table.merge");
  // The reference is taken after the merge. Across, the two columns become one cell with a span of
  // 2, so row 0 has two cells left. Down, the first cell restarts a vertical merge and row 1's
  // continues it, so row 1 keeps a cell of its own. The four texts are gathered in the top left
  // cell row by row, one paragraph each.
  const doc::Table& t = table_of(s);
  ASSERT_EQ(t.rows[0].cells.size(), 2u);
  EXPECT_EQ(t.rows[0].cells[0].props.span, 2u);
  EXPECT_EQ(t.rows[0].cells[0].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(t.rows[1].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(commands::cell_text(t.rows[0].cells[0]), "0.0\n0.1\n1.0\n1.1");
  EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 0, 0}, 0)));
}

TEST(TableStructure, SplitReadsAndClampsItsPartCount) {
  struct Case {
    Json columns;
    std::size_t cells;
  };
  // A count that is missing, negative or not a number gives the default of 2, and 2.9 gives 2 as
  // well. Readable counts are clamped at both ends: 0 becomes 1, which leaves the single cell
  // alone, and 100 becomes 63.
  const std::vector<Case> cases = {{Json(100), 63}, {Json(-3), 2}, {Json("x"), 2}, {Json(2.9), 2},
                                   {Json(0), 1},    {Json(3), 3},  {Json(), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns.dump());
    Session s = session_with(grid_table(1, 1), 0, 0);
    Json params = Json::object();
    // A null value stands for an absent parameter: the key is left out, so this case tests the
    // default and not an explicit null.
    if (!c.columns.is_null()) params["columns"] = c.columns;
    run(s, "table.split", params);
    EXPECT_EQ(table_of(s).rows[0].cells.size(), c.cells);
    EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 0, 0}, 0)));
  }
}

TEST(TableStructure, SplitTableMovesTheLaterRowsIntoANewTable) {
  doc::Table t = grid_table(5, 2);
  t.props.style = "LightList";
  // Uneven columns show that the new table takes over the grid itself. Two equal columns could
  // also come from a table made afresh with the same total width.
  t.grid = {40, 90};
  Session s = session_with(std::move(t), 2, 1);
  run(s, "table.splitTable");
  // The five blocks are "before", rows 0 and 1, an empty paragraph, rows 2 to 4 and "after". The
  // empty paragraph keeps the two tables apart and takes the caret.
  ASSERT_EQ(s.doc.body.size(), 5u);
  EXPECT_EQ(texts_of(table_of(s, {1})),
            (std::vector<std::vector<std::string>>{{"0.0", "0.1"}, {"1.0", "1.1"}}));
  EXPECT_EQ(text_of(s, {2}), "");
  const doc::Table& tail = table_of(s, {3});
  EXPECT_EQ(texts_of(tail)[0], (std::vector<std::string>{"2.0", "2.1"}));
  EXPECT_EQ(tail.rows.size(), 3u);
  EXPECT_EQ(tail.props, table_of(s, {1}).props);
  EXPECT_EQ(tail.grid, (std::vector<float>{40, 90}));
  EXPECT_EQ(s.selection, Selection::caret(at({2}, 0)));

  Session first = session_with(grid_table(2, 2), 0, 1);
  // Splitting at row 0 would leave a first table without rows, so it is refused and the body keeps
  // its three blocks.
  EXPECT_EQ(error_of(first, "table.splitTable"), "can't split at the first row");
  EXPECT_EQ(first.doc.body.size(), 3u);
}

// ---- Formatting ----

TEST(TableFormat, StyleAndStyleOptions) {
  Session s = session_with(grid_table(2, 2));
  doc::Style blue;
  blue.id = "BlueGrid";
  blue.name = "Blue Grid";
  blue.kind = doc::StyleKind::Table;
  // The style is put straight into the document, not through a command, so this setup adds no undo
  // step. Its kind has to be Table, since the command looks among the table styles.
  s.doc.styles.set_style(blue);
  EXPECT_EQ(error_of(s, "table.style"), "bad parameters: `style` (string) is required");
  EXPECT_EQ(error_of(s, "table.style", Json{{"style", "Nonexistent"}}),
            "bad parameters: no table style `Nonexistent`");
  // The style is found by its display name in any letter case, but the table stores the id,
  // "BlueGrid". A later change of the name therefore doesn't cut the table off from its style.
  run(s, "table.style", Json{{"style", "blue grid"}});
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("BlueGrid"));

  const doc::TableLook before = table_of(s).props.look;
  // The header flag is turned round from its present value, so the check doesn't depend on the
  // default look. "yes" isn't a boolean and is passed over without an error, leaving bandedRows as
  // it was.
  run(s, "table.look", Json{{"headerRow", !before.headerRow}, {"bandedRows", "yes"}});
  doc::TableLook want = before;
  want.headerRow = !before.headerRow;
  EXPECT_EQ(table_of(s).props.look, want);
}

TEST(TableFormat, ShadingAndTextDirectionOfTheSelectedCells) {
  Session s = session_with(grid_table(3, 3));
  s.selection = Selection{at({1, 0, 0, 0}, 0), at({1, 1, 1, 0}, 0)};
  run(s, "table.shading", Json{{"color", "#ff0000"}});
  // Fetches the table again on each call, because the commands between the calls may replace it.
  // Only pure red counts, so a cell whose shading was removed or changed to another colour drops
  // out.
  const auto shaded = [&s] {
    std::size_t n = 0;
    for (const doc::Row& r : table_of(s).rows) {
      for (const doc::Cell& c : r.cells) n += c.props.shading == doc::Rgb{0xFF, 0, 0} ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(shaded(), 4u);
  s.selection = Selection{at({0}, 0), at({1, 1, 1, 0}, 0)};  // earlier end outside: no cell
  // Without a color the command would take shading away. As no cell is selected, the count stays
  // at 4, which tells an empty selection apart from one that falls back to the caret's cell.
  run(s, "table.shading", Json::object());
  EXPECT_EQ(shaded(), 4u);
  s.selection = Selection::caret(at({1, 0, 0, 0}, 0));
  // A colour is read as hex digits, so the word `red` doesn't give FF0000: cell (0, 0) loses its
  // red and the count falls from 4 to 3, with no error reported.
  run(s, "table.shading", Json{{"color", "red"}});
  EXPECT_EQ(shaded(), 3u);

  const auto direction = [&s] { return table_of(s).rows[0].cells[0].props.textDirection; };
  // Without a value each call moves one step on: horizontal, down, up and back to horizontal. With
  // a value the direction is set outright, so "btLr" gives Up whatever came before.
  run(s, "table.textDirection");
  EXPECT_EQ(direction(), doc::TextDirection::Down);
  run(s, "table.textDirection");
  EXPECT_EQ(direction(), doc::TextDirection::Up);
  run(s, "table.textDirection");
  EXPECT_EQ(direction(), doc::TextDirection::Horizontal);
  run(s, "table.textDirection", Json{{"value", "btLr"}});
  EXPECT_EQ(direction(), doc::TextDirection::Up);
  EXPECT_EQ(error_of(s, "table.textDirection", Json{{"value", "sideways"}}),
            "bad parameters: unknown text direction `sideways`");
}

TEST(TableFormat, BordersSetTheTableSidesAndDropTheCellsOwn) {
  // The six places of doc::Borders are the four outer sides, top first, and then the two inner
  // lines. A default Border, as in `cleared`, is a side explicitly set to nothing, while
  // std::nullopt is a side that isn't set at all. The cases below depend on that difference.
  const doc::Border thin{doc::BorderStyle::Single, 0.5F, std::nullopt, 0};
  const doc::Border green{doc::BorderStyle::Single, 6, doc::Rgb{0, 0xFF, 0}, 0};
  const doc::Border cleared{};
  struct Case {
    const char* name;
    Json params;
    doc::Borders want;
  };
  // "outside" and "inside" also clear the lines they don't draw, while "top" leaves the others
  // unset. Widths are clamped to between 0.25 and 6 pt: 12 becomes 6 and 0.1 becomes 0.25. An
  // unknown kind sets no side but still stores a Borders value.
  const std::vector<Case> cases = {
      {"default", Json::object(), {thin, thin, thin, thin, thin, thin}},
      {"outside", Json{{"kind", "outside"}, {"width", 12}, {"color", "00FF00"}},
       {green, green, green, green, cleared, cleared}},
      {"inside", Json{{"kind", "inside"}, {"width", 0.1}}, {cleared, cleared, cleared, cleared,
        doc::Border{doc::BorderStyle::Single, 0.25F, std::nullopt, 0}, doc::Border{doc::BorderStyle::Single, 0.25F, std::nullopt, 0}}},
      {"top only", Json{{"kind", "top"}}, {thin, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"unknown kind", Json{{"kind", "diagonal"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::Table t = grid_table(2, 2);
    // Starting with no table borders lets a side that a kind leaves alone show up as std::nullopt.
    // Otherwise "top only" would compare against whatever the table had been created with.
    t.props.borders.reset();
    // This cell is outside the caret's cell (0, 0), yet its borders must go too, as a cell's own
    // borders would otherwise hide the new ones of the table. They go even for the unknown kind.
    t.rows[1].cells[0].props.borders = doc::Borders{thin, thin, thin, thin, std::nullopt, std::nullopt};
    Session s = session_with(std::move(t));
    run(s, "table.borders", c.params);
    EXPECT_EQ(table_of(s).props.borders, std::optional<doc::Borders>(c.want));
    EXPECT_FALSE(table_of(s).rows[1].cells[0].props.borders.has_value());
  }
}

TEST(TableFormat, CellAlignSetsCellsAndTheirOwnParagraphs) {
  doc::Table t = grid_table(2, 2);
  t.rows[0].cells[1].blocks.push_back(doc::share_block(grid_table(1, 1)));
  Session s = session_with(std::move(t));
  s.selection = Selection{at({1, 0, 0, 0}, 0), at({1, 0, 1, 0}, 0)};
  // The stamp is copied before the command, because the paragraph is fetched anew afterwards. A
  // changed alignment has to come with a new stamp, or whatever is keyed on the stamp would take
  // the paragraph for unchanged.
  const auto stamp = s.doc.para_at(doc::StoryRef::body(), doc::Path{1, 0, 1, 0})->stamp;
  run(s, "table.cellAlign", Json{{"value", "bottomRight"}});
  const doc::Table& got = table_of(s);
  EXPECT_EQ(got.rows[0].cells[1].props.valign, doc::VAlign::Bottom);
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{1, 0, 1, 0});
  EXPECT_EQ(p->props.align, doc::Align::Right);
  EXPECT_NE(p->stamp, stamp);
  // Only the cell's own paragraphs are aligned. The one in the nested table keeps an unset
  // alignment, so the command doesn't go down into tables within the cell.
  EXPECT_FALSE(s.doc.para_at(doc::StoryRef::body(), doc::Path{1, 0, 1, 1, 0, 0, 0})->props.align.has_value());
  EXPECT_EQ(got.rows[1].cells[0].props.valign, doc::VAlign::Top);  // not selected
  run(s, "table.cellAlign");
  EXPECT_EQ(table_of(s).rows[0].cells[0].props.valign, doc::VAlign::Top);
  EXPECT_EQ(error_of(s, "table.cellAlign", Json{{"value", "middle"}}),
            "bad parameters: unknown alignment `middle`");
}

TEST(TableFormat, PropertiesReportAndSettings) {
  Session s = session_with(grid_table(2, 3, 156), 1, 2);
  // The caret moves into the new column, so from here on the caret cell is (1, 3) in a grid of
  // four columns of 117 pt (3 × 156 = 468, shared by four). The report and the later settings are
  // all read at that cell.
  run(s, "table.insertColumnRight");
  const Json report = run(s, "table.properties");
  EXPECT_EQ(report["columnWidth"], Json(117.0));
  EXPECT_TRUE(report["row"].is_object());
  EXPECT_TRUE(report["cell"].is_object());
  EXPECT_EQ(report["style"], Json("TableGrid"));

  struct Case {
    const char* name;
    Json params;
    std::string error;  // empty: succeeds
  };
  // The first case pairs a bad alignment with a valid indent, and the table must still compare
  // equal. The parameters are thus checked before any of them is applied, and a refused call
  // doesn't leave half its settings behind.
  const std::vector<Case> cases = {
      {"bad align", Json{{"align", "justify"}, {"indent", 5}}, "bad parameters: unknown table alignment `justify`"},
      {"bad rule", Json{{"rowHeightRule", "tall"}}, "bad parameters: unknown height rule `tall`"},
      {"bad valign", Json{{"valign", "middle"}}, "bad parameters: unknown vertical alignment `middle`"},
  };
  const doc::Table before = table_of(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(s, "table.properties", c.params), c.error);
    EXPECT_EQ(table_of(s), before);
  }

  // Values out of range are clamped, not refused: 150 % becomes 100, an indent of -5000 becomes
  // -1584, a row height of 0.2 becomes 1 and a cell width of 3 becomes 6. A height without a rule
  // means "at least". Row and cell settings reach only the caret's row and cell, which is why row
  // 0 may still break.
  run(s, "table.properties", Json{{"widthPct", 150}, {"indent", -5000}, {"rowHeight", 0.2}, {"allowBreak", false},
                                  {"align", "center"}, {"cellWidth", 3}, {"valign", "bottom"}});
  const doc::Table& t = table_of(s);
  EXPECT_EQ(t.props.widthPct, std::optional<float>(100));
  EXPECT_EQ(t.props.indent, std::optional<float>(-1584));
  EXPECT_EQ(t.props.align, std::optional<doc::Align>(doc::Align::Center));
  EXPECT_EQ(t.rows[1].props.height, std::optional<float>(1));
  EXPECT_EQ(t.rows[1].props.heightRule, doc::HeightRule::AtLeast);
  EXPECT_TRUE(t.rows[1].props.cantSplit);
  EXPECT_EQ(t.rows[1].cells[3].props.width, std::optional<float>(6));  // the caret moved to the new cell
  EXPECT_EQ(t.rows[1].cells[3].props.valign, doc::VAlign::Bottom);
  EXPECT_FALSE(t.rows[0].props.cantSplit);

  // A null width is a request to remove the setting, so the 100 % from the call before goes.
  // Leaving the key out would have kept it.
  run(s, "table.properties", Json{{"rowHeight", 20}, {"rowHeightRule", "exact"}, {"width", nullptr}});
  EXPECT_EQ(table_of(s).rows[1].props.heightRule, doc::HeightRule::Exact);
  EXPECT_FALSE(table_of(s).props.widthPct.has_value());
  // columnWidth changes the grid entry under the caret and is carried to the cells of that column
  // in the other row too, so row 0's last cell becomes 50 wide. width is the preferred width of
  // the table and doesn't rescale the grid.
  run(s, "table.properties", Json{{"columnWidth", 50}, {"width", 300}});
  EXPECT_EQ(table_of(s).grid, (std::vector<float>{117, 117, 117, 50}));
  EXPECT_EQ(table_of(s).rows[0].cells[3].props.width, std::optional<float>(50));
  EXPECT_EQ(table_of(s).props.width, std::optional<float>(300));
}

TEST(TableFormat, RepeatHeaderTogglesOrSetsTheCaretRow) {
  Session s = session_with(grid_table(3, 1), 1, 0);
  const auto header = [&s] { return table_of(s).rows[1].props.header; };
  run(s, "table.repeatHeader");
  EXPECT_TRUE(header());
  run(s, "table.repeatHeader");
  EXPECT_FALSE(header());
  // Setting the value twice shows that an explicit value isn't a toggle, which would have ended at
  // false.
  run(s, "table.repeatHeader", Json{{"value", true}});
  run(s, "table.repeatHeader", Json{{"value", true}});
  EXPECT_TRUE(header());
  EXPECT_FALSE(table_of(s).rows[0].props.header);
}

// ---- Conversion ----

TEST(TableConversion, ToTextWritesARowPerLine) {
  struct Case {
    Json params;
    std::vector<std::string> want;
  };
  // A separator that isn't a string falls back to the tab, like a missing one. With "paragraph"
  // there is no joining: each of the four cells becomes a paragraph of its own.
  const std::vector<Case> cases = {
      {Json::object(), {"before", "0.0\t0.1", "1.0\t1.1", "after"}},
      {Json{{"separator", "comma"}}, {"before", "0.0,0.1", "1.0,1.1", "after"}},
      {Json{{"separator", "paragraph"}}, {"before", "0.0", "0.1", "1.0", "1.1", "after"}},
      {Json{{"separator", 5}}, {"before", "0.0\t0.1", "1.0\t1.1", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s = session_with(grid_table(2, 2), 1, 1);
    run(s, "table.toText", c.params);
    std::vector<std::string> got;
    for (std::uint32_t i = 0; i < s.doc.body.size(); ++i) got.push_back(text_of(s, {i}));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));
  }
  // A cell of two paragraphs splits its row's line in two.
  doc::Table t = grid_table(1, 2);
  // Only neighbouring cells are joined, the last paragraph of one with the first of the next.
  // "0.0" therefore stands alone and "y" shares a line with "0.1".
  t.rows[0].cells[0].blocks.push_back(doc::share_block(para("y")));
  Session two = session_with(std::move(t));
  run(two, "table.toText");
  EXPECT_EQ(text_of(two, {1}), "0.0");
  EXPECT_EQ(text_of(two, {2}), "y\t0.1");
}

TEST(TableConversion, FromTextMakesARowPerParagraph) {
  Session s = session_of({"intro", "a\t b \tc", "d", "e\t", "end"});
  // The selection is made upwards and starts in the middle of a paragraph, yet whole paragraphs 1
  // to 3 are converted. The longest row sets three columns, the shorter ones are filled with empty
  // cells, and spaces round a text are trimmed, so " b " becomes "b".
  s.selection = Selection{at({3}, 1), at({1}, 0)};
  run(s, "table.fromText");
  ASSERT_EQ(s.doc.body.size(), 3u);
  const doc::Table& t = table_of(s);
  EXPECT_EQ(texts_of(t), (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"d", "", ""}, {"e", "", ""}}));
  EXPECT_EQ(t.props.style, std::optional<std::string>("TableGrid"));
  float sum = 0;
  for (float w : t.grid) sum += w;
  // The columns together fill the text width at the caret. The comparison has a tolerance because
  // dividing the width and adding the floats up again can round.
  EXPECT_NEAR(sum, table::text_width_at_caret(s), 0.01);
  EXPECT_EQ(text_of(s, {2}), "end");
  EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 0, 0}, 0)));

  Session comma = session_of({"x,y"});
  run(comma, "table.fromText", Json{{"separator", "comma"}});
  EXPECT_EQ(texts_of(table_of(comma, {0})), (std::vector<std::vector<std::string>>{{"x", "y"}}));

  Session across = session_with(grid_table(1, 1));
  // The selection runs from a body paragraph into a cell, so its ends aren't in the same list of
  // blocks and there is no plain run of paragraphs to replace. The command refuses and the body
  // stays as it was.
  across.selection = Selection{at({0}, 0), at({1, 0, 0, 0}, 0)};
  EXPECT_EQ(error_of(across, "table.fromText"), "select paragraphs to convert");
  EXPECT_EQ(across.doc.body.size(), 3u);
}

TEST(TableConversion, QuickTablesStandBetweenTheHalvesOfTheCaretParagraph) {
  struct Case {
    Json params;
    std::size_t rows, columns;
    std::string style, first, last;
  };
  // A kind that isn't known, such as "weekly", gives the same table as no kind at all.
  const std::vector<Case> cases = {
      {Json{{"kind", "calendar"}}, 7, 7, "GridTable1Light", "M", ""},
      {Json{{"kind", "matrix"}}, 4, 4, "GridTable4AccentBlue", "", "9"},
      {Json::object(), 7, 2, "GridTable4AccentBlue", "Item", "2"},
      {Json{{"kind", "weekly"}}, 7, 2, "GridTable4AccentBlue", "Item", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s = session_of({"abcd"});
    // The selected "bc" is deleted first and the paragraph then split at the caret, so "a" stays
    // before the table and "d" follows it.
    s.selection = Selection{at({0}, 1), at({0}, 3)};
    run(s, "table.quick", c.params);
    ASSERT_EQ(s.doc.body.size(), 3u);
    EXPECT_EQ(text_of(s, {0}), "a");
    EXPECT_EQ(text_of(s, {2}), "d");
    const doc::Table& t = table_of(s);
    ASSERT_EQ(t.rows.size(), c.rows);
    EXPECT_EQ(t.grid.size(), c.columns);
    EXPECT_EQ(t.props.style, std::optional<std::string>(c.style));
    EXPECT_TRUE(t.rows[0].props.header);
    EXPECT_FALSE(t.rows[1].props.header);
    EXPECT_EQ(commands::cell_text(t.rows.front().cells.front()), c.first);
    EXPECT_EQ(commands::cell_text(t.rows.back().cells.back()), c.last);
    EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 0, 0}, 0)));
  }
  Session cal = session_of({""});
  run(cal, "table.quick", Json{{"kind", "calendar"}});
  // The calendar keeps a last row even when no day falls in it, so its size stays at seven rows: a
  // header and six weeks.
  for (const doc::Cell& cell : table_of(cal).rows[6].cells) EXPECT_EQ(commands::cell_text(cell), "");
  EXPECT_EQ(commands::cell_text(table_of(cal).rows[5].cells[4]), "31");
}

// ---- Sorting ----

// A one-column table of the texts.
doc::Table column_of(std::initializer_list<std::string_view> texts) {
  // The table is built first for its size, and its "r.0" texts are then replaced. Rows follow the
  // order of the arguments, which the sort tests use as the unsorted order.
  doc::Table t = grid_table(texts.size(), 1);
  std::size_t r = 0;
  for (std::string_view text : texts) t.rows[r++].cells[0].blocks = doc::Blocks{doc::share_block(para(text))};
  return t;
}

std::vector<std::string> column_texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::Row& r : table_of(s).rows) out.push_back(commands::cell_text(r.cells.at(0)));
  return out;
}

TEST(TableSort, NumbersAndHeaders) {
  struct Case {
    const char* name;
    bool header_row;
    Json params;
    std::vector<std::string> want;
  };
  // "1,000" is read as a thousand, so it follows 10, and a text without a number comes after the
  // numbers. A first row marked as repeated header stays in place unless "header" is false. The
  // column of -2 is out of range and the table's one column is sorted all the same.
  const std::vector<Case> cases = {
      {"numbers", false, Json::object(), {"9", "10", "1,000", "Name"}},
      {"repeated header stays", true, Json::object(), {"Name", "9", "10", "1,000"}},
      {"header forced off", true, Json{{"header", false}}, {"9", "10", "1,000", "Name"}},
      {"descending", true, Json{{"descending", true}, {"column", -2}}, {"Name", "1,000", "10", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::Table t = column_of({"Name", "10", "9", "1,000"});
    t.rows[0].props.header = c.header_row;
    Session s = session_with(std::move(t), 1, 0);
    // The caret keeps its path and so its place in the grid. It doesn't travel with the row it
    // stood in.
    const Selection before = s.selection;
    run(s, "table.sort", c.params);
    EXPECT_EQ(column_texts(s), c.want);
    EXPECT_EQ(s.selection, before);
  }
  // A single row leaves nothing to order, but the command still has to succeed.
  Session one = session_with(column_of({"b"}));
  run(one, "table.sort", Json{{"header", false}});
  EXPECT_EQ(column_texts(one), std::vector<std::string>{"b"});
}

// A chosen type: text orders digits as characters, numbers (amounts of dollars too) and dates
// by value with the cells that hold none first (last when descending).
TEST(TableSort, ByTextNumberOrDate) {
  struct Case {
    const char* type;
    bool descending;
    std::initializer_list<std::string_view> cells;
    std::vector<std::string> want;
  };
  // This has to stay a plain array. The cells member is an initializer_list, which doesn't own its
  // texts: the array behind it lives as long as `cases` only because the list is initialised
  // directly in this declaration. Copied into a vector of cases, the list could be left pointing
  // at an array that is gone. As for the order, text puts "1,000" before "10" because a comma
  // sorts before a zero.
  const Case cases[] = {
      {"text", false, {"10", "9", "b", "1,000"}, {"1,000", "10", "9", "b"}},
      {"number", false, {"10", "tbc", "9", "1,000", "-"}, {"-", "tbc", "9", "10", "1,000"}},
      {"number", true, {"10", "tbc", "9"}, {"10", "9", "tbc"}},
      {"number", false, {"$40", "$5", "12.50"}, {"$5", "12.50", "$40"}},
      {"date", false, {"12 May 2025", "soon", "2025-01-03", "May 2, 2025", "1/4/2025"},
       {"soon", "2025-01-03", "1/4/2025", "May 2, 2025", "12 May 2025"}},
      {"date", true, {"2 June 2025", "2025-06-10", "none"}, {"2025-06-10", "2 June 2025", "none"}},
      // An unknown type keeps the rule without a choice.
      {"colour", false, {"10", "9", "b"}, {"9", "10", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.descending ? " descending" : ""));
    Session s = session_with(column_of(c.cells), 1, 0);
    run(s, "table.sort", Json{{"header", false}, {"type", c.type}, {"descending", c.descending}});
    EXPECT_EQ(column_texts(s), c.want);
  }
}

// Many text keys longer than a short string, in mixed case: the rows come out in the order of
// their lower-cased texts.
TEST(TableSort, LongTextKeysOrderByTheirLowerCasedText) {
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) {
    // 37 and 60 have no common factor, so the numbers 0 to 59 each come up once, in mixed order.
    // "Entry number" is 12 characters long, so substr(12) keeps the space and the rest, and odd
    // entries differ from even ones only in case.
    const std::string word = "Entry number " + std::to_string((i * 37) % 60) + " of the list";
    texts.push_back(i % 2 == 0 ? word : "entry NUMBER" + word.substr(12));
  }
  doc::Table t = grid_table(texts.size(), 1);
  for (std::size_t r = 0; r < texts.size(); ++r) t.rows[r].cells[0].blocks = doc::Blocks{doc::share_block(para(texts[r]))};
  Session s = session_with(std::move(t));
  run(s, "table.sort", Json{{"header", false}});
  std::vector<std::string> want = texts;
  const auto lowered = [](std::string text) {
    // std::tolower is undefined for negative values other than EOF, and char may be signed, so the
    // character goes through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // The numbers are compared as text, so "entry number 10 of" comes before "entry number 2 of".
  // All the keys differ after lowering, so an unstable sort can give only one result here.
  std::ranges::sort(want, [&](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
  EXPECT_EQ(column_texts(s), want);
}

// Rows move whole (their own and their cells' properties, the very paragraphs), the table the
// undo step shares keeps its order, and undo and redo give back each table exactly; the same
// for a table nested in a cell, whose outer table is shared too.
TEST(TableSort, RowsMoveWholeAndUndoGivesBackTheTable) {
  // Writes the row's original index into its height (10 + r) and its first cell's shading (r as
  // red), so a row can be recognised after the sort. If texts moved without their properties, the
  // two would no longer match.
  const auto marked = [](doc::Table t) {
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      t.rows[r].props.height = 10.0f + static_cast<float>(r);
      t.rows[r].cells[0].props.shading = doc::Rgb{static_cast<std::uint8_t>(r), 0, 0};
    }
    return t;
  };
  struct Case {
    const char* name;
    doc::Path table;
  };
  for (const Case& c : {Case{"in the body", {1}}, Case{"nested in a cell", {1, 0, 1, 0}}}) {
    SCOPED_TRACE(c.name);
    doc::Table inner = marked(column_of({"c", "a", "b"}));
    // The lambda is called at once so that the session can be initialised in either form. Both
    // branches copy `inner` instead of moving it, because the checks below compare against it.
    Session s = [&] {
      if (c.table.size() == 1) return session_with(inner);
      doc::Table outer = grid_table(1, 2);
      // The table replaces the cell's paragraph and so becomes block 0, which gives the path {1,
      // 0, 1, 0}. The caret's path adds row 0, cell 0 and block 0 of the nested table.
      outer.rows[0].cells[1].blocks = doc::Blocks{doc::share_block(inner), doc::share_block(para(""))};
      Session nested = session_with(std::move(outer));
      nested.selection = Selection::caret(at({1, 0, 1, 0, 0, 0, 0}, 0));
      return nested;
    }();
    const doc::Document before = s.doc;
    const doc::Table& original = table_of(s, c.table);
    // A raw pointer, compared after the sort to show that the very same paragraph moved and not a
    // copy of it. `before` still holds the original blocks, so the paragraph can't be freed and
    // its address reused in between. Row 1 holds "a", which comes first: hence the height of 11
    // below and, for "c" from row 0, the shading of 0 in the last row.
    const doc::Block* first_cell_para = original.rows[1].cells[0].blocks[0].get();
    run(s, "table.sort", Json{{"header", false}});
    const doc::Table& sorted = table_of(s, c.table);
    ASSERT_EQ(sorted.rows.size(), 3u);
    EXPECT_EQ(sorted.rows[0].cells[0].blocks[0].get(), first_cell_para);
    EXPECT_EQ(sorted.rows[0].props.height, std::optional<float>(11.0f));
    EXPECT_EQ(sorted.rows[2].cells[0].props.shading, (std::optional<doc::Rgb>(doc::Rgb{0, 0, 0})));
    EXPECT_EQ(sorted.props, inner.props);
    EXPECT_EQ(sorted.grid, inner.grid);
    EXPECT_EQ(*before.table_at(doc::StoryRef::body(), c.table), inner);
    // A copy, since `sorted` refers into the document that the undo is about to change, and the
    // redo is compared with it.
    const doc::Table after = sorted;
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(table_of(s, c.table), inner);
    EXPECT_EQ(s.doc.body, before.body);
    ASSERT_TRUE(s.redo());
    EXPECT_EQ(table_of(s, c.table), after);
  }
}

// The sorted table shares each row's cells with the table the undo step keeps, and an edit
// of a cell's text or properties after undo or redo changes only the table edited: every
// other state keeps its texts and shading.
TEST(TableSort, EditsAfterUndoAndRedoLeaveTheOtherTablesAlone) {
  using Texts = std::vector<std::vector<std::string>>;
  using Shadings = std::vector<std::optional<doc::Rgb>>;
  // Lists the cells row by row, so in this table of two columns a cell's index is row × 2 + cell:
  // 2 is cell (1, 0) and 5 is cell (2, 1).
  const auto shadings = [](const doc::Table& t) {
    Shadings out;
    for (const doc::Row& r : t.rows) {
      for (const doc::Cell& c : r.cells) out.push_back(c.props.shading);
    }
    return out;
  };
  const Shadings none(6);
  doc::Table t = grid_table(3, 2);
  for (const auto& [r, text] : {std::pair{0, "c"}, {1, "a"}, {2, "b"}}) {
    t.rows[r].cells[0].blocks = doc::Blocks{doc::share_block(para(text))};
  }
  Session s = session_with(std::move(t));
  const Texts unsorted = {{"c", "0.1"}, {"a", "1.1"}, {"b", "2.1"}};
  const Texts sorted = {{"a", "1.1"}, {"b", "2.1"}, {"c", "0.1"}};

  run(s, "table.sort", Json{{"header", false}});
  ASSERT_EQ(texts_of(table_of(s)), sorted);
  // The undo step's document is the one from before the sort. Sorted row 0 is the old row 1 ("a")
  // and sorted row 2 the old row 0 ("c"), so those are the pairs that must share their cells. The
  // reference points into the undo stack and is read only before the undo that follows.
  const doc::Table& kept = *s.history.undo_stack.back()->doc.table_at(doc::StoryRef::body(), doc::Path{1});
  EXPECT_TRUE(table_of(s).rows[0].cells.shares_with(kept.rows[1].cells));
  EXPECT_TRUE(table_of(s).rows[2].cells.shares_with(kept.rows[0].cells));

  // Undo, then edit the unsorted table: the sorted one (held here as redo held it) stays.
  const doc::Document sorted_doc = s.doc;
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(texts_of(table_of(s)), unsorted);
  s.selection = Selection::caret(at({1, 1, 0, 0}, 0));
  // Two commands make two undo steps, which is why two undos are needed below to reach the
  // unsorted table again. The edits go to a row whose cells are shared with the sorted table, so
  // they have to be written to a copy of them.
  run(s, "text.insert", Json{{"text", "x"}});
  run(s, "table.shading", Json{{"color", "#ff0000"}});
  EXPECT_EQ(texts_of(table_of(s)), (Texts{{"c", "0.1"}, {"xa", "1.1"}, {"b", "2.1"}}));
  EXPECT_EQ(shadings(table_of(s))[2], (doc::Rgb{0xFF, 0, 0}));
  const doc::Table& sorted_kept = *sorted_doc.table_at(doc::StoryRef::body(), doc::Path{1});
  EXPECT_EQ(texts_of(sorted_kept), sorted);
  EXPECT_EQ(shadings(sorted_kept), none);
  ASSERT_TRUE(s.undo());
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(texts_of(table_of(s)), unsorted);

  // Sort again, undo and redo, then edit the sorted table: every step back is as it was.
  run(s, "table.sort", Json{{"header", false}});
  ASSERT_TRUE(s.undo());
  ASSERT_TRUE(s.redo());
  EXPECT_EQ(texts_of(table_of(s)), sorted);
  s.selection = Selection::caret(at({1, 2, 1, 0}, 0));
  run(s, "table.shading", Json{{"color", "#00ff00"}});
  run(s, "text.insert", Json{{"text", "y"}});
  EXPECT_EQ(texts_of(table_of(s)), (Texts{{"a", "1.1"}, {"b", "2.1"}, {"c", "y0.1"}}));
  Shadings green = none;
  green[5] = doc::Rgb{0, 0xFF, 0};
  EXPECT_EQ(shadings(table_of(s)), green);
  ASSERT_TRUE(s.undo());
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(texts_of(table_of(s)), sorted);
  EXPECT_EQ(shadings(table_of(s)), none);
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(texts_of(table_of(s)), unsorted);
  EXPECT_EQ(shadings(table_of(s)), none);
}

// ---- Formulas ----

TEST(TableFormula, ComputesOverTheCellsAboveOrLeftAndInsertsAField) {
  struct Case {
    Json params;
    std::string result;
  };
  // The cells above hold 1200, no number and 3.5. "abc" is skipped, not read as 0: the count is 2
  // and the average 1203.5 / 2 = 601.75. Function and argument names are read in any letter case.
  // The caret is in the first column, so there is nothing to its left and the result is 0, even
  // for MAX.
  const std::vector<Case> cases = {
      {Json::object(), "1203.50"},
      {Json{{"formula", "=count(above)"}}, "2"},
      {Json{{"formula", "=average(above)"}}, "601.75"},
      {Json{{"formula", "=MAX(ABOVE)"}}, "1200"},
      {Json{{"formula", "=MIN(ABOVE)"}}, "3.50"},
      {Json{{"formula", "=PRODUCT(ABOVE)"}}, "4200"},
      {Json{{"formula", "=SUM(LEFT)"}}, "0"},
      {Json{{"formula", "=MAX(LEFT)"}}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s = session_with(column_of({"$1,200", "abc", "3.5", ""}), 3, 0);
    EXPECT_EQ(run(s, "table.formula", c.params), (Json{{"result", c.result}}));
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{1, 3, 0, 0});
    ASSERT_EQ(p->objects.size(), 1u);
    // The result goes into the paragraph as a field that keeps its instruction, not as plain text.
    // The instruction is stored in capitals, and as SUM(ABOVE) when none was given. The caret ends
    // behind the field.
    const auto* field = p->objects[0].get_if<doc::obj::Field>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->result, c.result);
    std::string upper = c.params.value("formula", std::string("=SUM(ABOVE)"));
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(field->instr, upper);
    EXPECT_EQ(s.selection, Selection::caret(at({1, 3, 0, 0}, p->text.size())));
  }
  // Negative zero must not print a minus sign. Whole results print without decimals, as in "1200",
  // but not at every size: 1e15 gets two decimals although it is whole.
  EXPECT_EQ(table::format_formula_result(-0.0), "0");
  EXPECT_EQ(table::format_formula_result(1e15), "1000000000000000.00");
  EXPECT_EQ(table::format_formula_result(-2.5), "-2.50");
  EXPECT_EQ(table::format_formula_result(std::numeric_limits<double>::infinity()), "inf");
}

// ---- Sizing ----

TEST(TableSizing, DistributeAndSetWidthsAndHeights) {
  doc::Table t = grid_table(3, 3);
  t.grid = {50, 100, 150};
  t.rows[0].props.height = 12;
  t.rows[2].props.height = 30;
  t.rows[2].props.heightRule = doc::HeightRule::Exact;
  t.props.width = 300;
  Session s = session_with(std::move(t), 1, 1);
  // 50 + 100 + 150 = 300 is shared equally, so the total stays the same and the cells' own widths
  // follow the grid.
  run(s, "table.distributeColumns");
  EXPECT_EQ(table_of(s).grid, (std::vector<float>{100, 100, 100}));
  EXPECT_EQ(table_of(s).rows[2].cells[0].props.width, std::optional<float>(100));
  // Rows take the tallest height given, 30 from row 2, including row 1, which had none. Each row
  // keeps its own height rule. The last session has no heights at all, and 18 pt is used there.
  run(s, "table.distributeRows");
  for (const doc::Row& r : table_of(s).rows) EXPECT_EQ(r.props.height, std::optional<float>(30));
  EXPECT_EQ(table_of(s).rows[2].props.heightRule, doc::HeightRule::Exact);
  EXPECT_EQ(table_of(s).rows[0].props.heightRule, doc::HeightRule::Auto);

  EXPECT_EQ(error_of(s, "table.columnWidth"), "bad parameters: `width` (number) is required");
  // 2 pt is raised to the least column width of 6. The table's preferred width of 300 is dropped,
  // since the columns no longer add up to it.
  run(s, "table.columnWidth", Json{{"width", 2}});
  EXPECT_EQ(table_of(s).grid, (std::vector<float>{100, 6, 100}));
  EXPECT_FALSE(table_of(s).props.width.has_value());
  EXPECT_EQ(table_of(s).rows[0].cells[1].props.width, std::optional<float>(6));

  EXPECT_EQ(error_of(s, "table.rowHeight", Json{{"height", "x"}}), "bad parameters: `height` (number) is required");
  EXPECT_EQ(error_of(s, "table.rowHeight", Json{{"height", 20}, {"rule", "tall"}}),
            "bad parameters: unknown height rule `tall`");
  // The height is cut to 1584 pt and reaches the caret's row only, so row 0 keeps its 30.
  run(s, "table.rowHeight", Json{{"height", 5000}, {"rule", "exact"}});
  EXPECT_EQ(table_of(s).rows[1].props.height, std::optional<float>(1584));
  EXPECT_EQ(table_of(s).rows[1].props.heightRule, doc::HeightRule::Exact);
  EXPECT_EQ(table_of(s).rows[0].props.height, std::optional<float>(30));

  Session none = session_with(grid_table(2, 1));
  run(none, "table.distributeRows");
  EXPECT_EQ(table_of(none).rows[1].props.height, std::optional<float>(18));
}

TEST(TableSizing, AutofitWindowAndFixedModes) {
  // Letter page with 72 pt margins: 468 pt of text width shared by three columns.
  for (const Json& params : {Json{{"mode", "window"}}, Json::object(), Json{{"mode", "stretch"}}, Json{{"mode", 3}}}) {
    SCOPED_TRACE(params.dump());
    doc::Table t = grid_table(2, 3);
    t.grid = {50, 100, 150};
    t.props.fixed = true;
    t.props.width = 300;
    // The second row becomes one cell over two columns and one over the last, so its widths have
    // to be 2 × 156 = 312 and 156. Setting the same width on each cell would be wrong here.
    t.rows[1].cells[0].props.span = 2;
    t.rows[1].cells.pop_back();
    Session s = session_with(std::move(t), 1, 1);
    run(s, "table.autofit", params);
    const doc::Table& after = table_of(s);
    EXPECT_EQ(after.grid, (std::vector<float>{156, 156, 156}));
    EXPECT_EQ(after.props.widthPct, std::optional<float>(100));
    // The fixed width of 300 stays stored beside the new 100 %; only the percentage, the grid and
    // the fixed flag change.
    EXPECT_EQ(after.props.width, std::optional<float>(300));
    EXPECT_FALSE(after.props.fixed);
    EXPECT_EQ(after.rows[1].cells[0].props.width, std::optional<float>(312));
    EXPECT_EQ(after.rows[1].cells[1].props.width, std::optional<float>(156));
  }
  doc::Table t = grid_table(1, 2);
  t.grid = {40, 60};
  Session s = session_with(std::move(t));
  // Fixed mode only sets the flag. The grid keeps its uneven columns and no percentage is stored.
  run(s, "table.autofit", Json{{"mode", "fixed"}});
  EXPECT_TRUE(table_of(s).props.fixed);
  EXPECT_EQ(table_of(s).grid, (std::vector<float>{40, 60}));
  EXPECT_FALSE(table_of(s).props.widthPct.has_value());
  s.selection = Selection::caret(at({0}, 0));
  EXPECT_EQ(error_of(s, "table.autofit", Json{{"mode", "contents"}}),
            "not available: table.autofit: the cursor isn't in a table");
}

// ---- Table styles ----

TEST(TableStyleCommands, DeleteStyleTakesTheNamedOrTheCaretTablesStyle) {
  doc::Table styled = grid_table(1, 1);
  styled.props.style = "Blue";
  Session s = session_with(std::move(styled));
  doc::Style blue;
  blue.id = "Blue";
  blue.name = "Blue Grid";
  blue.kind = doc::StyleKind::Table;
  s.doc.styles.set_style(blue);

  EXPECT_EQ(error_of(s, "table.deleteStyle", Json{{"style", "Nope"}}), "bad parameters: no table style `Nope`");
  EXPECT_EQ(error_of(s, "table.deleteStyle", Json{{"style", "table grid"}}),
            "`Table Grid` is a built-in table style and can't be deleted");
  // No "style": the caret table's own style.
  const Json reply = run(s, "table.deleteStyle");
  EXPECT_EQ(reply, (Json{{"deleted", "Blue"}, {"rebased", Json::array()}, {"tables", 1}}));
  EXPECT_EQ(s.doc.styles.get("Blue"), nullptr);
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("TableGrid"));

  s.selection = Selection::caret(at({0}, 0));
  EXPECT_EQ(error_of(s, "table.deleteStyle"), "not available: the cursor isn't in a table with a style");
}

doc::Style custom_table_style(std::string id, std::optional<std::string> based_on) {
  doc::Style style;
  // The name has to be built before the next line moves the id away, as a moved-from string has no
  // text to rely on.
  style.name = id + " Name";
  style.id = std::move(id);
  style.kind = doc::StyleKind::Table;
  style.basedOn = std::move(based_on);
  return style;
}

TEST(TableStyleCommands, NewStyleFromTheJsonForm) {
  Session s = session_with(grid_table(2, 2));
  const Json reply =
      run(s, "table.newStyle",
          Json{{"name", "  Blue Grid  "}, {"headerRow", {{"bold", true}, {"fill", "#1F4E79"}, {"borders", true}}}});
  // The name is trimmed before it is stored, and the id is the name without its spaces. Without a
  // "basedOn" the new style stands on TableGrid, and without an "apply" the caret's table takes it
  // at once.
  EXPECT_EQ(reply, (Json{{"id", "BlueGrid"}}));
  const doc::Style* style = s.doc.styles.get("BlueGrid");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->name, "Blue Grid");
  EXPECT_EQ(style->kind, doc::StyleKind::Table);
  EXPECT_EQ(style->basedOn, std::optional<std::string>("TableGrid"));
  EXPECT_EQ(style->priority, std::optional<std::uint32_t>(99));
  EXPECT_FALSE(style->builtin);
  ASSERT_TRUE(style->table);
  EXPECT_EQ(style->table->headerChr.bold, std::optional<bool>(true));
  EXPECT_EQ(style->table->headerChr.boldCs, std::optional<bool>(true));
  EXPECT_EQ(style->table->headerFill, doc::parse_hex_color("1F4E79"));
  ASSERT_TRUE(style->table->headerBorders);
  const doc::Border single{doc::BorderStyle::Single, 0.5F, std::nullopt, 0};
  EXPECT_EQ(*style->table->headerBorders, (doc::Borders{single, single, single, single, single, single}));
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("BlueGrid"));
  EXPECT_TRUE(s.dirty);

  // A clash in any letter case, with a paragraph style too; "apply": false keeps the table's.
  EXPECT_EQ(error_of(s, "table.newStyle", Json{{"name", "blue grid"}}), "a style named `blue grid` already exists");
  EXPECT_EQ(error_of(s, "table.newStyle", Json{{"name", "HEADING 1"}}), "a style named `HEADING 1` already exists");
  // A font name of blanks counts as no font, so the region holds nothing and the style is stored
  // without a table part instead of with an empty one.
  run(s, "table.newStyle", Json{{"name", "Plain"}, {"apply", false}, {"wholeTable", {{"font", "   "}}}});
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("BlueGrid"));
  EXPECT_FALSE(s.doc.styles.get("Plain")->table.has_value());
  // Outside a table the style is only stored.
  s.selection = Selection::caret(at({0}, 0));
  run(s, "table.newStyle", Json{{"name", "Outside"}, {"basedOn", "blue grid"}});
  EXPECT_EQ(s.doc.styles.get("Outside")->basedOn, std::optional<std::string>("BlueGrid"));
}

TEST(TableStyleCommands, RegionValuesAreClampedOrRefused) {
  Session s = session_with(grid_table(1, 1));
  const auto parts_of = [&](const Json& region, const char* key = "wholeTable") {
    const Json reply = run(s, "table.newStyle", Json{{"name", "S"}, {key, region}});
    const doc::Style style = *s.doc.styles.get(reply["id"].get<std::string>());
    // Takes the new style out again so that the next call can use the name "S" without a clash. It
    // relies on a new style being added at the end of the list, and the style has to be copied
    // first because popping destroys the stored one.
    s.doc.styles.styles.pop_back();
    return style;
  };
  const auto line = [](float width) {
    const doc::Border b{doc::BorderStyle::Single, width, std::nullopt, 0};
    return doc::Borders{b, b, b, b, b, b};
  };
  EXPECT_EQ(parts_of(Json{{"borders", true}, {"borderWidth", 10}}).table->borders, line(6));
  EXPECT_EQ(parts_of(Json{{"borders", true}, {"borderWidth", 0.1}}).table->borders, line(0.25F));
  const doc::Border none{doc::BorderStyle::None, 0, std::nullopt, 0};
  // false and null differ: false writes explicit "no line" borders, which can override those of a
  // base style, while null leaves the borders unset and so adds nothing to the style.
  EXPECT_EQ(parts_of(Json{{"borders", false}}, "bandedRows").table->bandBorders,
            (doc::Borders{none, none, none, none, none, none}));
  EXPECT_FALSE(parts_of(Json{{"borders", nullptr}}).table.has_value());
  // Text formatting of the whole table goes into the style's own chr, not into the table part as
  // for the other regions. The size is clamped to between 1 and 1638 and also set for complex
  // scripts. "yes" isn't a boolean and is ignored, as is a size given as a string.
  const doc::Style sized = parts_of(Json{{"size", 0}, {"color", "00FF00"}, {"italic", "yes"}});
  EXPECT_EQ(sized.chr.size, std::optional<float>(1));
  EXPECT_EQ(sized.chr.sizeCs, std::optional<float>(1));
  EXPECT_EQ(sized.chr.color, doc::TextColor::of(*doc::parse_hex_color("00FF00")));
  EXPECT_FALSE(sized.chr.italic.has_value());
  EXPECT_EQ(parts_of(Json{{"size", 5000}}, "lastRow").table->totalChr.size, std::optional<float>(1638));
  EXPECT_FALSE(parts_of(Json{{"size", "12"}}).table.has_value());

  struct Band {
    Json value;
    std::optional<std::uint32_t> want;
  };
  // Whole numbers from 0 up are clamped to between 1 and 1000. A negative or fractional size is
  // ignored without an error, so the style has no band size, or no table part at all.
  for (const Band& b : {Band{0, 1}, Band{5000, 1000}, Band{-2, std::nullopt}, Band{2.5, std::nullopt}, Band{3, 3}}) {
    const Json reply = run(s, "table.newStyle", Json{{"name", "B"}, {"bandSize", b.value}});
    const doc::Style& style = *s.doc.styles.get(reply["id"].get<std::string>());
    EXPECT_EQ(style.table ? style.table->bandSize : std::nullopt, b.want) << b.value.dump();
    s.doc.styles.styles.pop_back();
  }

  struct Bad {
    Json params;
    const char* error;
  };
  const Bad bad[] = {
      {Json{{"name", 3}}, "bad parameters: `name` (string) is required"},
      {Json{{"name", " \t"}}, "bad parameters: name is empty"},
      {Json{{"name", "X"}, {"basedOn", "Nope"}}, "bad parameters: no table style `Nope`"},
      {Json{{"name", "X"}, {"headerRow", true}}, "bad parameters: a region is an object"},
      {Json{{"name", "X"}, {"headerRow", {{"fill", "blue"}}}}, "bad parameters: `fill`: bad colour `blue`"},
      {Json{{"name", "X"}, {"lastColumn", {{"color", 5}}}}, "bad parameters: `color` is \"RRGGBB\" or null"},
      {Json{{"name", "X"}, {"firstColumn", {{"borders", 1}}}}, "bad parameters: `borders` is true, false or null"},
      {Json{{"name", "X"}, {"wholeTable", {{"borders", true}, {"borderColor", "12"}}}},
       "bad parameters: `borderColor`: bad colour `12`"},
  };
  // In contrast to the ignored values above, a bad colour, border value or region is refused, and
  // the message names the key. The check for "X" at the end shows that none of these calls stored
  // a style.
  for (const Bad& b : bad) EXPECT_EQ(error_of(s, "table.newStyle", b.params), b.error) << b.params.dump();
  EXPECT_TRUE(error_of(s, "table.newStyle", Json{{"name", "X"}, {"para", {{"align", 7}}}}).starts_with(
      "bad parameters: para: "));
  EXPECT_EQ(s.doc.styles.get("X"), nullptr);
}

TEST(TableStyleCommands, ModifyStyleChangesTheTargetInPlace) {
  doc::Table t = grid_table(1, 1);
  t.props.style = "A";
  Session s = session_with(std::move(t));
  s.doc.styles.set_style(custom_table_style("A", "TableGrid"));
  s.doc.styles.set_style(custom_table_style("B", "A"));

  // No "style" is given, so the caret table's style A is changed. The new name differs from the
  // old one only in case, which must not count as a clash with itself. The id stays "A", so tables
  // and styles that refer to it still find it.
  EXPECT_EQ(run(s, "table.modifyStyle", Json{{"name", "a NAME"}, {"headerRow", {{"italic", true}}}}),
            (Json{{"id", "A"}}));
  EXPECT_EQ(s.doc.styles.get("A")->name, "a NAME");
  EXPECT_EQ(s.doc.styles.get("A")->table->headerChr.italic, std::optional<bool>(true));
  // B is already based on A, so basing A on B would close a loop, and following the chain of base
  // styles would not end. The check therefore has to look at the whole chain and not only at the
  // style's own id.
  EXPECT_EQ(error_of(s, "table.modifyStyle", Json{{"basedOn", "B"}}),
            "bad parameters: a style can't be based on itself");
  EXPECT_EQ(error_of(s, "table.modifyStyle", Json{{"name", "B Name"}}), "a style named `B Name` already exists");
  // Built-in styles can be modified; the caret table takes the style only with "apply": true.
  run(s, "table.modifyStyle", Json{{"style", "Table Grid"}, {"wholeTable", {{"fill", "FFFF00"}}}});
  EXPECT_EQ(s.doc.styles.get("TableGrid")->table->fill, doc::parse_hex_color("FFFF00"));
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("A"));
  run(s, "table.modifyStyle", Json{{"style", "B"}, {"apply", true}});
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("B"));
  s.selection = Selection::caret(at({0}, 0));
  EXPECT_EQ(error_of(s, "table.modifyStyle"), "not available: the cursor isn't in a table with a style");
}

TEST(TableStyleCommands, StyleFromJsonPreviewsWithoutChangingTheSession) {
  Session s = session_with(grid_table(1, 1));
  s.doc.styles.set_style(custom_table_style("A", "TableGrid"));
  const std::vector<doc::Style> before = s.doc.styles.styles;
  // The name is one that table.newStyle would refuse as taken, and the modify form below even has
  // an empty one. Neither stops the preview, so it can be shown while a name is still being typed.
  // An unknown base style or a value that isn't an object does make it fail.
  const auto taken = commands::table_style::style_from_json(
      s, Json{{"name", "A Name"}, {"basedOn", "A"}, {"headerRow", {{"fill", "112233"}}}});
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->parts.headerFill, doc::parse_hex_color("112233"));
  EXPECT_FALSE(commands::table_style::style_from_json(s, Json{{"name", "N"}, {"basedOn", "Nope"}}));
  EXPECT_FALSE(commands::table_style::style_from_json(s, Json::array()));
  const auto modified =
      commands::table_style::style_from_json(s, Json{{"style", "A"}, {"name", ""}, {"bandSize", 2}});
  ASSERT_TRUE(modified);
  EXPECT_EQ(modified->parts.bandSize, std::optional<std::uint32_t>(2));
  EXPECT_EQ(s.doc.styles.styles, before);
  EXPECT_FALSE(s.dirty);
}

TEST(TableStyleCommands, DeletingRebasesDependantsAndRestylesNestedTables) {
  doc::Table outer = grid_table(1, 1);
  outer.props.style = "C";
  doc::Table inner = grid_table(1, 1);
  inner.props.style = "C";
  doc::Table host = grid_table(1, 1);
  // The host table keeps its own style and only the table inside it uses C. Finding that one needs
  // a search through the cells, at body index 3, row 0, cell 0, block 1.
  host.rows[0].cells[0].blocks.push_back(doc::share_block(std::move(inner)));
  Session s = session_with(std::move(outer));
  s.doc.body.push_back(doc::share_block(std::move(host)));
  doc::Table second = grid_table(1, 1);
  second.props.style = "C";
  s.doc.body.push_back(doc::share_block(std::move(second)));
  doc::Style c = custom_table_style("C", "TableGrid");
  c.chr.bold = true;
  s.doc.styles.set_style(c);
  doc::Style d = custom_table_style("D", "C");
  d.chr.italic = true;
  s.doc.styles.set_style(d);

  // The three tables are the ones at 1 and 4 and the nested one; the host isn't counted.
  EXPECT_EQ(run(s, "table.deleteStyle", Json{{"style", "C"}}),
            (Json{{"deleted", "C"}, {"rebased", Json{"D"}}, {"tables", 3}}));
  const doc::Style& rebased = *s.doc.styles.get("D");
  // D moves to C's own base. As C's bold would be lost that way, it is written into D beside D's
  // own italic, and text in that style looks the same as before.
  EXPECT_EQ(rebased.basedOn, std::optional<std::string>("TableGrid"));
  EXPECT_EQ(rebased.chr.bold, std::optional<bool>(true));
  EXPECT_EQ(rebased.chr.italic, std::optional<bool>(true));
  EXPECT_EQ(table_of(s).props.style, std::optional<std::string>("TableGrid"));
  EXPECT_EQ(table_of(s, {3, 0, 0, 1}).props.style, std::optional<std::string>("TableGrid"));
  EXPECT_EQ(table_of(s, {4}).props.style, std::optional<std::string>("TableGrid"));
}

}  // namespace
