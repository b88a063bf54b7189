// Arranging the selected object and formatting shapes, run through the dispatcher on small
// documents: placement records, layer changes, fills, outlines, kinds and effects.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/document.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "program_services.h"

namespace {

using base::Json;
using doc::InlineObject;
using engine::session::CommandError;
using engine::session::Session;
using namespace object_doc_test;
// The test picture, not the picture module's namespace.
using object_doc_test::picture;

// Tests fetch the object again after each command instead of holding a reference across an edit.
const doc::InlineObject& stored(const Session& s) { return selected_object_of(s); }

// Dereferences without a check, so the selected object must have a placement record. An object
// with inline wrap can have one too.
const doc::Float& placement(const Session& s) { return *stored(s).placement(); }

// Success comes back as "ok", so a command that wrongly succeeds shows as a plain text mismatch
// and no error is read from a good result.
std::string run_error(Session& s, std::string_view id, const char* params) {
  const auto r = s.execute(id, Json::parse(params));
  return r ? std::string("ok") : r.error().fmt();
}

TEST(ArrangeCommands, RotateTurnsAndMirrors) {
  struct Step {
    const char* params;
    float rot;
    bool flip_h;
  };
  // From 0 degrees, in sequence.
  const Step steps[] = {
      {"{}", 90, false},
      {R"({"direction": "left"})", 0, false},
      {R"({"direction": "left"})", 270, false},
      {R"({"direction": "right"})", 0, false},
  };
  // One session runs all the steps, so each starts from the last angle: no direction turns right
  // to 90, left goes back to 0, left again wraps from -90 to 270, and right reaches 360, stored as
  // 0.
  Session s = with_selected(picture());
  for (const Step& step : steps) {
    ASSERT_TRUE(s.execute("arrange.rotate", Json::parse(step.params))) << step.params;
    EXPECT_FLOAT_EQ(placement(s).rot, step.rot) << step.params;
  }
  // Mirroring also reverses the angle, so 30 becomes 360 - 30 = 330. The second flip, under the
  // longer name, brings back 30 and clears the flag.
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 30})")));
  ASSERT_TRUE(s.execute("arrange.rotate", Json::parse(R"({"direction": "flipH"})")));
  EXPECT_FLOAT_EQ(placement(s).rot, 330);
  EXPECT_TRUE(placement(s).flipH);
  ASSERT_TRUE(s.execute("arrange.rotate", Json::parse(R"({"direction": "flipHorizontal"})")));
  EXPECT_FLOAT_EQ(placement(s).rot, 30);
  EXPECT_FALSE(placement(s).flipH);
  ASSERT_TRUE(s.execute("arrange.rotate", Json::parse(R"({"direction": "flipVertical"})")));
  EXPECT_TRUE(placement(s).flipV);
  // Direction names are case-sensitive, and the message quotes the name as it was given.
  EXPECT_EQ(run_error(s, "arrange.rotate", R"({"direction": "Right"})"), "bad parameters: unknown direction `Right`");
}

TEST(ArrangeCommands, RotationIsNormalised) {
  struct Case {
    const char* params;
    float rot;
  };
  // Angles are brought into the range from 0 up to but not including 360: 370 gives 10 and -90
  // gives 270. The tiny negative one is the edge case: -0.00001 + 360 rounds to exactly 360 as a
  // float and must still end as 0.
  const Case cases[] = {
      {R"({"degrees": 370})", 10},
      {R"({"degrees": -90})", 270},
      {R"({"degrees": -0.00001})", 0},
      {R"({"degrees": 720})", 0},
  };
  Session s = with_selected(picture());
  for (const Case& c : cases) {
    const auto reply = s.execute("arrange.rotation", Json::parse(c.params));
    ASSERT_TRUE(reply) << c.params;
    EXPECT_FLOAT_EQ(placement(s).rot, c.rot) << c.params;
    EXPECT_TRUE(reply->contains("object")) << c.params;
  }
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 5, "flipH": true})")));
  // "yes" is not a boolean, so it is ignored and the flip from the call before stays.
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 5, "flipH": "yes"})")));
  EXPECT_TRUE(placement(s).flipH);
  EXPECT_EQ(run_error(s, "arrange.rotation", R"({"degrees": "10"})"),
            "bad parameters: `degrees` (number) is required");
}

