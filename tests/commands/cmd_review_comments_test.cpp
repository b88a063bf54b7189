// The comment commands through the session's dispatcher: anchors, ids, authors, replies,
// editing, resolving, deleting with replies, visiting and listing; and the markup and tracking
// options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/block.h"
#include "commands/review/review.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

Session session_of(std::initializer_list<std::string_view> texts) { return Session(doc_of(texts), program_services()); }

// The (offset, id, is start) of every comment marker of a body paragraph.
struct Marker {
  std::uint64_t off;
  std::uint32_t id;
  bool start;
  friend bool operator==(const Marker&, const Marker&) = default;
};

std::vector<Marker> markers(const Session& s, doc::Path path = {0}) {
  std::vector<Marker> out;
  const doc::Paragraph& p = *s.doc.para_at(doc::StoryRef::body(), path);
  for (std::size_t at = p.text.find(doc::kObjectPlaceholder); at != std::string::npos;
       at = p.text.find(doc::kObjectPlaceholder, at + 3)) {
    const doc::InlineObject* o = p.object_at(at);
    if (const auto* a = o->get_if<doc::InlineObject::CommentStart>()) out.push_back({at, a->id, true});
    if (const auto* e = o->get_if<doc::InlineObject::CommentEnd>()) out.push_back({at, e->id, false});
  }
  return out;
}

std::string part_text(const Session& s, std::uint32_t comment) {
  return s.doc.story_text(doc::StoryRef::of_part(s.doc.comments.at(comment).part));
}

TEST(ReviewComments, NewCommentAnchorsTheWordAtTheCaretWithoutItsSpace) {
  Session s = session_of({"hello world", ""});
  s.selection = Selection::caret(at({0}, 2));
  const Json reply = run_ok(s, "review.newComment", Json{{"text", "note"}});
  EXPECT_EQ(reply["id"], 0);
  const doc::Comment& c = s.doc.comments.at(0);
  EXPECT_EQ(reply["story"], c.part);
  EXPECT_EQ(c.author, "Scrivano User");
  EXPECT_EQ(c.initials, "SU");
  EXPECT_FALSE(c.parent.has_value());
  EXPECT_EQ(c.date.size(), 20u);
  EXPECT_EQ(c.date[10], 'T');
  EXPECT_EQ(c.date.back(), 'Z');
  EXPECT_EQ(part_text(s, 0), "note");
  EXPECT_TRUE(s.view.commentsPane);
  // Start before "hello", end right after its last letter: "\uFFFChello\uFFFC world".
  EXPECT_EQ(markers(s), (std::vector<Marker>{{0, 0, true}, {8, 0, false}}));
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text.substr(3, 5), "hello");

  // Deleting the only comment frees id 0 again, and removes its markers and text part.
  const Json deleted = run_ok(s, "review.deleteComment", Json{{"id", 0}});
  EXPECT_EQ(deleted, (Json{{"deleted", Json::array({0})}}));
  EXPECT_TRUE(markers(s).empty());
  EXPECT_TRUE(s.doc.comments.empty());
  EXPECT_TRUE(s.doc.parts.empty());

  // At the end of the paragraph the last word is anchored; in an empty paragraph the caret.
  s.selection = Selection::caret(at({0}, 11));
  EXPECT_EQ(run_ok(s, "review.newComment", Json::object())["id"], 0);
  EXPECT_EQ(markers(s), (std::vector<Marker>{{6, 0, true}, {14, 0, false}}));
  s.selection = Selection::caret(at({1}, 0));
  EXPECT_EQ(run_ok(s, "review.newComment", Json{{"text", "a\nb"}})["id"], 1);
  EXPECT_EQ(markers(s, {1}), (std::vector<Marker>{{0, 1, true}, {3, 1, false}}));
  EXPECT_EQ(s.doc.story_blocks(doc::StoryRef::of_part(s.doc.comments.at(1).part))->size(), 1u);
}

