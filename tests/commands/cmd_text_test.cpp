// The typing commands through the session's dispatcher with the program's registry: typed
// text and its conversions, the fixed characters, Tab and Shift+Tab in lists and tables, the
// Backspace ladder, Backspace and Delete beside tables, grapheme clusters, tracked deletions,
// word deletions, indent steps and the merging of typing into one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/table.h"
#include "commands/command_kit.h"
#include "commands/format/lists.h"
#include "commands/format/para.h"
#include "commands/text/text.h"
#include "engine/session.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;

// Gives one entry per top-level block, so comparing the whole vector checks order and count as
// well as text. A table shows only as "<table>", and tests that care about its cells look at them
// through the caret or the table itself.
std::vector<std::string> texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : s.doc.body) out.push_back(b->para() != nullptr ? b->para()->text : "<table>");
  return out;
}

// A failed command is recorded without stopping the test, and the caller then gets a null Json.
// Later checks still run, so the first failure reported is the one to read.
Json run(Session& s, std::string_view id, const Json& params = Json::object()) {
  Reply r = s.execute(id, params);
  EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().fmt());
  return r ? *r : Json();
}

// Success comes back as "<ok>", so a command that wrongly succeeds shows up as a plain string
// mismatch against the expected message.
std::string error_of(Session& s, std::string_view id, const Json& params) {
  Reply r = s.execute(id, params);
  return r ? std::string("<ok>") : r.error().fmt();
}

// The pointer goes into the session's current document, so the tests fetch it again after each
// command that edits instead of keeping an old one.
const doc::Paragraph* body_para(const Session& s, doc::Path path) {
  return s.doc.para_at(doc::StoryRef::body(), path);
}

// Changes the paragraph directly, not through a command, which is how the tests set up formatting.
// The result is dereferenced twice with no check, so the path must name an existing body
// paragraph.
doc::Paragraph& para_mut(Session& s, doc::Path path) { return **s.doc.para_mut(doc::StoryRef::body(), path); }

// A body of one paragraph, a 2x2 table with the cell texts "a" "b" / "c" "d", and the given
// paragraphs after it.
doc::Document with_table(std::initializer_list<std::string_view> before,
                         std::initializer_list<std::string_view> after) {
  // The table's body index equals the number of texts in `before`: one text puts it at {1}, two
  // put it at {2}. The paths in the tests depend on this.
  doc::Document d = doc_of(before);
  doc::Table t = doc::Table::create(2, 2, 200);
  const char* names[2][2] = {{"a", "b"}, {"c", "d"}};
  for (int r = 0; r < 2; ++r) {
    // Each cell ends up with exactly one paragraph, so a caret path such as {1, 0, 1, 0} reads as
    // body block 1, row 0, cell 1, block 0 in that cell, which is the text "b".
    for (int c = 0; c < 2; ++c) t.rows[r].cells[c].blocks = doc::Blocks{doc::share_block(para(names[r][c]))};
  }
  d.body.push_back(doc::share_block(std::move(t)));
  for (std::string_view a : after) d.body.push_back(doc::share_block(para(a)));
  return d;
}

TEST(TypingCommands, InsertConvertsBreaksAndLeavesTheCaretAfterTheText) {
  struct Case {
    std::string text;
    std::vector<std::string> paras;
    doc::Pos caret;
  };
  // Each text is typed between "he" and "llo", and offsets count bytes. A carriage return or
  // U+2029 splits the paragraph. In "\r\n" only the "\r" splits, and the "\n" stays as a line
  // break at the start of the new paragraph, so the caret lands at 2, after "\nb". A vertical tab
  // becomes "\n" without a split, which gives 2 + 3 = 5. A typed U+FFFC is dropped, which gives 2
  // + 2 = 4.
  const Case cases[] = {
      {"abc", {"heabcllo"}, at({0}, 5)},
      {"a\rb", {"hea", "bllo"}, at({1}, 1)},
      {"a\u2029b", {"hea", "bllo"}, at({1}, 1)},
      {"a\r\nb", {"hea", "\nbllo"}, at({1}, 2)},
      {"a\vb", {"hea\nbllo"}, at({0}, 5)},
      {"a\uFFFCb", {"heabllo"}, at({0}, 4)},
      {"x\r", {"hex", "llo"}, at({1}, 0)},
  };
  for (const Case& c : cases) {
    Session s(doc_of({"hello"}), program_services());
    s.selection = Selection::caret(at({0}, 2));
    run(s, "text.insert", Json{{"text", c.text}});
    EXPECT_EQ(texts(s), c.paras) << c.text;
    EXPECT_EQ(s.selection, Selection::caret(c.caret)) << c.text;
  }
}

