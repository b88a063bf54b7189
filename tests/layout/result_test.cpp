/*
 * Builds layout values by hand and checks three things about them: that moving a page item shifts
 * the coordinates it holds, that fragments can be looked up by story and path, and that property
 * values have unambiguous text forms. No document is laid out here, and the tests share no state,
 * so each can be read and changed alone.
 */
#include "layout/result.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/cache/debug_text.h"

namespace {

using layout::PageItem;

TEST(PageItem, TranslateMovesPositionsAnchorsAndBothRuleEnds) {
  PageItem fragment = PageItem::LineFragment{{1}, doc::StoryRef::body(), nullptr, 0, 1, 10, 20, 0};
  fragment.translate(5, -5);
  EXPECT_EQ(std::get<PageItem::LineFragment>(fragment.value).x, 15);
  EXPECT_EQ(std::get<PageItem::LineFragment>(fragment.value).y, 15);

  PageItem rule = PageItem::Rule{{}, 1, 2, 3, 4};
  rule.translate(1, 1);
  const auto& r = std::get<PageItem::Rule>(rule.value);
  EXPECT_EQ(r.x0, 2);
  EXPECT_EQ(r.y0, 3);
  EXPECT_EQ(r.x1, 4);
  EXPECT_EQ(r.y1, 5);

  PageItem::ObjectBox box;
  // The first two numbers of the rect are its position and move with the item, 1+2=3 and 1+3=4,
  // while the 10 by 10 size stays. The anchor is held apart from the rect, so it has to be shifted
  // as well: 7+2=9 and 8+3=11.
  box.rect = {1, 1, 10, 10};
  box.anchor_x = 7;
  box.anchor_y = 8;
  PageItem object = box;
  object.translate(2, 3);
  const auto& b = std::get<PageItem::ObjectBox>(object.value);
  EXPECT_EQ(b.rect, (layout::ItemRect{3, 4, 10, 10}));
  EXPECT_EQ(b.anchor_x, 9);
  EXPECT_EQ(b.anchor_y, 11);

  PageItem cell = PageItem::TableCellFrame{{0}, doc::StoryRef::of_part(3), {0, 0, 5, 5}, 1, 2};
  cell.translate(-1, -1);
  EXPECT_EQ(std::get<PageItem::TableCellFrame>(cell.value).rect, (layout::ItemRect{-1, -1, 5, 5}));
}

TEST(DocumentLayout, FragmentsAreFoundByStoryAndPath) {
  layout::DocumentLayout l;
  l.fragments[{doc::StoryRef::body(), {2, 0, 1, 0}}].push_back({0, 3});
  // The path equals the one above and only the story differs, so a key that ignored the story
  // would merge both entries and leave one.
  l.fragments[{doc::StoryRef::of_part(2), {2, 0, 1, 0}}].push_back({1, 0});
  const auto it = l.fragments.find({doc::StoryRef::body(), {2, 0, 1, 0}});
  ASSERT_NE(it, l.fragments.end());
  EXPECT_EQ(it->second.front(), (std::pair<std::size_t, std::size_t>{0, 3}));
  EXPECT_EQ(l.fragments.size(), 2u);
}

TEST(DebugText, DistinctValuesGiveDistinctTexts) {
  doc::CharProps unset, off, on;
  off.bold = false;
  on.bold = true;
  EXPECT_NE(layout::debug_text(unset), layout::debug_text(off));
  EXPECT_NE(layout::debug_text(off), layout::debug_text(on));
  // Joining fields with a bare comma would make these two look alike, since "A,B" as one font
  // reads like font "A" followed by language "B".
  doc::CharProps a, b;
  a.font = "A,B";
  b.font = "A";
  b.lang = "B";
  EXPECT_NE(layout::debug_text(a), layout::debug_text(b));
  doc::ParaProps p, q;
  p.tabs = std::vector<doc::TabStop>{{10, doc::TabAlign::Left, doc::TabLeader::None}};
  q.tabs = std::vector<doc::TabStop>{{10, doc::TabAlign::Right, doc::TabLeader::None}};
  EXPECT_NE(layout::debug_text(p), layout::debug_text(q));
  EXPECT_EQ(layout::debug_text(layout::CellText{p, a}), layout::debug_text(layout::CellText{p, a}));
  // Only the final flag differs, so it must reach the text too.
  EXPECT_NE(layout::debug_text(std::vector<layout::Exclusion>{{0, 1, 2, 3, false}}),
            layout::debug_text(std::vector<layout::Exclusion>{{0, 1, 2, 3, true}}));
}

}  // namespace