TEST(ReviewComments, SelectionIsCoveredAndInitialsFollowTheAuthor) {
  Session s = session_of({"one two three"});
  s.author = "Avery  Quinn";
  s.selection = Selection{at({0}, 8), at({0}, 4)};  // "two " backwards
  run_ok(s, "review.newComment", Json{{"text", "x"}});
  EXPECT_EQ(markers(s), (std::vector<Marker>{{4, 0, true}, {11, 0, false}}));
  EXPECT_EQ(s.doc.comments.at(0).initials, "AQ");
}

TEST(ReviewComments, TheSelectionStaysOnTheCommentedText) {
  // Typing after New Comment replaces what was selected, never a marker or the letters the
  // markers pushed along.
  struct Case {
    const char* name;
    Selection before;
    Selection after;
  };
  const Case cases[] = {
      {"backwards in one paragraph", Selection{at({0}, 8), at({0}, 4)}, Selection{at({0}, 11), at({0}, 7)}},
      {"caret inside a word", Selection::caret(at({0}, 5)), Selection::caret(at({0}, 8))},
      {"caret at a word's end", Selection::caret(at({0}, 3)), Selection::caret(at({0}, 6))},
      {"across two paragraphs", Selection{at({0}, 4), at({1}, 4)}, Selection{at({0}, 7), at({1}, 4)}},
  };
  for (const Case& c : cases) {
    Session s = session_of({"one two three", "four five"});
    s.selection = c.before;
    const std::string selected = s.selected_text();
    run_ok(s, "review.newComment", Json::object());
    EXPECT_EQ(s.selection.anchor, c.after.anchor) << c.name;
    EXPECT_EQ(s.selection.focus, c.after.focus) << c.name;
    EXPECT_EQ(s.selected_text(), selected) << c.name;
  }
}

TEST(ReviewComments, RepliesEditsAndResolving) {
  Session s = session_of({"alpha beta"});
  run_ok(s, "review.newComment", Json{{"text", "first"}});
  EXPECT_EQ(run_ok(s, "review.reply", Json{{"id", 0}, {"text", "answer"}}), (Json{{"id", 1}}));
  EXPECT_EQ(s.doc.comments.at(1).parent, 0u);
  EXPECT_EQ(part_text(s, 1), "answer");

  EXPECT_EQ(run_ok(s, "review.editComment", Json{{"id", 0}, {"text", "one\r\ntwo\r\n"}}), (Json{{"id", 0}}));
  const doc::Blocks& blocks = *s.doc.story_blocks(doc::StoryRef::of_part(s.doc.comments.at(0).part));
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0]->para()->text, "one");
  EXPECT_EQ(blocks[1]->para()->text, "two");
  EXPECT_EQ(blocks[2]->para()->text, "");

  // A fractional id is truncated; "value" sets, its absence toggles.
  run_ok(s, "review.resolveComment", Json{{"id", 0.7}});
  EXPECT_TRUE(s.doc.comments.at(0).resolved);
  run_ok(s, "review.resolveComment", Json{{"id", 0}, {"value", true}});
  EXPECT_TRUE(s.doc.comments.at(0).resolved);
  run_ok(s, "review.resolveComment", Json{{"id", 0}});
  EXPECT_FALSE(s.doc.comments.at(0).resolved);
}

TEST(ReviewComments, ResolveWithoutIdTogglesTheInnerOfNestedComments) {
  Session s = session_of({"outer inner words"});
  s.selection = Selection{at({0}, 0), at({0}, 17)};
  run_ok(s, "review.newComment", Json{{"text", "outer"}});
  // "\uFFFCouter inner words\uFFFC": the inner comment covers "inner".
  s.selection = Selection{at({0}, 9), at({0}, 14)};
  run_ok(s, "review.newComment", Json{{"text", "inner"}});
  s.selection = Selection::caret(at({0}, 16));  // inside "inner"
  run_ok(s, "review.resolveComment", Json::object());
  EXPECT_TRUE(s.doc.comments.at(1).resolved);
  EXPECT_FALSE(s.doc.comments.at(0).resolved);
}

