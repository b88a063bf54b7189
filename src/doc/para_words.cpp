// Word, sentence and grapheme boundaries inside one paragraph's text, and word counts.

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/utf8.h"
#include "doc/para.h"

namespace doc {

namespace {

namespace utf8 = base::utf8;

// An offset past the end becomes the length; one inside a character moves to its start.
std::size_t usable(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  // The end of the text is already a boundary and has no byte to read, hence the size test. In a
  // text holding just a two-byte character, offset 1 moves to 0 and offset 2 stays.
  while (offset > 0 && offset < text.size() &&
         utf8::is_continuation(static_cast<unsigned char>(text[offset]))) {
    --offset;
  }
  return offset;
}

// Decodes the character that must fill start to end exactly. Bytes that do not decode, or decode
// to another length, give the replacement character, so malformed text still advances and never
// raises an error.
char32_t scalar_in(std::string_view text, std::size_t start, std::size_t end) {
  const auto d = utf8::decode(text, start);
  return d && d->length == end - start ? d->scalar : utf8::kReplacement;
}

// The character starting at i (i < size) and the offset after it.
std::pair<char32_t, std::size_t> char_at(std::string_view text, std::size_t i) {
  const std::size_t next = utf8::next_boundary(text, i);
  return {scalar_in(text, i, next), next};
}

// The character ending at i (i > 0) and the offset where it starts.
std::pair<char32_t, std::size_t> char_before(std::string_view text, std::size_t i) {
  const std::size_t prev = utf8::prev_boundary(text, i);
  return {scalar_in(text, prev, i), prev};
}

// The alphabetic property alone misses digits; the number categories add them along with
// characters such as a superscript two.
bool is_alnum(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Tabs and line breaks are not included, so word_end_after does not skip them along with the
// spaces after a word.
bool is_word_space(char32_t c) { return c == U' ' || c == 0xA0; }
bool is_terminator(char c) { return c == '.' || c == '!' || c == '?'; }

// A character break iterator per thread; ICU iterators are not shared between threads.
icu::BreakIterator* grapheme_iterator() {
  // Created at the first call on each thread. A failure is kept as null, so that thread uses the
  // character fallback from then on and does not try again.
  thread_local std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> bi(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(bi) : nullptr;
  }();
  return it.get();
}

enum class Direction { Back, Forward };

// The grapheme boundary before or after `offset` (0 < offset < size for Back, offset < size
// for Forward); falls back to the neighbouring character when ICU is unavailable.
std::size_t grapheme_boundary(std::string_view text, std::size_t offset, Direction dir) {
  // Computed first so that every failure below has an answer to return.
  const std::size_t fallback = dir == Direction::Back ? utf8::prev_boundary(text, offset)
                                                      : utf8::next_boundary(text, offset);
  icu::BreakIterator* bi = grapheme_iterator();
  if (!bi) return fallback;
  UErrorCode status = U_ZERO_ERROR;
  // Opening the text as UTF-8 makes the iterator count in bytes, so offsets pass in and out
  // without conversion to UTF-16.
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) return fallback;
  // The iterator outlives this call but the text may not, so the text is set anew each time before
  // a boundary is asked for.
  bi->setText(ut, status);
  std::size_t result = fallback;
  if (U_SUCCESS(status)) {
    const auto at = static_cast<int32_t>(offset);
    const int32_t b = dir == Direction::Back ? bi->preceding(at) : bi->following(at);
    // DONE means there is no boundary on that side, which leaves the edge of the text.
    if (b == icu::BreakIterator::DONE) {
      result = dir == Direction::Back ? 0 : text.size();
    } else {
      result = static_cast<std::size_t>(b);
    }
  }
  // Needed whether or not setText succeeded, since the UText was opened either way.
  utext_close(ut);
  // ICU reads stray continuation bytes as characters of their own; keep to our boundaries.
  if (dir == Direction::Back) {
    while (result > 0 && !utf8::is_char_boundary(text, result)) --result;
  } else {
    while (result < text.size() && !utf8::is_char_boundary(text, result)) ++result;
  }
  return result;
}

}  // namespace

// ---- Graphemes ----

std::size_t Paragraph::prev_grapheme_boundary(std::size_t offset) const {
  offset = usable(text, offset);
  // grapheme_boundary needs an offset above 0 when going back. For "e" followed by a two-byte
  // combining accent, offset 3 gives 0, where a step by character would give 1.
  if (offset == 0) return 0;
  return grapheme_boundary(text, offset, Direction::Back);
}

std::size_t Paragraph::next_grapheme_boundary(std::size_t offset) const {
  offset = usable(text, offset);
  // Also covers the empty text, where there is no character to step over.
  if (offset >= text.size()) return text.size();
  return grapheme_boundary(text, offset, Direction::Forward);
}

// ---- Words and sentences ----

namespace para {

// Apostrophe and underscore count, so "don't" is one word for the functions below. The ASCII
// branch answers without asking the character database.
bool is_word_char(char32_t c) {
  if (c < 0x80) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'\'' || c == U'_';
  }
  if (is_alnum(c)) return true;
  switch (c) {
    case 0x0640: case 0x0670: case 0x200C: case 0x200D:
      return true;
    default:
      break;
  }
  // Both ends of each range count. U+0300 to U+036F are combining marks, which mostly lack the
  // alphabetic property; without them a letter followed by a separate accent would end its word
  // early.
  const auto in = [c](char32_t lo, char32_t hi) { return c >= lo && c <= hi; };
  return in(0x0610, 0x061A) || in(0x064B, 0x065F) || in(0x06D6, 0x06DC) ||
         in(0x06DF, 0x06E8) || in(0x06EA, 0x06ED) || in(0x08D3, 0x08FF) || in(0x0300, 0x036F);
}

// Goes back over whatever separates words, then over the word itself. In "one, two" offset 7 gives
// 5, and offset 5 skips the space and comma and gives 0. With no word before the offset the answer
// is 0.
std::size_t word_start_before(std::string_view text, std::size_t offset) {
  std::size_t i = usable(text, offset);
  while (i > 0) {
    const auto [c, start] = char_before(text, i);
    if (is_word_char(c)) break;
    i = start;
  }
  while (i > 0) {
    const auto [c, start] = char_before(text, i);
    if (!is_word_char(c)) break;
    i = start;
  }
  return i;
}

// Each call passes one word, one symbol or no more than spaces, and then the spaces that follow.
// In "one, two" offset 0 gives 3, offset 3 passes the comma and space and gives 5, and offset 4
// gives 5 as well.
std::size_t word_end_after(std::string_view text, std::size_t offset) {
  std::size_t i = usable(text, offset);
  const std::size_t n = text.size();
  if (i >= n) return n;
  const auto skip_spaces = [&] {
    while (i < n) {
      const auto [c, next] = char_at(text, i);
      if (!is_word_space(c)) break;
      i = next;
    }
  };
  const auto [c, next] = char_at(text, i);
  // An apostrophe is a symbol only where the scan starts: "don't" is passed whole from offset 0,
  // but from offset 3 just the apostrophe is.
  if (is_word_char(c) && c != U'\'') {
    while (i < n) {
      const auto [d, after] = char_at(text, i);
      if (!is_word_char(d)) break;
      i = after;
    }
  } else if (!is_word_space(c)) {
    i = next;  // one symbol, punctuation mark or apostrophe
  }
  skip_spaces();
  return i;
}

// Grows in both directions from the offset, so an offset right behind a word still finds it. In
// "one two" offsets 0 to 3 all give 0 to 4, the trailing space included.
std::pair<std::size_t, std::size_t> word_range_at(std::string_view text, std::size_t offset) {
  offset = usable(text, offset);
  const std::size_t n = text.size();
  std::size_t start = offset;
  while (start > 0) {
    const auto [c, prev] = char_before(text, start);
    if (!is_word_char(c)) break;
    start = prev;
  }
  std::size_t end = offset;
  while (end < n) {
    const auto [c, next] = char_at(text, end);
    if (!is_word_char(c)) break;
    end = next;
  }
  // No word touches the offset, so the single character there is taken. Only at the end of the
  // text can the range be empty.
  if (start == offset && end == offset && offset < n) end = utf8::next_boundary(text, offset);
  while (end < n && text[end] == ' ') ++end;
  return {start, end};
}

std::pair<std::size_t, std::size_t> sentence_range_at(std::string_view text,
                                                      std::size_t offset) {
  offset = usable(text, offset);
  // Terminators and spaces are ASCII, so a byte scan sees every one of them and never
  // mistakes part of a multi-byte character for one.
  std::size_t start = 0;
  // Remembers that a terminator was seen until the next character that is not a space, which then
  // becomes the start. In "Hi. Yes? No" offset 5 gives start 4, and the forward scan below stops
  // behind "? " at 9.
  bool after_terminator = false;
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = text[i];
    // Skipped bytes leave the flag as it is, so any number of spaces may follow a terminator and
    // the start never falls on a continuation byte.
    if (c == ' ' || utf8::is_continuation(static_cast<unsigned char>(c))) continue;
    if (after_terminator) start = i;
    after_terminator = is_terminator(c);
  }
  std::size_t end = text.size();
  for (std::size_t i = offset; i < text.size(); ++i) {
    if (!is_terminator(text[i])) continue;
    std::size_t j = i + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    end = j;
    break;
  }
  return {start, end};
}

}  // namespace para

