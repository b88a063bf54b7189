// The page view's keyboard: key names, shortcut texts, the registry lookup with its Shift
// fallback, typing, the input method, the clipboard events and the Escape chain.
#include <gtest/gtest.h>

#include "commands/objects/objects.h"
#include "engine/json/pos.h"
#include "page_view_fixture.h"
#include "ui/page_view/keys.h"
#include "ui/page_view/objects.h"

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
    if (!sent.empty()) { EXPECT_EQ(sent[0].params, c.params); }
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
    Focused v;  // Ctrl let go before V: the chord still pastes, once
    v.frame({press("ControlLeft", ctrl), press("V", ctrl), release("ControlLeft"), release("V")});
    const std::vector<Sent> sent = v.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, "edit.paste");
    v.frame({press("V"), release("V")});  // a plain V is typed as text, never pasted
    EXPECT_TRUE(v.take_sent().empty());
  }
  {
    Focused v;  // Alt and Shift variants of a paste event
    v.frame({press("AltLeft", mods(true, false, true)), ev::Paste{"p"}});
    v.frame({press("AltLeft", mods(false, false, true)), ev::Paste{"q"}});
    std::vector<std::string> ids = v.take_ids();
    EXPECT_EQ(ids, (std::vector<std::string>{"edit.pasteText", "edit.pasteSpecial"}));
  }
}

// A key that gives the keyboard to a dialog or to the search box hands what was typed after it
// in the same frame over to it: none of it reaches the page.
TEST(CanvasKeys, TypingAfterAKeyThatMovesTheKeyboardGoesWithIt) {
  const Modifiers ctrl = mods(false, true, false);
  {
    Focused v;
    v.frame({press("H", ctrl), release("H", ctrl), release("ControlLeft"), ev::Text{"te"}, ev::Text{"xt"}});
    ASSERT_TRUE(v.app.dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<ui::FindDialog>(v.app.dialog->kind));
    EXPECT_EQ(v.ctx.held_typing, "text");
    EXPECT_EQ(page_view_test::params_of(v.take_sent(), "text.insert"), std::vector<Json>{});
  }
  {
    Focused v;
    v.frame({press("F", ctrl), release("F", ctrl), ev::Text{"Hea"}});
    v.frame({ev::Text{"ding"}});
    EXPECT_EQ(page_view_test::params_of(v.take_sent(), "text.insert"), std::vector<Json>{});
    std::optional<std::string> search;
    for (const ui::toolkit::Widget& w : v.ctx.widgets()) {
      if (w.kind == "field" && w.label == "Search document") search = w.value;
    }
    EXPECT_EQ(search, "Heading");
    EXPECT_FALSE(v.app.canvas.canvas_focused);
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

// Out of a footnote or endnote, the caret goes just after the note's reference, wherever that
// stands, so typing goes on where the note was made.
TEST(CanvasKeys, EscapeFromANoteReturnsAfterItsReference) {
  for (const char* note : {"references.footnote", "references.endnote"}) {
    Focused v;
    ASSERT_TRUE(v.app.run_command("caret.docEnd", Json::object()));
    ASSERT_TRUE(v.app.run_command("text.insert", Json{{"text", " The end"}}));
    const auto made = v.app.run_command(note, Json{{"text", "A note"}});
    ASSERT_TRUE(made) << note;
    ASSERT_TRUE(v.app.session.selection.focus.story.part.has_value());
    v.take_sent();
    v.frame({press("Escape"), release("Escape")});
    EXPECT_EQ(v.take_ids(), std::vector<std::string>{"caret.set"}) << note;
    EXPECT_EQ(json::to_value_pos(v.app.session.selection.focus), (*made)["afterReference"]) << note;
  }
}

// A header filled with the Blank preset from the interface: what is typed replaces its
// placeholder.
TEST(CanvasKeys, TypingInABlankHeaderReplacesItsPlaceholder) {
  for (const char* preset : {"blank", "blankThree"}) {
    Focused v;
    ASSERT_TRUE(v.app.run_command("insert.header", Json{{"preset", preset}}));
    v.frame({ev::Text{"Quarterly report"}});
    const doc::Pos& caret = v.app.session.selection.focus;
    ASSERT_TRUE(caret.story.part.has_value());
    const doc::Paragraph* p = v.app.session.doc.para_at(caret.story, caret.path);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text, std::string(preset) == "blank" ? "Quarterly report" : "Quarterly report\t[Type here]\t[Type here]");
  }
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

// A window types the character of a key pressed with Alt too; after a shortcut ran, that
// character is not typed, in this frame or the next, while Alt without a shortcut types on.
TEST(CanvasKeys, AltShortcutsTypeNothingOfTheirOwn) {
  const Modifiers alt = mods(false, false, true);
  for (const bool text_in_next_frame : {false, true}) {
    Focused v;
    if (text_in_next_frame) {
      v.frame({press("AltLeft", alt), press("Equals", alt)});
      v.frame({ev::Text{"="}, release("Equals", alt), release("AltLeft")});
    } else {
      v.frame({press("AltLeft", alt), press("Equals", alt), ev::Text{"="}, release("Equals", alt), release("AltLeft")});
    }
    EXPECT_EQ(v.take_ids(), std::vector<std::string>{"insert.equation"});
    ASSERT_TRUE(v.app.session.equation_edit.has_value());
    EXPECT_EQ(v.app.run_command("equation.get", Json::object())->at("linear"), "");
    v.frame({ev::Text{"x"}});
    EXPECT_EQ(v.app.run_command("equation.get", Json::object())->at("linear"), "x");
  }
  // No shortcut for Alt+Q: its character is typed as the window gave it.
  Focused v;
  v.frame({press("AltLeft", alt), press("Q", alt), ev::Text{"q"}, release("Q", alt), release("AltLeft")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"text.insert"});
}

TEST(GlobalShortcuts, OnlyWhileThePageViewHasNoFocus) {
  Focused v;
  // With the page view focused its own handler serves the keys, once.
  v.frame({press("F4")});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"edit.repeat"});
  v.frame({ev::PointerButton{{3, 3}, ev::Button::Primary, true, 1, {}}, ev::PointerButton{{3, 3}, ev::Button::Primary, false, 1, {}}});
  ASSERT_FALSE(v.app.canvas.canvas_focused);
  v.take_sent();
  v.frame({press("F4"), press("Z", mods(false, true, false)), press("F5"), ev::Text{"t"}});
  EXPECT_EQ(v.take_ids(), (std::vector<std::string>{"edit.undo", "edit.goto"}));
  // F5 opened Go To: the keys after it are the dialog's.
  ASSERT_TRUE(v.app.dialog.has_value());
  v.frame({press("Z", mods(false, true, false))});
  EXPECT_TRUE(v.take_sent().empty());
  v.app.dialog.reset();
  v.ctx.field_has_keyboard = true;
  v.frame({press("Z", mods(false, true, false))});
  EXPECT_TRUE(v.take_sent().empty());
}

// A selected floating object takes the arrows (6 points, 1 with Alt or Ctrl) and Enter; typing
// over a selected text box types into it.
TEST(ObjectKeys, ArrowsNudgeTheSelectedObject) {
  Focused v;
  ASSERT_TRUE(v.app.run_command("insert.shape", Json{{"select", true}}));
  ASSERT_TRUE(v.app.run_command("arrange.wrap", Json::object()));  // floating
  ASSERT_TRUE(commands::objects::selected_object(v.app.session).has_value());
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
  EXPECT_TRUE(commands::objects::selected_object(v.app.session).has_value());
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
  ASSERT_TRUE(commands::objects::selected_object(v.app.session).has_value());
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
