// Caret motions that need no laid-out pages, and the select.* commands, through the session
// with the program's registry. Motions over lines and pages are tested with the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/table.h"
#include "engine/session.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;

// Returns the selection after the command so that a test can compare it in one expression. A
// failed command is recorded but doesn't stop the test, since gtest's ASSERT macros can't be used
// in a function that returns a value.
Selection run(Session& s, std::string_view id, const Json& params = Json::object()) {
  Reply r = s.execute(id, params);
  EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().fmt());
  return s.selection;
}

// A command that succeeds yields "<ok>", so a test expecting an error shows a plain mismatch
// instead of reading an error that isn't there.
std::string error_of(Session& s, std::string_view id, const Json& params) {
  Reply r = s.execute(id, params);
  return r ? std::string("<ok>") : r.error().fmt();
}

// The anchor comes first and the focus second, so a focus earlier in the text makes a backward
// selection.
Selection sel(doc::Pos a, doc::Pos f) { return Selection{std::move(a), std::move(f)}; }
Selection caret(doc::Path p, std::uint64_t off) { return Selection::caret(at(std::move(p), off)); }

TEST(CaretMotions, LogicalStepsAndWordStops) {
  struct Case {
    std::string_view id;
    Json params;
    Selection from;
    Selection want;
  };
  // The cluster takes three bytes, one for the letter and two for the accent. The first paragraph
  // is therefore 7 bytes long, and 4 + accent.size() is its end.
  const std::string accent = "e\u0301";  // base letter and combining accent: one cluster
  // Left and right collapse a selection to its earlier or later end without a further step. An
  // "extend" that isn't a boolean counts as absent, so "yes" just moves the caret. In the last
  // paragraph paraDown goes to the end of the text; paraUp goes to the paragraph's start first,
  // and from there to the start of the one before.
  const Case cases[] = {
      {"caret.right", Json::object(), caret({1}, 5), caret({1}, 5)},  // end of the story stays
      {"caret.right", Json::object(), sel(at({0}, 1), at({0}, 3)), caret({0}, 3)},  // collapses to the later end
      {"caret.left", Json::object(), sel(at({0}, 3), at({0}, 1)), caret({0}, 1)},
      {"caret.right", Json{{"extend", true}}, caret({0}, 1), sel(at({0}, 1), at({0}, 2))},
      {"caret.right", Json{{"extend", "yes"}}, caret({0}, 1), caret({0}, 2)},
      {"caret.left", Json::object(), caret({1}, 0), caret({0}, 4 + accent.size())},  // previous paragraph's end
      {"caret.left", Json::object(), caret({0}, 2 + accent.size()), caret({0}, 2)},   // the whole cluster
      {"caret.right", Json::object(), caret({0}, 4 + accent.size()), caret({1}, 0)},
      {"caret.wordRight", Json::object(), caret({1}, 0), caret({1}, 4)},  // "word," stops before the comma
      {"caret.paraDown", Json::object(), caret({0}, 2), caret({1}, 0)},
      {"caret.paraDown", Json::object(), caret({1}, 2), caret({1}, 5)},
      {"caret.paraUp", Json::object(), caret({1}, 2), caret({1}, 0)},
      {"caret.paraUp", Json::object(), caret({1}, 0), caret({0}, 0)},
      {"caret.docEnd", Json::object(), caret({0}, 1), caret({1}, 5)},
      {"caret.docStart", Json{{"extend", true}}, caret({1}, 3), sel(at({1}, 3), at({0}, 0))},
  };
  for (const Case& c : cases) {
    // A new session for each case keeps one motion's selection from leaking into the next.
    Session s(doc_of({"ab" + accent + "cd", "word,"}), program_services());
    s.selection = c.from;
    EXPECT_EQ(run(s, c.id, c.params), c.want) << c.id << " " << c.params.dump();
  }
}