TEST(ReviewComments, DeleteTakesDirectRepliesAndLeavesRepliesToReplies) {
  Session s = session_of({"text here"});
  run_ok(s, "review.newComment", Json{{"text", "root"}});                // 0
  run_ok(s, "review.reply", Json{{"id", 0}, {"text", "reply"}});         // 1
  run_ok(s, "review.reply", Json{{"id", 1}, {"text", "reply to reply"}});  // 2
  s.selection = Selection::caret(at({0}, 4));  // inside the anchored word
  EXPECT_EQ(run_ok(s, "review.deleteComment", Json::object()), (Json{{"deleted", Json::array({0, 1})}}));
  EXPECT_TRUE(markers(s).empty());
  const Json listed = run_ok(s, "review.comments", Json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], 2);
  EXPECT_EQ(listed[0]["parent"], 1);
  EXPECT_TRUE(listed[0]["anchor"].is_null());
  // An unknown id removes nothing and is still named.
  EXPECT_EQ(run_ok(s, "review.deleteComment", Json{{"id", 9}}), (Json{{"deleted", Json::array({9})}}));
  EXPECT_EQ(s.doc.comments.size(), 1u);
}

// A comment whose whole range is deleted goes with it, replies and text part too, in the same
// undo step; one that keeps text keeps its markers, and Backspace passes over them.
TEST(ReviewComments, DeletingTheWholeCommentedTextTakesTheComment) {
  Session s = session_of({"keep gone keep"});
  s.selection = Selection{at({0}, 5), at({0}, 9)};
  run_ok(s, "review.newComment", Json{{"text", "on gone"}});   // 0, over "gone"
  run_ok(s, "review.reply", Json{{"id", 0}, {"text", "reply"}});  // 1
  ASSERT_EQ(s.doc.parts.size(), 2u);
  // "keep \uFFFCgone\uFFFC keep": the word with both markers.
  s.selection = Selection{at({0}, 4), at({0}, 15)};
  run_ok(s, "text.insert", Json{{"text", ""}});
  EXPECT_EQ(text_of(s), "keep keep");
  EXPECT_TRUE(s.doc.comments.empty());
  EXPECT_TRUE(s.doc.parts.empty());
  EXPECT_EQ(s.status, "The 2 comments on the removed text were removed with it.");
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(s.doc.comments.size(), 2u);
  EXPECT_EQ(s.doc.parts.size(), 2u);
  EXPECT_EQ(markers(s).size(), 2u);

  // Half of the commented text deleted: the comment stays, its start marker back where the
  // text went.
  s.selection = Selection{at({0}, 4), at({0}, 10)};  // " \uFFFCgo"
  run_ok(s, "text.backspace", Json::object());
  EXPECT_EQ(s.doc.comments.size(), 2u);
  EXPECT_EQ(markers(s), (std::vector<Marker>{{4, 0, true}, {9, 0, false}}));
  // Backspace before a start marker takes the character in front of it, not the marker.
  s.selection = Selection::caret(at({0}, 7));
  run_ok(s, "text.backspace", Json::object());
  run_ok(s, "text.backspace", Json::object());
  EXPECT_EQ(markers(s), (std::vector<Marker>{{2, 0, true}, {7, 0, false}}));
  EXPECT_EQ(doc::strip_object_chars(text_of(s)), "kene keep");
  // Delete in front of an end marker takes the character after it.
  s.selection = Selection::caret(at({0}, 7));
  run_ok(s, "text.delete", Json::object());
  EXPECT_EQ(doc::strip_object_chars(text_of(s)), "kenekeep");
  EXPECT_EQ(s.doc.comments.size(), 2u);
}

