// The current time as "YYYY-MM-DDTHH:MM:SSZ" text (a clock tests may fix), dates written
// with a pattern, and dates read back from the ways people write them in tables.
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

// The day a text names, as days since 1970-01-01, for putting dates in order; none for a text
// that is not a date alone. Reads "2025-05-12" (also with "/" or "."), "5/12/2025" and
// "5-12-25" (month first, as in the United States), "12.5.2025" (day first), and English
// month names or their first three letters with a day and a year in either order ("May 12,
// 2025", "12 May 2025", "12th May"), a month and a year ("May 2025", the 1st), after an
// optional weekday ("Sat, 12 May 2025"). Two-digit years are 1970 to 2069; a date without a
// year is taken in year 0, before every dated one. ASCII letters in any case.
std::optional<std::int64_t> read_date(std::string_view text);

}  // namespace base
