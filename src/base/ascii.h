// Small ASCII text helpers shared by every module: case mapping and comparison that touch only
// A to Z (other bytes, UTF-8 included, pass through unchanged), ASCII white space and hex digits.
// White space is the C set unless a format defines its own: XML and HTML name theirs here too.
#pragma once

#include <string>
#include <string_view>

namespace base {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with A to Z lowered (raised); every other byte kept.
inline std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}
inline std::string ascii_uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Does the text start with the prefix, ignoring ASCII case?
constexpr bool ascii_istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}

// The ASCII white-space characters: space, tab, line feed, carriage return, vertical tab, form feed.
inline constexpr std::string_view kAsciiSpace = " \t\r\n\v\f";
// XML's white space (its S production): no vertical tab, no form feed.
inline constexpr std::string_view kXmlSpace = " \t\r\n";
// HTML's and CSS's white space: no vertical tab.
inline constexpr std::string_view kHtmlSpace = " \t\r\n\f";

// Members of the sets above, by comparison (a search of the set is a library call per byte).
constexpr bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool is_html_space(char c) { return is_xml_space(c) || c == '\f'; }
constexpr bool is_ascii_space(char c) { return is_html_space(c) || c == '\v'; }

// The text without white space of the given set at either end (at the start, at the end).
constexpr std::string_view trim_ascii_space(std::string_view text, std::string_view space = kAsciiSpace) {
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}
constexpr std::string_view trim_ascii_space_start(std::string_view text, std::string_view space = kAsciiSpace) {
  const std::size_t first = text.find_first_not_of(space);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}
constexpr std::string_view trim_ascii_space_end(std::string_view text, std::string_view space = kAsciiSpace) {
  const std::size_t last = text.find_last_not_of(space);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The value of a hex digit (0-9, a-f, A-F), or -1 for any other byte.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace base
