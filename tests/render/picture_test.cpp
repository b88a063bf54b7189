#include "render/picture.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "picture/picture_files_util.h"
#include "render/repeated_row_png.h"
#include "render/testing.h"

namespace render {
namespace {

using namespace rendertest;
using ::testing::HasSubstr;

// ---- Fixtures, written by the image libraries themselves ----

// Top left red, top right green, bottom left blue, bottom right white at alpha 128.
const std::vector<std::uint8_t> kQuad{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
// The same, premultiplied.
const std::vector<std::uint8_t> kQuadPremultiplied{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128};

// A JPEG whose rows repeat one row: grey `value`, or `value` in red with 40 in green and blue.
// One RGB row, red on its left half and blue on its right.
Bytes red_blue_row(std::uint32_t width) {
  Bytes row;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint8_t left = x < width / 2 ? 255 : 0;
    row.insert(row.end(), {left, 0, static_cast<std::uint8_t>(255 - left)});
  }
  return row;
}

Bytes jpeg_bytes(std::uint32_t w, std::uint32_t h, int components, std::uint8_t value) {
  const std::size_t row = std::size_t{w} * components;
  Bytes samples(row * h);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = components == 1 || (i % row) % 3 == 0 ? value : 40;
  return picture_files_test::jpeg_file(w, h, components, samples, 95);
}

int gif_write(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// A 2 × 2 GIF of the quad's colours whose fourth pixel is transparent.
Bytes gif_bytes(bool interlace) {
  Bytes out;
  int err = 0;
  GifFileType* g = EGifOpen(&out, gif_write, &err);
  GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, 2, 2, 8, 0, map);
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = 3;
  GifByteType ext[4];
  const std::size_t n = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  EGifPutImageDesc(g, 0, 0, 2, 2, interlace, nullptr);
  GifPixelType rows[2][2] = {{0, 1}, {2, 3}};
  EGifPutLine(g, rows[0], 2);
  EGifPutLine(g, rows[1], 2);
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return out;
}

Bytes tiff_bytes() {
  const auto path = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()) + ".tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return {};
  const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 2u);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  std::vector<std::uint8_t> rows = kQuad;
  TIFFWriteScanline(t, rows.data(), 0, 0);
  TIFFWriteScanline(t, rows.data() + 8, 1, 0);
  TIFFClose(t);
  Bytes out = read_file(path);
  std::filesystem::remove(path);
  return out;
}

Bytes webp_bytes() {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(kQuad.data(), 2, 2, 8, &out);
  Bytes b(out, out + size);
  WebPFree(out);
  return b;
}

void put16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A bottom-up 2 × 2 bitmap file: 24-bit, or 32-bit with the given fourth bytes.
Bytes bmp_bytes(int bits, std::uint8_t fourth = 0) {
  const std::uint32_t stride = bits == 24 ? 8 : 8;
  Bytes b{'B', 'M'};
  put32(b, 54 + 2 * stride);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, 2);
  put32(b, 2);  // positive: bottom row first
  put16(b, 1);
  put16(b, static_cast<std::uint16_t>(bits));
  put32(b, 0);
  put32(b, 2 * stride);
  for (int i = 0; i < 4; ++i) put32(b, 0);
  auto pixel = [&](std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    b.insert(b.end(), {bl, g, r});
    if (bits == 32) b.push_back(fourth);
  };
  pixel(0, 0, 255);  // bottom row: blue, white
  pixel(255, 255, 255);
  if (bits == 24) b.insert(b.end(), {0, 0});
  pixel(255, 0, 0);  // top row: red, green
  pixel(0, 255, 0);
  if (bits == 24) b.insert(b.end(), {0, 0});
  return b;
}

// ---- Metafile bytes ----

void emf_record(Bytes& b, std::uint32_t type, std::initializer_list<std::uint32_t> words) {
  put32(b, type);
  put32(b, static_cast<std::uint32_t>(8 + 4 * words.size()));
  for (std::uint32_t w : words) put32(b, w);
}

