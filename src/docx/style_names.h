// The built-in style names a package spells differently from the model: read in one direction,
// written in the other.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace docx {

struct StyleNamePair {
  std::string_view file;   // as a package spells it
  std::string_view model;  // as the model keeps it
};

inline constexpr std::array<StyleNamePair, 19> kBuiltinStyleNames{{
    {"caption", "Caption"},
    {"header", "Header"},
    {"footer", "Footer"},
    {"footnote text", "Footnote Text"},
    {"footnote reference", "Footnote Reference"},
    {"endnote text", "Endnote Text"},
    {"endnote reference", "Endnote Reference"},
    {"annotation text", "Annotation Text"},
    {"annotation reference", "Annotation Reference"},
    {"annotation subject", "Annotation Subject"},
    {"table of figures", "Table of Figures"},
    {"normal indent", "Normal Indent"},
    {"line number", "Line Number"},
    {"page number", "Page Number"},
    {"index heading", "Index Heading"},
    {"envelope address", "Envelope Address"},
    {"envelope return", "Envelope Return"},
    {"toa heading", "TOA Heading"},
    {"table of authorities", "Table of Authorities"},
}};

// The numbered families: the prefix, then one digit.
inline constexpr std::array<StyleNamePair, 3> kNumberedStyleNames{{
    {"heading ", "Heading "},
    {"toc ", "TOC "},
    {"index ", "Index "},
}};

// `name` with `prefix` replaced by `replacement` when it is `prefix` (matched exactly) followed
// by one digit; nothing otherwise.
inline std::optional<std::string> renumbered_style_name(std::string_view name, std::string_view prefix,
                                                        std::string_view replacement) {
  if (name.size() == prefix.size() + 1 && name.starts_with(prefix) && name.back() >= '0' && name.back() <= '9')
    return std::string(replacement) + name.back();
  return std::nullopt;
}

}  // namespace docx
