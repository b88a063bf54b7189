/*
 * Checks the program icons and the emblem of the About box, both as a decoded picture and as the
 * geometric drawing that replaces it when the picture can't be used. Each emblem test draws on a
 * headless context and compares texture uploads and recorded paint calls, which pile up over
 * repeated draws within a test. The PNG data for the decoder and size checks is made here:
 * blank_png compresses zeroed pixels with zlib and wraps them in chunks, each closed by a
 * checksum.
 */
#include "ui/toolkit/crystal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <zlib.h>

#include "render/picture.h"
#include "ui/shell/program_icon.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/ui_memory.h"

namespace {

using ui::theme::ThemeChoice;
using ui::toolkit::HeadlessContext;

std::size_t count_prefix(const std::vector<std::string>& calls, std::string_view prefix) {
  std::size_t n = 0;
  for (const std::string& c : calls) n += c.starts_with(prefix) ? 1 : 0;
  return n;
}

// A sound, fully transparent RGBA PNG of the given size.
std::vector<std::uint8_t> blank_png(std::uint32_t w, std::uint32_t h);

TEST(ProgramIcon, GeneratedPicturesDecode) {
  // The test's own picture maker is sound: a small one decodes.
  const auto small = render::decode_png_straight(blank_png(3, 2));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 3u);

