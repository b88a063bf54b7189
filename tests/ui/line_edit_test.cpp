// The one-line editing of the interface's own fields on the headless toolkit: typing over the
// selection, the caret keys, the clipboard keys and undo.
#include "ui/toolkit/line_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/headless.h"

namespace {

using ui::widgets::LineEdit;
namespace ev = ui::toolkit::event;

ui::toolkit::Modifiers with(bool ctrl, bool shift = false) {
  ui::toolkit::Modifiers m;
  m.ctrl = m.command = ctrl;
  m.shift = shift;
  return m;
}
ui::toolkit::Event key(const char* name, ui::toolkit::Modifiers m = {}) { return ev::Key{name, true, false, m}; }

// Applies one frame of events to the line.
ui::widgets::LineKeys frame(ui::toolkit::HeadlessContext& ctx, LineEdit& edit, std::vector<ui::toolkit::Event> events) {
  ctx.next_input.events = std::move(events);
  ctx.begin_bare_frame();
  return ui::widgets::edit_line(ctx, edit);
}

TEST(LineEdit, KeysEditTheLine) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<ui::toolkit::Event> events;
    std::string text;
    std::size_t caret;
  };
  const std::vector<Case> cases = {
      {"typing at the end", "ab", {ev::Text{"c"}}, "abc", 3},
      {"Home, then typing", "bc", {key("Home"), ev::Text{"a"}}, "abc", 1},
      {"End after Left", "ab", {key("ArrowLeft"), key("End"), ev::Text{"c"}}, "abc", 3},
      {"Backspace over a two-byte letter", "a\xC3\xA9", {key("Backspace")}, "a", 1},
      {"Delete at the start", "xab", {key("Home"), key("Delete")}, "ab", 0},
      {"Ctrl+A, then typing replaces", "Calibri", {key("A", with(true)), ev::Text{"14"}}, "14", 2},
      {"Shift+Left selects, typing replaces", "abc", {key("ArrowLeft", with(false, true)), ev::Text{"X"}}, "abX", 3},
      {"a paste keeps its first line", "", {ev::Paste{"one\r\ntwo"}}, "one", 3},
      {"Ctrl+X cuts the selection", "abc", {key("A", with(true)), key("X", with(true))}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::toolkit::HeadlessContext ctx;
    LineEdit edit(c.start);
    const ui::widgets::LineKeys keys = frame(ctx, edit, c.events);
    EXPECT_EQ(edit.text, c.text);
    EXPECT_EQ(edit.caret, c.caret);
    EXPECT_EQ(keys.changed, c.text != c.start);
  }
}

TEST(LineEdit, ClipboardAndUndo) {
  ui::toolkit::HeadlessContext ctx;
  LineEdit edit("Arial");
  frame(ctx, edit, {key("A", with(true)), ev::Copy{}});
  EXPECT_EQ(ctx.copied, std::vector<std::string>{"Arial"});
  EXPECT_EQ(edit.text, "Arial");
  // Typing is one step of undo; the paste after it another.
  frame(ctx, edit, {key("End"), ev::Text{" "}, ev::Text{"Black"}});
  frame(ctx, edit, {ev::Paste{"!"}});
  ASSERT_EQ(edit.text, "Arial Black!");
  frame(ctx, edit, {key("Z", with(true))});
  EXPECT_EQ(edit.text, "Arial Black");
  frame(ctx, edit, {key("Z", with(true))});
  EXPECT_EQ(edit.text, "Arial");
  frame(ctx, edit, {key("Z", with(true))});  // nothing more to take back
  EXPECT_EQ(edit.text, "Arial");
  // Keys that end or leave the field are reported, not edited in.
  const ui::widgets::LineKeys keys = frame(ctx, edit, {key("Enter"), key("Escape"), key("Tab"), key("ArrowDown")});
  EXPECT_TRUE(keys.enter && keys.escape && keys.tab);
  EXPECT_EQ(keys.moves, 1);
  EXPECT_FALSE(keys.changed);
}

}  // namespace
