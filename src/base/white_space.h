// Unicode white space (the White_Space property) and trimming it from UTF-8 text, shared by every
// module. Bytes that are not valid UTF-8 are never white space, so trimming stops at them.
// ASCII-only white space lives in base/ascii.h; a caller that trims only ASCII says so by using it.
#pragma once

#include <string_view>

namespace base {

// The White_Space property: tab to carriage return, space, U+0085, no-break space, U+1680,
// U+2000 to U+200A, line and paragraph separators, U+202F, U+205F, U+3000.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without white space at both ends, at the start, at the end.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

}  // namespace base
