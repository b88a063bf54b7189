// The proofing commands through the dispatcher: the spelling pass from the caret, the issue
// list and its filters, suggestions, the user dictionary and replacing an issue.
//
// The user dictionary lasts for the whole process: every word a test adds is used by no other
// test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "commands/review/review.h"
#include "engine/session.h"
#include "proof/dict.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;
using session_run_test::run_error;
using session_run_test::run_ok;
using session_test::at;
using session_test::doc_of;
using session_test::para;
using session_test::text_of;

// The texts come in the order the command lists them, so comparing the vector checks order and
// number as well as the words.
std::vector<std::string> issue_texts(Session& s) {
  std::vector<std::string> out;
  for (const Json& issue : run_ok(s, "review.issues", Json::object())) out.push_back(issue["text"].get<std::string>());
  return out;
}

// The JSON form of a body position, used both as a command parameter and to compare with the start
// and end in replies.
Json pos(doc::Path path, std::uint64_t off) { return Json{{"story", "body"}, {"path", path}, {"off", off}}; }

// ---- The spelling pass ----

TEST(ProofingSpelling, SelectsTheNextIssueWithSuggestions) {
  Session s(doc_of({"I recieve teh letter."}), program_services());
  const Json found = run_ok(s, "review.spelling", Json::object());
  EXPECT_EQ(found["text"], "recieve");
  EXPECT_EQ(found["kind"], "spelling");
  EXPECT_FALSE(found["message"].get<std::string>().empty());
  const Json& suggestions = found["suggestions"];
  EXPECT_LE(suggestions.size(), 6u);
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), Json("receive")), suggestions.end());
  // "I " takes two bytes and "recieve" seven, so the selection runs from 2 to 9. The next call
  // goes on from its end, which is why the order of the calls below matters.
  EXPECT_EQ(s.selection, (Selection{at({0}, 2), at({0}, 9)}));

  // From the end of that selection the next issue is "teh"; after it the pass wraps around
  // the only paragraph.
  EXPECT_EQ(run_ok(s, "review.spelling", Json::object())["text"], "teh");
  EXPECT_EQ(s.selection, (Selection{at({0}, 10), at({0}, 13)}));
  EXPECT_EQ(run_ok(s, "review.spelling", Json::object())["text"], "recieve");
}

