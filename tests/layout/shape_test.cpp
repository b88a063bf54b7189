// Shaped runs: clusters, run styles, caps and small caps, vertical alignment, spacing and
// scale, substituted text, font fallback and the line metrics of a face.
#include "layout/inline/shape.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/fontdb.h"
#include "layout_fixture.h"

namespace {

using layout::ClusterKind;
using layout::ParagraphBuilder;
using layout_test::advance_pt;
using layout_test::face_of;

// Sets the same family and size for ordinary and complex script text, so a test sees a difference
// only where it changes one of them. Each call returns a new record that the test may edit before
// shaping.
std::shared_ptr<doc::EffectiveCharFormat> format(const char* family = layout_test::kSans, float size = 10) {
  auto f = std::make_shared<doc::EffectiveCharFormat>();
  f->font = family;
  f->fontCs = family;
  f->size = size;
  f->sizeCs = size;
  return f;
}

std::uint32_t glyph(const char* family, char32_t c) { return face_of(family).glyph_id(c); }

TEST(ShapeRun, PlainTextGivesOneClusterPerCharacterInPoints) {
  ParagraphBuilder b;
  b.shape_run("mno", 0, format(), false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 3u);
  ASSERT_EQ(L.run_styles.size(), 1u);
  EXPECT_EQ(L.run_styles[0].face->family, "DejaVu Sans");
  const char32_t chars[] = {'m', 'n', 'o'};
  for (std::size_t i = 0; i < 3; ++i) {
    // Cluster and glyph ranges are half-open: `end` and `glyph_end` are one past the last. Offsets
    // count bytes, which here equal characters.
    const auto& c = L.clusters[i];
    EXPECT_EQ(c.kind, ClusterKind::Text);
    EXPECT_EQ(c.start, i);
    EXPECT_EQ(c.end, i + 1);
    EXPECT_EQ(c.glyph_end - c.glyph_start, 1u);
    EXPECT_EQ(L.glyphs[c.glyph_start].glyph, glyph(layout_test::kSans, chars[i]));
    EXPECT_NEAR(c.advance, advance_pt(layout_test::kSans, chars[i], 10), 1e-4);
  }
}

// A run longer than the shaper's pieces comes out as if shaped whole: one cluster per
// character, contiguous offsets and glyphs, the same glyph and advance for the same letter,
// with or without spaces to cut at.
TEST(ShapeRun, LongRunsAreShapedPieceByPiece) {
  std::string spaced;
  while (spaced.size() < 1'300'000) spaced += "abcdefghi ";
  std::string unspaced;
  while (unspaced.size() < 2'400'000) unspaced += "a\xC3\xA9";  // "aé"
  for (const std::string& text : {spaced, unspaced}) {
    ParagraphBuilder b;
    b.shape_run(text, 0, format(), false);
    const auto& L = b.layout;
    // The spaced text is one byte per character. The other repeats three bytes for two characters,
    // so 2,400,000 bytes give 1,600,000 clusters.
    const std::size_t chars = text == spaced ? text.size() : text.size() / 3 * 2;
    ASSERT_EQ(L.clusters.size(), chars);
    EXPECT_EQ(L.glyphs.size(), chars);
    std::uint32_t next_byte = 0;
    std::uint32_t next_glyph = 0;
    // One flag gathers the result over more than a million clusters, so a fault gives one failure
    // and not a flood of them.
    bool same = true;
    for (const layout::Cluster& c : L.clusters) {
      // Each cluster must begin where the previous one ended, in bytes and in glyphs, so a gap or
      // an overlap where two pieces meet clears the flag.
      same = same && c.start == next_byte && c.glyph_start == next_glyph && c.glyph_end == next_glyph + 1;
      const char32_t ch = text[c.start] == 'a' ? U'a' : text[c.start] == ' ' ? U' ' : 0;
      if (ch == U'a') {
        // The letter "a" occurs throughout both texts, so comparing its glyph and advance each
        // time shows that a cut doesn't change how nearby letters are shaped.
        same = same && L.glyphs[c.glyph_start].glyph == glyph(layout_test::kSans, U'a') &&
               std::abs(c.advance - advance_pt(layout_test::kSans, U'a', 10)) < 1e-4;
      }
      next_byte = c.end;
      next_glyph = c.glyph_end;
    }
    EXPECT_TRUE(same);
    // The last cluster must reach the end of the text; the loop alone wouldn't notice a missing
    // tail.
    EXPECT_EQ(next_byte, text.size());
  }
}

TEST(ShapeRun, EmptyTextAppendsNothing) {
  ParagraphBuilder b;
  b.shape_run("", 5, format(), true);
  EXPECT_TRUE(b.layout.clusters.empty());
  // Not even a style is recorded, so an empty run leaves the layout as it was.
  EXPECT_TRUE(b.layout.run_styles.empty());
}

TEST(ShapeRun, CapsKeepTheBytesAndDrawCapitals) {
  auto f = format();
  f->caps = true;
  ParagraphBuilder b;
  // The run starts at byte 10, so its clusters cover 10 to 13. They keep pointing at the
  // lower-case source while the glyphs are capitals.
  b.shape_run("abc", 10, f, false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 3u);
  EXPECT_EQ(L.clusters[0].start, 10u);
  EXPECT_EQ(L.clusters[2].end, 13u);
  EXPECT_EQ(L.glyphs[L.clusters[0].glyph_start].glyph, glyph(layout_test::kSans, 'A'));
  EXPECT_EQ(L.glyphs[L.clusters[2].glyph_start].glyph, glyph(layout_test::kSans, 'C'));
}

TEST(ShapeRun, SmallCapsShapeLowerCaseAsSmallerCapitals) {
  auto f = format(layout_test::kSans, 10);
  f->smallCaps = true;
  ParagraphBuilder b;
  b.shape_run("Ab", 0, f, false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 2u);
  // The capital keeps 10 pt and the lower-case letter is drawn as a capital at 80 % of that, 8 pt.
  // The two sizes need two run styles.
  ASSERT_EQ(L.run_styles.size(), 2u);
  const auto& big = L.run_styles[L.clusters[0].style];
  const auto& small = L.run_styles[L.clusters[1].style];
  EXPECT_FLOAT_EQ(big.size, 10);
  EXPECT_FLOAT_EQ(small.size, 8);
  EXPECT_EQ(L.glyphs[L.clusters[1].glyph_start].glyph, glyph(layout_test::kSans, 'B'));
  EXPECT_NEAR(L.clusters[1].advance, advance_pt(layout_test::kSans, 'B', 8), 1e-4);
}

// One row of the table below: the alignment and the raise in points go in, the size and baseline
// shift are expected out. A positive shift is upwards.
struct VertCase {
  doc::VertAlign align;
  float position;
  float size;
  float shift;
};

class VerticalAlignment : public ::testing::TestWithParam<VertCase> {};

TEST_P(VerticalAlignment, SetsSizeAndShift) {
  const auto& c = GetParam();
  auto f = format(layout_test::kSans, 12);
  f->vertAlign = c.align;
  f->position = c.position;
  ParagraphBuilder b;
  // Interning the style is enough to work out size and shift, so no text is shaped.
  const auto s = b.intern_style(f, nullptr, false);
  EXPECT_NEAR(b.layout.run_styles[s].size, c.size, 1e-4);
  EXPECT_NEAR(b.layout.run_styles[s].baseline_shift, c.shift, 1e-4);
}

// At 12 pt the script size is 0.65 × 12 = 7.8. The superscript rises 0.33 × 12 = 3.96 and the
// subscript drops 0.14 × 12 = 1.68. A position is added on top, 3.96 + 2 = 5.96, and by itself it
// moves the text without resizing it.
INSTANTIATE_TEST_SUITE_P(Table, VerticalAlignment,
                         ::testing::Values(VertCase{doc::VertAlign::Superscript, 0, 7.8f, 3.96f},
                                           VertCase{doc::VertAlign::Subscript, 0, 7.8f, -1.68f},
                                           VertCase{doc::VertAlign::Superscript, 2, 7.8f, 5.96f},
                                           VertCase{doc::VertAlign::Baseline, -3, 12, -3}));

TEST(ShapeRun, SpacingWidensTextAndSpacesButNotSoftHyphens) {
  auto f = format();
  f->spacing = 2;
  ParagraphBuilder b;
  // The literal is split before "c" because a hex escape takes in every hex digit that follows,
  // and "c" is one.
  b.shape_run("a b\xC2\xAD" "c", 0, f, false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 5u);
  EXPECT_NEAR(L.clusters[0].advance, advance_pt(layout_test::kSans, 'a', 10) + 2, 1e-3);
  EXPECT_EQ(L.clusters[1].kind, ClusterKind::Space);
  EXPECT_NEAR(L.clusters[1].advance, advance_pt(layout_test::kSans, ' ', 10) + 2, 1e-3);
  // The soft hyphen takes bytes 3 to 5 and has a cluster but no glyph. The 2 pt of spacing isn't
  // added to it, since a break that isn't used must not leave a gap.
  const auto& shy = L.clusters[3];
  EXPECT_EQ(shy.kind, ClusterKind::ZeroWidth);
  EXPECT_EQ(shy.advance, 0);
  EXPECT_EQ(shy.glyph_start, shy.glyph_end);
  EXPECT_EQ(shy.start, 3u);
  EXPECT_EQ(shy.end, 5u);
}

TEST(ShapeRun, HorizontalScaleDoublesAdvances) {
  auto wide = format();
  // The scale is a percentage, so 200 doubles each advance.
  wide->scale = 200;
  ParagraphBuilder plain, scaled;
  plain.shape_run("xy", 0, format(), false);
  scaled.shape_run("xy", 0, wide, false);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(scaled.layout.clusters[i].advance, 2 * plain.layout.clusters[i].advance, 1e-4);
  }
}

