#include "layout/inline/unicode.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "base/utf8.h"

namespace layout {

namespace unicode {

Char decode_multibyte(std::string_view text, std::size_t i) {
  const auto d = base::utf8::decode_lossy(text, i);
  return {d.scalar, d.length};
}

bool is_strong_rtl(char32_t c) {
  if (c < 0x590) return false;
  const auto d = u_charDirection(static_cast<UChar32>(c));
  return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

bool is_strong_ltr(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return u_charDirection(static_cast<UChar32>(c)) == U_LEFT_TO_RIGHT;
}

bool is_nsm_or_bn(char32_t c) {
  if (c < 0x80) return c < 0x09 || (c >= 0x0E && c <= 0x1B) || c == 0x7F;
  const auto d = u_charDirection(static_cast<UChar32>(c));
  return d == U_DIR_NON_SPACING_MARK || d == U_BOUNDARY_NEUTRAL;
}

bool has_strong_rtl(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Char ch = decode(text, i);
    if (is_strong_rtl(ch.c)) return true;
    i += ch.length;
  }
  return false;
}

}  // namespace unicode

namespace {

// One break iterator of each kind per thread, opened on first use and re-aimed at each text.
struct BreakIterators {
  UBreakIterator* line = nullptr;
  UBreakIterator* character = nullptr;

  BreakIterators() {
    UErrorCode status = U_ZERO_ERROR;
    line = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    if (U_FAILURE(status)) line = nullptr;
    status = U_ZERO_ERROR;
    character = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) character = nullptr;
  }
  ~BreakIterators() {
    if (line) ubrk_close(line);
    if (character) ubrk_close(character);
  }
  BreakIterators(const BreakIterators&) = delete;
  BreakIterators& operator=(const BreakIterators&) = delete;
};

BreakIterators& iterators() {
  thread_local BreakIterators its;
  return its;
}

// Boundaries of `bi` over the text, the start left out, the end included.
template <class Out>
bool boundaries(UBreakIterator* bi, std::string_view text, Out&& out) {
  if (!bi || text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) return false;
  ubrk_setUText(bi, ut, &status);
  if (U_FAILURE(status)) {
    utext_close(ut);
    return false;
  }
  // The iterator keeps a shallow clone of the text; it is aimed at the next text before use.
  for (int32_t b = ubrk_following(bi, 0); b != UBRK_DONE; b = ubrk_next(bi)) out(static_cast<std::size_t>(b));
  utext_close(ut);
  return true;
}

// Characters that never join a neighbour into one grapheme cluster and are not controls.
bool simple_grapheme_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return false;
      ++i;
      continue;
    }
    const auto ch = unicode::decode(text, i);
    if (ch.c > 0x2FF) return false;
    i += ch.length;
  }
  return true;
}

}  // namespace

std::vector<std::size_t> grapheme_starts(std::string_view text) {
  std::vector<std::size_t> out;
  if (text.empty()) return out;
  if (simple_grapheme_text(text)) {
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += unicode::decode(text, i).length) out.push_back(i);
    return out;
  }
  out.push_back(0);
  const bool ok = boundaries(iterators().character, text, [&](std::size_t b) {
    if (b < text.size()) out.push_back(b);
  });
  if (!ok) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += unicode::decode(text, i).length) out.push_back(i);
  }
  return out;
}

namespace {

bool is_ascii_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_ascii_alnum(unsigned char c) { return (c >= '0' && c <= '9') || is_ascii_letter(c); }

// The opportunities of text made of ASCII letters, digits and spaces, with the punctuation
// . , ; : ! ? only between a letter or digit and a space (or the end) and hyphens only
// between two letters: there the line breaking algorithm allows a break after every run of
// spaces and after every hyphen, and nowhere else. False for any other text.
// The longest text whose simple opportunities are listed while it is checked.
constexpr std::size_t kListedBreaksUpTo = 16384;

template <class Out>
bool simple_line_breaks(std::string_view text, Out&& out) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_ascii_alnum(c)) {
      if (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '-')) out(i);
      continue;
    }
    if (c == ' ') continue;
    const auto before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
    if (c == '-') {
      if (!is_ascii_letter(before) || i + 1 >= n || !is_ascii_letter(static_cast<unsigned char>(text[i + 1]))) {
        return false;
      }
      continue;
    }
    if (c != '.' && c != ',' && c != ';' && c != ':' && c != '!' && c != '?') return false;
    if (!is_ascii_alnum(before) || (i + 1 < n && text[i + 1] != ' ')) return false;
  }
  out(n);
  return true;
}

