/*
 * Builds the PDF's information record from the export options and the document's core properties.
 * The options win over the properties, blank texts become absent, and the creation date falls back
 * from the stored text to the instant the caller passes in. The date text is read at fixed byte
 * positions, strictly for year, month and day and leniently for the time.
 */
#include "pdf/metadata.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "base/utf8.h"
#include "base/white_space.h"
#include "pdf/text_util.h"

namespace pdf {
namespace {

// The bytes [start, end) read as a signed decimal integer (a leading "+" or "-" allowed).
std::optional<std::int64_t> read_signed(std::string_view text, std::size_t start, std::size_t end) {
  // With text beyond ASCII a fixed position can fall inside a character; the field then counts as
  // unreadable.
  if (end > text.size() || !base::utf8::is_char_boundary(text, start) || !base::utf8::is_char_boundary(text, end)) {
    return std::nullopt;
  }
  std::string_view s = text.substr(start, end - start);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A digit must follow the sign, because from_chars takes a minus itself and would read "--5" as
  // 5.
  if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
  std::int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return negative ? -v : v;
}

// A two-byte time field: 0 when absent or unreadable; "+d" reads d; capped.
int time_field(std::string_view text, std::size_t start, bool present, int cap) {
  // The callers' length tests keep start + 2 within the text: the hour at 11 needs 13 bytes, the
  // minute at 14 needs 16.
  if (!present || !base::utf8::is_char_boundary(text, start) || !base::utf8::is_char_boundary(text, start + 2)) {
    return 0;
  }
  const char a = text[start];
  const char b = text[start + 1];
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(b)) return 0;
  if (a == '+') return std::min(b - '0', cap);
  if (!digit(a)) return 0;
  // Capping keeps the rest of the date usable: hour 24 becomes 23 and second 60 becomes 59.
  return std::min((a - '0') * 10 + (b - '0'), cap);
}

std::optional<std::string> non_blank(const std::string& text) {
  if (is_blank(text)) return std::nullopt;
  return text;
}

}  // namespace

std::optional<gen::DateTime> parse_created(std::string_view text) {
  // In "2024-05-17T09:30:00Z" the fields start at 0, 5, 8, 11, 14 and 17. The separators are not
  // looked at, and a zone suffix is ignored.
  if (text.size() < 10) return std::nullopt;
  const auto year = read_signed(text, 0, 4);
  const auto month = read_signed(text, 5, 7);
  const auto day = read_signed(text, 8, 10);
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  gen::DateTime d;
  // A signed year is readable, so "-123" gets this far and becomes 0.
  d.year = static_cast<int>(std::clamp<std::int64_t>(*year, 0, 9999));
  d.month = static_cast<int>(*month);
  d.day = static_cast<int>(*day);
  d.hour = time_field(text, 11, text.size() > 12, 23);
  d.minute = time_field(text, 14, text.size() > 15, 59);
  d.second = time_field(text, 17, text.size() >= 19, 59);
  return d;
}

gen::DateTime utc_date(std::chrono::system_clock::time_point t) {
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one second
  // before the epoch gives 23:59:59 of the previous day.
  const auto secs = std::chrono::floor<std::chrono::seconds>(t);
  const auto days = std::chrono::floor<std::chrono::days>(secs);
  const std::chrono::year_month_day ymd{days};
  const std::chrono::hh_mm_ss hms{secs - days};
  gen::DateTime d;
  d.year = static_cast<int>(ymd.year());
  d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  d.hour = static_cast<int>(hms.hours().count());
  d.minute = static_cast<int>(hms.minutes().count());
  d.second = static_cast<int>(hms.seconds().count());
  return d;
}

std::vector<std::string> split_keywords(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Runs one step past the end so that the last piece is closed without a separator: "a, b;;c"
  // gives a, b and c.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == ';') {
      const std::string_view piece = base::trim_white_space(text.substr(start, i - start));
      if (!piece.empty()) out.emplace_back(piece);
      start = i + 1;
    }
  }
  return out;
}

gen::Metadata document_metadata(const doc::Document& document, const PdfExportOptions& options,
                                std::chrono::system_clock::time_point now) {
  const doc::CoreProps& core = document.core;
  gen::Metadata m;
  m.creator = "Scrivano";
  m.producer = "Scrivano";
  // An option that is set but blank gives no title at all; the core title is used only when the
  // option is unset.
  m.title = non_blank(options.title ? *options.title : core.title);
  if (auto author = non_blank(options.author ? *options.author : core.creator)) m.authors.push_back(*author);
  m.subject = non_blank(core.subject);
  if (!m.subject) m.subject = non_blank(core.description);
  m.keywords = split_keywords(core.keywords);
  if (const auto& lang = document.styles.defaultChr.lang;
      lang && !lang->empty() &&
      std::all_of(lang->begin(), lang->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    m.language = *lang;
  }
  m.creation_date = parse_created(core.created);
  if (!m.creation_date) m.creation_date = utc_date(now);
  return m;
}

}  // namespace pdf
