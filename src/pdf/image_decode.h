// Raster pictures for PDF embedding: the format told by the first bytes, JPEG data that a
// PDF reader can show as it is kept as it is (after checking that it decodes), every other
// picture decoded to 8-bit RGBA with its transparency.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pdf {

inline constexpr std::uint32_t kMaxImageSide = 30'000;
inline constexpr std::uint64_t kMaxImageBytes = 512ull << 20;

// The rows of an 8-bit (or, without alpha, grey or palette 1- to 8-bit) PNG picture without
// interlacing, as zlib data of rows that each start with a filter byte, which a PDF reader
// undoes itself: the file's own IDAT data where it holds no alpha, else colour rows and alpha
// rows made from it a row at a time, each row filtered as it was in the file.
struct PngRows {
  int colors = 1;  // 1 grey or palette index, 3 RGB
  int bits = 8;
  std::vector<std::uint8_t> palette;  // RGB triples; empty unless indexed
  // The colour rows: pieces of the picture's bytes (its IDAT chunks, in order), or made here.
  std::vector<std::span<const std::uint8_t>> file_data;
  std::vector<std::uint8_t> made;
  // The alpha rows (one sample a pixel); empty without alpha or when every pixel is opaque.
  std::vector<std::uint8_t> alpha;

  std::vector<std::span<const std::uint8_t>> data() const {
    return made.empty() ? file_data : std::vector<std::span<const std::uint8_t>>{made};
  }
};

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // True for JPEG data with 8-bit grey or RGB pixels: embed the stored bytes. Else, with
  // `png`, its rows as they are. Else the pixels, 8-bit RGBA, not premultiplied, rows top
  // first.
  bool keep_jpeg = false;
  std::optional<PngRows> png;
  std::vector<std::uint8_t> rgba;
};

// None when no decoder knows the format, the data does not decode, or a side lies outside
// 1..30,000 pixels. PNG rows are kept only after checking that they inflate to exactly the
// picture's rows with valid filter bytes, in time linear in the data and memory linear in a
// row; a PNG's rows point into `bytes`, which must outlive them.
std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace pdf
