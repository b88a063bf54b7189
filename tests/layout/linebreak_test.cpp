// Line breaking: break opportunities, hyphenation, tabs, line heights, alignment,
// exclusions and right-to-left lines.
#include "layout/inline/linebreak.h"
#include "layout/inline/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using layout::LineEnd;
using layout::ParagraphLayout;
using layout_test::advance_pt;
using layout_test::Lay;
using layout_test::para;

// Byte offsets at which a character ends, the text's end included and 0 left out. Bytes of the
// form 10xxxxxx continue a UTF-8 character and are passed over, so two kana give 3 and 6.
std::vector<std::size_t> every_char_offset(std::string_view text) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) out.push_back(i);
  }
  return out;
}

// x where the cluster starting at byte `at` of the line's text begins.
float x_of(const ParagraphLayout& l, std::size_t line, std::size_t at) {
  // `at` is compared with cluster starts, which count bytes from the paragraph's start, while
  // positions count from the line's first cluster.
  const auto& ln = l.lines[line];
  for (std::size_t k = ln.cluster_start; k < ln.cluster_end; ++k) {
    if (l.clusters[k].start == at) return l.line_positions(line)[k - ln.cluster_start];
  }
  ADD_FAILURE() << "no cluster at " << at;
  return -1;
}

// Where the line's text ends, trailing spaces and breaks left out.
float trimmed_end(const ParagraphLayout& l, const layout::LineLayout& line) {
  std::size_t k = line.cluster_end;
  while (k > line.cluster_start) {
    const auto kind = l.clusters[k - 1].kind;
    if (kind != layout::ClusterKind::Space && kind != layout::ClusterKind::LineBreak &&
        kind != layout::ClusterKind::ZeroWidth) {
      break;
    }
    --k;
  }
  const layout::LinePositions positions(l.clusters, line);
  // The left edge of the first dropped cluster is the right edge of the last one kept. This holds
  // for left-to-right lines only, as positions of right-to-left lines follow the visual
  // placements.
  return k < line.cluster_end ? positions[k - line.cluster_start] : positions.back();
}

// ---- Break opportunities ----

struct FilterCase {
  std::string text;
  // Candidate byte offsets; a break at an offset starts the next line with the byte there. The
  // filter may drop some and add others.
  std::vector<std::size_t> breaks;
  bool kinsoku;
  bool word_wrap;
  std::vector<std::size_t> expected;
};

class FilterBreaks : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterBreaks, Refines) {
  const auto& c = GetParam();
  EXPECT_EQ(layout::filter_break_opportunities(c.text, c.breaks, c.kinsoku, c.word_wrap), c.expected);
}

// あいう。えお「か: 3 bytes a character; 。 at 9, 「 at 18.
const std::string kKana = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x80\x82\xE3\x81\x88\xE3\x81\x8A\xE3\x80\x8C\xE3\x81\x8B";

// In the kana text 9 would start a line with 。, 21 would leave 「 at a line's end, and 24 is the
// text's end; the other offsets stay. Cases with an empty candidate list show breaks the filter
// adds itself. In "a1-" only 1 is added, since the hyphen is no letter or digit.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterBreaks,
    ::testing::Values(
        // No break after a slash before a letter or digit; the text's end is no opportunity.
        FilterCase{"and/or", {4, 6}, true, true, {}}, FilterCase{"a/1 b", {2, 4}, true, true, {4}},
        FilterCase{"a/ b", {2, 3}, true, true, {2, 3}}, FilterCase{"a/(b", {2}, true, true, {2}},
        FilterCase{"x/\xC3\xA9", {2}, true, true, {}},
        // Kinsoku: nothing before 。 or after 「.
        FilterCase{kKana, every_char_offset(kKana), true, true, {3, 6, 12, 15, 18}},
        // Without kinsoku every pair of CJK characters may break.
        FilterCase{kKana, {}, false, true, {3, 6, 9, 12, 15, 18, 21}},
        // Without word wrap words break between any two letters or digits.
        FilterCase{"ab c", {3}, true, false, {1, 3}}, FilterCase{"a1-", {}, true, false, {1}}));