TEST(TypingCommands, InsertRejectsMissingTextAndTypesOverTheSelection) {
  Session s(doc_of({"hello"}), program_services());
  EXPECT_EQ(error_of(s, "text.insert", Json::object()), "bad parameters: `text` (string) is required");
  // A value of the wrong type is refused with the same message as a missing one.
  EXPECT_EQ(error_of(s, "text.insert", Json{{"text", 5}}), "bad parameters: `text` (string) is required");
  EXPECT_EQ(texts(s), std::vector<std::string>{"hello"});
  // A refused command must leave no undo step behind, or the user would have to undo something
  // that never happened.
  EXPECT_TRUE(s.history.undo_stack.empty());

  s.selection = Selection{at({0}, 1), at({0}, 4)};
  // Empty text is valid and still replaces the selection: bytes 1 to 4 of "hello" go, leaving "ho"
  // with the caret where the selection began.
  run(s, "text.insert", Json{{"text", ""}});
  EXPECT_EQ(texts(s), std::vector<std::string>{"ho"});
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 1)));

  s.selection = Selection{at({0}, 0), at({0}, 1)};
  // Raw text replaces the selection too, here the "h" of "ho".
  run(s, "text.insert", Json{{"text", "J"}, {"raw", true}});
  EXPECT_EQ(texts(s), std::vector<std::string>{"Jo"});
}

TEST(TypingCommands, FixedCharactersAreTypedWithoutSplitting) {
  // All of these stay inside the one paragraph, including the page and column breaks, which are
  // stored as control characters in its text.
  const std::pair<std::string_view, std::string> cases[] = {
      {"text.lineBreak", "\n"},       {"text.pageBreak", "\f"},        {"text.columnBreak", "\x0e"},
      {"text.nbsp", "\u00a0"},        {"text.nbHyphen", "\u2011"},     {"text.optionalHyphen", "\u00ad"},
  };
  for (const auto& [id, ch] : cases) {
    Session s(doc_of({"ab"}), program_services());
    s.selection = Selection::caret(at({0}, 1));
    run(s, id);
    EXPECT_EQ(texts(s), std::vector<std::string>{"a" + ch + "b"}) << id;
    // The caret moves by the character's length in bytes, not by one: 1 + 1 = 2 for a line break,
    // 1 + 2 = 3 for U+00A0 and 1 + 3 = 4 for U+2011.
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 1 + ch.size()))) << id;
  }
}

TEST(TypingCommands, TypingTakesCaretFormattingButNoTrackingMarksOfTheRunBefore) {
  doc::Document d = doc_of({"old"});
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Format, "x", ""});
  doc::Paragraph& p = *d.body[0]->para();
  p.runs[0].props.bold = true;
  // The existing run carries a pending format change as well as bold. Typed text should take over
  // the bold but not the change record, which belongs to the old text alone.
  p.runs[0].props.fmtChange = doc::PropChange<doc::CharProps>{};
  Session s(std::move(d), program_services());
  s.doc.settings.trackChanges = true;
  // Selects "ld". With tracking on, typing over it keeps those letters and marks them deleted, so
  // old and new text are both present afterwards.
  s.selection = Selection{at({0}, 1), at({0}, 3)};
  run(s, "text.insert", Json{{"text", "ne"}});
  const doc::Paragraph& after = *body_para(s, {0});
  EXPECT_EQ(after.text, "oneld");  // typed before the text marked deleted
  // The single run is now cut into "o", "ne" and "ld". The count must hold before index 1 can be
  // taken as the typed run.
  ASSERT_EQ(after.runs.size(), 3u);
  const doc::Run& typed = after.runs[1];
  EXPECT_EQ(typed.len, 2u);
  EXPECT_EQ(typed.props.bold, std::optional<bool>(true));
  EXPECT_FALSE(typed.props.fmtChange.has_value());
  EXPECT_FALSE(typed.props.del.has_value());
  ASSERT_TRUE(typed.props.ins.has_value());
  // The insertion mark is an index into the document's revisions. The entry it leads to must be an
  // insertion by the session's author, not the format revision by "x" added above.
  EXPECT_EQ(s.doc.revisions[*typed.props.ins].kind, doc::RevisionKind::Insert);
  EXPECT_EQ(s.doc.revisions[*typed.props.ins].author, s.author);
  // Looks through the runs for a deletion mark. The typed run was shown above to have none, so a
  // hit can only come from the old text.
  bool deleted = false;
  for (const doc::Run& r : after.runs) deleted = deleted || r.props.del.has_value();
  EXPECT_TRUE(deleted);
}

TEST(TypingCommands, TabAndShiftTabInListItems) {
  struct Case {
    std::string_view id;
    std::uint8_t level;
    std::uint64_t off;
    std::uint8_t want_level;
    std::string want_text;
  };
  // Tab changes the level only at the start of the item; at offset 2 it types a tab character,
  // giving "it\tem". Shift+Tab lowers the level from offset 2 as well. Levels stop at 0 and 8,
  // where the key leaves both level and text alone.
  const Case cases[] = {
      {"text.tab", 3, 0, 4, "item"},    {"text.tab", 8, 0, 8, "item"},   {"text.tab", 3, 2, 3, "it\tem"},
      {"text.backTab", 3, 2, 2, "item"}, {"text.backTab", 0, 0, 0, "item"},
  };
  for (const Case& c : cases) {
    Session s(doc_of({"item"}), program_services());
    para_mut(s, {0}).props.numbering = doc::NumRef{5, c.level};
    s.selection = Selection::caret(at({0}, c.off));
    run(s, c.id);
    const doc::Paragraph& p = *body_para(s, {0});
    // The list number 5 has to survive, as only the level may change. The level is cast to int for
    // the message because a std::uint8_t would print as a character.
    EXPECT_EQ(p.props.numbering, (doc::NumRef{5, c.want_level})) << c.id << " " << int(c.level);
    EXPECT_EQ(p.text, c.want_text) << c.id;
  }
}

