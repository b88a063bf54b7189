// The selecting object commands run through the dispatcher: the Selection Pane, adding to the
// object selection, selecting a pane entry, and the availability refusals of the object rows.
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
using engine::session::Selection;
using engine::session::Session;
namespace objects = engine::cmd::objects;
using namespace object_doc_test;
// The test picture, not the picture module's namespace.
using object_doc_test::picture;

// Gives the reply form of a body position: pos_of({0}, 5) is story "body", path [0], off 5. The
// path stays an array even with a single block index.
Json pos_of(std::vector<std::uint32_t> path, std::uint64_t off) {
  Json p = Json::array();
  for (auto i : path) p.push_back(i);
  return Json{{"story", "body"}, {"path", p}, {"off", off}};
}

// Body: [0] picture "Logo" at 0, "ab", untitled picture at 5; [1] "x" + a floating shape at 1;
// [2] an inline chart at 0.
doc::Document three_paragraphs() {
  // Offsets count bytes, and an object takes three of them in the text. "Logo" fills 0 to 3 and
  // "ab" 3 to 5, so the second picture starts at 5. In document order the indexes used below are 0
  // Logo, 1 the untitled picture, 2 the ellipse and 3 the chart.
  return body_of({
      para_with("ab", {{0, picture("Logo")}, {5, picture()}}),
      para_with("x", {{1, floating(shape(doc::ShapeKind::Ellipse))}}),
      para_with("", {{0, graphic()}}),
  });
}

// Reads the error only when the reply failed, and gives "ok" otherwise, so an unexpected success
// shows up as a text mismatch.
std::string reason_of(const engine::session::Reply& r) { return r ? std::string("ok") : r.error().text; }

TEST(ObjectCommands, SelectionPaneNamesAndPositions) {
  Session s(three_paragraphs(), program_services());
  const auto reply = s.execute("arrange.selectionPane", Json::object());
  ASSERT_TRUE(reply) << reply.error().text;
  ASSERT_EQ(reply->size(), 4U);
  std::vector<std::string> names;
  for (const Json& entry : *reply) names.push_back(entry["name"].get<std::string>());
  // An untitled object is named by its kind and its one-based place in the whole list, not among
  // its own kind: the ellipse at index 2 is "Ellipse 3", though it is the only shape.
  EXPECT_EQ(names, (std::vector<std::string>{"Logo", "Picture 2", "Ellipse 3", "Chart 4"}));
  EXPECT_EQ((*reply)[1]["index"], 1);
  EXPECT_EQ((*reply)[1]["kind"], "picture");
  EXPECT_EQ((*reply)[2]["kind"], "shape");
  EXPECT_EQ((*reply)[3]["kind"], "graphic");
}

TEST(ObjectCommands, AddObjectByIndicesSelectsTheFirstAndAddsTheRest) {
  Session s(three_paragraphs(), program_services());
  // Targets are taken in the order given, not in document order: index 2, the ellipse, becomes the
  // selection and index 0 is added to it.
  const auto reply = s.execute("select.addObject", Json::parse(R"({"objects": [2, 0]})"));
  ASSERT_TRUE(reply) << reply.error().text;
  EXPECT_EQ((*reply)["selected"], Json::array({pos_of({1}, 1), pos_of({0}, 0)}));
  const auto selected = engine::cmd::objects::selected_object(s);
  ASSERT_TRUE(selected.has_value());
  EXPECT_EQ(selected->first, body_at({1}, 1));
  // The selected object comes first in the list and the added ones follow.
  EXPECT_EQ(objects::object_selection(s), (std::vector<doc::Pos>{body_at({1}, 1), body_at({0}, 0)}));
}

TEST(ObjectCommands, AddingAnAddedObjectAgainTakesItOut) {
  Session s(three_paragraphs(), program_services());
  ASSERT_TRUE(s.execute("select.objects", Json::parse(R"({"index": 1})")));
  auto once = s.execute("select.addObject", Json::parse(R"({"index": 0})"));
  ASSERT_TRUE(once);
  // Index 1 had selected the picture at 5; Logo at 0 is not in the list yet, so it goes in behind
  // it.
  EXPECT_EQ((*once)["selected"], Json::array({pos_of({0}, 5), pos_of({0}, 0)}));
  // The selected object itself: nothing changes.
  auto same = s.execute("select.addObject", Json{{"pos", pos_of({0}, 5)}});
  ASSERT_TRUE(same);
  EXPECT_EQ((*same)["selected"], Json::array({pos_of({0}, 5), pos_of({0}, 0)}));
  // A non-editing command that keeps the selection keeps the object selection.
  ASSERT_TRUE(s.execute("arrange.selectionPane", Json::object()));
  // Logo is now an added object, so the same call removes it and leaves the picture at 5 selected.
  auto twice = s.execute("select.addObject", Json::parse(R"({"index": 0})"));
  ASSERT_TRUE(twice);
  EXPECT_EQ((*twice)["selected"], Json::array({pos_of({0}, 5)}));
}