TEST(ArrangeCommands, WrapAndLayersGiveANewFloatingObjectADistance) {
  Session s = with_selected(picture());
  // Without a `wrap` the object gets square wrapping, and as it was not floating before, also a
  // distance of 9 points.
  ASSERT_TRUE(s.execute("arrange.wrap", Json::object()));
  EXPECT_EQ(placement(s).wrap, doc::Wrap::Square);
  EXPECT_FLOAT_EQ(placement(s).dist, 9);
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 0})")));
  // Going back to inline keeps the record and its distance; only the wrap changes.
  ASSERT_TRUE(s.execute("arrange.wrap", Json::parse(R"({"wrap": "inline"})")));
  EXPECT_EQ(placement(s).wrap, doc::Wrap::Inline);
  EXPECT_FLOAT_EQ(placement(s).dist, 9);
  // The layer commands jump straight to the end: inline goes to the front, a second call changes
  // nothing, and one step back from the front lands behind the text.
  ASSERT_TRUE(s.execute("arrange.bringForward", Json::object()));
  EXPECT_EQ(placement(s).wrap, doc::Wrap::InFrontOfText);
  ASSERT_TRUE(s.execute("arrange.bringForward", Json::object()));
  EXPECT_EQ(placement(s).wrap, doc::Wrap::InFrontOfText);
  ASSERT_TRUE(s.execute("arrange.sendBackward", Json::object()));
  EXPECT_EQ(placement(s).wrap, doc::Wrap::BehindText);
  // Leaving `wrap` out means square, but a null, a number or an unknown name is an error, and the
  // placement stays as it was.
  for (const char* bad : {R"({"wrap": "diagonal"})", R"({"wrap": 3})", R"({"wrap": null})"}) {
    const auto r = s.execute("arrange.wrap", Json::parse(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().kind, CommandError::Kind::BadParams) << bad;
  }
  EXPECT_EQ(placement(s).wrap, doc::Wrap::BehindText);
  // A floating object with a distance keeps it.
  Session far = with_selected(floating(picture()));
  // This object floats already with a distance of 0, which must survive; the 9 points are only for
  // an object that starts to float.
  ASSERT_TRUE(far.execute("arrange.wrap", Json::parse(R"({"wrap": "tight"})")));
  EXPECT_FLOAT_EQ(placement(far).dist, 0);
}

TEST(ArrangeCommands, PositionPresetsInsideTheMargins) {
  struct Case {
    const char* params;
    float x;
    float y;
  };
  // Letter page, 72-point margins: 468 by 648 inside, a 100 by 50 object.
  const Case cases[] = {
      {R"({"preset": "bottomRight"})", 368, 598},
      {"{}", 184, 299},
      {R"({"preset": "topLeft", "y": 20})", 0, 20},
      {R"({"preset": "bottomCenter"})", 184, 598},
      {R"({"preset": "Left"})", 0, 299},
      {R"({"preset": "", "x": -5.5})", -5.5F, 299},
  };
  // The free space is 468 - 100 = 368 across and 648 - 50 = 598 down. Right and bottom use all of
  // it, centre and middle half of it (184 and 299), left and top none. An axis the preset doesn't
  // name is centred, so "Left" gives 0 and 299. A number in `x` or `y` replaces the preset on that
  // axis and may be negative.
  for (const Case& c : cases) {
    Session s = with_selected(sized_picture(100, 50));
    ASSERT_TRUE(s.execute("arrange.position", Json::parse(c.params))) << c.params;
    const doc::Float& f = placement(s);
    EXPECT_FLOAT_EQ(f.x, c.x) << c.params;
    EXPECT_FLOAT_EQ(f.y, c.y) << c.params;
    EXPECT_EQ(f.wrap, doc::Wrap::Square) << c.params;
    EXPECT_EQ(f.hRel, doc::RelativeTo::Margin) << c.params;
    EXPECT_EQ(f.vRel, doc::RelativeTo::Margin) << c.params;
    EXPECT_FLOAT_EQ(f.dist, 9) << c.params;
  }
  // An object wider than the text area is not held at the left margin: 468 - 600 = -132, so its
  // right edge still meets the right margin.
  Session wide = with_selected(sized_picture(600, 50));
  ASSERT_TRUE(wide.execute("arrange.position", Json::parse(R"({"preset": "topRight"})")));
  EXPECT_FLOAT_EQ(placement(wide).x, -132);
}