// The pass starts at the later end of the selection, goes on through the following paragraphs and
// wraps to the first one. It comes back to the starting paragraph only when the story has no
// other.
TEST(ProofingSpelling, SearchOrderWithinTheCaretsStory) {
  struct Case {
    const char* name;
    std::vector<std::string_view> texts;
    Selection selection;
    const char* want;  // null: the pass is complete
  };
  // In the fourth case the anchor is at 6 and the focus at 0. Starting from the focus would find
  // "Wrnog" at 0 to 5; starting from the later end finds "bda" at 10 to 13.
  const Case cases[] = {
      {"after the last issue wraps to the first paragraph", {"Wrnog here.", "All fine."}, Selection::caret(at({1}, 9)), "Wrnog"},
      {"a one-paragraph story finds the issue before the caret", {"The wrnog word."}, Selection::caret(at({0}, 12)), "wrnog"},
      {"the caret's paragraph before the caret is not revisited", {"The wrnog word.", "All fine."}, Selection::caret(at({0}, 12)), nullptr},
      {"the later of anchor and focus counts", {"Wrnog and bda.", "Fine."}, Selection{at({0}, 6), at({0}, 0)}, "bda"},
      {"no issue at all", {"All fine.", "Nothing wrong."}, Selection::caret(at({0}, 0)), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::Document d = doc_of({});
    // The paths in the cases count from the first text, so the body must be empty before the
    // paragraphs are added.
    for (const std::string_view text : c.texts) d.body.push_back(doc::share_block(para(text)));
    Session s(std::move(d), program_services());
    s.selection = c.selection;
    const Json reply = run_ok(s, "review.spelling", Json::object());
    if (c.want == nullptr) {
      EXPECT_EQ(reply, (Json{{"done", true}}));
      EXPECT_EQ(s.status, "The spelling and grammar check is complete.");
      // Asking again must give the same answer. In the third case "wrnog" is still in the text, so
      // a completed pass that put the caret back at the start would find it here.
      EXPECT_EQ(run_ok(s, "review.spelling", Json::object()), (Json{{"done", true}}));
    } else {
      EXPECT_EQ(reply["text"], c.want);
    }
  }
}

// The body, the header and the footer are separate stories. The pass must neither leave the one
// that holds the caret nor report issues from another.
TEST(ProofingSpelling, StaysInTheHeaderHoldingTheCaret) {
  doc::Document d = doc_of({"The bodyy wrod."});
  const std::uint32_t header =
      *d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(para("Fine head.")), doc::share_block(para("A hedaer."))});
  const std::uint32_t clean = *d.add_part(doc::PartKind::Footer, doc::Blocks{doc::share_block(para("Fine foot."))});
  // The parts are tied to the last section as its default header and footer; the story references
  // below use the same ids.
  d.lastSection.headers.default_ = header;
  d.lastSection.footers.default_ = clean;
  Session s(std::move(d), program_services());
  const doc::StoryRef head = doc::StoryRef::of_part(header);
  // The caret stands in the first header paragraph, which has no issue, so the pass has to move on
  // to the second within the same part.
  s.selection = Selection::caret(at({0}, 0, head));
  EXPECT_EQ(run_ok(s, "review.spelling", Json::object())["text"], "hedaer");
  EXPECT_EQ(s.selection.focus.story, head);
  // Past the header's only issue the pass is complete, though the body has issues.
  EXPECT_EQ(run_ok(s, "review.spelling", Json::object()), (Json{{"done", true}}));
  EXPECT_EQ(s.selection.focus.story, head);

  // The footer has no issue at all, so both commands report completion at once, although the
  // header and the body still have some.
  s.selection = Selection::caret(at({0}, 0, doc::StoryRef::of_part(clean)));
  EXPECT_EQ(run_ok(s, "review.spelling", Json::object()), (Json{{"done", true}}));
  EXPECT_EQ(run_ok(s, "review.editor", Json::object()), (Json{{"done", true}}));
}

// ---- The issue list ----

TEST(ProofingIssues, RunsThatAreNotProofedGiveNoIssue) {
  doc::CharProps no_proof;
  no_proof.noProof = true;
  doc::CharProps link;
  link.link = "https://example.com/";
  doc::CharProps deleted;
  // A deletion refers to an entry in the document's revisions, which is why the document of this
  // case alone gets one added below.
  deleted.del = 0;
  struct Case {
    const char* name;
    doc::CharProps props;
  };
  for (const Case& c : {Case{"no proofing", no_proof}, Case{"hyperlink", link}, Case{"tracked deletion", deleted}}) {
    SCOPED_TRACE(c.name);
    doc::Paragraph p = para("See ");
    // The unknown word takes bytes 4 to 10, so the plain text after it goes in at 10. Only the
    // word itself carries the property under test.
    ASSERT_TRUE(p.insert_text(4, "xqzvwk", c.props));
    ASSERT_TRUE(p.insert_text(10, " here.", {}));
    doc::Document d = doc_of({});
    d.body.push_back(doc::share_block(p));
    if (c.props.del) d.revisions.push_back(doc::Revision{});
    Session s(std::move(d), program_services());
    EXPECT_EQ(issue_texts(s), std::vector<std::string>{});
  }
  // The counterpart: the same text without special properties does give an issue, so the empty
  // lists above come from the properties and not from the word.
  Session plain(doc_of({"See xqzvwk here."}), program_services());
  EXPECT_EQ(issue_texts(plain), std::vector<std::string>{"xqzvwk"});
}