TEST(Kinsoku, TestsOnlyTheSideThatHasACharacter) {
  EXPECT_FALSE(layout::kinsoku_allows("\xE3\x80\x82", 0));        // 。 would start a line
  EXPECT_TRUE(layout::kinsoku_allows("\xE3\x80\x82", 3));         // nothing after the end
  EXPECT_FALSE(layout::kinsoku_allows("\xE3\x80\x8C", 3));        // 「 would end a line
  // The literal is split because a hex escape takes in every hex digit after it, so the letter a
  // would become part of the escape. At offset 0 no character comes before, and 「 may start a
  // line.
  EXPECT_TRUE(layout::kinsoku_allows("\xE3\x80\x8C" "a", 0));
}

TEST(LineBreaking, SlashJoinedWordsStayWhole) {
  const auto d = layout_test::plain_document();
  const std::string text = "aaaa and/or bbbb";
  // 30 points remain after "aaaa", too few for a space and "and/or", so the joined word moves down
  // whole rather than being split after the slash.
  const auto l = Lay(d, advance_pt(layout_test::kSans, 'a', 10) * 4 + 30)(para(text));
  const auto lines = layout_test::line_texts(l, text);
  EXPECT_EQ(lines, (std::vector<std::string>{"aaaa ", "and/or ", "bbbb"}));
}

TEST(LineBreaking, KinsokuKeepsClosingPunctuationOffTheLineStart) {
  const auto d = layout_test::plain_document();
  const std::string text = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x80\x82\xE3\x81\x8A";  // あいうえ。お
  const float kana = 10;  // CJK characters are one em wide
  // At 41 points four kana fit and the fifth character is 。, so the plain break would put it first
  // on the next line; え has to move down with it. The extra point keeps rounding from cutting off
  // the fourth kana.
  for (float width : {3 * kana, 4 * kana + 1}) {
    const auto l = Lay(d, width)(para(text));
    ASSERT_GE(l.lines.size(), 2u);
    for (const auto& line : l.lines) EXPECT_NE(text.substr(line.text_start, 3), "\xE3\x80\x82") << width;
  }
}

TEST(LineBreaking, WithoutWordWrapWordsBreakAtTheEdge) {
  auto d = layout_test::plain_document();
  const std::string text = "ab cdefghijklmnopqrst";
  auto p = para(text);
  p.props.wordWrap = false;
  const float width = 40;
  const auto l = Lay(d, width)(p);
  ASSERT_GE(l.lines.size(), 3u);
  // The last line is left out because no cluster follows it to test. For the others, ending within
  // the width while the next cluster would not fit shows that the line is filled.
  for (std::size_t i = 0; i + 1 < l.lines.size(); ++i) {
    const auto& line = l.lines[i];
    const float end = l.line_positions(i).back();
    EXPECT_LE(end, width + 0.01f);
    // The next letter would not have fitted.
    EXPECT_GT(end + l.clusters[line.cluster_end].advance, width);
  }
  // With word wrap on, the first line ends at the space; a word without opportunities is
  // still cut where it overflows.
  const auto wrapped = Lay(d, width)(para(text));
  EXPECT_EQ(layout_test::line_texts(wrapped, text)[0], "ab ");
  EXPECT_GE(wrapped.lines.size(), 3u);
}

// ---- Hyphenation ----

TEST(Hyphenation, SoftHyphenBreakTakenOnlyWhenThePlainBreakLeavesMoreThanTheThreshold) {
  const auto d = layout_test::plain_document();
  const std::string text = "aaa ii\xC2\xAD" "iiiiiiiiiiiiiiii";
  // Width of "aaa ", the line as the plain break after the space leaves it. The room beyond it
  // decides: with 18 points the plain break is still taken, with 19 the soft hyphen.
  const float plain = 3 * advance_pt(layout_test::kSans, 'a', 10) + advance_pt(layout_test::kSans, ' ', 10);
  {
    const auto l = Lay(d, plain + 18)(para(text));
    EXPECT_EQ(layout_test::line_texts(l, text)[0], "aaa ");
    EXPECT_FALSE(l.lines[0].hyphen.has_value());
  }
  {
    const auto l = Lay(d, plain + 19)(para(text));
    EXPECT_EQ(layout_test::line_texts(l, text)[0], "aaa ii\xC2\xAD");
    ASSERT_TRUE(l.lines[0].hyphen.has_value());
    EXPECT_NEAR(l.lines[0].hyphen->width, advance_pt(layout_test::kSans, '-', 10), 1e-4);
    // The end position includes the drawn hyphen.
    const float ii = 2 * advance_pt(layout_test::kSans, 'i', 10);
    EXPECT_NEAR(l.line_positions(0).back(), plain + ii + l.lines[0].hyphen->width, 1e-3);
    // Clusters 0 to 3 are "aaa ", 4 and 5 the two letters, and 6 the soft hyphen at which the line
    // breaks.
    EXPECT_EQ(l.hyphen_clusters, std::vector<std::uint32_t>{6});
  }
}

