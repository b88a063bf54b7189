// The object selection queries, the Selection Pane entries and the geometry of grouping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "doc/document.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "program_services.h"

namespace {

using doc::InlineObject;
using engine::cmd::objects::PlacedChild;
using engine::cmd::objects::Placement;
using engine::session::Selection;
using engine::session::Session;
namespace objects = engine::cmd::objects;
using namespace object_doc_test;
// The test picture, not the picture module's namespace.
using object_doc_test::picture;

// Takes three bytes in the text like a picture, but must not be found, listed or numbered as an
// object.
InlineObject bookmark_end() { return InlineObject::BookmarkEnd{"b"}; }

// Body: [0] "ab" + picture at 1 + bookmark end at 4 + shape at 7;
//       [1] a one-cell table whose cell holds a graphic and a group;
//       [2] "cd" + picture at 2.
doc::Document sample() {
  // Five objects in document order: picture, rounded rectangle, diagram, group, picture. In [0]
  // the letter "a" is at 0, the picture covers 1 to 4, the bookmark end 4 to 7 and the shape 7 to
  // 10, with "b" after them.
  doc::Document d = doc::Document::create();
  // Emptied first, so that the three blocks pushed below get the indexes 0, 1 and 2 that the
  // expected paths rely on.
  d.body.clear();
  d.body.push_back(doc::share_block(
      para_with("ab", {{1, picture("Logo")}, {4, bookmark_end()}, {7, shape(doc::ShapeKind::RoundedRectangle)}})));
  doc::Table t = doc::Table::create(1, 1, 200);
  t.rows[0].cells[0].blocks.clear();
  // The path of this paragraph is 1/0/0/0: block 1, row 0, cell 0, block 0 in the cell.
  t.rows[0].cells[0].blocks.push_back(
      doc::share_block(para_with("", {{0, graphic(doc::GraphicKind::Diagram)}, {3, group()}})));
  d.body.push_back(doc::share_block(std::move(t)));
  d.body.push_back(doc::share_block(para_with("cd", {{2, picture()}})));
  return d;
}

// Turns each found object into text such as "1/0/0/0@3", so the tables can list plain strings and
// a failure prints readable positions.
std::vector<std::string> positions(const std::vector<objects::SelectedObject>& found) {
  std::vector<std::string> out;
  for (const auto& f : found) out.push_back(doc::path_text(f.pos.path) + "@" + std::to_string(f.pos.off));
  return out;
}

TEST(ObjectSelection, SelectedObjectsByRangeAndCaret) {
  Session s(sample(), program_services());
  struct Case {
    const char* name;
    Selection selection;
    // The most objects to return; 10 is more than the sample holds, so it cuts nothing off.
    std::size_t limit;
    std::vector<std::string> want;
  };
  // A range takes in objects that start inside it. The first row starts at 2, within the picture
  // at 1, and leaves that picture out; it ends at 2 in [2], where the last picture starts, and
  // leaves that out too. The second row runs backwards and is put in order first. A caret takes
  // one object that it touches, the one before it if there are two: at 3 in the cell the diagram
  // ends and the group begins, and the diagram wins. At 7 the mark before the caret is no object,
  // so the shape after it is taken.
  const Case cases[] = {
      {"range from inside [0] to inside [2]", Selection{body_at({0}, 2), body_at({2}, 2)}, 10,
       {"0@7", "1/0/0/0@0", "1/0/0/0@3"}},
      {"range end is exclusive", Selection{body_at({2}, 0), body_at({0}, 0)}, 10,
       {"0@1", "0@7", "1/0/0/0@0", "1/0/0/0@3"}},
      {"limit", Selection{body_at({0}, 0), body_at({2}, 5)}, 2, {"0@1", "0@7"}},
      {"caret after an object", Selection::caret(body_at({0}, 4)), 10, {"0@1"}},
      {"caret before an object", Selection::caret(body_at({0}, 1)), 10, {"0@1"}},
      {"caret between two objects: the one before wins", Selection::caret(body_at({1, 0, 0, 0}, 3)), 10,
       {"1/0/0/0@0"}},
      {"caret after a bookmark mark", Selection::caret(body_at({0}, 7)), 10, {"0@7"}},
      {"caret in plain text", Selection::caret(body_at({2}, 1)), 10, {}},
      {"range across stories", Selection{body_at({0}, 0), doc::Pos{doc::StoryRef::of_part(4), {0}, 0}}, 10, {}},
  };
  for (const Case& c : cases) {
    s.selection = c.selection;
    EXPECT_EQ(positions(objects::selected_objects(s, c.limit)), c.want) << c.name;
  }
  // The picture covers 2 to 5, so this caret touches its end.
  s.selection = Selection::caret(body_at({2}, 5));
  const auto first = objects::first_selected_object(s);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->object.is<InlineObject::Image>());
}

