// Pictures in the interchange model: formats, sizes, stored-picture names, data URIs.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "base/base64.h"
#include "formats/model.h"
#include "picture/header.h"

namespace {

using namespace formats::model;
using Bytes = std::vector<std::uint8_t>;

// PNG stores its numbers with the high byte first; GIF and BMP, built with put_le, have the low
// byte first.
void put_be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void put_le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes png(std::uint32_t w, std::uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 13 is the length of the IHDR data: two sizes of 4 bytes and the five single bytes that follow
  // them.
  put_be32(b, 13);
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  put_be32(b, w);
  put_be32(b, h);
  // The first five bytes are bit depth 8, colour type 6 and three zero settings; the last four
  // stand where the checksum belongs. It is not computed, so these bytes suit header readers, not
  // a full decoder.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

Bytes gif(std::uint16_t w, std::uint16_t h) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  put_le(b, w, 2);
  put_le(b, h, 2);
  b.insert(b.end(), {0, 0, 0});
  return b;
}

Bytes bmp(std::int32_t w, std::int32_t h) {
  Bytes b{'B', 'M'};
  put_le(b, 0, 4);
  put_le(b, 0, 4);
  // The pixel data would start at 54, after the 14-byte file header and the 40-byte info header.
  // The builder stops after the height, at 26 bytes.
  put_le(b, 54, 4);
  put_le(b, 40, 4);
  put_le(b, static_cast<std::uint32_t>(w), 4);
  put_le(b, static_cast<std::uint32_t>(h), 4);
  return b;
}

Bytes jpeg(std::uint16_t w, std::uint16_t h) {
  // SOI, an APP0 segment to skip, then a baseline frame header.
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, 0xC0, 0x00, 0x11, 0x08};
  // The frame header gives the height before the width.
  b.push_back(static_cast<std::uint8_t>(h >> 8));
  b.push_back(static_cast<std::uint8_t>(h));
  b.push_back(static_cast<std::uint8_t>(w >> 8));
  b.push_back(static_cast<std::uint8_t>(w));
  // The ten zeros fill the declared segment length 0x11: 2 length bytes, 1 for precision, 4 for
  // the sizes and these 10 make 17.
  b.insert(b.end(), 10, 0);
  return b;
}

Bytes text_bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(PictureHeader, PixelSizesAndDamagedHeaders) {
  using picture::Format;
  using picture::PixelSize;
  EXPECT_EQ(picture::pixel_size(Format::Png, png(1200, 900)), (PixelSize{1200, 900}));
  EXPECT_EQ(picture::pixel_size(Format::Jpeg, jpeg(640, 480)), (PixelSize{640, 480}));
  EXPECT_EQ(picture::pixel_size(Format::Gif, gif(96, 48)), (PixelSize{96, 48}));
  // A negative height marks a BMP stored from the top row down, so the size reported is its
  // absolute value.
  EXPECT_EQ(picture::pixel_size(Format::Bmp, bmp(3, -7)), (PixelSize{3, 7}));
  Bytes cut = jpeg(640, 480);
  // 14 bytes end in the middle of the height, so there is no size to read.
  cut.resize(14);
  EXPECT_EQ(picture::pixel_size(Format::Jpeg, cut), std::nullopt);
  EXPECT_EQ(picture::pixel_size(Format::Png, png(0, 10)), std::nullopt);
  EXPECT_EQ(picture::pixel_size(Format::Webp, text_bytes("RIFF\x10\0\0\0WEBPVP8 ")), std::nullopt);
  EXPECT_TRUE(picture::is_tiff(text_bytes(std::string("II*\0", 4))));

  // A real WebP file of 5 x 3 pixels, lossy and lossless.
  const std::vector<std::uint8_t> rgba(5 * 3 * 4, 0x80);
  for (const bool lossless : {false, true}) {
    // The encoder allocates this buffer and returns 0 on failure. The bytes are copied into webp
    // before WebPFree releases it.
    std::uint8_t* out = nullptr;
    const std::size_t n = lossless ? WebPEncodeLosslessRGBA(rgba.data(), 5, 3, 5 * 4, &out)
                                   : WebPEncodeRGBA(rgba.data(), 5, 3, 5 * 4, 80, &out);
    ASSERT_GT(n, 0u);
    const Bytes webp(out, out + n);
    WebPFree(out);
    EXPECT_EQ(picture::sniff_format(webp), Format::Webp);
    EXPECT_EQ(picture::pixel_size(Format::Webp, webp), (PixelSize{5, 3}));
    const auto image = load_picture(webp, {}, {}, "");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "webp");
    // A pixel counts as 1/96 inch, or 0.75 points, so 5 pixels give 3.75.
    EXPECT_FLOAT_EQ(image->width, 3.75f);
  }
}

