/*
 * Checks how edits become undo steps: which ones merge, what undo and redo restore, and when old
 * steps are dropped. Edits mostly go through execute() with the test registry's commands, which
 * insert text at the caret, so the paragraph's text shows which of them are in effect. A step
 * holds a whole document and shares its unchanged blocks with the live one. The undo and redo
 * stacks, the typing_run flag and the trimmed count in s.history are the state that the tests
 * compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session.h"
#include "session_test_util.h"

namespace session_test {
namespace {

Json text_param(std::string_view t) {
  Json p = Json::object();
  p["text"] = std::string(t);
  return p;
}

// Labels come out oldest first, since the newest step is at the back of the stack.
std::vector<std::string> labels(const engine::session::UndoStack& stack) {
  std::vector<std::string> out;
  for (const auto& step : stack) out.push_back(step->label);
  return out;
}

TEST(Undo, TypingMergesIntoOneStepUntilACaretMoveOrAnotherEdit) {
  struct Case {
    std::vector<std::string> ids;  // "t" types one character
    std::vector<std::string> steps;
  };
  // Zooming, adding an object and a failed command leave the run open, so the second "t" joins the
  // first. In the "edit.undo" case the single step is the second "t" alone, because the first has
  // moved off the undo stack.
  const Case cases[] = {
      {{"t", "t", "t"}, {"Typing"}},
      {{"t", "caret.left", "t"}, {"Typing", "Typing"}},
      {{"t", "view.zoom", "t"}, {"Typing"}},
      {{"t", "select.addObject", "t"}, {"Typing"}},
      {{"t", "para.alignLeft", "t"}, {"Typing", "Label of para.alignLeft", "Typing"}},
      {{"t", "equation.type", "t"}, {"Typing"}},
      {{"t", "edit.undo", "t"}, {"Typing"}},
      {{"t", "test.failAfterEdit", "t"}, {"Typing"}},
  };
  for (const Case& c : cases) {
    Session s = test_session(doc_of({""}));
    std::string trace;
    for (const std::string& id : c.ids) {
      // The result is ignored because "test.failAfterEdit" is meant to fail; the steps left behind
      // are what counts.
      trace += id + " ";
      (void)s.execute(id == "t" ? "text.insert" : id, text_param("a"));
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(labels(s.history.undo_stack), c.steps);
  }
}

TEST(Undo, OneUndoTakesBackAWholeTypingRunAndRedoBringsItBack) {
  Session s = test_session(doc_of({""}));
  for (const char* ch : {"a", "b", "c"}) ASSERT_TRUE(s.execute("text.insert", text_param(ch)));
  EXPECT_EQ(text_of(s), "abc");
  const std::uint64_t rev = s.revision;

  ASSERT_TRUE(s.undo());
  EXPECT_EQ(text_of(s), "");
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0)));
  // Undo moves the revision forward, not back to the old number, so anything cached for a revision
  // is not mistaken for the restored text.
  EXPECT_EQ(s.revision, rev + 1);
  EXPECT_EQ(labels(s.history.redo_stack), std::vector<std::string>{"Typing"});

  ASSERT_TRUE(s.redo());
  EXPECT_EQ(text_of(s), "abc");
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 3)));
  EXPECT_EQ(labels(s.history.undo_stack), std::vector<std::string>{"Typing"});
  EXPECT_TRUE(s.history.redo_stack.empty());

  // Typing after a redo starts a new step.
  ASSERT_TRUE(s.execute("text.insert", text_param("d")));
  EXPECT_EQ(labels(s.history.undo_stack), (std::vector<std::string>{"Typing", "Typing"}));
}

TEST(Undo, UndoRedoAlternateBetweenTwoDocuments) {
  Session s = test_session(doc_of({"abc"}));
  s.selection = Selection::caret(at({0}, 3));
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  const doc::Document after = s.doc;
  // The first round undoes a step made by a command, the second one made by redo. Both must behave
  // alike, without steps piling up on either stack.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(text_of(s), "abc");
    EXPECT_EQ(s.history.undo_stack.size(), 0u);
    EXPECT_EQ(s.history.redo_stack.size(), 1u);
    ASSERT_TRUE(s.redo());
    EXPECT_EQ(s.doc, after);
    EXPECT_EQ(s.history.undo_stack.size(), 1u);
    EXPECT_EQ(s.history.redo_stack.size(), 0u);
  }
}

TEST(Undo, NewEditEmptiesTheRedoStack) {
  Session s = test_session(doc_of({"abc"}));
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  ASSERT_EQ(s.history.redo_stack.size(), 1u);
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  EXPECT_TRUE(s.history.redo_stack.empty());
  EXPECT_FALSE(s.redo());
}

TEST(Undo, EmptyStackReturnsFalseAndOnlyEndsTheTypingRun) {
  Session s = test_session(doc_of({"abc"}));
  // Set by hand, as nothing has been typed, to show that undo() clears the flag even when it
  // returns false.
  s.history.typing_run = true;
  const doc::Document before = s.doc;
  EXPECT_FALSE(s.undo());
  EXPECT_FALSE(s.history.typing_run);
  EXPECT_EQ(s.doc, before);
  EXPECT_EQ(s.revision, 1u);
  EXPECT_FALSE(s.dirty);
  s.history.typing_run = true;
  EXPECT_FALSE(s.redo());
  EXPECT_FALSE(s.history.typing_run);
}

TEST(Undo, FiveHundredAndOneEditsKeepFiveHundredSteps) {
  Session s = test_session(doc_of({""}));
  // Aligning isn't typing, so the 501 insertions don't merge. With room for 500 steps, the oldest
  // is dropped and trimmed becomes 1.
  for (int i = 0; i < 501; ++i) ASSERT_TRUE(s.execute("para.alignLeft", text_param("x")));
  EXPECT_EQ(s.history.undo_stack.size(), Session::kMaxUndoSteps);
  EXPECT_EQ(s.history.trimmed, 1u);
  while (s.undo()) {
  }
  // The oldest step left holds the document as it was before the second edit, which already had
  // one "x".
  EXPECT_EQ(text_of(s), "x");  // the first edit can no longer be undone
  EXPECT_EQ(s.history.redo_stack.size(), 500u);
  while (s.redo()) {
  }
  EXPECT_EQ(text_of(s), std::string(501, 'x'));
  EXPECT_EQ(s.history.undo_stack.size(), 500u);
  // Moving steps between the stacks drops none, so the count is still 1 after undoing and redoing
  // everything.
  EXPECT_EQ(s.history.trimmed, 1u);
}

// A step shares every block its edit left alone; the lists of blocks are the steps' own
// memory, and in a large document the oldest steps go once those lists pass the budget.
TEST(Undo, StepsShareUnchangedBlocksAndLargeDocumentsKeepFewerSteps) {
  // Large enough for the lists of block pointers to matter: with 16-byte pointers, a step's list
  // takes 1,600,000 bytes.
  constexpr std::size_t kParagraphs = 100'000;
  doc::Document large = doc::Document::create();
  large.body.clear();
  for (std::size_t i = 0; i < kParagraphs; ++i) large.body.push_back(doc::share_block(para("p")));
  Session s = test_session(std::move(large));
  constexpr int kEdits = 200;
  for (int i = 0; i < kEdits; ++i) ASSERT_TRUE(s.execute("para.alignLeft", text_param("x")));

  const doc::Blocks& before = s.history.undo_stack.back()->doc.body;
  ASSERT_EQ(before.size(), s.doc.body.size());
  std::size_t shared = 0;
  // Compares block pointers, not contents. Only paragraph 0, where the caret inserts, was copied
  // by the last edit, so one pointer differs.
  for (std::size_t i = 0; i < before.size(); ++i) shared += before[i] == s.doc.body[i] ? 1 : 0;
  EXPECT_EQ(shared, before.size() - 1);

  const std::size_t per_step = before.size() * sizeof(doc::BlockPtr);
  // Whole division gives the number of full lists that fit in the budget, and the check after it
  // makes sure that 200 edits really exceeded it.
  EXPECT_EQ(s.history.undo_stack.size(), Session::kMaxUndoBytes / per_step);
  EXPECT_LT(s.history.undo_stack.size(), static_cast<std::size_t>(kEdits));
  EXPECT_EQ(s.history.trimmed, kEdits - s.history.undo_stack.size());
  while (s.undo()) {
  }
  // The letters go in before the "p". Undoing every kept step leaves one "x" for each step that
  // was dropped.
  EXPECT_EQ(text_of(s), std::string(s.history.trimmed, 'x') + "p");  // the oldest edits stay
}

TEST(Undo, PushUndoStateRecordsAGivenStateAndEndsTheTypingRun) {
  // As an automatic correction does: the text as typed, then the corrected text.
  Session s = test_session(doc_of({""}));
  ASSERT_TRUE(s.execute("text.insert", text_param("\"")));
  // The state has to be recorded before s.doc is replaced, as the step must hold the text as
  // typed.
  s.push_undo_state("AutoFormat", s.doc, s.selection);
  s.doc = doc_of({"\u201C"});
  EXPECT_FALSE(s.history.typing_run);
  EXPECT_EQ(labels(s.history.undo_stack), (std::vector<std::string>{"Typing", "AutoFormat"}));

  ASSERT_TRUE(s.undo());
  EXPECT_EQ(text_of(s), "\"");
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(text_of(s), "");

  // It leaves the redo stack alone.
  s.push_undo_state("AutoFormat", s.doc, s.selection);
  // The two undone steps are still there, whereas an edit run through execute() would have emptied
  // the redo stack.
  EXPECT_EQ(s.history.redo_stack.size(), 2u);
}

TEST(Undo, UndoStepSharesBlocksWithTheDocument) {
  Session s = test_session(doc_of({"abc", "def", "ghi"}));
  s.push_undo("Edit");
  ASSERT_EQ(s.history.undo_stack.size(), 1u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(s.history.undo_stack.back()->doc.body[i], s.doc.body[i]);
  // Changing one paragraph copies that block only.
  ASSERT_TRUE(s.doc.insert_text(at({1}, 0), "x", {}));
  EXPECT_EQ(s.history.undo_stack.back()->doc.body[0], s.doc.body[0]);
  EXPECT_NE(s.history.undo_stack.back()->doc.body[1], s.doc.body[1]);
  EXPECT_EQ(para_text(s.history.undo_stack.back()->doc, {1}), "def");
}

}  // namespace
}  // namespace session_test
