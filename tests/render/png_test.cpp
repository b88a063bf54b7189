/*
 * Checks `encode_page_png` by decoding its result with `png_pixels` and comparing pixels. A pixmap
 * holds colour already multiplied by alpha, while the PNG holds it straight, so the two agree only
 * where alpha is 255 or the pixel is all zeros. Most cases fill a small pixmap by hand; the last
 * one encodes a page made by `draw`. A failure shows as an empty result plus one record, read
 * through `LogCapture`.
 */
#include "render/png.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/testing.h"

namespace render {
namespace {

using namespace rendertest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(PagePng, UnpremultipliesWithRounding) {
  PagePixmap p;
  p.width = 2;
  p.height = 2;
  p.data = {64, 32, 0, 128, /**/ 10, 0, 0, 1, /**/ 0, 0, 0, 0, /**/ 12, 34, 56, 255};
  const Bytes png = encode_page_png(p);
  std::uint32_t w = 0, h = 0;
  const auto rgba = png_pixels(png, w, h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 2u);
  // Each colour becomes c * 255 / alpha, rounded and held to 255: 64 at alpha 128 is 127.5 and
  // gives 128, 32 is 63.75 and gives 64, and 10 at alpha 1 would be 2550.
  EXPECT_THAT(rgba, ElementsAre(128, 64, 0, 128, 255, 0, 0, 1, 0, 0, 0, 0, 12, 34, 56, 255));
  // The pixmap itself is not changed, and the same pixmap encodes to the same bytes.
  EXPECT_EQ(p.data[0], 64);
  EXPECT_EQ(encode_page_png(p), png);
}

TEST(PagePng, ShortDataIsTransparentAndLongDataIsCut) {
  PagePixmap p;
  p.width = 2;
  p.height = 2;
  p.data = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};  // 12 bytes: three pixels
  std::uint32_t w = 0, h = 0;
  EXPECT_THAT(png_pixels(encode_page_png(p), w, h), ElementsAre(1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 0, 0, 0, 0));
  // Four pixels need 16 bytes; the 77s after them must not reach the picture.
  p.data.resize(40, 77);
  p.data[12] = 10, p.data[13] = 11, p.data[14] = 12, p.data[15] = 255;
  EXPECT_THAT(png_pixels(encode_page_png(p), w, h),
              ElementsAre(1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255));
}

TEST(PagePng, FailuresGiveNoBytesAndALogRecord) {
  const LogCapture log;
  PagePixmap huge;
  huge.width = 0xFFFFFFFFu;
  huge.height = 0xFFFFFFFFu;
  EXPECT_TRUE(encode_page_png(huge).empty());
  PagePixmap empty;
  EXPECT_TRUE(encode_page_png(empty).empty());
  // Oldest record first: `huge`, then `empty`.
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("PNG encode: bad size 4294967295\u00D74294967295"));
  EXPECT_THAT(lines[1], HasSubstr("PNG encode: "));
  EXPECT_THAT(lines[1], ::testing::Not(HasSubstr("bad size")));
}

TEST(PagePng, RenderedPageRoundTrips) {
  layout::DisplayList items{fill_rect(10, 10, 100, 40, {200, 30, 60}), fill_rect(50, 30, 100, 80, {0, 90, 250}, 0.5f)};
  // Without the font, only the rectangles are compared.
  if (dejavu()) {
    Item::GlyphRun run;
    run.face = dejavu();
    run.size = 12;
    for (int i = 0; i < 20; ++i) run.glyphs.push_back({dejavu()->glyph_id('a' + i), 10.0f + 7 * i, 150});
    items.push_back(run);
  }
  const PagePixmap page = draw(items, 400, 360, 2);
  std::uint32_t w = 0, h = 0;
  const auto rgba = png_pixels(encode_page_png(page), w, h);
  EXPECT_EQ(w, 400u);
  EXPECT_EQ(h, 360u);
  EXPECT_EQ(rgba, page.data);  // opaque pixels pass unchanged
}

}  // namespace
}  // namespace render
