// The keys a selected floating object takes: arrows nudge it by 6 points (1 with Alt or Ctrl),
// Enter and typing go into a selected text box; with no object selected the keys are the text's.
#include <gtest/gtest.h>

#include "engine/json/pos.h"
#include "page_view_fixture.h"
#include "ui/objects.h"

namespace {

using base::Json;
using page_view_test::mods;
using page_view_test::PageView;
using page_view_test::Sent;
using ui::toolkit::Modifiers;
namespace ev = ui::toolkit::event;

ev::Key press(std::string name, Modifiers m = {}) { return ev::Key{std::move(name), true, false, m}; }

struct Focused : PageView {
  Focused() : PageView(page_view_test::paged(1)) {
    frame();
    EXPECT_TRUE(app.canvas.canvas_focused);
    take_sent();
  }
};

TEST(ObjectKeys, ArrowsNudgeTheSelectedObject) {
  Focused v;
  ASSERT_TRUE(v.app.run_command("insert.shape", Json::object()));
  ASSERT_TRUE(v.app.run_command("arrange.wrap", Json::object()));  // floating
  ASSERT_TRUE(v.app.session.selected_object().has_value());
  v.take_sent();
  struct Case {
    const char* key;
    Modifiers m;
    double dx, dy;
  };
  const Case cases[] = {
      {"ArrowDown", {}, 0, 6},
      {"ArrowUp", {}, 0, -6},
      {"ArrowLeft", {}, -6, 0},
      {"ArrowRight", {}, 6, 0},
      {"ArrowRight", mods(true, false, false), 6, 0},  // Shift changes nothing
      {"ArrowRight", mods(false, true, false), 1, 0},
      {"ArrowLeft", mods(false, false, true), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    v.frame({press(c.key, c.m)});
    const std::vector<Sent> sent = v.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, "arrange.nudge");
    EXPECT_EQ(sent[0].params["dx"].get<double>(), c.dx);
    EXPECT_EQ(sent[0].params["dy"].get<double>(), c.dy);
  }
  // Still selected after the nudges; Enter on a shape without text does nothing of its own.
  EXPECT_TRUE(v.app.session.selected_object().has_value());
  EXPECT_FALSE(ui::objects::enter_selected_textbox(v.app));
}

TEST(ObjectKeys, WithoutASelectedObjectTheArrowsMoveTheCaret) {
  Focused v;
  EXPECT_FALSE(ui::objects::nudge(v.app, "ArrowRight", {}));
  v.frame({press("ArrowRight")});
  const std::vector<std::string> ids = v.take_ids();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0], "arrange.nudge");
}

TEST(ObjectKeys, EnterAndTypingGoIntoASelectedTextBox) {
  Focused v;
  ASSERT_TRUE(v.app.run_command("insert.textBox", Json{{"text", "Inside"}, {"width", 200}, {"height", 60}}));
  std::optional<std::uint32_t> box;
  for (const auto& [id, part] : v.app.session.doc.parts) {
    if (part.kind == doc::PartKind::TextBox) box = id;
  }
  ASSERT_TRUE(box.has_value());
  const std::optional<doc::Pos> anchor = v.app.session.doc.textbox_anchor(*box);
  ASSERT_TRUE(anchor.has_value());
  // The anchor is just after the object's placeholder.
  doc::Pos before = *anchor;
  before.off -= 3;
  const Json select{{"anchor", json::to_value_pos(before)}, {"focus", json::to_value_pos(*anchor)}};
  ASSERT_TRUE(v.app.run_command("select.range", select));
  ASSERT_TRUE(v.app.session.selected_object().has_value());
  v.take_sent();

  v.frame({press("Enter")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"caret.set"});
  const doc::Pos end = v.app.session.doc.story_end(doc::StoryRef::of_part(*box));
  EXPECT_EQ(v.app.session.selection.focus, end);
  EXPECT_TRUE(v.app.session.selection.is_collapsed());

  // Typing over the selected box appends to its text rather than replacing the object.
  ASSERT_TRUE(v.app.run_command("select.range", select));
  v.frame({ev::Text{"!"}});
  EXPECT_EQ(v.app.session.selection.focus.story, doc::StoryRef::of_part(*box));
  EXPECT_TRUE(v.app.session.doc.textbox_anchor(*box).has_value());
  EXPECT_EQ(v.app.session.doc.story_end(doc::StoryRef::of_part(*box)).off, end.off + 1);
}

}  // namespace
