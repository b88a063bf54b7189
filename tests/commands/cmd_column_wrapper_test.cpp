// The command wrapper's rules with stand-in handlers under the real identifiers: the stale
// block, column mode switching, the block-aware commands, the extension path of caret
// commands and the per-row run. Blocks are set directly, so no layout is needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/listing.h"
#include "commands/text/column.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using engine::session::ColumnSelection;
using engine::session::RowRange;

// What each stand-in handler saw.
struct Call {
  std::string id;
  // The parameters as they reached the handler, after any change by the wrapper.
  Json params;
  // A copy taken on entry, so it keeps the selection the wrapper prepared even when the handler
  // moves it afterwards.
  Selection selection;
};

// One log shared by all handlers and tests of this file. It lives as long as the process, so it
// has to be cleared before each test and before each round of a loop that counts calls.
std::vector<Call>& calls() {
  static std::vector<Call> log;
  return log;
}

// The handler only logs and leaves the session alone. Its reply carries the id, which lets a test
// tell a handler's reply from one the wrapper built.
engine::session::CommandHandler recording(std::string id) {
  return [id](Session& s, const Json& params) -> Reply {
    calls().push_back(Call{id, params, s.selection});
    return Json{{"handler", id}};
  };
}

// Writes an "X" at the caret, like typing.
Reply typing(Session& s, const Json& params) {
  // The logged id is fixed, so a call through "edit.paste", which shares this handler, is logged
  // as "text.insert" too.
  calls().push_back(Call{"text.insert", params, s.selection});
  // Inserts at the focus and ignores the anchor: any selected text must already have been removed
  // by the wrapper.
  auto end = s.doc.insert_text(s.selection.focus, "X", s.caret_char_props());
  if (!end) return engine::session::fail(CommandError::from_edit_error(end.error()));
  s.selection = Selection::caret(*end);
  return commands::selection_reply(s);
}

