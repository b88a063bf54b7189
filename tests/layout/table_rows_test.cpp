// Rows and cells of a laid-out table: row heights by rule, margins and borders, vertical
// merges, vertical alignment, turned text and the items each cell gives.
#include <gtest/gtest.h>

#include <cmath>

#include "doc_fixture.h"
#include "layout/tables/grid.h"

namespace {

using namespace doc_test;
using layout::ItemRect;
using layout::PageItem;

// The document and the run end with this call, while the tests go on reading the returned layout
// and its paragraphs.
layout::TableLayout lay(const doc::Table& t, float available = 300) {
  const auto d = document();
  LayoutRun run(d);
  return layout::layout_table(run.ctx, doc::StoryRef::body(), t, doc::Path{0}, available, 1);
}

// With zero margins a row's height comes from its content, borders and height rule alone, and the
// fixed layout keeps the grid widths as given.
doc::Table no_margins(std::size_t rows, std::vector<float> grid) {
  auto t = table(rows, std::move(grid));
  t.props.fixed = true;
  t.props.cellMargins = doc::CellMargins{0, 0, 0, 0};
  return t;
}

doc::Border line(float width) {
  doc::Border b;
  b.style = doc::BorderStyle::Single;
  b.width = width;
  return b;
}

TEST(TableRows, HeightRules) {
  const float lh = line_height();
  struct Case {
    const char* what;
    // Empty means that the row states no height, as in the "auto" case.
    std::optional<float> height;
    doc::HeightRule rule;
    doc::CellMargins margins;
    int lines;
    float expected;
  };
  // The first and third margins are the vertical ones, so {2, 0, 3, 0} adds 5 to the lines. "At
  // least" takes the larger of the stated height and content plus margins. "Exact" ignores the
  // content, so four lines still give 10, but an exact height of 0 counts as no height and two
  // lines give 2 x lh.
  const Case cases[] = {
      {"at least, margins 0", 20, doc::HeightRule::AtLeast, {0, 0, 0, 0}, 1, 20},
      // The minimum is the whole row's height, margins included.
      {"at least, margins 2 and 3", 20, doc::HeightRule::AtLeast, {2, 0, 3, 0}, 1, std::max(20.0f, lh + 5)},
      {"at least, content and margins taller", 20, doc::HeightRule::AtLeast, {2, 0, 3, 0}, 2, 2 * lh + 5},
      {"exact, content taller", 10, doc::HeightRule::Exact, {0, 0, 0, 0}, 4, 10},
      {"exact 0 takes the content", 0, doc::HeightRule::Exact, {0, 0, 0, 0}, 2, 2 * lh},
      {"auto", {}, doc::HeightRule::Auto, {1, 0, 1, 0}, 3, 3 * lh + 2},
      {"at least below the content", 5, doc::HeightRule::AtLeast, {0, 0, 0, 0}, 2, 2 * lh},
  };
  for (const Case& c : cases) {
    auto t = no_margins(1, {100});
    t.props.cellMargins = c.margins;
    t.rows[0].props.height = c.height;
    t.rows[0].props.heightRule = c.rule;
    set_text(t.rows[0].cells[0], lines(c.lines));
    EXPECT_NEAR(lay(t).rows[0].height, c.expected, 1e-3) << c.what;
  }
}

TEST(TableRows, EmptyRowAndBorderRoom) {
  const float lh = line_height();
  doc::Table t = no_margins(2, {100});
  // A row with no cells has no content to measure and still gets the smallest height, 4 points.
  t.rows[0].cells.clear();
  doc::Borders b;
  b.bottom = line(20);
  b.top = line(3);
  t.rows[1].cells[0].props.borders = b;
  const auto l = lay(t);
  EXPECT_FLOAT_EQ(l.rows[0].height, 4);
  // The top border counts in full with its 3 points, unlike the bottom one.
  EXPECT_NEAR(l.rows[1].height, lh + 3 + 12, 1e-3);  // a wide bottom border counts 12 in the last row
  const auto frag = items_of<PageItem::LineFragment>(l.rows[1].items);
  ASSERT_EQ(frag.size(), 1u);
  EXPECT_FLOAT_EQ(frag[0]->y, 3);  // below the top border
}

// A merged cell's text is measured against the sum of its rows, and what does not fit is added to
// the last one, even under an exact height rule. The nine lines must be taller than 3 x 20 = 60
// points for this to show.
TEST(TableRows, VerticalMergeGrowsTheLastRow) {
  const float lh = line_height();
  auto t = no_margins(3, {100, 100});
  for (auto& row : t.rows) {
    row.props.height = 20;
    row.props.heightRule = doc::HeightRule::Exact;
  }
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  t.rows[0].cells[0].props.shading = doc::Rgb{1, 2, 3};
  set_text(t.rows[0].cells[0], lines(9));
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  // The continue cell gets the same colour as the restart cell, so a fill in this row could only
  // come from its own shading.
  t.rows[1].cells[0].props.shading = doc::Rgb{1, 2, 3};
  t.rows[2].cells[0].props.vmerge = doc::VMerge::Continue;
  const auto l = lay(t);
  EXPECT_FLOAT_EQ(l.rows[0].height, 20);
  EXPECT_FLOAT_EQ(l.rows[1].height, 20);
  // The first two rows cover 40 points of the text and the last takes the rest, replacing its
  // exact 20.
  EXPECT_NEAR(l.rows[2].height, 9 * lh - 40, 1e-3);
  const auto fills = items_of<PageItem::Fill>(l.rows[0].items);
  ASSERT_EQ(fills.size(), 1u);
  // The restart cell's fill belongs to the first row's items but reaches over the whole merge: 20
  // + 20 + (9 x lh - 40) = 9 x lh.
  EXPECT_NEAR(fills[0]->rect.h, 9 * lh, 1e-3);
  EXPECT_TRUE(items_of<PageItem::Fill>(l.rows[1].items).empty());  // continue cells have no shading
  // A merge already covered by its rows changes nothing.
  auto short_merge = no_margins(2, {100});
  short_merge.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  short_merge.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  short_merge.rows[1].props.height = 50;
  short_merge.rows[1].props.heightRule = doc::HeightRule::Exact;
  const auto s = lay(short_merge);
  EXPECT_FLOAT_EQ(s.rows[0].height, 4);  // a restart cell does not size its own row
  // The two rows give 4 + 50 = 54 points, enough for the merged cell, so the last row keeps its
  // exact height.
  EXPECT_FLOAT_EQ(s.rows[1].height, 50);
}

TEST(TableRows, MergedCellsDrawTheirRules) {
  auto t = no_margins(2, {100});
  doc::Borders all;
  // All four edges are set on the table, so a rule missing below is left out because of the merge.
  all.top = all.bottom = all.left = all.right = line(1);
  t.props.borders = all;
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  const auto l = lay(t);
  const auto first = items_of<PageItem::Rule>(l.rows[0].items);
  const auto second = items_of<PageItem::Rule>(l.rows[1].items);
  ASSERT_EQ(first.size(), 3u);   // top, left, right: no bottom inside the merge
  ASSERT_EQ(second.size(), 3u);  // bottom, left, right: no top
  // The horizontal rule comes before the side rules in the items, so index 0 is the bottom one, at
  // the row's lower edge.
  EXPECT_FLOAT_EQ(second[0]->y0, l.rows[1].height);
  // A continue cell shows no text of its own but still gives a frame for its row.
  EXPECT_EQ(items_of<PageItem::TableCellFrame>(l.rows[1].items).size(), 1u);
}

TEST(TableRows, VerticalAlignment) {
  const float lh = line_height();
  // The spare room is 50 - lh. Top leaves it all below the text, centre puts half above and bottom
  // puts all of it above.
  for (const auto& [align, shift] : {std::pair{doc::VAlign::Top, 0.0f}, std::pair{doc::VAlign::Center, (50 - lh) / 2},
                                    std::pair{doc::VAlign::Bottom, 50 - lh}}) {
    auto t = no_margins(1, {100});
    t.rows[0].props.height = 50;
    t.rows[0].props.heightRule = doc::HeightRule::Exact;
    t.rows[0].cells[0].props.valign = align;
    set_text(t.rows[0].cells[0], text("x"));
    // The layout is kept in a variable because items_of gives pointers to items inside it.
    const auto laid = lay(t);
    const auto frag = items_of<PageItem::LineFragment>(laid.rows[0].items);
    ASSERT_EQ(frag.size(), 1u);
    EXPECT_NEAR(frag[0]->y, shift, 1e-3);
  }
}

TEST(TableRows, TurnedCellsRunAlongTheRow) {
  auto d = document();
  const auto one = text("turned text");
  auto t = no_margins(1, {40});
  t.props.cellMargins = doc::CellMargins{2, 3, 2, 3};
  t.rows[0].cells[0].props.textDirection = doc::TextDirection::Down;
  set_text(t.rows[0].cells[0], one);
  const auto l = lay(t);
  const auto frag = items_of<PageItem::LineFragment>(l.rows[0].items);
  ASSERT_EQ(frag.size(), 1u);
  const auto& line0 = frag[0]->paragraph->lines[0];
  // The length of the line is its last position less its first, so a line that does not start at 0
  // is measured correctly.
  const float natural = frag[0]->paragraph->line_positions(0).back() - line0.positions.front();
  // Turned text runs down the cell, so its length sets the row height: the line, 0.5 more, and the
  // vertical margins 2 + 2.
  EXPECT_NEAR(l.rows[0].height, natural + 0.5f + 4, 1e-3);
  EXPECT_EQ(frag[0]->orientation, 1);
  // The column is 40 wide with side margins of 3, which leaves 34 for the text; its right inner
  // edge is at 3 + 34 = 37.
  EXPECT_NEAR(frag[0]->x, 3 + 34, 1e-3);  // the first line stands at the right
  EXPECT_FLOAT_EQ(frag[0]->y, 2);

  // Counter-clockwise text starts at the bottom left; a taller row lays it out again longer.
  t.rows[0].cells[0].props.textDirection = doc::TextDirection::Up;
  // The row is now taller than the text needs, and the margins leave 200 - 4 = 196 points for the
  // line to run along.
  t.rows[0].props.height = 200;
  t.rows[0].props.heightRule = doc::HeightRule::AtLeast;
  const auto up = lay(t);
  const auto f2 = items_of<PageItem::LineFragment>(up.rows[0].items);
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0]->orientation, 2);
  EXPECT_FLOAT_EQ(up.rows[0].height, 200);
  EXPECT_NEAR(f2[0]->x, 3, 1e-3);
  // Upward text begins at the bottom inner edge, 2 + 196 = 198, and its first line stands at the
  // left margin.
  EXPECT_NEAR(f2[0]->y, 2 + 196, 1e-3);
}