TEST(ObjectSelection, SelectedAsAnObjectNeedsExactlyOnePlaceholder) {
  Session s(sample(), program_services());
  struct Case {
    const char* name;
    Selection selection;
    const char* want;  // null: none
  };
  // The range must cover one placeholder from end to end, in either direction. The right length
  // alone is not enough: 4 to 7 is a bookmark mark, and 0 to 3 in [2] begins with the letter "c".
  // A caret beside the picture gives nothing here, although selected_objects would find the
  // picture from it.
  const Case cases[] = {
      {"the picture", Selection{body_at({0}, 1), body_at({0}, 4)}, "0@1"},
      {"the picture, backwards", Selection{body_at({0}, 4), body_at({0}, 1)}, "0@1"},
      {"a bookmark mark", Selection{body_at({0}, 4), body_at({0}, 7)}, nullptr},
      {"three bytes of text", Selection{body_at({2}, 0), body_at({2}, 3)}, nullptr},
      {"caret at the picture", Selection::caret(body_at({0}, 1)), nullptr},
      {"longer range", Selection{body_at({0}, 0), body_at({0}, 4)}, nullptr},
  };
  for (const Case& c : cases) {
    s.selection = c.selection;
    const auto got = engine::cmd::objects::selected_object(s);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.name;
    } else {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(doc::path_text(got->first.path) + "@" + std::to_string(got->first.off), c.want) << c.name;
    }
  }
}

TEST(ObjectSelection, ObjectSelectionKeepsValidAddedPositionsInOrder) {
  Session s(sample(), program_services());
  s.selection = Selection{body_at({0}, 7), body_at({0}, 10)};
  // Of these seven, two survive: the picture in [2] and the group in the cell. The others drop out
  // because 0 in [0] is a letter, 7 is the selected shape itself, 4 is a bookmark end, block 9
  // doesn't exist and the last one repeats the first. What is left keeps the order of adding, not
  // document order.
  s.added_objects = {body_at({2}, 2), body_at({0}, 0), body_at({0}, 7), body_at({0}, 4),
                     body_at({9}, 0), body_at({1, 0, 0, 0}, 3), body_at({2}, 2)};
  const std::vector<doc::Pos> want{body_at({0}, 7), body_at({2}, 2), body_at({1, 0, 0, 0}, 3)};
  EXPECT_EQ(objects::object_selection(s), want);
  // The filtering happens on reading; the stored list keeps its seven entries, so a caller that
  // wants valid positions has to go through object_selection.
  EXPECT_EQ(s.added_objects.size(), 7u);

  // Added objects count only beside a selected one. This caret touches the shape but doesn't
  // select it, so the result is empty although the stored list is still full.
  s.selection = Selection::caret(body_at({0}, 7));
  EXPECT_TRUE(objects::object_selection(s).empty());
}

