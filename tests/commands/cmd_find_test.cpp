// Find, replace and go to through the session's dispatcher: literal and regular-expression
// searches, whole words, case folding, tracked deletions, empty matches, wrapping, advanced
// find's areas, replace and replace all, go to a bookmark or a paragraph, runaway patterns
// and the page view's highlights.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/table.h"
#include "commands/text/edit_find.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

Session session_of(std::initializer_list<std::string_view> texts) { return Session(doc_of(texts), program_services()); }

// "path:start-end" of each stored match; the reply lists the same matches.
std::vector<std::string> spans(const Session& s, const Json& reply) {
  std::vector<std::string> out;
  for (const auto& [start, end] : s.find.results) {
    out.push_back(start.fmt() + ":" + std::to_string(start.off) + "-" + std::to_string(end.off));
  }
  EXPECT_EQ(reply["matches"].size(), out.size());
  for (std::size_t i = 0; i < reply["matches"].size() && i < s.find.results.size(); ++i) {
    EXPECT_EQ(reply["matches"][i]["start"], commands::pos_json(s.find.results[i].first));
    EXPECT_EQ(reply["matches"][i]["end"], commands::pos_json(s.find.results[i].second));
  }
  return out;
}

std::string selected(const Session& s) { return s.selected_text(); }

TEST(Find, MatchingRules) {
  struct Case {
    const char* text;
    Json params;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a.c abc a.c", Json{{"text", "a.c"}}, {"0:0-3", "0:8-11"}},
      {"a.c abc a.c", Json{{"text", "a.c"}, {"regex", true}}, {"0:0-3", "0:4-7", "0:8-11"}},
      {"cat concatenate cat", Json{{"text", "cat"}, {"wholeWord", true}}, {"0:0-3", "0:16-19"}},
      // The boundaries wrap the whole alternation: the last alternative may end a longer word.
      {"cat dog hotdog catalog", Json{{"text", "cat|dog"}, {"wholeWord", true}, {"regex", true}},
       {"0:0-3", "0:4-7", "0:11-14", "0:15-18"}},
      {"Hello HELLO hello", Json{{"text", "Hello"}}, {"0:0-5", "0:6-11", "0:12-17"}},
      {"Hello HELLO hello", Json{{"text", "Hello"}, {"matchCase", true}}, {"0:0-5"}},
      {"STRASSE Straße", Json{{"text", "straße"}}, {"0:0-7", "0:8-15"}},  // full case folding
      {"ΣΊΣΥΦΟΣ σίσυφος", Json{{"text", "σίσυφος"}}, {"0:0-14", "0:15-29"}},
      {"abab", Json{{"text", "x*"}, {"regex", true}}, {}},
      {"baab", Json{{"text", "a*"}, {"regex", true}}, {"0:1-3"}},
      {"1+1=2 (x)", Json{{"text", "(x)"}}, {"0:6-9"}},
      {"1+1=2 (x)", Json{{"text", "1+1"}}, {"0:0-3"}},
      {"a\\Eb", Json{{"text", "\\E"}}, {"0:1-3"}},
      {"emoji 😀 here 😀", Json{{"text", "😀 h"}}, {"0:6-12"}},
      {"x", Json{{"text", "x"}, {"regex", true}, {"wholeWord", true}}, {"0:0-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.params.dump());
    Session s = session_of({c.text});
    const Json reply = run_ok(s, "edit.find", c.params);
    EXPECT_EQ(spans(s, reply), c.expected);
    EXPECT_EQ(reply["count"], c.expected.size());
  }
}

TEST(Find, TrackedDeletionsAreNotSearched) {
  // "hello" with "ll" deleted under change tracking, then a plain "world".
  doc::Document d = doc::Document::create();
  doc::Paragraph p = para("he");
  doc::CharProps deleted;
  deleted.del = 0;
  (void)p.insert_text(2, "ll", deleted);
  (void)p.insert_text(4, "o world", {});
  d.body = doc::Blocks{doc::share_block(std::move(p))};
  d.revisions.push_back(doc::Revision{});
  Session s(std::move(d), program_services());
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "hello"}})["count"], 0);
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "heo"}})["count"], 0);
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "ll"}})["count"], 0);
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "he"}})["count"], 1);
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "he"}, {"wholeWord", true}})["count"], 0);
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "o"}, {"wholeWord", true}})["count"], 0);
  const Json world = run_ok(s, "edit.find", Json{{"text", "world"}});
  EXPECT_EQ(spans(s, world), std::vector<std::string>{"0:6-11"});
}