TEST(TypingCommands, TabOverSeveralParagraphsIndentsAndInsideOneReplaces) {
  Session s(doc_of({"one", "two"}), program_services());
  // The selection touches only part of each paragraph, yet both are indented whole and none of the
  // selected text is replaced.
  s.selection = Selection{at({0}, 1), at({1}, 1)};
  run(s, "text.tab");
  EXPECT_EQ(body_para(s, {0})->props.indentLeft, std::optional<float>(36));
  EXPECT_EQ(body_para(s, {1})->props.indentLeft, std::optional<float>(36));
  EXPECT_EQ(texts(s), (std::vector<std::string>{"one", "two"}));

  // Within a single paragraph the same key replaces the selected text instead: the "n" of "one"
  // becomes a tab.
  s.selection = Selection{at({0}, 1), at({0}, 2)};
  run(s, "text.tab");
  EXPECT_EQ(texts(s)[0], "o\te");

  // Shift+Tab outside lists and tables outdents.
  s.selection = Selection::caret(at({1}, 0));
  run(s, "text.backTab");
  // The indent goes from 36 back to a stored 0; the value is not cleared.
  EXPECT_EQ(body_para(s, {1})->props.indentLeft, std::optional<float>(0));
}

TEST(TypingCommands, TabMovesThroughTableCellsAndAppendsARowAtTheEnd) {
  Session s(with_table({"before"}, {"after"}), program_services());
  s.selection = Selection::caret(at({1, 0, 0, 0}, 0));
  run(s, "text.tab");
  EXPECT_EQ(s.selection, (Selection{at({1, 0, 1, 0}, 0), at({1, 0, 1, 0}, 1)}));  // the next cell's content
  run(s, "text.tab");
  EXPECT_EQ(s.selection, (Selection{at({1, 1, 0, 0}, 0), at({1, 1, 0, 0}, 1)}));  // wraps to the next row

  // Starts in the last cell, where there is no next cell to go to. Tab then adds a third row with
  // as many cells as the others and puts the caret in its first cell.
  s.selection = Selection::caret(at({1, 1, 1, 0}, 1));
  run(s, "text.tab");
  const doc::Table* t = s.doc.table_at(doc::StoryRef::body(), doc::Path{1});
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows.size(), 3u);
  EXPECT_EQ(t->rows[2].cells.size(), 2u);
  EXPECT_EQ(s.selection, Selection::caret(at({1, 2, 0, 0}, 0)));

  // Shift+Tab goes from the new row back to the cell holding "d". Unlike Tab, it leaves a caret at
  // the start of the cell and does not select the content.
  run(s, "text.backTab");
  EXPECT_EQ(s.selection, Selection::caret(at({1, 1, 1, 0}, 0)));
  s.selection = Selection::caret(at({1, 0, 0, 0}, 1));
  run(s, "text.backTab");
  // The first cell has nothing before it, so the caret keeps even its offset.
  EXPECT_EQ(s.selection, Selection::caret(at({1, 0, 0, 0}, 1)));
}

TEST(TypingCommands, BackspaceLadderAtTheStartOfAListParagraph) {
  Session s(doc_of({"first", "item"}), program_services());
  // The item has a number, a list style and indents, so that each Backspace at its start can undo
  // one layer before the last one joins the paragraphs.
  doc::Paragraph& item = para_mut(s, {1});
  item.props.numbering = doc::NumRef{3, 0};
  item.props.style = "ListParagraph";
  item.props.indentLeft = 36;
  item.props.indentFirst = -18;
  s.selection = Selection::caret(at({1}, 0));

  run(s, "text.backspace");
  const doc::Paragraph* p = body_para(s, {1});
  // The first press stores list 0 and does not just clear the number. A direct list 0 also
  // switches off a list that comes from the style, as the list_at_caret test below shows. The
  // indent stays for now.
  EXPECT_EQ(p->props.numbering, (doc::NumRef{0, 0}));
  EXPECT_EQ(p->props.indentLeft, std::optional<float>(36));

  // Taken out of the list, the paragraph still has the list style.
  para_mut(s, {1}).props.numbering.reset();
  // The caret has not moved from the start of the paragraph. With no number left, this press takes
  // away the list style together with both indents.
  run(s, "text.backspace");
  p = body_para(s, {1});
  EXPECT_FALSE(p->props.style.has_value());
  EXPECT_FALSE(p->props.indentLeft.has_value());
  EXPECT_FALSE(p->props.indentFirst.has_value());

  // Nothing is left to strip, so this press joins the paragraphs, and the caret sits at the seam
  // after the five bytes of "first".
  run(s, "text.backspace");
  EXPECT_EQ(texts(s), std::vector<std::string>{"firstitem"});
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 5)));
}

