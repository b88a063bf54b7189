// Small text helpers shared by the text writers and readers: Unicode white space by ICU,
// trimming, and code-point decoding. Internal to the formats module.
#pragma once

#include <unicode/uchar.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace formats::text_util {

inline bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

inline bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

inline bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline std::string_view trim_start(std::string_view s) {
  while (!s.empty()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(s, 0);
    if (!is_white_space(d.scalar)) break;
    s.remove_prefix(d.length);
  }
  return s;
}

inline std::string_view trim_end(std::string_view s) {
  while (!s.empty()) {
    const std::size_t at = base::utf8::prev_boundary(s, s.size());
    const base::utf8::Decoded d = base::utf8::decode_lossy(s, at);
    if (!is_white_space(d.scalar)) break;
    s.remove_suffix(s.size() - at);
  }
  return s;
}

inline std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

// Every occurrence of `from` replaced by `to`.
inline std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start);
  return out;
}

inline std::u32string code_points(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(s, i);
    out.push_back(d.scalar);
    i += d.length;
  }
  return out;
}

inline std::string to_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char32_t c : s) base::utf8::append(out, c);
  return out;
}

}  // namespace formats::text_util
