/*
 * Edits small tables through creation, insertion, deletion, splitting and merging, then compares
 * the resulting grid widths, the stored spans of each row and the texts of cells. Helpers build
 * tables with uneven rows and boil a result down to nested lists, so an expectation reads like the
 * table's shape. Where a call should change nothing, the test usually compares the whole table
 * with a copy taken beforehand. The last tests turn to the shared blocks that cells and stories
 * are made of: copies hold the same pointers, and a block must pass through make_mut before it is
 * written so that other holders keep the old content.
 */
#include "doc/table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "doc/block.h"

namespace doc {
namespace {

using Spans = std::vector<std::vector<std::uint32_t>>;

// Reports spans as stored, not as they count on the grid, so a stored 0 would show as 0 here. Rows
// may differ in length, and the inner lists keep that.
Spans spans(const Table& t) {
  Spans out;
  for (const Row& r : t.rows) {
    std::vector<std::uint32_t> row;
    for (const Cell& c : r.cells) row.push_back(c.props.span);
    out.push_back(row);
  }
  return out;
}

// The texts of a cell's blocks; "[table]" for a nested table.
std::vector<std::string> texts(const Cell& c) {
  std::vector<std::string> out;
  for (const BlockPtr& b : c.blocks) out.push_back(b->para() ? b->para()->text : "[table]");
  return out;
}

// Replaces the cell's whole block list, so afterwards the cell holds exactly one paragraph,
// whatever it had before.
void set_text(Cell& c, const std::string& text) {
  c.blocks = {share_block(Paragraph::from_text(text, CharProps{}))};
}

// A table whose rows have the given stored spans; the grid has as many columns as the
// widest row covers.
Table with_spans(const Spans& rows) {
  Table t;
  std::size_t width = 0;
  for (const auto& r : rows) {
    Row row;
    std::size_t sum = 0;
    for (std::uint32_t s : r) {
      Cell c = Cell::create();
      c.props.span = s;
      // The raw span is stored but the effective one is summed. The spans {2, 0, 100} count as 2 +
      // 1 + 63 and give a grid of 66 columns, so this helper can build tables wider than create
      // allows.
      sum += c.props.effective_span();
      row.cells.push_back(std::move(c));
    }
    width = std::max(width, sum);
    t.rows.push_back(std::move(row));
  }
  t.grid.assign(width, 50);
  return t;
}

TEST(Table, CreateClampsCountsAndWidths) {
  // Zero rows and zero columns are both raised to one, and the single column takes the full width.
  const Table one = Table::create(0, 0, 100);
  EXPECT_EQ(spans(one), (Spans{{1}}));
  EXPECT_EQ(one.grid, (std::vector<float>{100}));

  const Table wide = Table::create(2, 100, 630);
  EXPECT_EQ(wide.column_count(), 63u);
  EXPECT_EQ(wide.rows[1].cells.size(), 63u);
  // The width is shared out after the column count is clamped: 630 / 63 is 10, while dividing by
  // the requested 100 would give 6.3.
  EXPECT_EQ(wide.grid[0], 10);

  const Table narrow = Table::create(1, 20, 60);
  EXPECT_EQ(narrow.grid[19], 6);  // 3 pt raised to the 6 pt minimum
  EXPECT_EQ(narrow.rows[0].cells[0].props.width, 6);
  // A width that is not a number ends at the minimum too. NaN compares unequal to everything, so
  // this check would fail if it reached the grid.
  EXPECT_EQ(Table::create(1, 2, std::numeric_limits<float>::quiet_NaN()).grid[0], 6);

  EXPECT_EQ(Table::create(40000, 1, 10).rows.size(), Table::kMaxRows);
}

TEST(Table, NewTableProperties) {
  const Table t = Table::create(2, 3, 300);
  EXPECT_EQ(t.props.style, "TableGrid");
  EXPECT_EQ(t.props.look, (TableLook{true, false, true, true, false, false}));
  EXPECT_FALSE(t.props.fixed);
  // These properties are optional, and the one check fails if any of them is set on a new table.
  EXPECT_FALSE(t.props.width || t.props.align || t.props.borders || t.props.float_);
  const Cell& c = t.rows[1].cells[2];
  EXPECT_EQ(c.props.span, 1u);
  EXPECT_EQ(c.props.width, 100);
  EXPECT_EQ(c.props.vmerge, VMerge::None);
  EXPECT_EQ(texts(c), (std::vector<std::string>{""}));
  EXPECT_EQ(t.rows[0].props, RowProps{});
  // Every cell has a block of its own.
  EXPECT_NE(t.rows[0].cells[0].blocks[0], t.rows[0].cells[1].blocks[0]);
}

TEST(Table, InsertColumnAtLimitsAndIntoAnEmptyGrid) {
  Table full = Table::create(1, 63, 630);
  // With 63 columns the table is full, so the insertion must leave grid, cells and widths alone;
  // comparing with the copy covers them all.
  const Table before = full;
  full.insert_column(5);
  EXPECT_EQ(full, before);

  Table empty;
  empty.rows.emplace_back();
  // Position 3 lies past the end of an empty grid, and there is no neighbouring column to copy a
  // width from. The column goes in first place with the default of 72, and the row without cells
  // receives one.
  empty.insert_column(3);
  EXPECT_EQ(empty.grid, (std::vector<float>{72}));
  ASSERT_EQ(empty.rows[0].cells.size(), 1u);
  EXPECT_EQ(empty.rows[0].cells[0].props.width, 72);
}

TEST(Table, InsertColumnWidensStraddlingCellsAndAddsCellsAtStarts) {
  Table t = with_spans({{3}, {1, 1, 1}, {1}});
  t.grid = {10, 20, 30};
  set_text(t.rows[1].cells[1], "middle");
  t.insert_column(1);
  EXPECT_EQ(t.grid, (std::vector<float>{10, 20, 20, 30}));  // the width of the column at 1
  // Row 0: the span-3 cell covers column 1 without starting there; row 1: a new cell goes
  // before the cell that starts at 1; row 2 ran out of cells: one is appended.
  EXPECT_EQ(spans(t), (Spans{{4}, {1, 1, 1, 1}, {1, 1}}));
  EXPECT_EQ(t.rows[1].cells[1].props.width, 20);
  EXPECT_EQ(texts(t.rows[1].cells[1]), (std::vector<std::string>{""}));
  EXPECT_EQ(texts(t.rows[1].cells[2]), (std::vector<std::string>{"middle"}));

  // Position 99 is clamped to the end of the grid. No cell can straddle the end, so each row gets
  // one appended cell, even the last row, which still covers just three of the five columns.
  t.insert_column(99);  // appends with the last column's width
  EXPECT_EQ(t.grid.back(), 30);
  EXPECT_EQ(spans(t), (Spans{{4, 1}, {1, 1, 1, 1, 1}, {1, 1, 1}}));
}

TEST(Table, InsertRowCopiesShapeNotContent) {
  Table t = Table::create(2, 2, 200);
  t.rows[0].props.header = true;
  t.rows[0].cells[0].props.vmerge = VMerge::Restart;
  t.rows[0].cells[1].props.shading = Rgb{1, 2, 3};
  t.rows[1].cells[0].props.vmerge = VMerge::Continue;
  set_text(t.rows[0].cells[1], "content");

  // The first argument is where the new row goes and the second is the row it is modelled on. Row
  // properties and shading are copied, but a Restart becomes None, since copying it would begin
  // another merge.
  t.insert_row(1, 0);  // below the row that starts the merge
  ASSERT_EQ(t.rows.size(), 3u);
  const Row& r = t.rows[1];
  EXPECT_TRUE(r.props.header);
  EXPECT_EQ(r.cells[0].props.vmerge, VMerge::None);
  EXPECT_EQ(r.cells[1].props.shading, (Rgb{1, 2, 3}));
  EXPECT_EQ(texts(r.cells[1]), (std::vector<std::string>{""}));

  // The model is now row 2, the old second row. Its Continue is copied as it stands, so the merge
  // reaches down into the appended row.
  t.insert_row(99, 99);  // model and position clamp to the last row, which continues the merge
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[3].cells[0].props.vmerge, VMerge::Continue);
}

TEST(Table, InsertRowDoesNothingAtTheLimitOrWithoutRows) {
  Table t = Table::create(Table::kMaxRows, 1, 100);
  t.insert_row(0, 0);
  EXPECT_EQ(t.rows.size(), Table::kMaxRows);
  Table none;
  none.insert_row(0, 0);
  EXPECT_TRUE(none.rows.empty());
}

TEST(Table, DeleteRow) {
  Table t = Table::create(3, 1, 100);
  set_text(t.rows[2].cells[0], "last");
  t.delete_row(1);
  // An index past the end is ignored here, not clamped as in insert_row; clamping would have
  // removed the row holding "last".
  t.delete_row(7);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(texts(t.rows[1].cells[0]), (std::vector<std::string>{"last"}));
}

TEST(Table, DeleteColumn) {
  Table only = Table::create(2, 1, 100);
  const Table before = only;
  // The last remaining column cannot be deleted, so the grid never becomes empty this way.
  only.delete_column(0);
  EXPECT_EQ(only, before);

  Table t = with_spans({{1, 1, 1}, {2, 1}, {1}});
  t.grid = {10, 20, 30};
  t.delete_column(5);
  EXPECT_EQ(t.grid.size(), 3u);
  t.delete_column(0);
  EXPECT_EQ(t.grid, (std::vector<float>{20, 30}));
  // Single-span cells go; the span-2 cell narrows; the row that lost its only cell goes.
  EXPECT_EQ(spans(t), (Spans{{1, 1}, {1, 1}}));

  // Deleting until no row is left is allowed.
  Table two = Table::create(1, 2, 100);
  // Leaves a row with one cell under a grid of two columns. Deleting column 0 takes that cell and
  // with it the row, while the grid keeps its other column.
  two.rows[0].cells.pop_back();
  two.delete_column(0);
  EXPECT_TRUE(two.rows.empty());
  EXPECT_EQ(two.grid.size(), 1u);
}

TEST(Table, SplitWideCellKeepsTheGrid) {
  Table t = with_spans({{3}, {1, 1, 1}});
  t.rows[0].cells[0].props.width = 90;
  // Three columns are enough for two pieces, so none is added. The odd column goes to the first
  // piece, giving spans 2 and 1, but the stored width is halved evenly: 90 becomes 45 and 45.
  t.split_cell(0, 0, 2);
  EXPECT_EQ(spans(t), (Spans{{2, 1}, {1, 1, 1}}));
  EXPECT_EQ(t.grid.size(), 3u);
  EXPECT_EQ(t.rows[0].cells[0].props.width, 45);
  EXPECT_EQ(t.rows[0].cells[1].props.width, 45);
}

TEST(Table, SplitNarrowCellAddsGridColumns) {
  Table t = Table::create(2, 3, 300);
  set_text(t.rows[0].cells[1], "kept");
  // A cell one column wide has no columns to share among three pieces, so two are added and the
  // grid grows from 3 to 5. The content stays in the first piece.
  t.split_cell(0, 1, 3);
  EXPECT_EQ(t.grid.size(), 5u);
  EXPECT_EQ(spans(t), (Spans{{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}}));
  EXPECT_EQ(texts(t.rows[0].cells[1]), (std::vector<std::string>{"kept"}));
  EXPECT_NEAR(*t.rows[0].cells[1].props.width, 100.0f / 3, 1e-4);
  // The other row gets its new cells where a cell started at the inserted grid position.
  EXPECT_EQ(t.rows[1].cells[2].props.width, 100);
  EXPECT_EQ(t.rows[1].cells[2].blocks.size(), 1u);
}

TEST(Table, SplitNarrowCellWidensStraddlingCellsOfOtherRows) {
  Table t = with_spans({{1, 1}, {2}});
  // The new column goes in at position 1, which is inside the second row's span-2 cell. That cell
  // grows to 3 and no cell is added to its row.
  t.split_cell(0, 0, 2);
  EXPECT_EQ(spans(t), (Spans{{1, 1, 1}, {3}}));
}

TEST(Table, SplitStopsAtTheColumnLimit) {
  Table t = Table::create(1, 62, 620);
  // Five pieces would need four more columns, but 62 leaves room for one, so the cell ends up in
  // two pieces.
  t.split_cell(0, 0, 5);
  EXPECT_EQ(t.grid.size(), 63u);
  EXPECT_EQ(t.rows[0].cells.size(), 63u);  // only one piece could be added

  Table u = Table::create(1, 1, 100);
  const Table before = u;
  // Asking for no pieces or one piece, or naming a missing cell or row, leaves the table
  // unchanged.
  u.split_cell(0, 0, 0);
  u.split_cell(0, 0, 1);
  u.split_cell(0, 3, 2);
  u.split_cell(4, 0, 2);
  EXPECT_EQ(u, before);
}

TEST(Table, MergeCellsInRowGathersContent) {
  Table t = with_spans({{1, 2, 1, 1}});
  set_text(t.rows[0].cells[0], "one");
  // cell 1 keeps its empty paragraph
  Cell& third = t.rows[0].cells[2];
  third.blocks.push_back(share_block(Table::create(1, 1, 10)));
  set_text(t.rows[0].cells[3], "four");
  // The third cell now holds "three", the empty paragraph it was created with, and the nested
  // table, which is why the table is at index 2.
  third.blocks.insert(third.blocks.begin(), share_block(Paragraph::from_text("three", CharProps{})));
  const BlockPtr nested = third.blocks[2];

  // The last two arguments are the first and last cell, counted as cells and not as grid columns.
  // The spans 1, 2 and 1 add up to 4, and the empty paragraphs of the second and third cells are
  // left out of the gathered content.
  t.merge_cells_in_row(0, 0, 2);
  EXPECT_EQ(spans(t), (Spans{{4, 1}}));
  EXPECT_EQ(texts(t.rows[0].cells[0]), (std::vector<std::string>{"one", "three", "[table]"}));
  EXPECT_EQ(t.rows[0].cells[0].blocks[2], nested);  // moved, not copied
  EXPECT_EQ(texts(t.rows[0].cells[1]), (std::vector<std::string>{"four"}));
}

TEST(Table, MergeDropsALeadingEmptyParagraph) {
  Table t = with_spans({{1, 1, 0}});
  set_text(t.rows[0].cells[1], "b");
  t.merge_cells_in_row(0, 0, 2);
  EXPECT_EQ(spans(t), (Spans{{3}}));  // a stored 0 counts as 1
  EXPECT_EQ(texts(t.rows[0].cells[0]), (std::vector<std::string>{"b"}));

  Table empty = with_spans({{1, 1}});
  // When all the merged cells are empty, one empty paragraph stays, so the cell is not left
  // without a block.
  empty.merge_cells_in_row(0, 0, 1);
  EXPECT_EQ(texts(empty.rows[0].cells[0]), (std::vector<std::string>{""}));

  const Table before = empty;
  // A range of a single cell, a last cell past the row's end and a missing row are all ignored.
  empty.merge_cells_in_row(0, 0, 0);
  empty.merge_cells_in_row(0, 0, 5);
  empty.merge_cells_in_row(3, 0, 1);
  EXPECT_EQ(empty, before);
}

TEST(Table, MergeRectangle) {
  Table t = Table::create(4, 3, 300);
  for (std::size_t r = 0; r < 3; ++r) set_text(t.rows[r].cells[1], "r" + std::to_string(r));
  set_text(t.rows[1].cells[2], "x");
  // The arguments are first row, last row, first column, last column. Each row is merged sideways,
  // then the cells are joined downwards by vmerge marks. Content moves to the top cell row by row,
  // so "x" comes before "r2", and the cells below keep one empty paragraph each.
  t.merge_cells(0, 2, 1, 2);
  EXPECT_EQ(spans(t), (Spans{{1, 2}, {1, 2}, {1, 2}, {1, 1, 1}}));
  EXPECT_EQ(t.rows[0].cells[1].props.vmerge, VMerge::Restart);
  EXPECT_EQ(t.rows[1].cells[1].props.vmerge, VMerge::Continue);
  EXPECT_EQ(t.rows[2].cells[1].props.vmerge, VMerge::Continue);
  EXPECT_EQ(t.rows[3].cells[1].props.vmerge, VMerge::None);
  EXPECT_EQ(texts(t.rows[0].cells[1]), (std::vector<std::string>{"r0", "r1", "x", "r2"}));
  EXPECT_EQ(texts(t.rows[1].cells[1]), (std::vector<std::string>{""}));
  EXPECT_EQ(texts(t.rows[2].cells[1]), (std::vector<std::string>{""}));

  Table one = Table::create(2, 3, 300);
  one.rows[0].cells[0].props.vmerge = VMerge::Restart;
  // A rectangle one row high needs no vertical merge, so the Restart left in the cell is cleared.
  one.merge_cells(0, 0, 0, 1);
  EXPECT_EQ(spans(one), (Spans{{2, 1}, {1, 1, 1}}));
  EXPECT_EQ(one.rows[0].cells[0].props.vmerge, VMerge::None);

  // Rows past the end are ignored.
  Table short_table = Table::create(2, 2, 200);
  short_table.merge_cells(1, 9, 0, 1);
  EXPECT_EQ(spans(short_table), (Spans{{1, 1}, {2}}));
  EXPECT_EQ(short_table.rows[1].cells[0].props.vmerge, VMerge::Restart);
}

TEST(Table, GridMapping) {
  // In the first row the cells cover columns 0 to 1, column 2, and columns 3 to 65. The second row
  // covers column 0 alone, so column 1 has no cell there although the grid goes on.
  const Table t = with_spans({{2, 0, 100}, {1}});
  EXPECT_EQ(t.cell_at_grid_column(0, 0), 0u);
  EXPECT_EQ(t.cell_at_grid_column(0, 1), 0u);
  EXPECT_EQ(t.cell_at_grid_column(0, 2), 1u);  // span 0 counts as 1
  EXPECT_EQ(t.cell_at_grid_column(0, 65), 2u);  // span 100 counts as 63
  EXPECT_EQ(t.cell_at_grid_column(0, 66), std::nullopt);
  EXPECT_EQ(t.cell_at_grid_column(1, 1), std::nullopt);
  EXPECT_EQ(t.cell_at_grid_column(5, 0), std::nullopt);
  EXPECT_EQ(t.grid_column_of(0, 2), 3u);
  // A cell index past the end gives the column after the row's last cell, 2 + 1 + 63 = 66; a
  // missing row gives 0.
  EXPECT_EQ(t.grid_column_of(0, 9), 66u);
  EXPECT_EQ(t.grid_column_of(9, 0), 0u);
}

// ---- Shared blocks ----

TEST(Blocks, CopiesShareBlocksAndMakeMutCopiesOnlyShared) {
  Blocks story{share_block(Paragraph::from_text("a", CharProps{})),
               share_block(Table::create(1, 1, 100))};
  const Blocks snapshot = story;
  EXPECT_EQ(story[0], snapshot[0]);  // the same pointers

  Block& para = story.make_mut(0);  // shared with the snapshot: copied
  EXPECT_NE(story[0], snapshot[0]);
  const auto stamp = para.para()->stamp;
  EXPECT_EQ(stamp, snapshot[0]->para()->stamp);  // a copy keeps the stamp
  para.para()->insert_text(1, "b", CharProps{});
  EXPECT_EQ(snapshot[0]->para()->text, "a");
  EXPECT_EQ(story[0]->para()->text, "ab");

  const Block* before = story[0].get();
  story.make_mut(0);  // now unique: changed in place
  EXPECT_EQ(story[0].get(), before);

  // A copied table shares its cells' blocks until they are made its own.
  Table& table = *story.make_mut(1).table();
  EXPECT_EQ(table.rows[0].cells[0].blocks[0], snapshot[1]->table()->rows[0].cells[0].blocks[0]);
  // Making the table unique copies its cell lists but not the blocks in them. The paragraph needs
  // its own make_mut, or the write would show up in the snapshot.
  table.rows[0].cells[0].blocks.make_mut(0).para()->insert_text(0, "x", CharProps{});
  EXPECT_EQ(snapshot[1]->table()->rows[0].cells[0].blocks[0]->para()->text, "");
}

TEST(Blocks, EqualityComparesByValue) {
  const Blocks a{share_block(Paragraph::from_text("a", CharProps{}))};
  Blocks b{share_block(Paragraph::from_text("a", CharProps{}))};
  EXPECT_EQ(a, b);
  b.push_back(share_block(Table::create(1, 1, 10)));
  EXPECT_NE(a, b);
  b.pop_back();
  // With the table popped again both lists have one paragraph, so the difference found next comes
  // from the text alone.
  b.make_mut(0).para()->text = "b";
  EXPECT_NE(a, b);
  EXPECT_NE(Block(Paragraph()), Block(Table()));
}

TEST(Blocks, MakeMutIsSafeWhileOtherThreadsDropTheirCopies) {
  for (int round = 0; round < 50; ++round) {
    BlockPtr mine = share_block(Paragraph::from_text("x", CharProps{}));
    std::vector<BlockPtr> others(4, mine);
    // The four copies are moved into the thread, so they are dropped there, at a moment that
    // varies against the make_mut below. Repeating the round gives different timings a chance to
    // occur.
    std::thread reader([held = std::move(others)]() mutable {
      std::size_t n = 0;
      for (const BlockPtr& b : held) n += b->para()->text.size();
      held.clear();
      EXPECT_EQ(n, 4u);
    });
    // Whether this copies or edits in place depends on timing, but the outcome may not: the reader
    // must count four texts of one character, and this holder must end with "xy".
    make_mut(mine).para()->text += "y";  // copies unless every other holder is gone
    reader.join();
    EXPECT_EQ(mine->para()->text, "xy");
  }
}

}  // namespace
}  // namespace doc
