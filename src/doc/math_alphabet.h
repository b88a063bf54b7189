// Mathematical alphabets (styled letters and digits) and the keyword symbols of equation input.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "doc/math.h"

namespace doc::math {

// The character of `c` in a mathematical alphabet, bold and/or italic: Latin letters, digits
// and Greek letters map into the Mathematical Alphanumeric Symbols block (or the Letterlike
// Symbols where that block has holes); anything without a styled form comes back unchanged.
char32_t styled_char(char32_t c, bool bold, bool italic, MathScr alphabet);

struct KeywordSymbol {
  std::string_view name;  // ASCII, compared byte for byte
  char32_t chr;
};

// The keyword table, in its fixed order (the order decides the search from a character).
std::span<const KeywordSymbol> keyword_symbols();

// The character of a keyword (the word after a backslash), including the alphabet prefixes
// "double", "script" and "fraktur" followed by one ASCII letter or digit; none otherwise.
std::optional<char32_t> symbol_for_name(std::string_view name);

// The first keyword of the table that stands for `c`; none when no keyword does.
std::optional<std::string_view> name_for_symbol(char32_t c);

}  // namespace doc::math
