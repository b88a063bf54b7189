// Tracked changes through the session's dispatcher: formatting changes recorded after editing
// commands, the change list and its navigation, accepting and rejecting, the formatting
// descriptions, and whether a document carries formatting changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "commands/command_kit.h"
#include "commands/review/fmt_revisions.h"
#include "commands/review/review.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;
namespace fr = commands::fmt_revisions;

// The time the tests set by hand.
std::int64_t g_now = 1'700'000'000;

void tick() {
  ++g_now;
  commands::set_fixed_clock(g_now);
}

class TrackedChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1'700'000'000;
    commands::set_fixed_clock(g_now);
  }
  void TearDown() override { commands::set_fixed_clock(std::nullopt); }
};

Session tracked_session(std::initializer_list<std::string_view> texts) {
  Session s(doc_of(texts), program_services());
  s.doc.settings.trackChanges = true;
  return s;
}

const doc::Paragraph& body_para(const Session& s, doc::Path path = {0}) {
  return *s.doc.para_at(doc::StoryRef::body(), path);
}

// The properties of the character that starts at `off`.
const doc::CharProps& props_at(const Session& s, std::uint64_t off, doc::Path path = {0}) {
  return body_para(s, path).run_at(off + 1);
}

void select(Session& s, std::uint64_t from, std::uint64_t to, doc::Path path = {0}) {
  s.selection = Selection{at(path, from), at(path, to)};
}

// ---- Recording formatting changes ----

TEST_F(TrackedChanges, BoldWordRecordsOneFormatRevisionByTheAuthor) {
  Session s = tracked_session({"make this bold"});
  select(s, 5, 9);
  run_ok(s, "format.bold", Json::object());
  ASSERT_EQ(s.doc.revisions.size(), 1u);
  EXPECT_EQ(s.doc.revisions[0], (doc::Revision{doc::RevisionKind::Format, "Scrivano User", "2023-11-14T22:13:20Z"}));
  for (std::uint64_t i = 5; i < 9; ++i) {
    const doc::CharProps& p = props_at(s, i);
    ASSERT_TRUE(p.fmtChange) << i;
    EXPECT_EQ(p.fmtChange->rev, 0u);
    EXPECT_FALSE(p.fmtChange->old.bold.has_value());
  }
  EXPECT_FALSE(props_at(s, 4).fmtChange);
  EXPECT_FALSE(props_at(s, 9).fmtChange);
  EXPECT_EQ(body_para(s).runs.size(), 3u);

  const Json listed = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["kind"], "format");
  EXPECT_EQ(listed[0]["description"], "Formatted: Bold");
  EXPECT_EQ(listed[0]["props"], Json::parse(R"([{"prop": "bold", "value": true}])"));
  EXPECT_EQ(listed[0]["text"], "this");
  EXPECT_EQ(listed[0]["author"], "Scrivano User");
  EXPECT_TRUE(doc::Document(s.doc).has_revisions());

  // The same author's reverse edit removes the record.
  run_ok(s, "format.bold", Json::object());
  EXPECT_FALSE(props_at(s, 5).bold.value_or(false));
  EXPECT_FALSE(props_at(s, 5).fmtChange);
  EXPECT_TRUE(run_ok(s, "review.changes", Json::object()).empty());
}

TEST_F(TrackedChanges, FurtherChangesKeepTheFirstOldAndOtherAuthorsReplaceIt) {
  Session s = tracked_session({"word"});
  select(s, 0, 4);
  run_ok(s, "format.bold", Json::object());
  run_ok(s, "format.italic", Json::object());  // the same second: the same revision
  ASSERT_EQ(s.doc.revisions.size(), 1u);
  ASSERT_TRUE(props_at(s, 0).fmtChange);
  EXPECT_EQ(props_at(s, 0).fmtChange->old, doc::CharProps{});

  tick();  // a new second: a new record for the next change by another author
  s.author = "Other Person";
  run_ok(s, "format.underline", Json::object());
  ASSERT_EQ(s.doc.revisions.size(), 2u);
  EXPECT_EQ(s.doc.revisions[1].author, "Other Person");
  EXPECT_EQ(s.doc.revisions[1].date, "2023-11-14T22:13:21Z");
  const doc::CharProps& p = props_at(s, 0);
  ASSERT_TRUE(p.fmtChange);
  EXPECT_EQ(p.fmtChange->rev, 1u);
  EXPECT_EQ(p.fmtChange->old.bold, true);  // the first author's result
  EXPECT_EQ(p.fmtChange->old.italic, true);
  EXPECT_FALSE(p.fmtChange->old.underline.has_value());
}