// A 100 × 100 point picture (no reference device: device units are points) whose left half
// is red, with a red bar at its bottom that reaches 100 points past its right edge.
Bytes emf_bytes() {
  Bytes b;
  put32(b, 1);
  put32(b, 88);
  for (std::uint32_t v : {0u, 0u, 100u, 100u}) put32(b, v);  // bounds
  for (int i = 0; i < 4; ++i) put32(b, 0);                     // frame
  put32(b, 0x464D4520);
  put32(b, 0x10000);
  for (int i = 0; i < 2; ++i) put32(b, 0);
  put16(b, 0);
  put16(b, 0);
  for (int i = 0; i < 3; ++i) put32(b, 0);
  for (int i = 0; i < 4; ++i) put32(b, 0);  // reference device: unknown
  emf_record(b, 39, {1, 0, 0x000000FF, 0});    // solid red brush
  emf_record(b, 37, {1});
  emf_record(b, 37, {0x80000008});  // no pen
  emf_record(b, 43, {0, 0, 50, 100});
  emf_record(b, 43, {0, 90, 200, 100});
  emf_record(b, 14, {0, 0, 20});
  return b;
}

Bytes broken_emf() {
  Bytes b(44, 0);
  b[0] = 1;
  b[40] = 0x20, b[41] = 'E', b[42] = 'M', b[43] = 'F';
  return b;
}

// ---- Decoding ----

TEST(DecodePicture, FormatsDecodeToPremultipliedRgba) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t width, height;
    std::vector<std::uint8_t> pixels;  // first row; empty: not compared
  };
  const std::vector<std::uint8_t> gif_pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
  const std::vector<std::uint8_t> bmp_pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const Case cases[] = {
      {"png", png_bytes(kQuad, 2, 2), 2, 2, kQuadPremultiplied},
      {"gif", gif_bytes(false), 2, 2, gif_pixels},
      {"interlaced gif", gif_bytes(true), 2, 2, gif_pixels},
      {"tiff", tiff_bytes(), 2, 2, kQuadPremultiplied},
      {"webp", webp_bytes(), 2, 2, kQuadPremultiplied},
      {"bmp 24-bit", bmp_bytes(24), 2, 2, bmp_pixels},
      {"bmp 32-bit without alpha", bmp_bytes(32, 0), 2, 2, bmp_pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    const auto p = decode_picture(c.bytes);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->width, c.width);
    EXPECT_EQ(p->height, c.height);
    EXPECT_EQ(p->data, c.pixels);
  }
  // A 32-bit bitmap with alpha keeps it, premultiplied.
  const auto translucent = decode_picture(bmp_bytes(32, 128));
  ASSERT_TRUE(translucent.has_value());
  EXPECT_EQ(translucent->data[3], 128);
  EXPECT_EQ(translucent->data[0], 128);

  // JPEG is lossy: colours within a few steps.
  for (int components : {3, 1}) {
    SCOPED_TRACE(components);
    const auto jpeg = decode_picture(jpeg_bytes(16, 8, components, 200));
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->width, 16u);
    EXPECT_EQ(jpeg->height, 8u);
    EXPECT_NEAR(jpeg->data[0], 200, 3);
    EXPECT_NEAR(jpeg->data[1], components == 1 ? 200 : 40, 3);
    EXPECT_EQ(jpeg->data[3], 255);
  }

  // Not pictures, or metafiles (which are not raster pictures).
  EXPECT_FALSE(decode_picture({}));
  EXPECT_FALSE(decode_picture(Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_FALSE(decode_picture(emf_bytes()));
}

// Every prefix and every single-byte corruption of each fixture decodes or is refused, and
// claimed sizes beyond the limits are refused before anything is allocated.
TEST(DecodePicture, HostileBytesNeverCrash) {
  const Bytes fixtures[] = {png_bytes(kQuad, 2, 2), jpeg_bytes(16, 16, 3, 90), gif_bytes(false), gif_bytes(true),
                            tiff_bytes(), webp_bytes(), bmp_bytes(24), bmp_bytes(32, 7)};
  for (const Bytes& f : fixtures) {
    for (std::size_t n = 0; n < f.size(); ++n) {
      const auto p = decode_picture(std::span(f.data(), n));
      if (p) {
        EXPECT_EQ(p->data.size(), std::size_t{p->width} * p->height * 4);
      }
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
      for (std::uint8_t flip : {0xFF, 0x80, 0x01}) {
        Bytes g = f;
        g[i] ^= flip;
        const auto p = decode_picture(g);
        if (p) {
          EXPECT_EQ(p->data.size(), std::size_t{p->width} * p->height * 4);
          EXPECT_LE(p->width, kMaxPictureSide);
        }
      }
    }
  }

  const auto start = std::chrono::steady_clock::now();
  // A GIF whose screen is 65535 × 65535 (16 GiB of pixels).
  Bytes gif = gif_bytes(false);
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
  EXPECT_FALSE(decode_picture(gif));
  // A bitmap 70,000 pixels wide, and one with 65,535 × 65,535 pixels.
  Bytes bmp = bmp_bytes(24);
  bmp[18] = 0x70, bmp[19] = 0x11, bmp[20] = 0x01;
  EXPECT_FALSE(decode_picture(bmp));
  // A PNG header claiming 100,000 × 100,000, with its checksum mended.
  {
    Bytes png = png_bytes(kQuad, 2, 2);
    png[16] = 0x00, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;  // IHDR width and height
    png[20] = 0x00, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0;
    const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17));
    png[29] = crc >> 24, png[30] = (crc >> 16) & 0xFF, png[31] = (crc >> 8) & 0xFF, png[32] = crc & 0xFF;
    EXPECT_FALSE(decode_picture(png));
  }
  // A JPEG frame header claiming 65,500 × 65,500.
  Bytes jpeg = jpeg_bytes(16, 16, 3, 90);
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = 0xFF, jpeg[i + 6] = 0xDC, jpeg[i + 7] = 0xFF, jpeg[i + 8] = 0xDC;
      break;
    }
  }
  EXPECT_FALSE(decode_picture(jpeg));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// ---- Drawing ----

