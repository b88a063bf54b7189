// Odd and hostile paragraphs: layout never fails and its results keep their invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using layout_test::font;
using layout_test::Lay;

// Lines partition the clusters, each line has one position per cluster and one more, every
// character belongs to exactly one cluster, and nothing measured is NaN.
void expect_invariants(const layout::ParagraphLayout& l, const doc::Paragraph& p) {
  // A paragraph without text still has a line.
  ASSERT_FALSE(l.lines.empty());
  std::uint64_t next = 0;
  for (const auto& line : l.lines) {
    EXPECT_EQ(line.cluster_start, next);
    // An assertion, since the unsigned difference below would wrap if the end lay before the
    // start.
    ASSERT_GE(line.cluster_end, line.cluster_start);
    next = line.cluster_end;
    // A line may store just its first position; reading through this view covers both forms.
    const layout::LinePositions positions(l.clusters, line);
    EXPECT_EQ(positions.size(), line.cluster_end - line.cluster_start + 1);
    EXPECT_FALSE(std::isnan(line.height));
    EXPECT_FALSE(std::isnan(line.baseline));
    for (const float x : positions.span()) EXPECT_FALSE(std::isnan(x));
  }
  EXPECT_EQ(next, l.clusters.size());
  std::uint64_t covered = 0;
  for (const auto& c : l.clusters) {
    if (c.start != covered) break;  // runs that do not fit the text are skipped
    covered = c.end;
    // The glyph end is exclusive and may equal the count; the style is an index and may not.
    EXPECT_LE(c.glyph_end, l.glyphs.size());
    EXPECT_LT(c.style, l.run_styles.size());
  }
  if (covered != p.text.size()) {
    // Only a run that leaves the text or splits a character leaves bytes uncovered.
    std::uint64_t sum = 0;
    bool bad = false;
    for (const auto& r : p.runs) {
      sum += r.len;
      bad = bad || sum > p.text.size();
    }
    // With runs of 3 and 5 bytes over 7 bytes of text the sum passes the end, so a gap is allowed.
    // When the lengths add up exactly, uncovered text is a failure.
    EXPECT_TRUE(bad || sum != p.text.size()) << "uncovered text";
  }
}

TEST(Invariants, RandomParagraphsLayOutWithoutFailing) {
  auto d = layout_test::plain_document();
  d.settings.autoHyphenation = true;
  // The fixed seed repeats the same paragraphs on each run of the same build, so a failing number
  // can be laid out again.
  std::mt19937 rng(2024);
  const std::vector<std::string> pieces{"word", " ", "\t", "\n", "\xC2\xAD", "\xD7\xA9\xD7\x9C", "\xE3\x81\x82\xE3\x80\x82",
                                        "e\xCC\x81", "/", "1.5", "\x0C", "\xF0\x9F\x91\x8D", "\xEF\xBF\xBC", "\xE0\xA4\x95"};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int n = 0; n < 300; ++n) {
    doc::Paragraph p;
    const int runs = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < runs; ++r) {
      std::string text;
      for (int k = static_cast<int>(rng() % 12); k > 0; --k) text += pieces[rng() % pieces.size()];
      auto props = font(rng() % 2 ? layout_test::kSans : layout_test::kLiberation, 4 + static_cast<float>(rng() % 30));
      if (rng() % 5 == 0) props.hidden = true;
      if (rng() % 7 == 0) props.smallCaps = true;
      if (rng() % 7 == 0) props.vertAlign = doc::VertAlign::Superscript;
      p.text += text;
      // One run in thirteen, on average, claims a byte more than its text. It takes the first byte
      // of the next run or passes the paragraph's end, the case the uncovered branch above
      // accepts.
      p.runs.push_back({text.size() + (rng() % 13 == 0 ? 1 : 0), props});
    }
    p.mark = font();
    // The search resumes 3 bytes on, past the placeholder just found; resuming at it would never
    // end.
    for (std::size_t i = p.text.find(doc::kObjectPlaceholder); i != std::string::npos;
         i = p.text.find(doc::kObjectPlaceholder, i + 3)) {
      switch (rng() % 5) {
        case 0: p.objects.emplace_back(doc::InlineObject::Field{"PAGE", "", false}); break;
        case 1: {
          doc::InlineObject::Image image;
          image.w = rng() % 2 ? nan : 5000;
          image.h = 30;
          image.float_.rot = 45;
          p.objects.emplace_back(image);
          break;
        }
        case 2: p.objects.emplace_back(doc::InlineObject::Equation{"x^2", rng() % 2 == 0, doc::Math{}}); break;
        case 3: p.objects.emplace_back(doc::InlineObject::NoteRef{}); break;
        default: break;  // a placeholder without object
      }
    }
    p.props.bidi = rng() % 3 == 0;
    p.props.kinsoku = rng() % 2 == 0;
    p.props.wordWrap = rng() % 4 != 0;
    p.props.dropCap = static_cast<std::uint8_t>(rng() % 3);
    p.props.align = static_cast<doc::Align>(rng() % 5);
    // The two indents are drawn independently, so the first line may start left of the paragraph's
    // edge: 5 with -39 gives -34.
    p.props.indentFirst = -static_cast<float>(rng() % 40);
    p.props.indentLeft = static_cast<float>(rng() % 40);
    p.props.tabs = std::vector<doc::TabStop>{{30, static_cast<doc::TabAlign>(rng() % 5), doc::TabLeader::Dot},
                                             {90, static_cast<doc::TabAlign>(rng() % 5), doc::TabLeader::None}};
    layout::ListLabel label;
    label.text = "1.";
    label.hanging = nan;
    label.suffix = static_cast<doc::LevelSuffix>(rng() % 3);
    Lay lay(d, rng() % 6 == 0 ? nan : 5 + static_cast<float>(rng() % 300));
    // `lay` keeps only the pointer; the label is declared before it and so outlives the call.
    if (rng() % 2) lay.label = &label;
    // The NaN is the second exclusion's left edge.
    if (rng() % 2) lay.exclusions = {{0, 20, 10, 60, false}, {15, 40, nan, 80, rng() % 2 == 0}};
    lay.hide_deleted = true;
    const auto l = lay(p);
    // Adds the paragraph's number to failures reported inside the helper, which could not be told
    // apart otherwise.
    SCOPED_TRACE(n);
    expect_invariants(l, p);
  }
}

TEST(Invariants, ManyLinesStopAtTheLimitOnlyBeyondIt) {
  const auto d = layout_test::plain_document();
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "a\n";
  const auto p = layout_test::para(text);
  const auto l = Lay(d, 100)(p);
  // Each of the 2000 breaks ends a line, and the empty line after the last break makes 2001.
  EXPECT_EQ(l.lines.size(), 2001u);
  expect_invariants(l, p);
}

}  // namespace
