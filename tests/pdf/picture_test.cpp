// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <regex>

#include "doc/document.h"
#include "metafile/writer.h"
#include "picture/picture_files_util.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;
using layout::DisplayItem;

// ---- Picture bytes ----

std::vector<std::uint8_t> png_of(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& pixels,
                                 bool sixteen_bit = false) {
  // Rows in `pixels` are packed without padding, top row first, so the caller supplies width *
  // height * 4 bytes, or * 8 with `sixteen_bit`, where each of the four samples takes two bytes in
  // the machine's own order.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = sixteen_bit ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A libpng macro that takes `image` and `size` themselves, not their addresses, and stores the
  // byte count in `size`. The buffer must be allocated from that count before the second call
  // writes the file.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// Builds the samples from a formula, so that the same arguments give the same picture.
// `components` is 3 for colour and 1 for grey.
std::vector<std::uint8_t> jpeg_of(std::uint32_t width, std::uint32_t height, int components) {
  const std::size_t row = std::size_t{width} * components;
  std::vector<std::uint8_t> samples(row * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The mask makes the ramp wrap: sample 36 of row 0 is 252, and sample 37 is 259 & 255 = 3.
    for (std::size_t i = 0; i < row; ++i) samples[y * row + i] = static_cast<std::uint8_t>((i * 7 + y * 3) & 0xFF);
  }
  return picture_files_test::jpeg_file(width, height, components, samples, 75);
}

// A PNG whose header claims the size; its data is never reached.
std::vector<std::uint8_t> png_header_only(std::uint32_t width, std::uint32_t height) {
  // The eight signature bytes, then the length of the IHDR body: two sizes of four bytes and five
  // single bytes make 13. The length counts neither the chunk type nor the checksum.
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height}) {
    // PNG integers are big-endian, so the highest byte goes first: 40000 is 0x9C40 and becomes 00
    // 00 9C 40.
    for (int s = 24; s >= 0; s -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> s));
  }
  // Eight bits a sample and colour type 6 (RGBA), then the compression, filter and interlace
  // methods, all 0.
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  // A chunk's checksum covers its type and body but not its length, which is why `chunk` is built
  // apart from `out`.
  const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
  out.insert(out.end(), chunk.begin(), chunk.end());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
  return out;
}

