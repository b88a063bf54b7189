/*
 * Tests the helper functions that command handlers share: reading parameters, writing replies,
 * formatting times and values, and editing text with or without change tracking. The helpers are
 * called directly and not through execute, so no dispatcher step comes between a call and its
 * checks. A tracked deletion can leave text in place and mark it with the index of a record in
 * `doc.revisions`; the editing tests therefore compare both the stored text and the text left once
 * marked runs are skipped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json_parse.h"
#include "commands/command_kit.h"
#include "engine/session.h"
#include "session_test_util.h"

namespace session_test {
namespace {

namespace cmd = commands;

Json parse(std::string_view text) {
  auto v = base::parse_json(text);
  if (!v) throw std::runtime_error("bad test JSON: " + std::string(text));
  return *v;
}

// ---- Parameters and replies ----

TEST(CmdParams, RequireF32) {
  struct Case {
    const char* params;
    std::optional<float> value;  // none: the error
  };
  // 1e300 and 3.5e38 are valid JSON numbers but lie above the largest float, about 3.4e38, so they
  // are refused rather than turned into infinity. Parameters that are no object at all, such as
  // null or an array, give the same error as an absent key.
  const Case cases[] = {
      {R"({"size": 12})", 12.0F}, {R"({"size": 12.5})", 12.5F}, {R"({"size": -3})", -3.0F},
      {R"({"size": "12"})", std::nullopt}, {R"({})", std::nullopt},
      {R"({"size": 1e300})", std::nullopt}, {R"({"size": 3.5e38})", std::nullopt},
      {R"({"size": null})", std::nullopt}, {R"(null)", std::nullopt}, {R"([12])", std::nullopt},
      {R"({"size": true})", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = commands::require_f32(parse(c.params), "size");
    if (c.value) {
      ASSERT_TRUE(got) << c.params;
      EXPECT_EQ(*got, *c.value);
    } else {
      ASSERT_FALSE(got) << c.params;
      EXPECT_EQ(got.error().fmt(), "bad parameters: `size` (number) is required");
    }
  }
}

TEST(CmdParams, StringReaders) {
  EXPECT_EQ(commands::require_str(parse(R"({"name": "Ann"})"), "name").value(), "Ann");
  // A value of the wrong type counts as absent: the strict reader reports the error, the optional
  // one gives no value. An empty string, however, is a value for the optional reader.
  for (const char* p : {R"({"name": 5})", R"({"name": null})", R"({})", R"(["name"])", "null"}) {
    auto got = commands::require_str(parse(p), "name");
    ASSERT_FALSE(got) << p;
    EXPECT_EQ(got.error().fmt(), "bad parameters: `name` (string) is required");
    EXPECT_FALSE(commands::optional_str(parse(p), "name").has_value()) << p;
  }
  EXPECT_EQ(commands::optional_str(parse(R"({"name": ""})"), "name"), std::optional<std::string>(""));
}

TEST(CmdParams, StoryParamFallsBackToTheCaretsStory) {
  Session s = test_session(doc_of({"abc"}));
  // Part 9 differs from the stories named in the cases, so a result of 9 can come only from the
  // caret.
  s.selection = Selection::caret(at({0}, 0, doc::StoryRef::of_part(9)));
  struct Case {
    const char* params;
    doc::StoryRef story;
  };
  // Malformed stories are not an error. A part of -1, a bare "part" or an array of parameters
  // falls back to the caret's story just as an absent key does, while {"body": null} is accepted
  // as the body.
  const Case cases[] = {
      {R"({"story": "body"})", doc::StoryRef::body()},
      {R"({"story": {"part": 3}})", doc::StoryRef::of_part(3)},
      {R"({"story": {"body": null}})", doc::StoryRef::body()},
      {R"({"story": "part"})", doc::StoryRef::of_part(9)},
      {R"({"story": 3})", doc::StoryRef::of_part(9)},
      {R"({"story": null})", doc::StoryRef::of_part(9)},
      {R"({"story": {"part": -1}})", doc::StoryRef::of_part(9)},
      {R"({})", doc::StoryRef::of_part(9)},
      {R"(["body"])", doc::StoryRef::of_part(9)},
  };
  for (const Case& c : cases) EXPECT_EQ(commands::story_param(s, parse(c.params)), c.story) << c.params;
}

TEST(CmdReplies, SelectionReplyWritesBothPositions) {
  Session s = test_session(doc_of({"hello world"}));
  s.selection = Selection::caret(at({0}, 5));
  EXPECT_EQ(commands::selection_reply(s),
            parse(R"({"anchor": {"off": 5, "path": [0], "story": "body"},
                      "focus": {"off": 5, "path": [0], "story": "body"}})"));
  // The document has a single paragraph, yet path [2, 0, 1, 0] and part 4 are written as given:
  // the reply does not check positions. The two ends may also lie in different stories.
  s.selection = Selection{at({2, 0, 1, 0}, 0), at({0}, 1, doc::StoryRef::of_part(4))};
  EXPECT_EQ(commands::selection_reply(s),
            parse(R"({"anchor": {"off": 0, "path": [2, 0, 1, 0], "story": "body"},
                      "focus": {"off": 1, "path": [0], "story": {"part": 4}}})"));
  EXPECT_EQ(commands::pos_json(at({1}, 2)), parse(R"({"off": 2, "path": [1], "story": "body"})"));
}

TEST(CmdTime, Iso8601FromUnixSeconds) {
  // 951782400 falls on a leap day that exists because the year divides by 400. 951897909 is 115509
  // seconds later, which is 1 day, 8 hours, 5 minutes and 9 seconds, and also shows the zero
  // padding. Negative input is held at 0.
  EXPECT_EQ(commands::iso8601_from_unix(946684799), "1999-12-31T23:59:59Z");
  EXPECT_EQ(commands::iso8601_from_unix(951897909), "2000-03-01T08:05:09Z");
  EXPECT_EQ(commands::iso8601_from_unix(951782400), "2000-02-29T00:00:00Z");
  EXPECT_EQ(commands::iso8601_from_unix(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(commands::iso8601_from_unix(-5), "1970-01-01T00:00:00Z");
  const std::string now = commands::now_iso8601();
  EXPECT_EQ(now.size(), 20u);
  EXPECT_GE(now, "2024-01-01T00:00:00Z");
}

TEST(CmdFormat, CommonValue) {
  const auto size = [](const doc::CharProps& c) -> Json {
    return c.size ? base::json_f32(*c.size) : Json(nullptr);
  };
  const auto font = [](const doc::CharProps& c) -> Json { return c.font.value_or(""); };
  doc::CharProps a, b, c;
  a.size = 11;
  b.size = 11;
  c.size = 12;
  a.font = "Aptos";
  b.font = "aptos";
  c.font = "Aptos";
  std::vector<const doc::CharProps*> same{&a, &b};
  // Null stands for several outcomes: an empty list, values that differ, and a shared value that
  // is itself null. The result alone does not tell them apart.
  std::vector<const doc::CharProps*> mixed{&a, &b, &c};

  const Json eleven = commands::format::common_value(same, size);
  EXPECT_TRUE(eleven.is_number_float());
  EXPECT_EQ(eleven.get<double>(), 11.0);
  EXPECT_TRUE(commands::format::common_value(mixed, size).is_null());
  EXPECT_TRUE(commands::format::common_value({}, size).is_null());
  EXPECT_TRUE(commands::format::common_value(same, font).is_null());  // case differs

  // An integer and a fraction of the same value differ; containers compare element-wise.
  const auto by_size = [](const doc::CharProps& c) -> Json {
    return *c.size == 11 ? Json(11) : Json(11.0);
  };
  EXPECT_TRUE(commands::format::common_value(mixed, by_size).is_null());
  const auto listed = [](const doc::CharProps&) -> Json { return parse(R"({"a": [1, "x"]})"); };
  EXPECT_EQ(commands::format::common_value(mixed, listed), parse(R"({"a": [1, "x"]})"));
}

// ---- Editing with change tracking ----

Session tracked_session(std::initializer_list<std::string_view> texts) {
  // Tracking is switched on directly in the settings, so the setup leaves no undo step or revision
  // behind. "Ana" is the author whose own insertions the deletion tests look for.
  Session s = test_session(doc_of(texts));
  s.doc.settings.trackChanges = true;
  s.author = "Ana";
  return s;
}

// Text with an insertion mark of a revision made by `author`.
doc::CharProps inserted_by(Session& s, const std::string& author) {
  // Marks refer to a record by its index in `doc.revisions`, hence size - 1 after the push. The
  // old date keeps revision_for from reusing the record for an edit made now, since reuse needs
  // the same second.
  s.doc.revisions.push_back(doc::Revision{doc::RevisionKind::Insert, author, "2020-01-01T00:00:00Z"});
  doc::CharProps c;
  c.ins = static_cast<std::uint32_t>(s.doc.revisions.size() - 1);
  return c;
}

const doc::Paragraph& para_at(const Session& s, doc::Path path) {
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), path);
  if (p == nullptr) throw std::runtime_error("no paragraph");
  return *p;
}

// The text of the runs not marked deleted.
std::string live_text(const doc::Paragraph& p) {
  std::string out;
  // `start` moves on over deleted runs too, as their text is still stored: with "ab" live, "cd"
  // deleted and "ef" live, the third run is cut at 4.
  std::size_t start = 0;
  for (const doc::Run& r : p.runs) {
    if (!r.props.del) out += p.text.substr(start, r.len);
    start += r.len;
  }
  return out;
}

TEST(CmdEdit, DeleteSelectionWithoutTracking) {
  Session s = test_session(doc_of({"abc", "def"}));
  s.selection = Selection::caret(at({0}, 1));
  const doc::Document before = s.doc;
  EXPECT_EQ(commands::delete_selection(s).value(), at({0}, 1));
  EXPECT_EQ(s.doc, before);

  // The anchor lies after the focus, so the ends have to be put in order: "bc", the break and "d"
  // go, leaving "a" joined to "ef".
  s.selection = Selection{at({1}, 1), at({0}, 1)};
  EXPECT_EQ(commands::delete_selection(s).value(), at({0}, 1));
  EXPECT_EQ(text_of(s), "aef");
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 1)));
}

TEST(CmdEdit, TrackedDeletionRemovesOnlyTheAuthorsOwnInsertions) {
  Session s = tracked_session({""});
  doc::Paragraph p;
  // The initialisers run in order, so Ana's insertion is record 0 and Bo's is record 1; the
  // deletion then adds record 2, which both remaining runs share. The lengths 4 + 6 + 5 give the
  // end offset 15 of the selection.
  const struct {
    const char* text;
    doc::CharProps props;
  } runs[] = {{"mine", inserted_by(s, "Ana")}, {"theirs", inserted_by(s, "Bo")}, {"plain", {}}};
  for (const auto& r : runs) {
    p.text += r.text;
    p.runs.push_back(doc::Run{std::string_view(r.text).size(), r.props});
  }
  s.doc.body = doc::Blocks{doc::share_block(std::move(p))};
  s.selection = Selection{at({0}, 0), at({0}, 15)};

  ASSERT_EQ(commands::delete_selection(s).value(), at({0}, 0));
  const doc::Paragraph& got = para_at(s, {0});
  EXPECT_EQ(got.text, "theirsplain");  // own insertion gone, the rest kept
  EXPECT_EQ(live_text(got), "");
  ASSERT_EQ(s.doc.revisions.size(), 3u);
  EXPECT_EQ(s.doc.revisions[2].kind, doc::RevisionKind::Delete);
  EXPECT_EQ(s.doc.revisions[2].author, "Ana");
  for (const doc::Run& r : got.runs) EXPECT_EQ(r.props.del, std::optional<std::uint32_t>(2));
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0)));
}

TEST(CmdEdit, TrackedDeletionAcrossParagraphsMarksTheBreak) {
  Session s = tracked_session({"abcd", "efgh"});
  const doc::Pos start = at({0}, 2);
  // Covers "cd", the break and "ef". The break is held in the first paragraph's `mark`, so that
  // one is flagged, while the end of the second paragraph lies outside the range.
  ASSERT_TRUE(commands::delete_range_tracked(s, start, at({1}, 2)));
  EXPECT_EQ(live_text(para_at(s, {0})), "ab");
  EXPECT_EQ(live_text(para_at(s, {1})), "gh");
  EXPECT_TRUE(para_at(s, {0}).mark.del.has_value());
  EXPECT_FALSE(para_at(s, {1}).mark.del.has_value());
  EXPECT_EQ(s.doc.body.size(), 2u);

  // When the first break was the author's own tracked insertion, the paragraphs join.
  Session t = tracked_session({"abcd", "efgh"});
  const doc::CharProps own = inserted_by(t, "Ana");
  doc::EditResult<doc::Paragraph*> first = t.doc.para_mut(doc::StoryRef::body(), doc::Path{0});
  ASSERT_TRUE(first);
  (*first)->mark.ins = own.ins;
  ASSERT_TRUE(commands::delete_range_tracked(t, at({0}, 2), at({1}, 2)));
  ASSERT_EQ(t.doc.body.size(), 1u);
  // The break is really removed because the author inserted it, but "cdef" was ordinary text and
  // is merely marked, so all eight letters remain stored.
  EXPECT_EQ(para_at(t, {0}).text, "abcdefgh");
  EXPECT_EQ(live_text(para_at(t, {0})), "abgh");
}

TEST(CmdEdit, TrackedDeletionBeforeATableLeavesTheLastMarkAlone) {
  Session s = tracked_session({"abcd"});
  s.doc.body.push_back(doc::share_block(doc::Table::create(1, 1, 100)));
  s.doc.body.push_back(doc::share_block(para("after")));
  ASSERT_TRUE(commands::delete_range_tracked(s, at({0}, 1), at({2}, 2)));
  // A table follows the first paragraph, so there is no paragraph for it to join and its break
  // stays unmarked, though the range runs past it.
  EXPECT_EQ(live_text(para_at(s, {0})), "a");
  EXPECT_FALSE(para_at(s, {0}).mark.del.has_value());
  EXPECT_EQ(live_text(para_at(s, {2})), "ter");
}

TEST(CmdEdit, RevisionRecordsAreSharedWithinOneSecond) {
  Session s = tracked_session({"abc"});
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::string now;
  do {  // retry should the clock tick between the two calls
    now = commands::now_iso8601();
    a = s.revision_for(doc::RevisionKind::Delete);
    b = s.revision_for(doc::RevisionKind::Delete);
  } while (commands::now_iso8601() != now);
  EXPECT_EQ(a, b);
  // A record is reused when kind, author and second all match; the checks from here on change one
  // of the three at a time.
  EXPECT_NE(s.revision_for(doc::RevisionKind::Insert), a);
  s.author = "Bo";
  EXPECT_NE(s.revision_for(doc::RevisionKind::Delete), a);
  // A record of another second is not reused.
  s.author = "Ana";
  s.doc.revisions[a].date = "2001-01-01T00:00:00Z";
  EXPECT_NE(s.revision_for(doc::RevisionKind::Delete), a);
}

TEST(CmdEdit, SplitParagraphAppliesTheNextStyleOnlyAtTheEnd) {
  Session s = test_session(doc_of({"Title", "Body"}));
  for (doc::Path p : {doc::Path{0}, doc::Path{1}}) {
    auto q = s.doc.para_mut(doc::StoryRef::body(), p);
    ASSERT_TRUE(q);
    (*q)->props.style = "Heading1";
    (*q)->props.numbering = doc::NumRef{3, 0};
    (*q)->mark.bold = true;
  }
  // Offset 5 is the end of "Title", so the new paragraph takes the following style and drops the
  // numbering and the bold mark. The later split inside "Body" keeps the style on both halves;
  // that paragraph is at index 2 by then because of the one added here.
  EXPECT_EQ(commands::split_paragraph(s, at({0}, 5)).value(), at({1}, 0));
  EXPECT_EQ(para_at(s, {1}).props.style, std::optional<std::string>("Normal"));
  EXPECT_FALSE(para_at(s, {1}).props.numbering.has_value());
  EXPECT_EQ(para_at(s, {1}).mark, doc::CharProps{});

  EXPECT_EQ(commands::split_paragraph(s, at({2}, 2)).value(), at({3}, 0));
  EXPECT_EQ(para_at(s, {2}).props.style, std::optional<std::string>("Heading1"));
  EXPECT_EQ(para_at(s, {3}).props.style, std::optional<std::string>("Heading1"));
  EXPECT_EQ(para_at(s, {3}).text, "dy");

  auto missing = commands::split_paragraph(s, at({9}, 0));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().fmt(), "no paragraph at caret");
}

TEST(CmdEdit, SplitParagraphOnListItems) {
  struct Case {
    const char* text;
    std::optional<std::string> style;
    std::uint8_t level;
    std::size_t paragraphs_after;
    std::optional<doc::NumRef> numbering;  // of the first paragraph after
    std::optional<std::string> style_after;
  };
  // Enter in an empty item adds no paragraph. Level 2 moves up to level 1; at level 0 the item
  // leaves the list, which removes ListParagraph along with the numbering, or writes NumRef{0, 0}
  // where no style is set. A non-empty item splits in two, both in the list.
  const Case cases[] = {
      {"", std::nullopt, 2, 1, doc::NumRef{5, 1}, std::nullopt},
      {"", "ListParagraph", 0, 1, std::nullopt, std::nullopt},
      {"", std::nullopt, 0, 1, doc::NumRef{0, 0}, std::nullopt},
      {"item", "ListParagraph", 0, 2, doc::NumRef{5, 0}, "ListParagraph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.style.value_or("-") + " " + std::to_string(c.level));
    Session s = test_session(doc_of({c.text}));
    auto q = s.doc.para_mut(doc::StoryRef::body(), doc::Path{0});
    ASSERT_TRUE(q);
    (*q)->props.style = c.style;
    (*q)->props.numbering = doc::NumRef{5, c.level};
    (*q)->props.indentLeft = 36;
    (*q)->props.indentFirst = -18;
    ASSERT_TRUE(commands::split_paragraph(s, at({0}, 0)));
    ASSERT_EQ(s.doc.body.size(), c.paragraphs_after);
    const doc::Paragraph& p = para_at(s, {0});
    EXPECT_EQ(p.props.numbering, c.numbering);
    EXPECT_EQ(p.props.style, c.style_after);
    if (c.paragraphs_after == 2) {
      EXPECT_EQ(para_at(s, {1}).props.numbering, c.numbering);
    }
    // The left indent is dropped just when the item leaves the list; the move from level 2 to 1
    // and the ordinary split keep it.
    const bool left_list = c.text[0] == '\0' && c.level == 0;
    EXPECT_EQ(p.props.indentLeft.has_value(), !left_list);
  }
}

TEST(CmdEdit, TrackedEnterMarksTheNewBreakInserted) {
  Session s = tracked_session({"abcd"});
  const doc::CharProps theirs = inserted_by(s, "Bo");
  auto q = s.doc.para_mut(doc::StoryRef::body(), doc::Path{0});
  ASSERT_TRUE(q);
  (*q)->mark.ins = theirs.ins;
  // Splitting "abcd" creates a new break after "ab", which is Ana's insertion. The former break
  // ends up after "cd", so Bo's mark must travel with the second half.
  ASSERT_EQ(commands::split_paragraph(s, at({0}, 2)).value(), at({1}, 0));
  const doc::Paragraph& first = para_at(s, {0});
  const doc::Paragraph& second = para_at(s, {1});
  ASSERT_TRUE(first.mark.ins.has_value());
  EXPECT_EQ(s.doc.revisions[*first.mark.ins].author, "Ana");
  EXPECT_EQ(s.doc.revisions[*first.mark.ins].kind, doc::RevisionKind::Insert);
  EXPECT_EQ(second.mark.ins, theirs.ins);
}

TEST(CmdEdit, EndListItem) {
  doc::Paragraph p = para("x");
  p.props.style = "ListParagraph";
  p.props.numbering = doc::NumRef{4, 1};
  p.props.indentLeft = 36;
  const std::uint64_t stamp = p.stamp;
  commands::text::end_list_item(p);
  EXPECT_FALSE(p.props.style.has_value());
  EXPECT_FALSE(p.props.numbering.has_value());
  EXPECT_FALSE(p.props.indentLeft.has_value());
  EXPECT_NE(p.stamp, stamp);

  doc::Paragraph q = para("y");
  q.props.style = "Normal";
  q.props.numbering = doc::NumRef{4, 1};
  commands::text::end_list_item(q);
  EXPECT_EQ(q.props.style, std::optional<std::string>("Normal"));
  // With a style other than ListParagraph the style is kept, and an explicit {0, 0} takes the
  // place of the numbering instead of no value.
  EXPECT_EQ(q.props.numbering, (doc::NumRef{0, 0}));
}

}  // namespace
}  // namespace session_test