// ---- Word counts ----

std::size_t word_count(std::string_view text) {
  // A word is a stretch between separators with at least one letter or number in it, and is
  // counted when its separator arrives. "a - b" gives 2 and "well-known" gives 1, so the result
  // differs from counting the ranges of the functions above.
  std::size_t count = 0;
  bool has_alnum = false;
  for (std::size_t i = 0; i < text.size();) {
    // ASCII, most of most documents, without the character database: the same classes.
    if (const auto b = static_cast<unsigned char>(text[i]); b < 0x80) {
      ++i;
      if (b == ' ' || (b >= '\t' && b <= '\r')) {
        if (has_alnum) ++count;
        has_alnum = false;
      } else if ((b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z')) {
        has_alnum = true;
      }
      continue;
    }
    const auto [c, next] = char_at(text, i);
    i = next;
    // An embedded object character separates words just as white space does.
    if (c == 0xFFFC || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE)) {
      if (has_alnum) ++count;
      has_alnum = false;
    } else if (!has_alnum && is_alnum(c)) {
      has_alnum = true;
    }
  }
  // The last word has no separator behind it and is added here.
  return has_alnum ? count + 1 : count;
}

// ---- Proofing text ----

std::string proofing_text(const Paragraph& p) {
  // The result has the same byte length as the paragraph's text, so an offset found in it applies
  // to the paragraph unchanged. Deleted text and object characters are overwritten byte for byte:
  // a deleted two-byte character becomes two \x01 bytes.
  const std::string_view text = p.text;
  std::string out;
  out.reserve(text.size());
  std::size_t run = 0;
  std::uint64_t run_end = p.runs.empty() ? 0 : p.runs[0].len;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = utf8::next_boundary(text, i);
    // A loop, not a single step, because runs of length 0 have to be passed. A character belongs
    // to the run that holds its first byte.
    while (run < p.runs.size() && run_end <= i) {
      ++run;
      if (run < p.runs.size()) {
        const std::uint64_t len = p.runs[run].len;
        // Held at the maximum on overflow; a wrapped sum would be small and make the loop leave
        // the run too early.
        run_end = len > UINT64_MAX - run_end ? UINT64_MAX : run_end + len;
      }
    }
    // Text beyond the last run takes the properties of the paragraph mark, so it is blanked when
    // the mark is deleted.
    const CharProps& props = run < p.runs.size() ? p.runs[run].props : p.mark;
    const bool blank = props.del.has_value() || scalar_in(text, i, next) == 0xFFFC;
    if (blank) {
      out.append(next - i, '\x01');
    } else {
      out.append(text.substr(i, next - i));
    }
    i = next;
  }
  return out;
}

}  // namespace doc