TEST_F(TrackedChanges, SameAuthorWithinOneSecondSharesTheRevisionAndANewSecondMakesOne) {
  Session s = tracked_session({"aa bb"});
  select(s, 0, 2);
  run_ok(s, "format.bold", Json::object());
  select(s, 3, 5);
  run_ok(s, "format.bold", Json::object());
  EXPECT_EQ(s.doc.revisions.size(), 1u);
  EXPECT_EQ(props_at(s, 3).fmtChange->rev, 0u);
  tick();
  select(s, 0, 2);
  run_ok(s, "format.italic", Json::object());  // a further change of the author's own: keeps rev 0
  select(s, 3, 5);
  run_ok(s, "format.underline", Json::object());
  EXPECT_EQ(s.doc.revisions.size(), 1u);
  EXPECT_EQ(props_at(s, 3).fmtChange->rev, 0u);
  // On untracked text a new second gives a new record.
  Session t = tracked_session({"cc"});
  select(t, 0, 2);
  run_ok(t, "format.bold", Json::object());
  tick();
  auto p = t.doc.para_mut(doc::StoryRef::body(), doc::Path{0});
  (*p)->runs[0].props.fmtChange.reset();
  (*p)->runs[0].props.bold.reset();
  run_ok(t, "format.italic", Json::object());
  ASSERT_EQ(t.doc.revisions.size(), 2u);
  EXPECT_EQ(t.doc.revisions[1].date, "2023-11-14T22:13:22Z");
}

TEST_F(TrackedChanges, OwnInsertionsRecordNothingOthersDo) {
  Session s = tracked_session({"ab"});
  s.selection = Selection::caret(at({0}, 1));
  run_ok(s, "text.insert", Json{{"text", "new"}});
  ASSERT_TRUE(props_at(s, 1).ins);
  select(s, 1, 4);
  run_ok(s, "format.bold", Json::object());
  EXPECT_EQ(props_at(s, 1).bold, true);
  EXPECT_FALSE(props_at(s, 1).fmtChange);
  EXPECT_EQ(s.doc.revisions.size(), 1u);  // the insertion's only

  s.author = "Someone Else";
  run_ok(s, "format.italic", Json::object());
  ASSERT_TRUE(props_at(s, 1).fmtChange);
  EXPECT_FALSE(props_at(s, 0).fmtChange);
  EXPECT_EQ(s.doc.revisions[props_at(s, 1).fmtChange->rev].author, "Someone Else");
  // The list shows the insertion, then the formatting over the same range.
  const Json listed = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["kind"], "insert");
  EXPECT_EQ(listed[1]["kind"], "format");
  EXPECT_EQ(listed[1]["description"], "Formatted: Italic");
  EXPECT_EQ(listed[0]["start"], listed[1]["start"]);
  EXPECT_EQ(listed[0]["end"], listed[1]["end"]);
}

TEST_F(TrackedChanges, NothingIsRecordedWhenTrackingIsOffOrForExemptCommands) {
  Session off(doc_of({"word"}), program_services());
  select(off, 0, 4);
  run_ok(off, "format.bold", Json::object());
  EXPECT_FALSE(props_at(off, 0).fmtChange);

  Session no_format = tracked_session({"word"});
  run_ok(no_format, "review.trackingOptions", Json{{"trackFormatting", false}});
  select(no_format, 0, 4);
  run_ok(no_format, "format.bold", Json::object());
  EXPECT_FALSE(props_at(no_format, 0).fmtChange);
  EXPECT_TRUE(no_format.doc.revisions.empty());

  // Undoing the command takes its records away with its formatting.
  Session s = tracked_session({"word"});
  select(s, 0, 4);
  run_ok(s, "format.bold", Json::object());
  run_ok(s, "edit.undo", Json::object());
  EXPECT_FALSE(props_at(s, 0).fmtChange);
  EXPECT_FALSE(props_at(s, 0).bold.has_value());
}

TEST(FormatDescriptions, LabelsAndEntryTexts) {
  EXPECT_EQ(fr::prop_label("doubleStrike"), "Double strike");
  EXPECT_EQ(fr::prop_label("underlineColor"), "Underline color");
  EXPECT_EQ(fr::prop_label("b"), "B");
  const std::vector<std::pair<std::vector<Json>, std::string>> cases = {
      {{}, "Formatted"},
      {{Json{{"prop", "bold"}, {"value", true}}, Json{{"prop", "size"}, {"value", 14}}}, "Formatted: Bold, Size: 14"},
      {{Json{{"prop", "color"}, {"value", nullptr}}}, "Formatted: Color: (default)"},
      {{Json{{"prop", "bold"}, {"value", false}}}, "Formatted: Not bold"},
      {{Json{{"prop", "smallCaps"}, {"value", false}}}, "Formatted: Not small caps"},
      {{Json{{"prop", "size"}, {"value", 1.5}}}, "Formatted: Size: 1.5"},
      {{Json{{"prop", "spacing"}, {"value", 0.126}}}, "Formatted: Spacing: 0.13"},
      {{Json{{"prop", "font"}, {"value", "Carlito"}}}, "Formatted: Font: Carlito"},
      {{Json{{"prop", "border"}, {"value", Json{{"w", 1}}}}}, "Formatted: Border: {\"w\":1}"},
  };
  for (const auto& [props, text] : cases) EXPECT_EQ(fr::formatted_description(props), text);
}