TEST(Hyphenation, OnlyWordsOfFiveLettersWithoutRightToLeftCharactersAreAsked) {
  std::vector<std::string> asked;
  const layout::HyphenBreaker breaker = [&](std::string_view w) {
    asked.emplace_back(w);
    return std::vector<std::size_t>{2};
  };
  // "four" has four letters and the Hebrew word is right-to-left, so neither is asked. The digit
  // ends "don't", whose apostrophe counts towards the five, and the "x" after it is too short.
  // "cafés" has five characters in 6 bytes.
  const std::string text = "four fives don't2x \xD7\x90\xD7\x91\xD7\x92\xD7\x93\xD7\x94 caf\xC3\xA9s";
  // Points are offsets in the whole text, a word's start plus the 2 offered: 5 + 2, 11 + 2 and 30
  // + 2. The Hebrew letters take two bytes each, which puts "cafés" at 30.
  const auto points = layout::automatic_hyphenation_points(text, breaker);
  EXPECT_EQ(asked, (std::vector<std::string>{"fives", "don't", "caf\xC3\xA9s"}));
  // The second character of each word starts at the point.
  EXPECT_EQ(points, (std::vector<std::size_t>{7, 13, 32}));
}

// ---- Tabs ----

doc::Paragraph with_tabs(const std::string& text, std::vector<doc::TabStop> tabs) {
  auto p = para(text);
  p.props.tabs = std::move(tabs);
  return p;
}

TEST(Tabs, EachAlignmentPlacesItsText) {
  const auto d = layout_test::plain_document();
  const float one = advance_pt(layout_test::kSans, '1', 10);
  const float dot = advance_pt(layout_test::kSans, '.', 10);
  const Lay lay(d, 300);
  {
    const auto l = lay(with_tabs("x\tab", {{100, doc::TabAlign::Left, doc::TabLeader::Dot}}));
    EXPECT_NEAR(x_of(l, 0, 2), 100, 1e-3);
    ASSERT_EQ(l.lines[0].tab_leaders.size(), 1u);
    EXPECT_EQ(l.lines[0].tab_leaders[0].cluster, 1u);
    EXPECT_EQ(l.lines[0].tab_leaders[0].leader, doc::TabLeader::Dot);
  }
  {
    const auto l = lay(with_tabs("x\t11.1", {{150, doc::TabAlign::Right, doc::TabLeader::None}}));
    EXPECT_NEAR(l.line_positions(0).back(), 150, 1e-3);  // the number ends at the stop
    EXPECT_TRUE(l.lines[0].tab_leaders.empty());
  }
  {
    // The digits before the full stop lie left of the stop and the rest runs on to its right.
    const auto l = lay(with_tabs("x\t11.1", {{150, doc::TabAlign::Decimal, doc::TabLeader::None}}));
    EXPECT_NEAR(x_of(l, 0, 4), 150, 1e-3);  // the full stop's left edge
    EXPECT_NEAR(l.line_positions(0).back(), 150 + dot + one, 1e-3);
  }
  {
    const auto l = lay(with_tabs("x\t1111", {{100, doc::TabAlign::Center, doc::TabLeader::None}}));
    EXPECT_NEAR(x_of(l, 0, 2), 100 - 2 * one, 1e-3);
  }
  {
    const auto l = lay(with_tabs("x\tab", {{120, doc::TabAlign::Bar, doc::TabLeader::None}}));
    EXPECT_NEAR(x_of(l, 0, 2), 120, 1e-3);
  }
}