// Upper-cases the selected row; fails on a row starting at offset 9 when asked.
Reply upper_case(Session& s, const Json& params) {
  calls().push_back(Call{"format.changeCase", params, s.selection});
  // "failAt" is a body paragraph's index, compared with the path of the row's anchor; 1 refuses
  // the row in the second paragraph.
  if (params.contains("failAt") && s.selection.anchor.path == doc::Path{params["failAt"].get<std::uint32_t>()}) {
    return engine::session::fail(CommandError::failed("row refused"));
  }
  auto [start, end] = s.selection.ordered();
  auto p = s.doc.para_mut(start.story, start.path);
  // The end is exclusive: bytes 1 to 3 turn "abcdef" into "aBCdef".
  for (std::uint64_t i = start.off; i < end.off; ++i) {
    char& c = (*p)->text[i];
    // Only ASCII small letters change; 'b' is 98 and becomes 66, 'B'. The byte count stays the
    // same, so the offsets of the rows remain valid.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return Json{{"handler", "format.changeCase"}};
}

// One line down: the next paragraph at the same offset.
Reply down(Session& s, const Json& params) {
  calls().push_back(Call{"caret.down", params, s.selection});
  doc::Pos next = s.selection.focus;
  next.path[0] += 1;
  // The check comes before the selection is touched, so a failure on the last paragraph leaves it
  // as it was.
  if (!s.doc.para_at(next.story, next.path)) return engine::session::fail(CommandError::failed("no line below"));
  s.selection.focus = next;
  // With "extend" the anchor stays and only the focus moves, which is what growing a block relies
  // on.
  if (!params.value("extend", false)) s.selection.anchor = next;
  return Json{{"handler", "caret.down"}};
}

// A stand-in with the real command's row facts: its edits flag is given, what it does over a
// column selection is its row's.
CommandSpec stand_in(const char* id, bool edits, engine::session::CommandHandler handler) {
  static const CommandRegistry real = commands::build_registry();
  const CommandSpec* row = real.find(id);
  EXPECT_NE(row, nullptr) << id;
  // The check above does not end the test on a missing row, hence the guard before the facts are
  // read.
  return spec(id, edits, std::move(handler), nullptr, row != nullptr ? row->facts : engine::session::CommandFacts{});
}

std::shared_ptr<const CommandRegistry> wrapper_registry() {
  std::vector<CommandSpec> specs;
  // These are registered as not editing; the list after it is registered as editing.
  for (const char* id : {"edit.copy", "view.marks", "select.column"}) specs.push_back(stand_in(id, false, recording(id)));
  for (const char* id : {"edit.cut", "text.delete", "text.backspace", "text.deleteWordBack",
                         "text.deleteWordForward", "format.bold", "para.alignLeft", "insert.pageBreak",
                         "format.clear"}) {
    specs.push_back(stand_in(id, true, recording(id)));
  }
  specs.push_back(stand_in("text.insert", true, typing));
  specs.push_back(stand_in("edit.paste", true, typing));
  specs.push_back(stand_in("edit.pasteFormat", true, recording("edit.pasteFormat")));
  specs.push_back(stand_in("format.changeCase", true, upper_case));
  specs.push_back(stand_in("caret.down", false, down));
  specs.push_back(stand_in("caret.set", false, recording("caret.set")));
  specs.push_back(stand_in("select.collapse", false, recording("select.collapse")));
  return std::make_shared<const CommandRegistry>(commands::registry_of(std::move(specs)));
}

class Wrapper : public ::testing::Test {
 protected:
  // The log outlives each test, so counts would include earlier calls without this.
  void SetUp() override { calls().clear(); }

  // Three paragraphs with a block over bytes 1..3 of each.
  static Session blocked() {
    Session s(doc_of({"abcdef", "ghijkl", "mnopqr"}), without_layout(services_with(wrapper_registry())));
    // The selection must equal the block's anchor and focus; a block that disagrees with the
    // selection counts as stale and is dropped.
    s.selection = Selection{at({0}, 1), at({2}, 3)};
    s.column_selection = ColumnSelection{s.selection.anchor, s.selection.focus,
                                         {RowRange{at({0}, 1), at({0}, 3)}, RowRange{at({1}, 1), at({1}, 3)},
                                          RowRange{at({2}, 1), at({2}, 3)}},
                                         10, 30};
    return s;
  }
};

TEST_F(Wrapper, StaleBlockIsDroppedAndColumnModeEnds) {
  Session s = blocked();
  s.column_mode = true;
  s.selection = Selection::caret(at({1}, 0));  // moved without the block
  // Even a command that only reads drops the stale block, and its handler still runs once.
  session_run_test::run_ok(s, "view.marks", Json::object());
  EXPECT_FALSE(s.column_selection);
  EXPECT_FALSE(s.column_mode);
  ASSERT_EQ(calls().size(), 1u);
}

// Without a block, which commands end column mode; each still reaches its handler unchanged.
TEST_F(Wrapper, ColumnModeSwitchingWithoutABlock) {
  const struct {
    const char* id;
    bool stays_on;
  } cases[] = {
      {"caret.set", false},   {"select.collapse", false}, {"text.insert", false}, {"insert.pageBreak", false},
      {"format.bold", true},  {"para.alignLeft", true},   {"view.marks", true},   {"edit.copy", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    calls().clear();
    // A new session for each case, because a command may have switched column mode off.
    Session s(doc_of({"abc"}), without_layout(services_with(wrapper_registry())));
    s.column_mode = true;
    // An extra key that no handler uses: finding it unchanged in the log shows that the wrapper
    // passed the parameters through.
    const Json params = {{"k", 1}};
    session_run_test::run_ok(s, c.id, params);
    EXPECT_EQ(s.column_mode, c.stays_on);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].params, params);
  }
}

TEST_F(Wrapper, CopyAndCutTakeTheRowsWithoutTheHandler) {
  Session s = blocked();
  Json r = session_run_test::run_ok(s, "edit.copy", Json::object());
  // Bytes 1 to 3 of each row, top to bottom, joined by line feeds.
  EXPECT_EQ(r, (Json{{"text", "bc\nhi\nno"}}));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(s.clipboard_text, "bc\nhi\nno");
  ASSERT_TRUE(s.clipboard);
  ASSERT_EQ(s.clipboard->blocks.size(), 3u);
  EXPECT_EQ(s.clipboard->blocks[1].para()->text, "hi");
  // An ordinary copy fills the ring, but a block copy goes to the clipboard only.
  EXPECT_TRUE(s.clipboard_ring.empty());
  EXPECT_NE(s.column_ranges(), nullptr);  // the block stays

  // The cut works on the same block, which is possible because the copy left it in place.
  r = session_run_test::run_ok(s, "edit.cut", Json::object());
  EXPECT_EQ(r, (Json{{"text", "bc\nhi\nno"}}));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(text_of(s, {0}), "adef");
  EXPECT_EQ(text_of(s, {1}), "gjkl");
  EXPECT_EQ(text_of(s, {2}), "mpqr");
  // After the rows are gone the caret stands where the first row began.
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 1)));
  EXPECT_FALSE(s.column_selection);
}

