// Grouping and ungrouping floating objects through a session with the program's services, whose
// layout engine lays the pages out: the group's box from the children's page frames, the way back by ungrouping,
// and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doc_fixture.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/query/page_objects.h"
#include "program_services.h"
#include "program_services.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
using base::Json;
using doc::InlineObject;

// Each test builds shapes at known page coordinates, puts them at the start of one paragraph and
// selects them, then runs arrange.group or arrange.ungroup through the session. Results are
// checked in the document (size and child offsets) and again in the frames the layout gives back,
// so an error in turning page points into stored offsets shows up. After a command the object is
// looked up through the session's selection and added_objects, because grouping may anchor it in
// another paragraph. Expected boxes can be worked out by hand from the coordinates passed in.
class Grouping : public ::testing::Test {};

// A rectangle of w × h floating at the page point (x, y).
InlineObject floating_shape(float x, float y, float w, float h, float rot = 0, doc::Wrap wrap = doc::Wrap::Square) {
  doc::obj::Shape shape;
  shape.kind = doc::ShapeKind::Rectangle;
  shape.w = w;
  shape.h = h;
  shape.float_.wrap = wrap;
  // Both axes are measured from the page, so x and y are page coordinates and need no margins or
  // line heights added when a box is worked out.
  shape.float_.hRel = doc::RelativeTo::Page;
  shape.float_.vRel = doc::RelativeTo::Page;
  shape.float_.x = x;
  shape.float_.y = y;
  shape.float_.rot = rot;
  return InlineObject(shape);
}

// An object takes three offsets in its paragraph, so the range from kAt0 to kAt3 covers exactly
// the first one.
const doc::Pos kAt0{doc::StoryRef::body(), {0}, 0};
const doc::Pos kAt3{doc::StoryRef::body(), {0}, 3};

// "Some text" with the objects at its start, the first selected as an object and the others
// added to the object selection.
session::Session with_objects(std::vector<InlineObject> objects) {
  doc::Document d = document();
  doc::Paragraph p = text("Some text");
  // Inserting at offset 0 from the last object to the first leaves them in the vector's order,
  // objects[0] at 0, objects[1] at 3. The test before the decrement stops the unsigned index at
  // zero, and an empty vector gives no pass. EXPECT is used because ASSERT needs a function
  // returning void.
  for (std::size_t i = objects.size(); i-- > 0;) EXPECT_TRUE(p.insert_object(0, std::move(objects[i]), {}).has_value());
  add(d, std::move(p));
  add(d, text("More text"));
  session::Session s(std::move(d), program_services());
  s.selection = session::Selection{kAt0, kAt3};
  // Object 0 is already selected by the range above, so adding starts at 1. With three objects the
  // commands get offsets 3 and 6; with one object nothing is added.
  for (std::size_t i = 1; i < s.doc.para_at(doc::StoryRef::body(), kAt0.path)->objects.size(); ++i) {
    const auto added = s.execute("select.addObject", Json::parse(R"({"pos": {"block": 0, "off": )" +
                                                                  std::to_string(3 * i) + "}}"));
    EXPECT_TRUE(added) << added.error().fmt();
  }
  return s;
}

// The position must hold a group, as none of the lookups is checked here. The reference points
// into the session's document, so copy the group if a later command will change it.
const InlineObject::Group& group_at(const session::Session& s, const doc::Pos& pos) {
  return *s.doc.para_at(pos.story, pos.path)->object_at(pos.off)->get_if<InlineObject::Group>();
}

// A command that succeeds gives "<ok>", which matches no expected message, so a missing refusal
// fails as a plain string difference.
std::string error_of(session::Session& s, std::string_view id) {
  const session::Reply r = s.execute(id, Json::object());
  return r ? "<ok>" : r.error().text;
}

TEST_F(Grouping, TwoShapesBecomeOneGroupOverTheirBox) {
  // The shapes span x 100 to 200 and 250 to 330, y 100 to 150 and 150 to 230. Their common box
  // runs from (100, 100) to (330, 230), which is 230 × 130.
  session::Session s = with_objects({floating_shape(100, 100, 100, 50), floating_shape(250, 150, 80, 80)});
  const auto reply = s.execute("arrange.group", Json::object());
  ASSERT_TRUE(reply) << reply.error().fmt();
  EXPECT_EQ((*reply)["object"]["type"], "group");
  EXPECT_EQ((*reply)["object"]["ch_w"], 230);
  const doc::Pos pos = s.selection.anchor;
  const InlineObject::Group& g = group_at(s, pos);
  EXPECT_FLOAT_EQ(g.w, 230);
  EXPECT_FLOAT_EQ(g.h, 130);
  EXPECT_FLOAT_EQ(g.ch_w, 230);
  EXPECT_FLOAT_EQ(g.ch_h, 130);
  ASSERT_EQ(g.children.size(), 2u);
  // Child offsets count from the group's corner: the second shape is at 250 - 100 = 150 and 150 -
  // 100 = 50.
  EXPECT_FLOAT_EQ(g.children[0].x, 0);
  EXPECT_FLOAT_EQ(g.children[0].y, 0);
  EXPECT_FLOAT_EQ(g.children[1].x, 150);
  EXPECT_FLOAT_EQ(g.children[1].y, 50);
  EXPECT_EQ(g.children[1].obj.size(), (std::pair<float, float>{80, 80}));
  // Inside the group a child no longer floats by itself; the group carries the placement, as the
  // frame check below shows.
  EXPECT_EQ(g.children[0].obj.placement()->wrap, doc::Wrap::Inline);
  EXPECT_TRUE(s.added_objects.empty());
  // One placeholder for the group, anchored to the paragraph beginning nearest above it.
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), kAt0.path)->objects.size() +
                s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->objects.size(),
            1u);
  // The offsets are stored relative to the new anchor, so only a layout pass can tell that the
  // group still stands at the page point of its first shape.
  const auto frame = layout::object_placement(*s.layout(), pos, 0);
  ASSERT_TRUE(frame);
  EXPECT_NEAR(frame->x, 100, 0.01);
  EXPECT_NEAR(frame->y, 100, 0.01);
}