// A name that is already present gets the new bytes in place of the old ones. Display items refer
// to the picture by this same name.
void add_media(doc::Document& d, const std::string& name, std::vector<std::uint8_t> bytes) {
  d.media[name] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// With the default frame the corners are (100, 100) and (400, 300), and the tests search the page
// content for exactly these numbers. Changing a default means changing those path strings too.
DisplayItem::Picture picture(std::string media, float x = 100, float y = 100, float w = 300, float h = 200) {
  DisplayItem::Picture p;
  p.media = std::move(media);
  p.x = x, p.y = y, p.width = w, p.height = h;
  return p;
}

// The result of one export in the forms the tests search. If the export fails, every member stays
// empty, so searches for expected text fail as well.
struct Written {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> log;
  // The content stream of the page, where drawing operators such as `/I0 Do` are looked up.
  std::string content;
  std::string all;       // the file as written: dictionaries, images compressed
  std::string expanded;  // every stream uncompressed, dictionaries reformatted
};

// Exports the items, checks that the file is valid and gathers its text forms. `log` is created
// before the export, since it has to be in place when the warnings are issued.
Written write(const doc::Document& d, layout::DisplayList items) {
  LogCapture log;
  Written w;
  auto bytes = export_items(d, std::move(items), raw_options());
  EXPECT_TRUE(bytes.has_value());
  // The expectation above records the failure without stopping the function, so this return is
  // what keeps an empty result from being dereferenced.
  if (!bytes) return w;
  w.bytes = std::move(*bytes);
  w.log = log.lines();
  w.content = page_content(w.bytes);
  PdfFile file(w.bytes);
  file.expect_valid();
  w.all = as_text(w.bytes);
  w.expanded = file.expanded();
  return w;
}

// The operator that sets the placeholder's fill colour. A colour stays set until it is changed, so
// the number of placeholder boxes is counted by their paths and not by this string.
const std::string kPlaceholder = "0.8157 0.8157 0.8157 rg\n";

// Four pixels with alpha 0, 128, 255 and 255. Colour and alpha are expected in separate streams,
// so each is searched for as one unbroken run of samples.
TEST(PdfPicture, PngKeepsItsTransparency) {
  doc::Document d = doc::Document::create();
  add_media(d, "a.png", png_of(2, 2, {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 255}));
  const Written w = write(d, {picture("a.png")});
  EXPECT_TRUE(w.log.empty());
  EXPECT_NE(w.all.find("/SMask"), std::string::npos);
  EXPECT_NE(w.expanded.find(std::string("\x00\x80\xFF\xFF", 4)), std::string::npos);  // the alpha channel
  // The lengths are given because the strings contain zero bytes, at which a plain literal would
  // end. The first pixel is fully transparent, yet its red is still expected in the colour data.
  EXPECT_NE(w.expanded.find(std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x09\x09\x09", 12)), std::string::npos);
  EXPECT_NE(w.content.find("/I0 Do"), std::string::npos);
}

// A PNG made chunk by chunk: rows as given (each with its filter byte), an optional palette
// and transparency chunk.
std::vector<std::uint8_t> png_chunks(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type,
                                     std::uint8_t bits, const std::vector<std::uint8_t>& rows,
                                     const std::vector<std::uint8_t>& palette = {},
                                     const std::vector<std::uint8_t>& transparency = {},
                                     const std::vector<std::uint8_t>& gamma = {}) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Appends one chunk to `out`: body length, type, body, then the checksum of type and body. The
  // chunks are written in the order of the calls, so IHDR has to be the first and IEND the last.
  const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(body.size() >> s));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    const uLong crc = crc32(0, typed.data(), static_cast<uInt>(typed.size()));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
  };
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {width, height}) {
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<std::uint8_t>(v >> s));
  }
  // The header stores the bit depth before the colour type, the reverse of this function's
  // parameter order.
  header.insert(header.end(), {bits, colour_type, 0, 0, 0});
  chunk("IHDR", header);
  // An empty vector leaves its chunk out. The PNG format wants tRNS after PLTE, and both ahead of
  // IDAT.
  if (!palette.empty()) chunk("PLTE", palette);
  if (!transparency.empty()) chunk("tRNS", transparency);
  if (!gamma.empty()) chunk("gAMA", gamma);
  // `compressBound` gives the largest size the packed rows can need, and `compress` then lowers
  // `size` to what was used. The rows are not examined, so a test can pass short or badly filtered
  // ones inside a file whose checksums are still right.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(size);
  EXPECT_EQ(compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

// Grey, colour and palette PNGs without transparency keep their rows and filters, which the
// reader undoes; with transparency, an unusual gamma or rows that do not check out, they are
// decoded.
TEST(PdfPicture, PngRowsAreKeptWhenAReaderCanShowThem) {
  // Two rows of red, green; the second row is filtered "up" (adds the row above).
  const std::vector<std::uint8_t> rgb_rows = {0, 255, 0, 0, 0, 255, 0, 2, 0, 0, 255, 0, 0, 0};
  // One picture and what is expected of it. An empty `pixels` means that the samples are not
  // compared.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> png;
    std::string dictionary;  // empty: decoded instead
    std::string pixels;      // as the reader sees them
  };
  // In "rgb", the second row 00 00 FF 00 00 00 added to FF 00 00 00 FF 00 gives FF 00 FF 00 FF 00,
  // the last six expected bytes. The palette's six bytes are two entries, so its highest index is
  // 1. "transparent" names pure red as the see-through colour, two bytes a sample. gAMA stores the
  // gamma times 100000: 0xB18F is 45455, about 1/2.2, and 0x186A0 is 100000, or 1.0.
  const Case cases[] = {
      {"rgb", png_chunks(2, 2, 2, 8, rgb_rows),
       "/ColorSpace /DeviceRGB /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 "
       "/Columns 2 >>",
       std::string("\xFF\x00\x00\x00\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 12)},
      {"palette", png_chunks(3, 1, 3, 2, {0, 0b00011000}, {255, 0, 0, 0, 0, 255}),
       "/BitsPerComponent 2 /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /Filter /FlateDecode /DecodeParms "
       "<< /Predictor 15 /Colors 1 /BitsPerComponent 2 /Columns 3 >>",
       ""},
      {"grey", png_chunks(1, 1, 0, 8, {0, 0x42}),
       "/ColorSpace /DeviceGray /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent 8 "
       "/Columns 1 >>",
       ""},
      {"transparent", png_chunks(2, 2, 2, 8, rgb_rows, {}, {0, 255, 0, 0, 0, 0}), "", ""},
      {"gamma 1/2.2", png_chunks(1, 1, 0, 8, {0, 0x42}, {}, {}, {0, 0, 0xB1, 0x8F}),
       "/ColorSpace /DeviceGray /Filter /FlateDecode", ""},
      {"gamma 1.0", png_chunks(1, 1, 0, 8, {0, 0x42}, {}, {}, {0, 1, 0x86, 0xA0}), "", ""},
  };
  for (const Case& c : cases) {
    doc::Document d = doc::Document::create();
    add_media(d, "p.png", c.png);
    const Written w = write(d, {picture("p.png")});
    EXPECT_TRUE(w.log.empty()) << c.name;
    EXPECT_NE(w.content.find("/I0 Do"), std::string::npos) << c.name;
    if (c.dictionary.empty()) {
      // `/Predictor` appears in the dictionary when the PNG rows are carried over with their
      // filters, so its absence shows that the picture was decoded.
      EXPECT_EQ(w.all.find("/Predictor"), std::string::npos) << c.name;
    } else {
      EXPECT_NE(w.all.find(c.dictionary), std::string::npos) << c.name;
    }
    if (!c.pixels.empty()) { EXPECT_NE(w.expanded.find(c.pixels), std::string::npos) << c.name; }
  }

  // A row with a filter type past 4 is not kept: the decoder refuses it too.
  std::vector<std::uint8_t> bad = rgb_rows;
  // Each row takes 1 + 2 * 3 = 7 bytes, so index 7 is the filter byte of the second row. The
  // compressed data and its checksums are made after this change, which leaves the filter type as
  // the one thing wrong.
  bad[7] = 9;
  doc::Document d = doc::Document::create();
  add_media(d, "bad.png", png_chunks(2, 2, 2, 8, bad));
  const Written w = write(d, {picture("bad.png")});
  EXPECT_EQ(w.all.find("/Predictor"), std::string::npos);
  EXPECT_EQ(w.log, (std::vector<std::string>{"PDF: picture `bad.png` could not be decoded"}));
  EXPECT_NE(w.content.find(kPlaceholder), std::string::npos);
}

// A PNG written by libpng with every row filtered by `filter` (a PNG_FILTER_ flag).
std::vector<std::uint8_t> png_filtered(std::uint32_t width, std::uint32_t height, int colour_type,
                                       const std::vector<std::uint8_t>& pixels, int filter) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error in the calls below jumps back to this point with a nonzero value. The structs
  // are then freed, the test is marked as failed and the caller gets an empty file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng failed";
    return {};
  }
  // libpng hands over the file in pieces, and the callback appends each one to `out`, reached
  // through the io pointer. A vector needs no flushing, hence the null last argument.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Must come before the first row is written. Passing a single flag takes the choice of filter
  // away from libpng's own heuristics.
  png_set_filter(png, 0, filter);
  png_write_info(png, info);
  // Bytes in a row, worked out from the total: the 5 by 4 RGBA picture has 80 bytes, so 20 a row.
  // `height` must not be zero, and `pixels` must hold whole rows.
  const std::size_t stride = pixels.size() / height;
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, pixels.data() + y * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A PNG with alpha, whatever its rows' filters, keeps its compressed form: colour rows and
// alpha rows are made from it a row at a time, each carried with the PNG predictor and the
// alpha as the soft mask, which is left out when every pixel is opaque. The reader sees the
// picture's own samples.
TEST(PdfPicture, PngAlphaGoesIntoRowsOfItsOwn) {
  // The width is repeated as `/Columns 5` in the dictionary expected below, so the two have to
  // change together.
  const std::uint32_t w = 5, h = 4;
  struct Kind {
    // `colors` leaves the alpha out: it is the number of samples in a colour row and the expected
    // `/Colors` value.
    const char* name;
    int colour_type;
    int colors;
  };
  for (const Kind& kind : {Kind{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 3}, Kind{"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 1}}) {
    for (const bool opaque : {false, true}) {
      // `pixels` holds the interleaved samples given to libpng, while `colour` and `alpha` collect
      // the same samples apart, in the order the two embedded streams should have.
      std::vector<std::uint8_t> pixels;
      std::string colour;
      std::string alpha;
      for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
          for (int c = 0; c < kind.colors; ++c) {
            // Differs by column, row and channel, so swapped or shifted samples would not match.
            // The cast wraps large sums: x = 4, y = 3, c = 2 gives 482, stored as 226.
            const auto v = static_cast<std::uint8_t>(31 * x + 57 * y + 90 * c + 7);
            pixels.push_back(v);
            colour += static_cast<char>(v);
          }
          // Runs from 0 to 4 * 40 + 3 * 13 = 199 and so stays below 255: in the picture that is
          // not opaque, no pixel is fully opaque.
          const auto a = static_cast<std::uint8_t>(opaque ? 255 : 40 * x + 13 * y);
          pixels.push_back(a);
          alpha += static_cast<char>(a);
        }
      }
      // Each filter gives different stored bytes for the same samples, so the expectations below
      // do not depend on the filter.
      for (const int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH}) {
        const std::string what = std::string(kind.name) + (opaque ? " opaque" : "") + ", filter " + std::to_string(filter);
        doc::Document d = doc::Document::create();
        add_media(d, "a.png", png_filtered(w, h, kind.colour_type, pixels, filter));
        const Written written = write(d, {picture("a.png")});
        EXPECT_TRUE(written.log.empty()) << what;
        // One predictor belongs to the colour rows and a second one to the soft mask, which an
        // opaque picture does not have.
        EXPECT_EQ(count(written.all, "/Predictor 15"), opaque ? 1u : 2u) << what;
        EXPECT_EQ(written.all.find("/SMask") != std::string::npos, !opaque) << what;
        EXPECT_NE(written.all.find("/Colors " + std::to_string(kind.colors) + " /BitsPerComponent 8 /Columns 5"),
                  std::string::npos)
            << what;
        EXPECT_NE(written.expanded.find(colour), std::string::npos) << what;
        if (!opaque) {
          EXPECT_NE(written.expanded.find(alpha), std::string::npos) << what;
        }
      }
    }
  }

  // Rows that end early or carry a filter type past 4 are the decoder's, which refuses them.
  const std::vector<std::uint8_t> rows = {0, 1, 2, 3, 4, 9, 5, 6, 7, 8};
  // A row of this one-pixel-wide RGBA picture takes five bytes, a filter type and four samples.
  // Seven bytes therefore stop after the first sample of the second row, while the full ten give
  // that row filter type 9.
  for (const auto& bad : {std::vector<std::uint8_t>(rows.begin(), rows.begin() + 7), rows}) {
    doc::Document d = doc::Document::create();
    add_media(d, "bad.png", png_chunks(1, 2, 6, 8, bad));
    const Written written = write(d, {picture("bad.png")});
    EXPECT_EQ(written.all.find("/Predictor"), std::string::npos);
    EXPECT_EQ(written.log, (std::vector<std::string>{"PDF: picture `bad.png` could not be decoded"}));
  }
}

