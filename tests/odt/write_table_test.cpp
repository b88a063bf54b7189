// Tables: their columns' widths, spans over columns and rows, the rows that repeat on each
// page, the borders and fills their table style gives each cell, and rows short of the grid
// filled by one cell rather than one per column.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

doc::Cell cell(std::string_view text, std::uint32_t span = 1) {
  doc::Cell c = doc::Cell::create();
  c.blocks = {doc::share_block(para(text))};
  c.props.span = span;
  return c;
}

doc::Row row(std::vector<doc::Cell> cells) {
  doc::Row r;
  for (doc::Cell& c : cells) r.cells.push_back(std::move(c));
  return r;
}

TEST(OdtWriteTable, GridSpansAndHeaderRows) {
  doc::Table t = doc::Table::create(1, 3, 300);
  t.grid = {3.95f, 1.4f, 480};
  t.rows.clear();
  t.rows.push_back(row({cell("head", 3)}));
  t.rows.front().props.header = true;
  doc::Cell merged = cell("m", 2);
  merged.props.vmerge = doc::VMerge::Restart;
  doc::Cell below = cell("under", 2);  // merged away, its text joins the merged cell
  below.props.vmerge = doc::VMerge::Continue;
  t.rows.push_back(row({merged, cell("a")}));
  t.rows.push_back(row({below, cell("b")}));
  t.rows.push_back(row({cell("short")}));
  t.rows.back().props.height = 30;
  t.rows.back().props.heightRule = doc::HeightRule::Exact;
  const Written w = write(with_body({t, para("")}));
  const std::string table = element_with(w.body(), "table:table", "");
  ASSERT_FALSE(table.empty()) << w.body();
  std::vector<std::string> widths;
  constexpr std::string_view kColumn = "<table:table-column table:style-name=\"";
  for (std::size_t at = table.find(kColumn); at != std::string::npos; at = table.find(kColumn, at + 1)) {
    const std::size_t from = at + kColumn.size();
    const std::string style = style_element(w.content, table.substr(from, table.find('"', from) - from));
    const std::size_t v = style.find("style:column-width=\"") + 20;
    widths.push_back(style.substr(v, style.find('"', v) - v));
  }
  EXPECT_EQ(widths, (std::vector<std::string>{"3.95pt", "1.4pt", "480pt"})) << table;
  EXPECT_NE(style_element(w.content, "Table1").find(R"(style:width="485.35pt")"), std::string::npos);
  EXPECT_NE(table.find(R"(<table:table-header-rows><table:table-row)"), std::string::npos);
  EXPECT_NE(table.find(R"(table:number-columns-spanned="3">)"), std::string::npos);
  EXPECT_NE(table.find(R"(table:number-columns-spanned="2" table:number-rows-spanned="2">)"), std::string::npos) << table;
  const std::string spanned = element_with(table, "table:table-cell", "table:number-rows-spanned");
  EXPECT_LT(spanned.find(">m</text:p>"), spanned.find(">under</text:p>")) << spanned;
  EXPECT_NE(spanned.find(">under</text:p>"), std::string::npos) << spanned;
  // The merged-away cell is covered; the short row ends with one cell over the rest.
  EXPECT_EQ(count(table, "<table:covered-table-cell/>"), 2u + 1u + 2u + 1u) << table;
  EXPECT_EQ(count(table, "<table:table-row"), 4u);
  EXPECT_NE(w.content.find(R"(style:row-height="30pt")"), std::string::npos);
}

TEST(OdtWriteTable, TheTableStyleGivesBordersAndFills) {
  doc::Document d = doc::Document::create();
  doc::TableStyleParts parts;
  parts.borders = doc::Borders{doc::Border{doc::BorderStyle::Single, 1, doc::Rgb{0, 0, 255}, 0}, {}, {}, {}, {}, {}};
  parts.headerFill = doc::Rgb{0xFF, 0xCC, 0};
  parts.headerChr.bold = true;
  d.styles.set_style(doc::Style::builtin_table("Boxed", "Boxed", parts));
  doc::Table t = doc::Table::create(2, 2, 200);
  t.props.style = "Boxed";
  t.props.look.headerRow = true;
  t.rows[0].cells[0].blocks = {doc::share_block(para("head"))};
  t.rows[1].cells[0].blocks = {doc::share_block(para("body"))};
  d.body = {doc::share_block(std::move(t)), doc::share_block(para(""))};
  const Written w = write(d);
  const std::string table = element_with(w.body(), "table:table", "");
  const std::string first = tag_with(table, "table:table-cell", "table:style-name");
  const std::string style = style_element(w.content, attribute(first, "table:style-name"));
  EXPECT_NE(style.find(R"(fo:border-top="1pt solid #0000ff")"), std::string::npos) << style;
  EXPECT_NE(style.find(R"(fo:background-color="#ffcc00")"), std::string::npos) << style;
  // The header row's text is bold by the style: its runs say so.
  const std::string head = tag_before(table, "head<");
  EXPECT_NE(style_element(w.content, style_of(head)).find(R"(fo:font-weight="bold")"), std::string::npos) << head;
  const std::string plain = tag_before(table, "body<");
  EXPECT_EQ(style_element(w.content, style_of(plain)).find(R"(fo:font-weight="bold")"), std::string::npos) << plain;
}

// A row of 63 cells above many one-cell rows: each short row is one cell and one filling the
// rest of it, not a cell per column.
TEST(OdtWriteTable, ShortRowsAreNotMultiplied) {
  doc::Table t = doc::Table::create(1, doc::Table::kMaxColumns, 468);
  std::vector<doc::Cell> wide;
  for (std::size_t c = 0; c < doc::Table::kMaxColumns; ++c) wide.push_back(cell("w"));
  t.rows = {row(std::move(wide))};
  for (int r = 0; r < 500; ++r) t.rows.push_back(row({cell("r")}));
  const std::string table = element_with(write(with_body({t, para("")})).body(), "table:table", "");
  EXPECT_EQ(count(table, "<table:table-cell "), doc::Table::kMaxColumns + 2 * 500u);
}

}  // namespace