TEST_F(Grouping, UngroupThenGroupRestoresTheGroup) {
  session::Session s = with_objects({floating_shape(100, 100, 100, 50), floating_shape(250, 150, 80, 80),
                                     floating_shape(120, 300, 40, 20)});
  ASSERT_TRUE(s.execute("arrange.group", Json::object()));
  // A copy, because ungrouping takes this group out of the document and its sizes are still needed
  // at the end.
  const InlineObject::Group made = group_at(s, s.selection.anchor);
  ASSERT_EQ(made.children.size(), 3u);

  const auto reply = s.execute("arrange.ungroup", Json::object());
  ASSERT_TRUE(reply) << reply.error().fmt();
  EXPECT_TRUE(reply->contains("anchor"));
  // Of the three children one is the selection itself and the other two are added objects.
  ASSERT_EQ(s.added_objects.size(), 2u) << "the dispatcher keeps the other children";
  // Every child stands where it was drawn.
  const float xs[] = {100, 250, 120};
  const float ys[] = {100, 150, 300};
  // The children come back in the order they were grouped in, so index i matches xs[i] and ys[i].
  std::vector<doc::Pos> children{s.selection.anchor, s.added_objects[0], s.added_objects[1]};
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto frame = layout::object_placement(*s.layout(), children[i], 0);
    ASSERT_TRUE(frame) << i;
    EXPECT_NEAR(frame->x, xs[i], 0.01) << i;
    EXPECT_NEAR(frame->y, ys[i], 0.01) << i;
  }

  // No new selecting is needed: ungrouping left all three children selected, which is what makes
  // the way back a single command.
  ASSERT_TRUE(s.execute("arrange.group", Json::object()));
  const InlineObject::Group again = group_at(s, s.selection.anchor);
  EXPECT_FLOAT_EQ(again.w, made.w);
  EXPECT_FLOAT_EQ(again.h, made.h);
  ASSERT_EQ(again.children.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Offsets have been through page frames and back, so they get a small tolerance.
    EXPECT_NEAR(again.children[i].x, made.children[i].x, 0.01) << i;
    EXPECT_NEAR(again.children[i].y, made.children[i].y, 0.01) << i;
  }
}

TEST_F(Grouping, ASelectedGroupGivesItsChildrenAndATurnedShapeItsBox) {
  // A square turned by 45 degrees: its box is about 141.42 wide, 20.71 left of and above
  // its corner.
  session::Session turned = with_objects({floating_shape(200, 200, 100, 100, 45), floating_shape(400, 200, 10, 10)});
  ASSERT_TRUE(turned.execute("arrange.group", Json::object()));
  const InlineObject::Group& g = group_at(turned, turned.selection.anchor);
  // The box is 100 × √2 = 141.42 high around the centre (250, 250), so it starts at 250 - 70.71 =
  // 179.29. The small shape lies inside that height and doesn't change it.
  EXPECT_NEAR(g.h, 141.42, 0.01);
  // The child's offset is that of its unturned corner, 200 - 179.29 = 20.71, and its rotation
  // stays on the child.
  EXPECT_NEAR(g.children[0].x, 20.71, 0.01);
  EXPECT_NEAR(g.children[0].y, 20.71, 0.01);
  EXPECT_FLOAT_EQ(g.children[0].obj.placement()->rot, 45);
  const auto frame = layout::object_placement(*turned.layout(), turned.selection.anchor, 0);
  ASSERT_TRUE(frame);
  EXPECT_NEAR(frame->x, 200 - 20.71, 0.01);

  // That group and one more shape: the group's children and the shape join one new group.
  session::Session nested = with_objects({floating_shape(100, 100, 100, 50), floating_shape(250, 150, 80, 80)});
  ASSERT_TRUE(nested.execute("arrange.group", Json::object()));
  doc::Paragraph* p = *nested.doc.para_mut(doc::StoryRef::body(), kAt0.path);
  // This shape goes straight into the document, so it isn't selected until the next command adds
  // it to the group that is already selected.
  ASSERT_TRUE(p->insert_object(3, floating_shape(100, 400, 30, 30), {}).has_value());
  ASSERT_TRUE(nested.execute("select.addObject", Json::parse(R"({"pos": {"block": 0, "off": 3}})")));
  ASSERT_TRUE(nested.execute("arrange.group", Json::object()));
  const InlineObject::Group& joined = group_at(nested, nested.selection.anchor);
  ASSERT_EQ(joined.children.size(), 3u);
  // From the first shape's top at 100 to the new shape's bottom at 400 + 30 = 430.
  EXPECT_FLOAT_EQ(joined.h, 330);
  EXPECT_FALSE(joined.children[0].obj.is<InlineObject::Group>());
  // Counting over the whole body finds a leftover group in whichever paragraph it might be
  // anchored.
  std::size_t objects = 0;
  for (std::uint32_t block = 0; block < nested.doc.body.size(); ++block) {
    objects += nested.doc.para_at(doc::StoryRef::body(), doc::Path{block})->objects.size();
  }
  EXPECT_EQ(objects, 1u) << "the old group is gone";
}

