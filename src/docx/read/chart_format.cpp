/*
 * Writes a chart value as text under a spreadsheet format code. The code is split into sections,
 * one section is cut into tokens, and these are either folded into one digit pattern with a prefix
 * and a suffix or written one by one as date fields. The date entry point tries dates first and
 * hands everything else to the number entry point. Both tokenizers share text_code, so quotes,
 * escapes and brackets read the same in either kind of code. No state is kept between calls.
 */
#include "docx/read/chart_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/core.h>

#include "base/ascii.h"

namespace docx::read {
namespace {

// Nearest decimal with `decimals` fraction digits, ties to even (to_chars rounds exactly).
std::string fixed_text(double v, int decimals) {
  // The largest double has 309 integer digits, so with a sign, a point and the at most 12 decimals
  // asked for here the text fits.
  std::array<char, 400> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed,
                               decimals);
  if (r.ec != std::errc()) return {};
  return std::string(buf.data(), r.ptr);
}

struct Scientific {
  std::string mantissa;
  int exponent = 0;
};

// Splits the to_chars text at its 'e': 12345 with 2 decimals gives "1.23e+04", so the mantissa is
// "1.23" and the exponent 4.
Scientific scientific_text(double magnitude, int decimals) {
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                               std::chars_format::scientific, decimals);
  const std::string_view text(buf.data(), r.ec == std::errc() ? r.ptr - buf.data() : 0);
  const auto e = text.find('e');
  Scientific out;
  out.mantissa = std::string(text.substr(0, e));
  if (e != std::string_view::npos) {
    std::string_view exp = text.substr(e + 1);
    // from_chars accepts a leading minus but not a plus, so the plus has to go first.
    if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), out.exponent);
  }
  return out;
}

// ---- number sections ----

struct NumberToken {
  // Digit covers the comma and the point as well as the placeholders, so that all four reach the
  // pattern in their written order.
  enum class Kind : std::uint8_t { Literal, Digit, Exponent };
  Kind kind = Kind::Literal;
  std::string text;  // literal text
  char digit = 0;    // '#', '0', ',' or '.'
  bool plus = false;  // exponent marker shows "+"
};

// The literal a bracket "[...]" gives: the currency text of "[$text-locale]", else nothing.
// `i` points after the '['; it is left after the ']' (or at the end).
std::string bracket_literal(std::string_view s, std::size_t& i) {
  const auto close = s.find(']', i);
  const std::string_view inner = s.substr(i, close == std::string_view::npos ? s.npos : close - i);
  i = close == std::string_view::npos ? s.size() : close + 1;
  if (inner.empty() || inner[0] != '$') return {};
  const std::string_view cur = inner.substr(1);
  // Without a '-' find returns npos and the whole rest is taken, so "[$USD]" and "[$USD-409]" both
  // give "USD".
  return std::string(cur.substr(0, cur.find('-')));
}

// The literal a quote, escape, padding ("_x"), fill ("*x") or bracket code at s[i] stands for,
// with i moved past the code; none when s[i] starts none of these. Fills and brackets that are
// not currency texts stand for nothing (the empty literal).
std::optional<std::string> text_code(std::string_view s, std::size_t& i) {
  switch (s[i]) {
    case '"': {
      const auto close = s.find('"', i + 1);
      // An unclosed quote runs to the end of the section.
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      std::string text(s.substr(i + 1, end - i - 1));
      i = close == std::string_view::npos ? s.size() : close + 1;
      return text;
    }
    case '\\': {
      std::string text = i + 1 < s.size() ? std::string(1, s[i + 1]) : std::string();
      // When the code is cut short this leaves i one past the size. Both tokenizers test i <
      // s.size() before reading again, so their loops simply end.
      i += 2;
      return text;
    }
    case '_':
      i += 2;
      return " ";
    case '*':
      i += 2;
      return "";
    case '[':
      ++i;
      return bracket_literal(s, i);
    default:
      return std::nullopt;
  }
}

// An E is an exponent only with a sign right after it, which keeps the letters of "General"
// literal. "0.00E+00" gives four Digit tokens, one Exponent and two more Digits.
std::vector<NumberToken> number_tokens(std::string_view s) {
  std::vector<NumberToken> out;
  auto literal = [&out](std::string text) {
    out.push_back({NumberToken::Kind::Literal, std::move(text), 0, false});
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '#' || c == '0' || c == ',' || c == '.') {
      out.push_back({NumberToken::Kind::Digit, {}, c, false});
      ++i;
    } else if (c == 'E' || c == 'e') {
      if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
        out.push_back({NumberToken::Kind::Exponent, {}, 0, s[i + 1] == '+'});
        i += 2;
      } else {
        literal(std::string(1, c));
        ++i;
      }
    } else if (auto text = text_code(s, i)) {
      // text_code has already moved i past the code, so this branch must not advance it.
      literal(std::move(*text));
    } else {
      literal(std::string(1, c));
      ++i;
    }
  }
  return out;
}

// Scales the step by ten until it is whole within 1e-9 and uses that many decimals: 0.25 becomes
// 2.5, then 25, so 2. A step still not whole after five scalings gets 6.
std::string general_text(double value, double step) {
  int k = 6;
  double scaled = step;
  for (int d = 0; d <= 5; ++d) {
    if (std::abs(scaled - std::trunc(scaled)) <= 1e-9) {
      k = d;
      break;
    }
    scaled *= 10;
  }
  std::string text = fixed_text(value, k);
  // A small negative value can round to "-0.00"; a text made of zeros alone loses its sign.
  if (!text.empty() && text[0] == '-' &&
      text.find_first_not_of("-.0") == std::string::npos)
    text.erase(0, 1);
  return text;
}

// Expects bare digits, since a sign would be counted as one. For "1234567" a comma goes in where 6
// and then 3 digits remain, giving "1,234,567".
std::string group_thousands(std::string_view integer) {
  std::string out;
  out.reserve(integer.size() + integer.size() / 3);
  for (std::size_t i = 0; i < integer.size(); ++i) {
    const std::size_t remaining = integer.size() - i;
    if (i > 0 && remaining % 3 == 0) out.push_back(',');
    out.push_back(integer[i]);
  }
  return out;
}

}  // namespace

std::vector<std::string_view> split_format_sections(std::string_view code) {
  std::vector<std::string_view> out;
  bool quoted = false;
  bool escaped = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (escaped) {
      escaped = false;
      continue;
    }
    // A backslash escapes only outside quotes. The character after it is skipped unread, so an
    // escaped quote opens nothing and an escaped ';' does not split.
    if (c == '\\' && !quoted) {
      escaped = true;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      out.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  // Pushed even when empty, so an empty code has one empty section and callers can read index 0
  // without a check.
  out.push_back(code.substr(start));
  return out;
}

int pattern_decimals(std::string_view pattern) {
  const auto dot = pattern.find('.');
  if (dot == std::string_view::npos) return 0;
  int n = 0;
  for (const char c : pattern.substr(dot + 1))
    if (c == '0' || c == '#') ++n;
  return std::min(n, 12);
}

// All placeholders from the first to the last make one pattern; literals before them form the
// prefix and literals after them the suffix. Under "$#,##0.00" the value 1234.5 has prefix "$" and
// pattern "#,##0.00" and becomes "$1,234.50".
std::string format_number_section(double value, std::string_view section, double step) {
  const std::vector<NumberToken> tokens = number_tokens(section);
  std::size_t first = tokens.size();
  std::size_t last = 0;
  std::size_t exponent_at = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == NumberToken::Kind::Literal) continue;
    first = std::min(first, i);
    last = i;
    if (tokens[i].kind == NumberToken::Kind::Exponent && exponent_at == tokens.size())
      exponent_at = i;
  }
  // A section such as "General" has no placeholders, so the label step alone decides the decimals.
  if (first == tokens.size()) return general_text(value, step);

  std::string prefix;
  std::string suffix;
  for (std::size_t i = 0; i < first; ++i) prefix += tokens[i].text;
  for (std::size_t i = last + 1; i < tokens.size(); ++i) suffix += tokens[i].text;
  auto placeholders = [&tokens](std::size_t from, std::size_t to) {
    std::string p;
    for (std::size_t i = from; i < to; ++i)
      if (tokens[i].kind == NumberToken::Kind::Digit) p.push_back(tokens[i].digit);
    return p;
  };

  if (exponent_at != tokens.size()) {
    const int decimals = pattern_decimals(placeholders(first, exponent_at));
    // The placeholders after the exponent mark set its least width, held between 1 and 4.
    // "0.00E+00" writes 12345 as "1.23E+04", the 4 being padded to two digits.
    const std::size_t width =
        std::min<std::size_t>(std::max<std::size_t>(placeholders(exponent_at + 1, last + 1).size(), 1), 4);
    const Scientific sci = scientific_text(std::abs(value), decimals);
    std::string digits = std::to_string(std::abs(static_cast<long long>(sci.exponent)));
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    std::string out = prefix;
    if (value < 0) out += '-';
    out += sci.mantissa;
    out += 'E';
    if (sci.exponent < 0)
      out += '-';
    else if (tokens[exponent_at].plus)
      out += '+';
    out += digits;
    out += suffix;
    return out;
  }

  const std::string pattern = placeholders(first, last + 1);
  double v = value;
  // A percent sign in the prefix or suffix scales the value before rounding: 0.256 under "0.0%"
  // prints as "25.6%".
  if (prefix.find('%') != std::string::npos || suffix.find('%') != std::string::npos) v *= 100;
  const int decimals = pattern_decimals(pattern);
  const std::string digits = fixed_text(std::abs(v), decimals);
  const auto dot = digits.find('.');
  std::string integer = digits.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot);
  if (pattern.find(',') != std::string::npos) integer = group_thousands(integer);
  std::string out;
  // The sign is decided on the rounded digits, so -0.001 with 2 decimals prints "0.00". It goes in
  // front of the prefix, as in "-$5".
  if (v < 0 && digits.find_first_not_of("0.") != std::string::npos) out += '-';
  out += prefix;
  out += integer;
  out += fraction;
  out += suffix;
  return out;
}