TEST(ShapeRun, RightToLeftTextWithoutLevelsComesOutInLogicalOrder) {
  // Hebrew alef, bet, gimel shaped as substituted text: right to left, glyphs regrouped.
  ParagraphBuilder b;
  // Each letter takes two bytes, so the clusters start at 0, 2 and 4. Glyphs left in visual order
  // would pair the first cluster with gimel.
  b.shape_run("\xD7\x90\xD7\x91\xD7\x92", 0, format(), false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 3u);
  const char32_t letters[] = {0x5D0, 0x5D1, 0x5D2};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(L.clusters[i].start, 2 * i);
    EXPECT_EQ(L.glyphs[L.clusters[i].glyph_start].glyph, glyph(layout_test::kSans, letters[i]));
  }
}

TEST(ShapeRun, ComplexScriptFlagUsesTheComplexScriptFormatForLatinToo) {
  auto f = format(layout_test::kSans, 10);
  // The flag sends the whole run to `fontCs` and `sizeCs`, so Latin letters too come out in the
  // other family at 20 pt and not at 10.
  f->cs = true;
  f->fontCs = layout_test::kLiberation;
  f->sizeCs = 20;
  ParagraphBuilder b;
  b.shape_run("ab", 0, f, false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 2u);
  const auto& style = L.run_styles[L.clusters[0].style];
  EXPECT_EQ(style.face->family, "Liberation Sans");
  EXPECT_FLOAT_EQ(style.size, 20);
  EXPECT_NEAR(L.clusters[0].advance, advance_pt(layout_test::kLiberation, 'a', 20), 1e-3);
}