TEST_F(Grouping, Refusals) {
  // One object in line with text is enough to refuse the whole selection, even when the other one
  // floats.
  session::Session in_line =
      with_objects({floating_shape(100, 100, 10, 10), floating_shape(200, 100, 10, 10, 0, doc::Wrap::Inline)});
  EXPECT_EQ(error_of(in_line, "arrange.group"),
            "objects in line with text can't be grouped: choose a text wrapping for them first");
  session::Session one = with_objects({floating_shape(100, 100, 10, 10)});
  EXPECT_EQ(error_of(one, "arrange.group"), "arrange.group: select two or more pictures or shapes first (Shift+click)");
  EXPECT_EQ(error_of(one, "arrange.ungroup"), "arrange.ungroup: select a group first");

  // A group without children still counts as a selected group, so the refusal is about its being
  // empty and not about the selection.
  doc::obj::Group empty;
  empty.w = empty.h = empty.ch_w = empty.ch_h = 50;
  empty.float_.wrap = doc::Wrap::Square;
  session::Session hollow = with_objects({InlineObject(empty)});
  EXPECT_EQ(error_of(hollow, "arrange.ungroup"), "the group is empty");
}

TEST_F(Grouping, AnyOtherEditEndsTheSelectionThatUngroupingLeaves) {
  session::Session s = with_objects({floating_shape(100, 100, 100, 50), floating_shape(250, 150, 80, 80)});
  ASSERT_TRUE(s.execute("arrange.group", Json::object()));
  ASSERT_TRUE(s.execute("arrange.ungroup", Json::object()));
  // Checked before the nudge, so that the empty list afterwards is known to come from the nudge.
  ASSERT_EQ(s.added_objects.size(), 1u);
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 1})")));
  EXPECT_TRUE(s.added_objects.empty());
  // Only the anchor object is still selected, and one object can't be grouped.
  EXPECT_EQ(error_of(s, "arrange.group"), "arrange.group: select two or more pictures or shapes first (Shift+click)");
}

TEST_F(Grouping, AnInlineGroupIsUngroupedWhereItStands) {
  doc::obj::Group inline_group;
  inline_group.w = inline_group.ch_w = 100;
  inline_group.h = inline_group.ch_h = 40;
  inline_group.children.push_back(doc::GroupChild{0, 0, floating_shape(0, 0, 40, 40, 0, doc::Wrap::Inline)});
  // The second child ends at 60 + 40 = 100 and 10 + 30 = 40, exactly the group's own size.
  inline_group.children.push_back(doc::GroupChild{60, 10, floating_shape(0, 0, 40, 30, 0, doc::Wrap::Inline)});
  session::Session s = with_objects({InlineObject(inline_group)});
  const auto reply = s.execute("arrange.ungroup", Json::object());
  ASSERT_TRUE(reply) << reply.error().fmt();
  ASSERT_EQ(s.added_objects.size(), 1u);
  const auto first = layout::object_placement(*s.layout(), s.selection.anchor, 0);
  const auto second = layout::object_placement(*s.layout(), s.added_objects[0], 0);
  ASSERT_TRUE(first && second);
  // Where the line puts the group depends on the text, so only the distance between the children
  // is compared.
  EXPECT_NEAR(second->x - first->x, 60, 0.01);
  EXPECT_NEAR(second->y - first->y, 10, 0.01);
  // Children in line with text would follow the line and couldn't keep a vertical distance of 10,
  // so they must come out floating.
  EXPECT_NE(s.doc.para_at(s.selection.anchor.story, s.selection.anchor.path)->object_at(s.selection.anchor.off)->placement()->wrap,
            doc::Wrap::Inline);
}

}  // namespace