TEST_F(Wrapper, EmptyRowsCopyAsEmptyParagraphs) {
  Session s(doc_of({"", "", ""}), without_layout(services_with(wrapper_registry())));
  s.selection = Selection{at({0}, 0), at({2}, 0)};
  s.column_selection = ColumnSelection{s.selection.anchor, s.selection.focus,
                                       {RowRange{at({0}, 0), at({0}, 0)}, RowRange{at({1}, 0), at({1}, 0)},
                                        RowRange{at({2}, 0), at({2}, 0)}},
                                       0, 0};
  session_run_test::run_ok(s, "edit.copy", Json::object());
  // Three empty rows still give three paragraphs, so the text is just the two separators between
  // them.
  EXPECT_EQ(s.clipboard_text, "\n\n");
  ASSERT_TRUE(s.clipboard);
  EXPECT_EQ(s.clipboard->blocks.size(), 3u);
}

TEST_F(Wrapper, DeleteCommandsEmptyTheRows) {
  // With a block, direction and word size make no difference: all four remove exactly the rows'
  // bytes, and no handler is called.
  for (const char* id : {"text.delete", "text.backspace", "text.deleteWordBack", "text.deleteWordForward"}) {
    SCOPED_TRACE(id);
    calls().clear();
    Session s = blocked();
    s.column_mode = true;
    Json r = session_run_test::run_ok(s, id, Json::object());
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(text_of(s, {1}), "gjkl");
    EXPECT_EQ(r, commands::selection_reply(s));
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 1)));
    EXPECT_FALSE(s.column_mode);
  }
}

TEST_F(Wrapper, TypingAndPastingReplaceTheRowsThenRunOnce) {
  for (const char* id : {"text.insert", "edit.paste"}) {
    SCOPED_TRACE(id);
    calls().clear();
    Session s = blocked();
    session_run_test::run_ok(s, id, Json::object());
    ASSERT_EQ(calls().size(), 1u);
    // The handler already sees a caret at the first row, so the rows were removed before it ran.
    EXPECT_EQ(calls()[0].selection, Selection::caret(at({0}, 1)));
    // "abcdef" first loses "bc" and then gets the "X" at offset 1. The other rows only lose their
    // bytes, because the handler runs once and not per row.
    EXPECT_EQ(text_of(s, {0}), "aXdef");
    EXPECT_EQ(text_of(s, {2}), "mpqr");
    EXPECT_FALSE(s.column_selection);
  }
}

TEST_F(Wrapper, FormatParagraphAndReadOnlyCommandsRunOnceKeepingTheBlock) {
  // Paste Formatting formats the block as the other formatting commands do: it removes no text.
  for (const char* id : {"format.bold", "para.alignLeft", "view.marks", "select.column", "edit.pasteFormat"}) {
    SCOPED_TRACE(id);
    calls().clear();
    Session s = blocked();
    const Selection before = s.selection;
    Json r = session_run_test::run_ok(s, id, Json::object());
    // The handler's own reply comes back unchanged, and it saw the whole selection rather than
    // single rows.
    EXPECT_EQ(r, (Json{{"handler", id}}));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].selection, before);
    EXPECT_NE(s.column_ranges(), nullptr);
  }
}

TEST_F(Wrapper, OtherEditingCommandsCollapseAtTheFirstRow) {
  Session s = blocked();
  session_run_test::run_ok(s, "insert.pageBreak", Json::object());
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].selection, Selection::caret(at({0}, 1)));
  EXPECT_FALSE(s.column_selection);
  // Unlike typing, this command removes nothing: the block is given up and the rows keep their
  // text.
  EXPECT_EQ(text_of(s, {1}), "ghijkl");
}

TEST_F(Wrapper, PerRowRunVisitsNonEmptyRowsLastFirst) {
  Session s = blocked();
  // The rows are copied out, changed and assigned back as a whole.
  std::vector<engine::session::RowRange> rows = s.column_selection->rows.get();
  // End equal to start makes the middle row empty, so only two of the three rows should reach the
  // handler.
  rows[1].end = rows[1].start;  // an empty row
  s.column_selection->rows = std::move(rows);
  Json r = session_run_test::run_ok(s, "format.changeCase", Json::object());
  ASSERT_EQ(calls().size(), 2u);
  // Going from the last row to the first keeps the positions of the rows still to be visited valid
  // while text changes.
  EXPECT_EQ(calls()[0].selection, (Selection{at({2}, 1), at({2}, 3)}));
  EXPECT_EQ(calls()[1].selection, (Selection{at({0}, 1), at({0}, 3)}));
  EXPECT_EQ(text_of(s, {0}), "aBCdef");
  EXPECT_EQ(text_of(s, {1}), "ghijkl");
  EXPECT_EQ(text_of(s, {2}), "mNOpqr");
  // The handler saw one row at a time, but afterwards the selection spans the block again.
  EXPECT_EQ(s.selection, (Selection{at({0}, 1), at({2}, 3)}));
  // The rows are read after the change, hence the capitals; the skipped row still has its entry as
  // an empty string.
  EXPECT_EQ(r["rows"], (Json{"BC", "", "NO"}));
  EXPECT_FALSE(r["columnMode"].get<bool>());

  // "format.clear" takes the same path.
  calls().clear();
  session_run_test::run_ok(s, "format.clear", Json::object());
  EXPECT_EQ(calls().size(), 2u);
}