TEST(Find, SelectionWrapsAndTheFindBoxOpens) {
  Session s = session_of({"one two one", "two one"});
  // Nothing found: the selection stays.
  s.selection = Selection::caret(at({0}, 2));
  Json reply = run_ok(s, "edit.find", Json{{"text", "x"}});
  EXPECT_EQ(reply, (Json{{"count", 0}, {"matches", Json::array()}}));
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 2)));

  // The first match at or after the caret.
  reply = run_ok(s, "edit.find", Json{{"text", "one"}});
  EXPECT_EQ(reply["count"], 3);
  EXPECT_EQ(s.selection, (Selection{at({0}, 8), at({0}, 11)}));
  EXPECT_EQ(s.find.index, 1u);
  // After the story's last match: the first.
  s.selection = Selection::caret(at({1}, 7));
  run_ok(s, "edit.find", Json{{"text", "one"}});
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 3)}));
  // Previous from the first match: the last.
  EXPECT_EQ(run_ok(s, "edit.findPrevious", Json::object()), (Json{{"count", 3}, {"index", 2}}));
  EXPECT_EQ(s.selection, (Selection{at({1}, 4), at({1}, 7)}));
  // Next from the last: the first again.
  EXPECT_EQ(run_ok(s, "edit.findNext", Json::object())["index"], 0);
  EXPECT_EQ(run_ok(s, "edit.findNext", Json::object())["index"], 1);
  EXPECT_EQ(selected(s), "one");
  EXPECT_TRUE(s.history.undo_stack.empty());

  // Without text: the find box, the stored count.
  s.view.navPane = false;
  reply = run_ok(s, "edit.find", Json::object());
  EXPECT_EQ(reply, (Json{{"count", 3}}));
  EXPECT_TRUE(s.view.navPane);
  ASSERT_FALSE(s.ui_requests.empty());
  EXPECT_EQ(s.ui_requests.back(), (Json{{"open", "find"}}));

  // No match left for next.
  run_ok(s, "edit.find", Json{{"text", "zzz"}});
  EXPECT_EQ(run_error(s, "edit.findNext", Json::object()), "no matches");
}

// Find and replace search the whole document wherever the caret is: the body first, then the
// notes, headers and other parts in the order of their ids.
TEST(Find, EveryStoryBodyFirstWhereverTheCaretIs) {
  doc::Document d = doc_of({"Hello there", "bye"});
  d.parts[2] = doc::Part{doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("a hello note"))}};
  d.parts[1] = doc::Part{doc::PartKind::Header, doc::Blocks{doc::share_block(para("head"))}};
  Session s(std::move(d), program_services());
  const doc::StoryRef note = doc::StoryRef::of_part(2);
  s.selection = Selection::caret(doc::Pos{note, {0}, 12});  // after the note's match
  const Json found = run_ok(s, "edit.find", Json{{"text", "hello"}, {"matchCase", false}});
  EXPECT_EQ(found["count"], 2);
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 5)}));  // on to the body's
  EXPECT_EQ(run_ok(s, "edit.findNext", Json::object())["index"], 1);
  EXPECT_EQ(s.selection, (Selection{doc::Pos{note, {0}, 2}, doc::Pos{note, {0}, 7}}));
  EXPECT_EQ(run_ok(s, "edit.replaceAll", Json{{"text", "hello"}, {"with", "hi"}}), (Json{{"replaced", 2}}));
  EXPECT_EQ(text_of(s), "Hi there");  // the found text's capital kept
  EXPECT_EQ(s.doc.story_text(note), "a hi note");
}

