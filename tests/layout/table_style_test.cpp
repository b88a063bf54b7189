// What a table style gives each cell: regions, text layers, fills and border sides.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "layout/tables/style.h"

namespace {

using layout::CellPlace;
using layout::CellRegions;

// The shade goes into all three colour channels, so two lines of equal width still differ by
// shade. The border tests give each side its own number and can then tell which source a resolved
// side came from: line(1, 2) and line(1, 3) are both one wide but never equal.
doc::Border line(float width, std::uint8_t shade = 0) {
  doc::Border b;
  b.style = doc::BorderStyle::Single;
  b.width = width;
  b.color = doc::Rgb{shade, shade, shade};
  return b;
}

TEST(CellRegions, HeaderTotalAndBands) {
  doc::TableLook look;
  look.headerRow = true;
  look.totalRow = true;
  look.bandedRows = true;
  doc::ResolvedTableStyle style;
  style.parts.bandSize = 2;
  // The five numbers of a CellPlace are row, row count, column, column span and column count, so
  // this asks about the single cell in row r of a one-column table with R rows.
  const auto at = [&](std::size_t r, std::size_t R) { return layout::cell_regions(look, &style, CellPlace{r, R, 0, 1, 1}); };
  EXPECT_TRUE(at(0, 2).header);
  EXPECT_TRUE(at(1, 2).total);
  EXPECT_TRUE(at(0, 1).header);
  EXPECT_FALSE(at(0, 1).total);  // one row is a header, never a total
  // The header row stays out of the banding, so counting starts at row 1. With a band size of 2,
  // rows 1 and 2 are banded, 3 and 4 plain, 5 and 6 banded again: row r is banded when (r - 1) / 2
  // is even.
  const bool banded[] = {false, true, true, false, false, true, true};
  for (std::size_t r = 0; r < 7; ++r) EXPECT_EQ(at(r, 20).banded_row, banded[r]) << r;
  style.parts.bandSize = 5000;  // groups of 1000
  // With groups of 1000, rows 1 to 1000 form the first band and row 1001 starts the second. Were
  // 5000 taken as it stands, both rows would be banded.
  EXPECT_TRUE(at(1000, 3000).banded_row);
  EXPECT_FALSE(at(1001, 3000).banded_row);
}

TEST(CellRegions, ColumnsBandOneByOneAfterTheFirst) {
  doc::TableLook look;
  look.firstColumn = true;
  look.bandedColumns = true;
  look.lastColumn = true;
  // Column 0 is the first column and gets no band, after which every second column is banded.
  // Column 5 is banded and the last column at once, so one region does not shut out the other.
  const bool banded[] = {false, true, false, true, false, true};
  for (std::size_t c = 0; c < 6; ++c) {
    const CellRegions g = layout::cell_regions(look, nullptr, CellPlace{0, 1, c, 1, 6});
    EXPECT_EQ(g.banded_column, banded[c]) << c;
    EXPECT_EQ(g.first_column, c == 0);
    EXPECT_EQ(g.last_column, c == 5);
  }
  // One column only: a spanning cell never is a last-column cell.
  EXPECT_FALSE(layout::cell_regions(look, nullptr, CellPlace{0, 1, 0, 3, 1}).last_column);
}

TEST(CellText, RegionsOverlayInOrderAndAreShared) {
  doc::ResolvedTableStyle style;
  style.chr.size = 9;
  style.parts.firstColChr.bold = true;
  style.parts.firstColChr.size = 11;
  style.parts.headerChr.size = 14;
  style.para.spaceAfter = 0;
  layout::CellTextCache cache;
  CellRegions g;
  g.header = true;
  g.first_column = true;
  const layout::CellText* a = cache.get(style, g);
  // Three layers set the size: 9 from the style, 11 from the first column and 14 from the header,
  // which is laid on last. The header leaves bold unset, so the first column's bold shows through
  // it.
  EXPECT_EQ(a->chr.size, 14);
  EXPECT_EQ(a->chr.bold, true);
  EXPECT_EQ(a->para.spaceAfter, 0);
  // Compares addresses, not contents: the same style and regions must give back the same object,
  // while a cell without regions gets another one.
  EXPECT_EQ(cache.get(style, g), a);
  EXPECT_NE(cache.get(style, CellRegions{}), a);
  EXPECT_EQ(layout::cell_text_of(cache, nullptr, g), nullptr);
}

TEST(CellFill, Precedence) {
  doc::ResolvedTableStyle style;
  style.parts.fill = doc::Rgb{1, 1, 1};
  style.parts.headerFill = doc::Rgb{2, 2, 2};
  style.parts.bandFill = doc::Rgb{3, 3, 3};
  style.parts.lastColFill = doc::Rgb{4, 4, 4};
  doc::CellProps own;
  own.shading = doc::Rgb{9, 9, 9};
  CellRegions header;
  header.header = true;
  header.banded_row = true;
  CellRegions banded;
  banded.banded_row = true;
  banded.last_column = true;
  EXPECT_EQ(layout::cell_fill(own, &style, header), own.shading);  // the cell's own wins
  EXPECT_EQ(layout::cell_fill({}, &style, header), style.parts.headerFill);
  // A banded cell in the last column takes the column's fill over the band's, as the header's fill
  // beats the band's above.
  EXPECT_EQ(layout::cell_fill({}, &style, banded), style.parts.lastColFill);
  EXPECT_EQ(layout::cell_fill({}, &style, CellRegions{}), style.parts.fill);
  EXPECT_EQ(layout::cell_fill({}, nullptr, header), std::nullopt);
}

TEST(CellBorders, RegionSidesStayOffInnerEdges) {
  doc::ResolvedTableStyle style;
  doc::Borders header;
  header.top = line(2);
  header.inside_v = line(3);
  header.left = line(4);
  style.parts.headerBorders = header;
  CellRegions g;
  g.header = true;
  // Neither the table nor the style sets sides for the table as a whole here, so a side that turns
  // up below can come only from the header region.
  const doc::Borders table_level = layout::table_level_borders(doc::TableProps{}, &style);
  // A middle header cell: the header's top, but no inner vertical edges from the region.
  const auto middle = layout::cell_borders(table_level, {}, &style, g, CellPlace{0, 3, 1, 1, 3});
  EXPECT_EQ(middle.top, line(2));
  EXPECT_FALSE(middle.left.has_value());
  EXPECT_FALSE(middle.right.has_value());
  // At the table's left edge the region's own left side applies.
  const auto first = layout::cell_borders(table_level, {}, &style, g, CellPlace{0, 3, 0, 1, 3});
  EXPECT_EQ(first.left, line(4));
}

TEST(CellBorders, OwnTableAndStyleSides) {
  doc::ResolvedTableStyle style;
  doc::Borders sb;
  sb.top = line(1, 1);
  sb.between = line(1, 2);
  sb.inside_v = line(1, 3);
  sb.bottom = line(1, 4);
  style.parts.borders = sb;
  doc::TableProps props;
  doc::Borders own_table;
  own_table.top = line(5, 5);
  props.borders = own_table;
  const doc::Borders level = layout::table_level_borders(props, &style);
  EXPECT_EQ(level.top, line(5, 5));   // the table's own side
  EXPECT_EQ(level.between, line(1, 2));  // the style's
  const auto row0 = layout::cell_borders(level, {}, &style, {}, CellPlace{0, 3, 1, 1, 3});
  EXPECT_EQ(row0.top, line(5, 5));
  // The bottom of row 0 of 3 is an edge between rows, so it takes `between`; the style's own
  // bottom shows up only on row 2, the last. In the same way column 1 of 3 takes inside_v as its
  // left side.
  EXPECT_EQ(row0.bottom, line(1, 2));
  EXPECT_EQ(row0.left, line(1, 3));
  const auto last = layout::cell_borders(level, {}, &style, {}, CellPlace{2, 3, 1, 1, 3});
  EXPECT_EQ(last.top, line(1, 2));
  EXPECT_EQ(last.bottom, line(1, 4));
  doc::CellProps cell;
  doc::Borders cb;
  cb.left = line(7, 7);
  cell.borders = cb;
  EXPECT_EQ(layout::cell_borders(level, cell, &style, {}, CellPlace{1, 3, 1, 1, 3}).left, line(7, 7));
}

TEST(CellBorders, TotalRowTopFromTheStyleReplacesTheCellsOwn) {
  doc::ResolvedTableStyle style;
  style.parts.totalBorderTop = line(2, 8);
  doc::CellProps cell;
  doc::Borders cb;
  cb.top = line(1, 1);
  cell.borders = cb;
  CellRegions g;
  g.total = true;
  // The width 2 line of the style's total row beats the cell's own width 1 line, the reverse of
  // the usual order in which the cell wins.
  EXPECT_EQ(layout::cell_borders({}, cell, &style, g, CellPlace{1, 2, 0, 1, 1}).top, line(2, 8));
  doc::Borders total;
  total.top = line(3, 3);
  style.parts.totalBorders = total;
  // Once the style has a full set of total borders, the special top line no longer applies and the
  // usual order is back: the cell's own top beats both line(2, 8) and line(3, 3).
  EXPECT_EQ(layout::cell_borders({}, cell, &style, g, CellPlace{1, 2, 0, 1, 1}).top, line(1, 1));
}

TEST(TableLeftMargin, Precedence) {
  auto d = doc_test::document();
  doc::TableStyleParts parts;
  parts.cellMargins = doc::CellMargins{0, 7, 0, 7};
  d.styles.set_style(doc::Style::builtin_table("Grid", "Grid", parts));
  doc_test::LayoutRun run(d);
  auto t = doc_test::table(1, {100});
  // The table names no style yet, so the built-in 5.4 applies. Each step below adds a nearer
  // source while the farther ones stay set: the style's 7, the table's 3, then the first cell's 1.
  EXPECT_FLOAT_EQ(layout::table_left_margin(run.ctx, t), 5.4f);
  t.props.style = "Grid";
  EXPECT_FLOAT_EQ(layout::table_left_margin(run.ctx, t), 7);
  t.props.cellMargins = doc::CellMargins{0, 3, 0, 3};
  EXPECT_FLOAT_EQ(layout::table_left_margin(run.ctx, t), 3);
  t.rows[0].cells[0].props.margins = doc::CellMargins{0, 1, 0, 1};
  EXPECT_FLOAT_EQ(layout::table_left_margin(run.ctx, t), 1);
}

}  // namespace