Item picture(const std::string& media, float x, float y, float w, float h) {
  Item::Picture p;
  p.media = media;
  p.x = x, p.y = y, p.width = w, p.height = h;
  return p;
}

TEST(PaintPicture, PlaceholderForMissingOrUnreadablePictures) {
  const Px grey{208, 208, 208, 255};
  PagePixmap p = draw({picture("nowhere.png", 10, 10, 30, 30)}, 50, 50);
  EXPECT_EQ(px(p, 25, 25), grey);
  EXPECT_EQ(px(p, 5, 5), kWhite);
  layout::PaintOptions dark;
  dark.dark_page = true;
  EXPECT_EQ(px(draw({picture("nowhere.png", 10, 10, 30, 30)}, 50, 50, 1, dark), 25, 25), (Px{88, 88, 88, 255}));
  const doc::Document d = with_media("junk.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  EXPECT_EQ(px(draw({picture("junk.png", 10, 10, 30, 30)}, 50, 50, 1, {}, d), 25, 25), grey);
}

TEST(PaintPicture, RasterScaledCroppedAndTranslucent) {
  const doc::Document d = with_media("quad.png", png_bytes(kQuad, 2, 2));
  PagePixmap p = draw({picture("quad.png", 0, 0, 100, 100)}, 100, 100, 1, {}, d);
  EXPECT_EQ(px(p, 10, 10), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 90, 10), (Px{0, 255, 0, 255}));
  EXPECT_EQ(px(p, 10, 90), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 90, 90), (Px{255, 255, 255, 255}));  // white at half alpha over white
  EXPECT_NE(px(p, 50, 10), px(p, 10, 10));              // sampled bilinearly between them

  // Crop 0.6 left and 0.6 right leaves the 0.05 at 0.6 of a picture whose left half is red.
  std::vector<std::uint8_t> halves;
  for (int i = 0; i < 20; ++i) halves.insert(halves.end(), {std::uint8_t(i < 10 ? 255 : 0), 0, std::uint8_t(i < 10 ? 0 : 255), 255});
  const doc::Document h = with_media("halves.png", png_bytes(halves, 20, 1));
  Item cropped = picture("halves.png", 0, 0, 100, 20);
  std::get<Item::Picture>(cropped.value).crop = {0.6f, 0, 0.6f, 0};
  p = draw({cropped}, 100, 20, 1, {}, h);
  EXPECT_EQ(inked(p, 0, 0, 100, 20, Px{0, 0, 255, 255}), 0);

  // Opacity 0.5 goes through a layer at alpha 127; 1.2 and not-a-number draw opaquely.
  const doc::Document red = with_media("red.png", png_bytes({255, 0, 0, 255}, 1, 1));
  auto with_alpha = [&](float a) {
    Item item = picture("red.png", 0, 0, 20, 20);
    std::get<Item::Picture>(item.value).alpha = a;
    return px(draw({item}, 20, 20, 1, {}, red), 10, 10);
  };
  const Px half = with_alpha(0.5f);
  EXPECT_EQ(half[0], 255);
  EXPECT_NEAR(half[1], 128, 1);
  EXPECT_EQ(with_alpha(1.2f), (Px{255, 0, 0, 255}));
  EXPECT_EQ(with_alpha(std::numeric_limits<float>::quiet_NaN()), (Px{255, 0, 0, 255}));
  // Picture pixels do not pass through the dark-page rule.
  layout::PaintOptions dark;
  dark.dark_page = true;
  EXPECT_EQ(px(draw({picture("red.png", 0, 0, 20, 20)}, 20, 20, 1, dark, red), 10, 10), (Px{255, 0, 0, 255}));
}

