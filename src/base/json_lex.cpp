/*
 * Reads the string and number tokens of JSON text, with the caller's index i as the cursor.
 * Functions move i past what they consume, and a failure carries an error code with an offset into
 * the text. string returns a view of the text itself unless an escape forces it to decode into
 * buf, through escape, unicode_escape and hex4. number checks the grammar and picks the kind in
 * one pass, then leaves the value of floats to std::from_chars. string expects i just after the
 * opening quote, number on the token's first character.
 */
#include "base/json_lex.h"

#include <array>
#include <charconv>
#include <climits>

#include "base/ascii.h"
#include "base/utf8.h"

namespace base::json_lex {

namespace {

std::unexpected<Failure> fail(JsonError code, std::size_t at) { return std::unexpected(Failure{code, at}); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The end of the text is -1, which is_digit refuses, so callers can look ahead without a bounds
// check. The cast keeps bytes from 0x80 up from turning negative.
int byte_at(std::string_view text, std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : -1; }

// Bytes that end a run of plain string content: '"', '\\' and the controls.
constexpr std::array<bool, 256> make_string_stop() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}
// Bytes from 0x80 up aren't stops; string checks the UTF-8 of the whole result at the end.
constexpr std::array<bool, 256> kStringStop = make_string_stop();

// Four hex digits of a \u escape.
std::expected<unsigned, Failure> hex4(std::string_view text, std::size_t& i) {
  // Needs i <= text.size(), or the unsigned difference would wrap. A short escape moves i to the
  // end, where the error is reported.
  if (text.size() - i < 4) {
    i = text.size();
    return fail(JsonError::EofWhileParsingString, i);
  }
  const int a = hex_digit_value(text[i]), b = hex_digit_value(text[i + 1]), c = hex_digit_value(text[i + 2]),
            d = hex_digit_value(text[i + 3]);
  i += 4;
  // The combined value is negative as soon as one digit value is, so one test covers all four. i
  // has already moved past them.
  if ((a | b | c | d) < 0) return fail(JsonError::InvalidEscape, i);
  return static_cast<unsigned>((a << 12) | (b << 8) | (c << 4) | d);
}

// After "\u": the escape, a surrogate pair taking a second one.
std::expected<void, Failure> unicode_escape(std::string_view text, std::size_t& i, std::string& buf) {
  const std::expected<unsigned, Failure> n1 = hex4(text, i);
  if (!n1) return std::unexpected(n1.error());
  // A low surrogate can't come first.
  if (*n1 >= 0xDC00 && *n1 <= 0xDFFF) return fail(JsonError::LoneLeadingSurrogateInHexEscape, i);
  // Outside the surrogate range, a single escape is the whole character.
  if (*n1 < 0xD800 || *n1 > 0xDBFF) {
    utf8::append(buf, *n1);
    return {};
  }
  if (i >= text.size()) return fail(JsonError::EofWhileParsingString, i);
  if (text[i++] != '\\') return fail(JsonError::UnexpectedEndOfHexEscape, i);
  if (i >= text.size()) return fail(JsonError::EofWhileParsingString, i);
  if (text[i++] != 'u') return fail(JsonError::UnexpectedEndOfHexEscape, i);
  const std::expected<unsigned, Failure> n2 = hex4(text, i);
  if (!n2) return std::unexpected(n2.error());
  if (*n2 < 0xDC00 || *n2 > 0xDFFF) return fail(JsonError::LoneLeadingSurrogateInHexEscape, i);
  // Each half gives ten bits: D83D and DE00 give 0x3D and 0x200, joined to 0xF600, and adding
  // 0x10000 makes U+1F600.
  utf8::append(buf, (((*n1 - 0xD800) << 10) | (*n2 - 0xDC00)) + 0x10000);
  return {};
}

// After the backslash.
std::expected<void, Failure> escape(std::string_view text, std::size_t& i, std::string& buf) {
  if (i >= text.size()) return fail(JsonError::EofWhileParsingString, i);
  // The two strings run in parallel: the position of the letter in kEscaped is that of its meaning
  // in kMeant, so they have to be changed together.
  static constexpr std::string_view kEscaped = "\"\\/bfnrt";
  static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  const char c = text[i++];
  if (c == 'u') return unicode_escape(text, i, buf);
  const std::size_t at = kEscaped.find(c);
  if (at == std::string_view::npos) return fail(JsonError::InvalidEscape, i);
  buf.push_back(kMeant[at]);
  return {};
}

}  // namespace

// The result points into either text or buf, so it holds only while both stay unchanged; the next
// call with the same buf clears it.
std::expected<std::string_view, Failure> string(std::string_view text, std::size_t& i, std::string& buf) {
  buf.clear();
  bool copied = false;
  std::size_t start = i;
  for (;;) {
    while (i < text.size() && !kStringStop[static_cast<unsigned char>(text[i])]) ++i;
    if (i >= text.size()) return fail(JsonError::EofWhileParsingString, i);
    const char c = text[i];
    if (c == '"') {
      std::string_view out;
      if (copied) {
        // Adds the plain run after the last escape, which isn't in buf yet.
        buf.append(text.substr(start, i - start));
        out = buf;
      } else {
        out = text.substr(start, i - start);
      }
      ++i;
      // Checked after i has passed the closing quote, so the error offset lies behind the string,
      // not at the bad byte.
      if (!utf8::is_valid(out)) return fail(JsonError::InvalidUnicodeCodePoint, i);
      return out;
    }
    if (c == '\\') {
      // Saves the plain run before the backslash; start then moves behind the escape. For a\nb,
      // buf gets "a", the line feed and, at the closing quote, "b".
      buf.append(text.substr(start, i - start));
      copied = true;
      ++i;
      if (std::expected<void, Failure> st = escape(text, i, buf); !st) return std::unexpected(st.error());
      start = i;
      continue;
    }
    // The reported offset is the one after the control character.
    ++i;
    return fail(JsonError::ControlCharacterWhileParsingString, i);
  }
}

// The caller must make sure that i < text.size(), as the first byte is read unchecked.
std::expected<Number, Failure> number(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  if (i >= text.size()) return fail(JsonError::EofWhileParsingValue, i);
  const int first = byte_at(text, i++);
  std::uint64_t significand = 0;
  bool overflow = false;  // integer digits beyond 64 bits
  bool nonzero = false;   // a non-zero digit in the significand
  std::int64_t int_digits = 1;
  std::int64_t lead_zeros = 0;  // zero digits before the first non-zero one
  bool is_float = false;
  if (first == '0') {
    // JSON allows no digit after a leading zero, so "01" fails while "0", "0.5" and "0e1" go on.
    if (is_digit(byte_at(text, i))) return fail(JsonError::InvalidNumber, std::min(i + 1, text.size()));
    lead_zeros = 1;
  } else if (is_digit(first)) {
    significand = static_cast<std::uint64_t>(first - '0');
    nonzero = true;
    while (is_digit(byte_at(text, i))) {
      const auto d = static_cast<unsigned>(byte_at(text, i) - '0');
      // Tests before multiplying, so the sum can't wrap: 18446744073709551615 still fits, and one
      // more sets overflow. The remaining digits are then only counted, and the number becomes a
      // float.
      if (!overflow && significand > (UINT64_MAX - d) / 10) overflow = true;
      if (!overflow) significand = significand * 10 + d;
      ++int_digits;
      ++i;
    }
  } else {
    return fail(JsonError::InvalidNumber, i);
  }

  if (byte_at(text, i) == '.') {
    is_float = true;
    ++i;
    const std::size_t digits = i;
    while (is_digit(byte_at(text, i))) {
      if (byte_at(text, i) != '0') {
        nonzero = true;
      } else if (!nonzero) {
        // Counts zeros up to the first other digit, the one before the point included: 0.05 has
        // two, which puts its first digit at exponent -2.
        ++lead_zeros;
      }
      ++i;
    }
    // At least one digit has to follow the point.
    if (i == digits) {
      return fail(i < text.size() ? JsonError::InvalidNumber : JsonError::EofWhileParsingValue,
                  std::min(i + 1, text.size()));
    }
  }

  std::int64_t exp = 0;
  Number n;
  if (byte_at(text, i) == 'e' || byte_at(text, i) == 'E') {
    is_float = true;
    ++i;
    bool positive_exp = true;
    if (byte_at(text, i) == '+' || byte_at(text, i) == '-') positive_exp = text[i++] == '+';
    if (i >= text.size()) return fail(JsonError::EofWhileParsingValue, i);
    const int e0 = byte_at(text, i++);
    if (!is_digit(e0)) return fail(JsonError::InvalidNumber, i);
    exp = e0 - '0';
    while (is_digit(byte_at(text, i))) {
      const int d = byte_at(text, i++) - '0';
      // Keeps the exponent within 32 bits, so the 64-bit sums of the range check below can't be
      // upset by a long run of digits.
      if (exp > (INT32_MAX - d) / 10) {
        // An exponent beyond 32 bits: out of range upwards, zero downwards.
        if (nonzero && positive_exp) return fail(JsonError::NumberOutOfRange, i);
        while (is_digit(byte_at(text, i))) ++i;
        // A zero significand stays zero under a huge exponent too. The remaining digits were
        // skipped, so i stands behind the number.
        n.kind = Number::Kind::Float;
        n.f = negative ? -0.0 : 0.0;
        return n;
      }
      exp = exp * 10 + d;
    }
    if (!positive_exp) exp = -exp;
  }

  // "-0" satisfies neither integer case and becomes the float -0.0, which keeps its sign. The
  // signed case reaches up to 2^63, the magnitude of the smallest int64_t, and larger ones become
  // floats.
  if (!is_float && !overflow && !negative) {
    n.kind = Number::Kind::Unsigned;
    n.u = significand;
  } else if (!is_float && !overflow && significand != 0 && significand <= std::uint64_t{INT64_MAX} + 1) {
    n.kind = Number::Kind::Signed;
    // The subtraction wraps as unsigned, and the cast reads the result as the negative value.
    n.i = static_cast<std::int64_t>(0 - significand);
  } else {
    n.kind = Number::Kind::Float;
    double v = 0;
    const std::string_view literal = text.substr(start, i - start);
    const auto r = std::from_chars(literal.data(), literal.data() + literal.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      // Overflow or underflow: the decimal exponent of the first non-zero digit tells which.
      const std::int64_t magnitude = first == '0' ? exp - lead_zeros : int_digits - 1 + exp;
      if (nonzero && magnitude > 0) return fail(JsonError::NumberOutOfRange, i);
      v = negative ? -0.0 : 0.0;
    }
    n.f = v;
  }
  return n;
}

}  // namespace base::json_lex