TEST(ProofingIssues, ListsBodyIssuesInOrderAndStopsAt500) {
  Session s(doc_of({"Frist", "Both wrnog and bda."}), program_services());
  const Json listed = run_ok(s, "review.issues", Json::object());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["text"], "Frist");
  EXPECT_EQ(listed[2]["text"], "bda");
  // "Both wrnog and " is 15 bytes long, so "bda" runs from 15 to 18. The end is the offset just
  // past the word.
  EXPECT_EQ(listed[2]["start"], pos({1}, 15));
  EXPECT_EQ(listed[2]["end"], pos({1}, 18));

  doc::Document many = doc_of({});
  // Two unknown words in each of 300 paragraphs make 600 issues, enough to go past the limit of
  // 500.
  for (int i = 0; i < 300; ++i) many.body.push_back(doc::share_block(para("Zxqv and qzxv.")));
  Session big(std::move(many), program_services());
  EXPECT_EQ(run_ok(big, "review.issues", Json::object()).size(), 500u);
}

// The repeated "is" is a grammar issue, not a spelling one. Its suggestions come with the issue
// from paragraph_issues, and the command must pass them on unchanged.
TEST(ProofingIssues, GrammarIssuesCarryTheirOwnSuggestions) {
  Session s(doc_of({"This is is fine."}), program_services());
  const Json listed = run_ok(s, "review.issues", Json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["kind"], "grammar");
  const std::vector<commands::review::ProofIssue> found =
      commands::review::paragraph_issues(s, doc::StoryRef::body(), doc::Path{0});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].grammar);
  Json own = Json::array();
  for (const std::string& each : found[0].suggestions) own.push_back(each);
  EXPECT_EQ(listed[0]["suggestions"], own);
  // Without this check two empty lists would count as equal and the comparison above would prove
  // nothing.
  EXPECT_FALSE(own.empty());
}

TEST(ProofingIssues, SpellingSuggestionsAreTheFirstSix) {
  // The word has more than six candidates in the dictionary, whatever they are.
  ASSERT_GT(proof::dict::suggest("teh", 50).size(), 6u);
  Session s(doc_of({"I saw teh."}), program_services());
  const Json listed = run_ok(s, "review.issues", Json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["text"], "teh");
  Json first_six = Json::array();
  // The expected list comes from the dictionary itself, so the test fixes the number and the order
  // but not the words, and survives a change of word list.
  for (const std::string& each : proof::dict::suggest("teh", 6)) first_six.push_back(each);
  EXPECT_EQ(first_six.size(), 6u);
  EXPECT_EQ(listed[0]["suggestions"], first_six);
}

TEST(ProofingIssues, SuggestionsAtAPositionOrTheFocus) {
  Session s(doc_of({"I recieve it.", "Fine."}), program_services());
  // The word covers 2 to 9. A position at its end still belongs to it, while 10, past the space,
  // does not.
  EXPECT_EQ(run_ok(s, "review.suggestions", Json{{"pos", pos({0}, 9)}})["text"], "recieve");  // end included
  EXPECT_TRUE(run_ok(s, "review.suggestions", Json{{"pos", pos({0}, 10)}}).is_null());
  EXPECT_TRUE(run_ok(s, "review.suggestions", Json{{"pos", pos({7}, 0)}}).is_null());  // no such paragraph
  s.selection = Selection::caret(at({0}, 4));
  // A "pos" that can't be read as a position is no error: the focus, at 4 inside the word, is used
  // instead.
  EXPECT_EQ(run_ok(s, "review.suggestions", Json{{"pos", "bad"}})["text"], "recieve");
}

// ---- Dictionary and replacement ----

