/*
 * Stores hyphenation patterns in a hash map and rates the points of a word by them. insert gives
 * each new letter a small code and packs a pattern's codes into one integer key; values builds the
 * same keys from the pieces of a word and keeps the highest value found at each point. Keys mean
 * something only together with the code tables of the set that made them.
 */
#include "proof/patterns.h"

#include <algorithm>

#include "base/white_space.h"
#include "proof/unicode.h"

namespace proof::patterns {

namespace {

// Nine codes of 6 bits fill 54 bits and so stay clear of the count, which starts at bit 58.
// Raising this past 9 needs a new look at the key layout.
constexpr std::size_t kMaxLetters = 9;
constexpr std::uint8_t kLastCode = 62;

// L * 2^58 plus the codes, 6 bits each, the first in the most significant place.
std::uint64_t key_of(const std::uint8_t* codes, std::size_t count) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < count; ++i) key = (key << 6) | codes[i];
  return key + (static_cast<std::uint64_t>(count) << 58);
}

}  // namespace

std::uint8_t HyphenPatterns::code_of(char32_t c) const {
  if (c < 128) return ascii_codes[c];
  for (const auto& [cp, code] : other_codes)
    if (cp == c) return code;
  return 0;
}

bool HyphenPatterns::insert(std::string_view pattern) {
  std::uint8_t codes[kMaxLetters];
  std::size_t letters = 0;
  // Starts with the point before the first letter and gains one per letter; a digit overwrites the
  // latest. ".a4b3er" gives 0 0 4 3 0 0.
  std::vector<std::uint8_t> point_values{0};
  bool too_long = false;
  for (std::size_t i = 0; i < pattern.size();) {
    const auto d = uni::char_at(pattern, i);
    i += d.length;
    const char32_t c = d.scalar;
    if (c >= U'0' && c <= U'9') {
      point_values.back() = static_cast<std::uint8_t>(c - U'0');
      continue;
    }
    std::uint8_t code = code_of(c);
    if (code == 0) {
      if (next_code > kLastCode) return false;
      code = next_code++;
      if (c < 128) {
        ascii_codes[c] = code;
      } else {
        other_codes.emplace_back(c, code);
      }
    }
    if (letters < kMaxLetters) {
      codes[letters] = code;
    } else {
      // Scanning goes on after the limit, so letters of a dropped pattern still receive codes.
      too_long = true;
    }
    ++letters;
    point_values.push_back(0);
  }
  if (letters == 0 || too_long) return false;
  max_letters = std::max(max_letters, letters);
  patterns.insert_or_assign(key_of(codes, letters), std::move(point_values));
  return true;
}

HyphenPatterns HyphenPatterns::parse(std::string_view text) {
  HyphenPatterns set;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = base::trim_white_space(line);
    if (line.empty() || line.front() == '%' || line.front() == '#') continue;
    // Pieces between white space.
    std::size_t i = 0, start = std::string_view::npos;
    // The extra step at i == size acts as white space and closes the last piece.
    while (i <= line.size()) {
      bool space = i == line.size();
      std::size_t len = 1;
      if (!space) {
        const auto d = uni::char_at(line, i);
        space = uni::is_white_space(d.scalar);
        len = d.length;
      }
      if (space) {
        if (start != std::string_view::npos) set.insert(line.substr(start, i - start));
        start = std::string_view::npos;
      } else if (start == std::string_view::npos) {
        start = i;
      }
      i += len;
    }
  }
  return set;
}

std::optional<std::vector<std::uint8_t>> HyphenPatterns::values(std::u32string_view word) const {
  const std::size_t n = word.size();
  std::vector<std::uint8_t> codes(n + 2);
  // Code 1 is the '.' of patterns, so those anchored to a word's start or end match here.
  codes[0] = 1;
  codes[n + 1] = 1;
  for (std::size_t i = 0; i < n; ++i) {
    codes[i + 1] = code_of(word[i]);
    if (codes[i + 1] == 0) return std::nullopt;
  }
  std::vector<std::uint8_t> point_values(n + 3, 0);
  if (!patterns.empty()) {
    for (std::size_t k = 0; k < n + 2; ++k) {
      // max_letters is at most 9, which keeps key_of within its range.
      const std::size_t longest = std::min(n + 2 - k, max_letters);
      for (std::size_t len = 1; len <= longest; ++len) {
        const auto it = patterns.find(key_of(codes.data() + k, len));
        if (it == patterns.end()) continue;
        for (std::size_t j = 0; j <= len; ++j)
          point_values[k + j] = std::max(point_values[k + j], it->second[j]);
      }
    }
  }
  // Drops the points outside the two boundary marks. With ".a4b3er" alone, "aber" gets 0 4 3 0 0,
  // which allows "ab-er".
  return std::vector<std::uint8_t>(point_values.begin() + 1, point_values.begin() + n + 2);
}

}  // namespace proof::patterns