TEST(FormatDescriptions, RemovedPropertiesReadAsNotOrDefault) {
  doc::CharProps p;
  p.italic = true;
  doc::CharProps old;
  old.bold = true;
  old.font = "Carlito";
  p.fmtChange = doc::PropChange<doc::CharProps>{0, old};
  EXPECT_EQ(fr::describe_char_change(p), (std::vector<Json>{Json{{"prop", "italic"}, {"value", true}},
                                                            Json{{"prop", "bold"}, {"value", false}},
                                                            Json{{"prop", "font"}, {"value", nullptr}}}));
  EXPECT_TRUE(fr::describe_char_change(doc::CharProps{}).empty());
}

// ---- The change list and its navigation ----

TEST_F(TrackedChanges, TypingDeletingAndNavigating) {
  Session s = tracked_session({"keep gone", "tail"});
  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "text.insert", Json{{"text", "new "}});
  select(s, 9, 13);  // "gone"
  run_ok(s, "text.delete", Json::object());
  EXPECT_EQ(body_para(s).text, "new keep gone");  // deleted text stays, marked
  const Json listed = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["kind"], "insert");
  EXPECT_EQ(listed[0]["text"], "new ");
  EXPECT_FALSE(listed[0].contains("description"));
  EXPECT_EQ(listed[1]["kind"], "delete");
  EXPECT_EQ(listed[1]["text"], "gone");
  EXPECT_EQ(listed[1]["author"], "Scrivano User");

  s.selection = Selection::caret(at({1}, 2));
  run_ok(s, "review.nextChange", Json::object());  // past the last: wraps to the first
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 4)}));
  run_ok(s, "review.nextChange", Json::object());
  EXPECT_EQ(s.selection, (Selection{at({0}, 9), at({0}, 13)}));
  run_ok(s, "review.previousChange", Json::object());
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 4)}));
  s.selection = Selection::caret(at({0}, 13));  // at the very end of the deletion
  run_ok(s, "review.previousChange", Json::object());
  EXPECT_EQ(s.selection, (Selection{at({0}, 9), at({0}, 13)}));

  Session none = tracked_session({"plain"});
  none.selection = Selection::caret(at({0}, 2));
  run_ok(none, "review.nextChange", Json::object());
  EXPECT_EQ(none.selection, Selection::caret(at({0}, 2)));
}

// The replies name the change they select or resolve, so an agent accepts another author's
// change by asking instead of by offsets.
TEST_F(TrackedChanges, RepliesNameTheRevisionSelectedAndResolved) {
  Session s = tracked_session({"one two"});
  s.author = "Ann";
  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "text.insert", Json{{"text", "A "}});
  tick();
  s.author = "Bo";
  s.selection = Selection::caret(at({0}, 9));
  run_ok(s, "text.insert", Json{{"text", " B"}});
  ASSERT_EQ(s.doc.revisions.size(), 2u);

  s.selection = Selection::caret(at({0}, 0));
  const Json first = run_ok(s, "review.nextChange", Json::object());
  EXPECT_EQ(first["change"]["author"], "Ann");
  EXPECT_EQ(first["change"]["rev"], 0u);
  const Json second = run_ok(s, "review.nextChange", Json::object());
  EXPECT_EQ(second["change"]["author"], "Bo");
  EXPECT_EQ(second["change"]["text"], " B");
  EXPECT_EQ(second["anchor"], second["change"]["start"]);

  const Json accepted = run_ok(s, "review.accept", Json::object());
  ASSERT_EQ(accepted["accepted"].size(), 1u);
  EXPECT_EQ(accepted["accepted"][0]["author"], "Bo");
  EXPECT_EQ(accepted["accepted"][0]["kind"], "insert");
  EXPECT_EQ(accepted["accepted"][0]["rev"], 1u);
  const Json left = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["author"], "Ann");
  EXPECT_EQ(left[0]["rev"], 0u);

  // With nothing at the caret, accept only selects the next change, and says so.
  s.selection = Selection::caret(at({0}, 4));
  const Json moved = run_ok(s, "review.accept", Json::object());
  EXPECT_EQ(moved["accepted"], Json::array());
  EXPECT_EQ(moved["change"]["author"], "Ann");
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({0}, 2)}));
  // At the caret inside it, reject names what it took back.
  s.selection = Selection::caret(at({0}, 1));
  const Json rejected = run_ok(s, "review.reject", Json::object());
  ASSERT_EQ(rejected["rejected"].size(), 1u);
  EXPECT_EQ(rejected["rejected"][0]["text"], "A ");
  EXPECT_EQ(body_para(s).text, "one two B");
}