TEST(ShapeRun, ArabicRangeTakesTheComplexScriptFontAndLatinKeepsItsOwn) {
  auto f = format(layout_test::kLiberation, 10);
  // The `cs` flag stays off here, so the choice is made character by character: "a" uses `font`
  // and alef uses `fontCs`, within one run.
  f->fontCs = layout_test::kSans;
  ParagraphBuilder b;
  b.shape_run("a\xD7\x90", 0, f, false);  // a, alef
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 2u);
  EXPECT_EQ(L.run_styles[L.clusters[0].style].face->family, "Liberation Sans");
  EXPECT_EQ(L.run_styles[L.clusters[1].style].face->family, "DejaVu Sans");
}

TEST(ShapeRun, UncoveredCharactersFallBackAndMarksFollowTheirBase) {
  // Hiragana ka is not in DejaVu Sans; the combining acute after it (which DejaVu has)
  // stays with the fallback face.
  ParagraphBuilder b;
  // The bytes are x at 0, ka at 1 to 4, the accent at 4 to 6 and y at 6. Base and accent form one
  // cluster from 1 to 6, so the four characters give three clusters.
  b.shape_run("x\xE3\x81\x8B\xCC\x81y", 0, format(), false);
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 3u);
  const auto& kana = L.run_styles[L.clusters[1].style];
  // Which fallback face is picked depends on the installed fonts, so the test only asks that it is
  // a different one and has the character.
  EXPECT_NE(kana.face->family, "DejaVu Sans");
  EXPECT_TRUE(kana.face->has_char(0x304B));
  EXPECT_EQ(L.clusters[1].start, 1u);
  EXPECT_EQ(L.clusters[1].end, 6u);
  EXPECT_EQ(L.run_styles[L.clusters[2].style].face->family, "DejaVu Sans");
}

