// The pen and eraser geometry on hand-built cell boxes: how a stroke is classified, which
// border an eraser point hits and how near ties are broken, and the vertical merge range of
// the model's table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "doc/table.h"
#include "commands/table/table_draw.h"

namespace {

namespace draw = commands::table_draw;
using draw::CellBox;
using draw::CellIndex;

const doc::Path kOuter{1};
const doc::Path kNested{1, 0, 1, 0};

CellBox box(float x, float y, float w, float h, std::uint32_t row, std::uint32_t cell, const doc::Path& path = kOuter) {
  return CellBox{doc::StoryRef::body(), path, x, y, w, h, row, cell};
}

// A 2 × 2 table of 100 × 50 pt cells with its top-left corner at (100, 100).
std::vector<CellBox> two_by_two() {
  return {box(100, 100, 100, 50, 0, 0), box(200, 100, 100, 50, 0, 1), box(100, 150, 100, 50, 1, 0),
          box(200, 150, 100, 50, 1, 1)};
}

TEST(TableDrawStroke, ClassifiesLinesOverCellsAndRectanglesElsewhere) {
  const std::vector<CellBox> cells = {box(100, 100, 200, 100, 0, 0)};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    std::optional<draw::StrokeTarget> want;
  };
  const Case cases[] = {
      {"10 right, 10 down", 150, 150, 160, 160, draw::VerticalLine{155, 150, 160}},
      {"13 right, 10 down", 150, 150, 163, 160, draw::HorizontalLine{155, 150, 163}},
      {"drawn upwards", 150, 190, 152, 120, draw::VerticalLine{151, 120, 190}},
      {"5 each way", 150, 150, 155, 155, std::nullopt},
      {"40 right, 15 down", 150, 150, 190, 165, std::nullopt},
      {"a box started on a cell", 150, 150, 250, 190, std::nullopt},
      {"only the midpoint on a cell", 90, 150, 130, 152, draw::HorizontalLine{151, 90, 130}},
      {"12 × 12 outside", 22, 22, 10, 10, draw::Rectangle{10, 10, 12, 12}},
      {"11.9 × 40 outside", 10, 10, 21.9F, 50, std::nullopt},
      {"not finite", nan, 150, 160, 160, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<draw::StrokeTarget> got = draw::stroke_target(cells, c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    ASSERT_EQ(got->index(), c.want->index());
    if (const auto* v = std::get_if<draw::VerticalLine>(&*got)) {
      const auto& w = std::get<draw::VerticalLine>(*c.want);
      EXPECT_EQ((std::array{v->x, v->y0, v->y1}), (std::array{w.x, w.y0, w.y1}));
    } else if (const auto* h = std::get_if<draw::HorizontalLine>(&*got)) {
      const auto& w = std::get<draw::HorizontalLine>(*c.want);
      EXPECT_EQ((std::array{h->y, h->x0, h->x1}), (std::array{w.y, w.x0, w.x1}));
    } else {
      const auto& r = std::get<draw::Rectangle>(*got);
      const auto& w = std::get<draw::Rectangle>(*c.want);
      EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}), (std::array{w.x, w.y, w.w, w.h}));
    }
  }
}