// Hands the opportunities of simple text to `take`; false, with nothing handed, for any other
// text. A short text's are listed while it is checked; a longer one is checked first and read
// again, so that the list a thread keeps stays small.
bool take_simple_line_breaks(std::string_view text, const std::function<void(std::size_t)>& take) {
  if (text.size() > kListedBreaksUpTo) {
    if (!simple_line_breaks(text, [](std::size_t) {})) return false;
    simple_line_breaks(text, take);
    return true;
  }
  // The list's storage is kept for the thread's next text (a `take` that breaks text itself
  // finds it taken and makes its own).
  thread_local std::vector<std::size_t> kept;
  std::vector<std::size_t> found = std::move(kept);
  found.clear();
  const bool simple = simple_line_breaks(text, [&](std::size_t b) { found.push_back(b); });
  if (simple) {
    for (const std::size_t b : found) take(b);
  }
  kept = std::move(found);
  return simple;
}

}  // namespace

void for_each_line_break(std::string_view text, const std::function<void(std::size_t)>& take) {
  if (text.empty() || take_simple_line_breaks(text, take)) return;
  if (!boundaries(iterators().line, text, take)) take(text.size());
}

std::vector<std::size_t> line_break_offsets(std::string_view text) {
  std::vector<std::size_t> out;
  for_each_line_break(text, [&](std::size_t b) { out.push_back(b); });
  return out;
}

std::vector<std::uint8_t> bidi_levels(std::string_view text, bool rtl) {
  if (!rtl && !unicode::has_strong_rtl(text)) return {};
  const std::uint8_t para_level = rtl ? 1 : 0;
  std::vector<std::uint8_t> out(text.size(), para_level);
  if (text.empty() || text.size() > static_cast<std::size_t>(INT32_MAX / 2)) return out;

  // UTF-16 copy with the byte offset of every unit's character.
  std::vector<UChar> u16;
  std::vector<std::uint32_t> unit_byte;
  u16.reserve(text.size());
  unit_byte.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto ch = unicode::decode(text, i);
    UChar buf[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(buf, n, static_cast<UChar32>(ch.c));
    for (int32_t k = 0; k < n; ++k) {
      u16.push_back(buf[k]);
      unit_byte.push_back(static_cast<std::uint32_t>(i));
    }
    i += ch.length;
  }

  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(u16.size()), 0, &status);
  if (U_FAILURE(status)) return out;
  ubidi_setPara(bidi, u16.data(), static_cast<int32_t>(u16.size()), para_level, nullptr, &status);
  const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
  if (levels && U_SUCCESS(status)) {
    for (std::size_t u = 0; u < u16.size(); ++u) {
      // Every byte of a character takes the level of its first unit.
      if (u > 0 && unit_byte[u] == unit_byte[u - 1]) continue;
      const std::size_t from = unit_byte[u];
      const std::size_t to = from + unicode::decode(text, from).length;
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to),
                static_cast<std::uint8_t>(levels[u] & 0x7F));
    }
  }
  ubidi_close(bidi);
  return out;
}

std::vector<std::size_t> visual_order(std::span<const std::uint8_t> levels) {
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  std::uint8_t highest = 0;
  std::uint8_t lowest_odd = 0xFF;
  for (const auto l : levels) {
    highest = std::max(highest, l);
    if (l % 2 == 1) lowest_odd = std::min(lowest_odd, l);
  }
  if (lowest_odd == 0xFF) return order;
  // Levels travel with their entries while runs are reversed.
  std::vector<std::uint8_t> lv(levels.begin(), levels.end());
  for (int level = highest; level >= lowest_odd; --level) {
    std::size_t i = 0;
    while (i < lv.size()) {
      if (lv[i] < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < lv.size() && lv[j] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      std::reverse(lv.begin() + static_cast<std::ptrdiff_t>(i), lv.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

}  // namespace layout
