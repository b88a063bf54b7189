/*
 * Checks the decoding of device-independent bitmaps into four bytes per pixel: red, green, blue
 * and alpha. DibSpec describes a header, mftest::dib_header turns it into bytes, and decode_dib
 * reads those with a separate pixel buffer, while dib_layout only works out sizes and offsets from
 * the header. The tests cover refused headers, row padding and direction, colour tables, channel
 * masks and the size limit.
 */
#include "metafile/dib.h"

#include <gtest/gtest.h>

#include "metafile/writer.h"

namespace metafile::dib {
namespace {

using mftest::ByteVec;
using mftest::DibSpec;

// Empty when the header or the pixel data is refused. Alpha is ignored unless a test asks for it.
std::optional<DecodedDib> decode(const DibSpec& spec, const ByteVec& pixels, bool use_alpha = false) {
  const ByteVec header = mftest::dib_header(spec);
  return decode_dib(header, pixels, use_alpha);
}

// Row 0 is the top row. The index is computed in size_t, and x and y are not checked against the
// picture.
std::array<std::uint8_t, 4> pixel(const DecodedDib& d, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * d.width + x) * 4;
  return {d.pixels[i], d.pixels[i + 1], d.pixels[i + 2], d.pixels[i + 3]};
}

using Px = std::array<std::uint8_t, 4>;

TEST(DibDecode, RefusesUnsupportedHeaders) {
  struct Case {
    const char* name;
    DibSpec spec;
    std::size_t pixel_bytes;
  };
  // Each row should fail for its named reason only. For the pixel limit, 6325 x 6325 is
  // 40,005,625, just over 40,000,000, and the buffer is full size: 6325 bits need 791 bytes,
  // padded to 792.
  const Case cases[] = {
      {"zero width", DibSpec(0, 1, 24), 64},
      {"negative width", DibSpec(-2, 1, 24), 64},
      {"zero height", DibSpec(1, 0, 24), 64},
      {"bit count 3", DibSpec(1, 1, 3), 64},
      {"run-length compression", DibSpec(1, 1, 8).comp(1).pal({0, 0}), 64},
      {"jpeg compression", DibSpec(1, 1, 24).comp(4), 64},
      {"bit fields without masks", DibSpec(1, 1, 32).comp(3), 64},
      {"too many pixels", DibSpec(6325, 6325, 1).pal({0, 0xFFFFFF}), 6325 * 792},
      {"colour table beyond the header", DibSpec(1, 1, 8).used(2).pal({0}), 64},
      {"pixels one byte short", DibSpec(3, 2, 24), 23},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decode(c.spec, ByteVec(c.pixel_bytes)).has_value()) << c.name;
  }
  // The 12-byte core header.
  mftest::ByteWriter core;
  core.u32(12).u16(1).u16(1).u16(1).u16(24).zeros(24);
  EXPECT_FALSE(decode_dib(core.data(), ByteVec(4), false).has_value());
  EXPECT_FALSE(dib_layout(core.data()).has_value());
}

