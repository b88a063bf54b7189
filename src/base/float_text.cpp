/*
 * Turns floats into their shortest round-trip digits and lays these out as plain or scientific
 * text. std::to_chars gives the scientific form, from_scientific takes it apart into a
 * ShortestDigits, and append_float_digits places the point by the exponent. append_f32 and
 * append_f64 differ in their range for plain notation, and write "null" for non-finite values
 * before any digits are made. append_u64 fills a small buffer from its end and also writes the
 * exponents.
 */
#include "base/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace base {

namespace {

// Reads the output of std::to_chars(..., chars_format::scientific) without precision, which is
// the shortest round-trip form "[-]d[.ddd]e(+|-)xx".
ShortestDigits from_scientific(const char* p, const char* end) {
  ShortestDigits d;
  if (p < end && *p == '-') {
    d.negative = true;
    ++p;
  }
  while (p < end && *p != 'e') {
    // Dropping the point leaves the exponent tied to the first digit: "1.25e-07" becomes the
    // digits 125 and the exponent -7.
    if (*p != '.') d.buf[static_cast<size_t>(d.count++)] = *p;
    ++p;
  }
  int exp = 0;
  bool exp_neg = false;
  if (p < end && *p == 'e') {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) exp_neg = (*p++ == '-');
    while (p < end) exp = exp * 10 + (*p++ - '0');
  }
  d.exponent = exp_neg ? -exp : exp;
  // No trailing zeros (only zero itself may be "0").
  while (d.count > 1 && d.buf[static_cast<size_t>(d.count - 1)] == '0') --d.count;
  if (d.count == 1 && d.buf[0] == '0') d.exponent = 0;
  return d;
}

// Kept generic so that to_chars sees the real type: 0.1f gives the single digit 1, where its value
// widened to double would need many more.
template <class F>
ShortestDigits shortest_of(F v) {
  char tmp[64];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific);
  return from_scientific(tmp, r.ptr);
}

}  // namespace

ShortestDigits shortest_digits(double v) { return shortest_of(v); }
ShortestDigits shortest_digits(float v) { return shortest_of(v); }

void append_float_digits(std::string& out, const ShortestDigits& d, int plain_min, int plain_max) {
  if (d.negative) out.push_back('-');
  std::string_view digits = d.digits();
  if (digits.size() == 1 && digits[0] == '0') {
    out.append("0.0");
    return;
  }
  const int n = d.count;
  const int e = d.exponent;
  if (e >= plain_min && e <= plain_max) {
    // All digits lie before the point: 12 with exponent 3 is padded with two zeros to "1200.0".
    if (e >= n - 1) {
      out.append(digits);
      out.append(static_cast<size_t>(e - n + 1), '0');
      out.append(".0");
    } else if (e >= 0) {
      // The point falls inside the digits: 123456 with exponent 2 gives "123.456".
      out.append(digits.substr(0, static_cast<size_t>(e + 1)));
      out.push_back('.');
      out.append(digits.substr(static_cast<size_t>(e + 1)));
    } else {
      // The value is below 1: 5 with exponent -2 needs one zero after the point, "0.05".
      out.append("0.");
      out.append(static_cast<size_t>(-e - 1), '0');
      out.append(digits);
    }
    return;
  }
  out.push_back(digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(digits.substr(1));
  }
  out.push_back('e');
  out.push_back(e < 0 ? '-' : '+');
  append_u64(out, static_cast<uint64_t>(e < 0 ? -static_cast<int64_t>(e) : e));
}

void append_f32(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out.append("null");
    return;
  }
  append_float_digits(out, shortest_digits(v), -6, 12);
}

void append_f64(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out.append("null");
    return;
  }
  append_float_digits(out, shortest_digits(v), -5, 15);
}

std::string f32_text(float v) {
  std::string s;
  append_f32(s, v);
  return s;
}

std::string f64_text(double v) {
  std::string s;
  append_f64(s, v);
  return s;
}

namespace {
constexpr char kPairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";
}  // namespace

void append_u64(std::string& out, uint64_t v) {
  // The largest 64-bit value has exactly 20 digits.
  char tmp[20];
  char* p = tmp + sizeof tmp;
  while (v >= 100) {
    // Each number below 100 has two characters in kPairs, so 42 starts at offset 84.
    const auto k = static_cast<size_t>(v % 100) * 2;
    v /= 100;
    p -= 2;
    p[0] = kPairs[k];
    p[1] = kPairs[k + 1];
  }
  if (v >= 10) {
    const auto k = static_cast<size_t>(v) * 2;
    p -= 2;
    p[0] = kPairs[k];
    p[1] = kPairs[k + 1];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  out.append(p, static_cast<size_t>(tmp + sizeof tmp - p));
}

void append_i64(std::string& out, int64_t v) {
  if (v < 0) {
    out.push_back('-');
    // Negating as unsigned also works for the smallest int64_t, whose positive counterpart doesn't
    // fit the signed type.
    append_u64(out, 0 - static_cast<uint64_t>(v));
  } else {
    append_u64(out, static_cast<uint64_t>(v));
  }
}

}  // namespace base