TEST(ShapeRun, CharacterNoFaceCoversDrawsThePrimaryFacesMissingGlyph) {
  ParagraphBuilder b;
  b.shape_run("\xF3\xB0\x80\x80", 0, format(), false);  // U+F0000, private use plane 15
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 1u);
  EXPECT_EQ(L.run_styles[L.clusters[0].style].face->family, "DejaVu Sans");
  ASSERT_EQ(L.clusters[0].glyph_end - L.clusters[0].glyph_start, 1u);
  // Glyph 0 is the missing-glyph shape in a TrueType font. The character still gets a cluster, so
  // its four bytes stay reachable in the layout.
  EXPECT_EQ(L.glyphs[L.clusters[0].glyph_start].glyph, 0u);
}

TEST(ShapeRun, EqualFormatsShareOneRunStyle) {
  ParagraphBuilder b;
  const auto f = format();
  b.shape_run("ab", 0, f, false);
  b.shape_run("cd", 2, format(), false);  // an equal record, not the same one
  auto other = format();
  other->color = doc::TextColor::of({1, 2, 3});
  b.shape_run("ef", 4, other, false);
  // Styles are matched by value, not by pointer. Clusters 0 and 2 come from two equal records and
  // share a style; cluster 4 differs only in colour and gets its own.
  EXPECT_EQ(b.layout.run_styles.size(), 2u);
  EXPECT_EQ(b.layout.clusters[0].style, b.layout.clusters[2].style);
  EXPECT_NE(b.layout.clusters[0].style, b.layout.clusters[4].style);
}

TEST(ShapeUnit, SubstitutedTextIsOneClusterWithGlyphSources) {
  ParagraphBuilder b;
  // The two drawn characters stand for source bytes 7 to 10. The lengths needn't match, and the
  // result is one cluster, so nothing can fall between the digits.
  b.shape_unit("12", 7, 10, format());
  const auto& L = b.layout;
  ASSERT_EQ(L.clusters.size(), 1u);
  const auto& c = L.clusters[0];
  EXPECT_EQ(c.kind, ClusterKind::Text);
  EXPECT_EQ(c.start, 7u);
  EXPECT_EQ(c.end, 10u);
  const float one = advance_pt(layout_test::kSans, '1', 10);
  EXPECT_NEAR(c.advance, one + advance_pt(layout_test::kSans, '2', 10), 1e-4);
  ASSERT_EQ(c.glyph_end - c.glyph_start, 2u);
  EXPECT_NEAR(L.glyphs[c.glyph_start + 1].x, one, 1e-4);  // placed after the first digit
  ASSERT_EQ(L.text_units.size(), 1u);
  EXPECT_EQ(L.text_units[0].text, "12");
  EXPECT_EQ(L.text_units[0].cluster, 0u);
  using P = std::pair<std::uint64_t, std::uint64_t>;
  // The sources are byte ranges within the drawn text "12", not within the paragraph, so they
  // start from 0 although the cluster starts at 7.
  EXPECT_EQ(L.text_units[0].glyph_sources, (std::vector<P>{{0, 1}, {1, 2}}));
}