TEST(PaintPicture, MetafilesDrawAsVectorsClippedToTheirRectangle) {
  const doc::Document d = with_media("chart.emf", emf_bytes());
  const PagePixmap p = draw({picture("chart.emf", 20, 20, 100, 100)}, 250, 150, 1, {}, d);
  EXPECT_EQ(px(p, 40, 50), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 95, 50), kWhite);
  EXPECT_EQ(px(p, 100, 115), (Px{255, 0, 0, 255}));  // the bar inside the rectangle
  EXPECT_EQ(px(p, 150, 115), kWhite);                // and cut at its edge
}

// A 100 × 100 point picture of one zig-zag polygon of `points` points from left to right,
// each edge crossing the whole height: black hairline, white fill.
Bytes zigzag_emf(std::uint32_t points) {
  Bytes b = emf_bytes();
  b.resize(88);
  put32(b, 86);
  put32(b, 28 + 4 * points);
  for (std::uint32_t v : {0u, 0u, 100u, 100u, points}) put32(b, v);
  for (std::uint32_t i = 0; i < points; ++i) {
    put16(b, static_cast<std::uint16_t>(i * 100 / points));
    put16(b, i % 2 == 0 ? 0 : 100);
  }
  emf_record(b, 14, {0, 0, 20});
  return b;
}

// Edges that cross many rows cost the rasteriser in proportion: past the picture's budget the
// rest of the path is left out, with one warning however often it is drawn.
TEST(PaintPicture, MetafileDrawsWhatFitsTheRasterisersBudget) {
  const LogCapture log;
  const doc::Document d = with_media("zigzag.emf", zigzag_emf(60'000));
  for (int frame = 0; frame < 2; ++frame) {
    const PagePixmap p = draw({picture("zigzag.emf", 0, 0, 400, 400)}, 400, 400, 1, {}, d);
    EXPECT_LT(px(p, 10, 200)[0], 160);   // the start is drawn
    EXPECT_EQ(px(p, 380, 200), kWhite);  // the end is not
  }
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "picture `zigzag.emf` asks more of the rasteriser than a picture may; the rest is left out\n"});

  // A picture already cut short to the points a path may have gives that one warning only.
  const LogCapture cut;
  const doc::Document longer = with_media("longer.emf", zigzag_emf(70'000));
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(px(draw({picture("longer.emf", 0, 0, 400, 400)}, 400, 400, 1, {}, longer), 380, 200), kWhite);
  }
  EXPECT_EQ(cut.lines(), std::vector<std::string>{"picture `longer.emf` is a metafile with more points than are "
                                                  "drawn; the rest is left out\n"});

  // A small picture of the same kind is drawn whole, without a warning.
  const LogCapture quiet;
  const doc::Document small = with_media("small.emf", zigzag_emf(2'000));
  EXPECT_LT(px(draw({picture("small.emf", 0, 0, 400, 400)}, 400, 400, 1, {}, small), 380, 200)[0], 160);
  EXPECT_TRUE(quiet.lines().empty());
}

TEST(PaintPicture, UnreadableMetafileWarnsOncePerCacheEntry) {
  const LogCapture log;
  const doc::Document d = with_media("broken.emf", broken_emf());
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(px(draw({picture("broken.emf", 0, 0, 20, 20)}, 20, 20, 1, {}, d), 10, 10), (Px{208, 208, 208, 255}));
  }
  // Another document's bytes under the same name are a new entry.
  const doc::Document other = with_media("broken.emf", broken_emf());
  draw({picture("broken.emf", 0, 0, 20, 20)}, 20, 20, 1, {}, other);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("picture `broken.emf` is a metafile that could not be read"));
}

TEST(PaintPicture, CacheAnswersOnlyForTheSameBytes) {
  const doc::Document a = with_media("same.png", png_bytes({255, 0, 0, 255}, 1, 1));
  const doc::Document b = with_media("same.png", png_bytes({0, 0, 255, 255}, 1, 1));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(px(draw({picture("same.png", 0, 0, 10, 10)}, 10, 10, 1, {}, a), 5, 5), (Px{255, 0, 0, 255}));
    EXPECT_EQ(px(draw({picture("same.png", 0, 0, 10, 10)}, 10, 10, 1, {}, b), 5, 5), (Px{0, 0, 255, 255}));
  }
}

