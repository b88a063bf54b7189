// UTF-8 helpers. Indices are byte offsets into the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// True at 0, at s.size() and before any byte that is not a continuation byte; false past the end.
inline bool is_char_boundary(std::string_view s, size_t i) {
  if (i == 0 || i == s.size()) return true;
  return i < s.size() && !is_continuation(static_cast<unsigned char>(s[i]));
}
// The smallest boundary above i (s.size() at most; s.size() when i >= s.size()).
size_t next_boundary(std::string_view s, size_t i);
// The largest boundary below i (0 at least; 0 when i == 0; s.size() is treated as the end).
size_t prev_boundary(std::string_view s, size_t i);

// Number of scalar values (non-continuation bytes) of a valid UTF-8 text.
size_t scalar_count(std::string_view s);

struct Decoded {
  char32_t scalar = 0;
  size_t length = 0;  // bytes used
};
// The scalar starting at byte i when a valid, shortest-form UTF-8 sequence starts there
// (no surrogates, at most U+10FFFF); nullopt otherwise or at/after the end.
std::optional<Decoded> decode(std::string_view s, size_t i);
// As decode, but an invalid sequence gives U+FFFD with the length of its maximal subpart
// (at least 1), the way lossy decoding counts it. i must be below s.size().
Decoded decode_lossy(std::string_view s, size_t i);

// Whole text valid UTF-8?
bool is_valid(std::string_view s);
// Length of the longest valid prefix (s.size() when valid).
size_t valid_up_to(std::string_view s);

// The first n characters (scalar values) of a text, or all of it.
std::string_view take_chars(std::string_view s, size_t n);

// Arbitrary bytes to valid UTF-8: each maximal invalid subpart becomes U+FFFD.
std::string lossy(std::string_view bytes);

// Appends the UTF-8 bytes of a code point; a surrogate or a value above U+10FFFF appends U+FFFD.
void append(std::string& out, char32_t cp);

}  // namespace base::utf8