TEST(Find, BadPatternsKeepTheResultsAndTheOptions) {
  Session s = session_of({"abc abc"});
  run_ok(s, "edit.find", Json{{"text", "abc"}});
  const auto before = s.find.results;
  for (const char* pattern : {"(ab", "[a-", "a{2,1}", "*"}) {
    SCOPED_TRACE(pattern);
    const std::string error = run_error(s, "edit.find", Json{{"text", pattern}, {"regex", true}});
    EXPECT_EQ(error.rfind("bad parameters: bad pattern: ", 0), 0u) << error;
    EXPECT_EQ(s.find.results, before);
    EXPECT_EQ(s.find.find_text, pattern);
  }
  // The stored pattern fails next and previous the same way.
  EXPECT_EQ(run_error(s, "edit.findNext", Json::object()).rfind("bad parameters: bad pattern: ", 0), 0u);
}

TEST(Find, RunawayPatternFailsInsteadOfHanging) {
  const std::string as(5000, 'a');
  Session s = session_of({as + "b"});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(run_error(s, "edit.find", Json{{"text", "(a+)+$"}, {"regex", true}}),
            "bad parameters: bad pattern: the pattern takes too long to match");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  // The highlights then show nothing.
  s.find.highlight = true;
  EXPECT_TRUE(commands::edit::find_highlights(s).empty());

  // On a line of a's alone the same pattern simply matches.
  Session plain = session_of({as});
  EXPECT_EQ(run_ok(plain, "edit.find", Json{{"text", "(a+)+$"}, {"regex", true}})["count"], 1);
}

TEST(Find, HighlightsFollowTheFindOptions) {
  Session s = session_of({"red green red"});
  run_ok(s, "edit.advancedFind", Json{{"text", "red"}, {"highlight", true}});
  ASSERT_EQ(commands::edit::find_highlights(s).size(), 2u);
  EXPECT_EQ(commands::edit::find_highlights(s)[1], (session_test::Selection{at({0}, 10), at({0}, 13)}.ordered()));
  run_ok(s, "edit.find", Json{{"text", "green"}});
  EXPECT_EQ(commands::edit::find_highlights(s).size(), 1u);
  run_ok(s, "edit.advancedFind", Json{{"highlight", false}});
  EXPECT_TRUE(commands::edit::find_highlights(s).empty());
}

TEST(AdvancedFind, AreasAndErrors) {
  Session s = session_of({"x1 x2", "x3 x4"});
  s.selection = Selection{at({0}, 3), at({1}, 2)};
  Json reply = run_ok(s, "edit.advancedFind", Json{{"text", "x"}, {"in", "selection"}});
  EXPECT_EQ(spans(s, reply), (std::vector<std::string>{"0:3-4", "1:0-1"}));
  EXPECT_EQ(reply["highlight"], false);
  EXPECT_EQ(s.find.index, 0u);
  EXPECT_EQ(s.selection, (Selection{at({0}, 3), at({1}, 2)}));  // the selection stays

  reply = run_ok(s, "edit.advancedFind", Json{{"text", "x"}, {"in", 7}});
  EXPECT_EQ(reply["count"], 4);
  reply = run_ok(s, "edit.advancedFind", Json{{"text", "x"}, {"in", "main"}, {"highlight", true}});
  EXPECT_EQ(reply["highlight"], true);

  struct Case {
    Json params;
    const char* error;
  };
  const Case errors[] = {
      {Json{{"text", "x"}, {"in", "Selection"}}, "bad parameters: `in` is main or selection, not `Selection`"},
      {Json{{"text", "x"}, {"in", "notes"}}, "bad parameters: `in` is main or selection, not `notes`"},
  };
  for (const Case& c : errors) EXPECT_EQ(run_error(s, "edit.advancedFind", c.params), c.error);
  s.selection = Selection::caret(at({0}, 1));
  EXPECT_EQ(run_error(s, "edit.advancedFind", Json{{"text", "x"}, {"in", "selection"}}),
            "bad parameters: `in: selection` needs a selection");

  // Neither text nor highlight: the find box, nothing searched.
  const std::size_t requests = s.ui_requests.size();
  EXPECT_EQ(run_ok(s, "edit.advancedFind", Json{{"matchCase", true}}), (Json{{"count", 4}}));
  EXPECT_EQ(s.ui_requests.size(), requests + 1);
  EXPECT_FALSE(s.find.match_case);
}