TEST(DibDecode, StrideIsPaddedToFourBytes) {
  // Width 3 at 24 bits: 9 bytes of pixels, 12 with padding; two rows need 24.
  const DibSpec spec(3, 2, 24);
  EXPECT_FALSE(decode(spec, ByteVec(23)).has_value());
  const auto d = decode(spec, mftest::rows24({{0xFF0000, 0x00FF00, 0x0000FF}, {0x010203, 0x040506, 0x070809}}));
  ASSERT_TRUE(d);
  EXPECT_EQ(pixel(*d, 0, 0), (Px{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*d, 2, 0), (Px{0, 0, 255, 255}));
  EXPECT_EQ(pixel(*d, 1, 1), (Px{4, 5, 6, 255}));
  EXPECT_TRUE(d->bottom_up);
}

TEST(DibDecode, NegativeHeightIsTopDown) {
  mftest::ByteWriter rows;  // stored top row first
  // A pixel is stored as blue, green, red, so the 0xFF in third place is red; the fourth byte pads
  // the row.
  rows.u8(0).u8(0).u8(0xFF).u8(0);     // red
  rows.u8(0xFF).u8(0).u8(0).u8(0);     // blue
  const auto d = decode(DibSpec(1, -2, 24), rows.data());
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->bottom_up);
  // The sign gives only the row order; the decoded height is positive.
  EXPECT_EQ(d->height, 2u);
  EXPECT_EQ(pixel(*d, 0, 0), (Px{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*d, 0, 1), (Px{0, 0, 255, 255}));
}

TEST(DibDecode, IndexedPixelsUseTheColourTable) {
  // One bit, one colour used: index 0 is the table's colour, index 1 lies beyond it.
  const auto mono = decode(DibSpec(2, 1, 1).used(1).pal({0x336699}),
                           ByteVec{0x40, 0, 0, 0});
  ASSERT_TRUE(mono);
  // 0x40 is 01000000 in binary and the highest bit is the leftmost pixel, so the indexes are 0 and
  // then 1.
  EXPECT_EQ(pixel(*mono, 0, 0), (Px{0x33, 0x66, 0x99, 255}));
  EXPECT_EQ(pixel(*mono, 1, 0), (Px{0, 0, 0, 255}));

  // Four bits: high nibble first.
  std::vector<std::uint32_t> pal(16, 0);
  pal[1] = 0x112233;
  pal[0xA] = 0xAABBCC;
  const auto nib = decode(DibSpec(2, 1, 4).pal(pal), ByteVec{0x1A, 0, 0, 0});
  ASSERT_TRUE(nib);
  EXPECT_EQ(pixel(*nib, 0, 0), (Px{0x11, 0x22, 0x33, 255}));
  EXPECT_EQ(pixel(*nib, 1, 0), (Px{0xAA, 0xBB, 0xCC, 255}));

  // Eight bits with two colours used: index 2 is black.
  const auto idx = decode(DibSpec(2, 1, 8).used(2).pal({0, 0xFFFFFF}),
                          ByteVec{1, 2, 0, 0});
  ASSERT_TRUE(idx);
  EXPECT_EQ(pixel(*idx, 0, 0), (Px{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*idx, 1, 0), (Px{0, 0, 0, 255}));
}

TEST(DibDecode, MaskedPixels) {
  // Without masks, 16 bits mean five per channel. 0x7FFF has all channels full, and 0x0421 has 1
  // in each, which scales from 31 to 255 as 8.
  const auto d16 = decode(DibSpec(2, 1, 16), ByteVec{0xFF, 0x7F, 0x21, 0x04});
  ASSERT_TRUE(d16);
  EXPECT_EQ(pixel(*d16, 0, 0), (Px{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*d16, 1, 0), (Px{8, 8, 8, 255}));

  // The masks leave the top byte unused. It is read as alpha only on request, so the same pixel
  // gives 255 first and 0x80 later.
  const DibSpec fields = DibSpec(1, 1, 32).comp(3).mask(0x00FF0000, 0x0000FF00, 0x000000FF);
  const ByteVec px = mftest::rows32({{0x80112233}});
  const auto opaque = decode(fields, px, false);
  ASSERT_TRUE(opaque);
  EXPECT_EQ(pixel(*opaque, 0, 0), (Px{0x11, 0x22, 0x33, 255}));
  const auto alpha = decode(fields, px, true);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(pixel(*alpha, 0, 0), (Px{0x11, 0x22, 0x33, 0x80}));

  // 5-6-5 masks from the header.
  const auto d565 = decode(DibSpec(1, 1, 16).comp(3).mask(0xF800, 0x07E0, 0x001F),
                           ByteVec{0xE0, 0x07, 0, 0});
  ASSERT_TRUE(d565);
  // 0x07E0 sets all six green bits, which must scale to a full 255.
  EXPECT_EQ(pixel(*d565, 0, 0), (Px{0, 255, 0, 255}));
}

TEST(DibDecode, PixelLimit) {
  // 8,000 x 5,000 is exactly the limit; one bit per pixel keeps the input small.
  const DibSpec spec = DibSpec(8000, 5000, 1).pal({0, 0xFFFFFF});
  // 8000 bits are 1000 bytes, already a multiple of four, so the rows need no padding.
  const auto d = decode(spec, ByteVec(1000 * 5000));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixels.size(), 8000u * 5000u * 4u);
}

TEST(DibLayout, PixelRowsFollowMasksAndTable) {
  const auto masked = dib_layout(mftest::dib_header(DibSpec(4, -3, 16).comp(3).mask(0xF800, 0x07E0, 0x1F)));
  ASSERT_TRUE(masked);
  // The 40-byte header and three masks of 4 bytes each.
  EXPECT_EQ(masked->header_length, 52u);
  EXPECT_EQ(masked->pixels_offset(), 52u);
  EXPECT_EQ(masked->height, 3u);
  EXPECT_FALSE(masked->bottom_up);

  const auto indexed = dib_layout(mftest::dib_header(DibSpec(1, 1, 8).used(300)));
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->color_entries, 256u);  // more used colours than 8 bits allow
  // The clamped table takes 256 entries of 4 bytes, so an oversized count cannot push the pixel
  // offset further.
  EXPECT_EQ(indexed->pixels_offset(), 40u + 1024u);

  const auto v5 = dib_layout(mftest::dib_header(DibSpec(1, 1, 32).size(124)));
  ASSERT_TRUE(v5);
  // At 32 bits there is no colour table, so the pixels follow the longer header directly.
  EXPECT_EQ(v5->pixels_offset(), 124u);
}

}  // namespace
}  // namespace metafile::dib
