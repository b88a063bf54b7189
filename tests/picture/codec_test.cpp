// The picture codec: every decoder in its own pixel formats, the RGBA view, the PNG encoder's
// round trips and determinism, and the refusals of damaged and oversized pictures.
#include "picture/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "picture_files_util.h"

namespace {

using picture::decode;
using picture::encode_png;
using picture::Image;
using picture::PixelFormat;
using picture::to_rgba8;
using namespace picture_files_test;

// One row of the table: a whole encoded file and what `decode` must give for it. `file` must not
// be empty, and `data` holds the complete sample buffer in the layout that `format` names.
struct DecodeCase {
  const char* name;
  Bytes file;
  PixelFormat format;
  std::uint32_t w;
  std::uint32_t h;
  Bytes data;  // the decoded samples, machine order
};

// Each file is built in memory by the helpers, decoded once, and checked for format, size and
// samples. The format is checked as well as the samples, because the decoders keep grey, 16-bit
// and floating data as they are instead of widening everything to RGBA.
TEST(PictureCodec, DecodesEachFormatInItsOwnPixelFormat) {
  // The PNG row writes these samples as the bytes 12 34 FF FF, most significant byte first as PNG
  // stores them, and expects them back in machine order. The TIFF rows hand the helper
  // machine-order bytes, so both files must end in the same buffer.
  const std::vector<std::uint16_t> grey16{0x1234, 0xFFFF};
  // Four different values, so that swapped channels or swapped bytes show: 1 with its bytes
  // exchanged would read as 256.
  const std::vector<std::uint16_t> rgba16{1, 2, 3, 0x8000};
  // 1.5 and -1 lie outside 0 to 1 on purpose: floating samples must come through decoding
  // unclamped. Clamping belongs to the RGBA view and the PNG encoder.
  const std::vector<float> rgb_float{0.25F, 0.5F, 1.5F, -1, 0, 1};
  const std::vector<float> grey_float{0.5F};
  const std::vector<std::uint16_t> tiff_rgb16{100, 200, 300};
  // Packed samples are read from the high bits down: 0b00011000 at 2 bits holds the indexes 0, 1,
  // 2 and two bits of padding. The palette's alpha list has one entry, so index 0 gets alpha 128
  // and the other two get 255. A PNG transparent colour keeps its samples and gets alpha 0, while
  // a transparent GIF index becomes four zeros. Min-is-white grey is turned round: 200 gives 255 -
  // 200 = 55.
  const DecodeCase cases[] = {
      {"png grey 8", png_file(2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}), PixelFormat::Grey8, 2, 1, {10, 200}},
      {"png grey 1 bit expands", png_file(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}), PixelFormat::Grey8, 4, 1,
       {255, 0, 255, 0}},
      {"png grey and alpha", png_file(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 9}), PixelFormat::GreyAlpha8, 1, 1,
       {7, 9}},
      {"png rgb", png_file(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), PixelFormat::Rgb8, 1, 1, {1, 2, 3}},
      {"png rgb with a transparent colour", png_file(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3}),
       PixelFormat::Rgba8, 2, 1, {1, 2, 3, 0, 4, 5, 6, 255}},
      {"png palette of 2 bits with alpha",
       png_file(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00011000}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {128}),
       PixelFormat::Rgba8, 3, 1, {10, 20, 30, 128, 40, 50, 60, 255, 70, 80, 90, 255}},
      {"png grey 16", png_file(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xFF, 0xFF}), PixelFormat::Grey16, 2, 1,
       raw_of(grey16)},
      {"png rgba 16", png_file(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0, 1, 0, 2, 0, 3, 0x80, 0}), PixelFormat::Rgba16, 1, 1,
       raw_of(rgba16)},
      {"png interlaced", png_file(3, 3, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, PNG_INTERLACE_ADAM7),
       PixelFormat::Grey8, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"gif first frame, transparent index",
       gif_file(2, 1, {{255, 0, 0}, {0, 0, 255}}, {{0, 1}, {1, 0}}, 1), PixelFormat::Rgba8, 2, 1,
       {255, 0, 0, 255, 0, 0, 0, 0}},
      {"tiff rgb 8", tiff_file(1, 1, 3, 8, false, {9, 8, 7}), PixelFormat::Rgb8, 1, 1, {9, 8, 7}},
      {"tiff grey min-is-white", tiff_file(2, 1, 1, 8, false, {0, 200}, PHOTOMETRIC_MINISWHITE), PixelFormat::Grey8, 2,
       1, {255, 55}},
      {"tiff grey 16", tiff_file(2, 1, 1, 16, false, raw_of(grey16)), PixelFormat::Grey16, 2, 1, raw_of(grey16)},
      {"tiff rgb 16", tiff_file(1, 1, 3, 16, false, raw_of(tiff_rgb16)), PixelFormat::Rgb16, 1, 1, raw_of(tiff_rgb16)},
      {"tiff rgba 16", tiff_file(1, 1, 4, 16, false, raw_of(rgba16)), PixelFormat::Rgba16, 1, 1, raw_of(rgba16)},
      {"tiff float rgb", tiff_file(2, 1, 3, 32, true, raw_of(rgb_float)), PixelFormat::Rgb32F, 2, 1, raw_of(rgb_float)},
      {"tiff float grey spreads to rgb", tiff_file(1, 1, 1, 32, true, raw_of(grey_float)), PixelFormat::Rgb32F, 1, 1,
       raw_of(std::vector<float>{0.5F, 0.5F, 0.5F})},
      {"webp with alpha", webp_file(2, 1, true, {1, 2, 3, 4, 5, 6, 7, 255}), PixelFormat::Rgba8, 2, 1,
       {1, 2, 3, 4, 5, 6, 7, 255}},
      {"webp without alpha", webp_file(1, 1, false, {11, 22, 33}), PixelFormat::Rgb8, 1, 1, {11, 22, 33}},
      {"bmp", bmp_file(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), PixelFormat::Rgba8, 2, 2,
       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
  };
  for (const DecodeCase& c : cases) {
    // `decode` refuses empty input as an unknown format, so this check keeps a file that was never
    // built apart from a decoder that fails. The ASSERT checks end the whole test, so later rows
    // do not run after one of them fails.
    ASSERT_FALSE(c.file.empty()) << c.name;
    const auto image = decode(c.file);
    ASSERT_TRUE(image) << c.name << ": " << image.error().text;
    EXPECT_EQ(image->format, c.format) << c.name;
    EXPECT_EQ(image->width, c.w) << c.name;
    EXPECT_EQ(image->height, c.h) << c.name;
    // Comparing the whole buffer also checks its length, so padding left at the end of a row would
    // fail here.
    EXPECT_EQ(image->data, c.data) << c.name;
  }
}

