// Weight and slant from the words of a style name.
#include <unicode/uchar.h>

#include <array>
#include <string>
#include <string_view>

#include "base/unicode_case.h"
#include "base/utf8.h"
#include "fonts/face.h"

namespace fonts::fontdb {

namespace {

// Numbers outside the decimal digits count too, so a superscript two (U+00B2) is kept in a key.
bool is_alphanumeric(char32_t c) {
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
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

// Letters and digits are kept in lower case and the rest is dropped, so "Semi-Bold Italic" becomes
// "semibolditalic" and the searches below need no spelling with separators.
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
      // U+00AA is the first alphanumeric character past ASCII; the bound above spares lower ones
      // the property lookup.
      base::append_char_lowered(key, c);
    }
  }
  return key;
}

// The order of the rows decides, not the position in the name: "Black Light" gives 300. A style
// with no listed word, such as "Regular", gives 400.
float weight_from_style(std::string_view style) {
  const std::string key = style_key(style);
  for (const auto& row : kWeightWords) {
    for (std::string_view word : row.words) {
      // An empty word would be found in any key, so a row holding one would win for each style
      // that reached it.
      if (!word.empty() && key.find(word) != std::string::npos) return row.weight;
    }
  }
  return 400;
}

bool italic_from_style(std::string_view style) {
  const std::string key = style_key(style);
  // "it" counts only as the whole key, since as a part it would make "Titling" italic.
  return key.find("italic") != std::string::npos || key.find("oblique") != std::string::npos || key == "it";
}

}  // namespace fonts::fontdb