TEST(PdfPicture, SixteenBitPngIsEmbeddedAsEightBit) {
  doc::Document d = doc::Document::create();
  // Three pixels of four samples, two bytes each. Setting every byte to 0xFF makes white with full
  // alpha, whatever the byte order, so no soft mask is expected.
  std::vector<std::uint8_t> pixels(3 * 1 * 8);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF;
  add_media(d, "deep.png", png_of(3, 1, pixels, true));
  const Written w = write(d, {picture("deep.png")});
  EXPECT_TRUE(w.log.empty());
  EXPECT_NE(w.all.find("/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB"), std::string::npos);
  EXPECT_EQ(w.all.find("/SMask"), std::string::npos);
}

TEST(PdfPicture, JpegKeepsItsStoredBytes) {
  doc::Document d = doc::Document::create();
  const auto colour = jpeg_of(400, 300, 3);
  const auto grey = jpeg_of(40, 30, 1);
  add_media(d, "c.jpg", colour);
  add_media(d, "g.jpg", grey);
  // The colour picture is placed twice with the grey one between them, so a reuse has to be found
  // by name and not just by looking at the previous item.
  const Written w = write(d, {picture("c.jpg"), picture("g.jpg", 10, 10, 40, 30), picture("c.jpg", 0, 0, 10, 10)});
  EXPECT_TRUE(w.log.empty());
  // The whole JPEG file must appear as one unbroken run of bytes, which shows that it was not
  // encoded again.
  EXPECT_NE(w.all.find(std::string(colour.begin(), colour.end())), std::string::npos);
  EXPECT_NE(w.all.find(std::string(grey.begin(), grey.end())), std::string::npos);
  EXPECT_NE(w.all.find("/Width 400 /Height 300 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Interpolate true "
                       "/Filter /DCTDecode"),
            std::string::npos);
  EXPECT_NE(w.all.find("/ColorSpace /DeviceGray /Interpolate true /Filter /DCTDecode"), std::string::npos);
  // Used twice, embedded once.
  EXPECT_EQ(count(w.all, "/DCTDecode"), 2u);
  EXPECT_EQ(count(w.content, "/I0 Do"), 2u);

  // Data the decoder only gets through with complaints is not passed on as it is: the
  // pixels it made are embedded instead.
  doc::Document damaged = doc::Document::create();
  auto cut = colour;
  // The first third still holds the headers, so the size is read as 400 by 300 although much of
  // the image data is gone.
  cut.resize(cut.size() / 3);
  add_media(damaged, "cut.jpg", cut);
  const Written b = write(damaged, {picture("cut.jpg")});
  EXPECT_TRUE(b.log.empty());
  EXPECT_EQ(b.all.find("/DCTDecode"), std::string::npos);
  EXPECT_NE(b.all.find("/Width 400 /Height 300 /BitsPerComponent 8 /ColorSpace /DeviceRGB"), std::string::npos);
  // A frame header without components: refused with the warning.
  auto bad = colour;
  // Looks for the baseline frame header, marker FF C0. After the marker come two bytes of length,
  // one of precision, two of height and two of width, so the component count is at offset 9. The
  // loop bound keeps that offset inside the file.
  for (std::size_t i = 0; i + 9 < bad.size(); ++i) {
    if (bad[i] == 0xFF && bad[i + 1] == 0xC0) {
      bad[i + 9] = 0;
      break;
    }
  }
  add_media(damaged, "bad.jpg", bad);
  const Written r = write(damaged, {picture("bad.jpg")});
  EXPECT_EQ(r.log, std::vector<std::string>{"PDF: picture `bad.jpg` could not be decoded"});
  EXPECT_NE(r.content.find(kPlaceholder), std::string::npos);
}