TEST(SelectionPane, EntriesNumberEveryListedObject) {
  doc::Document d = sample();
  // A shape with a non-finite width, after the rest.
  d.body.push_back(doc::share_block(para_with("", {{0, shape(doc::ShapeKind::Ellipse,
                                                                std::numeric_limits<float>::infinity(), 8)}})));
  const Session s(std::move(d), program_services());
  const base::Json pane = objects::selection_pane_entries(objects::list_objects(s));
  // Numbers run on through the table cell, and the bookmark end uses none up: the shape after it
  // is 2. A title replaces the numbered name but still uses its number. The infinite width appears
  // as null, since JSON has no infinity. The rows are compared as whole text, so key order and
  // number format count as well.
  const char* want[] = {
      R"({"index":0,"kind":"picture","name":"Logo","pos":{"off":1,"path":[0],"story":"body"},"size":[40.0,30.0]})",
      R"({"index":1,"kind":"shape","name":"RoundedRectangle 2","pos":{"off":7,"path":[0],"story":"body"},"size":[20.0,10.0]})",
      R"({"index":2,"kind":"graphic","name":"Diagram 3","pos":{"off":0,"path":[1,0,0,0],"story":"body"},"size":[100.0,60.0]})",
      R"({"index":3,"kind":"group","name":"Group 4","pos":{"off":3,"path":[1,0,0,0],"story":"body"},"size":[30.0,30.0]})",
      R"({"index":4,"kind":"picture","name":"Picture 5","pos":{"off":2,"path":[2],"story":"body"},"size":[40.0,30.0]})",
      R"({"index":5,"kind":"shape","name":"Ellipse 6","pos":{"off":0,"path":[3],"story":"body"},"size":[null,8.0]})",
  };
  // Stops the test on a different count, so the loop can't read past the end of want.
  ASSERT_EQ(pane.size(), std::size(want));
  for (std::size_t i = 0; i < pane.size(); ++i) EXPECT_EQ(base::to_compact(pane[i]), want[i]);
}

// ---- Group geometry ----

constexpr float kEps = 1e-3F;

// Leaves the frame's own placement at its default. The rotation and flips of the object are held
// inside the object, so the two can differ, and tests that need a frame placement set it
// afterwards.
PlacedChild child_at(float x, float y, float w, float h, InlineObject object) {
  return PlacedChild{x, y, w, h, Placement{}, std::move(object)};
}

InlineObject rotated_shape(float rot, bool flip_h = false) {
  InlineObject o = shape(doc::ShapeKind::Rectangle);
  o.placement()->rot = rot;
  o.placement()->flipH = flip_h;
  return o;
}

TEST(GroupGeometry, ChildrenFollowTheGroupsRotationAndFlips) {
  // Centre of the child at (60, 50), 10 points right of the group centre (50, 50).
  const PlacedChild child = child_at(55, 45, 10, 10, rotated_shape(30));
  struct Case {
    const char* name;
    Placement group;
    float rot, cx, cy;  // the child's new rotation and centre
    bool flip_h, flip_v;
  };
  // Flips are applied before the rotation, and the fourth row shows it: the centre 10 right of the
  // middle is mirrored to 10 left, then a turn of 90 brings it above, to (50, 40). In the other
  // order it would end up at (50, 60). The angle goes the same way: 30 is mirrored to 330, and
  // adding 90 gives 420, that is 60. Two flips cancel out for the angle, which stays 30.
  const Case cases[] = {
      {"no change", {0, false, false}, 30, 60, 50, false, false},
      {"rotated 90", {90, false, false}, 120, 50, 60, false, false},
      {"flipped horizontally", {0, true, false}, 330, 40, 50, true, false},
      {"rotated 90 and flipped", {90, true, false}, 60, 50, 40, true, false},
      {"both flips", {0, true, true}, 30, 40, 50, true, true},
      {"rotation normalised first", {-270, false, false}, 120, 50, 60, false, false},
  };
  for (const Case& c : cases) {
    const PlacedChild children[] = {child};
    const auto placed = objects::place_group_children(children, {50.0F, 50.0F}, c.group);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].placement.rot, c.rot, kEps) << c.name;
    EXPECT_EQ(placed[0].placement.flipH, c.flip_h) << c.name;
    EXPECT_EQ(placed[0].placement.flipV, c.flip_v) << c.name;
    // x and y are the corner of the unrotated frame; half the size of 10 leads to the centre,
    // which is the point that moves around the group.
    EXPECT_NEAR(placed[0].x + 5, c.cx, kEps) << c.name;
    EXPECT_NEAR(placed[0].y + 5, c.cy, kEps) << c.name;
    EXPECT_EQ(placed[0].w, 10);
    // The result is written to the frame's placement only; the object inside still has its own
    // rotation of 30.
    EXPECT_EQ(placed[0].object, child.object);
  }
}

