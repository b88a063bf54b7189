// Object items of a paragraph: drawing items of floats, groups with their transforms, text
// boxes clipped to their shapes, the nesting guard, and inline objects in their line box.
#include <gtest/gtest.h>

#include <cmath>

#include "doc_fixture.h"
#include "layout/flow/objects.h"

namespace {

using namespace doc_test;
using layout::ItemRect;
using layout::PageItem;

// Checks where objects and the text inside them end up, partly by asking for the items of one
// object and partly by laying out a whole document. Shapes go into a paragraph as inline objects.
// A shape with a story id is a text box, and that id links the shape, the text part and the
// resulting line fragments. Expected positions use a page whose text starts at 72, 72.
doc::InlineObject shape(float w, float h, doc::Wrap wrap, std::optional<std::uint32_t> story = {}) {
  doc::obj::Shape s;
  s.w = w;
  s.h = h;
  s.float_.wrap = wrap;
  s.story = story;
  return doc::InlineObject(s);
}

// The object goes in at offset 0, so the given text follows it. With no text the paragraph holds
// the object alone.
doc::Paragraph holding(doc::InlineObject obj, const std::string& after = "") {
  auto p = text(after);
  EXPECT_TRUE(p.insert_object(0, std::move(obj), layout_test::font()).has_value());
  return p;
}

// The group is 200 by 100 but measures its children in a 400 by 200 space, so child sizes and
// positions are halved. The group's flip is applied before its turn, and a flip also reverses the
// direction of the child's own turn.
TEST(ObjectItems, GroupChildrenFollowTheGroupsFlipAndTurn) {
  doc::obj::Group g;
  g.w = 200;
  g.h = 100;
  g.ch_w = 400;
  g.ch_h = 200;
  g.float_.rot = 10;
  g.float_.flipH = true;
  doc::GroupChild child;
  child.x = 0;
  child.y = 0;
  doc::obj::Shape s;
  s.w = 100;
  s.h = 50;
  s.float_.rot = 30;
  child.obj = doc::InlineObject(s);
  g.children.push_back(child);
  const auto items = layout::single_object_items(doc::InlineObject(g), ItemRect{0, 0, 200, 100}, {},
                                                 doc::StoryRef::body(), {0}, 0);
  ASSERT_EQ(items.size(), 1u);
  const auto& d = std::get<PageItem::Drawing>(items[0].value);
  // 10 - 30 is -20, which is stored as 340.
  EXPECT_NEAR(d.transform.rotation, 340, 1e-3);  // the group's 10 minus the child's 30
  EXPECT_EQ(d.transform.flip_h, 1);
  EXPECT_FLOAT_EQ(d.rect.w, 50);  // half size in the group's scale
  EXPECT_FLOAT_EQ(d.rect.h, 25);
  // The child's centre (25, 12.5) mirrored about the group's centre (100, 50), then turned 10 degrees.
  const double a = 10 * 3.14159265358979 / 180;
  // The child's centre is 75 left of and 37.5 above the group's centre. The flip changes the sign
  // of the horizontal distance only.
  const double dx = 75, dy = -37.5;
  // The rectangle is kept unturned around the turned centre, so adding half its size, 25 and 12.5,
  // gives that centre back.
  EXPECT_NEAR(d.rect.x + 25, 100 + dx * std::cos(a) - dy * std::sin(a), 1e-3);
  EXPECT_NEAR(d.rect.y + 12.5, 50 + dx * std::sin(a) + dy * std::cos(a), 1e-3);
}

TEST(ObjectItems, GroupsDrawAtMostAThousandChildrenAndNoNestedGroups) {
  doc::obj::Group g;
  g.w = g.ch_w = 100;
  g.h = g.ch_h = 100;
  doc::GroupChild child;
  child.obj = shape(1, 1, doc::Wrap::Inline);
  g.children.assign(1200, child);
  doc::GroupChild inner;
  inner.obj = doc::InlineObject(g);
  // The nested group is made from the group before this line, so it does not contain itself.
  g.children[0] = inner;
  // The nested group takes one of the first 1000 places but draws nothing, which leaves 999
  // shapes. The last 200 children are dropped.
  EXPECT_EQ(layout::single_object_items(doc::InlineObject(g), ItemRect{0, 0, 100, 100}, {}, {}, {}, 0).size(), 999u);
}

TEST(ObjectItems, InlineObjectRectangle) {
  doc::obj::Image img;
  img.w = 100;
  img.h = 20;
  img.float_.effect = {2, 3, 4, 5};
  const doc::InlineObject plain(img);
  // The arguments are the left edge, the baseline, and the box's width and height. The box top is
  // 50 - 28 = 22, and the effect margins of 2, 3, 4 and 5 are taken off left, top, right and
  // bottom: x 12, y 25, width 106 - 6, height 28 - 8.
  EXPECT_EQ(layout::object_rect(&plain, 10, 50, 106, 28), (ItemRect{12, 25, 100, 20}));
  // Without an object the whole box is returned, standing on the baseline: 50 - 8 = 42.
  EXPECT_EQ(layout::object_rect(nullptr, 10, 50, 6, 8), (ItemRect{10, 42, 6, 8}));
  img.float_.effect = {};
  img.float_.rot = 90;
  const doc::InlineObject turned(img);
  // The turned box is 20 wide: the object is scaled to fit it and centred.
  const ItemRect r = layout::object_rect(&turned, 0, 100, 20, 100);
  EXPECT_NEAR(r.w, 100, 1e-3);
  EXPECT_NEAR(r.h, 20, 1e-3);
  // The box is centred on (10, 50). The result is the rectangle before turning, so 100 by 20
  // around that centre starts at (-40, 40) and sticks out of the box sideways.
  EXPECT_NEAR(r.x, -40, 1e-3);
  EXPECT_NEAR(r.y, 40, 1e-3);
}

TEST(TextBoxes, ShowOnlyTheLinesThatStartInsideTheBox) {
  const float lh = line_height();
  auto d = document();
  const auto box = add_part(d, doc::PartKind::TextBox, {lines(10)});
  add(d, holding(shape(100, 40, doc::Wrap::Square, box), "anchor"));
  const auto l = lay_out(d);
  std::vector<const PageItem::LineFragment*> inside;
  for (const auto* f : items_of<PageItem::LineFragment>(l.pages[0].body)) {
    if (f->story == doc::StoryRef::of_part(box)) inside.push_back(f);
  }
  ASSERT_EQ(inside.size(), 1u);
  // The text gets the shape's height less 7.2, with 0.5 of slack. Only whole lines count: a line
  // height of 13 would give 33.3 / 13, so two lines.
  const float limit = 40 - 7.2f + 0.5f;
  EXPECT_EQ(inside[0]->end_line, static_cast<std::size_t>(limit / lh));
  EXPECT_FLOAT_EQ(inside[0]->x, 72 + 7.2f);
  EXPECT_FLOAT_EQ(inside[0]->y, 72 + 3.6f);
  const auto boxes = items_of<PageItem::ObjectBox>(l.pages[0].body);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->object_id, box);
  EXPECT_EQ(l.nested_stories, 2u);  // looked into for footnotes, then laid out

