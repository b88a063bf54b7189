/*
 * Tests Session::execute, the path a command takes from its identifier to its reply. An unknown,
 * protected or unavailable command is refused before its handler runs; otherwise the handler runs,
 * and a failure rolls the session back while a success normalises the selection and, for an edit,
 * advances the revision and the undo history. The status line takes the error of a failed handler,
 * not that of a refusal. Many tests set session fields directly between commands to reach the
 * state they need.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/session.h"
#include "session_test_util.h"

namespace session_test {
namespace {

Json text_param(std::string_view t) {
  Json p = Json::object();
  p["text"] = std::string(t);
  return p;
}

TEST(Dispatch, UnknownCommandChangesNothingNotEvenStatus) {
  Session s = test_session(doc_of({"abc"}));
  s.status = "earlier";
  const doc::Document before = s.doc;
  Reply r = s.execute("nope.cmd", Json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "unknown command `nope.cmd`");
  EXPECT_EQ(s.status, "earlier");
  EXPECT_EQ(s.doc, before);
  EXPECT_EQ(s.revision, 1u);
}

TEST(Dispatch, UnavailableCommandNamesItselfAndChangesNothing) {
  Session s = test_session(doc_of({"abc"}));
  Reply r = s.execute("table.insertRowBelow", Json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, CommandError::Kind::Unavailable);
  // The reason is wrapped with the command's identifier. The refusal comes before the handler, so
  // neither the status nor `last_edit` changes.
  EXPECT_EQ(r.error().fmt(), "not available: table.insertRowBelow: the cursor isn't in a table");
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_FALSE(s.last_edit.has_value());
  EXPECT_EQ(s.status, "");
  EXPECT_EQ(text_of(s), "abc");
}

TEST(Dispatch, ProtectionModes) {
  struct Case {
    const char* mode;
    const char* id;
    std::optional<std::string> error;  // none: the command runs
  };
  // readOnly and forms refuse edits with the same words, yet file.properties and
  // review.restrictEditing still run under readOnly. review.newComment passes in the comments mode
  // but not in readOnly. Moving the caret and zooming are not edits and go through. An empty or
  // unknown mode restricts nothing.
  const Case cases[] = {
      {"readOnly", "text.insert", "not available: text.insert: the document is protected (read only)"},
      {"forms", "para.alignLeft", "not available: para.alignLeft: the document is protected (read only)"},
      {"readOnly", "file.properties", std::nullopt},
      {"readOnly", "review.restrictEditing", std::nullopt},
      {"readOnly", "view.zoom", std::nullopt},
      {"readOnly", "caret.left", std::nullopt},
      {"readOnly", "review.newComment", "not available: review.newComment: the document is protected (read only)"},
      {"comments", "review.newComment", std::nullopt},
      {"comments", "review.reply", std::nullopt},
      {"comments", "file.properties", std::nullopt},
      {"comments", "para.alignLeft", "not available: para.alignLeft: only comments are allowed in this document"},
      {"comments", "text.insert", "not available: text.insert: only comments are allowed in this document"},
      {"", "text.insert", std::nullopt},
      {"somethingElse", "text.insert", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.id);
    doc::Document d = doc_of({"abc"});
    d.settings.protection = c.mode;
    Session s = test_session(std::move(d));
    const doc::Document before = s.doc;
    Reply r = s.execute(c.id, Json::object());
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().fmt(), *c.error);
      EXPECT_EQ(s.doc, before);
      EXPECT_TRUE(s.history.undo_stack.empty());
      EXPECT_FALSE(s.last_edit.has_value());
      EXPECT_EQ(s.status, "");
    } else {
      EXPECT_TRUE(r) << r.error().fmt();
    }
  }
}

TEST(Dispatch, TrackedChangesProtectionSwitchesTrackingOnForGood) {
  doc::Document d = doc_of({"abc"});
  d.settings.protection = "trackedChanges";
  Session s = test_session(std::move(d));
  ASSERT_TRUE(s.execute("view.zoom", Json::object()));
  EXPECT_FALSE(s.doc.settings.trackChanges);  // only editing commands apply protection
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  EXPECT_TRUE(s.doc.settings.trackChanges);
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  // The text goes back but the switch does not: undoing the edit must not turn tracking off in a
  // document whose protection asks for it.
  EXPECT_EQ(text_of(s), "abc");
  EXPECT_TRUE(s.doc.settings.trackChanges);
}

TEST(Dispatch, SuccessfulEditAdvancesTheSession) {
  Session s = test_session(doc_of({"abc"}));
  s.selection = Selection::caret(at({0}, 3));
  // In the test registry para.alignLeft inserts the `text` parameter, so a plain edit can be seen
  // in the document: "abc" with the caret at 3 becomes "abcd".
  Reply r = s.execute("para.alignLeft", text_param("d"));
  ASSERT_TRUE(r);
  EXPECT_EQ(text_of(s), "abcd");
  EXPECT_EQ(s.revision, 2u);
  EXPECT_TRUE(s.dirty);
  ASSERT_EQ(s.history.undo_stack.size(), 1u);
  EXPECT_EQ(s.history.undo_stack.back()->label, "Label of para.alignLeft");
  // A step keeps the document as it was before the command, which is what undo puts back.
  EXPECT_EQ(para_text(s.history.undo_stack.back()->doc), "abc");
  EXPECT_EQ((*r)["focus"]["off"], 4);
  ASSERT_TRUE(s.last_edit);
  EXPECT_EQ(s.last_edit->command, "para.alignLeft");
  EXPECT_EQ(s.last_edit->params, text_param("d"));
}

TEST(Dispatch, NonEditingCommandTakesNoStepAndKeepsRevision) {
  Session s = test_session(doc_of({"abc"}));
  ASSERT_TRUE(s.execute("view.zoom", Json::object()));
  // The zoom shows that the handler ran, so the empty stack and unchanged revision come from the
  // command not being an edit.
  EXPECT_EQ(s.view.zoom, 2.0F);
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_EQ(s.revision, 1u);
  EXPECT_FALSE(s.dirty);
  EXPECT_FALSE(s.last_edit.has_value());
}

// A failing handler that changed the document, the selection, both stacks, the typing run,
// the trim counter and the column selection leaves all of them as they were.
TEST(Dispatch, FailedHandlerRollsEverythingBack) {
  Session s = test_session(doc_of({"abc", "def"}));
  s.selection = Selection::caret(at({1}, 3));
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));  // one step on each stack
  ASSERT_TRUE(s.execute("text.insert", text_param("t")));  // an open typing run
  // Seven is an arbitrary count, so a rollback that reset the counter to 0 instead of restoring it
  // would be noticed.
  s.history.trimmed = 7;
  s.selection = Selection{at({0}, 1), at({1}, 2)};
  engine::session::ColumnSelection block{s.selection.anchor, s.selection.focus, {}, 1, 2};
  s.column_selection = block;

  const doc::Document doc_before = s.doc;
  const Selection sel_before = s.selection;
  // The stacks hold pointers to steps, so these copies compare equal later only if the same step
  // objects are in place.
  const auto undo_before = s.history.undo_stack;
  const auto redo_before = s.history.redo_stack;
  const std::uint64_t revision_before = s.revision;
  ASSERT_TRUE(s.history.typing_run);

  // One handler returns an error and the other throws; both have to end in the same rollback.
  // Their order matters, as the status and `last_edit` checked after the loop belong to the
  // second.
  for (const char* id : {"test.failAfterEdit", "test.throwAfterEdit"}) {
    SCOPED_TRACE(id);
    Reply r = s.execute(id, Json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(s.doc, doc_before);
    EXPECT_EQ(s.selection, sel_before);
    EXPECT_EQ(s.history.undo_stack, undo_before);  // the very same steps
    EXPECT_EQ(s.history.redo_stack, redo_before);
    EXPECT_TRUE(s.history.typing_run);
    EXPECT_EQ(s.history.trimmed, 7u);
    EXPECT_EQ(s.column_selection, block);
    EXPECT_EQ(s.revision, revision_before);
    EXPECT_EQ(s.status, r.error().fmt());
  }
  EXPECT_EQ(s.status, "test.throwAfterEdit panicked: kaboom");
  EXPECT_EQ(s.view.zoom, 3.0F);  // changed outside the snapshot by the first handler
  // The failed commands are still remembered for "edit.repeat".
  ASSERT_TRUE(s.last_edit);
  EXPECT_EQ(s.last_edit->command, "test.throwAfterEdit");
}

// Keystrokes of a typing run open no undo step: a failing one puts back the very blocks the
// body held before it, also after the body was changed outside any command, and the keys after
// it go on into the same run.
TEST(Dispatch, FailedKeystrokeInATypingRunPutsTheBodyBack) {
  Session s = test_session(doc_of({"abc", "def"}));
  s.selection = Selection::caret(at({1}, 3));
  ASSERT_TRUE(s.execute("text.insert", text_param("t")));  // opens the run and its step
  ASSERT_TRUE(s.execute("text.insert", text_param("u")));
  const auto check_failure_puts_back = [&](const std::string& what) {
    SCOPED_TRACE(what);
    // The copy shares its blocks with the session, so comparing block addresses tells a true
    // restore from a body rebuilt with equal contents. A failing ASSERT_ macro leaves just the
    // lambda, so the rest of the test still runs.
    const doc::Document before = s.doc;
    ASSERT_FALSE(s.execute("test.typeThenFail", Json::object()));
    EXPECT_EQ(s.doc, before);
    ASSERT_EQ(s.doc.body.size(), before.body.size());
    for (std::size_t i = 0; i < before.body.size(); ++i) EXPECT_EQ(s.doc.body[i].get(), before.body[i].get());
  };
  check_failure_puts_back("after a keystroke");
  // The body becomes "outside", "abc", "replaced", and offset 8 is the end of the last. No command
  // sees these changes, so a rollback that relied on the body as the last keystroke left it would
  // bring back "deftu".
  s.doc.body.insert(s.doc.body.begin(), doc::share_block(doc::Paragraph::from_text("outside", {})));
  s.doc.body[2] = doc::share_block(doc::Paragraph::from_text("replaced", {}));
  s.selection = Selection::caret(at({2}, 8));
  check_failure_puts_back("after the body changed outside a command");
  check_failure_puts_back("after a failure");
  ASSERT_TRUE(s.execute("text.insert", text_param("v")));
  EXPECT_EQ(text_of(s, {0}), "outside");
  EXPECT_EQ(text_of(s, {2}), "replacedv");
  // The run still has the step opened by "t", so undo goes back to the document before it: two
  // blocks and "def", with the direct changes gone as well.
  ASSERT_EQ(s.history.undo_stack.size(), 1u);
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  ASSERT_EQ(s.doc.body.size(), 2u);
  EXPECT_EQ(text_of(s, {1}), "def");
}

TEST(Dispatch, CaughtFailuresNameTheCommand) {
  Session s = test_session(doc_of({"abc"}));
  // This exception gives the session no message to report, so nothing follows the colon.
  Reply r = s.execute("test.throwOther", Json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "test.throwOther panicked: ");
  EXPECT_EQ(s.status, "test.throwOther panicked: ");

  s.status.clear();
  // The exception comes from the availability check here, yet the error has the same form as one
  // thrown by a handler.
  r = s.execute("test.badAvailability", Json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "test.badAvailability panicked: no such row");
  EXPECT_EQ(s.status, "");  // refused before the handler: nothing changed

  // The session stays usable.
  EXPECT_TRUE(s.execute("text.insert", text_param("x")));
}

TEST(Dispatch, MacroRecordingKeepsEditsCaretAndSelectCommandsEvenWhenTheyFail) {
  Session s = test_session(doc_of({"abc"}));
  s.recording = engine::session::MacroRecording{"m", {}};
  for (const char* id : {"text.insert", "view.zoom", "caret.left", "edit.undo", "select.addObject",
                         "test.failAfterEdit", "table.insertRowBelow", "nope.cmd"}) {
    (void)s.execute(id, text_param(id));
  }
  // Four of the eight commands are kept. view.zoom and edit.undo run but are left out, and
  // table.insertRowBelow and nope.cmd are refused before recording. test.failAfterEdit is kept, so
  // a step does not depend on the handler's success. The identifier doubles as the text so that a
  // step's parameters can be matched to its command.
  std::vector<std::string> recorded;
  for (const auto& step : s.recording->steps) {
    recorded.push_back(step.command);
    EXPECT_EQ(step.params, text_param(step.command));
  }
  EXPECT_EQ(recorded, (std::vector<std::string>{"text.insert", "caret.left", "select.addObject",
                                                "test.failAfterEdit"}));
}

TEST(Dispatch, SkipNextUndoFoldsOneCommandIntoTheStepOnTheStack) {
  Session s = test_session(doc_of({"abc"}));
  s.skip_next_undo = true;  // empty stack: the step is pushed anyway
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  EXPECT_EQ(s.history.undo_stack.size(), 1u);
  // The flag counts for one command and is cleared even when it had no effect. The second edit
  // joins the step on the stack; the third, without the flag, adds its own, giving 2.
  EXPECT_FALSE(s.skip_next_undo);
  s.skip_next_undo = true;
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  EXPECT_EQ(s.history.undo_stack.size(), 1u);
  EXPECT_FALSE(s.skip_next_undo);
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  EXPECT_EQ(s.history.undo_stack.size(), 2u);
}

TEST(Dispatch, CaretCommandLeavesTheEquationFirst) {
  Session s = test_session(doc_of({"abcdefgh"}));
  s.equation_edit = engine::session::EquationEdit{at({0}, 2), {}};
  // Leaving the equation set at offset 2 puts the caret at 5, three further on; caret.stay adds no
  // movement of its own to that.
  ASSERT_TRUE(s.execute("caret.stay", Json::object()));
  EXPECT_FALSE(s.equation_edit.has_value());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 5)));

  // Commands of other areas leave equation editing to normalisation, which drops it here
  // because no equation sits at the position.
  s.equation_edit = engine::session::EquationEdit{at({0}, 2), {}};
  s.selection = Selection::caret(at({0}, 1));
  ASSERT_TRUE(s.execute("view.zoom", Json::object()));
  EXPECT_FALSE(s.equation_edit.has_value());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 1)));
}

TEST(Dispatch, AddedObjectsClearedWhenTheSelectionMovesOrTheDocumentChanges) {
  Session s = test_session(doc_of({"abcdef"}));
  s.selection = Selection::caret(at({0}, 3));
  ASSERT_TRUE(s.execute("select.addObject", Json::object()));
  // Added positions belong to the selection and document they were made in; after an edit they
  // could point at other content.
  ASSERT_EQ(s.added_objects.size(), 1u);
  ASSERT_TRUE(s.execute("view.zoom", Json::object()));  // selection unchanged
  EXPECT_EQ(s.added_objects.size(), 1u);
  ASSERT_TRUE(s.execute("caret.left", Json::object()));  // selection moved
  EXPECT_TRUE(s.added_objects.empty());

  ASSERT_TRUE(s.execute("select.addObject", Json::object()));
  ASSERT_TRUE(s.execute("file.properties", Json::object()));  // edits, selection unchanged
  EXPECT_TRUE(s.added_objects.empty());
}

TEST(Dispatch, SuccessfulCommandsNormaliseTheSelectionAndTheDocument) {
  Session s = test_session(doc_of({"abc"}));
  s.selection = Selection{at({0}, 99), at({5}, 1)};
  ASSERT_TRUE(s.execute("view.zoom", Json::object()));
  // Offset 99 is cut to 3, the length of "abc". Path [5] has no block, so the focus moves to block
  // 0 and keeps offset 1. The anchor stays after the focus: normalising does not reorder the ends.
  EXPECT_EQ(s.selection, (Selection{at({0}, 3), at({0}, 1)}));

  s.doc.body.clear();  // an editing command leaves the body with a paragraph
  s.selection = Selection::caret(at({0}, 0));
  ASSERT_TRUE(s.execute("file.properties", Json::object()));
  ASSERT_EQ(s.doc.body.size(), 1u);
  EXPECT_TRUE(s.doc.body[0]->is_para());
}

// The dispatcher reads what it does around a handler from the command row's facts alone: an
// identifier of a family means nothing to it.
TEST(Dispatch, FactsComeFromTheRowNotTheIdentifier) {
  using engine::session::CommandFacts;
  using engine::session::HistoryKind;
  using engine::session::Protection;
  // Names and facts disagree in these rows: a.type is a typing command, text.insert and
  // file.guarded are plain edits, and caret.still is no caret move. A dispatcher that went by the
  // prefix would fail the checks below.
  std::vector<CommandSpec> specs;
  specs.push_back(spec("a.type", true, insert_at_caret, nullptr, {.history = HistoryKind::Typing}));
  specs.push_back(spec("text.insert", true, insert_at_caret));  // plain facts under a typing name
  specs.push_back(spec("a.exempt", true, insert_at_caret, nullptr, {.protection = Protection::Exempt}));
  specs.push_back(spec("file.guarded", true, insert_at_caret));
  specs.push_back(spec("a.move", false, reply_selection, nullptr,
                       {.history = HistoryKind::CaretMove, .leaves_equation = true}));
  specs.push_back(spec("caret.still", false, reply_selection));
  specs.push_back(spec("a.keep", true, insert_at_caret, nullptr, {.keeps_added_objects = true}));
  specs.push_back(spec("a.replay", true, insert_at_caret, nullptr, {.history = HistoryKind::Replays}));
  const auto registry = std::make_shared<const CommandRegistry>(CommandRegistry::from_specs(std::move(specs)));
  Session s(doc_of({"abcdefgh"}), services_with(registry));

  // Two a.type calls share step 1, and caret.still does not end the run. a.move does, so the next
  // a.type opens step 2; the two text.insert calls are plain edits and open steps 3 and 4.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(s.execute("a.type", Json::object()));
  ASSERT_EQ(s.history.undo_stack.size(), 1u);
  EXPECT_EQ(s.history.undo_stack.back()->label, engine::session::kTypingLabel);
  ASSERT_TRUE(s.execute("caret.still", Json::object()));  // no caret move by its facts
  ASSERT_TRUE(s.execute("a.type", Json::object()));
  EXPECT_EQ(s.history.undo_stack.size(), 1u);
  ASSERT_TRUE(s.execute("a.move", Json::object()));  // ends the typing run
  ASSERT_TRUE(s.execute("a.type", Json::object()));
  EXPECT_EQ(s.history.undo_stack.size(), 2u);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(s.execute("text.insert", Json::object()));
  EXPECT_EQ(s.history.undo_stack.size(), 4u);
  EXPECT_EQ(s.history.undo_stack.back()->label, "Label of text.insert");

  s.equation_edit = engine::session::EquationEdit{at({0}, 2), {}};
  s.selection = Selection::caret(at({0}, 1));
  ASSERT_TRUE(s.execute("caret.still", Json::object()));  // the caret stays
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 1)));
  s.equation_edit = engine::session::EquationEdit{at({0}, 2), {}};
  ASSERT_TRUE(s.execute("a.move", Json::object()));  // the caret goes after the equation
  EXPECT_FALSE(s.equation_edit.has_value());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 5)));

  // a.keep edits the document, which would otherwise clear the added positions, as file.properties
  // does in an earlier test; the fact in its row prevents that.
  s.added_objects = {at({0}, 1)};
  ASSERT_TRUE(s.execute("a.keep", Json::object()));
  EXPECT_EQ(s.added_objects.size(), 1u);

  ASSERT_TRUE(s.execute("a.replay", Json::object()));  // an edit that repeat does not remember
  EXPECT_EQ(s.last_edit->command, "a.keep");

  s.doc.settings.protection = "readOnly";
  EXPECT_TRUE(s.execute("a.exempt", Json::object()));
  // file.properties runs under readOnly in the protection test, but the prefix earns nothing:
  // file.guarded has no exemption in its row and is refused, while a.exempt passes.
  const Reply refused = s.execute("file.guarded", Json::object());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().fmt(), "not available: file.guarded: the document is protected (read only)");
}

}  // namespace
}  // namespace session_test
