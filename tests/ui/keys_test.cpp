// The page view's keyboard: key names, shortcut texts, the registry lookup with its Shift
// fallback, typing, the input method, the clipboard events and the Escape chain.
#include <gtest/gtest.h>

#include "page_view_fixture.h"
#include "ui/keys.h"

namespace {

using base::Json;
using page_view_test::mods;
using page_view_test::PageView;
using page_view_test::Sent;
using ui::toolkit::Modifiers;
namespace ev = ui::toolkit::event;

ev::Key press(std::string name, Modifiers m = {}) { return ev::Key{std::move(name), true, false, m}; }
ev::Key release(std::string name, Modifiers m = {}) { return ev::Key{std::move(name), false, false, m}; }

// A page view with the keyboard focus, its start-up commands forgotten.
struct Focused : PageView {
  Focused() : PageView(page_view_test::paged(1)) {
    frame();
    EXPECT_TRUE(app.canvas.canvas_focused);
    take_sent();
  }
};

TEST(KeyNames, TableAndShortcutTexts) {
  struct Name {
    const char* key;
    std::optional<std::string_view> name;
  };
  const Name names[] = {
      {"ArrowDown", "Down"}, {"PageUp", "PageUp"}, {"Plus", "="},     {"Equals", "="},   {"Comma", ","},
      {"OpenBracket", "["},  {"5", "5"},           {"A", "A"},        {"F12", "F12"},    {"Q", std::nullopt},
      {"4", std::nullopt},   {"6", std::nullopt},  {"7", std::nullopt}, {"Insert", std::nullopt},
      {"F1", std::nullopt},  {"F2", std::nullopt}, {"F6", std::nullopt}, {"F10", std::nullopt}, {"F11", std::nullopt},
      {"Slash", std::nullopt}, {"Semicolon", std::nullopt},
  };
  for (const Name& n : names) EXPECT_EQ(ui::keys::key_name(n.key), n.name) << n.key;

  struct Text {
    Modifiers m;
    const char* name;
    bool with_shift;
    const char* text;
  };
  Modifiers ctrl_only;
  ctrl_only.ctrl = true;
  const Text texts[] = {
      {mods(true, true, false), "E", true, "Mod+Shift+E"},
      {mods(false, true, true), "1", true, "Mod+Alt+1"},
      {mods(true, false, false), "F7", true, "Shift+F7"},
      {mods(true, false, false), "F7", false, "F7"},
      {ctrl_only, "X", true, "Ctrl+X"},
  };
  for (const Text& t : texts) EXPECT_EQ(ui::keys::shortcut_text(t.m, t.name, t.with_shift), t.text);
}

TEST(CanvasKeys, ShortcutsAndTheShiftFallback) {
  struct Case {
    const char* key;
    Modifiers m;
    std::vector<std::string> ids;
    Json params;
  };
  const Case cases[] = {
      {"ArrowRight", mods(true, false, false), {"caret.right"}, Json{{"extend", true}}},
      {"ArrowLeft", mods(true, true, false), {"caret.wordLeft"}, Json{{"extend", true}}},
      {"ArrowRight", {}, {"caret.right"}, Json::object()},
      {"F3", mods(true, false, false), {"format.changeCase"}, Json::object()},
      {"F4", {}, {"edit.repeat"}, Json::object()},
      {"F4", mods(true, false, false), {}, Json()},  // found only without Shift, not a caret command
      {"Plus", mods(false, true, false), {"format.subscript"}, Json::object()},
      {"Equals", mods(false, true, false), {"format.subscript"}, Json::object()},
      {"Q", mods(false, true, false), {}, Json()},
      {"Insert", {}, {}, Json()},
      {"4", mods(false, true, false), {}, Json()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Focused v;
    v.frame({press(c.key, c.m), release(c.key, c.m)});
    const std::vector<Sent> sent = v.take_sent();
    EXPECT_EQ(page_view_test::ids_of(sent), c.ids);
    if (!sent.empty()) EXPECT_EQ(sent[0].params, c.params);
  }
}

TEST(CanvasKeys, TypingAndTheInputMethod) {
  Focused v;
  v.frame({ev::Text{"a"}});
  v.frame({press("ControlLeft", mods(false, true, false)), ev::Text{"b"}});  // typed with Ctrl held
  v.frame({release("ControlLeft"), ev::Text{"\t"}, ev::Text{"x\x7F"}, ev::Text{"\xC2\x85"}, ev::Text{""}});
  std::vector<Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "text.insert");
  EXPECT_EQ(sent[0].params, (Json{{"text", "a"}}));

  v.frame({ev::ImePreedit{"ni"}});
  EXPECT_EQ(v.app.canvas.ime_preedit, "ni");
  EXPECT_TRUE(v.take_sent().empty());
  v.frame({ev::ImeCommit{"\xE4\xBD\xA0"}});
  EXPECT_TRUE(v.app.canvas.ime_preedit.empty());
  sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"text", "\xE4\xBD\xA0"}}));
  // Typing scrolls nothing and ends a smooth scroll.
  v.app.canvas.smooth_scroll = {0, -300};
  v.frame({ev::Text{"z"}});
  EXPECT_TRUE(v.app.canvas.smooth_scroll.is_zero());
}