TEST(TrackedChangeList, AdjacentFormatRunsJoinAndOtherRunsSplit) {
  doc::CharProps bold;
  bold.bold = true;
  bold.fmtChange = doc::PropChange<doc::CharProps>{0, {}};
  doc::CharProps bold_ins = bold;
  bold_ins.ins = 0;
  doc::CharProps italic_bold = bold;
  italic_bold.italic = true;
  italic_bold.fmtChange = doc::PropChange<doc::CharProps>{0, doc::CharProps{}};
  doc::Paragraph p = doc::Paragraph::from_text("aabbccdd", {});
  p.runs = {doc::Run{2, bold}, doc::Run{2, italic_bold}, doc::Run{2, bold_ins}, doc::Run{2, bold}};
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(std::move(p)));
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Format, "A", "D"});
  const auto list = commands::review::collect_changes(d);
  // bold | bold+italic (other props) | insert | bold over the inserted run and the last one
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].end.off, 2u);
  EXPECT_EQ(list[1].start.off, 2u);
  EXPECT_EQ(list[2].kind, doc::RevisionKind::Insert);
  EXPECT_EQ(list[3].kind, doc::RevisionKind::Format);
  EXPECT_EQ(list[3].start.off, 4u);
  EXPECT_EQ(list[3].end.off, 8u);

  // A revision outside the list gives null author and date.
  commands::review::TrackedChange odd = list[0];
  odd.rev = 7;
  const Json j = commands::review::change_json(d, odd);
  EXPECT_TRUE(j["author"].is_null());
  EXPECT_TRUE(j["date"].is_null());
}

// ---- Accepting and rejecting ----

// One paragraph "ab" whose single run carries the marks of a case.
struct ResolveCase {
  bool inserted;
  bool deleted;
  bool formatted;
  std::string after_accept;
  std::string after_reject;
};

TEST_F(TrackedChanges, AcceptAndRejectOverRunMarks) {
  const std::vector<ResolveCase> cases = {
      {true, false, false, "xaby", "xy"},  {false, true, false, "xy", "xaby"}, {true, true, false, "xy", "xy"},
      {false, false, true, "xaby", "xaby"}, {true, false, true, "xaby", "xy"},  {false, true, true, "xy", "xaby"},
  };
  for (const ResolveCase& c : cases) {
    for (const bool accept : {true, false}) {
      doc::CharProps marked;
      marked.bold = true;
      if (c.inserted) marked.ins = 0;
      if (c.deleted) marked.del = 0;
      if (c.formatted) marked.fmtChange = doc::PropChange<doc::CharProps>{0, doc::CharProps{}};
      doc::Paragraph p = doc::Paragraph::from_text("xaby", {});
      p.runs = {doc::Run{1, {}}, doc::Run{2, marked}, doc::Run{1, {}}};
      doc::Document d = doc::Document::create();
      d.body.clear();
      d.body.push_back(doc::share_block(std::move(p)));
      d.revisions.push_back(doc::Revision{doc::RevisionKind::Insert, "A", "D"});
      Session s(std::move(d), program_services());
      s.selection = Selection::caret(at({0}, 2));
      run_ok(s, accept ? "review.accept" : "review.reject", Json::object());
      const std::string label = std::to_string(c.inserted) + std::to_string(c.deleted) + std::to_string(c.formatted) +
                                (accept ? " accept" : " reject");
      EXPECT_EQ(body_para(s).text, accept ? c.after_accept : c.after_reject) << label;
      for (const doc::Run& r : body_para(s).runs) {
        EXPECT_FALSE(r.props.ins || r.props.del || r.props.fmtChange) << label;
      }
      if (body_para(s).text == "xaby") {
        // A rejected formatting change puts the recorded properties back.
        const bool rejected_format = c.formatted && !accept;
        EXPECT_EQ(props_at(s, 1).bold.has_value(), !rejected_format) << label;
      }
      EXPECT_EQ(s.doc.revisions.size(), 1u) << label;  // single changes leave the list alone
      EXPECT_EQ(s.selection.focus.off, 1u) << label;
    }
  }
}

TEST_F(TrackedChanges, AcceptAtTheCaretTakesOneRunOfAMultiRunInsertion) {
  Session s = tracked_session({""});
  run_ok(s, "text.insert", Json{{"text", "plain"}});
  run_ok(s, "format.bold", Json::object());  // pending caret formatting
  run_ok(s, "text.insert", Json{{"text", "BOLD"}});
  ASSERT_EQ(body_para(s).runs.size(), 2u);
  s.selection = Selection::caret(at({0}, 7));
  run_ok(s, "review.accept", Json::object());
  EXPECT_TRUE(props_at(s, 0).ins.has_value());
  EXPECT_FALSE(props_at(s, 6).ins.has_value());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 5)));
}

