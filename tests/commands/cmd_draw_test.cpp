// The drawing mode, the tool styles and the hide-ink flag, run through the dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "base/json.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::CommandError;
using engine::session::DrawMode;
using engine::session::Session;

// All rows run on one session, so a style keeps what earlier rows gave it and their order matters.
// Widths are held to a range: 100 becomes 72 and 0 becomes 0.25.
TEST(DrawCommands, ToolStylesAreClampedAndChosen) {
  Session s(doc::Document::create(), program_services());
  EXPECT_EQ(s.view.draw.mode, DrawMode::Select);
  struct Case {
    const char* id;
    const char* params;
    DrawMode mode;
    float width;
    doc::Rgb color;
  };
  // A value of the wrong type is passed over while the rest still applies: the third row turns the
  // pen red but keeps the 0.25 left by the second, and the last row keeps yellow while its width
  // becomes 20.
  const Case cases[] = {
      {"draw.pen", R"({"width": 100})", DrawMode::Pen, 72, doc::Rgb{0, 0, 0}},
      {"draw.pen", R"({"width": 0})", DrawMode::Pen, 0.25F, doc::Rgb{0, 0, 0}},
      {"draw.pen", R"({"color": "#FF0000", "width": "thick"})", DrawMode::Pen, 0.25F, doc::Rgb{0xFF, 0, 0}},
      {"draw.pencil", "{}", DrawMode::Pencil, 1, doc::Rgb{0x59, 0x59, 0x59}},
      {"draw.highlighter", R"({"color": 7, "width": 20})", DrawMode::Highlighter, 20, doc::Rgb{0xFF, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    const auto reply = s.execute(c.id, Json::parse(c.params));
    ASSERT_TRUE(reply) << c.id << " " << c.params << ": " << reply.error().text;
    EXPECT_EQ(s.view.draw.mode, c.mode) << c.params;
    // Each tool has its own style, so the check reads the one that belongs to the row's mode. A
    // row with a fourth mode would be compared with the highlighter.
    const engine::session::PenStyle& style = c.mode == DrawMode::Pen      ? s.view.draw.pen
                                             : c.mode == DrawMode::Pencil ? s.view.draw.pencil
                                                                          : s.view.draw.highlighter;
    EXPECT_FLOAT_EQ(style.width, c.width) << c.params;
    EXPECT_EQ(style.color, c.color) << c.params;
    EXPECT_TRUE(reply->contains("mode") && reply->contains("pen") && reply->contains("pencil") &&
                reply->contains("highlighter"))
        << reply->dump();
  }
  // An unreadable colour changes nothing, the mode included.
  const engine::session::DrawSettings before = s.view.draw;
  // The rows above end in Highlighter mode, so a switch to Pen made before the colour is read
  // would show in the comparison below, as would the valid width 3.
  const auto bad = s.execute("draw.pen", Json::parse(R"({"color": "red", "width": 3})"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().fmt(), "bad parameters: `color` is RRGGBB");
  EXPECT_EQ(s.view.draw, before);
  // Settings are not part of the document's history.
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(DrawCommands, SelectEraserAndHideInk) {
  Session s(doc::Document::create(), program_services());
  ASSERT_TRUE(s.execute("draw.eraser", Json::object()));
  EXPECT_EQ(s.view.draw.mode, DrawMode::Eraser);
  ASSERT_TRUE(s.execute("draw.select", Json::object()));
  EXPECT_EQ(s.view.draw.mode, DrawMode::Select);

  struct Step {
    const char* params;
    bool value;
  };
  // The steps build on each other: an empty call flips the flag, so two in a row give true and
  // then false. The explicit false leaves it false, and "on" then turns it true.
  const Step steps[] = {{"{}", true}, {"{}", false}, {R"({"value": false})", false}, {R"({"value": "on"})", true},
                        {R"({"value": true})", true}};
  for (const Step& step : steps) {
    const auto reply = s.execute("review.hideInk", Json::parse(step.params));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Json{{"value", step.value}})) << step.params;
    EXPECT_EQ(s.view.hideInk, step.value) << step.params;
  }
}

// The pen is chosen first because it is neither the starting mode nor the eraser, so a change of
// mode by either call would be seen.
TEST(DrawCommands, EraserWithAPointErasesAndKeepsTheMode) {
  Session s(doc::Document::create(), program_services());
  ASSERT_TRUE(s.execute("draw.pen", Json::object()));
  // The point goes to "draw.erase", whose answer the eraser returns.
  const auto direct = s.execute("draw.erase", Json::parse(R"({"page": 0, "x": 1, "y": 1})"));
  const auto through = s.execute("draw.eraser", Json::parse(R"({"page": 0, "x": 1, "y": 1})"));
  ASSERT_FALSE(direct);
  ASSERT_FALSE(through);
  EXPECT_EQ(through.error().fmt(), direct.error().fmt());
  EXPECT_EQ(s.view.draw.mode, DrawMode::Pen);
}

}  // namespace
