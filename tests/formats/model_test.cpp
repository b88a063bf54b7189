#include <gtest/gtest.h>

#include <string>

#include "formats/model.h"

namespace {

std::string decoded(std::string_view text) {
  const auto bytes = formats::model::percent_decode(text);
  return {bytes.begin(), bytes.end()};
}

TEST(PercentDecode, EscapesAndLiteralPercents) {
  EXPECT_EQ(decoded("a%20b"), "a b");
  EXPECT_EQ(decoded("100%"), "100%");
  EXPECT_EQ(decoded("%zz%2"), "%zz%2");
  EXPECT_EQ(decoded("%e2%82%AC"), "\xE2\x82\xAC");
  EXPECT_EQ(decoded("%00%ff"), std::string("\0\xFF", 2));
  EXPECT_EQ(decoded("%%41"), "%A");
}

}  // namespace
