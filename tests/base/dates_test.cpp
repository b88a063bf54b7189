/*
 * Checks a reader that turns a date as people write it into a count of days since 1970, or into
 * nothing if the text as a whole is not a date. Dates without a year still get a number, one that
 * sorts them before the dated ones.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

// Days since 1970-01-01 of a few fixed dates.
constexpr std::int64_t k2025May12 = 20220;
// A leap day: 19723 for 1 January 2024, plus 31 and 28.
constexpr std::int64_t k2024Feb29 = 19782;

TEST(ReadDate, ReadsTheWaysDatesAreWrittenInTables) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> day;
  };
  // Slashes and hyphens put the month first unless the year leads, while dots put the day first. A
  // month without a day means its first, hence 11 days before the 12th.
  const Case cases[] = {
      {"2025-05-12", k2025May12},
      {"2025/5/12", k2025May12},
      {"5/12/2025", k2025May12},
      {"05-12-25", k2025May12},
      {"12.5.2025", k2025May12},
      {"May 12, 2025", k2025May12},
      {"12 May 2025", k2025May12},
      {"12th May 2025", k2025May12},
      {"Mon, 12 May 2025", k2025May12},
      {"MONDAY May 12 2025", k2025May12},
      {"  12 may 2025 ", k2025May12},
      {"May 2025", k2025May12 - 11},
      {"29 Feb 2024", k2024Feb29},
      {"Sept. 1, 1970", 243},
      // Not dates: words, numbers, impossible days, what follows a date.
      {"", std::nullopt},
      {"Date", std::nullopt},
      {"May Day", std::nullopt},
      {"March", std::nullopt},
      {"2025", std::nullopt},
      {"12.50", std::nullopt},
      {"1,250", std::nullopt},
      {"29 Feb 2025", std::nullopt},
      {"2025-13-01", std::nullopt},
      {"5/12/2025 at noon", std::nullopt},
      {"2025-05-12-01", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(base::read_date(c.text), c.day) << c.text;
}

TEST(ReadDate, DatesWithoutAYearComeBeforeDatedOnesInTheirOrder) {
  const std::optional<std::int64_t> may = base::read_date("May 12");
  const std::optional<std::int64_t> june = base::read_date("1 June");
  ASSERT_TRUE(may && june);
  EXPECT_LT(*may, *june);
  // This date is day 0, so both results above must be negative.
  EXPECT_LT(*june, *base::read_date("1 Jan 1970"));
}

}  // namespace
