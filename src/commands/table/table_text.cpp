/*
 * Turns cell text into numbers and sort keys for the table sort, and does small text jobs for the
 * table commands. A cell's text becomes a double in cell_number, then an integer in
 * total_order_key, which RowKeys can compare without float rules. RowKeys::add appends the
 * lower-cased text to one buffer and RowKeys::less reads it back by offset, so a key means
 * something only to the object that made it. The remaining functions keep no state.
 */
#include "commands/table/table_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/dates.h"
#include "base/unicode_case.h"
#include "base/white_space.h"
#include "doc/block.h"
#include "commands/command_kit_sort.h"

namespace commands::table {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of digits with an optional fraction and exponent (no sign) that from_chars found
// beyond the range: infinite when the first significant digit stands above the units.
double out_of_range_value(std::string_view s) {
  std::size_t i = 0;
  // For "1e400" this is 1 and the exponent 400, so the sum 401 gives infinity; for "0.001e-400" it
  // is -2 and the exponent -400, which gives zero.
  long long magnitude = 0;  // decimal exponent of the first significant digit, plus one
  bool found = false;
  long long int_digits = 0;
  while (i < s.size() && is_digit(s[i])) {
    if (s[i] != '0' || found) {
      found = true;
      ++int_digits;
    }
    ++i;
  }
  magnitude = int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    long long zeros = 0;
    while (i < s.size() && is_digit(s[i])) {
      if (!found) {
        if (s[i] == '0') {
          ++zeros;
        } else {
          found = true;
          magnitude = -zeros;
        }
      }
      ++i;
    }
  }
  long long exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    // The cap keeps a very long exponent from overflowing. The caller has already checked the
    // shape, so nothing but digits is left here.
    for (; i < s.size(); ++i) exp = std::min<long long>(exp * 10 + (s[i] - '0'), 1'000'000'000);
    if (neg) exp = -exp;
  }
  if (!found) return 0;
  return magnitude + exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// -NaN, -inf, negatives, -0, +0, positives, +inf, +NaN.
std::uint64_t total_order_key(double d) {
  std::uint64_t u = std::bit_cast<std::uint64_t>(d);
  // A negative number has all its bits flipped, so a larger magnitude gives a smaller key; any
  // other gets the top bit set, which puts it above the negatives. -0 and +0 end up as neighbours,
  // not as equals.
  return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

}  // namespace

std::optional<double> cell_number(std::string_view text) {
  std::string s;
  // Commas are dropped wherever they stand, so "1,234" and "12,34" both read as 1234.
  for (char c : base::trim_white_space(text)) {
    if (c != ',') s.push_back(c);
  }
  std::string_view r = s;
  bool negative = false;
  if (!r.empty() && (r[0] == '+' || r[0] == '-')) {
    negative = r[0] == '-';
    r.remove_prefix(1);
  }
  // The sign is taken off first and multiplied back at the end, because from_chars refuses a
  // leading "+". "-0" still comes out as negative zero.
  const double sign = negative ? -1.0 : 1.0;
  if (base::ascii_iequals(r, "inf") || base::ascii_iequals(r, "infinity")) {
    return sign * std::numeric_limits<double>::infinity();
  }
  if (base::ascii_iequals(r, "nan")) {
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  }
  // digits [. digits] with at least one digit, then [e|E [sign] digits]
  std::size_t i = 0;
  // from_chars stops at the first character it can't use and would read "12 apples" as 12 or "1e"
  // as 1, so the whole shape is checked before it runs. "5." and ".5" pass, "." does not.
  std::size_t digits = 0;
  while (i < r.size() && is_digit(r[i])) ++i, ++digits;
  if (i < r.size() && r[i] == '.') {
    ++i;
    while (i < r.size() && is_digit(r[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < r.size() && (r[i] == 'e' || r[i] == 'E')) {
    ++i;
    if (i < r.size() && (r[i] == '+' || r[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < r.size() && is_digit(r[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != r.size()) return std::nullopt;
  double v = 0;
  const auto res = std::from_chars(r.data(), r.data() + r.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    v = out_of_range_value(r);
  } else if (res.ec != std::errc() || res.ptr != r.data() + r.size()) {
    return std::nullopt;
  }
  return sign * v;
}

RowKeys::Key RowKeys::add(const doc::Row& row, std::size_t column, std::uint32_t index) {
  const std::string text = column < row.cells.size() ? cell_text(row.cells[column]) : std::string();
  Key key;
  // An offset and not a pointer, since a later append may move the buffer.
  key.text_at = texts_.size();
  texts_.append(base::unicode_lowered(text));
  key.text_size = texts_.size() - key.text_at;
  key.row = index;
  std::optional<double> number;
  if (type_ == SortType::Date) {
    if (const std::optional<std::int64_t> day = base::read_date(text)) number = static_cast<double>(*day);
  } else if (type_ == SortType::Number) {
    number = cell_number(std::string_view(strip_number_marks(text)));
  } else if (type_ == SortType::Mixed) {
    // "$" is not stripped here, so "$5" has no number under Mixed and is compared as text.
    number = cell_number(text);
  }
  if (number) {
    key.number_order = total_order_key(*number);
    key.has_number = true;
  }
  return key;
}

bool RowKeys::less(const Key& a, const Key& b, bool descending) const {
  // Under Mixed the order can run in a circle: 9 < 10 as numbers, "10" < "5x" and "5x" < "9" as
  // texts. A sort that relies on a strict weak order must not be given this.
  std::strong_ordering order = std::strong_ordering::equal;
  if (a.has_number && b.has_number) {
    order = a.number_order <=> b.number_order;
  } else if (a.has_number != b.has_number && type_ != SortType::Mixed) {
    order = a.has_number ? std::strong_ordering::greater : std::strong_ordering::less;
  } else {
    const std::string_view at(texts_.data() + a.text_at, a.text_size);
    const std::string_view bt(texts_.data() + b.text_at, b.text_size);
    const int c = at.compare(bt);
    order = c < 0 ? std::strong_ordering::less
                  : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
  return in_direction(order, descending) == std::strong_ordering::less;
}

std::string strip_number_marks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '$' && c != ',') out.push_back(c);
  }
  return out;
}

std::optional<double> cell_number(const doc::Cell& cell) {
  return cell_number(std::string_view(strip_number_marks(cell_text(cell))));
}

std::size_t max_field_count(std::span<const std::string> lines, char separator, std::size_t start) {
  std::size_t most = start;
  for (const std::string& line : lines) {
    // Two separators make three fields, and an empty line still counts as one.
    most = std::max(most, static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1);
  }
  return most;
}

std::optional<std::string> para_text_at_index(const doc::Document& d, doc::StoryRef story,
                                              doc::PathView path, std::uint32_t index) {
  const doc::Paragraph* p = d.para_at(story, doc::path_with_last(path, index));
  if (p == nullptr) return std::nullopt;
  return p->plain_text();
}

}  // namespace commands::table
