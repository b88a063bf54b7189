// Device-independent bitmaps as metafile records carry them: an info header of at least
// 40 bytes, optional colour masks and colour table, then uncompressed pixel rows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "metafile/bytes.h"

namespace metafile::dib {

inline constexpr std::uint64_t kMaxPixels = 40'000'000;

struct DecodedDib {
  std::vector<std::uint8_t> pixels;  // width * height * 4, RGBA, top row first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool bottom_up = false;  // the stored rows ran from bottom to top
};

struct DibLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // absolute
  std::uint16_t bit_count = 0;
  std::uint64_t header_length = 0;  // header size, plus 12 when masks follow a 40-byte header
  std::uint32_t color_entries = 0;
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
  bool bottom_up = false;

  // Offset of the pixel rows from the start of the header.
  std::uint64_t pixels_offset() const { return header_length + 4ull * color_entries; }
};

// The header rules without the pixel-count limit; nothing when the header is refused.
std::optional<DibLayout> dib_layout(Bytes bytes);

// Decodes the rows; `header` holds the header with masks and colour table. use_alpha keeps
// the fourth byte of 32-bit pixels, else every pixel is opaque. Nothing when refused.
std::optional<DecodedDib> decode_dib(Bytes header, Bytes pixels, bool use_alpha);

}  // namespace metafile::dib