TEST(TableDrawEraser, NearestBorderWinsThenDeeperTablesThenTheFirstFound) {
  const std::vector<CellBox> cells = two_by_two();
  struct Case {
    const char* name;
    float x, y;
    bool found;
    bool vertical;
    CellIndex first, second;
  };
  const Case cases[] = {
      // 3 pt from the column border, 2 pt from the row border: the row border.
      {"row border nearer", 203, 152, true, false, {0, 1}, {1, 1}},
      {"column border nearer", 202, 160, true, true, {1, 0}, {1, 1}},
      // At the corner both are 0 away: the first cell's vertical border is found first.
      {"corner tie", 200, 150, true, true, {0, 0}, {0, 1}},
      {"exactly 4 pt", 204, 120, true, true, {0, 0}, {0, 1}},
      {"4.1 pt", 204.1F, 120, false, false, {}, {}},
      {"outer edge", 300, 120, false, false, {}, {}},
      {"not finite", std::numeric_limits<float>::infinity(), 120, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<draw::BorderHit> hit = draw::border_at(cells, c.x, c.y);
    ASSERT_EQ(hit.has_value(), c.found);
    if (!hit) continue;
    EXPECT_EQ(hit->vertical, c.vertical);
    EXPECT_EQ(hit->first, c.first);
    EXPECT_EQ(hit->second, c.second);
  }
  // The shared stretch of a border between boxes of different heights.
  std::vector<CellBox> uneven = {box(0, 0, 50, 40, 0, 0), box(50, 10, 50, 20, 0, 1)};
  const auto hit = draw::border_at(uneven, 51, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ((std::array{hit->x0, hit->y0, hit->x1, hit->y1}), (std::array{50.0F, 10.0F, 50.0F, 30.0F}));
  EXPECT_EQ(hit->distance, 1.0F);
  // Edges further apart than 1.5 pt do not make a border.
  uneven[1].x = 51.6F;
  EXPECT_FALSE(draw::border_at(uneven, 51, 20));
}

TEST(TableDrawEraser, ANestedTablesBorderWinsANearTie) {
  // A nested 1 × 2 table at the bottom of the first cell: its column border lies 0.005 pt
  // further than the outer row border, which is found first and would otherwise stay.
  std::vector<CellBox> cells = two_by_two();
  cells.push_back(box(110, 128, 40, 20, 0, 0, kNested));
  cells.push_back(box(150, 128, 40, 20, 0, 1, kNested));
  const auto hit = draw::border_at(cells, 152.005F, 148);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(std::ranges::equal(hit->table_path, kNested));
  // Clearly nearer, the outer border wins over the nested one.
  const auto outer = draw::border_at(cells, 153.5F, 147.5F);
  ASSERT_TRUE(outer);
  EXPECT_TRUE(std::ranges::equal(outer->table_path, kOuter));
  EXPECT_FALSE(outer->vertical);

  draw::BorderHit a{doc::StoryRef::body(), kOuter, 1.0F, {0, 0}, {0, 1}, 0, 0, 0, 0, true};
  draw::BorderHit b = a;
  b.table_path = kNested;
  EXPECT_EQ(draw::nearest_line(std::nullopt, std::numeric_limits<float>::quiet_NaN(), 1, a), std::nullopt);
  EXPECT_EQ(draw::nearest_line(std::nullopt, 4.01F, 1, a), std::nullopt);
  b.distance = 1.009F;
  EXPECT_EQ(draw::nearest_line(a, b.distance, kNested.size(), b)->table_path.size(), kNested.size());
  b.distance = 1.02F;
  EXPECT_EQ(draw::nearest_line(a, b.distance, kNested.size(), b)->table_path.size(), kOuter.size());
  EXPECT_EQ(draw::no_border_error().fmt(), "there's no border between two cells there");
}

TEST(TableModel, VmergeRangeWalksTheMergeAroundTheCell) {
  doc::Table t = doc::Table::create(5, 2, 200);
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  t.rows[2].cells[0].props.vmerge = doc::VMerge::Continue;
  // Row 4's first cell spans both columns, so the cell covering column 1 starts elsewhere.
  t.rows[3].cells[1].props.vmerge = doc::VMerge::Restart;
  t.rows[4].cells[0].props.span = 2;
  t.rows[4].cells[0].props.vmerge = doc::VMerge::Continue;
  t.rows[4].cells.pop_back();
  using Range = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(t.vmerge_range(0, 0), (Range{0, 2}));
  EXPECT_EQ(t.vmerge_range(2, 0), (Range{0, 2}));
  EXPECT_EQ(t.vmerge_range(3, 0), (Range{3, 3}));
  EXPECT_EQ(t.vmerge_range(3, 1), (Range{3, 3}));
  EXPECT_EQ(t.vmerge_range(9, 0), (Range{9, 9}));
  // A continuing cell with nothing continuing above it stops at its own row.
  t.rows[1].cells[1].props.vmerge = doc::VMerge::Continue;
  EXPECT_EQ(t.vmerge_range(1, 1), (Range{0, 1}));
}

}  // namespace