TEST(TypingCommands, BackspaceClearsAFirstLineIndentButJoinsOverAHangingOne) {
  Session s(doc_of({"a", "b"}), program_services());
  // A positive first-line indent uses up one Backspace: it is set to 0 and the two paragraphs stay
  // apart.
  para_mut(s, {1}).props.indentFirst = 36;
  s.selection = Selection::caret(at({1}, 0));
  run(s, "text.backspace");
  EXPECT_EQ(body_para(s, {1})->props.indentFirst, std::optional<float>(0));
  EXPECT_EQ(texts(s).size(), 2u);

  // A negative value is a hanging indent, which does not hold up the join, so a single press is
  // enough.
  para_mut(s, {1}).props.indentFirst = -18;
  run(s, "text.backspace");
  EXPECT_EQ(texts(s), std::vector<std::string>{"ab"});
}

TEST(TypingCommands, BackspaceAndDeleteTakeWholeGraphemeClusters) {
  // Three emoji joined by two zero-width joiners, five code points in 4 + 3 + 4 + 3 + 4 = 18
  // bytes, which the user sees as one character. Removing only one code point would leave a broken
  // sequence behind.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string accented = "e\u0301";
  for (const std::string& cluster : {family, accented}) {
    Session s(doc_of({"a" + cluster + "b"}), program_services());
    // The offset just after the cluster in bytes: 1 + 18 = 19 for the family and 1 + 3 = 4 for the
    // accented letter.
    s.selection = Selection::caret(at({0}, 1 + cluster.size()));
    run(s, "text.backspace");
    EXPECT_EQ(texts(s)[0], "ab");
    Session t(doc_of({"a" + cluster + "b"}), program_services());
    t.selection = Selection::caret(at({0}, 1));
    run(t, "text.delete");
    EXPECT_EQ(texts(t)[0], "ab");
  }
}

TEST(TypingCommands, BackspaceAndDeleteRemoveAnInlineObjectWithItsPlaceholder) {
  for (std::string_view id : {"text.backspace", "text.delete"}) {
    doc::Document d = doc_of({"ab"});
    doc::obj::Image image;
    image.media = "image1.png";
    // Must succeed for the test to mean anything: without the object the text would already be
    // "ab".
    ASSERT_TRUE(d.body[0]->para()->insert_object(1, doc::InlineObject(image), {}));
    Session s(std::move(d), program_services());
    // The placeholder takes three bytes in UTF-8, so it spans offsets 1 to 4.
    s.selection = Selection::caret(at({0}, id == "text.backspace" ? 4 : 1));  // after or before U+FFFC
    run(s, id);
    const doc::Paragraph* p = body_para(s, {0});
    EXPECT_EQ(p->text, "ab") << id;
    // The object's own entry has to go with its placeholder character, as one without the other
    // would leave text and objects out of step.
    EXPECT_TRUE(p->objects.empty()) << id;
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 1))) << id;
  }
}

TEST(TypingCommands, BackspaceAndDeleteBesideTables) {
  // An empty paragraph after the table, followed by another block, goes away.
  Session s(with_table({"top"}, {"", "end"}), program_services());
  s.selection = Selection::caret(at({2}, 0));
  run(s, "text.backspace");
  EXPECT_EQ(texts(s), (std::vector<std::string>{"top", "<table>", "end"}));
  // The caret moves into the table's last cell, behind its text "d".
  EXPECT_EQ(s.selection, Selection::caret(at({1, 1, 1, 0}, 1)));

  // The last empty paragraph stays; only the caret moves.
  Session last(with_table({"top"}, {""}), program_services());
  // The same key press as above, except that no block follows the empty paragraph.
  last.selection = Selection::caret(at({2}, 0));
  run(last, "text.backspace");
  EXPECT_EQ(texts(last).size(), 3u);
  EXPECT_EQ(last.selection, Selection::caret(at({1, 1, 1, 0}, 1)));

  // Delete at an empty paragraph before a table removes it and enters the first cell.
  Session del(with_table({"top", ""}, {"end"}), program_services());
  del.selection = Selection::caret(at({1}, 0));
  run(del, "text.delete");
  EXPECT_EQ(texts(del), (std::vector<std::string>{"top", "<table>", "end"}));
  // Removing the empty paragraph moves the table from index 2 to 1, so the path of the first cell
  // starts with 1.
  EXPECT_EQ(del.selection, Selection::caret(at({1, 0, 0, 0}, 0)));

  // Delete at the end of a non-empty paragraph before a table changes nothing.
  Session keep(with_table({"top"}, {"end"}), program_services());
  // This paragraph has text, so it can't be dropped the way the empty one was, and a paragraph
  // can't be joined with a table.
  keep.selection = Selection::caret(at({0}, 3));
  run(keep, "text.delete");
  EXPECT_EQ(texts(keep), (std::vector<std::string>{"top", "<table>", "end"}));
  EXPECT_EQ(keep.selection, Selection::caret(at({0}, 3)));
}

