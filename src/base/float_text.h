// Shortest decimal digits of floats and the system's number notation (plain within a range of
// exponents, else scientific). Every text form of a number in the system goes through here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// The shortest significant decimal digits that read back as the same value, and the decimal
// exponent of the first digit: the value is d1.d2...dn times ten to the `exponent`.
// Zero has the digits "0" and exponent 0. Only meaningful for finite values.
struct ShortestDigits {
  std::array<char, 24> buf{};  // the digits, no sign, no point, no leading or trailing zeros
  int count = 0;               // number of digits in buf (at least 1)
  int exponent = 0;
  bool negative = false;       // the sign bit (true for -0.0 too)

  std::string_view digits() const { return {buf.data(), static_cast<size_t>(count)}; }
};

ShortestDigits shortest_digits(double v);  // digits of the 64-bit value (at most 17)
ShortestDigits shortest_digits(float v);   // digits of the 32-bit value itself (at most 9)

// Lays out digits: plain notation when plain_min <= exponent <= plain_max ("12.0", "0.05",
// "123.456", "1000000000000.0"), else scientific ("1e+13", "1.5e-7"). Zero is "0.0", negative
// values (and -0.0) start with "-".
void append_float_digits(std::string& out, const ShortestDigits& d, int plain_min, int plain_max);

// 32-bit rule: plain for exponents -6..12. NaN and infinities append "null".
void append_f32(std::string& out, float v);
// 64-bit rule (what a JSON float value holds): plain for exponents -5..15. Non-finite: "null".
void append_f64(std::string& out, double v);

std::string f32_text(float v);
std::string f64_text(double v);

// Integers: decimal digits, no leading zeros, "-" for negatives.
void append_u64(std::string& out, uint64_t v);
void append_i64(std::string& out, int64_t v);

}  // namespace base
