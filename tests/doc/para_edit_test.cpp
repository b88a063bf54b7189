/*
 * Checks how Paragraph edits keep four things in step: the UTF-8 text, the runs whose byte lengths
 * cover it, the objects matched by order to placeholders in the text, and the change stamp. A
 * typical test builds a paragraph with from_text, edits it at byte offsets, then compares text,
 * run lengths or stamp. Offsets off a character boundary give an EditError and leave the content
 * as it was. Equality looks at content alone, so stamps are compared separately. Offsets count
 * bytes: a placeholder takes three and é takes two.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "doc/para.h"

namespace doc {
namespace {

const std::string kObj(kObjectPlaceholder);

CharProps bold() {
  CharProps p;
  p.bold = true;
  return p;
}

CharProps italic() {
  CharProps p;
  p.italic = true;
  return p;
}

// Run lengths alone show whether an edit split or merged runs. They are in bytes and should add up
// to the text size.
std::vector<std::uint64_t> lengths(const Paragraph& p) {
  std::vector<std::uint64_t> out;
  for (const Run& r : p.runs) out.push_back(r.len);
  return out;
}

// "bold" then "plain" as two runs.
Paragraph bold_then_plain() {
  Paragraph p = Paragraph::from_text("bold", bold());
  // Offset 4 is the end of "bold", which is a valid place to insert. The result is the number of
  // bytes inserted.
  EXPECT_EQ(p.insert_text(4, "plain", CharProps{}), 5u);
  return p;
}

// The result string is what plain_text shows for the field, so tests can tell by it which object
// survived an edit.
InlineObject field(std::string result) { return InlineObject::Field{"PAGE", std::move(result), false}; }

TEST(EditError, DisplayTexts) {
  EXPECT_EQ(EditError::bad_offset(3).text(), "offset 3 is not a character boundary in the paragraph");
  EXPECT_EQ(EditError::no_paragraph("0/3/1/0/2").text(), "no paragraph at 0/3/1/0/2");
  EXPECT_EQ(EditError::no_story(StoryRef::of_part(7)).text(), "no story Part(7)");
  EXPECT_EQ(EditError::no_story(StoryRef::body()).text(), "no story Body");
  EXPECT_EQ(EditError::message("range spans stories").text(), "range spans stories");
}

TEST(ChangeStamp, UniqueAcrossThreadsAndIncreasing) {
  const std::uint64_t first = next_change_stamp();
  EXPECT_GT(next_change_stamp(), first);
  std::vector<std::vector<std::uint64_t>> drawn(4);
  std::vector<std::thread> threads;
  for (auto& d : drawn) {
    threads.emplace_back([&d] {
      for (int i = 0; i < 1000; ++i) d.push_back(next_change_stamp());
    });
  }
  // Each thread fills its own vector, so no lock is needed, but the vectors may be read only after
  // the joins.
  for (auto& t : threads) t.join();
  std::vector<std::uint64_t> all;
  for (const auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
  // Sorting puts equal stamps side by side, so adjacent_find reaches the end only if the 4000
  // stamps are all different.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(Paragraph, NewAndFromText) {
  const Paragraph a;
  const Paragraph b;
  // Even two empty paragraphs get different stamps.
  EXPECT_NE(a.stamp, b.stamp);
  EXPECT_TRUE(a.text.empty() && a.runs.empty() && a.objects.empty() && !a.section);

  const Paragraph p = Paragraph::from_text("a" + kObj + "b", bold());
  // A placeholder in plain text has no object to go with it, so from_text drops it and the run
  // covers only the two remaining bytes.
  EXPECT_EQ(p.text, "ab");
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(p.mark, bold());
  EXPECT_TRUE(Paragraph::from_text("", bold()).runs.empty());
}

TEST(Paragraph, CloneKeepsStampAndEqualityIgnoresIt) {
  Paragraph p = Paragraph::from_text("abc", bold());
  p.section = SectionProps{};
  Paragraph copy = p;
  EXPECT_EQ(copy.stamp, p.stamp);
  EXPECT_EQ(copy, p);
  copy.touch();
  EXPECT_GT(copy.stamp, p.stamp);
  EXPECT_EQ(copy, p);
  copy.section->pageW = 100;  // the section break is a deep copy
  EXPECT_NE(copy, p);
  EXPECT_EQ(p.section->pageW, 612);
}

TEST(Paragraph, InsertTextWithNothingLeftChangesNothing) {
  Paragraph p = Paragraph::from_text("ab", CharProps{});
  const Paragraph before = p;
  for (const std::string& t : {std::string(), kObj + kObj}) {
    // Text that is empty, or is empty once its placeholders are stripped, counts as no edit: zero
    // bytes inserted and no new stamp.
    EXPECT_EQ(p.insert_text(1, t, bold()), 0u);
    EXPECT_EQ(p, before);
    EXPECT_EQ(p.stamp, before.stamp);
  }
}

TEST(Paragraph, InsertTextRejectsOffsetsOffBoundaries) {
  Paragraph p = Paragraph::from_text("é", CharProps{});
  const Paragraph before = p;
  // é fills bytes 0 to 2, so offset 1 falls inside it and offset 3 lies past the end.
  for (std::size_t off : {1u, 3u}) {
    const auto r = p.insert_text(off, "x", CharProps{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), EditError::bad_offset(off));
  }
  EXPECT_EQ(p, before);
  EXPECT_EQ(p.stamp, before.stamp);
}

TEST(Paragraph, InsertTextStripsPlaceholdersAndTouches) {
  Paragraph p = Paragraph::from_text("ad", CharProps{});
  const auto stamp = p.stamp;
  // Five bytes go in, but the three of the placeholder are stripped, so 2 is returned and the
  // single run grows from 2 to 4.
  EXPECT_EQ(p.insert_text(1, "b" + kObj + "c", CharProps{}), 2u);
  EXPECT_EQ(p.text, "abcd");
  EXPECT_GT(p.stamp, stamp);
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{4}));
}

TEST(Paragraph, InsertAtRunBoundaryJoinsTheFollowingEqualRun) {
  Paragraph p = bold_then_plain();
  ASSERT_EQ(lengths(p), (std::vector<std::uint64_t>{4, 5}));
  // Offset 4 is both the end of the bold run and the start of the plain one. Matching properties
  // decide which run grows, so no third run appears.
  p.insert_text(4, "X", CharProps{});
  EXPECT_EQ(p.text, "boldXplain");
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{4, 6}));
  // With the bold properties it joins the bold run instead.
  p.insert_text(4, "Y", bold());
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{5, 6}));
  EXPECT_EQ(p.runs[0].props, bold());
}

TEST(Paragraph, InsertRunSplitsTheRunItLandsIn) {
  Paragraph p = Paragraph::from_text("abcd", bold());
  // insert_run changes only the runs, so the text is lengthened by hand first. The run of 4 is
  // then cut into 2 and 2 around the new one.
  p.text.insert(2, "xy");
  p.insert_run(2, 2, italic());
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{2, 2, 2}));
  EXPECT_EQ(p.runs[1].props, italic());
  EXPECT_EQ(p.runs[2].props, bold());
}

TEST(Paragraph, RemoveRangeTakesOffsetsInEitherOrder) {
  Paragraph p = Paragraph::from_text("0123456", CharProps{});
  ASSERT_TRUE(p.remove_range(5, 2));
  EXPECT_EQ(p.text, "0156");
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{4}));
}

TEST(Paragraph, RemoveRangeReportsTheSmallerBadOffsetFirst) {
  Paragraph p = Paragraph::from_text("aéb", CharProps{});  // é at bytes 1..3
  const Paragraph before = p;
  // Both offsets are bad: 2 is inside é and 9 is past the end. They are put in order before
  // checking, so 2 is reported although it was passed second.
  EXPECT_EQ(p.remove_range(9, 2).error(), EditError::bad_offset(2));
  EXPECT_EQ(p.remove_range(0, 9).error(), EditError::bad_offset(9));
  EXPECT_EQ(p, before);
  const auto stamp = p.stamp;
  // An empty range on a boundary succeeds without counting as an edit.
  EXPECT_TRUE(p.remove_range(3, 3));
  EXPECT_EQ(p.stamp, stamp);
}

TEST(Paragraph, RemovingEverythingKeepsTheFirstRunAsMark) {
  Paragraph p = bold_then_plain();
  ASSERT_TRUE(p.remove_range(0, p.text.size()));
  EXPECT_TRUE(p.text.empty());
  EXPECT_TRUE(p.runs.empty());
  // With no runs left, the mark is the only place that holds formatting, and run_at falls back on
  // it.
  EXPECT_EQ(p.mark, bold());
}

TEST(Paragraph, RemoveRangeAcrossRunsShortensAndMerges) {
  Paragraph p = Paragraph::from_text("aaaa", CharProps{});
  p.insert_text(4, "BB", bold());
  p.insert_text(6, "cc", CharProps{});
  ASSERT_EQ(lengths(p), (std::vector<std::uint64_t>{4, 2, 2}));
  // One byte goes from the first run, both of "BB", and one of "cc". The remaining 3 and 1 are now
  // equal neighbours and merge into 4.
  ASSERT_TRUE(p.remove_range(3, 7));  // the bold run goes whole
  EXPECT_EQ(p.text, "aaac");
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{4}));
}

TEST(Paragraph, RemoveRangeTakesTheObjectsOfItsPlaceholders) {
  Paragraph p;
  // Inserting at text.size() appends, so objects and placeholders end up in the same order. After
  // the "x" goes in front, P2 and P3 fill bytes 4 to 10.
  for (const char* r : {"1", "2", "3", "4"}) ASSERT_TRUE(p.insert_object(p.text.size(), field(r), {}));
  p.insert_text(0, "x", CharProps{});
  // x P1 P2 P3 P4: remove the second and third placeholders.
  ASSERT_TRUE(p.remove_range(4, 10));
  EXPECT_EQ(p.plain_text(), "x14");

  // With fewer objects than placeholders no object is removed.
  Paragraph short_list = p;
  // The text still has two placeholders, P1 at 1 to 4 and P4 at 4 to 7, but only one object is
  // left. Removing the second placeholder must not reach past the end of the list.
  short_list.objects.resize(1);
  ASSERT_TRUE(short_list.remove_range(4, 7));
  EXPECT_EQ(short_list.objects.size(), 1u);
}

TEST(Paragraph, SplitAtStartMovesEverythingToTheTail) {
  Paragraph p = Paragraph::from_text("abc", bold());
  p.mark = italic();
  p.props.style = "Heading1";
  p.section = SectionProps{};
  // The head stays behind as an empty paragraph with its mark, while the section break moves on
  // because it belongs to the end of the paragraph.
  const auto tail = p.split_off(0);
  ASSERT_TRUE(tail);
  EXPECT_TRUE(p.text.empty() && p.runs.empty() && !p.section);
  EXPECT_EQ(p.mark, italic());
  EXPECT_EQ(tail->text, "abc");
  EXPECT_EQ(lengths(*tail), (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(tail->mark, italic());
  EXPECT_EQ(tail->props.style, "Heading1");
  EXPECT_TRUE(tail->section);
  // The head gets its new stamp after the tail has drawn one.
  EXPECT_GT(p.stamp, tail->stamp);
}

TEST(Paragraph, SplitAtEndDropsTheLinkFromTheTailMark) {
  CharProps link;
  link.link = "https://example.com";
  link.style = "Hyperlink";
  link.bold = true;
  Paragraph p = Paragraph::from_text("go", link);
  const auto tail = p.split_off(2);
  ASSERT_TRUE(tail);
  EXPECT_TRUE(tail->text.empty() && tail->runs.empty());
  // Text typed into the new paragraph should not continue the link, so the link and its character
  // style are dropped while bold carries over.
  EXPECT_FALSE(tail->mark.link);
  EXPECT_FALSE(tail->mark.style);
  EXPECT_EQ(tail->mark.bold, true);
}

TEST(Paragraph, SplitInsideARunAndBetweenObjects) {
  Paragraph p = Paragraph::from_text("abcd", bold());
  ASSERT_TRUE(p.insert_object(1, field("1"), bold()));
  ASSERT_TRUE(p.insert_object(6, field("2"), bold()));  // a P1 bc P2 d
  // The bytes are a 0, P1 1 to 4, b 4, c 5, P2 6 to 9, d 9. Cutting at 5 leaves five bytes on each
  // side, and the second object must follow its placeholder into the tail.
  const auto tail = p.split_off(5);                      // a P1 b | c P2 d
  ASSERT_TRUE(tail);
  EXPECT_EQ(p.plain_text(), "a1b");
  EXPECT_EQ(tail->plain_text(), "c2d");
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{5}));
  EXPECT_EQ(lengths(*tail), (std::vector<std::uint64_t>{5}));
  EXPECT_EQ(tail->mark, bold());
  // The head is now five bytes long, so 6 is past its end, and 2 is inside the placeholder at 1 to
  // 4.
  EXPECT_EQ(p.split_off(6).error(), EditError::bad_offset(6));
  EXPECT_EQ(p.split_off(2).error(), EditError::bad_offset(2));
}

TEST(Paragraph, AppendJoinsRunsAndMovesTheSectionBreak) {
  SectionProps mine;
  mine.pageW = 100;
  SectionProps theirs;
  theirs.pageW = 200;

  Paragraph p = Paragraph::from_text("ab", bold());
  p.section = mine;
  Paragraph other = Paragraph::from_text("cd", bold());
  other.mark = italic();
  p.append(std::move(other));
  EXPECT_EQ(p.text, "abcd");
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{4}));
  // The mark of the receiving paragraph stays; the italic one of the appended paragraph is
  // dropped.
  EXPECT_EQ(p.mark, bold());
  ASSERT_TRUE(p.section);
  EXPECT_EQ(p.section->pageW, 100);  // kept: the appended paragraph had no break

  Paragraph with_break = Paragraph::from_text("e", CharProps{});
  with_break.section = theirs;
  p.append(std::move(with_break));
  EXPECT_EQ(p.section->pageW, 200);
}

TEST(Paragraph, FormatRangeEditsOnlyPiecesInside) {
  Paragraph p = bold_then_plain();  // "bold" "plain"
  int calls = 0;
  // The reversed range covers bytes 2 to 6. It cuts "bold" at 2 and "plain" after two letters, and
  // the callback runs once on each piece inside, so properties it does not set, such as bold,
  // survive.
  ASSERT_TRUE(p.format_range(6, 2, [&](CharProps& c) {
    ++calls;
    c.italic = true;
  }));
  EXPECT_EQ(calls, 2);  // one per run piece
  ASSERT_EQ(lengths(p), (std::vector<std::uint64_t>{2, 2, 2, 3}));
  EXPECT_EQ(p.runs[1].props.italic, true);
  EXPECT_EQ(p.runs[1].props.bold, true);
  EXPECT_EQ(p.runs[2].props.italic, true);
  EXPECT_FALSE(p.runs[2].props.bold);
  EXPECT_FALSE(p.runs[3].props.italic);
  EXPECT_FALSE(p.mark.italic);

  // Formatting everything the same way merges the pieces back.
  ASSERT_TRUE(p.format_range(0, p.text.size(), [](CharProps& c) { c = CharProps{}; }));
  EXPECT_EQ(lengths(p), (std::vector<std::uint64_t>{9}));
  EXPECT_EQ(p.format_range(0, 99, [](CharProps&) {}).error(), EditError::bad_offset(99));
}

TEST(Paragraph, NormalizeRuns) {
  Paragraph p;
  p.text = "abcde";
  // The empty run is dropped first, which makes the two bold runs neighbours that merge into 5.
  p.runs = {{3, bold()}, {0, CharProps{}}, {2, bold()}};
  p.normalize_runs();
  EXPECT_EQ(p.runs, (std::vector<doc::Run>{{5, bold()}}));

  // Only 2 of 5 bytes are covered. The missing 3 copy the last run rather than the mark, and since
  // merging comes before this step, a second call is needed to join them.
  p.runs = {{2, bold()}};
  p.normalize_runs();  // the missing tail is added but not merged yet
  EXPECT_EQ(p.runs, (std::vector<doc::Run>{{2, bold()}, {3, bold()}}));
  p.normalize_runs();
  EXPECT_EQ(p.runs, (std::vector<doc::Run>{{5, bold()}}));

  p.runs.clear();
  // With no run to copy from, the mark supplies the properties for the whole text.
  p.mark = italic();
  p.normalize_runs();
  EXPECT_EQ(p.runs, (std::vector<doc::Run>{{5, italic()}}));

  // The runs claim 12 bytes for 5 of text: the first keeps 4, the second is cut to 1 and the third
  // disappears.
  p.runs = {{4, bold()}, {4, italic()}, {4, CharProps{}}};
  p.normalize_runs();  // too long: cut to the text
  EXPECT_EQ(p.runs, (std::vector<doc::Run>{{4, bold()}, {1, italic()}}));
}

TEST(Paragraph, RunAtPrefersTheRunBeforeTheCaret) {
  const Paragraph p = bold_then_plain();
  EXPECT_EQ(p.run_at(0), bold());
  EXPECT_EQ(p.run_at(2), bold());
  // Offset 4 touches both runs and the one that ends there wins. Offset 0 has no run before it, so
  // the first run is used, and 50 is past the text, so the mark is returned.
  EXPECT_EQ(p.run_at(4), bold());
  EXPECT_EQ(p.run_at(5), CharProps{});
  EXPECT_EQ(p.run_at(9), CharProps{});
  EXPECT_EQ(p.run_at(50), p.mark);
  Paragraph empty;
  empty.mark = italic();
  EXPECT_EQ(empty.run_at(0), italic());
}

TEST(Paragraph, PlainTextUsesTheObjectTexts) {
  Paragraph p = Paragraph::from_text("ab", CharProps{});
  ASSERT_TRUE(p.insert_object(1, field("12"), {}));
  EXPECT_EQ(p.plain_text(), "a12b");
  *p.object_at_mut(1) = InlineObject::Image{};
  // An image has no text of its own, so its placeholder adds nothing.
  EXPECT_EQ(p.plain_text(), "ab");
  *p.object_at_mut(1) = InlineObject::Equation{"x^2", false, {}};
  EXPECT_EQ(p.plain_text(), "ax^2b");
  *p.object_at_mut(1) = InlineObject::Opaque{"xml", "<a/>", "kept"};
  EXPECT_EQ(p.plain_text(), "akeptb");
  p.objects.clear();  // a placeholder without an object gives nothing
  EXPECT_EQ(p.plain_text(), "ab");
}

TEST(Paragraph, PlainTextWithoutRanges) {
  Paragraph p = Paragraph::from_text("aé", CharProps{});
  ASSERT_TRUE(p.insert_object(1, field("1"), {}));
  ASSERT_TRUE(p.insert_object(p.text.size(), field("2"), {}));
  p.insert_text(p.text.size(), "z", CharProps{});  // a P1 é P2 z
  using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
  // The bytes are a 0, P1 1 to 4, é 4 to 6, P2 6 to 9, z 9.
  EXPECT_EQ(p.plain_text_without(Ranges{}), "a1é2z");
  // Leaving out the first placeholder still advances to the second object.
  EXPECT_EQ(p.plain_text_without(Ranges{{1, 4}}), "aé2z");
  // A range that starts inside é leaves out only what starts in it; unsorted ranges work.
  EXPECT_EQ(p.plain_text_without(Ranges{{9, 10}, {5, 9}}), "a1é");
  // Ranges may overlap and run past the end here, unlike the offsets of remove_range.
  EXPECT_EQ(p.plain_text_without(Ranges{{0, 1}, {0, 20}, {2, 3}}), "");
}

}  // namespace
}  // namespace doc
