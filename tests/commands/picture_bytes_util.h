// Picture files cut down to the header that gives their pixel size, for the tests of the
// commands that store pictures without decoding them.
#pragma once

#include <cstdint>
#include <vector>

namespace picture_bytes_test {

using Bytes = std::vector<std::uint8_t>;

// PNG signature and IHDR: w × h, 8 bits.
inline Bytes png_of(std::uint32_t w, std::uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  for (int i = 0; i < 9; ++i) b.push_back(i == 0 ? 8 : 0);
  return b;
}

// JPEG start of image and a baseline frame header: w × h, one component.
inline Bytes jpeg_of(std::uint16_t w, std::uint16_t h) {
  return Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
               static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 1, 1, 0x11, 0};
}

}  // namespace picture_bytes_test