TEST(TypingCommands, TrackedBackspaceAndDeleteMarkTheParagraphMark) {
  Session s(doc_of({"one", "two"}), program_services());
  s.doc.settings.trackChanges = true;
  s.selection = Selection::caret(at({1}, 0));
  run(s, "text.backspace");
  ASSERT_EQ(texts(s).size(), 2u);
  // The break between two paragraphs belongs to the first one. Backspace from the start of the
  // second therefore marks paragraph 0, the same mark that Delete at the end of "one" sets below.
  EXPECT_TRUE(body_para(s, {0})->mark.del.has_value());

  Session d(doc_of({"one", "two"}), program_services());
  d.doc.settings.trackChanges = true;
  d.selection = Selection::caret(at({0}, 3));
  run(d, "text.delete");
  ASSERT_EQ(texts(d).size(), 2u);
  EXPECT_TRUE(body_para(d, {0})->mark.del.has_value());
  // Delete steps over the mark it has just set, to the start of the next paragraph, although both
  // paragraphs are still there.
  EXPECT_EQ(d.selection, Selection::caret(at({1}, 0)));

  // A tracked character deletion keeps the text and marks it.
  Session c(doc_of({"abc"}), program_services());
  c.doc.settings.trackChanges = true;
  c.selection = Selection::caret(at({0}, 2));
  run(c, "text.backspace");
  EXPECT_EQ(texts(c)[0], "abc");
  // The caret moves back over the "b" even though the letter stays in the text.
  EXPECT_EQ(c.selection, Selection::caret(at({0}, 1)));
}

TEST(TypingCommands, WordDeletions) {
  struct Case {
    std::string_view id;
    std::string text;
    std::uint64_t off;
    std::string want;
  };
  // Going back, the trailing spaces go together with the word: from offset 10 down to 5, leaving
  // "one, ". Going forward, the space after the word goes too, and punctuation counts as a stretch
  // of its own, so ", a" leaves "a".
  const Case cases[] = {
      {"text.deleteWordBack", "one, two  ", 10, "one, "},
      {"text.deleteWordForward", "one two", 0, "two"},
      {"text.deleteWordForward", ", a", 0, "a"},
      {"text.deleteWordBack", "ab", 0, "ab"},  // falls back to Backspace at a lone paragraph start
  };
  for (const Case& c : cases) {
    Session s(doc_of({c.text}), program_services());
    s.selection = Selection::caret(at({0}, c.off));
    run(s, c.id);
    EXPECT_EQ(texts(s)[0], c.want) << c.id << " " << c.text;
  }
}

TEST(TypingCommands, NewParagraphSplitsAndEndsAnEmptyListItem) {
  Session s(doc_of({"ab"}), program_services());
  // The selected "b" is removed first, and the split then happens at offset 1, which leaves the
  // second paragraph empty.
  s.selection = Selection{at({0}, 1), at({0}, 2)};
  run(s, "text.newParagraph");
  EXPECT_EQ(texts(s), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));

  Session list(doc_of({""}), program_services());
  para_mut(list, {0}).props.numbering = doc::NumRef{2, 1};
  run(list, "text.newParagraph");
  EXPECT_EQ(texts(list).size(), 1u);
  // In an empty item at level 1 the command adds no paragraph; it moves the item one level out,
  // from 1 to 0, within the same list.
  EXPECT_EQ(body_para(list, {0})->props.numbering, (doc::NumRef{2, 0}));
}

TEST(TypingCommands, ConsecutiveTypingIsOneUndoStep) {
  Session s(doc_of({""}), program_services());
  for (const char* t : {"a", "b", "c"}) run(s, "text.insert", Json{{"text", t}});
  EXPECT_EQ(s.history.undo_stack.size(), 1u);
  run(s, "text.newParagraph");
  run(s, "text.insert", Json{{"text", "d"}});
  // The steps are the merged "abc", the split, and "d". The split ends the run of typing, so "d"
  // cannot join the first step.
  EXPECT_EQ(s.history.undo_stack.size(), 3u);
  run(s, "edit.undo");
  run(s, "edit.undo");
  // Two undos take back "d" and the split. The third then removes all of "abc" at once, and redo
  // brings it back whole.
  EXPECT_EQ(texts(s), std::vector<std::string>{"abc"});
  run(s, "edit.undo");
  EXPECT_EQ(texts(s), std::vector<std::string>{""});
  run(s, "edit.redo");
  EXPECT_EQ(texts(s), std::vector<std::string>{"abc"});
}