TEST_F(TrackedChanges, SelectionResolvesUpToItsEndOnly) {
  Session s = tracked_session({"", ""});
  run_ok(s, "text.insert", Json{{"text", "one"}});
  s.selection = Selection::caret(at({1}, 0));
  run_ok(s, "text.insert", Json{{"text", "two"}});
  select(s, 1, 0, {0});
  s.selection.focus = at({1}, 0);
  run_ok(s, "review.reject", Json::object());
  EXPECT_EQ(body_para(s, {0}).text, "o");
  EXPECT_EQ(body_para(s, {1}).text, "two");
  EXPECT_TRUE(props_at(s, 0, {1}).ins.has_value());  // the next paragraph's runs untouched
}

TEST_F(TrackedChanges, AllChangesIncludingAHeaderAndTheNextRevisionStartsAtZero) {
  Session s = tracked_session({"base"});
  s.selection = Selection::caret(at({0}, 4));
  run_ok(s, "text.insert", Json{{"text", " more"}});
  select(s, 0, 4);
  run_ok(s, "text.delete", Json::object());
  doc::CharProps inserted;
  inserted.ins = 0;
  doc::Blocks header;
  header.push_back(doc::share_block(doc::Paragraph::from_text("head", inserted)));
  const std::uint32_t part = *s.doc.add_part(doc::PartKind::Header, std::move(header));
  const Json listed = run_ok(s, "review.changes", Json::object());
  // The body's two, then the header's text and mark.
  ASSERT_EQ(listed.size(), 4u) << base::to_compact(listed);
  EXPECT_EQ(listed[1]["story"], "body");
  EXPECT_EQ(listed[2]["story"], "header");
  EXPECT_EQ(listed[3]["story"], "header");
  EXPECT_EQ(listed[2]["start"]["story"], (Json{{"part", part}}));

  Session rejected(doc::Document(s.doc), program_services());
  run_ok(s, "review.acceptAll", Json::object());
  EXPECT_EQ(body_para(s).text, " more");
  EXPECT_TRUE(s.doc.revisions.empty());
  EXPECT_FALSE(s.doc.story_blocks(doc::StoryRef::of_part(part))->front()->para()->runs[0].props.ins);
  EXPECT_TRUE(run_ok(s, "review.changes", Json::object()).empty());
  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "text.insert", Json{{"text", "x"}});
  EXPECT_EQ(props_at(s, 0).ins, 0u);

  run_ok(rejected, "review.rejectAll", Json::object());
  EXPECT_EQ(body_para(rejected).text, "base");
  EXPECT_TRUE(rejected.doc.revisions.empty());
  EXPECT_EQ(rejected.doc.story_blocks(doc::StoryRef::of_part(part))->front()->para()->text, "");
}

// One deletion over a note reference and a comment's range is one change: rejecting it at the
// caret brings the whole paragraph back, accepting it takes the whole paragraph, the comment
// with it.
TEST_F(TrackedChanges, ADeletionAcrossNoteAndCommentMarksIsOneChange) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accept" : "reject");
    Session s(doc_of({""}), program_services());
    run_ok(s, "text.insert", Json{{"text", "The seal kit comes in a box"}});
    run_ok(s, "references.footnote", Json::object());
    s.selection = Selection::caret(s.doc.story_end(doc::StoryRef::body()));  // back after the reference
    run_ok(s, "text.insert", Json{{"text", " of its own."}});
    run_ok(s, "select.text", Json{{"text", "of "}});
    run_ok(s, "review.newComment", Json{{"text", "Which box?"}});
    const std::string text = body_para(s).text;
    run_ok(s, "review.trackChanges", Json{{"value", true}});
    s.selection = Selection::caret(at({0}, 0));
    run_ok(s, "caret.end", Json{{"extend", true}});
    run_ok(s, "text.delete", Json::object());
    ASSERT_EQ(body_para(s).text, text);
    const Json listed = run_ok(s, "review.changes", Json::object());
    ASSERT_EQ(listed.size(), 1u) << base::to_compact(listed);
    EXPECT_EQ(listed[0]["end"], commands::pos_json(at({0}, text.size())));

    s.selection = Selection::caret(at({0}, 0));
    const Json reply = run_ok(s, accept ? "review.accept" : "review.reject", Json::object());
    EXPECT_EQ(reply[accept ? "accepted" : "rejected"], listed);
    EXPECT_TRUE(run_ok(s, "review.changes", Json::object()).empty());
    if (accept) {
      EXPECT_EQ(body_para(s).text, "");
      EXPECT_TRUE(s.doc.comments.empty());
    } else {
      EXPECT_EQ(body_para(s).text, text);
      for (const doc::Run& run : body_para(s).runs) EXPECT_FALSE(run.props.del);
      EXPECT_EQ(s.doc.comments.size(), 1u);
    }
  }
}

