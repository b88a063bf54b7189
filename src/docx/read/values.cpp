/*
 * Turns attribute text into numbers, points and switches, and reports bad text as an absent value.
 * parse_decimal is the strict core: the whole text must be a number. parse_int falls back on it
 * when exact integer reading does not apply, and parse_length calls it after splitting off the
 * unit. Those two trim white space and limit the length first; parse_decimal does neither.
 */
#include "docx/read/values.h"

#include <charconv>
#include <cmath>

#include "base/white_space.h"

namespace docx::read {
namespace {

// Counted after trimming, so surrounding white space is free, but 41 zeros are refused although
// their value would fit.
constexpr std::size_t kMaxNumberText = 40;

}  // namespace

std::optional<double> parse_decimal(std::string_view s) {
  bool negative = false;
  // std::from_chars accepts no leading '+', so the sign is removed here. The test after it refuses
  // a second sign, as in "+-5", and the words "inf" and "nan", which from_chars would read.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (end != s.data() + s.size()) return std::nullopt;
  // Overflow and underflow share this error code, so the exponent's sign tells them apart:
  // "1e-400" becomes zero, "1e400" is refused.
  if (ec == std::errc::result_out_of_range) {
    const auto e = s.find_first_of("eE");
    if (e == std::string_view::npos || e + 1 >= s.size() || s[e + 1] != '-') return std::nullopt;
    v = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::optional<std::int64_t> parse_int(std::string_view text) {
  const std::string_view t = base::trim_white_space(text);
  if (t.empty() || t.size() > kMaxNumberText) return std::nullopt;
  const std::size_t first_digit = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  // Plain digits are read as an integer because a double loses digits above 2^53: 9007199254740993
  // would become 9007199254740992. Digits that overflow 64 bits go on to the decimal path, which
  // saturates.
  if (t.size() > first_digit &&
      t.find_first_not_of("0123456789", first_digit) == std::string_view::npos) {
    std::string_view digits = t;
    if (digits[0] == '+') digits.remove_prefix(1);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec == std::errc() && end == digits.data() + digits.size()) return v;
  }
  const auto d = parse_decimal(t);
  if (!d) return std::nullopt;
  const double r = std::round(*d);
  // The range is tested before the cast, which is undefined outside it. 2^63 is already too large,
  // hence >=, while -2^63 still fits, hence <.
  if (r >= 9223372036854775808.0) return INT64_MAX;
  if (r < -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(r);
}

// The unit may follow directly or after white space: "1.5in" and "1.5 in" both give 108, and "240"
// with divisor 20 gives 12. Units are matched in lower case only.
std::optional<float> parse_length(std::string_view text, float divisor) {
  const std::string_view t = base::trim_white_space(text);
  if (t.empty() || t.size() > kMaxNumberText) return std::nullopt;
  std::size_t k = 0;
  while (k < t.size() && ((t[k] >= '0' && t[k] <= '9') || t[k] == '+' || t[k] == '-' ||
                          t[k] == '.' || t[k] == 'e' || t[k] == 'E'))
    ++k;
  const auto number = parse_decimal(t.substr(0, k));
  if (!number) return std::nullopt;
  const std::string_view unit = base::trim_white_space(t.substr(k));
  const double n = *number;
  double points;
  if (unit.empty())
    points = n / static_cast<double>(divisor);
  else if (unit == "pt")
    points = n;
  else if (unit == "in")
    points = n * 72;
  else if (unit == "cm")
    points = n * 72 / 2.54;
  else if (unit == "mm")
    points = n * 72 / 25.4;
  else if (unit == "pc" || unit == "pi")
    points = n * 12;
  else if (unit == "px")
    points = n * 0.75;
  else if (unit == "emu")
    points = n / 12700;
  else
    return std::nullopt;
  // A finite double can still be too large for a float, so the check comes after narrowing; it
  // also refuses the result of a zero divisor.
  const auto f = static_cast<float>(points);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<float> attr_twips(const XmlElement& e, std::string_view attr_name) {
  const auto v = e.attr(attr_name);
  return v ? parse_length(*v, 20) : std::nullopt;
}

// Text other than the listed spellings counts as on, even an empty value.
bool on_off(const XmlElement& e) {
  const auto v = e.attr("w:val");
  if (!v) return true;
  const std::string_view t = base::trim_white_space(*v);
  return !(t == "0" || t == "off" || t == "false" || t == "False" || t == "FALSE");
}

// Keeps "not set" apart from "off", so that a caller can leave an inherited or default value
// alone.
std::optional<bool> child_on_off(const XmlElement& e, std::string_view child_name) {
  const XmlElement* c = e.child(child_name);
  if (!c) return std::nullopt;
  return on_off(*c);
}

}  // namespace docx::read
