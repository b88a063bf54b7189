/*
 * Exports runs set in a face that cannot be embedded and checks that their text ends up as drawn
 * glyph outlines. The helpers shape text with DejaVu Sans and then put the broken face in its
 * place, so the failure comes when the fonts are finished and the export has to start over. One
 * test looks at a single retry beside a font that embeds normally, another at the limit on such
 * faces. The last names the outline faces itself and measures the paths on the page.
 */
#include <gtest/gtest.h>

#include "doc/document.h"
#include "pdf/builder.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;

// A face the generator accepts when it is first used but cannot embed when the document is
// finished.
const fonts::fontdb::Face* unembeddable(std::string family) {
  // DejaVu Sans with its `glyf` table renamed to `CFF2`. The family name is what tells the faces
  // apart in the log.
  return renamed_table_face(kDejaVuSans, "glyf", "CFF2", std::move(family));
}

// The glyph ids come from shaping with DejaVu, so `face` must number its glyphs the same way, as
// the renamed copies do.
layout::DisplayItem::GlyphRun run_in(const fonts::fontdb::Face* face, std::string_view text, float y) {
  auto run = shaped_run(dejavu(), text, 12, 72, y);
  run.face = face;
  return run;
}

TEST(PdfFontRetry, AFaceThatFailsAtTheEndIsRetriedAsOutlines) {
  const auto* broken = unembeddable("Broken Sans");
  ASSERT_NE(broken, nullptr);
  LogCapture log;
  const auto bytes = export_items(doc::Document::create(),
                                  {run_in(broken, "outlined", 100), shaped_run(dejavu(), "embedded", 12, 72, 130)},
                                  pdf::PdfExportOptions{});
  ASSERT_TRUE(bytes.has_value()) << bytes.error().text();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"PDF: font Broken Sans Broken could not be embedded (its CFF2 "
                                                  "outlines cannot be embedded); its text is drawn as outlines"});
  PdfFile file(*bytes);
  file.expect_valid();
  // Outlines carry no text, so extraction starts with the second run although the first one stands
  // higher on the page.
  EXPECT_EQ(file.text().substr(0, 9), "embedded\n");
  EXPECT_EQ(file.text().find("outlined"), std::string::npos);
  EXPECT_EQ(count(as_text(*bytes), "/FontFile2"), 1u);
}

TEST(PdfFontRetry, AtMostThirtyTwoFacesAreDrawnAsOutlines) {
  layout::DisplayList items;
  // Faces 0 to 32, each with its own family name. The first 32 use up the allowance with one
  // warning each, and the last one turns into the error.
  for (int i = 0; i < 33; ++i) items.push_back(run_in(unembeddable("Broken " + std::to_string(i)), "x", 20.0f * i));
  LogCapture log;
  const auto bytes = export_items(doc::Document::create(), items, pdf::PdfExportOptions{});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(bytes.error().text(),
            "PDF writing failed: font Broken 32 Broken could not be embedded (its CFF2 outlines cannot be embedded)");
  EXPECT_EQ(log.lines().size(), 32u);
  // With one face fewer the export goes through.
  items.pop_back();
  EXPECT_TRUE(export_items(doc::Document::create(), items, pdf::PdfExportOptions{}).has_value());
}

TEST(PdfFontRetry, OutlineFacesAreFilledGlyphOutlines) {
  const doc::Document document = doc::Document::create();
  TestLayout t;
  t.add_page();
  auto run = shaped_run(dejavu(), "Shapes", 40, 100, 200);
  run.synthetic_bold = true;
  t.add_other(0, {run});
  pdf::PdfExportOptions options = raw_options();
  // Naming the face here draws it as outlines from the first attempt, so an intact font can be
  // used and no retry is involved.
  const pdf::OutlineFaces faces = {dejavu()->id};
  const std::vector<std::size_t> selection = {0};
  pdf::BuildOutcome outcome = pdf::build_pdf_document(document, t.layout, options, selection, faces, t.services());
  auto* bytes = std::get_if<std::vector<std::uint8_t>>(&outcome.value);
  ASSERT_NE(bytes, nullptr);
  PdfFile file(*bytes);
  file.expect_valid();
  EXPECT_EQ(file.text(), "\f");
  const std::string content = page_content(*bytes);
  EXPECT_EQ(content.find("BT"), std::string::npos);
  EXPECT_EQ(count(content, "\nB\n"), 1u);  // one path for the run, filled and stroked
  // The stroke that makes the run bold is 1.2 wide at size 40, which is 0.03 of the size.
  EXPECT_NE(content.find("1.2 w\n"), std::string::npos);
  EXPECT_GT(count(content, " c\n") + count(content, " l\n"), 30u);
  EXPECT_EQ(as_text(*bytes).find("/FontFile"), std::string::npos);
  // The outlines lie on the run: from its origin, within an em above and a quarter below
  // the baseline.
  std::istringstream in(content);
  double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
  for (std::string line; std::getline(in, line);) {
    if (!line.ends_with(" m") && !line.ends_with(" l") && !line.ends_with(" c")) continue;
    std::istringstream nums(line);
    std::vector<double> v;
    // Reading stops at the operator letter, which is not a number. A curve line gives six numbers,
    // so its control points are measured too.
    for (double d; nums >> d;) v.push_back(d);
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      min_x = std::min(min_x, v[i]), max_x = std::max(max_x, v[i]);
      min_y = std::min(min_y, v[i + 1]), max_y = std::max(max_y, v[i + 1]);
    }
  }
  EXPECT_GE(min_x, 100);
  // Six letters of at most one em each end before 100 + 240 = 340. In these coordinates y grows
  // downwards, so the letters' tops lie below 200 in value.
  EXPECT_LT(max_x, 100 + 40 * 6);
  EXPECT_GT(min_y, 200 - 40);
  EXPECT_LE(max_y, 200 + 10);
  EXPECT_GT(max_y, 200);  // the descender of the p
}

}  // namespace
