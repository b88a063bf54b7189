// Table grid and column widths: the grid, preferred widths, oversize tables, fitting to the
// content, and the table's horizontal place.
#include <gtest/gtest.h>

#include <cmath>

#include "doc_fixture.h"
#include "layout/tables/grid.h"

namespace {

using namespace doc_test;
using layout::PageItem;

// The column widths of the first row, from its cell frames.
std::vector<float> widths(const layout::TableLayout& t) {
  // The widths are copied out as plain floats, so callers may pass a temporary layout. A table
  // without rows makes at(0) throw.
  std::vector<float> out;
  for (const auto* f : items_of<PageItem::TableCellFrame>(t.rows.at(0).items)) out.push_back(f->rect.w);
  return out;
}

// The table is handed to the layout directly and need not be a block of the document, which
// supplies settings such as the compatibility mode.
layout::TableLayout lay(const doc::Document& d, const doc::Table& t, float available) {
  LayoutRun run(d);
  return layout::layout_table(run.ctx, doc::StoryRef::body(), t, doc::Path{0}, available, 1);
}

// With no grid and no preferred width there is nothing to scale, so the single column gets all 300
// points.
TEST(TableGrid, OneEmptyRowWithoutGridTakesTheWholeWidth) {
  const auto d = document();
  doc::Table t;
  t.rows.emplace_back();
  t.rows[0].cells.push_back(doc::Cell::create());
  const auto l = lay(d, t, 300);
  EXPECT_EQ(widths(l), std::vector<float>{300});
  EXPECT_FLOAT_EQ(l.width, 300);
}

TEST(TableGrid, ColumnWidths) {
  struct Case {
    const char* what;
    std::vector<float> grid;
    bool fixed;
    // Both stay empty when the table states no preference, and the grid then sets the widths.
    std::optional<float> width, pct;
    float available;
    std::vector<float> expected;
  };
  const float nan = std::nanf("");
  // Scaling keeps the grid's proportions: 200 preferred over a grid of 100 + 300 halves both
  // columns to 50 and 150. The limit for an automatic table in 468 points is 1.5 x 468 = 702, so
  // 1000 is cut back to 468 while 700 stays. A fixed table of 800 passes that limit and keeps its
  // width. Grid widths of 0 and 3 are raised to 4, and one that is not a number becomes 72.
  const Case cases[] = {
      {"bad grid widths", {0, 3, nan}, true, {}, {}, 400, {4, 4, 72}},
      {"percentage capped at the width", {100, 100}, true, {}, 150, 400, {200, 200}},
      {"preferred width", {100, 300}, true, 200, {}, 400, {50, 150}},
      {"oversize scaled to the width", {100, 100}, false, 1000, {}, 468, {234, 234}},
      {"under 1.5 times stays", {100, 100}, false, 700, {}, 468, {350, 350}},
      {"fixed may be wider", {400, 400}, true, {}, {}, 468, {400, 400}},
      {"grid not matching the columns", {100}, true, {}, {}, 300, {150, 150}},
  };
  for (const Case& c : cases) {
    auto d = document();
    auto t = table(1, c.grid);
    // The second cell has no grid column, so the grid of 100 is dropped and the 300 points are
    // shared equally.
    if (c.what == std::string("grid not matching the columns")) t.rows[0].cells.push_back(doc::Cell::create());
    t.props.fixed = c.fixed;
    t.props.width = c.width;
    t.props.widthPct = c.pct;
    const auto l = lay(d, t, c.available);
    const auto w = widths(l);
    // The loop below indexes both vectors with k, so a differing count has to end the test here.
    ASSERT_EQ(w.size(), c.expected.size()) << c.what;
    for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(w[k], c.expected[k], 1e-3) << c.what;
  }
}

TEST(TableGrid, AutomaticLayoutFitsTheContent) {
  auto d = document();
  auto t = table(1, {200, 200});
  set_text(t.rows[0].cells[0], text("ab"));
  set_text(t.rows[0].cells[1], text("abc defgh"));
  LayoutRun run(d);
  // Each pair holds a column's minimum and maximum content width, in that order.
  const auto pairs = layout::column_content_widths(run.ctx, t, nullptr, 1);
  ASSERT_TRUE(pairs.has_value());
  // Wide enough: every column its maximum; the table is narrower than the column.
  const auto wide = lay(d, t, 468);
  EXPECT_NEAR(widths(wide)[0], (*pairs)[0].second, 1e-3);
  EXPECT_NEAR(widths(wide)[1], (*pairs)[1].second, 1e-3);
  EXPECT_NEAR(wide.width, (*pairs)[0].second + (*pairs)[1].second, 1e-3);
  // Between the sums of minima and maxima: one common factor.
  const float m = (*pairs)[0].first + (*pairs)[1].first;
  const float M = (*pairs)[0].second + (*pairs)[1].second;
  // Halfway between the two sums f comes to 1/2, so each column should stand midway between its
  // own minimum and maximum. The division needs M > m, which the space in "abc defgh" provides, as
  // the text can break there.
  const float available = (m + M) / 2;
  const float f = (available - m) / (M - m);
  const auto mid = widths(lay(d, t, available));
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(mid[k], (*pairs)[k].first + ((*pairs)[k].second - (*pairs)[k].first) * f, 1e-3);
  }
}

