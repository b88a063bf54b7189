/*
 * Tests the Read Aloud player by putting the shared reading state where a test needs it and then
 * running headless frames. Input goes into the context's next_input, a frame consumes it, and the
 * outcome is read from the recorded widgets, the session and the commands caught by the host's
 * hook. Since the engine never speaks, the sentence index changes only when a test sets it. Texts
 * and speeds are also checked directly, without a window.
 */
#include "ui/page_view/read_aloud.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/session.h"
#include "engine/speech.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::speech::ReadAloudState;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// An application whose Read Aloud engine never speaks, holding three sentences of one
// paragraph, paused at `index`, with the player open.
struct Player {
  // The hook made here keeps the address of this object, so a Player must stay where it was built.
  explicit Player(std::uint64_t index) : app(make_app(this)) {
    // Widgets are looked up by their shown text, and the active language is set outside the
    // application, so each Player selects it again.
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    app.session.read_aloud = engine::speech::ReadAloud(true);
    EXPECT_TRUE(app.run_command("text.insert", Json{{"text", "One. Two. Three."}}));
    std::vector<engine::speech::ReadAloudSentence> sentences;
    // "One.", "Two." and "Three." begin at offsets 0, 5 and 10 of the inserted paragraph.
    for (std::uint64_t start : {0u, 5u, 10u}) {
      doc::Pos a{doc::StoryRef::body(), {0}, start};
      doc::Pos b{doc::StoryRef::body(), {0}, start + 4};
      sentences.push_back({"x", a, b});
    }
    app.session.read_aloud.start(std::move(sentences));
    set(ReadAloudState::Paused, index);
    for (int i = 0; i < 3; ++i) frame();
  }
  static ui::App make_app(Player* self) {
    ui::AppHost host;
    host.command_hook = [self](std::string_view id, const Json& params) { self->ran.emplace_back(id, params); };
    return ui::App(engine::session::Session(doc::Document::create(), program_services()), std::move(host));
  }
  // The state is shared with the engine, so both fields change under its lock and are never seen
  // half updated.
  void set(ReadAloudState state, std::uint64_t index) {
    engine::speech::ReadAloudShared& shared = *app.session.read_aloud.shared();
    const std::lock_guard lock(shared.lock);
    shared.state = state;
    shared.index = index;
  }
  void frame() { ctx.run_frame(app); }
  // Only widgets in the "window" area count, so a ribbon control with the same hover text is not
  // mistaken for the player's. The copy returned stays usable after the next frame.
  std::optional<Widget> by_hover(std::string_view hover) const {
    for (const Widget& w : ctx.widgets()) {
      if (w.area == "window" && w.hover == hover) return w;
    }
    return std::nullopt;
  }
  std::optional<Widget> find(std::string_view kind, std::string_view label) const {
    for (const Widget& w : ctx.widgets()) {
      if (w.area == "window" && w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }

  // Declared before app, so it exists before the hook can run and outlives the application on
  // destruction.
  std::vector<std::pair<std::string, Json>> ran;
  ui::App app;
  HeadlessContext ctx;
};

TEST(ReadAloudPlayer, StatusTextAndTypedSpeed) {
  using S = ReadAloudState;
  // The index counts from 0. Stopped at an index equal to a nonzero count reads as finished, while
  // 0 of 0 is merely stopped. A playing index past the end shows the last sentence: 20 of 12 gives
  // 12 / 12.
  const std::tuple<S, std::uint64_t, std::size_t, const char*> states[] = {
      {S::Stopped, 0, 0, "Stopped"},         {S::Stopped, 2, 12, "Stopped"},
      {S::Stopped, 12, 12, "Finished"},      {S::Playing, 2, 12, "Sentence 3 / 12"},
      {S::Playing, 20, 12, "Sentence 12 / 12"}, {S::Paused, 2, 12, "Paused"},
  };
  for (const auto& [state, index, count, text] : states) {
    EXPECT_EQ(ui::read_aloud::status_text(static_cast<int>(state), index, count), text) << text;
  }
  // Spaces and a run of trailing x or multiplication signs are dropped before the number is read;
  // a lone "x" leaves nothing to read and gives no value.
  const std::pair<const char*, std::optional<double>> typed[] = {
      {"1.5\u00D7", 1.5}, {"1.5x", 1.5}, {" 2 ", 2.0}, {"1.25 x\u00D7", 1.25}, {"abc", std::nullopt}, {"x", std::nullopt}};
  for (const auto& [text, value] : typed) EXPECT_EQ(ui::read_aloud::parse_speed(text), value) << text;
}

TEST(ReadAloudPlayer, TransportFollowsTheSentences) {
  Player first(0);
  ASSERT_TRUE(first.find("text", "Read Aloud"));
  EXPECT_FALSE(first.by_hover("Previous sentence")->enabled);
  EXPECT_TRUE(first.by_hover("Next sentence")->enabled);
  EXPECT_TRUE(first.find("text", "Paused"));
  // The caret went to the sentence's start once; the highlight is its range.
  EXPECT_EQ(first.app.session.selection.focus.off, 0u);
  // The pair holds the start and end of the highlight; the end at 4 is just after "One.".
  const auto range = ui::read_aloud::paint_highlight(first.app);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->second.off, 4u);

  Player last(2);
  EXPECT_TRUE(last.by_hover("Previous sentence")->enabled);
  EXPECT_FALSE(last.by_hover("Next sentence")->enabled);
  EXPECT_EQ(last.app.session.selection.focus.off, 10u);
  // Moving the caret meanwhile: the same sentence does not move it again.
  ASSERT_TRUE(last.app.run_command("caret.docStart", Json::object()));
  last.frame();
  EXPECT_EQ(last.app.session.selection.focus.off, 0u);

  // Stop closes the player and forgets the sentence.
  last.ran.clear();
  const Rect stop = last.by_hover("Stop")->rect;
  const Point at{(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2};
  last.ctx.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                                ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  // The first frame takes the click, the second draws the interface without the player.
  last.frame();
  last.frame();

  ASSERT_EQ(last.ran.size(), 1u);
  EXPECT_EQ(last.ran[0].first, "readAloud.stop");
  EXPECT_FALSE(last.app.session.read_aloud.player_open);
  EXPECT_FALSE(last.find("text", "Read Aloud"));
  EXPECT_FALSE(last.app.read_aloud_caret);
  EXPECT_FALSE(ui::read_aloud::paint_highlight(last.app));
}

TEST(ReadAloudPlayer, SpeedSliderSendsOnceWhenTheDragEnds) {
  Player p(0);
  const std::optional<Widget> slider = p.find("slider", "Speed");
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->value, "1.00\u00D7");
  const float y = (slider->rect.top + slider->rect.bottom) / 2;
  p.ran.clear();
  // The button goes down near the left end and stays down over the next frame, which keeps the
  // drag open.
  p.ctx.next_input.events = {ev::PointerMoved{Point{slider->rect.left + 10, y}},
                             ev::PointerButton{Point{slider->rect.left + 10, y}, ev::Button::Primary, true, 1, {}}};
  p.frame();
  p.ctx.next_input.events = {ev::PointerMoved{Point{slider->rect.right, y}}};
  p.frame();
  // The pointer is at the right end, yet no command has run: a slow drag must not send a stream of
  // speeds.
  EXPECT_TRUE(p.ran.empty());
  EXPECT_EQ(p.find("slider", "Speed")->value, "3.00\u00D7");  // the shown value follows the pointer
  // Only the release sends the value, here the 3.0 at the slider's right end.
  p.ctx.next_input.events = {ev::PointerButton{Point{slider->rect.right, y}, ev::Button::Primary, false, 1, {}}};
  p.frame();
  p.frame();
  ASSERT_EQ(p.ran.size(), 1u);
  EXPECT_EQ(p.ran[0], (std::pair<std::string, Json>{"readAloud.speed", Json{{"value", 3.0}}}));
  EXPECT_FLOAT_EQ(p.app.ui.read_aloud_rate, 3.0F);

  // A typed "1.5x" in the value box sets 1.5.
  const Rect box = p.find("field", "Speed")->rect;
  const Point at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  p.ctx.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  p.frame();
  // No Backspace comes first, so the typed text has to replace the old value; added to it, it
  // would not read as 1.5.
  p.ctx.next_input.events = {ev::Text{"1.5x"}, ev::Key{"Enter", true, false, {}}};
  p.frame();
  // The list was not cleared after the drag, so the typed speed is its second entry.
  ASSERT_EQ(p.ran.size(), 2u);
  EXPECT_EQ(p.ran[1], (std::pair<std::string, Json>{"readAloud.speed", Json{{"value", 1.5}}}));
}

}  // namespace
