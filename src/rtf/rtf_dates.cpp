/*
 * Converts dates by fixed bit fields on one side and fixed character positions on the other:
 * minute in bits 0 to 5, hour from bit 6, day from 11, month from 16 and years since 1900 from 20.
 */
#include "rtf/rtf_dates.h"

#include <cstdio>
#include <optional>

namespace rtf {
namespace {

std::optional<unsigned> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

}  // namespace

std::string date_from_dttm(std::int32_t dttm) {
  const auto v = static_cast<std::uint32_t>(dttm);
  if (v == 0) return {};
  const unsigned minute = v & 63;
  const unsigned hour = (v >> 6) & 31;
  const unsigned day = (v >> 11) & 31;
  const unsigned month = (v >> 16) & 15;
  // Nine bits of year reach 1900 + 511 = 2411, the same limit dttm_from_date checks; the three
  // bits above them are ignored.
  const unsigned year = ((v >> 20) & 511) + 1900;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:00Z", year, month, day, hour, minute);
  return buffer;
}

std::int32_t dttm_from_date(std::string_view iso) {
  const auto year = digits(iso, 0, 4);
  const auto month = digits(iso, 5, 2);
  const auto day = digits(iso, 8, 2);
  if (!year || !month || !day || *year < 1900 || *year > 2411 || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return 0;
  }
  // A text with a date but no time packs as midnight, and seconds are dropped.
  const unsigned hour = digits(iso, 11, 2).value_or(0) % 24;
  const unsigned minute = digits(iso, 14, 2).value_or(0) % 60;
  const std::uint32_t v = minute | (hour << 6) | (*day << 11) | (*month << 16) | ((*year - 1900) << 20);
  return static_cast<std::int32_t>(v);
}

}  // namespace rtf