TEST(Replace, OneAtATime) {
  Session s = session_of({"cat dog cat"});
  // Not on a match: only selects the next one.
  Json reply = run_ok(s, "edit.replace", Json{{"text", "cat"}, {"with", "cow"}});
  EXPECT_EQ(reply, (Json{{"remaining", 2}}));
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 3)}));
  EXPECT_EQ(text_of(s), "cat dog cat");
  reply = run_ok(s, "edit.replace", Json::object());
  EXPECT_EQ(reply, (Json{{"remaining", 1}}));
  EXPECT_EQ(text_of(s), "cow dog cat");
  EXPECT_EQ(s.selection, (Selection{at({0}, 8), at({0}, 11)}));
  EXPECT_EQ(s.history.undo_stack.back()->label, "Replace");
  // An empty replacement deletes the match; the next match is selected (none is left).
  reply = run_ok(s, "edit.replace", Json{{"with", ""}});
  EXPECT_EQ(reply, (Json{{"remaining", 0}}));
  EXPECT_EQ(text_of(s), "cow dog ");
}

// Without Match case a replacement takes the capitals of the text it replaces; with it, or when
// the replacement already starts with a capital, it goes in as typed.
TEST(Replace, KeepsTheFoundTextsCapitals) {
  const struct {
    const char* text;
    const char* with;
    bool match_case;
    const char* expected;
  } cases[] = {
      {"installation, Installation, INSTALLATION", "setup", false, "setup, Setup, SETUP"},
      {"installation, Installation, INSTALLATION", "setup", true, "setup, Installation, INSTALLATION"},
      {"Über alles, über", "ähnlich", false, "Ähnlich alles, ähnlich"},
      {"I, i", "we", false, "We, we"},
      {"Item 4", "iPhone", false, "IPhone 4"},
      {"Item 4", "McKay", false, "McKay 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Session s = session_of({c.text});
    const std::string found = std::string(c.text).substr(0, std::string(c.text).find_first_of(" ,"));
    run_ok(s, "edit.replaceAll", Json{{"text", found}, {"with", c.with}, {"matchCase", c.match_case}});
    EXPECT_EQ(text_of(s, {0}), c.expected);
  }
  // One replacement at a time does the same.
  Session s = session_of({"Installation guide"});
  run_ok(s, "edit.find", Json{{"text", "installation"}});
  run_ok(s, "edit.replace", Json{{"text", "installation"}, {"with", "setup"}});
  EXPECT_EQ(text_of(s, {0}), "Setup guide");
}

TEST(Replace, AllAtOnce) {
  Session s = session_of({"the cat and the Cat", "the end"});
  doc::CharProps bold;
  bold.bold = true;
  (void)s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->format_range(
      16, 19, [](doc::CharProps& c) { c.bold = true; });
  Json reply = run_ok(s, "edit.replaceAll", Json{{"text", "cat"}, {"with", "dog"}});
  EXPECT_EQ(reply, (Json{{"replaced", 2}}));
  EXPECT_EQ(text_of(s, {0}), "the dog and the Dog");
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->run_at(17).bold, true);  // the match's formatting
  EXPECT_EQ(s.status, "All done. We made 2 replacements.");

  // Nothing found, nothing changed: no undo step, not marked edited, as before the command.
  s.dirty = false;
  const std::size_t steps = s.history.undo_stack.size();
  const std::uint64_t revision = s.revision;
  reply = run_ok(s, "edit.replaceAll", Json{{"text", "zebra"}});
  EXPECT_EQ(reply, (Json{{"replaced", 0}}));
  EXPECT_EQ(s.status, "All done. We made 0 replacements.");
  EXPECT_FALSE(s.dirty);
  EXPECT_EQ(s.history.undo_stack.size(), steps);
  EXPECT_EQ(s.revision, revision);

  // Regular expressions, longer and shorter replacements and line breaks kept in one paragraph.
  reply = run_ok(s, "edit.replaceAll", Json{{"text", "\\bthe\\b"}, {"regex", true}, {"with", "a\nb"}});
  EXPECT_EQ(reply["replaced"], 3);
  EXPECT_EQ(text_of(s, {0}), "a\nb dog and a\nb Dog");
  EXPECT_EQ(text_of(s, {1}), "a\nb end");
  EXPECT_EQ(s.doc.body.size(), 2u);

  // Whole-word replacement leaves longer words alone; one undo step takes it all back.
  s = session_of({"an ant and an"});
  run_ok(s, "edit.replaceAll", Json{{"text", "an"}, {"with", "one"}, {"wholeWord", true}});
  EXPECT_EQ(text_of(s), "one ant and one");
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(text_of(s), "an ant and an");
}