// Typing lines as paragraphs leaves the session exactly as running "text.newParagraph" and
// raw "text.insert" line by line does: document, caret, every undo step kept and the count of
// those trimmed, whether the text is short or pushes the whole history off the stack.
TEST(TypingCommands, TypingParagraphsMatchesTheCommandsRunOneByOne) {
  const auto lines_text = [](std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
      if (i > 0) text += '\n';
      if (i % 7 != 3) text += "line " + std::to_string(i);
    }
    return text;
  };
  for (const std::size_t lines : {std::size_t{1}, std::size_t{5}, std::size_t{300}, std::size_t{900}}) {
    SCOPED_TRACE(lines);
    const std::string text = lines_text(lines);
    Session fast(doc_of({"start", "end"}), program_services());
    Session slow(doc_of({"start", "end"}), program_services());
    // Both sessions start from the same state, with an existing typing step and a split already in
    // the history, so the comparison does not begin from an empty undo stack.
    for (Session* s : {&fast, &slow}) {
      s->selection = Selection::caret(at({0}, 5));
      run(*s, "text.insert", Json{{"text", "!"}});
      run(*s, "text.newParagraph");
    }
    const Reply fast_reply = commands::text::type_paragraphs(fast, text);
    Reply slow_reply = Json(nullptr);
    std::size_t start = 0;
    // The first line goes into the current paragraph, so no split comes before it. An empty line
    // runs the split alone. The loop ends after the last line, the one with no "\n" behind it, or
    // when a command fails.
    for (bool first = true;; first = false) {
      const std::size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!first) slow_reply = slow.execute("text.newParagraph", Json::object());
      if (!line.empty()) slow_reply = slow.execute("text.insert", Json{{"text", line}, {"raw", true}});
      if (!slow_reply || end == std::string::npos) break;
      start = end + 1;
    }
    ASSERT_TRUE(fast_reply.has_value());
    ASSERT_TRUE(slow_reply.has_value());
    EXPECT_EQ(*fast_reply, *slow_reply);
    EXPECT_EQ(texts(fast), texts(slow));
    EXPECT_EQ(fast.selection, slow.selection);
    EXPECT_EQ(fast.history.trimmed, slow.history.trimmed);
    EXPECT_EQ(fast.revision, slow.revision);
    EXPECT_EQ(fast.history.typing_run, slow.history.typing_run);
    // The sizes must match before the steps are compared by index, or the loop could read past the
    // end of the shorter stack.
    ASSERT_EQ(fast.history.undo_stack.size(), slow.history.undo_stack.size());
    for (std::size_t i = 0; i < fast.history.undo_stack.size(); ++i) {
      const engine::session::UndoStep& a = *fast.history.undo_stack[i];
      const engine::session::UndoStep& b = *slow.history.undo_stack[i];
      ASSERT_EQ(a.label, b.label) << i;
      ASSERT_EQ(a.selection, b.selection) << i;
      // Only the number of blocks is compared for each step; the text is compared for the newest
      // step, by the undo run on both sessions below.
      ASSERT_EQ(a.doc.body.size(), b.doc.body.size()) << i;
    }
    run(fast, "edit.undo");
    run(slow, "edit.undo");
    EXPECT_EQ(texts(fast), texts(slow));
  }
}

TEST(IndentSteps, MoveToTheDefaultTabGridOrChangeTheListLevel) {
  struct Case {
    std::string_view id;
    float tab;
    float left;
    float want;
  };
  // Steps go to the next multiple of the default tab and are not simply added: 40 goes up to 72,
  // not 76, and down to 36. From exactly 36, outdent goes to 0, and it never goes below that. With
  // a default tab of 0 an indent still moves, from 2.5 to 3.
  const Case cases[] = {
      {"para.indent", 36, 0, 36},  {"para.indent", 36, 36, 72}, {"para.indent", 36, 40, 72},
      {"para.outdent", 36, 40, 36}, {"para.outdent", 36, 36, 0}, {"para.outdent", 36, 0, 0},
      {"para.indent", 0, 2.5F, 3},
  };
  for (const Case& c : cases) {
    Session s(doc_of({"x"}), program_services());
    s.doc.settings.defaultTab = c.tab;
    para_mut(s, {0}).props.indentLeft = c.left;
    const bool indent = c.id == "para.indent";
    // Calls the command functions directly, without the dispatcher, so only the success of the
    // reply is checked here.
    ASSERT_TRUE((indent ? commands::para::indent : commands::para::outdent)(s, Json::object()));
    EXPECT_EQ(body_para(s, {0})->props.indentLeft, std::optional<float>(c.want))
        << c.id << " " << c.left;
  }

  // A list item and a plain paragraph whose indent comes from its style, in one selection.
  Session s(doc_of({"item", "quote"}), program_services());
  // Level 8 is the deepest, so indenting leaves this item as it is. It must not get a left indent
  // instead.
  para_mut(s, {0}).props.numbering = doc::NumRef{4, 8};
  doc::Style quoted;
  quoted.id = "Indented";
  quoted.para.indentLeft = 50;
  s.doc.styles.set_style(quoted);
  para_mut(s, {1}).props.style = "Indented";
  s.selection = Selection{at({0}, 0), at({1}, 2)};
  ASSERT_TRUE(commands::para::indent(s, Json::object()));
  EXPECT_EQ(body_para(s, {0})->props.numbering, (doc::NumRef{4, 8}));
  EXPECT_FALSE(body_para(s, {0})->props.indentLeft.has_value());
  // The step starts from the indent in effect, the style's 50, and the next multiple of 36 is 72.
  // The result is stored on the paragraph itself. Starting from the missing direct value would
  // have given 36.
  EXPECT_EQ(body_para(s, {1})->props.indentLeft, std::optional<float>(72));
}