TEST(CaretMotions, WordStopsInText) {
  struct Case {
    std::string_view id;
    std::string text;
    std::uint64_t from;
    std::uint64_t want;
  };
  // wordRight passes over the run of spaces to the next word, from 0 to 5 in "one  two", and an
  // apostrophe doesn't split "it's". wordLeft from the "x" at 9 skips both the space and the comma
  // to reach the start of "word" at 3.
  const Case cases[] = {
      {"caret.wordRight", "one  two", 0, 5},   {"caret.wordRight", "one two", 3, 4},
      {"caret.wordRight", "it's x", 0, 5},     {"caret.wordLeft", "ab word, x", 9, 3},
      {"caret.wordLeft", "ab word", 5, 3},     {"caret.wordLeft", "  ab", 2, 0},
  };
  for (const Case& c : cases) {
    Session s(doc_of({c.text}), program_services());
    s.selection = caret({0}, c.from);
    EXPECT_EQ(run(s, c.id), caret({0}, c.want)) << c.id << " '" << c.text << "' from " << c.from;
  }
}

TEST(CaretMotions, MovingDropsThePendingFormattingAndTheGoalX) {
  Session s(doc_of({"abc"}), program_services());
  doc::CharProps bold;
  bold.bold = true;
  s.caret_props = bold;
  s.goal_x = 40;
  run(s, "caret.right");
  EXPECT_FALSE(s.caret_props.has_value());
  EXPECT_FALSE(s.goal_x.has_value());
  // Set again because the motion above has just cleared it.
  s.goal_x = 40;
  run(s, "select.all");
  EXPECT_EQ(s.goal_x, std::optional<float>(40));  // selections leave it
}

TEST(CaretSet, PositionsAndErrors) {
  Session s(doc_of({"hello", "world"}), program_services());
  EXPECT_EQ(run(s, "caret.set", Json{{"pos", {{"block", 1}, {"off", 3}}}}), caret({1}, 3));
  // The anchor is the caret left by the call before, so the order of these calls matters. Offset
  // 99 in the five-byte "hello" becomes 5.
  EXPECT_EQ(run(s, "caret.set", Json{{"pos", {{"block", 0}, {"off", 99}}}, {"extend", true}}),
            sel(at({1}, 3), at({0}, 5)));  // clamped to the paragraph
  // "pos" wins over a page.
  EXPECT_EQ(run(s, "caret.set", Json{{"pos", {{"block", 1}}}, {"page", 0}, {"x", 1}, {"y", 1}}), caret({1}, 0));

  // A "pos" that is present but malformed has its own message; the general one is for a call
  // without usable coordinates.
  EXPECT_EQ(error_of(s, "caret.set", Json{{"pos", "here"}}), "bad parameters: bad `pos`");
  // The y value is beyond the range of a float, about 3.4e38, and gets the same message as a
  // missing coordinate. So does the negative page below.
  EXPECT_EQ(error_of(s, "caret.set", Json{{"page", 0}, {"x", 72}, {"y", -1e40}}),
            "bad parameters: `pos` or `page`/`x`/`y` required");
  EXPECT_EQ(error_of(s, "caret.set", Json{{"page", -1}, {"x", 72}, {"y", 72}}),
            "bad parameters: `pos` or `page`/`x`/`y` required");
  EXPECT_EQ(error_of(s, "caret.set", Json::object()), "bad parameters: `pos` or `page`/`x`/`y` required");
}

