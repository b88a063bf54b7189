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

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // True for JPEG data with 8-bit grey or RGB pixels: embed the stored bytes. Else the
  // pixels, 8-bit RGBA, not premultiplied, rows top first.
  bool keep_jpeg = false;
  std::vector<std::uint8_t> rgba;
};

// None when no decoder knows the format, the data does not decode, or a side lies outside
// 1..30,000 pixels.
std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace pdf