TEST(PdfPicture, MissingAndOversizedPicturesShowThePlaceholder) {
  doc::Document d = doc::Document::create();
  add_media(d, "wide.png", png_header_only(40'000, 10));
  add_media(d, "junk.bin", {1, 2, 3, 4, 5, 6, 7, 8});
  TestLayout t;
  // Three pictures on each of ten pages make thirty placeholder boxes, while the log is expected
  // to name each picture once, in the order of first use.
  for (int i = 0; i < 10; ++i) {
    t.add_page();
    t.add_other(static_cast<std::size_t>(i), {picture("missing.png"), picture("wide.png"), picture("junk.bin")});
  }
  LogCapture log;
  const auto bytes = pdf::build_pdf_for_pages(d, t.layout, raw_options(), t.services());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"PDF: picture `missing.png` could not be decoded",
                                                   "PDF: picture `wide.png` could not be decoded",
                                                   "PDF: picture `junk.bin` could not be decoded"}));
  EXPECT_EQ(count(as_text(*bytes), kPlaceholder), 10u);  // the colour is set once a page
  EXPECT_EQ(count(as_text(*bytes), "100 100 m\n400 100 l\n400 300 l\n100 300 l\nh\nf\n"), 30u);
  PdfFile file(*bytes);
  file.expect_valid();
}