TEST(ArrangeCommands, AlignMovesOnlyHorizontally) {
  Session s = with_selected(floating(sized_picture(100, 50)));
  // No preset gives a `y` of 33 for this object, so any vertical move by the align command would
  // show.
  ASSERT_TRUE(s.execute("arrange.position", Json::parse(R"({"preset": "topLeft", "y": 33})")));
  struct Case {
    const char* params;
    float x;
  };
  // "justify" centres the object. The order makes every step a real move: 0 to 368, then 184, then
  // 0.
  const Case cases[] = {{R"({"value": "right"})", 368}, {R"({"value": "justify"})", 184}, {R"({"value": "left"})", 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(s.execute("arrange.align", Json::parse(c.params))) << c.params;
    EXPECT_FLOAT_EQ(placement(s).x, c.x) << c.params;
    EXPECT_FLOAT_EQ(placement(s).y, 33) << c.params;
  }
}

TEST(ArrangeCommands, EditsAreUndoneAsOneStep) {
  Session s = with_selected(picture());
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 45})")));
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  // The placement is read from the selected object, so the picture is selected again after the
  // undo.
  ASSERT_TRUE(s.execute("select.objects", Json::object()));
  EXPECT_FLOAT_EQ(placement(s).rot, 0);
}

InlineObject text_box() {
  InlineObject o = shape(doc::ShapeKind::TextBox);
  // The 7 is a marker, looked for again after the box has changed its kind.
  o.get_if<InlineObject::Shape>()->story = 7;
  return o;
}

// Valid only while the selected object is a shape; there is no check for another kind.
const InlineObject::Shape& stored_shape(const Session& s) { return *stored(s).get_if<InlineObject::Shape>(); }

