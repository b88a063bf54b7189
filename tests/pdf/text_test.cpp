#include <gtest/gtest.h>

#include "base/utf8.h"
#include "doc/document.h"
#include "pdf/text_ranges.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;
using layout::DisplayItem;

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\f' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string extract(const layout::DisplayList& items) {
  const auto bytes = export_items(doc::Document::create(), items, pdf::PdfExportOptions{});
  EXPECT_TRUE(bytes.has_value());
  if (!bytes) return {};
  PdfFile file(*bytes);
  file.expect_valid();
  return trimmed(file.text());
}

TEST(PdfText, ExtractedTextEqualsTheRunsText) {
  const auto* face = dejavu();
  // Ligatures, a text that needs text beyond the basic plane's Latin, and a run without
  // clusters (aligned through the character map).
  for (const char* text : {"office flow", "Straße naïve — ½", "Hello world"}) {
    EXPECT_EQ(extract({shaped_run(face, text, 12, 72, 100)}), text);
    EXPECT_EQ(extract({shaped_run(face, text, 12, 72, 100, /*clusters=*/false)}), text);
  }
  const auto lig = shaped_run(face, "office", 12, 72, 100);
  ASSERT_LT(lig.glyphs.size(), 6u) << "the face no longer makes a ligature of ffi";
}

TEST(PdfText, CffOutlinesAreEmbeddedAsOpenType) {
  const auto* inter = load_face("/usr/share/fonts/opentype/inter/Inter-Regular.otf", "Inter", "Regular");
  ASSERT_NE(inter, nullptr);
  const auto bytes =
      export_items(doc::Document::create(), {shaped_run(inter, "Quartz glyphs", 14, 72, 100)}, raw_options());
  ASSERT_TRUE(bytes.has_value());
  PdfFile file(*bytes);
  file.expect_valid();
  EXPECT_EQ(trimmed(file.text()), "Quartz glyphs");
  EXPECT_NE(as_text(*bytes).find("/Subtype /CIDFontType0"), std::string::npos);
  EXPECT_NE(as_text(*bytes).find("/Subtype /OpenType"), std::string::npos);
  const Command fonts = run("pdffonts '" + file.path() + "'");
  EXPECT_NE(fonts.output.find("Inter-Regular"), std::string::npos) << fonts.output;
  EXPECT_NE(fonts.output.find("yes yes yes"), std::string::npos) << fonts.output;  // embedded, subset, unicode
}

TEST(PdfText, OneCharacterShapedIntoTwoGlyphs) {
  const auto* face = dejavu();
  DisplayItem::GlyphRun run;
  run.face = face;
  run.size = 24;
  run.text = "\xC3\xA9";  // precomposed e-acute
  run.glyphs = {{face->glyph_id('e'), 72, 100}, {face->glyph_id(0x301), 72, 100}};
  ASSERT_NE(run.glyphs[1].glyph, 0u);
  run.sources = {{0, 2}, {0, 2}};
  EXPECT_EQ(extract({run}), "\xC3\xA9");
  run.sources.clear();  // the same through the alignment
  EXPECT_EQ(extract({run}), "\xC3\xA9");
  // The same glyphs elsewhere keep their own text.
  auto plain = shaped_run(face, "e", 24, 72, 200);
  EXPECT_EQ(extract({run, plain}), "\xC3\xA9\n\ne");
}

