// Tables: spans, covered cells, header rows, widths and the cells' looks, repeated rows and
// cells, and the model's limits.
#include "base/read_budget.h"
#include "doc/table_fit.h"
#include "read_package.h"

namespace {

using namespace odt_fixtures;

const doc::Table& first_table(const doc::Document& d) {
  for (const doc::BlockPtr& b : d.body)
    if (b->table()) return *b->table();
  static const doc::Table kNone;
  ADD_FAILURE() << "no table";
  return kNone;
}

std::string cell_text(const doc::Cell& cell) {
  std::string out;
  for (const std::string& t : texts(cell.blocks)) out += t;
  return out;
}

TEST(OdtTables, SpansCoveredCellsAndHeaderRows) {
  const odt::Opened read = read_body(
      R"(<text:list><text:list-item><text:p>item</text:p><table:table><table:table-header-rows><table:table-row>)"
      R"(<table:table-cell table:number-columns-spanned="3" table:style-name="ce1"><text:p>head</text:p></table:table-cell>)"
      R"(<table:covered-table-cell/><table:covered-table-cell/></table:table-row></table:table-header-rows>)"
      R"(<table:table-row><table:table-cell table:number-rows-spanned="5000"><text:p>tall</text:p></table:table-cell>)"
      R"(<table:table-cell table:number-columns-spanned="x"/><table:table-cell/></table:table-row>)"
      R"(<table:table-row><table:covered-table-cell/><table:table-cell/><table:table-cell/></table:table-row><table:table-row/>)"
      R"(</table:table><text:p>still</text:p></text:list-item></text:list><table:table><table:table-row/></table:table>)",
      R"(<style:style style:name="ce1" style:family="table-cell"><style:table-cell-properties fo:background-color="#ffcc00"/></style:style>)");
  const doc::Document& d = read.doc;
  const doc::Table& table = first_table(d);
  ASSERT_EQ(table.rows.size(), 3u);  // the row without cells is gone, and so is the table of no rows
  EXPECT_TRUE(table.rows[0].props.header);
  EXPECT_FALSE(table.rows[1].props.header);
  ASSERT_EQ(table.rows[0].cells.size(), 1u);
  EXPECT_EQ(table.rows[0].cells[0].props.span, 3u);
  EXPECT_EQ(table.rows[0].cells[0].props.shading, (std::optional<doc::Rgb>(doc::Rgb{0xff, 0xcc, 0x00})));
  ASSERT_EQ(table.rows[1].cells.size(), 3u);
  EXPECT_EQ(table.rows[1].cells[0].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(table.rows[1].cells[1].props.span, 1u);
  ASSERT_EQ(table.rows[2].cells.size(), 3u);
  EXPECT_EQ(table.rows[2].cells[0].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(table.column_count(), 3u);
  // The cell's paragraph is no list item; the item's paragraph after the table is more of the
  // item, without a label of its own.
  EXPECT_FALSE(table.rows[0].cells[0].blocks[0]->para()->props.numbering);
  const auto ps = paragraphs(d.body);
  EXPECT_TRUE(ps.front()->props.numbering);
  const doc::Paragraph* still = nullptr;
  for (const doc::Paragraph* p : ps)
    if (p->text == "still") still = p;
  ASSERT_NE(still, nullptr);
  EXPECT_FALSE(still->props.numbering);
}

// Column widths come from the columns' styles, a repeated column standing for that many (a
// column of no width leaves the columns equal shares of the table's width); the table's, the
// rows' and the cells' styles give their width, alignment, heights, borders, padding and
// alignment.
TEST(OdtTables, WidthsAndLooks) {
  const std::string automatic =
      R"(<style:style style:name="T" style:family="table"><style:table-properties style:width="6in" table:align="center"/></style:style>)"
      R"(<style:style style:name="A" style:family="table-column"><style:table-column-properties style:column-width="4cm"/></style:style>)"
      R"(<style:style style:name="B" style:family="table-column"><style:table-column-properties style:column-width="1in"/></style:style>)"
      R"(<style:style style:name="R" style:family="table-row"><style:table-row-properties style:min-row-height="0.5in" fo:keep-together="always"/></style:style>)"
      R"(<style:style style:name="C" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000" )"
      R"(fo:border-left="none" fo:padding="0.1in" style:vertical-align="middle"/></style:style>)";
  const std::string row = R"(<table:table-row table:style-name="R"><table:table-cell table:style-name="C"/><table:table-cell/><table:table-cell/></table:table-row>)";
  const odt::Opened read = read_body(
      R"(<table:table table:style-name="T"><table:table-column table:style-name="A"/>)"
      R"(<table:table-column table:style-name="B" table:number-columns-repeated="2"/>)" + row + "</table:table>",
      automatic);
  const doc::Table& table = first_table(read.doc);
  ASSERT_EQ(table.grid.size(), 3u);
  EXPECT_NEAR(table.grid[0], 113.39, 0.01);
  EXPECT_EQ(table.grid[2], 72);
  EXPECT_EQ(table.props.width, std::optional<float>(432));
  EXPECT_EQ(table.props.align, std::optional<doc::Align>(doc::Align::Center));
  EXPECT_EQ(table.rows[0].props.height, std::optional<float>(36));
  EXPECT_EQ(table.rows[0].props.heightRule, doc::HeightRule::AtLeast);
  EXPECT_TRUE(table.rows[0].props.cantSplit);
  const doc::CellProps& cell = table.rows[0].cells[0].props;
  ASSERT_TRUE(cell.borders && cell.borders->top && cell.borders->left);
  EXPECT_EQ(cell.borders->top->style, doc::BorderStyle::Single);
  EXPECT_EQ(cell.borders->left->style, doc::BorderStyle::None);
  ASSERT_TRUE(cell.margins);
  for (const float side : *cell.margins) EXPECT_NEAR(side, 7.2, 0.001);
  EXPECT_EQ(cell.valign, doc::VAlign::Center);
  EXPECT_NEAR(*cell.width, 113.39, 0.01);

  const odt::Opened unknown = read_body(
      R"(<table:table table:style-name="T"><table:table-column table:style-name="A"/><table:table-column/>)"
      R"(<table:table-row><table:table-cell/><table:table-cell/></table:table-row></table:table>)", automatic);
  EXPECT_EQ(first_table(unknown.doc).grid, (std::vector<float>{216, 216}));
}

// A cell or row written once with a repeat count stands for that many, which share their
// content until one of them is written in; a cell holding a table appears once, so that
// repeats cannot multiply nested tables.
TEST(OdtTables, RepeatedCellsAndRowsShareTheirContent) {
  const odt::Opened read = read_body(
      R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="3"><text:p>r</text:p>)"
      R"(</table:table-cell><table:table-cell><text:p>last</text:p></table:table-cell></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="4"/></table:table-row>)"
      R"(</table:table>)");
  const doc::Table& table = first_table(read.doc);
  ASSERT_EQ(table.rows.size(), 4u);
  ASSERT_EQ(table.rows[0].cells.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cell_text(table.rows[0].cells[i]), "r");
  EXPECT_EQ(table.rows[0].cells[0].blocks[0], table.rows[0].cells[2].blocks[0]);  // one paragraph, shared
  EXPECT_EQ(cell_text(table.rows[0].cells[3]), "last");
  EXPECT_TRUE(table.rows[1].cells.shares_with(table.rows[3].cells));
  EXPECT_EQ(table.rows[1].cells[0].blocks[0], table.rows[1].cells[3].blocks[0]);  // empty cells share one
  // A cell repeats at most 63 times; the cells past the grid's last column are joined.
  const odt::Opened wide = read_body(
      R"(<table:table><table:table-row><table:covered-table-cell table:number-columns-repeated="2"/>)"
      R"(<table:table-cell table:number-columns-repeated="1000"/></table:table-row></table:table>)");
  EXPECT_EQ(first_table(wide.doc).rows[0].cells.size(), doc::Table::kMaxColumns);

  std::string nested = "<text:p>core</text:p>";
  for (int level = 0; level < 4; ++level) {
    nested = R"(<table:table><table:table-row table:number-rows-repeated="60"><table:table-cell table:number-columns-repeated="60">)" +
             nested + "</table:table-cell></table:table-row></table:table>";
  }
  const odt::Opened deep = read_body(nested);
  const doc::Table* t = &first_table(deep.doc);
  for (int level = 0; level < 3; ++level) {
    ASSERT_EQ(t->rows.size(), 1u);
    ASSERT_EQ(t->rows[0].cells.size(), 1u);
    t = t->rows[0].cells[0].blocks[0]->table();
    ASSERT_NE(t, nullptr);
  }
  EXPECT_EQ(t->rows.size(), 60u);
  EXPECT_EQ(t->rows[0].cells.size(), 60u);
}

// The model's limits are the document's: rows past 32,767 continue in a following table, cells
// past the last column join the row's last cell, tables past eight deep give their cells'
// paragraphs, a table of more cells than the read's budget is refused; each change is said.
TEST(OdtTables, LimitsAreFittedAndSaid) {
  const auto table_of = [](const std::vector<std::vector<std::string>>& rows) {
    std::string out = "<table:table>";
    for (const auto& row : rows) {
      out += "<table:table-row>";
      for (const std::string& c : row) out += "<table:table-cell><text:p>" + c + "</text:p></table:table-cell>";
      out += "</table:table-row>";
    }
    return out + "</table:table><text:p>after</text:p>";
  };
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < doc::Table::kMaxRows + 2; ++r) rows.push_back({"r" + std::to_string(r)});
  const odt::Opened tall = read_body(table_of(rows));
  std::size_t tables = 0;
  for (const doc::BlockPtr& b : tall.doc.body) tables += b->is_table();
  EXPECT_EQ(tables, 2u);
  EXPECT_EQ(paragraphs(tall.doc.body).size(), rows.size() + 1);
  EXPECT_EQ(tall.warnings, std::vector<std::string>{std::string(doc::kRowsContinuedNote)});

  std::vector<std::string> wide;
  for (int k = 0; k < 70; ++k) wide.push_back("c" + std::to_string(k));
  const odt::Opened joined = read_body(table_of({wide}));
  const doc::Row& row = first_table(joined.doc).rows[0];
  ASSERT_EQ(row.cells.size(), doc::Table::kMaxColumns);
  EXPECT_EQ(texts(row.cells.back().blocks), (std::vector<std::string>{"c62", "c63", "c64", "c65", "c66", "c67", "c68", "c69"}));
  EXPECT_EQ(joined.warnings, std::vector<std::string>{std::string(doc::kCellsJoinedNote)});

  std::string body;
  for (int i = 0; i < 11; ++i) body += "<table:table><table:table-row><table:table-cell><text:p>L" + std::to_string(i) + "</text:p>";
  for (int i = 10; i >= 0; --i)
    body += "</table:table-cell><table:table-cell><text:p>R" + std::to_string(i) + "</text:p></table:table-cell></table:table-row></table:table>";
  const odt::Opened deep = read_body(body);
  const doc::Table* t = &first_table(deep.doc);
  int depth = 0;
  std::vector<std::string> deepest;
  while (t) {
    ++depth;
    const doc::Blocks& blocks = t->rows[0].cells[0].blocks;
    deepest = texts(blocks);
    t = blocks.size() > 1 ? blocks[1]->table() : nullptr;
  }
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(deepest, (std::vector<std::string>{"L7", "L8", "L9", "L10", "R10", "R9", "R8"}));
  EXPECT_EQ(deep.warnings, std::vector<std::string>{"tables nested more than 8 deep were read as the paragraphs of their cells"});

  std::vector<std::vector<std::string>> many(base::kMaxReadBlocks / 2 + 1, std::vector<std::string>{"x"});
  const auto refused = odt::read_odt(text_package(table_of(many)));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "limit exceeded: too many paragraphs");
}

}  // namespace
