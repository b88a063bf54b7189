// A comment's boxes with real keys under a window manager: leaving a comment's or a reply's
// box puts the caret just after the commented text with nothing selected, so the next key
// neither replaces that text nor takes the thread with it; and the keys typed right after the
// New Comment shortcut are the comment's text even when they reach the program in one batch
// with it, as they do on a busy machine.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class CommentBoxesWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  Json comments() {
    return ask("engine.execute", Json{{"command", "review.comments"}, {"params", Json::object()}})["result"];
  }
  Json selection() { return ask("document.selection")["result"]; }
  // Ctrl+Alt+M over the selection, then `text` typed into the new comment's box, which holds
  // it once the comment reads so.
  void comment_on_selection(std::string_view text) {
    keys_then_type("ctrl+alt+m", text);
    ASSERT_TRUE(eventually([&] {
      const Json listed = comments();
      return listed.size() == 1 && listed[0]["text"] == text;
    })) << base::to_compact(comments());
  }
  // Reply in the Comments pane, `text` typed into its box: the thread has one comment more,
  // the reply, in the document.
  void reply_with(std::string_view text) {
    const std::size_t before = comments().size();
    Json reply_button;
    ASSERT_TRUE(eventually([&] { return (reply_button = widget("button", "Reply", "pane")).is_object(); }));
    real_click(reply_button);
    ASSERT_TRUE(eventually([&] { return widget("field", "Write a reply", "pane")["selected"] == true; }));
    type(text);
    ASSERT_TRUE(eventually([&] {
      const Json listed = comments();
      return listed.size() == before + 1 && listed[before]["text"] == text;
    })) << base::to_compact(comments());
  }
  // The page has the keys back, with nothing selected.
  void expect_page_has_a_caret() {
    ASSERT_TRUE(eventually([&] { return state()["focused"] == true; })) << "the page did not get the keys back";
    EXPECT_TRUE(eventually([&] { return selection()["text"] == ""; })) << base::to_compact(selection());
  }
};

// Enter from the comment's own box and Escape from a reply: the letter typed next goes just
// after the commented text, and the thread stays; so it does after a click in the page.
// (A reply in a table cell is in keyboard_return_window_test.cpp.)
TEST_F(CommentBoxesWindow, LeavingABoxPutsTheCaretAfterTheCommentedText) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("The seal kit comes in a box of its own.");
  ASSERT_TRUE(eventually([&] { return document_text() == "The seal kit comes in a box of its own."; }));
  // "of " selected, from its end.
  keys("End Left Left Left Left Left Left Left Left shift+Left shift+Left shift+Left");
  ASSERT_TRUE(eventually([&] { return selection()["text"] == "of "; })) << base::to_compact(selection());
  ASSERT_NO_FATAL_FAILURE(comment_on_selection("Check the size"));
  keys("Return");
  ASSERT_NO_FATAL_FAILURE(expect_page_has_a_caret());
  ASSERT_NO_FATAL_FAILURE(reply_with("Yes, 40 mm"));
  keys("Escape");
  ASSERT_NO_FATAL_FAILURE(expect_page_has_a_caret());
  type("Q");
  EXPECT_TRUE(eventually([&] { return document_text() == "The seal kit comes in a box of Qits own."; }))
      << document_text();
  const Json thread = comments();
  ASSERT_EQ(thread.size(), 2u) << base::to_compact(thread);
  EXPECT_EQ(thread[0]["text"], "Check the size");
  EXPECT_EQ(thread[1]["text"], "Yes, 40 mm");

  // A second reply left by a click in the page: the caret goes where the click put it.
  ASSERT_NO_FATAL_FAILURE(reply_with("Fits"));
  ASSERT_NO_FATAL_FAILURE(click_page());
  EXPECT_TRUE(eventually([&] { return selection()["text"] == ""; })) << base::to_compact(selection());
  type("Z");
  EXPECT_TRUE(eventually([&] { return document_text().size() == std::string("The seal kit comes in a box of Qits own.Z").size(); }))
      << document_text();
  EXPECT_NE(document_text().find("box of Q"), std::string::npos) << document_text();
  EXPECT_EQ(comments().size(), 3u) << base::to_compact(comments());
}

// The shortcut and the text typed after it held back until the program reads them all in one
// go, as a loaded machine hands them over: the text is the comment's, in the document.
TEST_F(CommentBoxesWindow, KeysTypedWithTheShortcutInOneBatchAreTheComment) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Gasket");
  ASSERT_TRUE(eventually([&] { return document_text() == "Gasket"; }));
  keys("shift+Home");
  ASSERT_TRUE(eventually([&] { return selection()["text"] == "Gasket"; }));
  // Stopped, the program reads nothing; the X server keeps the events for it until it goes on.
  ASSERT_EQ(::kill(program_, SIGSTOP), 0);
  keys_then_type("ctrl+alt+m", "Right part?");
  ASSERT_EQ(::kill(program_, SIGCONT), 0);
  EXPECT_TRUE(eventually([&] {
    const Json listed = comments();
    return listed.size() == 1 && listed[0]["text"] == "Right part?";
  })) << base::to_compact(comments());
  EXPECT_EQ(document_text(), "Gasket");
}

}  // namespace