// A row deleted together with its text and paragraph marks, as a file may mark it, is one
// change, taken whole from anywhere in it; a row whose text alone is deleted is not.
TEST_F(TrackedChanges, ARowDeletedWithItsTextAndMarksIsOneChange) {
  doc::Document d = doc_of({"before", "after"});
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "Ann", "D"});
  doc::CharProps deleted;
  deleted.del = 0;
  doc::Table t = doc::Table::create(2, 1, 100);
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("gone", deleted)), doc::share_block(para("", deleted))};
  t.rows[1].cells[0].blocks = doc::Blocks{doc::share_block(para("kept", deleted))};
  t.rows[0].props.del = 0;
  d.body.insert(d.body.begin() + 1, doc::share_block(std::move(t)));
  Session s(std::move(d), program_services());
  std::vector<std::string> listed;
  for (const Json& c : run_ok(s, "review.changes", Json::object())) {
    listed.push_back(c["kind"].get<std::string>() + " " + base::to_compact(c["start"]["path"]) + " " +
                     base::to_compact(c["end"]["path"]));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"delete [1,0,0,0] [1,0,0,1]", "delete [1,1,0,0] [1,1,0,0]",
                                              "delete [1,1,0,0] [1,1,0,0]"}));
  // The caret on the empty paragraph's mark, where no run is.
  s.selection = Selection::caret(at({1, 0, 0, 1}, 0));
  const Json rejected = run_ok(s, "review.reject", Json::object());
  ASSERT_EQ(rejected["rejected"].size(), 1u);
  EXPECT_EQ(rejected["rejected"][0]["start"]["path"], Json::array({1, 0, 0, 0}));
  const doc::Table& after = *s.doc.body[1]->table();
  EXPECT_FALSE(after.rows[0].props.del);
  for (const doc::BlockPtr& block : after.rows[0].cells[0].blocks) {
    EXPECT_FALSE(block->para()->mark.del);
    for (const doc::Run& run : block->para()->runs) EXPECT_FALSE(run.props.del);
  }
  EXPECT_EQ(run_ok(s, "review.changes", Json::object()).size(), 2u);
}

TEST_F(TrackedChanges, NothingAtTheCaretSelectsTheNextChange) {
  Session s = tracked_session({"plain", ""});
  s.selection = Selection::caret(at({1}, 0));
  run_ok(s, "text.insert", Json{{"text", "ins"}});
  s.selection = Selection::caret(at({0}, 2));
  const doc::Document before = s.doc;
  run_ok(s, "review.reject", Json::object());
  EXPECT_EQ(s.selection, (Selection{at({1}, 0), at({1}, 3)}));
  EXPECT_EQ(s.doc.body, before.body);
}

TEST_F(TrackedChanges, ParagraphMarksJoinOnAcceptedDeletionAndClearAtTheEnd) {
  doc::CharProps deleted;
  deleted.del = 0;
  doc::Document d = doc_of({"first", "second"});
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "A", "D"});
  {
    auto p = d.para_mut(doc::StoryRef::body(), doc::Path{0});
    (*p)->mark = deleted;
    auto q = d.para_mut(doc::StoryRef::body(), doc::Path{1});
    (*q)->mark = deleted;
  }
  Session s(std::move(d), program_services());
  Session rejected(doc::Document(s.doc), program_services());
  const Json listed = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["end"], commands::pos_json(at({1}, 0)));  // up to the next block
  EXPECT_EQ(listed[1]["start"], listed[1]["end"]);                 // nothing follows the last
  s.selection = Selection::caret(at({0}, 5));
  run_ok(s, "review.accept", Json::object());
  EXPECT_EQ(body_para(s).text, "firstsecond");
  s.selection = Selection::caret(at({0}, 11));
  run_ok(s, "review.accept", Json::object());
  EXPECT_FALSE(body_para(s).mark.del);
  EXPECT_EQ(s.doc.body.size(), 1u);
  rejected.selection = Selection::caret(at({0}, 5));
  run_ok(rejected, "review.reject", Json::object());
  EXPECT_EQ(rejected.doc.body.size(), 2u);
  EXPECT_FALSE(body_para(rejected).mark.del);
}

// ---- Formatting changes in the model ----

TEST(HasRevisions, FormattingChangesCountAndInsertionsDoNot) {
  const doc::PropChange<doc::CharProps> char_change{0, {}};
  const std::vector<std::pair<std::string, std::function<void(doc::Document&)>>> cases = {
      {"run", [&](doc::Document& d) { (*d.para_mut(doc::StoryRef::body(), doc::Path{0}))->runs[0].props.fmtChange = char_change; }},
      {"mark", [&](doc::Document& d) { (*d.para_mut(doc::StoryRef::body(), doc::Path{0}))->mark.fmtChange = char_change; }},
      {"paragraph",
       [](doc::Document& d) {
         (*d.para_mut(doc::StoryRef::body(), doc::Path{0}))->props.fmtChange = doc::PropChange<doc::ParaProps>{0, {}};
       }},
      {"cell",
       [](doc::Document& d) {
         doc::Table t = doc::Table::create(1, 1, 100);
         t.rows[0].cells[0].props.fmtChange = doc::PropChange<doc::CellProps>{0, {}};
         d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
       }},
      {"last section",
       [](doc::Document& d) { d.lastSection.fmtChange = doc::PropChange<doc::SectionProps>{0, {}}; }},
  };
  for (const auto& [name, change] : cases) {
    doc::Document d = doc_of({"text"});
    EXPECT_FALSE(d.has_revisions()) << name;
    change(d);
    EXPECT_TRUE(d.has_revisions()) << name;
  }
  doc::Document d = doc_of({"text"});
  auto p = d.para_mut(doc::StoryRef::body(), doc::Path{0});
  (*p)->runs[0].props.ins = 0;
  (*p)->mark.del = 0;
  EXPECT_FALSE(d.has_revisions());
}