TEST(Tabs, DefaultStopsFollowTheDocumentsInterval) {
  auto d = layout_test::plain_document();
  // Stops lie at multiples of the interval, and the tab takes the first one beyond the text: seven
  // letters pass 40 and so go to 80.
  d.settings.defaultTab = 40;
  const Lay lay(d, 300);
  EXPECT_NEAR(x_of(lay(para("a\tb")), 0, 2), 40, 1e-3);
  EXPECT_NEAR(x_of(lay(para("aaaaaaa\tb")), 0, 8), 80, 1e-3);  // past the first stop
  d.settings.defaultTab = 0.5f;                                 // too small: 36
  EXPECT_NEAR(x_of(Lay(d, 300)(para("a\tb")), 0, 2), 36, 1e-3);
}

TEST(Tabs, LeftStopBeyondTheRightEdgePushesTheTextToTheNextLine) {
  const auto d = layout_test::plain_document();
  // The stop at 150 lies past the width of 100. The tab still stays on the first line as its third
  // cluster, and "cd", from byte 3, opens the next line.
  const auto l = Lay(d, 100)(with_tabs("ab\tcd", {{150, doc::TabAlign::Left, doc::TabLeader::None}}));
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].cluster_end, 3u);  // ends after the tab
  EXPECT_EQ(l.lines[1].text_start, 3u);
}

TEST(Tabs, TabBeforeTheLeftIndentOfAHangingParagraphGoesToTheIndent) {
  const auto d = layout_test::plain_document();
  auto p = para("1.\tItem");
  // The first line starts at 36 - 36 = 0, so the number hangs left of the indent, and the indent
  // itself serves as a stop for the tab after it.
  p.props.indentLeft = 36;
  p.props.indentFirst = -36;
  EXPECT_NEAR(x_of(Lay(d, 300)(p), 0, 3), 36, 1e-3);
  p.props.tabs = std::vector<doc::TabStop>{{20, doc::TabAlign::Left, doc::TabLeader::None}};
  EXPECT_NEAR(x_of(Lay(d, 300)(p), 0, 3), 20, 1e-3);  // a stop before the indent wins
}

// ---- Heights ----

struct SpacingCase {
  doc::LineSpacing spacing;
  float size;
  float expected;  // < 0: the text's own height times -expected
};

class LineSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(LineSpacing, SetsTheLineHeight) {
  const auto& c = GetParam();
  const auto d = layout_test::plain_document();
  auto p = para("Hx", layout_test::font(layout_test::kSans, c.size));
  p.props.lineSpacing = c.spacing;
  const auto l = Lay(d, 300)(p);
  const auto& style = l.run_styles[l.clusters[0].style];
  const float text = style.ascent + style.descent;
  const float expected = c.expected < 0 ? text * -c.expected : c.expected;
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NEAR(l.lines[0].height, expected, 1e-3);
  // The descent is kept whole below the baseline whatever the spacing, so an exact height of 20
  // for 30-point text takes the missing height from above.
  EXPECT_NEAR(l.lines[0].baseline, l.lines[0].height - style.descent, 1e-3);  // extra space above
  EXPECT_NEAR(l.height, expected, 1e-3);
}

// An exact height holds for larger and smaller text alike. A minimum of 20 raises 8-point text to
// 20 but leaves 30-point text at its own, larger height.
INSTANTIATE_TEST_SUITE_P(Table, LineSpacing,
                         ::testing::Values(SpacingCase{doc::LineSpacing::exactly(20), 30, 20},
                                           SpacingCase{doc::LineSpacing::exactly(20), 8, 20},
                                           SpacingCase{doc::LineSpacing::at_least(20), 8, 20},
                                           SpacingCase{doc::LineSpacing::at_least(20), 30, -1},
                                           SpacingCase{doc::LineSpacing::multiple(2), 10, -2},
                                           SpacingCase{doc::LineSpacing::multiple(1), 10, -1}));

