/*
 * Checks how a length in points is written in a unit and how a text is digested. Lengths run
 * through a table of cases; digests are compared with SipHash-1-3 of the same bytes.
 */
#include "layout/length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/siphash.h"

namespace {

struct LengthCase {
  unsigned unit;
  float points;
  std::string text;
};

class FormatLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FormatLength, ShowsTheUnit) {
  const auto& c = GetParam();
  EXPECT_EQ(layout::format_length(c.unit, c.points), c.text);
}

// Values are rounded to two decimals and lose trailing zeros: 100 points are 1.3889 inches, shown
// as 1.39. Infinity, NaN and -0.001 give a plain 0 with no sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatLength,
    ::testing::Values(LengthCase{0, 72, "1\""}, LengthCase{0, 36, "0.5\""}, LengthCase{0, 0, "0\""},
                      LengthCase{1, 72, "2.54 cm"}, LengthCase{2, 72, "25.4 mm"}, LengthCase{3, 72, "72 pt"},
                      LengthCase{4, 72, "6 pi"}, LengthCase{3, -0.001f, "0 pt"}, LengthCase{3, -1.5f, "-1.5 pt"},
                      LengthCase{3, std::numeric_limits<float>::infinity(), "0 pt"},
                      LengthCase{1, std::nanf(""), "0 cm"}, LengthCase{3, 12.345f, "12.35 pt"},
                      LengthCase{0, 100, "1.39\""}, LengthCase{3, 10.1f, "10.1 pt"}));

TEST(TextDigest, IsSipHashOfTheBytesAndAnEndMarker) {
  base::SipHasher13 h;
  h.write_u8(0xFF);
  EXPECT_EQ(layout::text_digest(""), h.finish());
  EXPECT_EQ(layout::text_digest("abc"), base::siphash13(std::string("abc\xFF")));
  EXPECT_NE(layout::text_digest("abc"), layout::text_digest("abd"));
  // Hashed as ab FF and ab FF FF, so a text ending in the marker byte still differs.
  EXPECT_NE(layout::text_digest("ab"), layout::text_digest("ab\xFF"));
}

}  // namespace