TEST(SelectCommands, RangesAroundTheFocus) {
  struct Case {
    std::string_view id;
    Json params;
    Selection from;
    Selection want;
  };
  // A word takes its trailing space, so "is " runs from 3 to 6; at 7, between "3" and the full
  // stop, the word before the caret is chosen. Sentences take their trailing space too: "5 m. " is
  // 8 to 13. A paragraph reaches to the start of the next one, but the last ends at its own text,
  // 11. Occurrence 0 counts as the first, and 2.9 is cut to 2.
  const Case cases[] = {
      {"select.all", Json::object(), caret({1}, 1), sel(at({0}, 0), at({1}, 11))},
      {"select.word", Json::object(), caret({0}, 3), sel(at({0}, 3), at({0}, 6))},
      {"select.word", Json::object(), caret({0}, 7), sel(at({0}, 6), at({0}, 7))},
      {"select.sentence", Json::object(), caret({0}, 15), sel(at({0}, 13), at({0}, 16))},
      // The full stop of 3.5 ends a sentence.
      {"select.sentence", Json::object(), caret({0}, 1), sel(at({0}, 0), at({0}, 8))},
      {"select.sentence", Json::object(), caret({0}, 9), sel(at({0}, 8), at({0}, 13))},
      {"select.paragraph", Json::object(), caret({0}, 4), sel(at({0}, 0), at({1}, 0))},
      {"select.paragraph", Json::object(), caret({1}, 4), sel(at({1}, 0), at({1}, 11))},
      {"select.collapse", Json::object(), sel(at({1}, 4), at({0}, 2)), caret({0}, 2)},
      {"select.collapse", Json{{"end", true}}, sel(at({1}, 4), at({0}, 2)), caret({1}, 4)},
      {"select.range", Json{{"anchor", {{"block", 1}, {"off", 2}}}, {"focus", {{"block", 0}}}}, caret({0}, 0),
       sel(at({1}, 2), at({0}, 0))},
      {"select.text", Json{{"text", "aa"}, {"occurrence", 0}}, caret({0}, 0), sel(at({1}, 0), at({1}, 2))},
      {"select.text", Json{{"text", "a"}, {"occurrence", 2.9}}, caret({0}, 0), sel(at({1}, 1), at({1}, 2))},
  };
  for (const Case& c : cases) {
    Session s(doc_of({"It is 3.5 m. Yes", "aaa and bbb"}), program_services());
    s.selection = c.from;
    EXPECT_EQ(run(s, c.id, c.params), c.want) << c.id << " " << c.params.dump();
  }
}

TEST(SelectCommands, TextMatchesDoNotOverlapAndErrorsAreNamed) {
  Session s(doc_of({"aaa"}), program_services());
  // The search goes on after the end of a match, so "aaa" holds "aa" once, at 0, and not again at
  // 1.
  EXPECT_EQ(run(s, "select.text", Json{{"text", "aa"}}), sel(at({0}, 0), at({0}, 2)));
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "aa"}, {"occurrence", 2}}),
            "`aa` occurs 1 time; there is no occurrence 2");
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "b"}}), "`b` not found");
  // An empty text and a missing one are told apart in the message.
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", ""}}), "bad parameters: `text` is empty");
  EXPECT_EQ(error_of(s, "select.text", Json::object()), "bad parameters: `text` (string) is required");
  EXPECT_EQ(error_of(s, "select.range", Json{{"focus", {{"block", 0}}}}), "bad parameters: bad `anchor`");
  EXPECT_EQ(error_of(s, "select.range", Json{{"anchor", {{"block", 0}}}}), "bad parameters: bad `focus`");
  // Parameters that aren't an object read as having no fields, and the anchor is checked before
  // the focus, so it is the one named.
  EXPECT_EQ(error_of(s, "select.range", Json::array()), "bad parameters: bad `anchor`");
}