  const auto window = render::decode_png_straight(ui::program_icon::window_icon_png());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 256u);
  EXPECT_EQ(window->height, 256u);
  const auto about = render::decode_png_straight(ui::program_icon::about_icon_png());
  ASSERT_TRUE(about);
  EXPECT_EQ(about->width, 1254u);
  EXPECT_EQ(about->height, 1254u);
  // Transparent corners, the light field in the tile, the accent ring on its radius.
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    // Rows follow each other without padding, four bytes a pixel in the order red, green, blue,
    // alpha.
    const std::uint8_t* p = &window->data[(std::size_t{y} * 256 + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0)[3], 0);
  EXPECT_EQ(pixel(30, 128), (std::array<int, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
  // The emblem is laid out on a 76-unit square with a ring of radius 27 around its centre. Scaled
  // to 256 pixels the radius is 90.9, cut to 90, so the sample is taken at x = 38.
  const std::uint32_t ring_x = 128 - static_cast<std::uint32_t>(27.0 * 256 / 76);
  EXPECT_EQ(pixel(ring_x, 128), (std::array<int, 4>{0x3B, 0x5B, 0xDB, 0xFF}));
}

TEST(AboutEmblem, ShowsThePictureAndDecidesAgainOnlyOnBrightness) {
  HeadlessContext ctx;
  ui::ui_memory::set_theme_choice(ctx, ThemeChoice::Light);
  ui::crystal::about_emblem(ctx, {10, 20});
  EXPECT_EQ(ctx.texture_uploads, 1);
  // The emblem covers 76 by 76 units from the given corner, so (10, 20) ends at (86, 96).
  EXPECT_EQ(ctx.recorded().calls, std::vector<std::string>{"image halcyon-about-icon-v1 10 20 86 96"});
  // Another light theme: no new decision.
  ui::ui_memory::set_theme_choice(ctx, ThemeChoice::FrostDay);
  ui::crystal::about_emblem(ctx, {10, 20});
  EXPECT_EQ(ctx.texture_uploads, 1);
  // Light to dark: decided again.
  ui::ui_memory::set_theme_choice(ctx, ThemeChoice::FrostNight);
  ui::crystal::about_emblem(ctx, {10, 20});
  ui::crystal::about_emblem(ctx, {10, 20});
  EXPECT_EQ(ctx.texture_uploads, 2);
  // All four draws show the picture although only two uploaded it; the recording was not restarted
  // between them.
  EXPECT_EQ(count_prefix(ctx.recorded().calls, "image halcyon-about-icon-v1"), 4u);
}

TEST(AboutEmblem, FallsBackToTheGeometricEmblem) {
  // Begin and end come from two separate calls, so both calls have to refer to the same stored
  // bytes.
  std::vector<std::uint8_t> damaged(ui::program_icon::about_icon_png().begin(), ui::program_icon::about_icon_png().end());
  damaged.resize(damaged.size() / 2);
  const std::vector<std::uint8_t> huge = blank_png(4096, 4096);
  ASSERT_TRUE(render::decode_png_straight(huge));  // sound, only too large for the About box
  // Four ways to fail: a picture cut in half, one that decodes but is too large, no bytes, and
  // bytes that are no PNG.
  const std::vector<std::vector<std::uint8_t>> bad = {damaged, huge, {}, {1, 2, 3}};
  for (const auto& bytes : bad) {
    HeadlessContext ctx;
    ui::ui_memory::set_theme_choice(ctx, ThemeChoice::Light);
    ui::crystal::about_emblem_from(ctx, {0, 0}, bytes);
    ui::crystal::about_emblem_from(ctx, {0, 0}, bytes);  // the failure is remembered
    EXPECT_EQ(ctx.texture_uploads, 0);
    const std::vector<std::string>& calls = ctx.recorded().calls;
    // Nine calls for each of the two draws. Stopping here on a wrong count keeps the indexing
    // below within range.
    ASSERT_EQ(calls.size(), 18u);
    EXPECT_EQ(calls[0], "rrect 2.000 2.000 74.000 74.000 radius 16.000 fill #FFFFFFFF stroke 0.000 #00000000");
    // The one-unit outline is inset by half its width, 2.5 to 73.5 with radius 15.5, so its outer
    // edge meets the tile's own edge at 2 and 74.
    EXPECT_EQ(calls[1], "rrect 2.500 2.500 73.500 73.500 radius 15.500 fill #00000000 stroke 1.000 #C8C8C8FF");
    EXPECT_EQ(calls[2], "circle 38.000,38.000 27.000 fill #00000000 stroke 1.500 #3B5BDBFF");
    EXPECT_EQ(calls[3], "rrect 25.500 20.000 50.500 56.000 radius 3.000 fill #FAFAFAFF stroke 0.000 #00000000");
    EXPECT_EQ(calls[5], "path open 32.000,30.000 44.000,30.000 fill #00000000 stroke 1.500 #3B5BDBFF");
    EXPECT_EQ(calls[7], "path open 32.000,46.000 44.000,46.000 fill #00000000 stroke 1.500 #3B5BDBFF");
    // The dot sits on the ring: it is 21 left of and 17 below the centre (38, 38), a distance of
    // about 27.
    EXPECT_EQ(calls[8], "circle 17.000,55.000 4.000 fill #3B5BDBFF stroke 0.000 #00000000");
  }
}

TEST(AboutEmblem, GlassHighlightInFrostUnlessTransparencyIsReduced) {
  struct Case {
    ThemeChoice theme;
    std::optional<bool> reduce_transparency;
    bool glass;
  };
  // A preference that was never set counts as transparency allowed. Outside the Frost themes there
  // is no highlight whatever the preference says.
  const Case cases[] = {{ThemeChoice::FrostNight, std::nullopt, true}, {ThemeChoice::FrostNight, false, true},
                        {ThemeChoice::FrostNight, true, false},        {ThemeChoice::FrostDay, false, true},
                        {ThemeChoice::Dark, false, false},             {ThemeChoice::Light, std::nullopt, false}};
  for (const Case& c : cases) {
    HeadlessContext ctx;
    ui::ui_memory::set_theme_choice(ctx, c.theme);
    if (c.reduce_transparency) ui::ui_memory::set_crystal_preferences(ctx, {*c.reduce_transparency, false});
    // Empty bytes force the geometric emblem, whose nine calls gain a tenth, the highlight,
    // painted last.
    ui::crystal::about_emblem_from(ctx, {0, 0}, {});
    const std::vector<std::string>& calls = ctx.recorded().calls;
    EXPECT_EQ(calls.size(), c.glass ? 10u : 9u) << ui::theme::theme_name(c.theme);
    if (c.glass) { EXPECT_TRUE(calls.back().starts_with("path open 10.000,3.000 66.000,3.000 ")) << calls.back(); }
  }
}

// Bitwise form of the checksum PNG requires. Within this namespace it hides zlib's function of the
// same name for unqualified calls.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // The subtraction makes a mask: all ones when the low bit is set, zero otherwise, so the
    // polynomial is mixed in only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Appends one PNG chunk. An empty IEND body, for example, gives a length of 0, the four letters,
// then AE 42 60 82.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  const auto be = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
  };
  be(static_cast<std::uint32_t>(body.size()));
  // The checksum covers the type and the body but not the length, so its start is noted after the
  // length. It is kept as an index because the insertions may move the buffer.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  be(crc32(out.data() + start, out.size() - start));
}

std::vector<std::uint8_t> blank_png(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {w, h}) {
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
  }
  // Eight bits a channel, colour type 6 for RGBA, then the standard compression and filter methods
  // and no interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  // Each row has one filter byte ahead of its pixels: 3 by 2 needs 2 × (3 × 4 + 1) = 26 bytes.
  const std::vector<std::uint8_t> raw(std::size_t{h} * (std::size_t{w} * 4 + 1), 0);  // filter 0, all zero
  // The variable goes in as the buffer's capacity and comes back as the bytes written, so the
  // buffer is trimmed afterwards; leftover bytes would otherwise enter the chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> idat(size);
  EXPECT_EQ(compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
  idat.resize(size);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace
