/*
 * Computes and compares the keys of sorted blocks and table rows, and makes small edits to
 * property structs and display names. A row key keeps the lower-cased cell text and, where the
 * text reads as one, its number; two numbers compare by their bits, other pairs as text. A
 * paragraph sort builds one lower-cased key and leaves the comparison to compare_sort_keys. Both
 * orders pass through the same step for descending sorts.
 */
#include "commands/sort_mark.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/unicode_case.h"
#include "base/white_space.h"
#include "doc/block.h"
#include "doc/enum_names.h"
#include "commands/review/fmt_revisions.h"
#include "commands/sort_keys.h"
#include "commands/table/table_text.h"

namespace engine::cmd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of digits with an optional fraction and exponent (no sign) that from_chars found
// beyond the range: infinite when the first significant digit stands above the units.
double out_of_range_value(std::string_view s) {
  // Adds the place of the first non-zero digit to the exponent, since from_chars reports overflow
  // and underflow with the same error. "123.4e400" gives 3 + 400, above 0, so infinity;
  // "0.002e-400" gives -2 - 400, so 0.
  std::size_t i = 0;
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
    // The cap keeps a long exponent from overflowing: the value is at most 1'000'000'000 before
    // the next multiplication by 10.
    for (; i < s.size(); ++i) exp = std::min<long long>(exp * 10 + (s[i] - '0'), 1'000'000'000);
    if (neg) exp = -exp;
  }
  if (!found) return 0;
  return magnitude + exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// -NaN, -inf, negatives, -0, +0, positives, +inf, +NaN.
std::uint64_t total_order_key(double d) {
  // Makes unsigned comparison follow the order above. Positive values get the top bit set;
  // negative ones are inverted, which puts them below and reverses their magnitudes, so -2 sorts
  // before -1 and -0 before +0.
  std::uint64_t u = std::bit_cast<std::uint64_t>(d);
  return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

std::strong_ordering swapped(std::strong_ordering o, bool descending) {
  // Equal stays equal, so a stable sort keeps tied items in their first order when descending too.
  if (!descending || o == std::strong_ordering::equal) return o;
  return o == std::strong_ordering::less ? std::strong_ordering::greater
                                         : std::strong_ordering::less;
}

std::string para_key(const doc::BlockPtr& b) {
  const doc::Paragraph* p = b ? b->para() : nullptr;
  return p != nullptr ? base::unicode_lowered(p->plain_text()) : std::string();
}

std::string row_text(const doc::Row& r, std::size_t column) {
  return column < r.cells.size() ? table::cell_text(r.cells[column]) : std::string();
}

std::string capitalised(std::string_view name) {
  std::string out(name);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
  return out;
}

// The package name and the interface label of each highlight, in declaration order.
struct HighlightNames {
  std::string_view package;
  std::string_view label;
};
// highlight_from_request casts the index in this array to doc::Highlight, so an entry must stand
// at its enum value. The assertion below checks the count, not the order.
constexpr std::array<HighlightNames, 17> kHighlightNames{{
    {"none", "No Color"},
    {"yellow", "Yellow"},
    {"green", "Bright Green"},
    {"cyan", "Turquoise"},
    {"magenta", "Pink"},
    {"blue", "Blue"},
    {"red", "Red"},
    {"darkBlue", "Dark Blue"},
    {"darkCyan", "Teal"},
    {"darkGreen", "Green"},
    {"darkMagenta", "Violet"},
    {"darkRed", "Dark Red"},
    {"darkYellow", "Dark Yellow"},
    {"darkGray", "Gray-50%"},
    {"lightGray", "Gray-25%"},
    {"black", "Black"},
    {"white", "White"},
}};
static_assert(kHighlightNames.size() == doc::enum_count<doc::Highlight>());

std::string without_label_marks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '-' && c != ' ' && c != '%') out.push_back(c);
  }
  return out;
}

}  // namespace


namespace para {

bool sort_key_less(const doc::BlockPtr& a, const doc::BlockPtr& b, bool descending) {
  return sort_keys_less(para_key(a), para_key(b), descending);
}

std::string sort_key(const doc::BlockPtr& b) { return para_key(b); }

bool sort_keys_less(std::string_view a, std::string_view b, bool descending) {
  return swapped(compare_sort_keys(a, b), descending) == std::strong_ordering::less;
}

}  // namespace para

namespace table {

// The text is matched against the grammar by hand, which turns away input that from_chars would
// take, such as the "-5" left of "+-5". The sign is split off first because from_chars accepts no
// leading plus. Commas go wherever they stand, so "1,234.50" becomes 1234.5.
std::optional<double> cell_number(std::string_view text) {
  std::string s;
  for (char c : base::trim_white_space(text)) {
    if (c != ',') s.push_back(c);
  }
  std::string_view r = s;
  bool negative = false;
  if (!r.empty() && (r[0] == '+' || r[0] == '-')) {
    negative = r[0] == '-';
    r.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (base::ascii_iequals(r, "inf") || base::ascii_iequals(r, "infinity")) {
    return sign * std::numeric_limits<double>::infinity();
  }
  if (base::ascii_iequals(r, "nan")) {
    // copysign sets the sign bit directly, as multiplying a NaN by -1 need not change it, and
    // total_order_key tells the two NaNs apart by that bit.
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  }
  // digits [. digits] with at least one digit, then [e|E [sign] digits]
  std::size_t i = 0;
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
    // from_chars leaves v untouched on this error, so the value is worked out from the digits.
    v = out_of_range_value(r);
  } else if (res.ec != std::errc() || res.ptr != r.data() + r.size()) {
    return std::nullopt;
  }
  return sign * v;
}

bool sort_row_less(const doc::Row& a, const doc::Row& b, std::size_t column, bool descending) {
  return row_keys_less(row_sort_key(a, column), row_sort_key(b, column), descending);
}

RowKey row_sort_key(const doc::Row& row, std::size_t column) {
  const std::string text = row_text(row, column);
  // Both parts are kept because the other row decides which is used. A missing cell gives the
  // empty text, which has no number and sorts before other text when ascending.
  return RowKey{base::unicode_lowered(text), cell_number(text)};
}

bool row_keys_less(const RowKey& a, const RowKey& b, bool descending) {
  std::strong_ordering order = std::strong_ordering::equal;
  // Mixing the two rules can go round in a circle: "9" is below "10" as a number, "10" below "5x"
  // as text, and "5x" below "9" as text.
  if (a.number && b.number) {
    order = total_order_key(*a.number) <=> total_order_key(*b.number);
  } else {
    const int c = a.lowered.compare(b.lowered);
    order = c < 0 ? std::strong_ordering::less
                  : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
  return swapped(order, descending) == std::strong_ordering::less;
}

}  // namespace table

namespace references {

void set_outline_level(doc::ParaProps& props, std::uint8_t level) {
  // Zero is tested first, since 0 - 1 would become 255 in the 8-bit level. Level 3 gives 2, and 12
  // is cut to 9 and gives 8.
  props.outlineLevel = level == 0 ? std::uint8_t{9} : std::uint8_t(std::min<int>(level, 9) - 1);
}

}  // namespace references

void set_deletion_mark(doc::CharProps& props, std::uint32_t rev) { props.del = rev; }

namespace review {

void clear_marks_and_resolve(doc::CharProps& props, bool accept) {
  props.ins.reset();
  props.del.reset();
  fmt_revisions::resolve_char_change(props, accept);
}

}  // namespace review

std::string display_name(doc::Highlight h) { return capitalised(doc::enum_name(h)); }
std::string display_name(doc::ShapeKind k) { return capitalised(doc::enum_name(k)); }

std::optional<doc::Highlight> highlight_from_request(std::string_view name) {
  // The first match wins: "Green" equals the package name at index 2 and returns that, not index
  // 9, whose label is "Green". "Gray 50%" becomes "Gray50" and so meets the label "Gray-50%".
  const std::string bare = without_label_marks(name);
  for (std::size_t i = 0; i < kHighlightNames.size(); ++i) {
    const auto h = static_cast<doc::Highlight>(i);
    if (base::ascii_iequals(name, kHighlightNames[i].package) ||
        base::ascii_iequals(bare, without_label_marks(kHighlightNames[i].label)) ||
        base::ascii_iequals(name, display_name(h))) {
      return h;
    }
  }
  return std::nullopt;
}

}  // namespace engine::cmd