TEST(PdfPicture, CropOpacityAndFrames) {
  doc::Document d = doc::Document::create();
  add_media(d, "p.png", png_of(1, 1, {1, 2, 3, 255}));

  auto cropped = picture("p.png");
  // A quarter is cut from the left, so the 300 visible units are three quarters of the picture: it
  // is drawn 300 / 0.75 = 400 wide and starts at 100 - 0.25 * 400 = 0.
  cropped.crop = {0.25f, 0, 0, 0};
  const Written c = write(d, {cropped});
  // 4/3 as wide as the frame, moved left by a quarter of that, clipped to the frame.
  EXPECT_NE(c.content.find("q\n100 100 m\n400 100 l\n400 300 l\n100 300 l\nh\nW n\nq 1 0 0 1 0 100 cm\n"
                           "q 400 0 0 -200 0 200 cm /I0 Do Q\nQ\nQ\n"),
            std::string::npos)
      << c.content;

  // `group` tells whether the picture is expected to be drawn through a transparency group, which
  // shows up as `/X0 Do` on the page.
  struct Case {
    float opacity;
    bool group;
  };
  // The values lie on both sides of the point where opacity counts as full: 0.9995 needs no group,
  // 0.998 does. NaN is treated like full opacity, while a negative value still gets a group.
  for (const Case& k : {Case{0.9995f, false}, Case{0.998f, true}, Case{0.5f, true}, Case{NAN, false}, Case{-1, true}}) {
    auto p = picture("p.png");
    p.alpha = k.opacity;
    const Written w = write(d, {p});
    EXPECT_EQ(w.content.find("/X0 Do") != std::string::npos, k.group) << k.opacity;
  }
  const Written half = write(d, {[] {
                               auto p = picture("p.png");
                               p.alpha = 0.5f;
                               return p;
                             }()});
  // `/ca` is the opacity for fills and images, `/CA` the one for strokes.
  EXPECT_NE(half.all.find("/ca 0.5 /CA 0.5"), std::string::npos);
  EXPECT_NE(half.all.find("/Group << /S /Transparency >>"), std::string::npos);

  // Frames that cannot be drawn: nothing, not even a warning for a missing picture.
  for (auto frame : {std::array<float, 4>{0, 0, 0, 10}, {0, 0, 10, -1}, {1e6, 0, 10, 10}, {0, NAN, 10, 10}}) {
    // The frames have no width, a negative height, a position too far out and a NaN coordinate.
    // The picture is missing as well, so an empty log shows that the frame is rejected before a
    // warning about the picture.
    const Written w = write(d, {picture("missing.png", frame[0], frame[1], frame[2], frame[3])});
    EXPECT_TRUE(w.log.empty());
    // A path starts with `m`, so without one there is neither a clip nor a placeholder box.
    EXPECT_EQ(w.content.find(" m\n"), std::string::npos);
  }
}

