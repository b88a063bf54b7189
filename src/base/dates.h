// The current time as "YYYY-MM-DDTHH:MM:SSZ" text (a clock tests may fix), and dates written
// with a pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// "YYYY-MM-DDTHH:MM:SSZ" of the current UTC time.
std::string now_iso8601();
// Fixes the time that now_iso8601 reads (seconds since 1970-01-01 UTC); none returns to the
// system clock. For tests of date output.
void set_fixed_clock(std::optional<std::int64_t> unix_seconds);
// The text of a count of seconds since 1970-01-01 UTC (negative counts as 0).
std::string iso8601_from_unix(std::int64_t seconds);
// The current UTC date and time written with a date pattern ("MMMM d, yyyy", "M/d/yyyy",
// "h:mm am/pm", ...). English names; every pattern letter is a field, there is no quoting.
// Date fields and the Date & Time insertion write with it.
std::string format_date(std::string_view pattern);
// The same for a time given as "YYYY-MM-DDTHH:MM:SSZ"; fields that do not read take 2026,
// 1, 1, 0, 0, 0.
std::string format_date_at(std::string_view pattern, std::string_view iso_time);

}  // namespace base