// Typing over exactly the commented text (as it stays selected after New Comment and Reply)
// puts the typed text where that text was, in the body and in a cell: the comment goes with
// its text, and the caret moves back over its markers.
TEST(ReviewComments, TypingOverTheCommentedTextTypesWhereItWas) {
  for (const bool in_cell : {false, true}) {
    SCOPED_TRACE(in_cell ? "cell" : "body");
    Session s = session_of({""});
    if (in_cell) run_ok(s, "insert.table", Json{{"rows", 1}, {"cols", 2}});
    run_ok(s, "text.insert", Json{{"text", "S-03 is"}});
    const doc::Pos end = s.selection.focus;
    s.selection = Selection{doc::Pos{end.story, end.path, 2}, doc::Pos{end.story, end.path, 4}};
    run_ok(s, "review.newComment", Json{{"text", "Right part?"}});
    run_ok(s, "review.reply", Json{{"id", 0}, {"text", "Yes"}});
    EXPECT_EQ(run_ok(s, "document.selection", Json::object())["text"], "03");
    run_ok(s, "text.insert", Json{{"text", "#"}});
    EXPECT_EQ(s.doc.para_at(end.story, end.path)->text, "S-# is");
    EXPECT_EQ(s.selection, Selection::caret(doc::Pos{end.story, end.path, 3}));
    EXPECT_TRUE(s.doc.comments.empty());
  }
}

// Rejecting an inserted passage takes the comments on it with it, and the reply names them.
TEST(ReviewComments, RejectingCommentedInsertionsTakesTheComments) {
  Session s = session_of({"before"});
  run_ok(s, "review.trackChanges", Json{{"value", true}});
  s.selection = Selection::caret(at({0}, 6));
  run_ok(s, "text.insert", Json{{"text", " added\rmore added"}});
  run_ok(s, "review.trackChanges", Json{{"value", false}});
  s.selection = Selection{at({0}, 7), at({1}, 4)};  // "added" to "more", across the paragraphs
  run_ok(s, "review.newComment", Json{{"text", "on both"}});  // 0
  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "review.newComment", Json{{"text", "on before"}});  // 1
  run_ok(s, "review.reply", Json{{"id", 0}, {"text", "reply"}});  // 2
  const Json rejected = run_ok(s, "review.rejectAll", Json::object());
  EXPECT_EQ(rejected["commentsRemoved"], Json::array({0, 2}));
  EXPECT_EQ(doc::strip_object_chars(text_of(s)), "before");
  ASSERT_EQ(s.doc.comments.size(), 1u);
  EXPECT_TRUE(s.doc.comments.contains(1));
  EXPECT_EQ(s.doc.parts.size(), 1u);
  const Json listed = run_ok(s, "review.comments", Json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0]["anchor"].is_null());
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(s.doc.comments.size(), 3u);
  // Accepting keeps the text and so the comments.
  EXPECT_FALSE(run_ok(s, "review.acceptAll", Json::object()).contains("commentsRemoved"));
  EXPECT_EQ(s.doc.comments.size(), 3u);
}

TEST(ReviewComments, ListingAndVisitingFollowDocumentOrder) {
  Session s = session_of({"aaa bbb", "ccc"});
  s.selection = Selection::caret(at({1}, 1));
  run_ok(s, "review.newComment", Json{{"text", "on ccc"}});  // 0, in the second paragraph
  s.selection = Selection::caret(at({0}, 5));
  run_ok(s, "review.newComment", Json{{"text", "on bbb"}});  // 1
  run_ok(s, "review.reply", Json{{"id", 0}, {"text", "re"}});  // 2, no markers of its own
  const Json listed = run_ok(s, "review.comments", Json::object());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["id"], 1);
  EXPECT_EQ(listed[0]["text"], "on bbb");
  EXPECT_EQ(listed[0]["anchor"], commands::pos_json(at({0}, 4)));
  EXPECT_EQ(listed[0]["resolved"], false);
  EXPECT_TRUE(listed[0]["parent"].is_null());
  EXPECT_EQ(listed[1]["id"], 0);
  EXPECT_EQ(listed[1]["anchor"], commands::pos_json(at({1}, 0)));
  EXPECT_EQ(listed[2]["id"], 2);
  EXPECT_EQ(listed[2]["anchor"], listed[1]["anchor"]) << "a reply is anchored where the comment it answers is";
  EXPECT_FALSE(listed[0].contains("initials"));

  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "review.nextComment", Json::object());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4)));
  run_ok(s, "review.nextComment", Json::object());
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));
  run_ok(s, "review.nextComment", Json::object());  // wraps to the first
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4)));
  run_ok(s, "review.previousComment", Json::object());  // wraps to the last
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));
}

