/*
 * Pins the text written for floating-point numbers and integers. Floats are reduced to the fewest
 * digits that read back as the same value, plus a power of ten, and the size of the number then
 * decides between plain and exponent form. The limits differ between the two widths, so each has
 * its own table.
 */
#include "base/float_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

struct F32Case {
  float v;
  const char* text;
};

TEST(FloatText, F32Rule) {
  // Plain form runs from 1e-6 up to but not including 1e13: 9.999999e12 is written out and 1e13 is
  // not. Plain whole numbers keep a ".0", and a positive exponent keeps its plus sign.
  const F32Case cases[] = {
      // Compact property text examples.
      {36.0f, "36.0"},
      {0.5f, "0.5"},
      {12.25f, "12.25"},
      {0.000001f, "0.000001"},
      {1e-7f, "1e-7"},
      {1e13f, "1e+13"},
      {1.5e13f, "1.5e+13"},
      {-0.0f, "-0.0"},
      // Document text form and edge cases.
      {12.0f, "12.0"},
      {0.1f, "0.1"},
      {1e-6f, "0.000001"},
      {1e12f, "1000000000000.0"},
      {0.0f, "0.0"},
      {123.456f, "123.456"},
      {0.05f, "0.05"},
      {1.5e-7f, "1.5e-7"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {-72.5f, "-72.5"},
      {612.0f, "612.0"},
      {16777216.0f, "16777216.0"},
      {1.2345678e-6f, "0.0000012345678"},
      {9.999999e12f, "9999999000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::f32_text(c.v), c.text) << c.text;
  }
  // JSON has no way to write NaN or the infinities, so they become null.
  EXPECT_EQ(base::f32_text(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(base::f32_text(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(base::f32_text(-std::numeric_limits<float>::infinity()), "null");
}

struct F64Case {
  double v;
  const char* text;
};

TEST(FloatText, F64Rule) {
  // The plain range here runs from 1e-5 up to but not including 1e16, so 1e-6 has an exponent
  // although the 32-bit rule writes it out. Widening 0.1f shows the digits of the float's exact
  // value, because far more of them are needed to single out a double.
  const F64Case cases[] = {
      {0.00001, "0.00001"},
      {1e15, "1000000000000000.0"},
      {1e-6, "1e-6"},
      {1e16, "1e+16"},
      {12.0, "12.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {0.1, "0.1"},
      {1.5, "1.5"},
      {123.456, "123.456"},
      {1000000000000000.5, "1000000000000000.5"},
      {1.2345678901234568e17, "1.2345678901234568e+17"},
      {1.5e300, "1.5e+300"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.5e-8, "-2.5e-8"},
      {1.8446744073709552e19, "1.8446744073709552e+19"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::f64_text(c.v), c.text) << c.text;
  }
  EXPECT_EQ(base::f64_text(std::nan("")), "null");
  EXPECT_EQ(base::f64_text(-std::numeric_limits<double>::infinity()), "null");
}

TEST(FloatText, ShortestDigits) {
  auto d = base::shortest_digits(123.456);
  EXPECT_EQ(d.digits(), "123456");
  // The exponent belongs to the first digit: 1.23456 times ten to the power 2.
  EXPECT_EQ(d.exponent, 2);
  EXPECT_FALSE(d.negative);

  d = base::shortest_digits(0.1f);
  EXPECT_EQ(d.digits(), "1");
  EXPECT_EQ(d.exponent, -1);

  d = base::shortest_digits(static_cast<double>(0.1f));
  EXPECT_EQ(d.digits(), "10000000149011612");
  EXPECT_EQ(d.exponent, -1);

  // Zero has one digit and exponent 0, and its sign survives only in the flag.
  d = base::shortest_digits(-0.0);
  EXPECT_EQ(d.digits(), "0");
  EXPECT_EQ(d.exponent, 0);
  EXPECT_TRUE(d.negative);

  d = base::shortest_digits(-1500.0f);
  // Trailing zeros are not kept as digits: 1.5 times ten to the power 3.
  EXPECT_EQ(d.digits(), "15");
  EXPECT_EQ(d.exponent, 3);
  EXPECT_TRUE(d.negative);
}

TEST(FloatText, Integers) {
  struct U {
    uint64_t v;
    const char* text;
  };
  const U us[] = {{0, "0"}, {7, "7"}, {10, "10"}, {99, "99"}, {100, "100"}, {255, "255"},
                  {4294967295u, "4294967295"}, {18446744073709551615ull, "18446744073709551615"}};
  for (const auto& c : us) {
    std::string s;
    base::append_u64(s, c.v);
    EXPECT_EQ(s, c.text);
  }
  struct I {
    int64_t v;
    const char* text;
  };
  // The smallest value has no positive counterpart in 64 bits, so negating it as a signed number
  // would overflow.
  const I is[] = {{0, "0"}, {-1, "-1"}, {42, "42"},
                  {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
                  {std::numeric_limits<int64_t>::max(), "9223372036854775807"}};
  for (const auto& c : is) {
    std::string s;
    base::append_i64(s, c.v);
    EXPECT_EQ(s, c.text);
  }
}

}  // namespace