TEST(ShapeCommands, FillOutlineAndKind) {
  Session s = with_selected(shape());
  ASSERT_TRUE(s.execute("shape.fill", Json::parse(R"({"color": "FF0000"})")));
  EXPECT_EQ(stored_shape(s).fill, (doc::Rgb{0xFF, 0, 0}));
  // Null, a missing colour and text that isn't a hex colour all remove the fill. It is set anew in
  // each round, so each removal has something to remove.
  for (const char* removing : {R"({"color": null})", "{}", R"({"color": "red"})"}) {
    ASSERT_TRUE(s.execute("shape.fill", Json::parse(R"({"color": "00FF00"})")));
    ASSERT_TRUE(s.execute("shape.fill", Json::parse(removing))) << removing;
    EXPECT_FALSE(stored_shape(s).fill.has_value()) << removing;
  }
  ASSERT_TRUE(s.execute("shape.outline", Json::parse(R"({"color": "0000FF", "width": 2})")));
  // Leaving the colour out removes the line colour instead of keeping the blue, while the width is
  // still stored, cut from 100 to 72 points.
  ASSERT_TRUE(s.execute("shape.outline", Json::parse(R"({"width": 100})")));
  EXPECT_FALSE(stored_shape(s).stroke.has_value());
  EXPECT_FLOAT_EQ(stored_shape(s).stroke_width, 72);

  ASSERT_TRUE(s.execute("shape.change", Json::parse(R"({"kind": "heart"})")));
  EXPECT_EQ(stored_shape(s).kind, doc::ShapeKind::Heart);
  // No `kind` means a rectangle, but an unknown name or a number is an error.
  ASSERT_TRUE(s.execute("shape.change", Json::object()));
  EXPECT_EQ(stored_shape(s).kind, doc::ShapeKind::Rectangle);
  for (const char* bad : {R"({"kind": "circle"})", R"({"kind": 4})"}) {
    const auto r = s.execute("shape.change", Json::parse(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().kind, CommandError::Kind::BadParams) << bad;
  }

  Session box = with_selected(text_box());
  // Only the outline form changes: the former text box keeps its link to its story.
  ASSERT_TRUE(box.execute("shape.change", Json::parse(R"({"kind": "ellipse"})")));
  EXPECT_EQ(stored_shape(box).kind, doc::ShapeKind::Ellipse);
  EXPECT_EQ(stored_shape(box).story, 7U);
}

TEST(ShapeCommands, ShadowPresetsAndObjects) {
  Session s = with_selected(shape());
  auto reply = s.execute("shape.effects", Json::parse(R"({"shadow": "offsetBottom"})"));
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ((*reply)["shapes"], 1);
  const doc::Shadow& shadow = *stored_shape(s).effects.shadow;
  // In order: colour, transparency, blur, distance and angle. A preset name sets the angle, here
  // 90 for straight down.
  EXPECT_EQ(shadow, (doc::Shadow{doc::Rgb{}, 60, 4, 3, 90, false}));
  // The room kept around the shape fits a blur of 4 that spreads 2 to each side and a shift of 3
  // downwards: 2 left and right, 2 + 3 = 5 below, and 2 - 3 held at 0 above.
  EXPECT_EQ(stored_shape(s).float_.effect, (doc::Sides{2, 0, 2, 5}));

  EXPECT_EQ(run_error(s, "shape.effects", R"({"shadow": "OffsetBottom"})"),
            "bad parameters: unknown shadow preset `OffsetBottom`");
  EXPECT_EQ(run_error(s, "shape.effects", R"({"shadow": 3})"),
            "bad parameters: `shadow`: a preset name, an object or null");
  EXPECT_EQ(run_error(s, "shape.effects", R"({"shadow": {"preset": "nope"}})"),
            "bad parameters: unknown shadow preset `nope`");
  // The three failed calls left the earlier shadow in place.
  EXPECT_EQ(stored_shape(s).effects.shadow->angle, 90);

  struct Case {
    const char* params;
    doc::Shadow want;
  };
  // Each object starts from its preset or the defaults, not from the shadow already there: the
  // third case has the default 45 degrees and not the 270 set just before. Distance 500 is cut to
  // 200, transparency 150 to 100, and -90 degrees becomes 270. A blur that isn't a number is
  // ignored and stays 4.
  const Case cases[] = {
      {R"({"shadow": {"preset": "offsetLeft", "distance": 500}})", doc::Shadow{doc::Rgb{}, 60, 4, 200, 180, false}},
      {R"({"shadow": {"angle": -90}})", doc::Shadow{doc::Rgb{}, 60, 4, 3, 270, false}},
      {R"({"shadow": {"color": "FF8000", "blur": "x", "transparency": 150}})",
       doc::Shadow{doc::Rgb{0xFF, 0x80, 0}, 100, 4, 3, 45, false}},
      {R"({"shadow": true})", doc::Shadow{}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(s.execute("shape.effects", Json::parse(c.params))) << c.params;
    ASSERT_TRUE(stored_shape(s).effects.shadow.has_value()) << c.params;
    EXPECT_EQ(*stored_shape(s).effects.shadow, c.want) << c.params;
  }
  // The shadow is put back before each round, so every form of removal is tested on a shape that
  // has one.
  for (const char* removing : {R"({"shadow": null})", R"({"shadow": false})", R"({"shadow": "none"})"}) {
    ASSERT_TRUE(s.execute("shape.effects", Json::parse(R"({"shadow": true})")));
    ASSERT_TRUE(s.execute("shape.effects", Json::parse(removing))) << removing;
    EXPECT_FALSE(stored_shape(s).effects.shadow.has_value()) << removing;
  }
}

TEST(ShapeCommands, GlowAndSoftEdge) {
  Session s = with_selected(shape());
  // A plain number is the glow's size, with the default colour and a transparency of 60. The soft
  // edge is cut from 150 to 100.
  ASSERT_TRUE(s.execute("shape.effects", Json::parse(R"({"glow": 10, "softEdge": 150})")));
  EXPECT_EQ(stored_shape(s).effects.glow, (doc::Glow{doc::Rgb{0x15, 0x60, 0x82}, 10, 60}));
  EXPECT_EQ(stored_shape(s).effects.softEdge, 100.0F);
  // The room around the shape comes from the glow's 10 points alone; the soft edge adds none.
  EXPECT_EQ(stored_shape(s).float_.effect, (doc::Sides{10, 10, 10, 10}));
  // An object without a size takes the default of 5, not the 10 from the glow before it.
  ASSERT_TRUE(s.execute("shape.effects", Json::parse(R"({"glow": {"color": "FFFFFF"}})")));
  EXPECT_EQ(stored_shape(s).effects.glow, (doc::Glow{doc::Rgb{0xFF, 0xFF, 0xFF}, 5, 60}));
  // Zero and negative sizes remove the effect and are not errors.
  ASSERT_TRUE(s.execute("shape.effects", Json::parse(R"({"glow": 0, "softEdge": -5})")));
  EXPECT_FALSE(stored_shape(s).effects.glow.has_value());
  EXPECT_FALSE(stored_shape(s).effects.softEdge.has_value());
  // The first failing key ends the command before any change.
  EXPECT_EQ(run_error(s, "shape.effects", R"({"shadow": true, "glow": "big"})"),
            "bad parameters: `glow`: a size in points, an object or null");
  EXPECT_EQ(run_error(s, "shape.effects", R"({"softEdge": "soft"})"),
            "bad parameters: `softEdge`: a radius in points or null");
  // The shadow in the first failed call was valid, but all keys are read before anything is
  // stored, so it wasn't applied.
  EXPECT_FALSE(stored_shape(s).effects.shadow.has_value());
}

TEST(ShapeCommands, EffectsReachEveryShapeOfTheSelection) {
  // Three shapes and a picture in one paragraph: "x" S "y" S P S.
  Session s(body_of({para_with("xy", {{1, shape()}, {5, shape(doc::ShapeKind::Star)}, {8, picture()},
                                      {11, shape(doc::ShapeKind::Heart)}})}), program_services());
  // An object mark takes three bytes, so the objects stand at 1, 5, 8 and 11. Index 2 is the
  // picture, which is why four added objects give a count of 3.
  ASSERT_TRUE(s.execute("select.addObject", Json::parse(R"({"objects": [0, 2, 1, 3]})")));
  auto all = s.execute("shape.effects", Json::parse(R"({"softEdge": 4})"));
  ASSERT_TRUE(all) << all.error().text;
  EXPECT_EQ((*all)["shapes"], 3);
  // The edit emptied the added objects; a text range over two shapes reaches both.
  EXPECT_TRUE(s.added_objects.empty());
  // The range covers the shapes at 1 and 5 and ends before the heart at 11.
  s.selection = engine::session::Selection{body_at({0}, 0), body_at({0}, 9)};
  // Without any keys the command changes nothing but still counts the shapes and reports their
  // effects, here the soft edge of 4 set above.
  auto two = s.execute("shape.effects", Json::object());
  ASSERT_TRUE(two) << two.error().text;
  EXPECT_EQ((*two)["shapes"], 2);
  EXPECT_EQ((*two)["effects"]["softEdge"], 4);
}

TEST(ShapeCommands, OtherObjectsAreLeftAlone) {
  // The colour in the call below is valid, so only the selected picture can be the reason for the
  // refusal.
  Session s = with_selected(picture());
  // The availability test refuses; the shape edits never touch a picture.
  EXPECT_EQ(run_error(s, "shape.fill", R"({"color": "FF0000"})"), "not available: shape.fill: select a shape first");
}

}  // namespace