TEST(Replace, AllUnderChangeTrackingIsTracked) {
  Session s = session_of({"old and old"});
  s.doc.settings.trackChanges = true;
  run_ok(s, "edit.replaceAll", Json{{"text", "old"}, {"with", "new"}});
  const doc::Paragraph& p = *s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  // Both old words stay as tracked deletions beside the tracked insertions.
  std::size_t deleted = 0;
  std::size_t inserted = 0;
  for (const doc::Run& r : p.runs) {
    if (r.props.del) deleted += r.len;
    if (r.props.ins) inserted += r.len;
  }
  EXPECT_EQ(deleted, 6u);
  EXPECT_EQ(inserted, 6u);
  // Searching sees only the new text.
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "old"}})["count"], 0);
  EXPECT_EQ(run_ok(s, "edit.find", Json{{"text", "new"}})["count"], 2);
}

TEST(GoTo, BookmarkParagraphAndTheGoToBox) {
  doc::Document d = doc_of({"first", "second"});
  doc::Table t = doc::Table::create(1, 1, 100);
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("cell"))};
  d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
  (void)d.para_mut(doc::StoryRef::body(), doc::Path{2}).value()->insert_object(
      3, doc::InlineObject(doc::obj::BookmarkStart{"Mark"}), {});
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(at({1}, 2));

  run_ok(s, "edit.goto", Json{{"bookmark", "Mark"}});
  EXPECT_EQ(s.selection, Selection::caret(at({2}, 3)));
  EXPECT_EQ(run_error(s, "edit.goto", Json{{"bookmark", "mark"}}), "no bookmark `mark`");

  // Paragraphs count from 1 over all body paragraphs, cells included; 0 counts as 1.
  run_ok(s, "edit.goto", Json{{"paragraph", 0}});
  EXPECT_EQ(s.selection, Selection::caret(at({0, 0, 0, 0}, 0)));
  run_ok(s, "edit.goto", Json{{"paragraph", 2.9}});
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));
  run_ok(s, "edit.goto", Json{{"paragraph", 99}});  // beyond the end: stays
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));
  // Unusable members fall through to the next; none usable opens the box.
  run_ok(s, "edit.goto", Json{{"page", -1}, {"bookmark", 3}, {"paragraph", 3}});
  EXPECT_EQ(s.selection, Selection::caret(at({2}, 0)));
  run_ok(s, "edit.goto", Json::object());
  EXPECT_EQ(s.ui_requests.back(), (Json{{"open", "goto"}}));
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(GoTo, PageWithoutALayoutLeavesTheSelection) {
  Session s(doc_of({"text"}), without_layout());
  s.selection = Selection::caret(at({0}, 2));
  run_ok(s, "edit.goto", Json{{"page", 3}});
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 2)));
  EXPECT_EQ(s.ui_requests.back(), (Json{{"scrollTo", "caret"}}));
}

}  // namespace
