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

// The rows of a PNG picture without transparency or interlacing, as the file holds them:
// zlib data of rows that each start with a filter byte, which a PDF reader undoes itself.
struct PngRows {
  int colors = 1;  // 1 grey or palette index, 3 RGB
  int bits = 8;
  std::vector<std::uint8_t> palette;  // RGB triples; empty unless indexed
  std::vector<std::uint8_t> data;     // the picture's IDAT data joined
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
// picture's rows with valid filter bytes, in time linear in the data and constant memory.
std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace pdf