TEST(LineHeight, InlineObjectTallerThanTheTextRaisesTheLine) {
  const auto d = layout_test::plain_document();
  auto p = para("ab");
  doc::InlineObject::Image image;
  image.w = 20;
  image.h = 50;
  ASSERT_TRUE(p.insert_object(1, image, layout_test::font()).has_value());
  const auto l = Lay(d, 300)(p);
  const auto& style = l.run_styles[l.clusters[0].style];
  // The image stands on the baseline: its 50 points take the place of the text's ascent, and the
  // text's descent still lies below.
  EXPECT_NEAR(l.lines[0].height, 50 + style.descent, 1e-3);
  EXPECT_NEAR(l.lines[0].baseline, 50, 1e-3);
}

// ---- Alignment ----

const std::string kProse =
    "The quick brown fox jumps over the lazy dog and keeps running through the field until evening.";

TEST(Alignment, JustifiedLinesEndAtTheRightEdgeExceptTheLast) {
  const auto d = layout_test::plain_document();
  auto p = para(kProse);
  p.props.align = doc::Align::Justify;
  const auto l = Lay(d, 150)(p);
  ASSERT_GE(l.lines.size(), 3u);
  for (std::size_t i = 0; i + 1 < l.lines.size(); ++i) {
    EXPECT_NEAR(trimmed_end(l, l.lines[i]), 150, 0.01) << i;
  }
  // The last line keeps its natural width; ending 10 points short of the edge tells it from a
  // stretched one.
  EXPECT_LT(trimmed_end(l, l.lines.back()), 140);
}

// Lines whose clusters simply follow each other keep only their first position; the others
// keep them all. Either way every position reads back: the first, the sum of the advances
// after it, and the line's end.
TEST(Alignment, OnlyLinesOfAdvancesOneAfterAnotherKeepJustTheirFirstPosition) {
  const auto d = layout_test::plain_document();
  struct Case {
    doc::Align align;
    // Expected for each line but the last. Justifying changes the width of spaces, so those lines
    // must store each position; the last line is left unstretched and is replayed in both cases.
    bool wrapped_replayed;
  };
  for (const Case c : {Case{doc::Align::Left, true}, Case{doc::Align::Justify, false}}) {
    auto p = para(kProse);
    p.props.align = c.align;
    p.props.indentLeft = 12;
    const auto l = Lay(d, 150)(p);
    ASSERT_GE(l.lines.size(), 3u);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
      const auto& line = l.lines[i];
      const bool last = i + 1 == l.lines.size();
      EXPECT_EQ(line.replayed, c.wrapped_replayed || last) << static_cast<int>(c.align) << " line " << i;
      EXPECT_EQ(line.positions.size(), line.replayed ? 1u : line.cluster_end - line.cluster_start + 1);
      const layout::LinePositions positions(l.clusters, line);
      ASSERT_EQ(positions.size(), line.cluster_end - line.cluster_start + 1);
      EXPECT_EQ(positions.front(), line.positions.front());
      double sum = positions.front();
      for (std::uint64_t k = line.cluster_start; k < line.cluster_end; ++k) sum += l.clusters[k].advance;
      // A stretched line does not end at the sum of its advances, so the comparison is made for
      // replayed lines only.
      if (line.replayed) { EXPECT_NEAR(positions.back(), sum, 1e-3); }
      EXPECT_LE(trimmed_end(l, line), 150.01f);
    }
  }
}

TEST(Alignment, JustifyLeavesLinesEndingWithABreakAlone) {
  const auto d = layout_test::plain_document();
  auto p = para("short line\nnext");
  p.props.align = doc::Align::Justify;
  const auto l = Lay(d, 150)(p);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].end, LineEnd::LineBreak);
  EXPECT_LT(trimmed_end(l, l.lines[0]), 100);
}

TEST(Alignment, DistributeSpreadsTheLastLineToo) {
  const auto d = layout_test::plain_document();
  auto p = para("ab cd");
  p.props.align = doc::Align::Distribute;
  const auto l = Lay(d, 150)(p);
  ASSERT_EQ(l.lines.size(), 1u);
  // Justify would leave this line alone, as the paragraph's last; distribute spreads it from edge
  // to edge.
  EXPECT_NEAR(l.line_positions(0).back(), 150, 1e-3);
  EXPECT_NEAR(l.line_positions(0).front(), 0, 1e-3);
}

