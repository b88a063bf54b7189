// Liang hyphenation patterns in TeX notation ("4'll", ".a4b3er"): the parsed set and the
// point values it gives a word. A set is filled once and then only read; reading is safe on
// any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace proof::patterns {

struct HyphenPatterns {
  std::array<std::uint8_t, 128> ascii_codes{};                 // 0: no code
  std::vector<std::pair<char32_t, std::uint8_t>> other_codes;  // in order of first appearance
  std::uint8_t next_code = 2;                                  // '.' has 1
  std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> patterns;  // key -> L + 1 values
  std::size_t max_letters = 0;

  HyphenPatterns() { ascii_codes['.'] = 1; }

  // One pattern per white-space separated piece; comment lines start with '%' or '#'.
  // Never fails: a pattern that cannot be stored is dropped.
  static HyphenPatterns parse(std::string_view text);

  // Stores one pattern, replacing an earlier one with the same letters. False when it has no
  // letter, more than 9 letters, or a letter that would need a code above 62.
  bool insert(std::string_view pattern);

  // The n + 1 point values of a word of n characters (entry m: the point before character m),
  // or nothing when a character has no letter code.
  std::optional<std::vector<std::uint8_t>> values(std::u32string_view word) const;

  // The letter code of a character; 0 when it has none.
  std::uint8_t code_of(char32_t c) const;
};

}  // namespace proof::patterns