std::string format_chart_value(double value, std::string_view code, double step) {
  if (!std::isfinite(value)) return {};
  // Snapping comes before the choice of section; a tick of -1e-17 with step 0.2 would otherwise
  // pick the section for negatives.
  if (std::abs(value) < 1e-9 * step) value = 0;
  const std::vector<std::string_view> sections = split_format_sections(code);
  // The second section gets the magnitude and brings its own sign or brackets: -5 under "0;(0)"
  // prints "(5)".
  if (value < 0 && sections.size() >= 2) return format_number_section(-value, sections[1], step);
  return format_number_section(value, sections[0], step);
}

namespace {

// ---- dates ----

constexpr std::array<std::string_view, 12> kMonths{"January", "February", "March",     "April",
                                                   "May",     "June",     "July",      "August",
                                                   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};

// Serial 2958465 is 31 December 9999, so this bound keeps years within four digits.
constexpr double kFirstInvalidSerial = 2'958'466;
// Days between the two date systems: serial 0 of the 1904 system becomes 1462, which serial_date
// turns into 1 January 1904.
constexpr double k1904Shift = 1'462;

// Setting bit 0x20 lowers an ASCII letter. Only the two cases of a letter map to each value
// tested, so no other character passes.
bool is_date_letter(char c) {
  const char l = static_cast<char>(c | 0x20);
  return l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's';
}

bool is_date_code(std::string_view section) {
  bool quoted = false;
  bool bracket = false;
  for (const char c : section) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '[' && !quoted) {
      // Brackets are skipped so that the d in "[Red]0.00" does not turn a number code into a date
      // code.
      bracket = true;
    } else if (c == ']' && bracket) {
      bracket = false;
    } else if (!quoted && !bracket && is_date_letter(c)) {
      return true;
    }
  }
  return false;
}

struct DateToken {
  enum class Kind : std::uint8_t { Literal, Field, AmPm };
  Kind kind = Kind::Literal;
  std::string text;    // literal
  // 'n' means minutes and is set only by the second pass of date_tokens, because codes write
  // months and minutes both as m.
  char letter = 0;     // field: d, m, n, y, h, s
  std::size_t run = 0;  // field run length
  bool long_marker = false;
};

bool iequal_at(std::string_view s, std::size_t i, std::string_view lower_pattern) {
  return i <= s.size() && base::ascii_istarts_with(s.substr(i), lower_pattern);
}

std::vector<DateToken> date_tokens(std::string_view s) {
  std::vector<DateToken> out;
  auto literal = [&out](std::string text) {
    DateToken t;
    t.text = std::move(text);
    out.push_back(std::move(t));
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (auto text = text_code(s, i)) {
      literal(std::move(*text));
    } else if (iequal_at(s, i, "am/pm")) {
      // The marker is consumed whole; otherwise its m letters would become month fields.
      DateToken t;
      t.kind = DateToken::Kind::AmPm;
      t.long_marker = true;
      out.push_back(std::move(t));
      i += 5;
    } else if (iequal_at(s, i, "a/p")) {
      DateToken t;
      t.kind = DateToken::Kind::AmPm;
      out.push_back(std::move(t));
      i += 3;
    } else if (is_date_letter(c)) {
      const char l = static_cast<char>(c | 0x20);
      std::size_t j = i;
      while (j < s.size() && static_cast<char>(s[j] | 0x20) == l && is_date_letter(s[j])) ++j;
      DateToken t;
      t.kind = DateToken::Kind::Field;
      t.letter = l;
      t.run = j - i;
      out.push_back(std::move(t));
      i = j;
    } else {
      literal(std::string(1, c));
      ++i;
    }
  }
  // A short month run next to an hour or a seconds field means minutes.
  std::vector<DateToken*> fields;
  // The pointers stay valid because out no longer grows from here on.
  for (DateToken& t : out)
    if (t.kind == DateToken::Kind::Field) fields.push_back(&t);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    DateToken& f = *fields[k];
    if (f.letter != 'm' || f.run > 2) continue;
    // Neighbours are counted among fields only, so literals and AM/PM markers between them do not
    // matter. In "m/d h:mm" the first m stands next to d and stays a month, while the second
    // follows h and becomes minutes.
    const bool after_hour = k > 0 && fields[k - 1]->letter == 'h';
    const bool before_seconds = k + 1 < fields.size() && fields[k + 1]->letter == 's';
    if (after_hour || before_seconds) f.letter = 'n';
  }
  return out;
}

