// The Unicode services of paragraph layout: grapheme clusters, bidirectional levels and
// visual order, line-break opportunities and the character properties the layout tests.
// Texts are UTF-8; offsets are byte offsets. Invalid sequences count as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/unicode_case.h"
#include "base/unicode_class.h"
#include "base/white_space.h"

namespace layout {

// Byte offsets at which the extended grapheme clusters of the text begin; the first is 0.
// Empty for an empty text.
std::vector<std::size_t> grapheme_starts(std::string_view text);

// The embedding level of every byte of the text, with the paragraph level 1 when `rtl` is set
// and 0 otherwise. Empty when `rtl` is off and no character is of class R or AL.
std::vector<std::uint8_t> bidi_levels(std::string_view text, bool rtl);

// Indices in visual order: from the highest level down to the lowest odd level, every
// maximal run of entries at that level or higher is reversed.
std::vector<std::size_t> visual_order(std::span<const std::uint8_t> levels);

// The line-break opportunities of the Unicode line breaking algorithm: offsets before which a
// line may start, ascending, the end of the text included.
std::vector<std::size_t> line_break_offsets(std::string_view text);
// The same offsets one by one, ascending, without a list of them.
void for_each_line_break(std::string_view text, const std::function<void(std::size_t)>& take);

namespace unicode {

struct Char {
  char32_t c = 0;
  std::size_t length = 0;
};
Char decode_multibyte(std::string_view text, std::size_t i);
// The character at byte i (i below the text's size); an invalid sequence gives U+FFFD.
inline Char decode(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  return b < 0x80 ? Char{b, 1} : decode_multibyte(text, i);
}

using base::is_alphabetic;
using base::is_lowercase;
using base::is_number;
using base::is_white_space;
// Bidirectional class R or AL.
bool is_strong_rtl(char32_t c);
// Bidirectional class L.
bool is_strong_ltr(char32_t c);
// Bidirectional class NSM or BN.
bool is_nsm_or_bn(char32_t c);
using base::upper_first;

// True when some character of the text is of class R or AL.
bool has_strong_rtl(std::string_view text);

}  // namespace unicode

}  // namespace layout