TEST(CanvasKeys, CtrlVPastesOnceWithOrWithoutAPasteEvent) {
  const Modifiers ctrl = mods(false, true, false);
  {
    Focused v;
    v.frame({ev::Paste{"clip"}, press("V", ctrl)});
    v.frame({release("V", ctrl)});
    const std::vector<Sent> sent = v.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, "edit.paste");
    EXPECT_EQ(sent[0].params, (Json{{"text", "clip"}}));
    EXPECT_FALSE(v.app.canvas.paste_seen);
  }
  {
    Focused v;  // the clipboard held no text: only the release pastes
    v.frame({press("V", ctrl), release("V", ctrl)});
    const std::vector<Sent> sent = v.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, "edit.paste");
    EXPECT_EQ(sent[0].params, Json::object());
  }
  {
    Focused v;  // Alt and Shift variants of a paste event
    v.frame({press("AltLeft", mods(true, false, true)), ev::Paste{"p"}});
    v.frame({press("AltLeft", mods(false, false, true)), ev::Paste{"q"}});
    std::vector<std::string> ids = v.take_ids();
    EXPECT_EQ(ids, (std::vector<std::string>{"edit.pasteText", "edit.pasteSpecial"}));
  }
}

TEST(CanvasKeys, CopyPutsTheReplyTextOnTheClipboard) {
  Focused v;
  v.app.session.selection = engine::session::Selection{
      doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0}, doc::Pos{doc::StoryRef::body(), doc::Path{0}, 5}};
  v.frame({ev::Copy{}});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.copy"});
  EXPECT_EQ(v.ctx.copied, std::vector<std::string>{"Hello"});
  v.frame({ev::Cut{}});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.cut"});
  EXPECT_EQ(v.ctx.copied.size(), 2u);
  // Injected keys copy the same way, once.
  v.app.session.selection = engine::session::Selection{
      doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0}, doc::Pos{doc::StoryRef::body(), doc::Path{0}, 3}};
  v.frame({press("C", mods(false, true, false)), release("C", mods(false, true, false))});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.copy"});
  EXPECT_EQ(v.ctx.copied.back(), " wo");  // "Hello" was cut
}

TEST(CanvasKeys, TheEscapeChain) {
  Focused v;
  ASSERT_TRUE(v.app.run_command("edit.formatPainter", Json::object()));
  ASSERT_TRUE(v.app.run_command("draw.pen", Json::object()));
  ASSERT_TRUE(v.app.run_command("insert.editHeader", Json::object()));
  v.take_sent();
  // The format painter only.
  v.frame({press("Escape"), release("Escape")});
  EXPECT_FALSE(v.app.session.format_painter.has_value());
  EXPECT_TRUE(v.take_sent().empty());
  // Then the Draw tool.
  v.frame({press("Escape"), release("Escape")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"draw.select"});
  // Then the header closes.
  ASSERT_TRUE(v.app.session.selection.focus.story.part.has_value());
  v.frame({press("Escape"), release("Escape")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"insert.closeHeader"});
  EXPECT_TRUE(v.app.session.selection.focus.story.is_body());
  // In the body, Escape is an ordinary shortcut.
  v.frame({press("Escape"), release("Escape")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"select.collapse"});
}

TEST(CanvasKeys, EquationKeysAndShortcutsWhileEditingAnEquation) {
  Focused v;
  ASSERT_TRUE(v.app.run_command("insert.equation", Json::object()));
  ASSERT_TRUE(v.app.session.equation_edit.has_value());
  v.take_sent();
  v.frame({ev::Text{"x"}});
  v.frame({press("ArrowLeft"), release("ArrowLeft")});
  std::vector<Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, "equation.type");
  EXPECT_EQ(sent[1].id, "equation.move");
  EXPECT_EQ(sent[1].params, (Json{{"dir", "left"}}));
  ASSERT_TRUE(v.app.session.equation_edit.has_value());
  // Ctrl+Z still reaches the registry.
  v.frame({press("Z", mods(false, true, false))});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.undo"});
  ASSERT_TRUE(v.app.run_command("insert.equation", Json::object()));
  v.take_sent();
  v.frame({press("Tab", mods(true, false, false))});
  sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"dir", "prev"}}));
}

TEST(GlobalShortcuts, OnlyWhileThePageViewHasNoFocus) {
  Focused v;
  // With the page view focused its own handler serves the keys, once.
  v.frame({press("F4")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.repeat"});
  v.frame({ev::PointerButton{{3, 3}, ev::Button::Primary, true, 1, {}}, ev::PointerButton{{3, 3}, ev::Button::Primary, false, 1, {}}});
  ASSERT_FALSE(v.app.canvas.canvas_focused);
  v.take_sent();
  v.frame({press("F4"), press("F5"), press("Z", mods(false, true, false)), ev::Text{"t"}});
  EXPECT_EQ(v.take_ids(), (std::vector<std::string>{"edit.goto", "edit.undo"}));
  v.ctx.field_has_keyboard = true;
  v.frame({press("Z", mods(false, true, false))});
  EXPECT_TRUE(v.take_sent().empty());
}

}  // namespace