// With "story": "all" the body is searched first, then every part in the order of its id,
// wherever the caret stands; occurrences count on across them.
TEST(SelectCommands, TextInAllStoriesBodyFirst) {
  doc::Document d = doc_of({"Alpha one", "beta"});
  d.parts[7] = doc::Part{doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("Alpha in a note"))}};
  d.parts[3] = doc::Part{doc::PartKind::Header, doc::Blocks{doc::share_block(para("head beta"))}};
  Session s(std::move(d), program_services());
  const doc::StoryRef note = doc::StoryRef::of_part(7);
  // The caret stands in the note, which has an "Alpha" of its own, to show that the search still
  // begins with the body.
  s.selection = Selection::caret(doc::Pos{note, {0}, 2});
  const Json all{{"text", "Alpha"}, {"story", "all"}};
  EXPECT_EQ(run(s, "select.text", all), sel(at({0}, 0), at({0}, 5)));
  Json second = all;
  second["occurrence"] = 2;
  // The search above moved the selection into the body, so the caret is put back in the note.
  s.selection = Selection::caret(doc::Pos{note, {0}, 2});
  EXPECT_EQ(run(s, "select.text", second), sel(doc::Pos{note, {0}, 0}, doc::Pos{note, {0}, 5}));
  const doc::StoryRef header = doc::StoryRef::of_part(3);
  // The body's "beta" is the first occurrence, which makes the header's, at bytes 5 to 9 of "head
  // beta", the second.
  EXPECT_EQ(run(s, "select.text", Json{{"text", "beta"}, {"story", "all"}, {"occurrence", 2}}),
            sel(doc::Pos{header, {0}, 5}, doc::Pos{header, {0}, 9}));
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "Alpha"}, {"story", "all"}, {"occurrence", 3}}),
            "`Alpha` occurs 2 times; there is no occurrence 3");
  // Without it, the caret's story alone.
  s.selection = Selection::caret(doc::Pos{header, {0}, 0});
  // The caret is in the header, which has no "Alpha", so the matches in the body and the note
  // don't count.
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "Alpha"}}), "`Alpha` not found");
}

// Text marked deleted by a tracked change reads as gone: select.text passes over it, and its
// message counts what it passed.
TEST(SelectCommands, TextPassesOverTrackedDeletions) {
  Session s(doc_of({"Alpha beta Alpha"}), program_services());
  s.doc.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "Ann", ""});
  // The 0 is the index of the revision added just above, so it marks the first five bytes,
  // "Alpha", as deleted; it doesn't mean "not deleted".
  ASSERT_TRUE((*s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}))->format_range(0, 5, [](doc::CharProps& c) { c.del = 0; }));
  // The live "Alpha" at 11 becomes the first occurrence. The deleted one has no number and appears
  // only in the message's note.
  EXPECT_EQ(run(s, "select.text", Json{{"text", "Alpha"}}), sel(at({0}, 11), at({0}, 16)));
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "Alpha"}, {"occurrence", 2}}),
            "`Alpha` occurs 1 time; there is no occurrence 2 (1 more in text marked deleted, which is passed over)");
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "gamma"}}), "`gamma` not found");
  // A match that is only partly deleted is passed over as well: "Alpha" is marked here but " beta"
  // is not.
  EXPECT_EQ(error_of(s, "select.text", Json{{"text", "Alpha beta"}}),
            "`Alpha beta` not found (1 more in text marked deleted, which is passed over)");
}

TEST(SelectCommands, ParagraphInATableCellStopsAtItsText) {
  doc::Document d = doc_of({"top"});
  doc::Table t = doc::Table::create(1, 2, 200);
  // The cell is filled before the table is moved into the body, because t can't be relied on after
  // the move.
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("cell"))};
  d.body.push_back(doc::share_block(std::move(t)));
  d.body.push_back(doc::share_block(para("end")));
  Session s(std::move(d), program_services());
  // The path leads through body block 1, row 0 and cell 0 to the cell's first block. This
  // paragraph is the last in its cell, so the selection ends at 4 and doesn't run on into the next
  // cell or the paragraph after the table.
  s.selection = caret({1, 0, 0, 0}, 1);
  EXPECT_EQ(run(s, "select.paragraph"), sel(at({1, 0, 0, 0}, 0), at({1, 0, 0, 0}, 4)));
}

TEST(CaretMotions, LayoutMotionsFailPlainlyWithoutALayout) {
  // These services come without a layout, so each command has to return an error that mentions it.
  Session s(doc_of({"abc"}), without_layout());
  for (std::string_view id : {"caret.up", "caret.down", "caret.home", "caret.end", "caret.pageDown", "select.line"}) {
    const std::string e = error_of(s, id, Json::object());
    EXPECT_NE(e, "<ok>") << id;
    EXPECT_TRUE(e.find("layout") != std::string::npos) << id << ": " << e;
  }
  // Checked once after all six commands: a failed motion must leave the selection where it was.
  EXPECT_EQ(s.selection, caret({0}, 0));
}

}  // namespace
