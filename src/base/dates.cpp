// The current time as ISO 8601 text, and dates written with a pattern.

#include "base/dates.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/civil_date.h"
#include "base/utf8.h"

namespace base {

namespace {

// The fixed time of set_fixed_clock; kNoFixedClock while the system clock is read.
constexpr std::int64_t kNoFixedClock = std::numeric_limits<std::int64_t>::min();
// Shared by the whole process. Relaxed order is enough, since no other data is published together
// with this value.
std::atomic<std::int64_t> fixed_clock{kNoFixedClock};

}  // namespace

// Storing none writes kNoFixedClock, so the smallest 64-bit value can't itself serve as a fixed
// time.
void set_fixed_clock(std::optional<std::int64_t> unix_seconds) {
  fixed_clock.store(unix_seconds.value_or(kNoFixedClock), std::memory_order_relaxed);
}

std::string now_iso8601() {
  // One load serves both the test and the use, so a concurrent set_fixed_clock can't slip the
  // sentinel into the conversion.
  if (const std::int64_t fixed = fixed_clock.load(std::memory_order_relaxed); fixed != kNoFixedClock) {
    return iso8601_from_unix(fixed);
  }
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // The cast drops the fraction of a second.
  return iso8601_from_unix(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

std::string iso8601_from_unix(std::int64_t seconds) {
  // With a negative count, division and remainder would give negative clock fields, so the count
  // is clamped to 0, which writes 1970-01-01T00:00:00Z.
  if (seconds < 0) seconds = 0;
  const std::int64_t days = seconds / 86400;
  const std::int64_t secs = seconds % 86400;
  const CivilDate date = civil_from_days(days);
  // The second of the day splits into hour, minute and second: 3661 gives 01:01:01 and 86399 gives
  // 23:59:59.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", date.year, date.month, date.day, secs / 3600,
                     secs / 60 % 60, secs % 60);
}

namespace {

// Indexed by month - 1. format_date_at cuts the short names from these, and month_of compares
// against them, so order and spelling matter to both writing and reading.
constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",
                                                      "May",     "June",     "July",      "August",
                                                      "September", "October", "November", "December"};
// Starts with Thursday because day 0, 1970-01-01, was one; the day count modulo 7 is then the
// index.
constexpr std::array<std::string_view, 7> kWeekdaysFromThursday = {
    "Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};

// A decimal field at [from, from + len) of the text; `fallback` when it is missing or does
// not read whole.
std::int64_t field(std::string_view text, std::size_t from, std::size_t len, std::int64_t fallback) {
  // A text cut short still gives its earlier fields: "2025-05" has a year and a month, while the
  // day at offset 8 falls back.
  if (from + len > text.size()) return fallback;
  std::int64_t v = 0;
  const char* first = text.data() + from;
  const char* last = first + len;
  auto [end, ec] = std::from_chars(first, last, v);
  // The end must be reached too, because from_chars stops without an error at the first character
  // that is no digit: "5-" would otherwise read as 5.
  if (ec != std::errc() || end != last) return fallback;
  return v;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years are counted from March, so that a leap day comes last in its year; January and February
  // belong to the year before.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 from a negative year makes the division
  // round down, so that yoe stays within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (m + 9) % 12;
  // The days before month mp, where March is 0: the formula gives 0, 31, 61, 92 and so on, without
  // a table.
  const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era is 4, yoe 369
  // and doe 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

// The clock is read once per call, so all fields of one text belong to the same second.
std::string format_date(std::string_view pattern) { return format_date_at(pattern, now_iso8601()); }

std::string format_date_at(std::string_view pattern, std::string_view iso_time) {
  // Fields are taken by fixed offsets and the separators aren't looked at. A date without a time
  // is therefore written as midnight.
  const std::int64_t year = field(iso_time, 0, 4, 2026);
  const std::int64_t month = field(iso_time, 5, 2, 1);
  const std::int64_t day = field(iso_time, 8, 2, 1);
  const std::int64_t hour = field(iso_time, 11, 2, 0);
  const std::int64_t minute = field(iso_time, 14, 2, 0);
  const std::int64_t second = field(iso_time, 17, 2, 0);

  const std::int64_t days = days_from_civil(year, month, day);
  const std::string_view weekday = kWeekdaysFromThursday[days < 0 ? 0 : static_cast<std::size_t>(days % 7)];
  // A month outside 1 to 12 takes the name of January, which keeps the index inside the table.
  const std::string_view month_name = (month >= 1 && month <= 12) ? kMonths[static_cast<std::size_t>(month - 1)]
                                                                  : kMonths[0];
  const std::string_view am_pm = hour < 12 ? "AM" : "PM";

  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    // "am/pm" in any letter case.
    if (pattern.size() - i >= 5) {
      // Tested before the single letters; otherwise "a" would write the marker, "m" the minutes
      // and "p" itself.
      bool match = true;
      for (std::size_t k = 0; k < 5 && match; ++k) {
        char c = pattern[i + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        match = c == "am/pm"[k];
      }
      if (match) {
        out.append(am_pm);
        i += 5;
        continue;
      }
    }
    // The run of one character (a whole scalar value).
    const std::size_t len = utf8::next_boundary(pattern, i) - i;
    const std::string_view ch = pattern.substr(i, len);
    std::size_t n = 0;
    // Comparing whole scalar values keeps multi-byte characters intact. At the end of the pattern,
    // substr gives a shorter piece, which can't equal ch.
    while (i < pattern.size() && pattern.substr(i, len) == ch) {
      i += len;
      ++n;
    }
    // A character of several bytes becomes NUL here, which matches no field letter and so is
    // copied as it stands.
    const char c = len == 1 ? ch[0] : '\0';
    switch (c) {
      case 'y':
        if (n <= 3) {
          // Adding 100 keeps the result non-negative for a negative year: 2026 gives 26, and -5
          // gives 95.
          out += fmt::format("{:02}", ((year % 100) + 100) % 100);
        } else {
          out += fmt::format("{:04}", year);
        }
        break;
      case 'M':
        if (n == 1) out += fmt::format("{}", month);
        else if (n == 2) out += fmt::format("{:02}", month);
        else if (n == 3) out.append(month_name.substr(0, 3));
        else out.append(month_name);
        break;
      case 'd':
        if (n == 1) out += fmt::format("{}", day);
        else if (n == 2) out += fmt::format("{:02}", day);
        else if (n == 3) out.append(weekday.substr(0, 3));
        else out.append(weekday);
        break;
      case 'H':
        out += n == 1 ? fmt::format("{}", hour) : fmt::format("{:02}", hour);
        break;
      case 'h':
        // Twelve-hour count: 0 and 12 both write 12, and 13 writes 1.
        out += fmt::format("{}", hour % 12 == 0 ? 12 : hour % 12);
        break;
      case 'm':
        out += n == 1 ? fmt::format("{}", minute) : fmt::format("{:02}", minute);
        break;
      case 's':
        out += n == 1 ? fmt::format("{}", second) : fmt::format("{:02}", second);
        break;
      case 'A':
      case 'a':
        out.append(am_pm);
        break;
      default:
        // Text that is no field keeps its full run, so two spaces remain two.
        for (std::size_t k = 0; k < n; ++k) out.append(ch);
        break;
    }
  }
  return out;
}

namespace {

// In lower case, because read_date lowers its text before comparing.
constexpr std::array<std::string_view, 7> kWeekdays = {"monday", "tuesday", "wednesday", "thursday",
                                                      "friday", "saturday", "sunday"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The month must be 1 to 12, as it indexes the table. The leap rule makes 2000 a leap year but not
// 1900.
std::int64_t days_in_month(std::int64_t year, std::int64_t month) {
  static constexpr std::array<std::int64_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The whole text as a number of at most `most` digits; none otherwise.
std::optional<std::int64_t> digits(std::string_view text, std::size_t most) {
  // The length limit also keeps the sum from overflowing. Signs and spaces are refused, as they
  // are no digits.
  if (text.empty() || text.size() > most) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : text) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A year as written: four digits, or two for 1970 to 2069.
std::optional<std::int64_t> year_of(std::string_view text) {
  if (text.size() == 4) return digits(text, 4);
  if (text.size() != 2) return std::nullopt;
  const std::optional<std::int64_t> v = digits(text, 2);
  if (!v) return std::nullopt;
  // The century turns at 70: "69" is 2069 and "70" is 1970.
  return *v < 70 ? 2000 + *v : 1900 + *v;
}

// A day as written: one or two digits, with "st", "nd", "rd" or "th" after them or not.
std::optional<std::int64_t> day_of(std::string_view text) {
  for (const std::string_view suffix : {"st", "nd", "rd", "th"}) {
    // A number has to stand before the suffix, and at most one suffix is removed: "12th" leaves
    // "12".
    if (text.size() > 2 && text.ends_with(suffix)) {
      text.remove_suffix(2);
      break;
    }
  }
  return digits(text, 2);
}

// A month's name in lower case, whole or by its first three letters ("sept" too).
std::optional<std::int64_t> month_of(std::string_view word) {
  if (word.size() < 3) return std::nullopt;
  for (std::size_t m = 0; m < kMonths.size(); ++m) {
    std::string name(kMonths[m]);
    for (char& c : name) c = static_cast<char>(c | 0x20);
    // The word must already be in lower case. "sep", "sept" and "september" all give 9, but "janu"
    // gives none.
    if (word == name || word == std::string_view(name).substr(0, 3) || (m == 8 && word == "sept")) {
      return static_cast<std::int64_t>(m + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> day_number(std::int64_t year, std::int64_t month, std::int64_t day) {
  // The month is tested before days_in_month uses it as an index. Days don't roll over: April 31
  // gives none.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
  return days_from_civil(year, month, day);
}

// Three numbers with one kind of separator between them.
std::optional<std::int64_t> numeric_date(std::string_view text) {
  const std::size_t first = text.find_first_of("-/.");
  if (first == std::string_view::npos) return std::nullopt;
  const char separator = text[first];
  const std::size_t second = text.find(separator, first + 1);
  // A third separator of either kind is refused here. A different one between the first two, as in
  // "5/1-2/2025", ends up in the middle part, where digits refuses it.
  if (second == std::string_view::npos || text.find_first_of("-/.", second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view a = text.substr(0, first);
  const std::string_view b = text.substr(first + 1, second - first - 1);
  const std::string_view c = text.substr(second + 1);
  // Four characters in front mean year, month, day, whichever separator is used.
  if (a.size() == 4) {
    const auto y = digits(a, 4), m = digits(b, 2), d = digits(c, 2);
    return y && m && d ? day_number(*y, *m, *d) : std::nullopt;
  }
  const auto first_number = digits(a, 2), second_number = digits(b, 2), y = year_of(c);
  if (!first_number || !second_number || !y) return std::nullopt;
  // The separator alone decides the order: "12.5.2025" and "5/12/2025" are both May 12. A failed
  // order isn't retried the other way, so "13/5/2025" gives none.
  return separator == '.' ? day_number(*y, *second_number, *first_number) : day_number(*y, *first_number, *second_number);
}

// Words: a month's name with a day, a year or both.
std::optional<std::int64_t> worded_date(std::vector<std::string_view> words) {
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  std::optional<std::int64_t> month;
  std::size_t month_at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (const std::optional<std::int64_t> m = month_of(words[i])) {
      month = m;
      month_at = i;
      break;
    }
  }
  // The month may stand first or second only; "12 2025 May" gives none.
  if (!month || month_at > 1) return std::nullopt;
  words.erase(words.begin() + static_cast<std::ptrdiff_t>(month_at));
  std::optional<std::int64_t> day, year;
  if (words.size() == 1) {
    // "May 2025" or "May 12", "12 May".
    if (words[0].size() == 4 && month_at == 0) {
      year = year_of(words[0]);
      day = 1;
    } else {
      day = day_of(words[0]);
      // Year 0 counts as a leap year in days_in_month, so "29 Feb" is accepted without a year.
      year = 0;
    }
  } else {
    // The day next to the month: "May 12 2025", "12 May 2025".
    day = day_of(words[0]);
    // With the month removed, the day has to come before the year.
    year = year_of(words[1]);
  }
  if (!day || !year) return std::nullopt;
  return day_number(*year, *month, *day);
}

}  // namespace

std::optional<std::int64_t> read_date(std::string_view text) {
  // Refuses long texts before anything is copied or split.
  if (text.size() > 64) return std::nullopt;
  // The words are views into this copy, so it has to outlive them and stay unchanged once
  // splitting starts.
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    // A comma separates like a space, so "May 12,2025" gives three words.
    if (c == ',' || c == '\t') c = ' ';
  }
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < lower.size();) {
    if (lower[at] == ' ') {
      ++at;
      continue;
    }
    // find gives npos for the last word, and min turns that into the end of the text.
    const std::size_t end = std::min(lower.find(' ', at), lower.size());
    // The dot goes only if it is the single one in the word: "12." becomes "12", while "12.5."
    // keeps both and fails later for want of a year.
    std::string_view word = std::string_view(lower).substr(at, end - at);
    // "Sat." and "12." as abbreviations and ordinals are written.
    if (word.size() > 1 && word.back() == '.' && word.find('.') == word.size() - 1) word.remove_suffix(1);
    words.push_back(word);
    at = end;
  }
  if (!words.empty()) {
    const std::string_view first = words.front();
    const bool weekday = std::ranges::any_of(kWeekdays, [&](std::string_view day) {
      // "sat" and "saturday" match, "satur" doesn't.
      return first.size() >= 3 && (first == day || first == day.substr(0, 3));
    });
    // Only a leading weekday is dropped, and it isn't compared with the date that follows.
    if (weekday) words.erase(words.begin());
  }
  // Blank text, or a weekday alone, leaves no words and goes on to worded_date, which refuses
  // fewer than two.
  if (words.size() == 1) return numeric_date(words[0]);
  return worded_date(std::move(words));
}

}  // namespace base