TEST(GroupGeometry, UngroupedChildrenGrowToTheirMinimumAndStayOnThePage) {
  InlineObject text_box = shape(doc::ShapeKind::TextBox);
  text_box.get_if<InlineObject::Shape>()->story = 7;
  // Wrap and distance pass from the group to each child. The rotation of 45 is set to show that it
  // is not added again: the child's placement already holds its final angle.
  doc::Float group;
  group.wrap = doc::Wrap::Square;
  group.x = 100;
  group.y = 200;
  group.dist = 9;
  group.rot = 45;
  struct Case {
    const char* name;
    PlacedChild child;
    float x, y, w, h;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The frame is relative to the group's corner at (100, 200). The line has its centre at (11,
  // 21); grown to 4 by 4 its corner is (9, 19), so it lands on (109, 219). The text box has a
  // larger minimum, 18: its corner moves from 0 to -4 and lands on (96, 196). In the last row 100
  // + 4900 = 5000 is held at 4000 and 200 - 4300 = -4100 at -4000.
  const Case cases[] = {
      {"a 2 by 2 line grows to 4 by 4 about its centre", child_at(10, 20, 2, 2, shape(doc::ShapeKind::Line)), 109,
       219, 4, 4},
      {"a 10 by 10 text box grows to 18 by 18", child_at(0, 0, 10, 10, text_box), 96, 196, 18, 18},
      {"large enough stays", child_at(5, 5, 30, 40, picture()), 105, 205, 30, 40},
      {"5000 points right is placed at 4000", child_at(4900, -4300, 10, 10, picture()), 4000, -4000, 10, 10},
  };
  for (const Case& c : cases) {
    PlacedChild child = c.child;
    // The angle is normalised on the way out: -30 becomes 330.
    child.placement = Placement{-30, true, false};
    const InlineObject out = objects::ungroup_child(child, group);
    const doc::Float* f = out.placement();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x, c.x) << c.name;
    EXPECT_EQ(f->y, c.y) << c.name;
    EXPECT_EQ(out.size(), (std::pair<float, float>{c.w, c.h})) << c.name;
    EXPECT_EQ(f->wrap, doc::Wrap::Square) << c.name;
    EXPECT_EQ(f->dist, 9) << c.name;
    EXPECT_EQ(f->rot, 330) << c.name;
    EXPECT_TRUE(f->flipH);
    EXPECT_FALSE(f->flipV);
  }
  // A width that is not a number passes through and doesn't spoil the rest: the height still grows
  // from 2 to 4, and x is simply 100 + 1.
  const InlineObject odd = objects::ungroup_child(child_at(1, 1, nan, 2, picture()), group);
  EXPECT_TRUE(std::isnan(odd.size()->first));
  EXPECT_EQ(odd.size()->second, 4);
  EXPECT_EQ(odd.placement()->x, 101);

  // A text field isn't grown or moved; it comes back equal to what went in.
  const InlineObject field = InlineObject::Field{"PAGE", "1", false};
  EXPECT_EQ(objects::ungroup_child(child_at(1, 1, 1, 1, field), group), field);
}

