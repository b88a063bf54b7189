// Ink strokes through a session with the program's services: drawing a stroke where
// the points are, the hit test behind erasing, and the parameter refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doc_fixture.h"
#include "commands/draw.h"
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

// Strokes are drawn by command at page points, and the tests then look for them in three places:
// the reply's rect and pos, the Freeform shape in the document, and the laid-out strokes that
// page_ink_strokes and hit_test read. The pos in a reply is the link between these, since it leads
// to the stored shape and is what erasing reports back. Tool, colour and width come from the
// session's drawing settings unless the command gives them. Pages are counted from 0 throughout.
class Ink : public ::testing::Test {};

// A page of text lines, or more pages.
session::Session with_lines(int count = 20) {
  doc::Document d = document();
  for (int i = 0; i < count; ++i) add(d, text("Line of text " + std::to_string(i)));
  return session::Session(std::move(d), program_services());
}

// The position must hold a shape, as nothing is checked on the way. The reference belongs to the
// session's document and shouldn't be used after an edit that could move or remove the shape.
const InlineObject::Shape& shape_at(const session::Session& s, const doc::Pos& pos) {
  return *s.doc.para_at(pos.story, pos.path)->object_at(pos.off)->get_if<InlineObject::Shape>();
}

doc::Pos pos_of(const Json& reply) {
  const std::optional<doc::Pos> pos = engine::cmd::pos_param(reply);
  EXPECT_TRUE(pos) << reply;
  // A reply without a usable position has already failed the test above; the default position only
  // lets the function return.
  return pos.value_or(doc::Pos{});
}

// The formatted error is compared, so the expected strings include the "bad parameters: " prefix.
std::string error_of(session::Session& s, std::string_view id, const char* params) {
  const session::Reply r = s.execute(id, Json::parse(params));
  return r ? "<ok>" : r.error().fmt();
}

TEST_F(Ink, OnePointPenStrokeAndErasingIt) {
  session::Session s = with_lines();
  const auto reply = s.execute("draw.stroke", Json::parse(R"({"page": 0, "points": [[100, 100]]})"));
  ASSERT_TRUE(reply) << reply.error().fmt();
  // A single point becomes a dot as wide as the pen: 1.5 wide, starting half of that, 0.75, left
  // of and above (100, 100).
  EXPECT_EQ((*reply)["rect"], Json::parse("[99.25, 99.25, 1.5, 1.5]"));
  EXPECT_EQ((*reply)["page"], 0);
  const std::vector<engine::cmd::draw::InkStroke> strokes =
      engine::cmd::draw::page_ink_strokes(s, *s.layout(), 0);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_NEAR(strokes[0].frame.x, 99.25, 0.01) << "the stroke lands where it was drawn";
  EXPECT_NEAR(strokes[0].frame.y, 99.25, 0.01);
  const InlineObject::Shape& shape = shape_at(s, strokes[0].frame.pos);
  EXPECT_EQ(shape.kind, doc::ShapeKind::Freeform);
  EXPECT_EQ(shape.freeform->ink, doc::InkTool::Pen);
  EXPECT_EQ(shape.float_.wrap, doc::Wrap::InFrontOfText);
  EXPECT_FLOAT_EQ(shape.stroke_width, 1.5F);

  // Erasing: 4 points away is beyond half the width plus 3; hidden ink is never hit.
  EXPECT_EQ(error_of(s, "draw.erase", R"({"page": 0, "x": 104, "y": 100})"), "no ink stroke there");
  // The command is a toggle. The same point that misses while ink is hidden hits after the second
  // call.
  ASSERT_TRUE(s.execute("review.hideInk", Json::object()));
  EXPECT_EQ(error_of(s, "draw.erase", R"({"page": 0, "x": 100.5, "y": 100})"), "no ink stroke there");
  ASSERT_TRUE(s.execute("review.hideInk", Json::object()));
  const auto erased = s.execute("draw.erase", Json::parse(R"({"page": 0, "x": 100.5, "y": 100})"));
  ASSERT_TRUE(erased) << erased.error().fmt();
  // The strokes were collected before erasing, so the old position is still at hand to compare.
  EXPECT_EQ(pos_of((*erased)["erased"]), strokes[0].frame.pos);
  EXPECT_TRUE(engine::cmd::draw::page_ink_strokes(s, *s.layout(), 0).empty());
}

