// Plain-text decoding of opened files.
#include <string>

#include "base/utf8.h"
#include "engine/io.h"

namespace engine::io {
namespace {

// 16-bit code units from byte 2 on, in the given order; a trailing odd byte is ignored and
// unpaired surrogates become U+FFFD.
std::string decode_utf16(ByteView bytes, bool little_endian) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = (bytes.size() - 2) / 2;
  auto unit = [&](std::size_t k) -> char32_t {
    const std::uint8_t a = bytes[2 + 2 * k];
    const std::uint8_t b = bytes[3 + 2 * k];
    return little_endian ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char32_t next = unit(k + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        base::utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++k;
        continue;
      }
    }
    base::utf8::append(out, (u >= 0xD800 && u <= 0xDFFF) ? base::utf8::kReplacement : u);
  }
  return out;
}

}  // namespace

std::string decode_text(ByteView bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (raw.starts_with("\xEF\xBB\xBF")) return base::utf8::lossy(raw.substr(3));
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decode_utf16(bytes, true);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decode_utf16(bytes, false);
  if (base::utf8::is_valid(raw)) return std::string(raw);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) base::utf8::append(out, b);
  return out;
}

std::string text_file_lines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (out.ends_with('\n')) out.pop_back();
  return out;
}

}  // namespace engine::io
