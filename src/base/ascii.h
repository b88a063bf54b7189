// Comparing names that match ignoring ASCII case only (other characters must be equal), and
// trimming ASCII white space.
#pragma once

#include <string_view>

namespace base {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The ASCII white-space characters: space, tab, line feed, carriage return, vertical tab, form feed.
inline constexpr std::string_view kAsciiSpace = " \t\r\n\v\f";

constexpr bool is_ascii_space(char c) { return kAsciiSpace.find(c) != std::string_view::npos; }

// The text without ASCII white space at either end.
constexpr std::string_view trim_ascii_space(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kAsciiSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kAsciiSpace) - first + 1);
}

}  // namespace base
