// Tables past the model's limits, fitted as readers leave them: every paragraph they held is
// still there, in order, and each kind of change is noted once for the read.
#include "doc/table_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/document.h"
#include "doc/walk.h"

namespace doc {
namespace {

Cell text_cell(const std::string& text, std::uint32_t span = 1) {
  Cell c;
  c.props.span = span;
  c.blocks = {share_block(Paragraph::from_text(text, CharProps{}))};
  return c;
}

// The plain text of the blocks as the walks see it, tables included.
std::string text_of(const Blocks& blocks) {
  std::string out;
  write_text(blocks, out, 0);
  return out;
}

std::vector<std::string> texts(const Cell& c) {
  std::vector<std::string> out;
  for (const BlockPtr& b : c.blocks) out.push_back(b->para() ? b->para()->text : "[table]");
  return out;
}

// A table of one cell holding `text`, inside `levels - 1` more tables of one cell.
BlockPtr nested(std::size_t levels, const std::string& text) {
  Table t;
  t.grid = {72};
  t.rows.push_back(Row{{}, {text_cell(text)}});
  BlockPtr b = share_block(std::move(t));
  for (std::size_t k = 1; k < levels; ++k) {
    Table outer;
    outer.grid = {72};
    Cell c;
    c.blocks = {b, share_block(Paragraph())};
    outer.rows.push_back(Row{{}, {std::move(c)}});
    b = share_block(std::move(outer));
  }
  return b;
}

std::size_t table_levels(const Block& block) {
  std::size_t levels = 0;
  for (const Block* b = &block; b && b->table(); ++levels) {
    const Blocks& inner = b->table()->rows.front().cells.front().blocks;
    b = inner.empty() || !inner.front() ? nullptr : inner.front().get();
  }
  return levels;
}

TEST(TableFit, RowsPastTheLimitContinueInFollowingTables) {
  const base::ReadBudget budget;
  Table t;
  t.props.style = "TableGrid";
  t.props.float_ = TableFloat{};
  t.grid = {100, 100};
  const std::size_t count = 2 * Table::kMaxRows + 5;
  for (std::size_t r = 0; r < count; ++r)
    t.rows.push_back(Row{{}, {text_cell("r" + std::to_string(r)), text_cell("x")}});
  // A vertical merge that runs over the cut starts anew in the following table.
  t.rows[Table::kMaxRows - 1].cells[1].props.vmerge = VMerge::Restart;
  t.rows[Table::kMaxRows].cells[1].props.vmerge = VMerge::Continue;
  t.rows[Table::kMaxRows + 1].cells[1].props.vmerge = VMerge::Continue;
  Blocks blocks{share_block(Paragraph::from_text("before", CharProps{})), share_block(std::move(t))};
  const std::string before = text_of(blocks);

  fit_tables(blocks, 0);

  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(text_of(blocks), before);
  const std::vector<std::size_t> sizes{blocks[1]->table()->rows.size(), blocks[2]->table()->rows.size(),
                                       blocks[3]->table()->rows.size()};
  EXPECT_EQ(sizes, (std::vector<std::size_t>{Table::kMaxRows, Table::kMaxRows, 5}));
  for (std::size_t i = 1; i < 4; ++i) {
    const Table& piece = *blocks[i]->table();
    EXPECT_EQ(piece.props.style, "TableGrid");
    EXPECT_EQ(piece.grid, (std::vector<float>{100, 100}));
    EXPECT_EQ(piece.props.float_.has_value(), i == 1);  // the following tables flow after it
  }
  const Table& second = *blocks[2]->table();
  EXPECT_EQ(second.rows[0].cells[1].props.vmerge, VMerge::Restart);
  EXPECT_EQ(second.rows[1].cells[1].props.vmerge, VMerge::Continue);
  EXPECT_EQ(budget.changes(), std::vector<std::string>{std::string(kRowsContinuedNote)});
}

TEST(TableFit, CellsPastTheLastColumnJoinTheRowsLastCell) {
  const base::ReadBudget budget;
  Table t;
  t.grid.assign(70, 20);
  Row row;
  row.cells.push_back(text_cell("wide", 61));  // columns 0 to 60
  row.cells.push_back(text_cell("a"));         // 61
  row.cells.push_back(text_cell("b", 5));      // 62, cut to the grid's end
  row.cells.push_back(text_cell("c"));         // 67: past the grid
  row.cells.push_back(Cell::create());         // an empty cell adds nothing
  Cell with_table;
  with_table.blocks = {nested(1, "inner"), share_block(Paragraph::from_text("d", CharProps{}))};
  row.cells.push_back(std::move(with_table));
  t.rows.push_back(std::move(row));
  // A row within the grid stays as it was.
  t.rows.push_back(Row{{}, {text_cell("short")}});
  Blocks blocks{share_block(std::move(t))};

  fit_tables(blocks, 0);

  ASSERT_EQ(blocks.size(), 1u);
  const Table& fitted = *blocks[0]->table();
  EXPECT_EQ(fitted.grid.size(), Table::kMaxColumns);
  const Row& first = fitted.rows[0];
  ASSERT_EQ(first.cells.size(), 3u);
  EXPECT_EQ(first.cells[2].props.span, 1u);
  EXPECT_EQ(texts(first.cells[2]), (std::vector<std::string>{"b", "c", "[table]", "d"}));
  EXPECT_EQ(fitted.rows[1].cells.size(), 1u);
  EXPECT_EQ(budget.changes(), std::vector<std::string>{std::string(kCellsJoinedNote)});

  // A joined cell that held only an empty paragraph gives it up for what it receives.
  Table empty_last;
  Row r;
  for (std::size_t k = 0; k + 1 < Table::kMaxColumns; ++k) r.cells.push_back(text_cell("x"));
  r.cells.push_back(Cell::create());
  r.cells.push_back(text_cell("past"));
  empty_last.rows.push_back(std::move(r));
  Blocks second{share_block(std::move(empty_last))};
  fit_tables(second, 0);
  EXPECT_EQ(texts(second[0]->table()->rows[0].cells.back()), std::vector<std::string>{"past"});
}

TEST(TableFit, TablesPastTheDepthGiveTheirCellsParagraphs) {
  const base::ReadBudget budget;
  Blocks blocks{nested(Table::kMaxNesting + 4, "deep"), share_block(Paragraph::from_text("after", CharProps{}))};

  fit_tables(blocks, 0);

  EXPECT_EQ(table_levels(*blocks[0]), Table::kMaxNesting);
  // Every walk reaches the text again: the innermost kept table holds it as paragraphs.
  EXPECT_EQ(text_of(blocks), "deep\nafter\n");
  EXPECT_EQ(budget.changes(), std::vector<std::string>{flattened_tables_note(Table::kMaxNesting)});

  // A table already at the depth in a cell's list is flattened there; paragraphs keep their order.
  Table two_rows;
  two_rows.rows.push_back(Row{{}, {text_cell("1"), text_cell("2")}});
  Cell holder;
  holder.blocks = {nested(2, "3")};
  two_rows.rows.push_back(Row{{}, {std::move(holder), text_cell("4")}});
  Blocks flat;
  append_table_content(two_rows, flat);
  std::vector<std::string> order;
  for (const BlockPtr& b : flat) order.push_back(b->para() ? b->para()->text : "[table]");
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3", "", "4"}));
}

TEST(TableFit, TablesWithinTheLimitsStayShared) {
  const base::ReadBudget budget;
  Table t = Table::create(3, 63, 500);
  t.rows[1].cells[0].blocks.push_back(nested(Table::kMaxNesting - 1, "inner"));
  t.rows[1].cells[0].blocks.push_back(share_block(Paragraph()));
  Document d = Document::create();
  d.body.insert(d.body.begin(), share_block(std::move(t)));
  const BlockPtr held = d.body.front();

  fit_tables(d);

  EXPECT_EQ(d.body.front(), held);  // the same block, not a copy
  EXPECT_TRUE(budget.changes().empty());
}

TEST(TableFit, EveryStoryIsFitted) {
  const base::ReadBudget budget;
  Document d = Document::create();
  Blocks header{nested(Table::kMaxNesting + 1, "in the header")};
  const std::uint32_t id = *d.add_part(PartKind::Header, std::move(header));

  fit_tables(d);

  EXPECT_EQ(table_levels(*d.parts.at(id).blocks.front()), Table::kMaxNesting);
  EXPECT_EQ(d.story_text(StoryRef::of_part(id)), "in the header");
  EXPECT_EQ(budget.changes().size(), 1u);
}

}  // namespace
}  // namespace doc