// A tab takes the way to its stop: a column fitted to "ab<tab>cd" holds it on one line.
TEST(TableGrid, FittingCountsTabsToTheirStops) {
  auto d = document();
  auto t = table(1, {200, 200});
  set_text(t.rows[0].cells[0], text("ab\tcd"));
  set_text(t.rows[0].cells[1], text("x"));
  const auto l = lay(d, t, 468);
  // The 10.8 is the two side margins of 5.4. Text after the tab starts at the stop, so the column
  // must be strictly wider than the stop and margins together.
  EXPECT_GT(widths(l)[0], 36 + 10.8f);
  const auto lines = items_of<PageItem::LineFragment>(l.rows.at(0).items);
  ASSERT_FALSE(lines.empty());
  // A second line would mean that fitting measured the text shorter than line breaking does.
  EXPECT_EQ(lines[0]->paragraph->lines.size(), 1u);
}

TEST(TableGrid, PreferredLayoutBorrowsFromColumnsWithSlack) {
  auto d = document();
  auto t = table(1, {20, 300});
  // This equals the grid's sum of 20 + 300, so no scaling happens first and any change in the
  // widths comes from the borrowing.
  t.props.width = 320;
  set_text(t.rows[0].cells[0], text("abcdefghijkl"));
  LayoutRun run(d);
  const float min0 = (*layout::column_content_widths(run.ctx, t, nullptr, 1))[0].first;
  const auto w = widths(lay(d, t, 468));
  // The long word cannot fit in 20 points, so the first column grows to its minimum and no
  // further.
  EXPECT_NEAR(w[0], min0, 1e-3);
  EXPECT_NEAR(w[0] + w[1], 320, 1e-2);  // the deficit came out of the second column
}

TEST(TableGrid, HorizontalPlace) {
  struct Case {
    const char* what;
    std::uint32_t compat;
    std::optional<doc::Align> align;
    std::optional<float> indent;
    float border;  // width of the first cell's left border, 0 for none
    float x;
  };
  // The places are measured from the column's left edge. Centring gives (400 - 500) / 2 = -50
  // whatever the indent. A border of 20 counts as 12 and moves the table by 6. In mode 14 the cell
  // margin of 5.4 is taken off the indent, and the 8-point border adds nothing.
  const Case cases[] = {
      {"right, wider than the column", 15, doc::Align::Right, {}, 0, 400 - 500},
      {"centre replaces the indent", 15, doc::Align::Center, 30, 0, -50},
      {"indent", 15, {}, 30, 0, 30},
      {"half an 8-point border", 15, {}, {}, 8, 4},
      {"half of at most 12", 15, {}, {}, 20, 6},
      {"older documents outdent the cell margin", 14, {}, {}, 0, -5.4f},
      {"older documents with an indent", 14, {}, 10, 8, 10 - 5.4f},
  };
  for (const Case& c : cases) {
    auto d = document();
    d.settings.compatMode = c.compat;
    auto t = table(1, {500});
    // A fixed layout holds the table at 500 points in a column of 400, which makes the right and
    // centre places negative.
    t.props.fixed = true;
    t.props.align = c.align;
    t.props.indent = c.indent;
    if (c.border > 0) {
      doc::Border b;
      b.style = doc::BorderStyle::Single;
      b.width = c.border;
      doc::Borders borders;
      borders.left = b;
      t.rows[0].cells[0].props.borders = borders;
    }
    EXPECT_NEAR(lay(d, t, 400).x, c.x, 1e-3) << c.what;
  }
}

// A row's cells start after the grid columns it leaves free, so each stands over its own
// columns and keeps their widths.
TEST(TableGrid, CellsStartAfterTheColumnsTheirRowLeavesFree) {
  const auto d = document();
  doc::Table t = table(2, {20, 50, 50, 200});
  t.props.fixed = true;
  t.rows[0].props.gridBefore = 1;
  // Two cells remain so that the free columns and the spans fill the grid of four: 1 + 2 + 1 here
  // and 2 + 1 + 1 in the next row.
  t.rows[0].cells.resize(2);
  t.rows[0].cells[0].props.span = 2;  // over the two 50-point columns
  t.rows[1].props.gridBefore = 2;
  t.rows[1].cells.resize(2);
  const auto l = lay(d, t, 400);
  EXPECT_FLOAT_EQ(l.width, 320);
  const auto frames = [&](std::size_t row) {
    std::vector<std::pair<float, float>> out;
    for (const auto* f : items_of<PageItem::TableCellFrame>(l.rows.at(row).items))
      out.emplace_back(f->rect.x, f->rect.w);
    return out;
  };
  using Frames = std::vector<std::pair<float, float>>;
  // The first row skips 20 points, spans 50 + 50, and its last cell starts at 120. The second
  // skips 20 + 50 = 70, yet its last cell starts at 120 too.
  EXPECT_EQ(frames(0), (Frames{{20, 100}, {120, 200}}));
  EXPECT_EQ(frames(1), (Frames{{70, 50}, {120, 200}}));
}

}  // namespace