TEST(ReviewComments, ParameterErrors) {
  Session s = session_of({"word"});
  run_ok(s, "review.newComment", Json{{"text", "x"}});
  s.selection = Selection::caret(at({0}, 0));
  const std::vector<std::tuple<std::string, Json, std::string>> cases = {
      {"review.reply", Json{{"text", "t"}}, "bad parameters: `id` required"},
      {"review.reply", Json{{"id", -1}, {"text", "t"}}, "bad parameters: `id` required"},
      {"review.reply", Json{{"id", 5}, {"text", "t"}}, "bad parameters: no such comment"},
      {"review.reply", Json{{"id", 0}}, "bad parameters: `text` (string) is required"},
      {"review.editComment", Json{{"id", 4294967296.0}, {"text", "t"}}, "bad parameters: `id` required"},
      {"review.editComment", Json{{"id", 3}}, "bad parameters: `text` (string) is required"},
      {"review.editComment", Json{{"id", 3}, {"text", "t"}}, "bad parameters: no such comment"},
      {"review.resolveComment", Json{{"id", 3}}, "bad parameters: no such comment"},
  };
  for (const auto& [id, params, message] : cases) {
    EXPECT_EQ(run_error(s, id, params), message) << id << " " << params.dump();
  }
  // Nothing stays behind from the failed calls.
  EXPECT_EQ(s.doc.comments.size(), 1u);
  Session plain = session_of({"no comments"});
  EXPECT_EQ(run_error(plain, "review.deleteComment", Json::object()), "bad parameters: no comment here");
  EXPECT_EQ(run_error(plain, "review.resolveComment", Json::object()), "bad parameters: `id` required");
}

// ---- Markup and tracking options ----

TEST(ReviewOptions, NewSessionDefaultsAndColours) {
  Session s = session_of({""});
  const Json defaults{{"comments", true},          {"ink", true},
                      {"insertionsDeletions", true}, {"formatting", true},
                      {"trackFormatting", true},   {"balloons", "commentsAndFormatting"},
                      {"insertMark", "underline"}, {"deleteMark", "strikethrough"},
                      {"changedLines", "outside"}, {"insertColor", "byAuthor"},
                      {"deleteColor", "byAuthor"}, {"changedLinesColor", "auto"}};
  EXPECT_EQ(run_ok(s, "review.trackingOptions", Json::object()), defaults);

  Json reply = run_ok(s, "review.trackingOptions",
                      Json{{"insertColor", "#abcdef"}, {"changedLinesColor", "00ff10"}, {"comments", "yes"}});
  EXPECT_EQ(reply["insertColor"], "ABCDEF");
  EXPECT_EQ(reply["changedLinesColor"], "00FF10");
  EXPECT_EQ(reply["comments"], true);
  reply = run_ok(s, "review.trackingOptions", Json{{"insertColor", "byAuthor"}, {"changedLinesColor", "auto"}});
  EXPECT_EQ(reply, defaults);
}

