// The number-format codes of Word's binary lists and of RTF (0 decimal, 1 upper Roman, ...,
// 23 bullet, 255 none), each with the number format it stands for.
#pragma once

#include <array>
#include <cstdint>

#include "doc/numbering.h"

namespace doc {

struct WordNumFormat {
  std::int32_t code;
  NumFormat format;
};

inline constexpr std::array<WordNumFormat, 11> kWordNumFormats{{
    {0, NumFormat::Decimal},
    {1, NumFormat::UpperRoman},
    {2, NumFormat::LowerRoman},
    {3, NumFormat::UpperLetter},
    {4, NumFormat::LowerLetter},
    {5, NumFormat::Ordinal},
    {6, NumFormat::CardinalText},
    {7, NumFormat::OrdinalText},
    {22, NumFormat::DecimalZero},
    {23, NumFormat::Bullet},
    {255, NumFormat::None},
}};
static_assert(kWordNumFormats.size() == enum_count<NumFormat>());

// The format of a code; decimal for a code without one of its own.
constexpr NumFormat num_format_of_word_code(std::int32_t code) {
  for (const WordNumFormat& f : kWordNumFormats) {
    if (f.code == code) return f.format;
  }
  return NumFormat::Decimal;
}

constexpr std::int32_t word_code_of(NumFormat format) {
  for (const WordNumFormat& f : kWordNumFormats) {
    if (f.format == format) return f.code;
  }
  return 0;
}

}  // namespace doc