TEST(TypingHelpers, PosParamReadsWholePositionsAndTheBlockShorthand) {
  EXPECT_EQ(commands::pos_param(Json{{"block", 3}}), at({3}, 0));
  EXPECT_EQ(commands::pos_param(Json{{"block", 3}, {"off", 2}}), at({3}, 2));
  // An offset that is not a whole number counts as missing and reads as 0, whereas a block that is
  // not an integer, such as 2.0 below, makes the whole position invalid.
  EXPECT_EQ(commands::pos_param(Json{{"block", 3}, {"off", 2.5}}), at({3}, 0));
  EXPECT_EQ(commands::pos_param(Json{{"story", "body"}, {"path", {1, 0, 0, 0}}, {"off", 4}}),
            at({1, 0, 0, 0}, 4));
  // The array form holds the story, the path and the offset in that order.
  EXPECT_EQ(commands::pos_param(Json::parse(R"(["body", [2], 1])")), at({2}, 1));
  for (const Json& bad : {Json{{"block", -1}}, Json{{"block", 2.0}}, Json("block"), Json::object()}) {
    EXPECT_FALSE(commands::pos_param(bad).has_value()) << bad.dump();
  }
}

TEST(TypingHelpers, ListAtCaretFollowsTheStyleUnlessListZeroIsDirect) {
  Session s(doc_of({"styled", "own zero", "plain"}), program_services());
  doc::Style numbered;
  numbered.id = "Numbered";
  numbered.para.numbering = doc::NumRef{7, 0};
  s.doc.styles.set_style(numbered);
  para_mut(s, {0}).props.style = "Numbered";
  para_mut(s, {1}).props.style = "Numbered";
  // A direct list 0 outweighs the style's list 7, so a paragraph can leave the list while keeping
  // its style.
  para_mut(s, {1}).props.numbering = doc::NumRef{0, 0};
  s.selection = Selection::caret(at({0}, 1));
  EXPECT_EQ(commands::lists::list_at_caret(s), std::optional<std::uint32_t>(7));
  s.selection = Selection::caret(at({1}, 1));
  EXPECT_FALSE(commands::lists::list_at_caret(s).has_value());
  s.selection = Selection::caret(at({2}, 1));
  EXPECT_FALSE(commands::lists::list_at_caret(s).has_value());
}

TEST(ShortcutLookup, FirstSpecInRegistryOrderWithFoldedCase) {
  Session s(doc_of({""}), program_services());
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"enter", "text.newParagraph"},     {"ALT+BACKSPACE", "text.deleteWordBack"},
      {"Mod+Left", "caret.wordLeft"},     {"Escape", "select.collapse"},
      {"Mod+Shift+V", "edit.pasteFormat"}, {"Mod+Shift+Z", "edit.redo"},
      {"Tab", "text.tab"},                {"Mod+A", "select.all"},
  };
  for (const auto& [key, id] : cases) {
    const CommandSpec* found = s.registry().find_by_shortcut(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(found->id, id) << key;
  }
  // Letter case is ignored, but spaces are not trimmed, so a trailing space makes the lookup fail.
  // An empty key also finds nothing.
  EXPECT_EQ(s.registry().find_by_shortcut("Mod+Left "), nullptr);
  EXPECT_EQ(s.registry().find_by_shortcut(""), nullptr);
}

}  // namespace

namespace {

// A removal that takes a comment's whole text says so in its reply, as accepting and rejecting
// changes do; one that leaves the comment text says nothing of comments.
TEST(TypingCommands, DeletionsThatTakeACommentNameItInTheirReply) {
  struct Case {
    const char* id;
    Json params;
  };
  const Case cases[] = {
      {"text.delete", Json::object()},
      {"text.backspace", Json::object()},
      {"edit.cut", Json::object()},
      {"text.insert", Json{{"text", "new"}}},
      {"edit.paste", Json{{"text", "pasted"}}},
  };
  for (const Case& c : cases) {
    Session s(doc_of({"keep gone keep"}), program_services());
    s.selection = Selection{at({0}, 5), at({0}, 9)};
    run(s, "review.newComment", Json{{"text", "on gone"}});
    // The same offsets as before now cover other text: adding the comment put a marker at 5 that
    // takes three bytes, so 5 to 9 is the marker and the "g".
    s.selection = Selection{at({0}, 5), at({0}, 9)};  // its start and "g": the comment keeps text
    EXPECT_FALSE(run(s, c.id, c.params).contains("commentsRemoved")) << c.id;
    ASSERT_EQ(s.doc.comments.size(), 1u) << c.id;
    // The id is read while the comment still exists, because the next command removes it and the
    // reply is checked against this id.
    const std::uint32_t id = s.doc.comments.begin()->first;
    const std::string& text = s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text;
    // The end is counted back from the last "keep", as the length in between differs by command:
    // inserting and pasting have added text, while cutting and deleting have not.
    s.selection = Selection{at({0}, 4), at({0}, text.size() - 4)};  // the rest of it, markers too
    EXPECT_EQ(run(s, c.id, c.params)["commentsRemoved"], Json::array({id})) << c.id;
    EXPECT_TRUE(s.doc.comments.empty()) << c.id;
  }
}

}  // namespace