TEST(PdfText, GlyphTextRanges) {
  const auto* face = dejavu();
  const pdf::GlyphTextMap map = pdf::build_glyph_text_map(*face);
  auto g = [&](char32_t c) { return layout::PlacedGlyph{face->glyph_id(c), 0, 0}; };
  const std::uint32_t ffi = face->glyph_id(0xFB03);
  ASSERT_NE(ffi, 0u);
  struct Case {
    std::vector<layout::PlacedGlyph> glyphs;
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> expected;
  };
  const std::vector<Case> cases = {
      // One glyph per character.
      {{g('a'), g('b'), g('c')}, "abc", {{0, 1}, {1, 2}, {2, 3}}},
      // A ligature takes the characters up to the next glyph's.
      {{g('o'), {ffi, 0, 0}, g('c'), g('e')}, "office", {{0, 1}, {1, 4}, {4, 5}, {5, 6}}},
      // The last glyph takes what is left.
      {{g('a'), g('b')}, "abcd", {{0, 1}, {1, 4}}},
      // More glyphs than characters: an extra glyph shares the previous range.
      {{g('e'), g(0x301)}, "\xC3\xA9", {{0, 2}, {0, 2}}},
      {{g('a'), g('x'), g('b')}, "ab", {{0, 1}, {0, 1}, {1, 2}}},
  };
  std::vector<pdf::TextRange> scratch;
  const auto ranges_of = [&](std::span<const layout::PlacedGlyph> glyphs, std::string_view text,
                             std::span<const pdf::TextRange> clusters, std::string& made) {
    const std::span<const pdf::TextRange> got = pdf::glyph_text_ranges(glyphs, text, clusters, map, made, scratch);
    return std::vector<std::pair<std::size_t, std::size_t>>(got.begin(), got.end());
  };
  for (const Case& c : cases) {
    std::string made;
    EXPECT_EQ(ranges_of(c.glyphs, c.text, {}, made), c.expected) << c.text;
  }
  // Valid clusters win, read in place; an invalid one (inside a character) sends the run to
  // the alignment.
  const std::vector<pdf::TextRange> clusters = {{0, 2}, {0, 2}};
  std::string made;
  EXPECT_EQ(pdf::glyph_text_ranges(cases[3].glyphs, "\xC3\xA9", clusters, map, made, scratch).data(), clusters.data());
  const std::vector<pdf::TextRange> bad = {{0, 1}, {1, 2}};
  EXPECT_EQ(ranges_of(cases[3].glyphs, "\xC3\xA9", bad, made),
            (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {0, 2}}));
  // Without text, a text is made from the character map (a space where it has none).
  const std::vector<layout::PlacedGlyph> glyphs = {g('h'), g('i'), {0, 0, 0}};
  const auto ranges = ranges_of(glyphs, "", {}, made);
  EXPECT_EQ(made, "hi ");
  EXPECT_EQ(ranges, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(PdfText, RunsThatAreNotDrawn) {
  const auto* face = dejavu();
  struct Case {
    const char* what;
    float size;
    float x;
  };
  for (const Case& c : {Case{"size above 5000", 5001, 72}, Case{"size 0", 0, 72},
                        Case{"glyph at 1,000,000", 12, 1'000'000}, Case{"size not a number", NAN, 72}}) {
    auto run = shaped_run(face, "hidden", 12, 72, 100);
    run.size = c.size;
    run.glyphs[1].x = c.x;
    run.link = "https://example.org/";
    const auto bytes = export_items(doc::Document::create(), {run}, raw_options());
    ASSERT_TRUE(bytes.has_value()) << c.what;
    PdfFile file(*bytes);
    file.expect_valid();
    EXPECT_EQ(trimmed(file.text()), "") << c.what;
    EXPECT_EQ(page_content(*bytes).find("BT"), std::string::npos) << c.what;
  }
}

TEST(PdfText, FaceTheGeneratorRefusesIsLeftOutWithAWarningPerRun) {
  const auto* broken = renamed_table_face(kDejaVuSans, "glyf", "zzzz", "Nowhere Sans");
  ASSERT_NE(broken, nullptr);
  auto good = shaped_run(dejavu(), "kept", 12, 72, 100);
  auto lost = shaped_run(dejavu(), "lost", 12, 72, 120);
  lost.face = broken;
  LogCapture log;
  const std::string text = extract({good, lost, lost});
  EXPECT_EQ(text, "kept");
  const auto lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\nPDF: font Nowhere Sans Broken could not be embedded"), 2)
      << ::testing::PrintToString(lines);
}

TEST(PdfText, SyntheticStyles) {
  auto run = shaped_run(dejavu(), "lean", 20, 72, 100);
  run.synthetic_italic = true;
  run.synthetic_bold = true;
  run.color = {255, 0, 0};
  const auto bytes = export_items(doc::Document::create(), {run}, raw_options());
  ASSERT_TRUE(bytes.has_value());
  const std::string content = page_content(*bytes);
  // x' = x + 0.21 (y0 − y): a point 10 above the baseline moves 2.1 to the right.
  EXPECT_NE(content.find("1 0 -0.21 1 21 0 cm"), std::string::npos) << content;
  // Bold: filled and stroked in the run's colour, 0.03 of the size wide.
  EXPECT_NE(content.find("1 0 0 RG"), std::string::npos);
  EXPECT_NE(content.find("0.6 w"), std::string::npos);
  EXPECT_NE(content.find("2 Tr"), std::string::npos);
}

TEST(PdfText, GlyphPositionsSurviveTheTextMatrix) {
  // Glyphs spread wider than their advances, and one raised: the written adjustments and
  // rise put each glyph where the display list has it.
  const auto* face = dejavu();
  DisplayItem::GlyphRun run;
  run.face = face;
  run.size = 10;
  run.text = "abc";
  run.sources = {{0, 1}, {1, 2}, {2, 3}};
  run.glyphs = {{face->glyph_id('a'), 100, 200}, {face->glyph_id('b'), 130, 200}, {face->glyph_id('c'), 150, 195}};
  const auto bytes = export_items(doc::Document::create(), {run}, raw_options());
  ASSERT_TRUE(bytes.has_value());
  PdfFile file(*bytes);
  const auto words = file.words();
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "a");
  EXPECT_NEAR(words[0].x0, 100, 0.5);
  EXPECT_NEAR(words[1].x0, 130, 0.5);
  EXPECT_NEAR(words[2].x0, 150, 0.5);
  EXPECT_NEAR(words[0].y0 - words[2].y0, 5, 0.5);
  EXPECT_NEAR(words[0].y1 - words[1].y1, 0, 0.01);
}

}  // namespace