// A picture of more than 64 Mi pixels is kept reduced by a whole factor, its colours in place.
TEST(PaintPicture, VeryLargePicturesAreKeptReduced) {
  const Bytes halves = red_blue_row(9000);
  const doc::Document d = with_media("large.png", pngtest::repeated_row_png(9000, 8000, 2, halves));
  const ResolvedPicture r = resolve_picture(d, "large.png");
  ASSERT_TRUE(r.raster);
  EXPECT_EQ(r.raster->width, 3000u);  // 72 Mi pixels, reduced by 3
  EXPECT_EQ(r.raster->height, 2667u);
  const PagePixmap p = draw({picture("large.png", 0, 0, 100, 100)}, 100, 100, 1, {}, d);
  EXPECT_EQ(px(p, 20, 50), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 80, 50), (Px{0, 0, 255, 255}));
}

// Reducing while decoding gives each block's mean of premultiplied pixels, the last blocks
// partial; by a factor of 1 it is the whole decode.
TEST(DecodePicture, PngReducedWhileDecodingAveragesEachBlock) {
  // 3 × 3: a 2 × 2 block of red, green, blue and translucent white, then a partial column of
  // black and a partial row of grey and half-transparent red.
  const std::vector<std::uint8_t> rgba{
      255, 0,   0,   255, 0,   255, 0,   255, 0,   0,   0,   255,  //
      0,   0,   255, 255, 255, 255, 255, 128, 0,   0,   0,   255,  //
      100, 100, 100, 255, 255, 0,   0,   128, 0,   0,   0,   0,
  };
  const Bytes file = png_bytes(rgba, 3, 3);
  const auto whole = decode_png_reduced(file, 1);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->data, decode_picture(file)->data);

  const auto half = decode_png_reduced(file, 2);
  ASSERT_TRUE(half);
  ASSERT_EQ(half->width, 2u);
  ASSERT_EQ(half->height, 2u);
  // (255 + 0 + 0 + 128) / 4 rounded, and so on; white at 128 premultiplies to 128.
  const std::vector<std::uint8_t> expected{
      96, 96, 96, 223, 0, 0, 0, 255,  //
      114, 50, 50, 192, 0, 0, 0, 0,
  };
  EXPECT_EQ(half->data, expected);

  EXPECT_FALSE(decode_png_reduced(Bytes(file.begin(), file.end() - 30), 2));
  EXPECT_FALSE(decode_png_reduced(jpeg_bytes(16, 8, 3, 200), 2));
}

// A picture of more than 16 Mi pixels is decoded reduced towards twice the size it is shown
// at; the cached pixels serve sizes they have the detail for, and a larger size decodes again.
TEST(PaintPicture, LargePicturesAreDecodedForTheSizeShown) {
  const Bytes halves = red_blue_row(5000);
  const doc::Document d = with_media("shown.png", pngtest::repeated_row_png(5000, 4000, 2, halves));
  const ResolvedPicture small = resolve_picture(d, "shown.png", ShownSize{100, 80});
  ASSERT_TRUE(small.raster);
  EXPECT_EQ(small.raster->width, 200u);  // reduced by 25
  EXPECT_EQ(small.raster->height, 160u);
  EXPECT_EQ(resolve_picture(d, "shown.png", ShownSize{50, 40}).raster, small.raster);
  const ResolvedPicture larger = resolve_picture(d, "shown.png", ShownSize{1000, 800});
  ASSERT_TRUE(larger.raster);
  EXPECT_EQ(larger.raster->width, 2500u);  // reduced by 2
  EXPECT_EQ(resolve_picture(d, "shown.png", ShownSize{100, 80}).raster, larger.raster);

  // Drawn on a page, where the size comes from the item and the page's scale.
  const PagePixmap p = draw({picture("shown.png", 0, 0, 100, 80)}, 200, 160, 2, {}, d);
  EXPECT_EQ(px(p, 40, 80), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 160, 80), (Px{0, 0, 255, 255}));
}