// Record type numbers of the EMF format. They are written into the test files, so they are fixed
// by the format.
enum : std::uint32_t { kRect = 43, kStretchDiBits = 81 };

// Bounds of 100 by 100 units. Shown in a frame of the same size at the origin, one metafile unit
// is one page unit, so record coordinates can be looked up unchanged in the page content.
mftest::EmfHeader device_header() {
  mftest::EmfHeader h;
  h.bounds[2] = 100;
  h.bounds[3] = 100;
  h.device_px[0] = h.device_px[1] = 0;
  return h;
}

TEST(PdfPicture, MetafilesAreDrawnAsVectors) {
  doc::Document d = doc::Document::create();
  const auto header = mftest::dib_header(mftest::DibSpec(2, 1, 24));
  const auto bits = mftest::rows24({{0xFF0000, 0x00FF00}});
  add_media(d, "shapes.emf",
            mftest::EmfWriter(device_header())
                .rec(kRect, {10, 10, 50, 50})  // white fill, hairline pen
                .bitmap(kStretchDiBits, mftest::stretch_dibits_fixed(60, 60, 20, 10, 0, 0, 2, 1), 48, header, bits)
                .finish());
  add_media(d, "fixture.emf", read_file(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/shapes.emf"));
  add_media(d, "fixture.wmf", read_file(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/shapes.wmf"));
  const Written w = write(d, {picture("shapes.emf", 0, 0, 100, 100), picture("fixture.emf"), picture("fixture.wmf")});
  EXPECT_TRUE(w.log.empty()) << ::testing::PrintToString(w.log);
  EXPECT_NE(w.content.find("0.25 w\n"), std::string::npos);  // the hairline
  EXPECT_NE(w.content.find("1 J\n1 j\n"), std::string::npos);
  // The bitmap goes to (60, 60) at 20 by 10, the numbers of its record. The negative height turns
  // the image upright, since PDF images have their first row at the top of the unit square.
  EXPECT_NE(w.content.find("q 1 0 0 1 60 60 cm\nq 20 0 0 -10 0 10 cm /I0 Do Q\nQ\n"), std::string::npos) << w.content;
  EXPECT_NE(w.all.find("/Width 2 /Height 1"), std::string::npos);
  EXPECT_GE(count(w.content, "W n\n"), 3u);
  // `B*` fills by the even-odd rule and strokes the same path. Lower limits are used because the
  // fixture files may hold more such shapes.
  EXPECT_GE(count(w.content, "\nB*\n"), 3u) << w.content;
}

TEST(PdfPicture, UnreadableMetafilesFallBackToTheRasterPath) {
  doc::Document d = doc::Document::create();
  // No frame, no bounds and nothing drawn: its size is (0, 0).
  mftest::EmfHeader empty;
  add_media(d, "empty.emf", mftest::EmfWriter(empty).rec(kRect, {0, 0, 0, 0}).finish());
  // A usable frame that draws nothing: shows nothing, logs nothing.
  add_media(d, "blank.emf", mftest::EmfWriter(device_header()).rec(13, {0, 0}).finish());
  // The unreadable metafile is placed twice, yet each of its two warnings is expected once: first
  // from reading it as a metafile, then from trying it as an ordinary picture. Both places still
  // get their box.
  const Written w = write(d, {picture("empty.emf"), picture("empty.emf"), picture("blank.emf")});
  EXPECT_EQ(w.log, (std::vector<std::string>{"PDF: metafile `empty.emf` could not be read",
                                             "PDF: picture `empty.emf` could not be decoded"}));
  EXPECT_NE(w.content.find(kPlaceholder), std::string::npos);
  EXPECT_EQ(count(w.content, "100 100 m\n400 100 l\n400 300 l\n100 300 l\nh\nf\n"), 2u);
  EXPECT_EQ(count(w.content, "W n\n"), 1u);  // the blank metafile's clip, with nothing inside
}

}  // namespace