// JPEG is lossy, so the samples are compared within a tolerance. Flat pictures of one 8 × 8 block
// keep the expected error small: there is no detail to lose.
TEST(PictureCodec, JpegKeepsGreyAndGivesColourAsRgb) {
  const auto grey = decode(jpeg_file(8, 8, 1, Bytes(64, 100)));
  ASSERT_TRUE(grey) << grey.error().text;
  EXPECT_EQ(grey->format, PixelFormat::Grey8);
  for (std::uint8_t v : grey->data) EXPECT_NEAR(v, 100, 1);
  Bytes rgb;
  for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {200, 40, 90});
  const auto colour = decode(jpeg_file(8, 8, 3, rgb));
  ASSERT_TRUE(colour) << colour.error().text;
  EXPECT_EQ(colour->format, PixelFormat::Rgb8);
  // The size is asserted first because the next lines index the buffer. Three bytes for each of 64
  // pixels also shows that colour comes without an alpha channel.
  ASSERT_EQ(colour->data.size(), 64u * 3);
  EXPECT_NEAR(colour->data[0], 200, 3);
  EXPECT_NEAR(colour->data[1], 40, 3);
  EXPECT_NEAR(colour->data[2], 90, 3);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from `from` to the end of the buffer.
// Since it runs to the end, it must be called right after the chunk's data is appended and before
// anything else follows.
std::uint32_t crc_of(const Bytes& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial
    // is mixed in only for a set bit, without a branch. The subtraction is unsigned, so its
    // wrap-around is well defined.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Appends the value most significant byte first, the order PNG uses for lengths, sizes and
// checksums: 13 becomes 00 00 00 0D.
void put_be(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG signature, a valid IHDR chunk and an empty IDAT chunk.
Bytes png_header(std::uint32_t w, std::uint32_t h, int depth, int color_type) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The length counts the chunk's data only, not its type or checksum: two 4-byte sizes and five
  // single bytes make 13.
  put_be(b, 13);
  // The checksum covers the type and the data but not the length, so its start is noted after the
  // length has been written.
  const std::size_t type_at = b.size();
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  put_be(b, w);
  put_be(b, h);
  // The three zeros are the compression method, the filter method and no interlacing.
  b.insert(b.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(color_type), 0, 0, 0});
  put_be(b, crc_of(b, type_at));
  put_be(b, 0);
  const std::size_t data_at = b.size();
  b.insert(b.end(), {'I', 'D', 'A', 'T'});
  put_be(b, crc_of(b, data_at));
  return b;
}