TEST(GroupGeometry, GroupChildResetsThePlacementAndKeepsRotationAndFlips) {
  // The settings below belong to an object floating on its own and must be gone once it is a group
  // member.
  InlineObject o = picture();
  doc::Float& f = *o.placement();
  f.wrap = doc::Wrap::Tight;
  f.hRel = doc::RelativeTo::Page;
  f.x = 70;
  f.hAlign = doc::FloatAlign::Center;
  f.distTop = 4;
  f.effect = {1, 2, 3, 4};
  PlacedChild child = child_at(130, 250, 12, 14, std::move(o));
  child.placement = Placement{720, false, true};
  const doc::GroupChild member = objects::group_child(child, {100.0F, 200.0F});
  // The member's position is relative to the group's corner: 130 - 100 = 30 and 250 - 200 = 50.
  // Its size comes from the frame, 12 by 14, and not from the picture.
  EXPECT_EQ(member.x, 30);
  EXPECT_EQ(member.y, 50);
  EXPECT_EQ(member.obj.size(), (std::pair<float, float>{12, 14}));
  // Comparing with a fresh record catches any field left over, not just those set above. The
  // rotation of 720 is normalised to 0, so the vertical flip is the one difference from the
  // defaults.
  doc::Float want;
  want.flipV = true;
  EXPECT_EQ(*member.obj.placement(), want);
}

TEST(GroupGeometry, RotationNormalisation) {
  // The result is at least 0 and less than 360, and a value that isn't finite gives 0. The last
  // case is about rounding: as a float, -1e-7 + 360 is exactly 360, which has to become 0 and not
  // stay as 360.
  const std::pair<float, float> cases[] = {
      {-30, 330}, {720, 0}, {359.5F, 359.5F}, {-360, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0}, {-1e-7F, 0},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(doc::normalize_rotation(in), out) << in;
}

TEST(GroupGeometry, ChildFramesScaleMirrorAndKeepNestedGroupsWhole) {
  // A 200 × 100 group over a 100 × 100 child space: children are twice as wide.
  InlineObject::Group g;
  g.w = 200;
  g.h = 100;
  g.ch_w = 100;
  g.ch_h = 100;
  InlineObject child = shape(doc::ShapeKind::Rectangle, 10, 20);
  child.placement()->rot = 30;
  g.children.push_back(doc::GroupChild{10, 30, child});
  g.children.push_back(doc::GroupChild{50, 0, group()});
  struct Case {
    bool flip_h;
    float x;
    float rot;
  };
  // The horizontal scale is 200 / 100 = 2 and the vertical one 1, so the child at x 10, 10 wide,
  // gets x 20 and width 20. Mirrored, its left edge is 200 - 20 - 20 = 160 and its angle of 30
  // becomes 330.
  for (const Case c : {Case{false, 20, 30}, Case{true, 160, 330}}) {
    g.float_.flipH = c.flip_h;
    const std::vector<PlacedChild> frames = objects::child_frames(InlineObject(g), 0, 0, 200, 100);
    ASSERT_EQ(frames.size(), 2u) << "every child, a nested group as one";
    EXPECT_FLOAT_EQ(frames[0].x, c.x) << c.flip_h;
    EXPECT_FLOAT_EQ(frames[0].y, 30) << c.flip_h;
    EXPECT_FLOAT_EQ(frames[0].w, 20) << c.flip_h;
    EXPECT_FLOAT_EQ(frames[0].h, 20) << c.flip_h;
    EXPECT_FLOAT_EQ(frames[0].placement.rot, c.rot) << c.flip_h;
    EXPECT_EQ(frames[0].placement.flipH, c.flip_h);
    EXPECT_TRUE(frames[1].object.is<InlineObject::Group>());
    EXPECT_FLOAT_EQ(frames[1].w, 60) << "the nested group's 30 points, doubled";
    EXPECT_EQ(frames[1].object.get_if<InlineObject::Group>()->children.size(), 1u) << "its children untouched";
  }
  // Offsets move every frame; anything but a group has none.
  const std::vector<PlacedChild> moved = objects::child_frames(InlineObject(g), 5, 7, 200, 100);
  // g is still mirrored from the last pass, which changes x but not y: 30 + 7 = 37.
  EXPECT_FLOAT_EQ(moved[0].y, 37);
  EXPECT_TRUE(objects::child_frames(picture(), 0, 0, 10, 10).empty());
}

}  // namespace
