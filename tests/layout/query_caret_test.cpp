// Caret geometry: the line helpers of a laid-out paragraph and the caret rectangle of a
// position on the pages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/query/caret.h"
#include "query_fixture.h"

namespace {

using namespace query_test;
using layout::CaretRect;
using Spans = std::vector<std::pair<float, float>>;

const std::string kHebrew3 = "\xD7\xA9\xD7\x9C\xD7\x95";  // three Hebrew letters

// Three Latin letters then three Hebrew ones, 10 wide each, on a left-to-right line: visually
// L0 L1 L2 H5 H4 H3.
layout::SharedParagraphLayout latin_then_hebrew(std::optional<float> hyphen = {}) {
  return hand_paragraph(text_clusters(6),
                        {reordered({{0, 10, 0}, {10, 10, 0}, {20, 10, 0}, {50, 10, 1}, {40, 10, 1}, {30, 10, 1}},
                                   LineEnd::ParagraphEnd, hyphen)});
}

// ---- Line helpers ----

TEST(QueryCaretX, ReorderedLineTakesTheEdgeOfTheDeeperLevelAtBoundaries) {
  const auto p = latin_then_hebrew();
  // Two Hebrew letters then a Latin one: visually H1 H0 L2.
  const auto hebrew_first = hand_paragraph(text_clusters(3), {reordered({{10, 10, 1}, {0, 10, 1}, {20, 10, 0}})});
  struct Case {
    const layout::ParagraphLayout* para;
    std::uint64_t off;
    float x;
  } cases[] = {
      {p.get(), 0, 0},              // leading edge of the first cluster
      {p.get(), 1, 10},             // equal levels: leading edge of the next
      {p.get(), 3, 60},             // Latin | Hebrew: the right end of the Hebrew run
      {p.get(), 4, 50},             // inside the Hebrew run
      {p.get(), 6, 30},             // after the last Hebrew letter: its left edge
      {hebrew_first.get(), 1, 10},  // leading (right) edge of the second Hebrew letter
      {hebrew_first.get(), 2, 0},   // Hebrew | Latin: the Hebrew letter's trailing (left) edge
      {hebrew_first.get(), 3, 30},
  };
  for (const auto& c : cases) {
    const auto x = c.para->caret_x(0, c.off);
    ASSERT_TRUE(x.has_value()) << c.off;
    EXPECT_FLOAT_EQ(*x, c.x) << c.off;
  }
  EXPECT_FALSE(p->caret_x(1, 0).has_value());
}

TEST(QueryCaretX, HyphenWidthFollowsTheLineEnd) {
  // Reordered line: after the last placement plus the hyphen (minus it on an odd level).
  EXPECT_FLOAT_EQ(*latin_then_hebrew(4.0f)->caret_x(0, 6), 26);
  const auto ltr = hand_paragraph(text_clusters(3),
                                  {reordered({{0, 10, 0}, {10, 10, 0}, {20, 10, 0}}, LineEnd::ParagraphEnd, 4.0f)});
  EXPECT_FLOAT_EQ(*ltr->caret_x(0, 3), 34);
  // Logical line: the last position already stands after the hyphen.
  const auto plain =
      hand_paragraph(text_clusters(5), {line(3, LineEnd::Wrapped, 4.0f), line(2, LineEnd::ParagraphEnd)});
  EXPECT_FLOAT_EQ(*plain->caret_x(0, 3), 34);
}

TEST(QueryCaretX, LaidOutTextKeepsClustersWhole) {
  // "a", "e" with a combining acute (bytes 1..4), "b".
  const auto p =
      laid_out(layout_test::para("ae\xCC\x81"
                                 "b"));
  const auto pos = p->line_positions(0);
  EXPECT_FLOAT_EQ(*p->caret_x(0, 1), pos[1]);
  EXPECT_FLOAT_EQ(*p->caret_x(0, 2), pos[1]);  // inside the cluster: its leading edge
  EXPECT_FLOAT_EQ(*p->caret_x(0, 3), pos[1]);
  EXPECT_FLOAT_EQ(*p->caret_x(0, 4), pos[2]);
  EXPECT_FLOAT_EQ(*p->caret_x(0, 5), pos[3]);

  // A real mixed line measures through its placements as the hand-made one does.
  const auto mixed = laid_out(layout_test::para("abc" + kHebrew3));
  const auto& pl = mixed->lines[0].placements;
  ASSERT_EQ(pl.size(), 6u);
  EXPECT_FLOAT_EQ(*mixed->caret_x(0, 3), pl[3].x + pl[3].width);
  EXPECT_FLOAT_EQ(*mixed->caret_x(0, 9), pl[5].x);
}

TEST(QueryLineOfOffset, WrappedAndBrokenLines) {
  const auto wrapped = laid_out(layout_test::para("aaaa bbbb"), 40);  // "aaaa " | "bbbb"
  ASSERT_EQ(wrapped->lines.size(), 2u);
  const auto broken = laid_out(layout_test::para("ab\ncd"));  // "ab\n" | "cd"
  ASSERT_EQ(broken->lines.size(), 2u);
  const auto trailing_break = laid_out(layout_test::para("ab\n"));  // "ab\n" | ""
  struct Case {
    const layout::ParagraphLayout* para;
    std::uint64_t off;
    std::size_t line;
  } cases[] = {
      {wrapped.get(), 4, 0},        {wrapped.get(), 5, 1},  // the second word starts the second line
      {wrapped.get(), 9, 1},        {wrapped.get(), 99, 1},
      {broken.get(), 2, 0},         {broken.get(), 3, 1},  // after the break: the next line
      {trailing_break.get(), 3, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.para->line_of_offset(c.off), c.line) << c.off;
  EXPECT_EQ(layout::ParagraphLayout{}.line_of_offset(5), 0u);
}

TEST(QueryCaretStops, LineEndIsAStopOnlyWhereTheCaretCanStandAfterIt) {
  std::vector<HandCluster> clusters = text_clusters(7);
  clusters[4].kind = ClusterKind::LineBreak;
  // Lines: wrapped "ab", "cd" + break, wrapped last line "ef", then an empty line.
  const auto p =
      hand_paragraph(clusters, {line(2), line(3, LineEnd::LineBreak), line(2), line(0, LineEnd::ParagraphEnd)});
  using Stops = std::vector<std::uint64_t>;
  EXPECT_EQ(p->caret_stops(0), (Stops{0, 1}));     // wrapped: the next line starts at 2
  EXPECT_EQ(p->caret_stops(1), (Stops{2, 3, 4}));  // not after the break
  EXPECT_EQ(p->caret_stops(2), (Stops{5, 6}));     // wrapped, not the last line
  EXPECT_EQ(p->caret_stops(3), (Stops{7}));        // without clusters: its end
  EXPECT_TRUE(p->caret_stops(4).empty());
  const auto last_wrapped = hand_paragraph(text_clusters(2), {line(2)});
  EXPECT_EQ(last_wrapped->caret_stops(0), (Stops{0, 1, 2}));
}

TEST(QueryOffsetAtX, NearestStopOfTheLine) {
  const auto wrapped = hand_paragraph(text_clusters(6), {line(3), line(3, LineEnd::ParagraphEnd)});
  const auto mixed = latin_then_hebrew();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const layout::ParagraphLayout* para;
    std::size_t line;
    float x;
    std::uint64_t off;
  } cases[] = {
      {wrapped.get(), 0, -50, 0},
      {wrapped.get(), 0, 14, 1},
      {wrapped.get(), 0, 16, 2},
      {wrapped.get(), 0, 15, 1},   // equal distance: the earlier
      {wrapped.get(), 0, 500, 2},  // wrapped, not the last line: the last cluster's start
      {wrapped.get(), 1, 500, 6},  // the last line ends with its text end
      {wrapped.get(), 0, std::nanf(""), 0},
      {wrapped.get(), 7, 10, 6},  // no such line: the text length
      {mixed.get(), 0, 58, 3},    // the right end of the Hebrew run
      {mixed.get(), 0, 31, 6},    // the end of the line, beside the Latin letters
      {mixed.get(), 0, 45, 4},
      {mixed.get(), 0, inf, 0},  // infinitely far from every stop: the line's start
  };
  for (const auto& c : cases) EXPECT_EQ(c.para->offset_at_x(c.line, c.x), c.off) << c.line << " " << c.x;
}

TEST(QueryOffsetAtX, AfterABreakTheRowEdgeStaysBeforeIt) {
  const auto p = laid_out(layout_test::para("ab\ncd"));
  EXPECT_EQ(p->offset_at_x(0, 500), 2u);
  EXPECT_EQ(p->offset_at_x(1, 500), 5u);
}

TEST(QuerySpans, ClusterSpansAreSortedAndTouchingBoxesMerge) {
  // Visual boxes over a mixed range, with a gap of 0.005 between the second and third.
  const auto p =
      hand_paragraph(text_clusters(4), {reordered({{0, 10, 0}, {60, 10, 1}, {50.005f, 9.995f, 1}, {30, 0, 0}})});
  const auto& mixed = p->lines[0];
  EXPECT_EQ(mixed.cluster_spans(0, 4), (Spans{{0, 10}, {50.005f, 70}}));
  EXPECT_EQ(mixed.cluster_spans(1, 2), (Spans{{60, 70}}));
  EXPECT_TRUE(mixed.cluster_spans(3, 4).empty());  // a zero-width box
  EXPECT_TRUE(mixed.cluster_spans(4, 9).empty());
  EXPECT_EQ(mixed.cluster_spans(0, 99), mixed.cluster_spans(0, 4));

  const auto plain = hand_paragraph(text_clusters(4), {line(4, LineEnd::ParagraphEnd)});
  EXPECT_EQ(plain->lines[0].cluster_spans(1, 3), (Spans{{10, 30}}));
  EXPECT_EQ(plain->lines[0].cluster_spans(1, 99), (Spans{{10, 40}}));
  // Placements that do not cover the range give nothing.
  auto short_placements = *p;
  short_placements.lines[0].placements.resize(2);
  EXPECT_TRUE(short_placements.lines[0].cluster_spans(0, 3).empty());
}

TEST(QuerySpans, LineSpansOfAByteRange) {
  const auto mixed = latin_then_hebrew();
  EXPECT_EQ(mixed->line_spans(0, 2, 5), (Spans{{20, 30}, {40, 60}}));
  EXPECT_EQ(mixed->line_spans(0, 0, 6), (Spans{{0, 60}}));
  EXPECT_TRUE(mixed->line_spans(0, 3, 3).empty());
  EXPECT_TRUE(mixed->line_spans(1, 0, 6).empty());

  const auto plain = hand_paragraph(text_clusters(6), {line(3), line(3, LineEnd::ParagraphEnd)});
  EXPECT_EQ(plain->line_spans(1, 4, 6), (Spans{{10, 30}}));
  EXPECT_EQ(plain->line_spans(0, 1, 1), (Spans{{10, 10}}));
}

// ---- Caret rectangle ----

TEST(QueryCaretAt, FindsTheFragmentThatShowsTheLine) {
  // Four lines, two on each page; the second page's fragment starts with line 2.
  const auto p = hand_paragraph(text_clusters(8), {line(2), line(2), line(2), line(2, LineEnd::ParagraphEnd)});
  PageBuilder b;
  b.add_page();
  b.add_page();
  b.place(0, p, {.x = 72, .y = 700, .first = 0, .end = 2});
  b.place(1, p, {.x = 72, .y = 72, .first = 2, .end = 4});
  struct Case {
    std::uint64_t off;
    CaretRect caret;
  } cases[] = {
      {0, {0, 72, 700, 12, 0}},
      {3, {0, 82, 712, 12, 0}},
      {4, {1, 72, 72, 12, 0}},  // line 2 is the first of page 1's fragment
      {8, {1, 92, 84, 12, 0}},
  };
  for (const auto& c : cases) {
    const auto caret = b.layout.caret_at(body_pos(0, c.off), 0);
    ASSERT_TRUE(caret.has_value()) << c.off;
    EXPECT_EQ(*caret, c.caret) << c.off;
  }
  EXPECT_FALSE(b.layout.caret_at(body_pos(1, 0), 0).has_value());  // not laid out
}

TEST(QueryCaretAt, AfterAManualBreakTheCaretIsOnTheNextLine) {
  const auto p = laid_out(layout_test::para("ab\ncd"));
  PageBuilder b;
  b.add_page();
  b.place(0, p, {});
  const auto on_break = b.layout.caret_at(body_pos(0, 2), 0);
  const auto after = b.layout.caret_at(body_pos(0, 3), 0);
  ASSERT_TRUE(on_break && after);
  EXPECT_FLOAT_EQ(on_break->y, 72);
  EXPECT_FLOAT_EQ(after->y, 72 + p->lines[1].top);
  EXPECT_FLOAT_EQ(after->x, 72);
}

TEST(QueryCaretAt, ShortLinesGiveACaretAtLeastFourLong) {
  HandLine empty = line(0, LineEnd::ParagraphEnd);
  empty.left = 7;
  const auto p = hand_paragraph({}, {empty}, 2);
  PageBuilder b;
  b.add_page();
  b.place(0, p, {});
  EXPECT_EQ(b.layout.caret_at(body_pos(0, 0), 0), (CaretRect{0, 79, 72, 4, 0}));
}

TEST(QueryCaretAt, TurnedTextGivesALyingCaret) {
  const auto p = hand_paragraph(text_clusters(4), {line(2), line(2, LineEnd::ParagraphEnd)});
  PageBuilder b;
  b.add_page();
  b.place(0, p, {.x = 300, .y = 100, .orientation = 1});
  b.place(0, p, {.path = {1}, .x = 300, .y = 400, .orientation = 2});
  // Clockwise: the second line lies left of the first; x along the line runs down the page.
  EXPECT_EQ(b.layout.caret_at(body_pos(0, 3), 0), (CaretRect{0, 300 - 12 - 12, 110, 0, 12}));
  // Counter-clockwise: lines go right, x along the line runs up the page.
  EXPECT_EQ(b.layout.caret_at(body_pos(1, 3), 0), (CaretRect{0, 312, 390, 0, 12}));
}

TEST(QueryCaretAt, HeaderParagraphAnswersOnTheHintedPage) {
  const auto p = hand_paragraph(text_clusters(3), {line(3, LineEnd::ParagraphEnd)});
  const doc::StoryRef header = doc::StoryRef::of_part(7);
  PageBuilder b;
  for (int i = 0; i < 5; ++i) b.add_page();
  for (std::size_t page = 1; page < 5; ++page) b.place(page, p, {.story = header, .y = 30, .list = List::Header});
  const doc::Pos pos{header, {0}, 1};
  struct Case {
    std::size_t hint;
    std::uint64_t page;
  } cases[] = {{3, 3}, {1, 1}, {0, 1}, {99, 1}};
  for (const auto& c : cases) {
    const auto caret = b.layout.caret_at(pos, c.hint);
    ASSERT_TRUE(caret.has_value()) << c.hint;
    EXPECT_EQ(*caret, (CaretRect{c.page, 82, 30, 12, 0})) << c.hint;
  }
  // Another part, or the body, with the same path finds nothing.
  EXPECT_FALSE(b.layout.caret_at(doc::Pos{doc::StoryRef::of_part(8), {0}, 1}, 3).has_value());
  EXPECT_FALSE(b.layout.caret_at(body_pos(0, 1), 3).has_value());
}

TEST(QueryCaretAt, DamagedMeasuresBecomeZero) {
  auto p =
      std::make_shared<layout::ParagraphLayout>(*hand_paragraph(text_clusters(2), {line(2, LineEnd::ParagraphEnd)}));
  p->lines[0].positions[1] = std::numeric_limits<float>::quiet_NaN();
  p->lines[0].height = std::numeric_limits<float>::infinity();
  PageBuilder b;
  b.add_page();
  b.place(0, p, {});
  EXPECT_EQ(b.layout.caret_at(body_pos(0, 1), 0), (CaretRect{0, 72, 72, 0, 0}));
  // Indices that point nowhere give no caret.
  b.layout.fragments[{doc::StoryRef::body(), {3}}] = {{0, 9}, {5, 0}};
  EXPECT_FALSE(b.layout.caret_at(body_pos(3, 0), 0).has_value());
}

}  // namespace