TEST_F(TrackedChanges, RejectingACharacterChangeKeepsLinkAndMarks) {
  doc::CharProps p;
  p.bold = true;
  p.link = "https://example.org";
  p.ins = 2;
  doc::CharProps old;
  old.italic = true;
  p.fmtChange = doc::PropChange<doc::CharProps>{0, old};
  fr::resolve_char_change(p, false);
  EXPECT_FALSE(p.bold.has_value());
  EXPECT_EQ(p.italic, true);
  EXPECT_EQ(p.link, "https://example.org");
  EXPECT_EQ(p.ins, 2u);
  EXPECT_FALSE(p.fmtChange);

  doc::SectionProps section;
  section.landscape = true;
  section.headers.default_ = 4;
  section.fmtChange = doc::PropChange<doc::SectionProps>{0, doc::SectionProps{}};
  fr::resolve_section_change(section, false);
  EXPECT_FALSE(section.landscape);
  EXPECT_EQ(section.headers.default_, 4u);
}

TEST(ReviewChanges, ResolvingARunClearsItsMarksAndItsFormattingChange) {
  doc::CharProps p;
  p.ins = 1;
  p.del = 5;
  for (bool accept : {true, false}) {
    doc::CharProps q = p;
    q.italic = true;
    fr::clear_marks_and_resolve(q, accept);
    doc::CharProps expected;
    expected.italic = true;
    EXPECT_EQ(q, expected);
  }

  doc::CharProps linked;
  linked.bold = true;
  linked.link = "https://example.com";
  linked.ins = 2;
  linked.fmtChange = doc::PropChange<doc::CharProps>{3, doc::CharProps{}};
  doc::CharProps rejected = linked;
  fr::clear_marks_and_resolve(rejected, false);
  doc::CharProps only_link;
  only_link.link = "https://example.com";
  EXPECT_EQ(rejected, only_link);
  doc::CharProps accepted = linked;
  fr::clear_marks_and_resolve(accepted, true);
  doc::CharProps bold_link = only_link;
  bold_link.bold = true;
  EXPECT_EQ(accepted, bold_link);

  // Rejecting keeps the marks and brings back the recorded change's own change.
  doc::CharProps older;
  older.italic = true;
  older.fmtChange = doc::PropChange<doc::CharProps>{1, doc::CharProps{}};
  doc::CharProps nested = linked;
  nested.fmtChange = doc::PropChange<doc::CharProps>{3, older};
  fr::resolve_char_change(nested, false);
  doc::CharProps back = older;
  back.link = linked.link;
  back.ins = 2;
  EXPECT_EQ(nested, back);
}

}  // namespace

namespace {

// "ab cd ef": "ab " inserted (revision 0) and made bold (revision 2), "cd " deleted (revision
// 1), "ef" made italic (revision 2); revision 3 is a deleted paragraph mark.
Session marked_by_revisions() {
  doc::Paragraph p = doc::Paragraph::from_text("ab cd ef", {});
  doc::CharProps inserted_bold;
  inserted_bold.bold = true;
  inserted_bold.ins = 0;
  inserted_bold.fmtChange = doc::PropChange<doc::CharProps>{2, doc::CharProps{}};
  doc::CharProps deleted;
  deleted.del = 1;
  doc::CharProps italic;
  italic.italic = true;
  italic.fmtChange = doc::PropChange<doc::CharProps>{2, doc::CharProps{}};
  p.runs = {doc::Run{3, inserted_bold}, doc::Run{3, deleted}, doc::Run{2, italic}};
  p.mark.del = 3;
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(std::move(p)));
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("next", {})));
  for (const doc::RevisionKind kind : {doc::RevisionKind::Insert, doc::RevisionKind::Delete, doc::RevisionKind::Format,
                                       doc::RevisionKind::Delete}) {
    d.revisions.push_back(doc::Revision{kind, "A", "D"});
  }
  return Session(std::move(d), program_services());
}

// The "kind rev" of every listed change.
std::vector<std::string> listed_kinds(Session& s) {
  std::vector<std::string> out;
  for (const Json& c : run_ok(s, "review.changes", Json::object())) {
    out.push_back(c["kind"].get<std::string>() + " " + base::to_compact(c["rev"]));
  }
  return out;
}

}  // namespace

