// The calendar date of a count of days since 1970-01-01 (proleptic Gregorian, eras of 146097
// days starting on 1 March 0000). Integer arithmetic only: no allocation, no library call, so
// it may run in a signal handler.
#pragma once

#include <cstdint>

namespace base {

struct CivilDate {
  std::int64_t year = 1970;
  std::int64_t month = 1;  // 1 to 12
  std::int64_t day = 1;    // 1 to 31
};

constexpr CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

static_assert(civil_from_days(0).year == 1970 && civil_from_days(0).month == 1 && civil_from_days(0).day == 1);
static_assert(civil_from_days(20'454).year == 2026 && civil_from_days(20'454).month == 1);
static_assert(civil_from_days(11'016).month == 2 && civil_from_days(11'016).day == 29);  // 2000-02-29

}  // namespace base
