// Number formats of list labels, page numbers and note marks.
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <string>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/numbering.h"

namespace doc {
namespace {

// Larger numbers are clamped, which bounds the label length: 50 times "m" for Roman numerals, and
// 30 letters, since 780 is 30 times 26.
constexpr std::uint32_t kMaxRoman = 50000;
constexpr std::uint32_t kMaxLetters = 780;
constexpr std::uint32_t kMaxWords = 999999;

struct RomanStep {
  std::uint32_t value;
  std::string_view symbol;
};
// The values must descend, with the subtractive pairs among them, because roman() takes the
// largest step that fits: 1994 gives "m", "cm", "xc", "iv". Zero gives an empty string.
constexpr std::array<RomanStep, 13> kRoman{{
    {1000, "m"},
    {900, "cm"},
    {500, "d"},
    {400, "cd"},
    {100, "c"},
    {90, "xc"},
    {50, "l"},
    {40, "xl"},
    {10, "x"},
    {9, "ix"},
    {5, "v"},
    {4, "iv"},
    {1, "i"},
}};

constexpr std::array<std::string_view, 20> kUnits{
    "zero",     "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two entries only keep the index equal to the tens digit; numbers below 20 are taken
// from kUnits.
constexpr std::array<std::string_view, 10> kTens{"",      "",      "twenty",  "thirty", "forty",
                                                 "fifty", "sixty", "seventy", "eighty", "ninety"};

struct OrdinalWord {
  std::string_view cardinal;
  std::string_view ordinal;
};
constexpr std::array<OrdinalWord, 7> kIrregularOrdinals{{
    {"one", "first"},
    {"two", "second"},
    {"three", "third"},
    {"five", "fifth"},
    {"eight", "eighth"},
    {"nine", "ninth"},
    {"twelve", "twelfth"},
}};

std::string roman(std::uint32_t n) {
  std::uint32_t m = std::min(n, kMaxRoman);
  std::string out;
  // The thousands at once, however many; below them each symbol fits at most three times.
  out.append(m / 1000, 'm');
  m %= 1000;
  for (const auto& step : kRoman) {
    while (m >= step.value) {
      out += step.symbol;
      m -= step.value;
    }
  }
  return out;
}

// Repeats one letter instead of counting in base 26: 26 is "z", 27 is "aa", 28 is "bb". Zero has
// no letter and gives an empty string.
std::string letters(std::uint32_t n) {
  if (n == 0) return {};
  const std::uint32_t k = std::min(n, kMaxLetters) - 1;
  return std::string(k / 26 + 1, static_cast<char>('a' + k % 26));
}

std::string ordinal(std::uint32_t n) {
  std::string out = std::to_string(n);
  const std::uint32_t last_two = n % 100;
  // Must come before the test of the last digit: 11 and 112 take "th", while 21 takes "st".
  if (last_two >= 11 && last_two <= 13) return out + "th";
  switch (n % 10) {
    case 1:
      return out + "st";
    case 2:
      return out + "nd";
    case 3:
      return out + "rd";
    default:
      return out + "th";
  }
}

// Recurses on the part before and after "hundred" or "thousand": 12345 becomes "twelve thousand
// three hundred forty-five". A zero remainder is skipped, so "zero" appears only for the number 0.
// The caller keeps `n` within kMaxWords, as there is no word above "thousand".
void append_words(std::string& out, std::uint32_t n) {
  if (n < 20) {
    out += kUnits[n];
  } else if (n < 100) {
    out += kTens[n / 10];
    if (n % 10 != 0) {
      out += '-';
      out += kUnits[n % 10];
    }
  } else if (n < 1000) {
    append_words(out, n / 100);
    out += " hundred";
    if (n % 100 != 0) {
      out += ' ';
      append_words(out, n % 100);
    }
  } else {
    append_words(out, n / 1000);
    out += " thousand";
    if (n % 1000 != 0) {
      out += ' ';
      append_words(out, n % 1000);
    }
  }
}

// Appends the full upper-case mapping of one code point.
void append_upper(std::string& out, char32_t c) {
  UChar src[2];
  std::int32_t src_len = 0;
  // The macro does no range check, so `c` must be a valid code point; it takes one or two UTF-16
  // units.
  U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
  UChar dest[8];
  UErrorCode err = U_ZERO_ERROR;
  // The mapping can be longer than its source: U+00DF becomes "SS". If ICU reports an error, the
  // character is appended unchanged.
  const std::int32_t len = u_strToUpper(dest, 8, src, src_len, "", &err);
  if (U_FAILURE(err) || len > 8) {
    base::utf8::append(out, c);
    return;
  }
  for (std::int32_t i = 0; i < len;) {
    UChar32 u;
    U16_NEXT(dest, i, len, u);
    base::utf8::append(out, static_cast<char32_t>(u));
  }
}

}  // namespace

// An unknown name falls back to Decimal.
NumFormat parse_num_format(std::string_view name) {
  return enum_from_name<NumFormat>(name).value_or(NumFormat::Decimal);
}

std::string cardinal_words(std::uint32_t n) {
  std::string out;
  append_words(out, std::min(n, kMaxWords));
  return out;
}

std::string ordinal_words(std::uint32_t n) {
  std::string words = cardinal_words(n);
  // Only the last word takes the ordinal form: "twenty-one" is cut after the hyphen and becomes
  // "Twenty-First". Without a separator the whole text is the last word.
  const std::size_t split = words.find_last_of("- ");
  const std::size_t start = split == std::string::npos ? 0 : split + 1;
  std::string last = words.substr(start);
  words.resize(start);
  const auto irregular = std::find_if(kIrregularOrdinals.begin(), kIrregularOrdinals.end(),
                                      [&](const OrdinalWord& w) { return w.cardinal == last; });
  if (irregular != kIrregularOrdinals.end()) {
    // Words missing from the table follow a rule: "twenty" loses its "y" and becomes "twentieth",
    // "hundred" becomes "hundredth".
    words += irregular->ordinal;
  } else if (!last.empty() && last.back() == 'y') {
    while (!last.empty() && last.back() == 'y') last.pop_back();
    words += last;
    words += "ieth";
  } else {
    words += last;
    words += "th";
  }
  return title_case(words);
}

std::string title_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool word_start = true;
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = base::utf8::decode(text, i);
    // Bytes that do not decode are copied as they are; the lossy decoder only tells how many to
    // step over.
    const std::size_t length = decoded ? decoded->length : base::utf8::decode_lossy(text, i).length;
    if (decoded && word_start) {
      append_upper(out, decoded->scalar);
    } else {
      out.append(text.substr(i, length));
    }
    // A word starts at the beginning of the text and after a hyphen or space, and the rest of each
    // word keeps its case.
    word_start = decoded && (decoded->scalar == U'-' || decoded->scalar == U' ');
    i += length;
  }
  return out;
}

std::string format_number(NumFormat format, std::uint32_t n) {
  switch (format) {
    case NumFormat::Decimal:
      return std::to_string(n);
    case NumFormat::LowerRoman:
      return roman(n);
    case NumFormat::UpperRoman:
      return base::ascii_uppered(roman(n));
    case NumFormat::LowerLetter:
      return letters(n);
    case NumFormat::UpperLetter:
      return base::ascii_uppered(letters(n));
    case NumFormat::Ordinal:
      return ordinal(n);
    case NumFormat::CardinalText:
      return title_case(cardinal_words(n));
    case NumFormat::OrdinalText:
      return ordinal_words(n);
    case NumFormat::DecimalZero: {
      std::string digits = std::to_string(n);
      // Pads to two digits: 5 becomes "05", while 12 and 123 stay as they are.
      return digits.size() < 2 ? "0" + digits : digits;
    }
    // These formats have no number text; a bullet's character comes from its level's text instead.
    case NumFormat::Bullet:
    case NumFormat::None:
      break;
  }
  return {};
}

}  // namespace doc