TEST(Alignment, CenterAndRightMoveTheLineByItsFreeSpace) {
  const auto d = layout_test::plain_document();
  // Width of the two letters alone. Were the trailing space counted, both starting positions would
  // lie further left.
  const float w = 2 * advance_pt(layout_test::kSans, 'a', 10);
  auto p = para("aa ");
  p.props.align = doc::Align::Center;
  EXPECT_NEAR(Lay(d, 100)(p).lines[0].positions.front(), (100 - w) / 2, 1e-3);  // trailing space hangs
  p.props.align = doc::Align::Right;
  EXPECT_NEAR(Lay(d, 100)(p).lines[0].positions.front(), 100 - w, 1e-3);
}

TEST(Alignment, CompressedJustificationShrinksSpacesOfAnOverfullLine) {
  auto d = layout_test::plain_document();
  const std::string text = "aa aa aa aa";
  const float a = advance_pt(layout_test::kSans, 'a', 10);
  const float space = advance_pt(layout_test::kSans, ' ', 10);
  const float natural = 8 * a + 3 * space;
  auto p = para(text);
  p.props.align = doc::Align::Justify;
  // 10% of the space width too narrow: fits only by compression.
  const float width = natural - 0.3f * space;
  // The three spaces together have to give up 0.3 of a space, a tenth each. In compatibility mode
  // 15 the line shrinks to fit; in mode 14 the same text wraps.
  d.settings.compatMode = 15;
  const auto l = Lay(d, width)(p);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NEAR(l.line_positions(0).back(), width, 1e-3);
  d.settings.compatMode = 14;
  EXPECT_EQ(Lay(d, width)(p).lines.size(), 2u);
}

// ---- Exclusions ----

TEST(Exclusions, TopAndBottomExclusionPushesTheRowBelowIt) {
  const auto d = layout_test::plain_document();
  Lay lay(d, 200);
  // The fields are top, bottom, left, right and a flag. With the flag set the sides do not matter:
  // although 0 to 50 is free, the row moves down to 30.
  lay.exclusions = {{0, 30, 50, 80, true}};
  const auto l = lay(para("words"));
  EXPECT_NEAR(l.lines[0].top, 30, 1e-4);
}

TEST(Exclusions, SideExclusionSplitsTheRowIntoSegments) {
  const auto d = layout_test::plain_document();
  Lay lay(d, 200);
  // The band from 80 to 120 cuts the first row into two lines that share a top, the second marked
  // as a continuation. The exclusion ends at 5, above the second row, so the third line has the
  // full width.
  lay.exclusions = {{0, 5, 80, 120, false}};
  const auto l = lay(para(kProse));
  ASSERT_GE(l.lines.size(), 3u);
  EXPECT_NEAR(l.lines[0].left, 0, 1e-4);
  EXPECT_NEAR(l.lines[0].right, 80, 1e-4);
  EXPECT_TRUE(l.lines[1].continuation);
  EXPECT_NEAR(l.lines[1].left, 120, 1e-4);
  EXPECT_NEAR(l.lines[1].right, 200, 1e-4);
  EXPECT_EQ(l.lines[1].top, l.lines[0].top);
  EXPECT_FALSE(l.lines[2].continuation);
  EXPECT_NEAR(l.lines[2].left, 0, 1e-4);
  EXPECT_NEAR(l.lines[2].right, 200, 1e-4);
}

TEST(Exclusions, RowWithOnlyNarrowPiecesMovesToTheNearestBottom) {
  const auto d = layout_test::plain_document();
  Lay lay(d, 200);
  // At the top only 0 to 10 and 190 to 195 are free, too narrow for text. The row moves to 25, the
  // nearer of the two bottoms, where the second exclusion still holds and limits the right edge to
  // 195.
  lay.exclusions = {{0, 25, 10, 190, false}, {0, 40, 195, 200, false}};
  const auto l = lay(para("words"));
  EXPECT_NEAR(l.lines[0].top, 25, 1e-4);
  EXPECT_NEAR(l.lines[0].right, 195, 1e-4);
}