// Every input must give an error value, with a message that names the stage that refused it. Input
// with no known signature is an unknown format, while a bare signature already picks a decoder and
// gets that decoder's "damaged" message.
TEST(PictureCodec, RefusesDamagedAndOversizedPictures) {
  struct Case {
    const char* name;
    Bytes bytes;
    // Only the start of the message is compared, so the detail after the colon may change without
    // breaking the test.
    std::string error_start;
  };
  Bytes cut = png_file(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 7));
  // The closing IEND chunk takes 12 bytes, so dropping 20 also takes the end of the image data.
  // Dropping only IEND would leave the pixels complete.
  cut.resize(cut.size() - 20);
  // The two GIF refusals need different checks. A screen of 65,535 × 65,535 RGBA pixels is about
  // 17 GB and fails the size limit. One of 4,000 × 4,000 needs only 64 MB and passes it, so it
  // must be refused because its data cannot fill the frame.
  const Case cases[] = {
      {"text", {'h', 'e', 'l', 'l', 'o'}, "unknown picture format"},
      {"nothing", {}, "unknown picture format"},
      // 20,000 × 20,000 RGBA at 16 bits would take 3.2 GB: refused from the header.
      {"huge png", png_header(20000, 20000, 16, PNG_COLOR_TYPE_RGBA), "the picture needs more than 512 MiB"},
      {"cut png", cut, "damaged PNG data: "},
      // A one-pixel frame on a 65,535 × 65,535 screen: refused before the screen is made.
      {"huge gif screen",
       {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, 1,
        0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'},
       "the picture needs more than 512 MiB"},
      {"png header only", png_header(2, 2, 8, PNG_COLOR_TYPE_RGB), "damaged PNG data: "},
      {"jpeg start only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2}, "damaged JPEG data: "},
      {"gif signature only", {'G', 'I', 'F', '8', '9', 'a'}, "damaged GIF data: "},
      // A 4,000 × 4,000 frame in 35 bytes: refused before its screen is made.
      {"gif frame past its data",
       {'G', 'I', 'F', '8', '9', 'a', 0xA0, 0x0F, 0xA0, 0x0F, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0,
        0xA0, 0x0F, 0xA0, 0x0F, 0, 2, 2, 0x44, 0x01, 0, ';'},
       "damaged GIF data: frame cut short"},
      {"tiff signature only", {'I', 'I', 42, 0, 8, 0, 0, 0}, "damaged TIFF data: "},
      {"riff without webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, "damaged WebP data"},
      {"bmp signature only", {'B', 'M', 0, 0}, "damaged BMP data: "},
  };
  for (const Case& c : cases) {
    const auto image = decode(c.bytes);
    ASSERT_FALSE(image) << c.name;
    // `substr` from 0 accepts a count past the end, so a message shorter than expected compares
    // unequal instead of throwing.
    EXPECT_EQ(image.error().text.substr(0, c.error_start.size()), c.error_start) << c.name << ": " << image.error().text;
  }
}

// A few bytes may claim a screen of 11,308 × 11,496 pixels around a frame of one: the screen
// is kept reduced by a whole factor (6 here) with the frame's pixel in its place, and a
// frame off the screen leaves it transparent.
TEST(PictureCodec, GifScreensFarLargerThanTheirFrameAreKeptReduced) {
  // Builds the same GIF each time with only the frame's position changed. The coordinates are
  // given low byte first: 0x70, 0x17 is 0x1770 = 6000.
  const auto gif = [](std::uint8_t left_lo, std::uint8_t left_hi, std::uint8_t top_lo, std::uint8_t top_hi) {
    return Bytes{'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x2C, 0xE8, 0x2C, 0x80, 0, 0, 255, 0, 0, 255, 255, 255, ',',
                 left_lo, left_hi, top_lo, top_hi, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
  };
  const auto on_screen = decode(gif(0x70, 0x17, 0x58, 0x02));  // at (6000, 600)
  ASSERT_TRUE(on_screen) << on_screen.error().text;
  // The reduced size is rounded up: 11,308 / 6 = 1884.7 gives 1885, and 11,496 / 6 is exactly
  // 1916.
  EXPECT_EQ(on_screen->width, 1885u);
  EXPECT_EQ(on_screen->height, 1916u);
  ASSERT_EQ(on_screen->data.size(), std::size_t{1885} * 1916 * 4);
  // The frame's position is divided by the same factor: (6000, 600) becomes (1000, 100), which is
  // byte (100 × 1885 + 1000) × 4 = 758,000.
  const std::size_t red = (std::size_t{100} * 1885 + 1000) * 4;
  // The pixel keeps its full colour and alpha. Averaging it with the 35 transparent screen pixels
  // that share its place would leave it almost invisible.
  EXPECT_EQ(Bytes(on_screen->data.begin() + red, on_screen->data.begin() + red + 4), (Bytes{255, 0, 0, 255}));
  std::size_t opaque = 0;
  // Starts at 3 and steps by 4 to visit the alpha bytes only. Exactly one pixel may be set, so the
  // frame must not smear into its neighbours.
  for (std::size_t i = 3; i < on_screen->data.size(); i += 4) opaque += on_screen->data[i] != 0 ? 1 : 0;
  EXPECT_EQ(opaque, 1u);

  const auto off_screen = decode(gif(0x2C, 0x48, 0x10, 0x01));  // at (18476, 272), right of the screen
  ASSERT_TRUE(off_screen) << off_screen.error().text;
  EXPECT_EQ(off_screen->width, 1885u);
  // Every byte must be zero, colour as well as alpha. The picture still has the reduced screen's
  // width, so a frame outside the screen is not an error.
  EXPECT_EQ(std::count(off_screen->data.begin(), off_screen->data.end(), 0), static_cast<std::ptrdiff_t>(off_screen->data.size()));
}

// 16-bit samples are divided by 257, not cut to their top byte: 128 / 257 = 0.498 gives 0 and 129
// / 257 = 0.502 gives 1, where the top byte would be 0 for both. Floats are clamped to 0 to 1 and
// then rounded: 0.5 × 255 = 127.5 gives 128. Formats without alpha get 255.
TEST(PictureCodec, RgbaViewSpreadsGreyAndRoundsWideSamples) {
  struct Case {
    const char* name;
    Image image;
    Bytes rgba;
  };
  const Case cases[] = {
      {"grey", image_of(1, 1, PixelFormat::Grey8, {9}), {9, 9, 9, 255}},
      {"grey and alpha", image_of(1, 1, PixelFormat::GreyAlpha8, {9, 3}), {9, 9, 9, 3}},
      {"rgb", image_of(1, 1, PixelFormat::Rgb8, {1, 2, 3}), {1, 2, 3, 255}},
      {"16 bits round to nearest", image_of(1, 1, PixelFormat::Rgba16, raw_of(std::vector<std::uint16_t>{0x1234, 128, 129, 65535})),
       {18, 0, 1, 255}},
      {"floats clamp", image_of(1, 1, PixelFormat::Rgb32F, raw_of(std::vector<float>{-2, 0.5F, 7})), {0, 128, 255, 255}},
  };
  for (const Case& c : cases) {
    const auto rgba = to_rgba8(c.image);
    ASSERT_TRUE(rgba) << c.name;
    EXPECT_EQ(rgba->format, PixelFormat::Rgba8) << c.name;
    EXPECT_EQ(rgba->data, c.rgba) << c.name;
  }
}

// Decoding with room for RGBA gives the same picture, and widening it in place gives the same
// RGBA samples as widening a copy, pixel after pixel.
TEST(PictureCodec, RgbaRoomWidensInPlaceToTheSameSamples) {
  // One picture for each width of 1 to 4 bytes a pixel. Their samples differ, because widening in
  // one buffer can overwrite samples not yet read, and equal pixels would hide that.
  const Image cases[] = {
      image_of(3, 2, PixelFormat::Grey8, {0, 9, 255, 17, 33, 65}),
      image_of(3, 1, PixelFormat::GreyAlpha8, {1, 2, 3, 4, 5, 6}),
      image_of(2, 2, PixelFormat::Rgb8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
      image_of(1, 2, PixelFormat::Rgba8, {1, 2, 3, 4, 5, 6, 7, 8}),
  };
  for (const Image& image : cases) {
    const auto png = encode_png(image);
    ASSERT_TRUE(png);
    auto roomy = picture::decode_with_rgba_room(*png);
    ASSERT_TRUE(roomy) << roomy.error().text;
    // This comparison must come before the move below, which gives the buffer of `roomy` away.
    EXPECT_EQ(*roomy, image) << static_cast<int>(image.format);
    const auto widened = to_rgba8(std::move(*roomy));
    // Passing the picture without a move must leave it unchanged, and the result is the reference
    // for the widened one.
    const auto copied = to_rgba8(image);
    ASSERT_TRUE(widened);
    ASSERT_TRUE(copied);
    EXPECT_EQ(*widened, *copied) << static_cast<int>(image.format);
  }
}

TEST(PictureCodec, PngRoundTripKeepsEveryIntegerFormat) {
  // The 16-bit values have two different bytes where it matters, such as 258 = 0x0102 and 772 =
  // 0x0304, so a missing byte swap on either side of the trip would show.
  const Image cases[] = {
      image_of(2, 1, PixelFormat::Grey8, {0, 255}),
      image_of(1, 2, PixelFormat::GreyAlpha8, {1, 2, 3, 4}),
      image_of(2, 1, PixelFormat::Rgb8, {1, 2, 3, 4, 5, 6}),
      image_of(1, 1, PixelFormat::Rgba8, {1, 2, 3, 4}),
      image_of(2, 1, PixelFormat::Grey16, raw_of(std::vector<std::uint16_t>{1, 65535})),
      image_of(1, 1, PixelFormat::GreyAlpha16, raw_of(std::vector<std::uint16_t>{258, 772})),
      image_of(1, 1, PixelFormat::Rgb16, raw_of(std::vector<std::uint16_t>{1, 2, 3})),
      image_of(1, 1, PixelFormat::Rgba16, raw_of(std::vector<std::uint16_t>{0x1234, 0x5678, 0x9ABC, 0xDEF0})),
  };
  for (const Image& image : cases) {
    const auto png = encode_png(image);
    ASSERT_TRUE(png) << static_cast<int>(image.format);
    const auto back = decode(*png);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, image) << static_cast<int>(image.format);
    // Encodes a second time and compares whole files, so anything that varies between runs of the
    // encoder, such as a time stamp, would fail here.
    EXPECT_EQ(*encode_png(image), *png) << "equal pixels give equal bytes";
  }
}

TEST(PictureCodec, FloatingSamplesAreStoredWithSixteenBits) {
  const Image floating = image_of(2, 1, PixelFormat::Rgba32F, raw_of(std::vector<float>{0, 0.5F, 1, 1, 2, -1, 0.25F, 0}));
  const auto png = encode_png(floating);
  ASSERT_TRUE(png) << png.error().text;
  const auto back = decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format, PixelFormat::Rgba16);
  EXPECT_EQ(samples_of<std::uint16_t>(*back), (std::vector<std::uint16_t>{0, 32768, 65535, 65535, 65535, 0, 16384, 0}));
}

TEST(PictureCodec, EncoderRefusesAnEmptyPicture) {
  EXPECT_FALSE(encode_png(Image{}));
}

// `check_jpeg` sorts data three ways: Keep for data that decodes cleanly, Convert for data that
// decodes only with repairs, and Refused for data that does not decode or is not a JPEG.
TEST(PictureCodec, JpegCheckKeepsCleanGreyAndColourData) {
  using picture::check_jpeg;
  using Kind = picture::JpegCheck::Kind;
  const Bytes grey = jpeg_file(40, 30, 1, Bytes(1200, 77));
  const auto kept = check_jpeg(grey);
  EXPECT_EQ(kept.kind, Kind::Keep);
  EXPECT_EQ(kept.width, 40u);
  EXPECT_EQ(kept.height, 30u);
  EXPECT_EQ(check_jpeg(jpeg_file(8, 8, 3, Bytes(192, 99))).kind, Kind::Keep);
  // Its end cut off: the decoder patches the missing data up, so the pixels are decoded
  // instead; cut inside its tables it does not decode at all.
  Bytes cut = grey;
  // Six bytes are more than the two-byte end marker, so some of the picture's own data is lost
  // too.
  cut.resize(cut.size() - 6);
  EXPECT_EQ(check_jpeg(cut).kind, Kind::Convert);
  cut.resize(cut.size() / 4);
  EXPECT_EQ(check_jpeg(cut).kind, Kind::Refused);
  EXPECT_EQ(check_jpeg(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2}).kind, Kind::Refused);
  // A sound picture of another format is refused as well: the check is for JPEG data, not for
  // anything `decode` can read.
  EXPECT_EQ(check_jpeg(png_file(1, 1, PNG_COLOR_TYPE_GRAY, 8, {1})).kind, Kind::Refused);
}

}  // namespace