TEST(LoadPicture, Sizes) {
  struct Case {
    Bytes bytes;
    std::optional<float> w, h;
    float want_w, want_h;
  };
  // 1200 by 900 pixels are 900 by 675 points, scaled down to the width limit of 468 by 351. One
  // given side sets the other by proportion; when both are given they are kept, then shrunk
  // together, so 1000 by 10 becomes 468 by 4.68. Zero and NaN count as not given. The tall BMP is
  // cut to a height of 1584, and its width, which would fall to about 0.16, is held at 1. A PNG
  // signature with no size after it gets 72 by 72.
  const Case cases[] = {
      {png(1200, 900), {}, {}, 468, 351},
      {gif(96, 96), {}, {}, 72, 72},
      {png(1200, 900), 200.0f, {}, 200, 150},
      {png(1200, 900), {}, 100.0f, 133.333f, 100},
      {png(1200, 900), 1000.0f, 10.0f, 468, 4.68f},
      {png(1200, 900), 0.0f, {}, 468, 351},
      {png(1200, 900), NAN, {}, 468, 351},
      {bmp(1, 10000), {}, {}, 1, 1584},
      {jpeg(40, 20), {}, {}, 30, 15},
      {Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {}, {}, 72, 72},
  };
  for (const Case& c : cases) {
    const auto image = load_picture(c.bytes, c.w, c.h, "alt");
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->width, c.want_w, 0.01) << c.bytes.size();
    EXPECT_NEAR(image->height, c.want_h, 0.01) << c.bytes.size();
    EXPECT_EQ(image->alt, "alt");
  }
  EXPECT_EQ(load_picture(png(1, 1), {}, {}, "")->format, "png");
  EXPECT_EQ(load_picture(gif(1, 1), {}, {}, "")->format, "gif");
}

TEST(LoadPicture, RefusedBytesAndSharing) {
  std::mt19937 rng(7);
  Bytes noise(256);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng() & 0x7F);  // never a signature start
  // The explicit length 12 keeps the zero byte and the eight letters after it in the TIFF sample.
  for (const Bytes& refused : {text_bytes(std::string("II*\0xxxxxxxx", 12)), text_bytes("<svg xmlns=\"\"/>"), noise, Bytes{}}) {
    EXPECT_FALSE(load_picture(refused, {}, {}, ""));
  }
  const doc::SharedBytes shared = std::make_shared<const Bytes>(png(10, 10));
  const auto image = load_shared_picture(shared, {}, {}, "");
  ASSERT_TRUE(image);
  // The same address shows that the picture holds the caller's bytes and made no copy.
  EXPECT_EQ(image->data.get(), shared.get());
}

TEST(StoredPictureFormat, SignatureThenNameThenPng) {
  // These four bytes are too few to be recognised, so the name decides in the cases that use them.
  const Bytes emf{1, 0, 0, 0};
  EXPECT_EQ(stored_picture_format("image3.EMF", emf), "emf");
  EXPECT_EQ(stored_picture_format("photo.jpeg2000", emf), "png");
  // The signature wins over an extension that disagrees with it.
  EXPECT_EQ(stored_picture_format("picture.gif", png(2, 2)), "png");
  EXPECT_EQ(stored_picture_format("noext", emf), "png");
  EXPECT_EQ(stored_picture_format("odd.", emf), "");
}

Bytes fixture(std::string_view name) {
  std::ifstream in(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/" + std::string(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Metafiles are pictures of their own format for the writers that keep them (OpenDocument,
// RTF): their natural size is the drawing's; any other data is none.
TEST(LoadPicture, Metafiles) {
  const Bytes wmf = fixture("shapes.wmf");
  const Bytes emf = fixture("shapes.emf");
  // A file that cannot be opened reads as empty, so this stops the test before the loader is
  // blamed.
  ASSERT_FALSE(wmf.empty());
  const auto w = load_metafile_picture(wmf, std::nullopt, std::nullopt, "drawing");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->format, "wmf");
  EXPECT_EQ(w->alt, "drawing");
  EXPECT_GT(w->width, 1);
  const auto e = load_metafile_picture(emf, 100, std::nullopt, "");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->format, "emf");
  EXPECT_EQ(e->width, 100);
  // The two loaders do not overlap: this one refuses a PNG and load_picture refuses a metafile, so
  // a caller that accepts both kinds has to try both.
  EXPECT_FALSE(load_metafile_picture(png(2, 2), std::nullopt, std::nullopt, ""));
  EXPECT_FALSE(load_picture(wmf, std::nullopt, std::nullopt, ""));
  // A stored metafile is known by its bytes whatever its name says.
  EXPECT_EQ(stored_picture_format("image1.bin", wmf), "wmf");
  EXPECT_EQ(stored_picture_format("image1.bin", emf), "emf");
  EXPECT_EQ(picture_media_type("wmf"), "image/x-wmf");
  EXPECT_EQ(picture_media_type("emf"), "image/x-emf");
}

TEST(DataUri, Table) {
  const Bytes p = png(3, 4);
  std::string b64 = base::base64_encode(p);
  // Line breaks and blanks are put inside the base64 text, which for these 33 bytes is 44
  // characters long; the decoder has to skip them.
  b64.insert(8, "\r\n");
  b64.insert(20, "\n ");
  EXPECT_EQ(decode_data_uri("  data:image/png;base64," + b64 + " "), p);
  EXPECT_EQ(decode_data_uri("data:,a%20b"), text_bytes("a b"));
  // The base64 marker counts only in lower case. Here the data is taken as plain text, so the
  // result is the four letters themselves and not the three bytes they encode.
  EXPECT_EQ(decode_data_uri("data:image/png;BASE64,TWFu"), text_bytes("TWFu"));
  EXPECT_EQ(decode_data_uri("data:image/png;base64"), std::nullopt);
  // One character outside the alphabet rejects the whole URI, with no partial result.
  EXPECT_EQ(decode_data_uri("data:;base64,TW!u"), std::nullopt);
  EXPECT_EQ(decode_data_uri("DATA:,x"), std::nullopt);
  EXPECT_EQ(decode_data_uri("data:"), std::nullopt);
}

}  // namespace
