/*
 * Orders sort keys by leading number where both have one, otherwise by bytes, and can reverse the
 * result. The direction is applied to a finished comparison, so compare_sort_keys itself always
 * works in ascending order.
 */
#include "commands/command_kit_sort.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "base/white_space.h"

namespace commands {

namespace {

// The number of the leading ASCII digits, none when the text starts with something else.
std::optional<double> leading_number(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + n, v);
  // With digits only, out of range means too large, so such numbers compare equal to each other
  // and are then ordered by bytes.
  if (r.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return v;
}

}  // namespace

std::strong_ordering compare_sort_keys(std::string_view a, std::string_view b) {
  const std::optional<double> na = leading_number(base::trim_white_space_start(a));
  const std::optional<double> nb = leading_number(base::trim_white_space_start(b));
  if (na && nb && *na != *nb) {
    return *na < *nb ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Compares the whole texts, leading white space included. "2b" precedes "10a" by number, while
  // "007" and "7" tie at 7 and "007" comes first by bytes.
  const int c = a.compare(b);  // byte order: char_traits<char> compares as unsigned char
  if (c < 0) return std::strong_ordering::less;
  if (c > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

std::strong_ordering in_direction(std::strong_ordering order, bool descending) {
  if (!descending || order == std::strong_ordering::equal) return order;
  return order == std::strong_ordering::less ? std::strong_ordering::greater : std::strong_ordering::less;
}

}  // namespace commands