TEST(ReviewOptions, RefusedValuesStoreNothing) {
  const std::vector<std::pair<Json, std::string>> cases = {
      {Json{{"balloons", "Inline"}}, "bad parameters: `balloons`: revisions|inline|commentsAndFormatting"},
      {Json{{"insertMark", "wavy"}}, "bad parameters: unknown `insertMark`"},
      {Json{{"deleteMark", "underline "}}, "bad parameters: unknown `deleteMark`"},
      {Json{{"changedLines", "middle"}}, "bad parameters: unknown `changedLines`"},
      {Json{{"insertColor", "12345"}}, "bad parameters: `insertColor`: \"byAuthor\" or RRGGBB"},
      {Json{{"deleteColor", "red"}}, "bad parameters: `deleteColor`: \"byAuthor\" or RRGGBB"},
      {Json{{"changedLinesColor", "byAuthor"}}, "bad parameters: `changedLinesColor`: \"auto\" or RRGGBB"},
  };
  for (const auto& [bad, message] : cases) {
    Session s = session_of({""});
    Json params = bad;
    params["ink"] = false;  // given in the same call, stored only when the call succeeds
    params["insertMark"] = params.contains("insertMark") ? params["insertMark"] : Json("bold");
    EXPECT_EQ(run_error(s, "review.trackingOptions", params), message) << bad.dump();
    EXPECT_EQ(s.markup, engine::session::MarkupOptions{}) << bad.dump();
  }
}

TEST(ReviewOptions, MarkupNamesAndToggles) {
  Session s = session_of({""});
  const std::vector<std::pair<Json, bool>> steps = {
      {Json{{"value", "noMarkup"}}, false}, {Json{{"value", "final"}}, true}, {Json{{"value", "original"}}, false},
      {Json{{"value", true}}, true},        {Json::object(), false},
  };
  for (const auto& [params, shown] : steps) {
    EXPECT_EQ(run_ok(s, "review.markup", params), (Json{{"showMarkup", shown}})) << params.dump();
    EXPECT_EQ(s.view.showMarkup, shown);
  }
}

// ---- Word count and thesaurus ----

TEST(ReviewWordCount, CountsTheBodyAndKeepsTheTextBoxSwitch) {
  Session s = session_of({"abc def", ""});
  Json reply = run_ok(s, "review.wordCount", Json::object());
  EXPECT_EQ(reply["words"], 2);
  EXPECT_EQ(reply["charactersWithSpaces"], 7);
  EXPECT_EQ(reply["characters"], 6);
  EXPECT_EQ(reply["paragraphs"], 1);
  EXPECT_EQ(reply["includeTextBoxes"], true);
  EXPECT_EQ(run_ok(s, "review.wordCount", Json{{"includeTextBoxes", false}})["includeTextBoxes"], false);
  EXPECT_EQ(run_ok(s, "review.wordCount", Json::object())["includeTextBoxes"], false);
  EXPECT_FALSE(s.count_all_stories);

  // A selection counts its own text; white space other than spaces counts as such.
  Session t = session_of({"one\u00A0two\tthree four"});
  t.selection = Selection{at({0}, 0), at({0}, 14)};
  reply = run_ok(t, "review.wordCount", Json::object());
  EXPECT_EQ(reply["words"], 3);
  EXPECT_EQ(reply["charactersWithSpaces"], 13);
  EXPECT_EQ(reply["characters"], 11);
}

TEST(ReviewThesaurus, LooksUpTheGivenWordOrTheWordAtTheCaret) {
  Session s = session_of({"a big house"});
  EXPECT_EQ(run_ok(s, "review.thesaurus", Json{{"word", "Good"}}),
            (Json{{"word", "good"}, {"synonyms", Json::array({"fine", "excellent", "decent", "solid", "worthy"})}}));
  EXPECT_EQ(run_ok(s, "review.thesaurus", Json{{"word", "zebra"}}),
            (Json{{"word", "zebra"}, {"synonyms", Json::array()}}));
  s.selection = Selection::caret(at({0}, 5));  // just after "big", before its space
  EXPECT_EQ(run_ok(s, "review.thesaurus", Json::object())["word"], "big");
  s.selection = Selection::caret(at({3}, 0));
  EXPECT_EQ(run_error(s, "review.thesaurus", Json::object()), "no word");
}

}  // namespace