  // A box too small for any line still shows the first one.
  auto tiny = document();
  const auto small_box = add_part(tiny, doc::PartKind::TextBox, {lines(3)});
  add(tiny, holding(shape(100, 2, doc::Wrap::Square, small_box)));
  std::size_t shown = 0;
  // The layout is kept in a variable because the loop uses pointers into it.
  const auto tiny_layout = lay_out(tiny);
  for (const auto* f : items_of<PageItem::LineFragment>(tiny_layout.pages[0].body)) {
    if (f->story == doc::StoryRef::of_part(small_box)) shown += f->end_line - f->first_line;
  }
  EXPECT_EQ(shown, 1u);
}

TEST(TextBoxes, ABoxThatHoldsItselfStopsAtTheNestingGuard) {
  auto d = document();
  const auto box = add_part(d, doc::PartKind::TextBox, {text("inner")});
  // The part has to exist before its id can be used in its own content, so its block is replaced
  // afterwards.
  d.parts.at(box).blocks[0] = doc::share_block(holding(shape(50, 30, doc::Wrap::Square, box), "again"));
  add(d, holding(shape(100, 60, doc::Wrap::Square, box)));
  const auto l = lay_out(d);
  EXPECT_EQ(l.nested_stories, 2u);  // the inner reference to the open story is refused
  // The inner shape still gets its box. Only its text is left out, which is why the box's
  // paragraph appears once.
  EXPECT_EQ(items_of<PageItem::ObjectBox>(l.pages[0].body).size(), 2u);
  std::size_t inner = 0;
  for (const auto* f : items_of<PageItem::LineFragment>(l.pages[0].body)) inner += f->story == doc::StoryRef::of_part(box);
  EXPECT_EQ(inner, 1u);
}

TEST(TextBoxes, BehindTextBoxesAreDrawnBeforeTheText) {
  auto d = document();
  const auto box = add_part(d, doc::PartKind::TextBox, {text("under")});
  add(d, holding(shape(100, 60, doc::Wrap::BehindText, box), "over"));
  const auto l = lay_out(d);
  const auto& body = l.pages[0].body;
  // Items are checked by their place in the list, where earlier items lie under later ones. The
  // shape comes first, then its text, then the body line.
  ASSERT_GE(body.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<PageItem::Drawing>(body[0].value));
  const auto& inner = std::get<PageItem::LineFragment>(body[1].value);
  EXPECT_EQ(inner.story, doc::StoryRef::of_part(box));
  EXPECT_TRUE(std::get<PageItem::LineFragment>(body[2].value).story.is_body());
}

}  // namespace