TEST_F(Wrapper, PerRowFailureStopsAndRollsBack) {
  Session s = blocked();
  // A full copy, so the comparison covers the whole document and not just the rows.
  const doc::Document before = s.doc;
  const ColumnSelection block = *s.column_selection;
  // The row in paragraph 2 is changed first, then paragraph 1 refuses, and paragraph 0 is never
  // reached. The capitals already written must be taken back.
  EXPECT_EQ(session_run_test::run_error(s, "format.changeCase", Json{{"failAt", 1}}), "row refused");
  EXPECT_EQ(calls().size(), 2u);  // the last row, then the failing one
  EXPECT_EQ(s.doc, before);
  EXPECT_EQ(s.column_selection, block);
}

TEST_F(Wrapper, ExtensionPathForcesExtendAndAnswersTheColumnReply) {
  const struct {
    Json given;
    // "extend" is forced to true even where false was given, and other keys are kept. Parameters
    // that are no object, such as 5 or an array, are replaced by an object with "extend" alone.
    Json seen;
  } cases[] = {
      {Json::object(), Json{{"extend", true}}},
      {Json{{"extend", false}, {"k", 1}}, Json{{"extend", true}, {"k", 1}}},
      {Json(5), Json{{"extend", true}}},
      {Json::array({1}), Json{{"extend", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given.dump());
    calls().clear();
    Session s(doc_of({"abc", "def", "ghi"}), without_layout(services_with(wrapper_registry())));
    s.column_mode = true;
    s.selection = Selection::caret(at({0}, 1));
    // The block starts as a single point with both edges at 12, so any growth seen below comes
    // from the command.
    commands::column::set_column_selection(s, at({0}, 1), at({0}, 1), 12, 12);
    Json r = session_run_test::run_ok(s, "caret.down", c.given);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].params, c.seen);
    // The handler's reply is dropped in favour of the column reply.
    EXPECT_FALSE(r.contains("handler"));
    EXPECT_TRUE(r["columnMode"].get<bool>());
    ASSERT_TRUE(s.column_selection);
    EXPECT_EQ(s.column_selection->anchor, at({0}, 1));
    // Only the focus went one paragraph down; the anchor stays at the start of the block.
    EXPECT_EQ(s.column_selection->focus, at({1}, 1));
    EXPECT_EQ(s.column_selection->head_x, 12);  // no goal x and no layout: the old edge
    EXPECT_EQ(s.selection, (Selection{at({0}, 1), at({1}, 1)}));
  }
}

TEST_F(Wrapper, ExtensionUsesTheGoalXAndKeepsTheBlockOnFailure) {
  Session s(doc_of({"abc", "def"}), without_layout(services_with(wrapper_registry())));
  s.column_mode = true;
  commands::column::set_column_selection(s, at({0}, 1), at({0}, 1), 12, 12);
  s.goal_x = 40;
  session_run_test::run_ok(s, "caret.down", Json::object());
  // The moving edge takes the goal x of 40, while the anchor's edge keeps its 12.
  EXPECT_EQ(s.column_selection->head_x, 40);
  EXPECT_EQ(s.column_selection->anchor_x, 12);
  const ColumnSelection block = *s.column_selection;
  // The focus is already in the second and last paragraph, so another step down fails and must
  // leave block and mode untouched.
  EXPECT_EQ(session_run_test::run_error(s, "caret.down", Json::object()), "no line below");
  EXPECT_EQ(s.column_selection, block);
  EXPECT_TRUE(s.column_mode);

  // "caret.set" is an ordinary command: column mode ends, the handler sees its own params.
  calls().clear();
  session_run_test::run_ok(s, "caret.set", Json{{"k", 2}});
  EXPECT_FALSE(s.column_mode);
  EXPECT_EQ(calls().back().params, (Json{{"k", 2}}));
}

TEST_F(Wrapper, ExtensionWithoutABlockAnswersAnEmptyColumnReply) {
  Session s(doc_of({"abc", "def"}), without_layout(services_with(wrapper_registry())));
  s.column_mode = true;
  // Column mode is on but no block was set. The command still succeeds with the column reply,
  // whose row list is empty, and no block appears.
  Json r = session_run_test::run_ok(s, "caret.down", Json::object());
  EXPECT_EQ(r["rows"], Json::array());
  EXPECT_FALSE(s.column_selection);
}

}  // namespace