// The whole picture's size in device pixels, before its crop; unknown where it is degenerate.
TEST(PaintPicture, ShownSizeCountsTheCropAndTheScale) {
  Item::Picture item;
  item.width = 100;
  item.height = 50;
  EXPECT_EQ(shown_size(item, Transform::scale(2, 2)), (ShownSize{200, 100}));
  item.crop = {0.25F, 0, 0.25F, 0.5F};
  EXPECT_EQ(shown_size(item, Transform::scale(2, 2)), (ShownSize{400, 200}));
  EXPECT_EQ(shown_size(item, Transform::scale(0, 2)), ShownSize{});
  item.width = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(shown_size(item, Transform::scale(2, 2)), ShownSize{});
}

TEST(PictureCache, HoldsAtMost256EntriesAnd128MiB) {
  const Bytes tiny = png_bytes({1, 2, 3, 255}, 1, 1);
  std::size_t most = 0;
  bool emptied = false;
  std::size_t before = picture_cache_stats().picture_entries;
  for (int i = 0; i < 300; ++i) {
    const doc::Document d = with_media("tiny" + std::to_string(i), tiny);
    ASSERT_TRUE(resolve_picture(d, "tiny" + std::to_string(i)).raster);
    const std::size_t n = picture_cache_stats().picture_entries;
    most = std::max(most, n);
    emptied = emptied || n < before;
    before = n;
  }
  EXPECT_EQ(most, 256u);
  EXPECT_TRUE(emptied);

  // 4,200 × 4,200 pixels cost 70.56 MB: a second one would pass 128 MiB, so the cache empties
  // before storing it. Above 128 MiB an entry is not stored at all, but still drawn.
  const Bytes big = jpeg_bytes(4200, 4200, 1, 200);
  const doc::Document one = with_media("big1", big), two = with_media("big2", big);
  ASSERT_TRUE(resolve_picture(one, "big1").raster);
  ASSERT_TRUE(resolve_picture(two, "big2").raster);
  PictureCacheStats s = picture_cache_stats();
  EXPECT_EQ(s.picture_entries, 1u);
  EXPECT_EQ(s.picture_cost, big.size() + 4200ull * 4200 * 4);
  const Bytes huge = jpeg_bytes(6000, 6000, 1, 90);
  const doc::Document three = with_media("huge", huge);
  ASSERT_TRUE(resolve_picture(three, "huge").raster);
  s = picture_cache_stats();
  EXPECT_EQ(s.picture_entries, 1u);
  EXPECT_EQ(s.picture_cost, big.size() + 4200ull * 4200 * 4);
}

// A replaced document's pictures go when asked; those a document still holds stay cached.
TEST(PictureCache, LetsGoOfPicturesNoDocumentHolds) {
  const Bytes tiny = png_bytes({1, 2, 3, 255}, 1, 1);
  drop_unheld_pictures();
  const std::size_t before = picture_cache_stats().picture_entries;
  std::optional<doc::Document> kept = with_media("kept.png", tiny);
  {
    const doc::Document replaced = with_media("replaced.png", tiny);
    ASSERT_TRUE(resolve_picture(*kept, "kept.png").raster);
    ASSERT_TRUE(resolve_picture(replaced, "replaced.png").raster);
    drop_unheld_pictures();
    EXPECT_EQ(picture_cache_stats().picture_entries, before + 2);
  }
  drop_unheld_pictures();
  EXPECT_EQ(picture_cache_stats().picture_entries, before + 1);
  kept.reset();
  drop_unheld_pictures();
  EXPECT_EQ(picture_cache_stats().picture_entries, before);
}

}  // namespace
}  // namespace render