TEST(PageItemTransform, QuarterTurns) {
  PageItem fill = PageItem::Fill{ItemRect{1, 2, 10, 20}, doc::Rgb{}};
  // Turn 1 maps (x, y) to (100 - y, 50 + x) and swaps width and height. The old bottom edge
  // becomes the new left one, so the height is taken off as well: 100 - 2 - 20 = 78.
  fill.transform(1, 100, 50);
  EXPECT_EQ(std::get<PageItem::Fill>(fill.value).rect, (ItemRect{100 - 2 - 20, 51, 20, 10}));
  // A new item is needed for each turn because transform changes the item in place.
  PageItem back = PageItem::Fill{ItemRect{1, 2, 10, 20}, doc::Rgb{}};
  // Turn 2 goes the other way, mapping (x, y) to (100 + y, 50 - x). The old right edge becomes the
  // top, so y is 50 - 1 - 10 = 39.
  back.transform(2, 100, 50);
  EXPECT_EQ(std::get<PageItem::Fill>(back.value).rect, (ItemRect{102, 50 - 1 - 10, 20, 10}));
  PageItem box = PageItem::ObjectBox{{}, {}, {}, {}, ItemRect{0, 0, 4, 4}, 0, 3, 4, 0};
  // The anchor is a point and has no size to take off: (3, 4) goes to (10 - 4, 10 + 3) = (6, 13).
  box.transform(1, 10, 10);
  EXPECT_FLOAT_EQ(std::get<PageItem::ObjectBox>(box.value).anchor_x, 6);
  EXPECT_FLOAT_EQ(std::get<PageItem::ObjectBox>(box.value).anchor_y, 13);
  PageItem moved = PageItem::Fill{ItemRect{1, 2, 10, 20}, doc::Rgb{}};
  // Turn 0 only moves the item by (5, 6) and leaves its size alone.
  moved.transform(0, 5, 6);
  EXPECT_EQ(std::get<PageItem::Fill>(moved.value).rect, (ItemRect{6, 8, 10, 20}));
}

}  // namespace