// A change's number acts on that change alone: accepting a formatting revision leaves the
// insertion on the same text, and rejecting a deletion by number leaves the other changes.
TEST(ReviewChanges, OneChangeByItsNumberAlone) {
  Session s = marked_by_revisions();
  ASSERT_EQ(listed_kinds(s), (std::vector<std::string>{"insert 0", "format 2", "delete 1", "format 2", "delete 3"}));

  const Json accepted = run_ok(s, "review.accept", Json{{"rev", 2}});
  ASSERT_EQ(accepted["accepted"].size(), 2u);
  EXPECT_EQ(accepted["accepted"][0]["kind"], "format");
  EXPECT_EQ(listed_kinds(s), (std::vector<std::string>{"insert 0", "delete 1", "delete 3"}));
  EXPECT_EQ(body_para(s).text, "ab cd ef");
  EXPECT_TRUE(props_at(s, 0).bold.value_or(false)) << "accepting keeps the new formatting";
  EXPECT_TRUE(props_at(s, 0).ins.has_value()) << "the insertion on the same text stays";
  EXPECT_EQ(s.doc.revisions.size(), 4u);

  run_ok(s, "review.reject", Json{{"rev", 1}});
  EXPECT_EQ(listed_kinds(s), (std::vector<std::string>{"insert 0", "delete 3"}));
  EXPECT_EQ(body_para(s).text, "ab cd ef");

  // Accepting the mark's deletion by its number joins the paragraphs.
  run_ok(s, "review.accept", Json{{"rev", 3}});
  EXPECT_EQ(body_para(s).text, "ab cd efnext");
  EXPECT_EQ(listed_kinds(s), (std::vector<std::string>{"insert 0"}));

  EXPECT_EQ(run_error(s, "review.accept", Json{{"rev", 7}}), "no tracked change has the number 7");
  EXPECT_EQ(run_error(s, "review.reject", Json{{"rev", -1}}),
            "bad parameters: \"rev\" is the number of a change that review.changes lists");
}

// Accept All and Reject All take the kinds to act on; the revision list stays while changes of
// other kinds still name it.
TEST(ReviewChanges, AllChangesOfTheNamedKinds) {
  struct Case {
    const char* command;
    Json kinds;
    std::vector<std::string> left;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"review.acceptAll", Json::array({"format"}), {"insert 0", "delete 1", "delete 3"}, "ab cd ef"},
      {"review.rejectAll", Json::array({"format"}), {"insert 0", "delete 1", "delete 3"}, "ab cd ef"},
      {"review.acceptAll", Json::array({"delete"}), {"insert 0", "format 2", "format 2"}, "ab efnext"},
      {"review.rejectAll", Json::array({"insert", "delete"}), {"format 2"}, "cd ef"},
  };
  for (const Case& c : cases) {
    Session s = marked_by_revisions();
    run_ok(s, c.command, Json{{"kinds", c.kinds}});
    EXPECT_EQ(listed_kinds(s), c.left) << c.command << base::to_compact(c.kinds);
    EXPECT_EQ(body_para(s).text, c.text) << c.command << base::to_compact(c.kinds);
    EXPECT_EQ(s.doc.revisions.size(), 4u);
  }
  Session s = marked_by_revisions();
  EXPECT_EQ(run_error(s, "review.acceptAll", Json{{"kinds", Json::array({"bold"})}}),
            "bad parameters: \"kinds\" is a list of \"insert\", \"delete\" and \"format\"");
  run_ok(s, "review.rejectAll", Json::object());
  EXPECT_TRUE(listed_kinds(s).empty());
  EXPECT_TRUE(s.doc.revisions.empty());
}

// review.changes in pages: an offset and a limit give one page with the total; without either
// the whole list as before.
TEST(ReviewChanges, TheListInPages) {
  Session s = marked_by_revisions();
  const Json whole = run_ok(s, "review.changes", Json::object());
  ASSERT_EQ(whole.size(), 5u);
  const Json first = run_ok(s, "review.changes", Json{{"limit", 2}});
  EXPECT_EQ(first["changes"], Json::array({whole[0], whole[1]}));
  EXPECT_EQ(first["total"], 5);
  EXPECT_EQ(first["more"], true);
  EXPECT_EQ(first["next"], 2);
  const Json last = run_ok(s, "review.changes", Json{{"offset", 4}, {"limit", 10}});
  EXPECT_EQ(last["changes"], Json::array({whole[4]}));
  EXPECT_EQ(last["more"], false);
  EXPECT_FALSE(last.contains("next"));
  const Json past = run_ok(s, "review.changes", Json{{"offset", 99}});
  EXPECT_TRUE(past["changes"].empty());
  EXPECT_EQ(past["offset"], 5);
}