TEST(ProofingDictionary, AddAndIgnoreWords) {
  // Both words are made up and must stay unique to this test, since what it adds outlasts the
  // session.
  Session s(doc_of({"A Zorblaxq and a qorvimt."}), program_services());
  EXPECT_EQ(issue_texts(s), (std::vector<std::string>{"Zorblaxq", "qorvimt"}));
  EXPECT_EQ(run_error(s, "review.addToDictionary", Json{{"word", ""}}), "bad parameters: no word");
  EXPECT_EQ(run_error(s, "review.addToDictionary", Json::object()), "bad parameters: no word");  // no issue at the caret

  // Without "word" the issue at the caret is taken, as written; it is stored in lower case.
  s.selection = Selection::caret(at({0}, 4));
  EXPECT_EQ(run_ok(s, "review.addToDictionary", Json::object()), (Json{{"added", "Zorblaxq"}}));
  EXPECT_EQ(issue_texts(s), (std::vector<std::string>{"qorvimt"}));

  // Case does not matter for the match: the upper-case form silences "qorvimt" in the text, while
  // the reply repeats the word as it was given.
  EXPECT_EQ(run_ok(s, "review.ignoreAll", Json{{"word", "QORVIMT"}}), (Json{{"ignored", "QORVIMT"}}));
  EXPECT_EQ(issue_texts(s), std::vector<std::string>{});
  // Ignoring with nothing at the caret adds the empty word and never fails.
  s.selection = Selection::caret(at({0}, 0));
  EXPECT_EQ(run_ok(s, "review.ignoreAll", Json::object()), (Json{{"ignored", ""}}));
}

TEST(ProofingDictionary, ChangeTypesOverTheIssueAtTheCaret) {
  Session s(doc_of({"I recieve teh letter."}), program_services());
  // The replacement text is required, and a call without it changes nothing that the checks below
  // rely on.
  EXPECT_EQ(run_error(s, "review.applySuggestion", Json::object()), "bad parameters: `text` (string) is required");
  s.selection = Selection::caret(at({0}, 4));
  run_ok(s, "review.applySuggestion", Json{{"text", "receive"}});
  EXPECT_EQ(text_of(s), "I receive teh letter.");
  // The caret ends behind the new word: it starts at 2 and "receive" has seven bytes, which gives
  // 9.
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 9)));
  // Taking out the old word and putting in the new one form a single undo step, so one undo
  // restores the whole sentence.
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(text_of(s), "I recieve teh letter.");

  // With tracking on the old word stays as a deletion and the new one is an insertion.
  run_ok(s, "review.trackChanges", Json{{"value", true}});
  // Offset 11 is inside "teh", which runs from 10 to 13.
  s.selection = Selection::caret(at({0}, 11));
  run_ok(s, "review.applySuggestion", Json{{"text", "the"}});
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->text, "I recieve theteh letter.");
  // The runs are the text before the word, then the inserted "the", then the deleted "teh". The
  // insertion stands in front of the deletion, hence "theteh".
  EXPECT_TRUE(p->runs.at(1).props.ins.has_value());
  EXPECT_TRUE(p->runs.at(2).props.del.has_value());
  EXPECT_EQ(issue_texts(s), (std::vector<std::string>{"recieve"}));  // the deleted word is not checked

  // No issue at the caret: the selection is replaced all the same.
  s.selection = Selection{at({0}, 0), at({0}, 1)};
  // Tracking has to be off again, or the "I" would stay in the text as a deletion and the check on
  // the first three bytes would fail.
  run_ok(s, "review.trackChanges", Json{{"value", false}});
  run_ok(s, "review.applySuggestion", Json{{"text", "We"}});
  EXPECT_EQ(text_of(s).substr(0, 3), "We ");
}

TEST(ProofingDictionary, CheckAsYouTypeSwitch) {
  Session s(doc_of({"x"}), program_services());
  ASSERT_TRUE(s.view.proofing);
  // Without a value the command flips the switch, so it goes from on to off. With a value it sets
  // the switch, and giving false again leaves it off.
  EXPECT_EQ(run_ok(s, "review.proofing", Json::object()), (Json{{"value", false}}));
  EXPECT_EQ(run_ok(s, "review.proofing", Json{{"value", false}}), (Json{{"value", false}}));
  EXPECT_EQ(run_ok(s, "review.proofing", Json{{"value", "on"}}), (Json{{"value", true}}));
  // The switch belongs to the view and not to the document, so changing it must leave nothing to
  // undo.
  EXPECT_TRUE(s.history.undo_stack.empty());
}

}  // namespace