struct Civil {
  std::int64_t year = 1900;
  int month = 1;
  int day = 0;
};

// The Gregorian date `days` days after 1970-01-01.
Civil civil_from_days(std::int64_t z) {
  // The shift moves day 0 to 1 March of year 0, so a leap day is the last day of its counted year
  // and the month formula needs no leap test. Input 0 gives era 4, year 369 in it, day 306 and
  // month index 10, which is 1 January 1970.
  z += 719468;
  // Division truncates toward zero; taking off 146096 first makes it round down for negative days.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the counted year that began in March, so they belong to the next
  // calendar year.
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// The date of a day number in the 1900 system, its fictitious 29 February included.
Civil serial_date(std::int64_t day) {
  constexpr std::int64_t k18991231 = -25568;  // days from 1970-01-01
  if (day == 0) return {1900, 1, 0};
  if (day == 60) return {1900, 2, 29};
  // From 61 on serials run one ahead of the real calendar because of day 60: 59 is 28 February and
  // 61 is 1 March 1900.
  return civil_from_days(k18991231 + (day < 60 ? day : day - 1));
}

std::string two_digits(std::int64_t v) { return fmt::format("{:02}", v); }

}  // namespace

// Under "yyyy-mm-dd hh:mm" the serial 45292.75 gives "2024-01-01 18:00": the whole part is the day
// and the fraction the time.
std::string format_chart_date_value(double value, std::string_view code, double step,
                                    bool date1904) {
  const double serial = date1904 ? value + k1904Shift : value;
  // The negated test also sends NaN to the fallback, which gets the value without the 1904 shift.
  if (!(serial >= 0) || serial >= kFirstInvalidSerial) return format_chart_value(value, code, step);
  const std::string_view first = split_format_sections(code)[0];
  if (!is_date_code(first)) return format_chart_value(value, code, step);

  const double whole = std::floor(serial);
  const auto day = static_cast<std::int64_t>(whole);
  // A fraction just below one, such as 0.999999, rounds to 86400 seconds. The clamp holds it at
  // 23:59:59, because the day has already been fixed.
  const auto seconds = static_cast<std::int64_t>(
      std::clamp(std::round((serial - whole) * 86400.0), 0.0, 86399.0));
  const Civil date = serial_date(day);
  // Counted on the serial itself, day 60 included: serial 1 is Sunday and 61 is Thursday. Serial 0
  // gives -1, which the added 7 turns into 6, Saturday.
  const auto weekday = static_cast<std::size_t>(((day - 1) % 7 + 7) % 7);
  const std::int64_t hour = seconds / 3600;
  const std::int64_t minute = (seconds / 60) % 60;
  const std::int64_t second = seconds % 60;

  const std::vector<DateToken> tokens = date_tokens(first);
  // All tokens are searched first because the marker usually follows the hour that it changes.
  const bool twelve_hour = std::any_of(tokens.begin(), tokens.end(), [](const DateToken& t) {
    return t.kind == DateToken::Kind::AmPm;
  });
  const std::int64_t shown_hour = twelve_hour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
  const bool pm = seconds >= 43200;
  const auto month_index = static_cast<std::size_t>(date.month - 1);

  std::string out;
  for (const DateToken& t : tokens) {
    switch (t.kind) {
      case DateToken::Kind::Literal:
        out += t.text;
        break;
      case DateToken::Kind::AmPm:
        out += t.long_marker ? (pm ? "PM" : "AM") : (pm ? "P" : "A");
        break;
      case DateToken::Kind::Field: {
        auto number = [&out, &t](std::int64_t v) {
          out += t.run == 1 ? std::to_string(v) : two_digits(v);
        };
        switch (t.letter) {
          case 'd':
            if (t.run <= 2)
              number(date.day);
            else
              out += t.run == 3 ? kDays[weekday].substr(0, 3) : kDays[weekday];
            break;
          // For March, runs of one to four letters give "3", "03", "Mar" and "March"; longer runs
          // give the initial.
          case 'm':
            if (t.run <= 2)
              number(date.month);
            else if (t.run == 3)
              out += kMonths[month_index].substr(0, 3);
            else if (t.run == 4)
              out += kMonths[month_index];
            else
              out += kMonths[month_index].substr(0, 1);
            break;
          case 'n':
            number(minute);
            break;
          case 'h':
            number(shown_hour);
            break;
          case 's':
            number(second);
            break;
          case 'y':
            out += t.run <= 2 ? two_digits(date.year % 100) : fmt::format("{:04}", date.year);
            break;
          default:
            break;
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace docx::read