TEST(ObjectCommands, AddObjectRefusals) {
  Session s(three_paragraphs(), program_services());
  struct Case {
    const char* params;
    const char* text;
  };
  // The first two rows name no usable target; the others name one where no object is found. A
  // fraction or a negative index is refused here, while select.objects reads -1 as 0 and 2.9 as 2.
  // Offset 3 in block 0 is where "ab" begins, just past Logo, so a position has to be the object's
  // own start.
  const Case cases[] = {
      {R"({"objects": "x"})", "`pos`, `index` or `objects` required"},
      {R"([])", "`pos`, `index` or `objects` required"},
      {R"({"index": 1.5})", "no picture or shape there"},
      {R"({"index": 99})", "no picture or shape there"},
      {R"({"index": -1})", "no picture or shape there"},
      {R"({"pos": {"block": 0, "off": 3}})", "no picture or shape there"},
      {R"({"pos": {"block": 7, "off": 0}})", "no picture or shape there"},
  };
  for (const Case& c : cases) {
    const auto r = s.execute("select.addObject", Json::parse(c.params));
    ASSERT_FALSE(r) << c.params;
    EXPECT_EQ(r.error().kind, CommandError::Kind::BadParams) << c.params;
    EXPECT_EQ(r.error().text, c.text) << c.params;
  }
  // Targets before a failing one keep their effect.
  const auto r = s.execute("select.addObject", Json::parse(R"({"objects": [1, 0, 42]})"));
  ASSERT_FALSE(r);
  // Index 1 selected the picture at 5 and index 0 added Logo before 42 failed. A failed reply
  // therefore doesn't mean that the selection is as it was.
  EXPECT_EQ(objects::object_selection(s), (std::vector<doc::Pos>{body_at({0}, 5), body_at({0}, 0)}));
}

TEST(ObjectCommands, AddedObjectsLastUntilASelectionChangeOrAnEdit) {
  Session moved(three_paragraphs(), program_services());
  ASSERT_TRUE(moved.execute("select.addObject", Json::parse(R"({"objects": [0, 1]})")));
  // Selecting another entry moves the selection, and the picture added by the call before must not
  // stay behind as part of the new one.
  ASSERT_TRUE(moved.execute("select.objects", Json::parse(R"({"index": 2})")));
  EXPECT_TRUE(moved.added_objects.empty());
  EXPECT_EQ(objects::object_selection(moved), (std::vector<doc::Pos>{body_at({1}, 1)}));
}

TEST(ObjectCommands, SelectObjectsIndexReading) {
  Session s(three_paragraphs(), program_services());
  struct Case {
    const char* params;
    doc::Pos want;
  };
  // A negative index counts as 0, a fraction is cut off (2.9 gives entry 2, the ellipse) and a
  // string is read like a missing index, so "3" gives entry 0 and not the chart.
  const Case cases[] = {
      {"{}", body_at({0}, 0)},
      {R"({"index": -1})", body_at({0}, 0)},
      {R"({"index": 2.9})", body_at({1}, 1)},
      {R"({"index": "3"})", body_at({0}, 0)},
      {R"({"index": 3})", body_at({2}, 0)},
  };
  for (const Case& c : cases) {
    const auto r = s.execute("select.objects", Json::parse(c.params));
    ASSERT_TRUE(r) << c.params << ": " << r.error().text;
    const auto selected = engine::cmd::objects::selected_object(s);
    ASSERT_TRUE(selected.has_value()) << c.params;
    EXPECT_EQ(selected->first, c.want) << c.params;
    // The range ends three bytes after the object's start, so it covers the placeholder exactly,
    // as selected_object requires.
    EXPECT_EQ(s.selection.focus.off, c.want.off + 3) << c.params;
  }
  // The last of the four entries is 3. An index past the end is refused and not pulled back to the
  // last entry, and the kind is Failed, not BadParams.
  const auto past = s.execute("select.objects", Json::parse(R"({"index": 4})"));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().kind, CommandError::Kind::Failed);
  EXPECT_EQ(past.error().text, "no such object");
  // Without objects even the default index 0 is past the end.
  Session empty(body_of({para_with("plain", {})}), program_services());
  EXPECT_EQ(reason_of(empty.execute("select.objects", Json::object())), "no such object");
}

TEST(ObjectCommands, AvailabilityRefusals) {
  struct Case {
    const char* id;
    int pane_index;  // -1: caret in plain text
    const char* reason;
  };
  // The reason depends on what is selected: for a nudge the chart has its own text, while an
  // inline picture and a plain caret share one. Index 2 is the ellipse, which shows that a shape
  // doesn't pass for a picture when cropping.
  const Case cases[] = {
      {"arrange.nudge", 0, "select a floating picture or shape first"},
      {"arrange.nudge", 3, "charts and diagrams can't be moved or resized yet"},
      {"arrange.nudge", -1, "select a floating picture or shape first"},
      {"arrange.bounds", 3, "charts and diagrams can't be moved or resized yet"},
      {"arrange.bounds", -1, "select a picture or shape first"},
      {"picture.crop", 2, "select a picture first"},
      {"arrange.group", 0, "select two or more pictures or shapes first (Shift+click)"},
      {"arrange.ungroup", 0, "select a group first"},
      {"shape.fill", 0, "select a shape first"},
  };
  for (const Case& c : cases) {
    // Each row gets a new session, so no selection carries over from the row before.
    Session s(three_paragraphs(), program_services());
    if (c.pane_index >= 0) {
      ASSERT_TRUE(s.execute("select.objects", Json{{"index", c.pane_index}}));
    } else {
      // Offset 4 lies between "a" and "b". At 3 or 5 the caret would touch a picture, and a caret
      // beside an object can count as selecting it.
      s.selection = Selection::caret(body_at({0}, 4));
    }
    const auto r = s.execute(c.id, Json::object());
    ASSERT_FALSE(r) << c.id;
    EXPECT_EQ(r.error().kind, CommandError::Kind::Unavailable) << c.id;
    EXPECT_EQ(r.error().fmt(), std::string("not available: ") + c.id + ": " + c.reason) << c.id;
  }
}

}  // namespace
