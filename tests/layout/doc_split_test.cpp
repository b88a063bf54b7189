// Cutting a block of placed items at a height: between text lines, pictures moved whole,
// fills, rules and cell frames clipped, turned fragments as rectangles.
#include <gtest/gtest.h>

#include <memory>

#include "layout/flow/split.h"

namespace {

using layout::ItemBlock;
using layout::ItemRect;
using layout::PageItem;

// A paragraph layout of `n` lines, each `h` high and `w` wide.
layout::SharedParagraphLayout paragraph(std::size_t n, float h = 10, float w = 50) {
  auto p = std::make_shared<layout::ParagraphLayout>();
  for (std::size_t i = 0; i < n; ++i) {
    layout::LineLayout line;
    line.top = static_cast<float>(i) * h;
    line.height = h;
    line.baseline = line.top + h * 0.8f;
    line.right = w;
    p->lines.push_back(line);
  }
  p->height = static_cast<float>(n) * h;
  return p;
}

PageItem fragment(const layout::SharedParagraphLayout& p, float x, float y, std::uint8_t orientation = 0,
                  doc::StoryRef story = doc::StoryRef::body(), doc::Path path = {0, 0, 0, 0}) {
  return PageItem::LineFragment{std::move(path), story, p, 0, p->lines.size(), x, y, orientation};
}

PageItem rule(float x0, float y0, float x1, float y1) {
  doc::Border b;
  b.style = doc::BorderStyle::Single;
  b.width = 1;
  return PageItem::Rule{b, x0, y0, x1, y1};
}

template <class T>
const T& as(const PageItem& item) {
  return std::get<T>(item.value);
}

TEST(SplitItems, CutsBetweenLinesAndMovesTheRestUp) {
  const auto p = paragraph(6);
  ItemBlock block{{rule(0, 0, 100, 0), fragment(p, 5, 2), rule(0, 62, 100, 62), rule(0, 0, 0, 62),
                   PageItem::Fill{ItemRect{0, 0, 100, 62}, doc::Rgb{}}},
                  62};
  const auto split = layout::split_items(block, 35);
  ASSERT_TRUE(split.has_value());
  // Lines end at 12, 22, 32, 42...: three stay, the fourth (top 32) moves; shift 30.
  EXPECT_FLOAT_EQ(split->head_height, 35);
  EXPECT_FLOAT_EQ(split->tail_height, 32);
  const auto& head = split->head;
  const auto& tail = split->tail;
  ASSERT_EQ(head.size(), 5u);
  ASSERT_EQ(tail.size(), 5u);
  EXPECT_EQ(as<PageItem::LineFragment>(head[1]).end_line, 3u);
  EXPECT_EQ(as<PageItem::LineFragment>(tail[1]).first_line, 3u);
  EXPECT_FLOAT_EQ(as<PageItem::LineFragment>(tail[1]).y, 2);
  // The top border repeats at the continuation's top; the bottom border closes the head.
  EXPECT_FLOAT_EQ(as<PageItem::Rule>(tail[0]).y0, 0);
  EXPECT_FLOAT_EQ(as<PageItem::Rule>(head[2]).y0, 35);
  EXPECT_FLOAT_EQ(as<PageItem::Rule>(tail[2]).y0, 32);
  // The vertical rule and the fill are clipped on both sides.
  EXPECT_FLOAT_EQ(as<PageItem::Rule>(head[3]).y1, 35);
  EXPECT_FLOAT_EQ(as<PageItem::Rule>(tail[3]).y0, 0);
  EXPECT_FLOAT_EQ(as<PageItem::Rule>(tail[3]).y1, 32);
  EXPECT_FLOAT_EQ(as<PageItem::Fill>(head[4]).rect.h, 35);
  EXPECT_FLOAT_EQ(as<PageItem::Fill>(tail[4]).rect.y, 0);
  EXPECT_FLOAT_EQ(as<PageItem::Fill>(tail[4]).rect.h, 32);
}

TEST(SplitItems, NoSplit) {
  const auto p = paragraph(3);
  struct Case {
    const char* what;
    ItemBlock block;
    float h;
  };
  const Case cases[] = {
      {"first line already below the cut", {{fragment(p, 0, 0)}, 30}, 8},
      {"height not above zero", {{fragment(p, 0, 0)}, 30}, 0},
      {"height not below the block", {{fragment(p, 0, 0)}, 30}, 30},
      {"empty block", {{}, 30}, 10},
      {"a frame below the cut with nothing cut",
       {{fragment(p, 0, 0), PageItem::TableCellFrame{{0}, {}, ItemRect{0, 0, 50, 40}, 0, 0}}, 40},
       35},
  };
  for (const Case& c : cases) EXPECT_FALSE(layout::split_items(c.block, c.h).has_value()) << c.what;
}

TEST(SplitItems, NestedCellRunningPastTheCutSplitsAtTheHeight) {
  const auto p = paragraph(3);
  ItemBlock block{{fragment(p, 0, 0), PageItem::TableCellFrame{{0}, {}, ItemRect{0, 0, 50, 60}, 0, 0},
                   PageItem::TableCellFrame{{0, 0, 0, 0}, {}, ItemRect{0, 0, 40, 60}, 0, 0}},
                  60};
  const auto split = layout::split_items(block, 40);
  ASSERT_TRUE(split.has_value());
  EXPECT_FLOAT_EQ(split->tail_height, 22);  // shifted by the height less 2
}

TEST(SplitItems, PictureAcrossTheCutMovesWholeAndPullsTheCutUp) {
  const auto p = paragraph(6);
  ItemBlock block{{fragment(p, 0, 0), PageItem::Picture{"m", {}, {}, {}, ItemRect{60, 15, 20, 30}, {}, 0}}, 60};
  const auto split = layout::split_items(block, 35);
  ASSERT_TRUE(split.has_value());
  ASSERT_EQ(split->tail.size(), 2u);
  EXPECT_FLOAT_EQ(as<PageItem::Picture>(split->tail[1]).rect.y, 2);  // the cut is at its top (15), less 2
  EXPECT_FLOAT_EQ(as<PageItem::LineFragment>(split->tail[0]).y, 30 - 13);
}

// Items left out of the block (a tall row's items the cut has not reached) stop the cut as
// they would inside it; the tail says where each of its items came from.
TEST(SplitItems, LaterItemsStopTheCutAndTailItemsKnowTheirSource) {
  const auto p = paragraph(3);
  const ItemBlock block{{rule(0, 0, 0, 100), fragment(p, 0, 0), PageItem::Fill{ItemRect{0, 0, 50, 100}, doc::Rgb{}}},
                        100};
  EXPECT_FALSE(layout::split_items(block, 50).has_value());  // nothing inside reaches the cut
  const auto split = layout::split_items(block, 50, 80);
  ASSERT_TRUE(split.has_value());
  EXPECT_FLOAT_EQ(split->shift, 78);
  EXPECT_EQ(split->tail_from, (std::vector<std::size_t>{0, 2}));  // the rule's and the fill's rest
  EXPECT_EQ(layout::cut_top(block.items[1]), 0.0f);
  EXPECT_FALSE(layout::cut_top(block.items[2]).has_value());
}

TEST(SplitItems, TailIsAtLeastFourHigh) {
  const auto p = paragraph(2);
  ItemBlock block{{fragment(p, 0, 0)}, 20.5f};
  const auto split = layout::split_items(block, 15);
  ASSERT_TRUE(split.has_value());
  EXPECT_FLOAT_EQ(split->tail_height, 12.5f);
  const ItemBlock tight{{fragment(p, 0, 0)}, 11};
  const auto cut = layout::split_items(tight, 10.5f);
  ASSERT_TRUE(cut.has_value());
  EXPECT_FLOAT_EQ(cut->tail_height, 4);
}

TEST(SplitItems, TurnedFragmentsAreRectangles) {
  const auto p = paragraph(2, 10, 80);
  const PageItem down = fragment(p, 100, 5, 1);
  const PageItem up = fragment(p, 100, 90, 2);
  EXPECT_EQ(layout::fragment_extent(down), (ItemRect{80, 5, 20, 80}));
  EXPECT_EQ(layout::fragment_extent(up), (ItemRect{100, 10, 20, 80}));
  EXPECT_FALSE(layout::fragment_extent(fragment(p, 0, 0)).has_value());
  EXPECT_EQ(layout::item_extent(down), (std::pair<float, float>{5, 85}));
  // A turned fragment moves whole.
  ItemBlock block{{fragment(paragraph(4), 0, 0), down}, 100};
  const auto split = layout::split_items(block, 50);
  ASSERT_TRUE(split.has_value());
  ASSERT_EQ(split->tail.size(), 1u);
  EXPECT_EQ(as<PageItem::LineFragment>(split->tail[0]).orientation, 1);
}

TEST(ItemExtent, OfEveryKind) {
  const auto p = paragraph(3);
  EXPECT_EQ(layout::item_extent(fragment(p, 0, 7)), (std::pair<float, float>{7, 37}));
  EXPECT_EQ(layout::item_extent(rule(0, 9, 5, 3)), (std::pair<float, float>{3, 9}));
  EXPECT_EQ(layout::item_extent(PageItem::Fill{ItemRect{0, 2, 5, 6}, doc::Rgb{}}), (std::pair<float, float>{2, 8}));
  PageItem stale = fragment(p, 0, 4);
  std::get<PageItem::LineFragment>(stale.value).end_line = 9;
  EXPECT_EQ(layout::item_extent(stale), (std::pair<float, float>{4, 4}));
}

}  // namespace
