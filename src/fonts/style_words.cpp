// Weight and slant from the words of a style name.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "fonts/face.h"

namespace fonts::fontdb {

namespace {

bool is_alphanumeric(char32_t c) {
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The full lower-case mapping of one character, without context.
void append_lower(std::string& out, char32_t c) {
  UChar src[2];
  int32_t len = 0;
  U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(c));
  UChar dst[8];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = u_strToLower(dst, 8, src, len, "", &err);
  if (U_FAILURE(err) || n > 8) {
    base::utf8::append(out, c);
    return;
  }
  for (int32_t i = 0; i < n;) {
    UChar32 lc;
    U16_NEXT(dst, i, n, lc);
    base::utf8::append(out, static_cast<char32_t>(lc));
  }
}

struct WeightWords {
  std::array<std::string_view, 2> words;
  float weight;
};

// First row with a word contained in the key wins: "extralight" before "light", "semibold"
// and "extrabold" before "bold".
constexpr std::array<WeightWords, 8> kWeightWords{{
    {{"extralight", "ultralight"}, 200},
    {{"semibold", "demibold"}, 600},
    {{"extrabold", "ultrabold"}, 800},
    {{"hairline", "thin"}, 100},
    {{"light", ""}, 300},
    {{"medium", ""}, 500},
    {{"bold", ""}, 700},
    {{"black", "heavy"}, 900},
}};

}  // namespace

std::string style_key(std::string_view style) {
  std::string key;
  key.reserve(style.size());
  for (std::size_t i = 0; i < style.size();) {
    const auto d = base::utf8::decode_lossy(style, i);
    i += d.length;
    const char32_t c = d.scalar;
    if (c < 0x80) {
      const char a = static_cast<char>(c);
      if ((a >= '0' && a <= '9') || (a >= 'a' && a <= 'z')) key.push_back(a);
      if (a >= 'A' && a <= 'Z') key.push_back(static_cast<char>(a - 'A' + 'a'));
    } else if (c >= 0xAA && is_alphanumeric(c)) {
      append_lower(key, c);
    }
  }
  return key;
}

float weight_from_style(std::string_view style) {
  const std::string key = style_key(style);
  for (const auto& row : kWeightWords) {
    for (std::string_view word : row.words) {
      if (!word.empty() && key.find(word) != std::string::npos) return row.weight;
    }
  }
  return 400;
}

bool italic_from_style(std::string_view style) {
  const std::string key = style_key(style);
  return key.find("italic") != std::string::npos || key.find("oblique") != std::string::npos || key == "it";
}

}  // namespace fonts::fontdb