TEST_F(Ink, ToolsColoursAndTheirStrokes) {
  session::Session s = with_lines();
  // The stroke below names no tool, so it takes the one chosen here.
  ASSERT_TRUE(s.execute("draw.highlighter", Json::object()));
  const auto lit = s.execute("draw.stroke", Json::parse(R"({"page": 0, "points": [[100, 200], [150, 210]]})"));
  ASSERT_TRUE(lit) << lit.error().fmt();
  const InlineObject::Shape& highlight = shape_at(s, pos_of((*lit)["pos"]));
  EXPECT_EQ(highlight.freeform->ink, doc::InkTool::Highlighter);
  EXPECT_FLOAT_EQ(highlight.freeform->alpha, 0.5F);
  EXPECT_EQ(highlight.float_.wrap, doc::Wrap::BehindText);
  // The points span 50 × 10, and the highlighter's width adds 6 on each side: 100 - 6 = 94, 200 -
  // 6 = 194, then 50 + 12 = 62 and 10 + 12 = 22.
  EXPECT_EQ((*lit)["rect"], Json::parse("[94.0, 194.0, 62.0, 22.0]"));

  // Tool names may be in capitals and the colour may start with #. Points that aren't two numbers
  // are left out, so here only [300, 300] remains, and the width of 500 is cut to 72.
  const auto pencil = s.execute(
      "draw.stroke", Json::parse(R"({"page": 0, "tool": "PENCIL", "color": "#FF0000", "width": 500, "points": [[300, 300], [1, "2"], [5]]})"));
  ASSERT_TRUE(pencil) << pencil.error().fmt();
  const InlineObject::Shape& drawn = shape_at(s, pos_of((*pencil)["pos"]));
  EXPECT_EQ(drawn.freeform->ink, doc::InkTool::Pencil);
  EXPECT_EQ(drawn.stroke, (doc::Rgb{255, 0, 0}));
  EXPECT_FLOAT_EQ(drawn.stroke_width, 72);
  EXPECT_EQ(s.view.draw.pencil.width, 1.0F) << "the session's settings stay";

  // Points beyond the page are clamped to its edges.
  const auto edge = s.execute("draw.stroke", Json::parse(R"({"page": 0, "tool": "pen", "points": [[-50, 100000]]})"));
  ASSERT_TRUE(edge);
  const auto size = layout::page_size(*s.layout(), 0);
  // Only the points are clamped, to x = 0 and to the page's height. The rect still reaches half
  // the pen's width, 0.75, beyond the edge.
  EXPECT_FLOAT_EQ((*edge)["rect"][0].get<float>(), -0.75F);
  EXPECT_FLOAT_EQ((*edge)["rect"][1].get<float>(), size->second - 0.75F);
}

TEST_F(Ink, Refusals) {
  // Enough lines for a second page, which the stroke at the end is drawn on.
  session::Session s = with_lines(200);
  ASSERT_GE(s.layout()->pages.size(), 2u);
  struct Case {
    const char* id;
    const char* params;
    const char* error;
  };
  // A negative page is reported like a missing one, while a page past the end is named in the
  // message. A point list that is absent and one with nothing usable in it also have different
  // messages.
  const Case cases[] = {
      {"draw.stroke", R"({"page": -1, "points": [[1, 1]]})", "bad parameters: `page` (0-based) is required"},
      {"draw.stroke", R"({"points": [[1, 1]]})", "bad parameters: `page` (0-based) is required"},
      {"draw.stroke", R"({"page": 999, "points": [[1, 1]]})", "bad parameters: no page 999"},
      {"draw.stroke", R"({"page": 0})", "bad parameters: `points` ([[x, y], …]) is required"},
      {"draw.stroke", R"({"page": 0, "points": [[1, "2"], [5], 7]})", "bad parameters: `points` has no usable point"},
      {"draw.stroke", R"({"page": 0, "tool": "brush", "points": [[1, 1]]})",
       "bad parameters: `tool` is pen, pencil or highlighter"},
      {"draw.stroke", R"({"page": 0, "color": "red", "points": [[1, 1]]})", "bad parameters: `color` is RRGGBB"},
      {"draw.erase", R"({"page": 0, "y": 3})", "bad parameters: `x` (number) is required"},
      {"draw.eraser", R"({"x": 10})", "bad parameters: `page` (0-based) is required"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(s, c.id, c.params), c.error) << c.params;
  // With a coordinate given, draw.eraser acts at that point instead of switching the mode, which
  // is why it asks for a page.
  EXPECT_EQ(s.view.draw.mode, session::DrawMode::Select) << "a point given to the eraser keeps the mode";

  // 1.9 is page 1.
  const auto second = s.execute("draw.stroke", Json::parse(R"({"page": 1.9, "points": [[100, 100]]})"));
  ASSERT_TRUE(second) << second.error().fmt();
  // The fraction is cut off, not rounded: rounding 1.9 would give page 2.
  EXPECT_EQ((*second)["page"], 1);
  EXPECT_EQ(engine::cmd::draw::page_ink_strokes(s, *s.layout(), 1).size(), 1u);
}

TEST_F(Ink, ErasingBeforeTheCaretMovesItBackAndIsItsOwnUndoStep) {
  session::Session s = with_lines();
  const auto drawn = s.execute("draw.stroke", Json::parse(R"({"page": 0, "points": [[300, 73], [320, 75]]})"));
  ASSERT_TRUE(drawn) << drawn.error().fmt();
  const doc::Pos at = pos_of((*drawn)["pos"]);
  // Three offsets for the stroke's placeholder and five characters of text after it.
  const doc::Pos caret{at.story, at.path, at.off + 8};
  s.selection = session::Selection{caret, caret};
  const auto erased = s.execute("draw.eraser", Json::parse(R"({"page": 0, "x": 310, "y": 74})"));
  ASSERT_TRUE(erased) << erased.error().fmt();
  // Erasing removes the three offsets before the caret, so 8 becomes 5 and the caret stays beside
  // the same character.
  EXPECT_EQ(s.selection.focus.off, at.off + 5);
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  // If drawing and erasing shared one undo step, this undo would take the drawing back too and
  // leave no stroke.
  EXPECT_EQ(engine::cmd::draw::page_ink_strokes(s, *s.layout(), 0).size(), 1u);
}

TEST_F(Ink, HitTestFollowsTheStrokesTurn) {
  session::Session s = with_lines();
  const auto drawn = s.execute("draw.stroke", Json::parse(R"({"page": 0, "points": [[100, 300], [200, 300]]})"));
  ASSERT_TRUE(drawn) << drawn.error().fmt();
  const doc::Pos at = pos_of((*drawn)["pos"]);
  // The point is 1 below the line, within reach of half the pen's width plus 3. The next one is 40
  // above it.
  EXPECT_EQ(engine::cmd::draw::hit_test(s, 0, 120, 301), at);
  EXPECT_FALSE(engine::cmd::draw::hit_test(s, 0, 150, 260));
  EXPECT_FALSE(engine::cmd::draw::hit_test(s, 1, 120, 301)) << "another page";
  // Turned a quarter about its centre (150, 300), the stroke stands upright.
  s.selection = session::Selection{at, doc::Pos{at.story, at.path, at.off + 3}};
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 90})")));
  // The stroke now runs along x = 150 from y 250 to 350, so its old place at x = 120 is 30 away,
  // while x 151 and 149 are within reach.
  EXPECT_FALSE(engine::cmd::draw::hit_test(s, 0, 120, 301));
  EXPECT_EQ(engine::cmd::draw::hit_test(s, 0, 151, 260), at);
  EXPECT_EQ(engine::cmd::draw::hit_test(s, 0, 149, 340), at);
  // Mirrored top to bottom on top of the turn, it still covers the same vertical line.
  ASSERT_TRUE(s.execute("arrange.rotation", Json::parse(R"({"degrees": 90, "flipV": true})")));
  // The degrees set the angle and aren't added to it: a further 90 would lay the stroke flat again
  // and this point, 45 below the centre, would miss.
  EXPECT_EQ(engine::cmd::draw::hit_test(s, 0, 151, 345), at);
}

}  // namespace