// Rows handed on one at a time are the rows of the RGBA view of the whole picture, whatever
// the colour type and depth; interlaced and damaged data fail, and a refused start stops.
TEST(PictureCodec, PngRowsAreTheRgbaViewARowAtATime) {
  const Bytes grey16_rows{0x12, 0x34, 0xFF, 0xFF, 0x00, 0x80, 0x80, 0x00};
  const Bytes rgba16_rows{0,    1,    0,    2,    0,    3,    0x80, 0,    0xFF, 0xFF, 0,    0,    0x7F, 0xFF, 0x40, 0,
                          0xFF, 0xFF, 0,    0,    0,    0,    0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"grey 1 bit", png_file(4, 2, PNG_COLOR_TYPE_GRAY, 1, {0b10100000, 0b01010000})},
      {"grey 16", png_file(2, 2, PNG_COLOR_TYPE_GRAY, 16, grey16_rows)},
      {"palette with alpha", png_file(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00011000}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {128})},
      {"rgb with a transparent colour", png_file(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3})},
      {"rgba 16", png_file(2, 2, PNG_COLOR_TYPE_RGBA, 16, rgba16_rows)},
      {"rgba 8", png_file(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty());
    // The expected rows come from decoding the whole picture, so this loop proves that the two
    // paths agree. The sample values themselves are pinned by the tests of `decode` and
    // `to_rgba8`.
    const auto whole = to_rgba8(*decode(c.file));
    ASSERT_TRUE(whole);
    Bytes rows;
    std::uint32_t width = 0, height = 0, next = 0;
    const auto done = picture::decode_png_rows(
        c.file,
        [&](std::uint32_t w, std::uint32_t h) {
          // The size arrives before the first row and is kept, because the row callback checks
          // each row's length against it.
          width = w;
          height = h;
          return true;
        },
        [&](std::uint32_t y, std::span<const std::uint8_t> rgba) {
          // Rows must come from the top down, with none skipped or repeated.
          EXPECT_EQ(y, next++);
          EXPECT_EQ(rgba.size(), std::size_t{width} * 4);
          rows.insert(rows.end(), rgba.begin(), rgba.end());
        });
    ASSERT_TRUE(done) << done.error().text;
    EXPECT_EQ(width, whole->width);
    EXPECT_EQ(height, whole->height);
    EXPECT_EQ(rows, whole->data);
  }

  int rows_seen = 0;
  const auto count_rows = [&](std::uint32_t, std::span<const std::uint8_t>) { ++rows_seen; };
  const auto accept = [](std::uint32_t, std::uint32_t) { return true; };
  const Bytes plain = png_file(3, 3, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // A start callback that returns false ends the work early but still counts as success, so a
  // caller cannot take success to mean that rows were delivered.
  EXPECT_TRUE(picture::decode_png_rows(plain, [](std::uint32_t, std::uint32_t) { return false; }, count_rows));
  // Checked before the calls below, which share this counter.
  EXPECT_EQ(rows_seen, 0);

  const Bytes interlaced =
      png_file(3, 3, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, PNG_INTERLACE_ADAM7);
  // Interlaced data stores the picture in passes, so no row is complete until late passes are
  // read. `decode` accepts this same file, so a caller can fall back to it.
  const auto refused = picture::decode_png_rows(interlaced, accept, count_rows);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "interlaced PNG data");

  Bytes cut(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(plain.size() - 20));
  // The size is intact, so the failure comes after the start callback may have run. Rows may
  // already have been handed on by then, and the test does not fix how many.
  const auto damaged = picture::decode_png_rows(cut, accept, count_rows);
  ASSERT_FALSE(damaged);
  // `rfind` with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(damaged.error().text.rfind("damaged PNG data", 0), 0u) << damaged.error().text;
  EXPECT_FALSE(picture::decode_png_rows(Bytes{'G', 'I', 'F', '8'}, accept, count_rows));
}
