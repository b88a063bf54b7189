// Block flow in a frame (cells, text boxes, headers, notes): spacing, floats and floating
// tables in the frame, nesting depth, and the items of a paragraph fragment.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "layout/flow/block_flow.h"

namespace {

using namespace doc_test;
using layout::ItemRect;
using layout::PageItem;

doc::Blocks blocks_of(std::vector<doc::Block> list) {
  doc::Blocks out;
  for (auto& b : list) out.push_back(std::make_shared<doc::Block>(std::move(b)));
  return out;
}

layout::BlockFlow flow(const doc::Document& d, const doc::Blocks& blocks, float width = 300, std::size_t depth = 0) {
  LayoutRun run(d);
  return layout::layout_blocks(run.ctx, doc::StoryRef::of_part(1), blocks, doc::Path{}, width, nullptr, depth,
                               layout::FloatFrame{});
}

doc::Paragraph spaced(const std::string& s, float before, float after, bool contextual) {
  auto p = text(s);
  p.props.spaceBefore = before;
  p.props.spaceAfter = after;
  p.props.contextualSpacing = contextual;
  return p;
}

std::vector<float> tops(const layout::BlockFlow& f) {
  std::vector<float> out;
  for (const auto* lf : items_of<PageItem::LineFragment>(f.items)) out.push_back(lf->y);
  return out;
}

TEST(BlockFlow, ContextualSpacing) {
  const float lh = line_height();
  const auto d = document();
  const auto all = flow(d, blocks_of({spaced("a", 12, 12, true), spaced("b", 12, 12, true), spaced("c", 12, 12, true)}));
  // No gap between the first two; the second's space after stays before the third.
  EXPECT_EQ(tops(all), (std::vector<float>{12, 12 + lh, 12 + 2 * lh + 12}));
  const auto mixed = flow(d, blocks_of({spaced("a", 0, 12, true), spaced("b", 10, 0, false)}));
  // Without contextual spacing the gap is the larger of the space after and the space before.
  EXPECT_NEAR(tops(mixed)[1], lh + 12, 1e-3);
  EXPECT_NEAR(mixed.content_height, 2 * lh + 12, 1e-3);
}

TEST(BlockFlow, FloatingTableRaisesTheFloatBottomButNotTheText) {
  const auto d = document();
  auto t = table(1, {100});
  t.props.fixed = true;
  t.rows[0].props.height = 60;
  t.rows[0].props.heightRule = doc::HeightRule::Exact;
  doc::TableFloat fl;
  fl.dist = {0, 0, 6, 4};
  t.props.float_ = fl;
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  const auto f = flow(d, blocks_of({t, text(words)}));
  std::vector<const PageItem::LineFragment*> para;
  for (const auto* lf : items_of<PageItem::LineFragment>(f.items)) {
    if (lf->path.size() == 1) para.push_back(lf);  // not the cell's own paragraph
  }
  ASSERT_EQ(para.size(), 1u);
  EXPECT_FLOAT_EQ(para[0]->y, 0);
  EXPECT_GE(para[0]->paragraph->lines[0].left, 106 - 0.01f);
  EXPECT_FLOAT_EQ(f.float_bottom, 64);
}

TEST(BlockFlow, InlineTableIsPushedBelowFloatsThatOverlapIt) {
  const auto d = document();
  const auto anchored = [](float x) {
    auto p = text("a");
    doc::obj::Image img;
    img.w = 50;
    img.h = 70;
    img.float_.wrap = doc::Wrap::Square;
    img.float_.x = x;
    EXPECT_TRUE(p.insert_object(0, doc::InlineObject(img), layout_test::font()).has_value());
    return p;
  };
  auto t = table(1, {100});
  t.props.fixed = true;
  t.props.cellMargins = doc::CellMargins{0, 0, 0, 0};
  for (const auto& [x, table_y] : {std::pair{0.0f, 70.0f}, std::pair{200.0f, -1.0f}}) {
    const auto f = flow(d, blocks_of({anchored(x), t}));
    const auto frames = items_of<PageItem::TableCellFrame>(f.items);
    ASSERT_EQ(frames.size(), 1u);
    const float expected = table_y < 0 ? fragment_bottom(*items_of<PageItem::LineFragment>(f.items)[0]) : table_y;
    EXPECT_NEAR(frames[0]->rect.y, expected, 1e-3) << x;
  }
}

TEST(BlockFlow, TablesDeeperThanNineLevelsAreLeftOut) {
  const auto d = document();
  auto t = table(1, {100});
  EXPECT_EQ(items_of<PageItem::TableCellFrame>(flow(d, blocks_of({t}), 300, 8).items).size(), 1u);
  EXPECT_TRUE(flow(d, blocks_of({t}), 300, 9).items.empty());
}

TEST(ParagraphItems, BordersAndShadingOfEachFragment) {
  auto d = document();
  auto p = lines(4);
  doc::Border b;
  b.style = doc::BorderStyle::Single;
  b.width = 1;
  b.space = 2;
  doc::Borders borders;
  borders.top = borders.bottom = borders.right = b;
  p.props.borders = borders;
  p.props.shading = doc::Rgb{9, 9, 9};
  p.props.indentLeft = 10;
  LayoutRun run(d);
  const auto L = layout::paragraph_layout(run.ctx, p, 200, nullptr, {}, nullptr);
  const float lh = L->lines[0].height;
  std::vector<PageItem> head, tail;
  layout::paragraph_items(head, doc::StoryRef::body(), {0}, L, 0, 2, 5, 50, 200);
  layout::paragraph_items(tail, doc::StoryRef::body(), {0}, L, 2, 4, 5, 300, 200);
  // Shading widened by 4 on each side (borders without a left side), then the fragment.
  const auto fill = items_of<PageItem::Fill>(head);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_NEAR(fill[0]->rect.x, 5 + 10 - 4, 1e-3);
  EXPECT_NEAR(fill[0]->rect.w, 190 + 8, 1e-3);
  EXPECT_NEAR(fill[0]->rect.h, 2 * lh, 1e-3);
  const auto head_rules = items_of<PageItem::Rule>(head);
  const auto tail_rules = items_of<PageItem::Rule>(tail);
  ASSERT_EQ(head_rules.size(), 2u);  // top and right
  ASSERT_EQ(tail_rules.size(), 2u);  // bottom and right
  // The top and bottom lines stand their space and half their width off the text; the right
  // side runs from the top line's outer edge (first fragment) to the bottom line's (last).
  EXPECT_NEAR(head_rules[0]->y0, 50 - 2 - 0.5, 1e-3);
  EXPECT_NEAR(tail_rules[0]->y0, 300 + 2 * lh + 2 + 0.5, 1e-3);
  EXPECT_NEAR(head_rules[1]->x0, 5 + 200 + 2, 1e-3);
  EXPECT_NEAR(head_rules[1]->y0, 50 - 3, 1e-3);
  EXPECT_NEAR(head_rules[1]->y1, 50 + 2 * lh, 1e-3);
  EXPECT_NEAR(tail_rules[1]->y0, 300, 1e-3);
  EXPECT_NEAR(tail_rules[1]->y1, 300 + 2 * lh + 3, 1e-3);
  std::vector<PageItem> none;
  layout::paragraph_items(none, doc::StoryRef::body(), {0}, L, 0, 0, 0, 0, 200);
  layout::paragraph_items(none, doc::StoryRef::body(), {0}, L, 5, 7, 0, 0, 200);
  EXPECT_TRUE(none.empty());
}

// A paragraph's top and bottom borders take their space and width above its first line and
// below its last; neighbours with the same borders share one box, with the between border
// where they meet and the side borders running down the gap.
TEST(BlockFlow, ParagraphBordersTakeRoomAndNeighboursShareOneBox) {
  const float lh = line_height();
  const auto d = document();
  doc::Border line;
  line.style = doc::BorderStyle::Single;
  line.width = 1;
  line.space = 4;
  doc::Borders box;
  box.top = box.bottom = box.left = line;
  const auto bordered = [&](const std::string& s, const doc::Borders& b) {
    auto p = spaced(s, 0, 6, false);
    p.props.borders = b;
    return p;
  };
  const auto rules = [](const layout::BlockFlow& f) { return items_of<PageItem::Rule>(f.items); };

  const auto one = flow(d, blocks_of({bordered("a", box), text("b")}));
  EXPECT_NEAR(tops(one)[0], 5, 1e-3);
  EXPECT_NEAR(tops(one)[1], 5 + lh + 5 + 6, 1e-3);

  // Two alike: one top line, one bottom line, no room where they meet.
  const auto two = flow(d, blocks_of({bordered("a", box), bordered("b", box), text("c")}));
  EXPECT_EQ(tops(two), (std::vector<float>{5, 5 + lh + 6, 5 + 2 * lh + 6 + 5 + 6}));
  int horizontal = 0;
  float side_top = 1e9f, side_bottom = -1e9f;
  for (const auto* r : rules(two)) {
    if (r->y0 == r->y1) {
      ++horizontal;
    } else {
      side_top = std::min(side_top, r->y0);
      side_bottom = std::max(side_bottom, r->y1);
    }
  }
  EXPECT_EQ(horizontal, 2);
  EXPECT_NEAR(side_top, 0, 1e-3);  // the side line covers the gap between the two
  EXPECT_NEAR(side_bottom, 5 + 2 * lh + 6 + 5, 1e-3);

  // A between border is drawn, with its room, where the two meet; other borders part them.
  doc::Borders with_between = box;
  with_between.between = line;
  const auto between = flow(d, blocks_of({bordered("a", with_between), bordered("b", with_between)}));
  EXPECT_EQ(tops(between), (std::vector<float>{5, 5 + lh + 6 + 5}));
  EXPECT_EQ(rules(between).size(), 5u);  // top, between, bottom and two sides
  doc::Borders other = box;
  other.top->width = 2;
  const auto apart = flow(d, blocks_of({bordered("a", box), bordered("b", other)}));
  EXPECT_EQ(tops(apart), (std::vector<float>{5, 5 + lh + 5 + 6 + 6}));
}

TEST(FlowListLabels, CountAcrossTheRunAndFollowTheStyle) {
  auto d = document();
  const auto list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  doc::Style numbered;
  numbered.id = "Numbered";
  numbered.name = "Numbered";
  numbered.para.numbering = doc::NumRef{list, 0};
  d.styles.set_style(numbered);
  auto own = text("a");
  own.props.numbering = doc::NumRef{list, 0};
  auto styled = text("b");
  styled.props.style = "Numbered";
  auto off = text("c");
  off.props.numbering = doc::NumRef{0, 0};
  off.props.style = "Numbered";
  LayoutRun run(d);
  EXPECT_EQ(layout::list_label(run.ctx, own)->text, "1.");
  EXPECT_EQ(layout::list_label(run.ctx, styled)->text, "2.");
  EXPECT_FALSE(layout::list_label(run.ctx, off).has_value());
  EXPECT_FALSE(layout::list_label(run.ctx, text("plain")).has_value());
}

}  // namespace
