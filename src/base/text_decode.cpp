#include "base/text_decode.h"

#include <algorithm>
#include <string_view>

#include "base/utf8.h"
#include "base/windows_1252.h"

namespace base {

std::string decode_utf16(std::span<const std::uint8_t> bytes, bool little_endian) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) -> char16_t {
    const std::uint8_t a = bytes[2 * k];
    const std::uint8_t b = bytes[2 * k + 1];
    return static_cast<char16_t>(little_endian ? (b << 8 | a) : (a << 8 | b));
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (k + 1 < units) {
        const char16_t low = unit(k + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          utf8::append(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
          ++k;
          continue;
        }
      }
      utf8::append(out, utf8::kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      utf8::append(out, utf8::kReplacement);
    } else {
      utf8::append(out, u);
    }
  }
  return out;
}

std::string decode_text(std::span<const std::uint8_t> bytes) {
  const auto as_text = [](std::span<const std::uint8_t> b) {
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
  };
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return utf8::lossy(as_text(bytes.subspan(3)));
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decode_utf16(bytes.subspan(2), true);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decode_utf16(bytes.subspan(2), false);
  if (bytes.size() >= 4 && bytes.size() % 2 == 0) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 512);
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (bytes[i] == 0) ++(i % 2 == 0 ? even : odd);
    }
    // Zeros in at least a fifth of the sample on one side, fewer than a twentieth on the other.
    if (20 * even < n && 10 * odd >= 2 * n) return decode_utf16(bytes, true);
    if (10 * even >= 2 * n && 20 * odd < n) return decode_utf16(bytes, false);
  }
  if (utf8::is_valid(as_text(bytes))) return std::string(as_text(bytes));
  return decode_windows_1252(bytes);
}

}  // namespace base