TEST(Exclusions, HelpersCutAndSelect) {
  const std::vector<layout::Exclusion> ex{{0, 10, 50, 60, false}, {20, 30, 0, 10, false}, {0, 10, 300, 400, false}};
  // Only the first exclusion meets the row: the second starts lower, at 20, and the third lies
  // beyond the right edge of 200.
  const auto on = layout::exclusions_on_line(ex, 5, 10, 0, 200);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].left, 50);
  using I = std::vector<std::pair<float, float>>;
  // Cutting 50 to 60 out of a span leaves the pieces on both sides; a span that ends at 40 is
  // returned unchanged.
  EXPECT_EQ(layout::subtract_exclusion({{0, 200}}, ex[0]), (I{{0, 50}, {60, 200}}));
  EXPECT_EQ(layout::subtract_exclusion({{0, 40}}, ex[0]), (I{{0, 40}}));
}

// ---- Direction ----

TEST(RightToLeft, HebrewLinesAreMirroredAndReordered) {
  const auto d = layout_test::plain_document();
  // Three Hebrew words; the first line ends with a space.
  const std::string word = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom
  const std::string text = word + " " + word + " " + word;
  auto p = para(text);
  p.props.bidi = true;
  // A right-to-left paragraph swaps the sides: the left indent of 10 is taken off the right edge
  // and the right indent of 20 off the left.
  p.props.indentLeft = 10;
  p.props.indentRight = 20;
  const auto one_word = Lay(d, 200)(para(word));
  float w = 0;
  for (const auto& c : one_word.clusters) w += c.advance;
  // The indents take 30 of the 40 extra points. The 10 left hold the space between two words but
  // not a third word.
  const auto l = Lay(d, 2 * w + 40)(p);  // two words a line
  ASSERT_GE(l.lines.size(), 2u);
  const auto& first = l.lines[0];
  EXPECT_TRUE(first.rtl);
  EXPECT_NEAR(first.left, 20, 1e-4);                // W - R
  EXPECT_NEAR(first.right, 2 * w + 40 - 10, 1e-4);  // W - indentLeft
  const std::size_t n = first.cluster_end - first.cluster_start;
  // Placements are kept in logical order, so index 0 is the first letter read, and `x` tells where
  // it is drawn.
  ASSERT_EQ(first.placements.size(), n);
  // The first logical letter is the rightmost; the line's text ends at the right edge.
  const auto& p0 = first.placements[0];
  for (std::size_t k = 1; k < n; ++k) EXPECT_LT(first.placements[k].x, p0.x) << k;
  EXPECT_NEAR(p0.x + p0.width, first.right, 1e-3);
  EXPECT_EQ(p0.level % 2, 1);
  // The trailing space stays at the visual end (the left).
  const auto& space = first.placements[n - 1];
  EXPECT_EQ(l.clusters[first.cluster_start + n - 1].kind, layout::ClusterKind::Space);
  for (std::size_t k = 0; k + 1 < n; ++k) EXPECT_GT(first.placements[k].x, space.x) << k;
  // Positions follow the placements.
  for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(first.positions[k], first.placements[k].x);
}

TEST(RightToLeft, VisualOrderReversesRunsFromTheHighestLevel) {
  // The result lists logical indexes from left to right. First the level 2 pair 3, 4 turns round,
  // then the whole stretch 1 to 5, which puts 3 before 4 again and gives 0, 5, 3, 4, 2, 1, 6.
  const std::vector<std::uint8_t> levels{0, 1, 1, 2, 2, 1, 0};
  EXPECT_EQ(layout::visual_order(levels), (std::vector<std::size_t>{0, 5, 3, 4, 2, 1, 6}));
  EXPECT_TRUE(layout::visual_order({}).empty());
  EXPECT_EQ(layout::visual_order(std::vector<std::uint8_t>{0, 0}), (std::vector<std::size_t>{0, 1}));
}

TEST(RightToLeft, BidiLevelsAreEmptyForLeftToRightText) {
  // An empty result stands for text with nothing to reorder.
  EXPECT_TRUE(layout::bidi_levels("plain text", false).empty());
  const auto levels = layout::bidi_levels("ab \xD7\x90\xD7\x91", false);
  // One level per byte, so each two-byte Hebrew letter has two entries.
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{0, 0, 0, 1, 1, 1, 1}));
  // In a right-to-left paragraph Latin letters take the next even level, 2, above the paragraph's
  // 1.
  EXPECT_EQ(layout::bidi_levels("ab", true), (std::vector<std::uint8_t>{2, 2}));
}

}  // namespace