namespace {

// "First paragraph." / "Second paragraph." (Heading 1, centred, and in a list unless Backspace
// at its start is to join it rather than end the item) / "Third.", the first empty when asked.
Session heading_after(bool empty_first, bool listed = true) {
  // The second paragraph gets a direct alignment besides its style, so the checks can tell whether
  // direct formatting survives as well as the style.
  Session s(doc_of({empty_first ? "" : "First paragraph.", "Second paragraph.", "Third."}), program_services());
  doc::Paragraph& second = para_mut(s, {1});
  second.props.style = "Heading1";
  second.props.align = doc::Align::Center;
  if (listed) second.props.numbering = doc::NumRef{1, 0};
  return s;
}

void expect_heading_first(const Session& s, std::string_view how, bool listed = true) {
  EXPECT_EQ(texts(s), (std::vector<std::string>{"Second paragraph.", "Third."})) << how;
  const doc::Paragraph* p = body_para(s, {0});
  // A fatal failure leaves only this helper, not the test that called it; the guard is here so the
  // lines below don't read through a null pointer.
  ASSERT_NE(p, nullptr) << how;
  EXPECT_EQ(p->props.style, "Heading1") << how;
  EXPECT_EQ(p->props.align, doc::Align::Center) << how;
  if (listed) {
    EXPECT_EQ(p->props.numbering, (doc::NumRef{1, 0})) << how;
  }
}

TEST(RemovingAParagraph, TheNextKeepsItsFormatting) {
  struct Case {
    std::string_view how;
    bool empty_first;
    std::vector<std::pair<std::string_view, Json>> steps;
    Selection from;
    bool listed = true;
  };
  const Json none = Json::object();
  // Each way removes the first paragraph including its mark, and what remains must have the
  // heading's formatting, not that of the paragraph removed. Only the Backspace case is unlisted,
  // since in a list item that key would first take off the number.
  const Case cases[] = {
      {"text.delete over [0]:0 to [1]:0", false, {{"text.delete", none}}, Selection{at({0}, 0), at({1}, 0)}},
      {"select.paragraph, then text.delete", false, {{"select.paragraph", none}, {"text.delete", none}},
       Selection::caret(at({0}, 3))},
      {"edit.cut", false, {{"select.paragraph", none}, {"edit.cut", none}}, Selection::caret(at({0}, 0))},
      {"Delete in the empty paragraph", true, {{"text.delete", none}}, Selection::caret(at({0}, 0))},
      {"Backspace at the heading's start", true, {{"text.backspace", none}}, Selection::caret(at({1}, 0)), false},
  };
  for (const Case& c : cases) {
    Session s = heading_after(c.empty_first, c.listed);
    s.selection = c.from;
    for (const auto& [id, params] : c.steps) run(s, id, params);
    expect_heading_first(s, c.how, c.listed);
  }
}

TEST(RemovingAParagraph, AcceptingTheTrackedDeletionOfAnEmptyOneKeepsTheHeading) {
  Session s = heading_after(true);
  s.doc.settings.trackChanges = true;
  s.selection = Selection::caret(at({0}, 0));
  run(s, "text.delete");
  // With tracking on the empty paragraph stays and only its mark is flagged as deleted. The real
  // removal happens when the change is accepted, and that path must keep the heading's formatting
  // too.
  EXPECT_EQ(texts(s), (std::vector<std::string>{"", "Second paragraph.", "Third."}));
  ASSERT_TRUE(body_para(s, {0})->mark.del.has_value());
  run(s, "review.acceptAll");
  expect_heading_first(s, "accepted");
}

TEST(TypingOverASelectedParagraph, KeepsItsMarkAndTheNextParagraphsStyle) {
  struct Case {
    std::string_view how;
    std::vector<std::pair<std::string_view, Json>> steps;
    std::string typed;
    std::optional<std::string> style;
  };
  const Case cases[] = {
      {"typed", {{"text.insert", Json{{"text", "X"}}}}, "X", std::nullopt},
      {"Heading 1 first", {{"para.style", Json{{"style", "Heading1"}}}, {"text.insert", Json{{"text", "Y"}}}}, "Y",
       "Heading1"},
      {"pasted", {{"edit.paste", Json{{"text", "Z"}}}}, "Z", std::nullopt},
  };
  for (const Case& c : cases) {
    Session s(doc_of({"Alpha line", "Bravo line", "Charlie line"}), program_services());
    para_mut(s, {2}).props.style = "Quote";
    s.selection = Selection::caret(at({1}, 2));
    run(s, "select.paragraph");
    // The selection reaches the start of the next paragraph, so it includes the mark of "Bravo
    // line". If typing replaced that mark as well, "X" would run together with "Charlie line".
    ASSERT_EQ(s.selection, (Selection{at({1}, 0), at({2}, 0)}));
    for (const auto& [id, params] : c.steps) run(s, id, params);
    EXPECT_EQ(texts(s), (std::vector<std::string>{"Alpha line", c.typed, "Charlie line"})) << c.how;
    // Without a style command the new text stays unstyled and does not pick up "Quote" from below;
    // with one, the heading style set before typing stays.
    EXPECT_EQ(body_para(s, {1})->props.style, c.style) << c.how;
    // The selection ends at offset 0 of this paragraph without covering any of its text, so
    // neither the style command nor the typing may change it.
    EXPECT_EQ(body_para(s, {2})->props.style, "Quote") << c.how;
  }
}

}  // namespace