TEST(ShapeUnit, EmptyTextIsAZeroWidthClusterWithoutUnit) {
  ParagraphBuilder b;
  b.shape_unit("", 0, 3, format());
  // The cluster is kept even with nothing to draw, so source bytes 0 to 3 are still accounted for.
  ASSERT_EQ(b.layout.clusters.size(), 1u);
  EXPECT_EQ(b.layout.clusters[0].kind, ClusterKind::ZeroWidth);
  EXPECT_EQ(b.layout.clusters[0].end, 3u);
  EXPECT_TRUE(b.layout.text_units.empty());
}

TEST(HyphenGlyph, MeasuresTheHyphenOfTheStyle) {
  ParagraphBuilder b;
  const auto s = b.intern_style(format(layout_test::kSans, 20), nullptr, false);
  const auto h = b.hyphen_glyph(s);
  EXPECT_EQ(h.glyph, glyph(layout_test::kSans, '-'));
  EXPECT_NEAR(h.width, advance_pt(layout_test::kSans, '-', 20), 1e-4);
  // An index past the end of the styles gives a zero width and is not used to read the list.
  EXPECT_EQ(b.hyphen_glyph(99).width, 0);  // no such style
}

// ---- Line metrics ----

std::vector<std::uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Finds a table through the font's directory: a 12-byte header with the table count at bytes 4 and
// 5, then 16-byte records that start with the tag. Returns 0 when the tag is absent, which can't
// be a real offset because the header sits there.
std::size_t table_offset(const std::vector<std::uint8_t>& font, const char* tag) {
  const std::size_t count = (font[4] << 8) | font[5];
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 12 + 16 * i;
    if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(at))) {
      // The offset is stored big-endian at byte 8 of the record. The first byte is widened before
      // the shift, since 24 bits could overflow an int.
      return (std::size_t{font[at + 8]} << 24) | (font[at + 9] << 16) | (font[at + 10] << 8) | font[at + 11];
    }
  }
  return 0;
}

// Reads a big-endian 16-bit value. The sign matters: bytes FF 00 give -256 when signed and 65280
// when not. The hhea fields are signed, the Windows metrics unsigned.
std::int32_t read16(const std::vector<std::uint8_t>& b, std::size_t at, bool is_signed) {
  const std::uint16_t v = static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
  return is_signed ? static_cast<std::int16_t>(v) : v;
}

TEST(LineMetrics, UsesHheaWithHalfTheLineGapEachSide) {
  const auto bytes = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const std::size_t hhea = table_offset(bytes, "hhea");
  // A negative line gap counts as 0, so it can't pull lines together.
  const double gap = std::max(read16(bytes, hhea + 8, true), 0);
  const auto [a, d] = layout::line_metrics(face_of(layout_test::kSans));
  EXPECT_DOUBLE_EQ(a, read16(bytes, hhea + 4, true) + gap / 2);
  // The hhea descender is negative below the baseline, while line_metrics gives the depth as a
  // positive number, all in font units.
  EXPECT_DOUBLE_EQ(d, std::abs(read16(bytes, hhea + 6, true)) + gap / 2);
}

TEST(LineMetrics, OversizedHheaFallsBackToTheWinMetrics) {
  auto bytes = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const std::size_t hhea = table_offset(bytes, "hhea");
  const std::size_t os2 = table_offset(bytes, "OS/2");
  // A missing table would give offset 0, and the writes below would then change the font's header
  // and not its ascender.
  ASSERT_NE(hhea, 0u);
  ASSERT_NE(os2, 0u);
  bytes[hhea + 4] = 0x70;  // ascender 28672: above twice the units per em
  bytes[hhea + 5] = 0x00;
  // The doctored bytes are passed as a copy, so `bytes` can still be read for the expected values
  // afterwards.
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(bytes), 0, "Doctored Sans", "Regular",
                                         std::nullopt, {});
  ASSERT_TRUE(face);
  const auto [a, d] = layout::line_metrics(*face);
  // Offsets 74 and 76 in the OS/2 table hold the Windows ascent and descent. Both are stored as
  // positive numbers, so no absolute value is needed, and no line gap is added.
  EXPECT_DOUBLE_EQ(a, read16(bytes, os2 + 74, false));
  EXPECT_DOUBLE_EQ(d, read16(bytes, os2 + 76, false));
}

}  // namespace
