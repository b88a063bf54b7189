// Spelling: word tokens, the token check, spelling marks and suggestions.
#include <algorithm>
#include <array>

#include "base/unicode_case.h"
#include "base/utf8.h"
#include "proof/dict.h"
#include "proof/hyphen.h"
#include "proof/unicode.h"

namespace proof::dict {

namespace {

constexpr char32_t kRightQuote = 0x2019;

// The hyphen is not included; word_tokens adds it itself, so that compounds stay in one token.
bool is_word_char(char32_t c) {
  return c == U'\'' || c == kRightQuote || uni::is_alphabetic(c) || uni::is_number(c);
}

bool is_alnum(char32_t c) { return uni::is_alphabetic(c) || uni::is_number(c); }

struct Char {
  char32_t c;
  std::size_t at;  // byte offset
  std::size_t len;
};

Char char_at(std::string_view text, std::size_t i) {
  const auto d = uni::char_at(text, i);
  return {d.scalar, i, d.length};
}

// The character ending just before byte i.
Char char_before(std::string_view text, std::size_t i) {
  return char_at(text, base::utf8::prev_boundary(text, i));
}

// Shrinks [start, end) while the first or last character matches.
template <class Pred>
void trim_range(std::string_view text, std::size_t& start, std::size_t& end, Pred drop) {
  // When every character matches, this loop brings start up to end and the second one does not
  // run, leaving an empty range.
  while (start < end) {
    const Char c = char_at(text, start);
    if (!drop(c.c)) break;
    start += c.len;
  }
  while (end > start) {
    const Char c = char_before(text, end);
    if (!drop(c.c)) break;
    end = c.at;
  }
}

}  // namespace

std::vector<WordToken> word_tokens(std::string_view text) {
  std::vector<WordToken> out;
  const auto edge = [](char32_t c) { return c == U'\'' || c == kRightQuote || c == U'-'; };
  std::size_t run_start = std::string_view::npos;
  // Takes end by value because trimming moves it. "well-known--" gives the token 0..10, while a
  // run of hyphens alone trims to nothing and adds no token.
  const auto close = [&](std::size_t end) {
    std::size_t start = run_start;
    trim_range(text, start, end, edge);
    if (start < end) out.push_back({start, end});
    run_start = std::string_view::npos;
  };
  for (std::size_t i = 0; i < text.size();) {
    const Char c = char_at(text, i);
    const bool inside = c.c == U'-' || is_word_char(c.c);
    if (inside && run_start == std::string_view::npos) run_start = i;
    if (!inside && run_start != std::string_view::npos) close(i);
    i += c.len;
  }
  // A run that reaches the end of the text meets no outside character to close it.
  if (run_start != std::string_view::npos) close(text.size());
  return out;
}

bool token_is_correct(std::string_view token, const Sources& sources) {
  std::size_t start = 0, end = token.size();
  // Two passes: the first stops at letters, numbers and apostrophes, the second then strips
  // apostrophes. A token with nothing left counts as correct below, having fewer than two
  // characters.
  trim_range(token, start, end, [](char32_t c) { return !is_alnum(c) && c != U'\''; });
  trim_range(token, start, end, [](char32_t c) { return c == U'\''; });
  const std::string_view t = token.substr(start, end - start);

  std::size_t chars = 0;
  bool digit = false, letter = false, lower = false, non_ascii = false, ascii_letter = false;
  for (std::size_t i = 0; i < t.size();) {
    const Char c = char_at(t, i);
    ++chars;
    // Only the ASCII digits set this flag, while the letter and case flags follow Unicode.
    digit |= c.c >= U'0' && c.c <= U'9';
    letter |= uni::is_alphabetic(c.c);
    lower |= uni::is_lowercase(c.c);
    non_ascii |= c.c >= 0x80;
    ascii_letter |= c.c < 0x80 && uni::is_alphabetic(c.c);
    i += c.len;
  }
  // From here to the lookup, true means that the token is not judged, not that it is known. Single
  // characters, anything with a digit and tokens without letters pass.
  if (chars < 2 || digit || !letter) return true;
  // Short words without a lower-case letter pass as abbreviations: "NASA" is not looked up, but
  // "SEPARATE", with eight characters, is.
  if (!lower && chars < 7) return true;
  // Words written wholly outside ASCII, such as Cyrillic ones, pass; "café" has ASCII letters and
  // is looked up.
  if (non_ascii && !ascii_letter) return true;

  // The word lists hold lower-case words with straight apostrophes and are compared by bytes, so
  // this must come before any lookup.
  const std::string normal = uni::straighten_apostrophes(uni::to_lower(t));
  // The loader drops hyphens from dictionary words, so a hyphenated word that matches whole
  // normally comes from the user dictionary.
  if (is_word_known(normal, sources)) return true;
  if (normal.find('-') == std::string::npos) return false;
  std::string_view rest = normal;
  while (true) {
    const std::size_t dash = rest.find('-');
    const std::string_view piece = rest.substr(0, dash);
    // Empty pieces from doubled hyphens are skipped. The exemptions above do not apply to pieces:
    // for "e-mail", both "e" and "mail" have to be known.
    if (!piece.empty() && !is_word_known(piece, sources)) return false;
    if (dash == std::string_view::npos) return true;
    rest.remove_prefix(dash + 1);
  }
}

bool token_is_correct(std::string_view token) { return token_is_correct(token, builtin_sources()); }

std::vector<ProofMark> check_spelling(std::string_view text, const Sources& sources) {
  std::vector<ProofMark> marks;
  for (const WordToken& token : word_tokens(text)) {
    // Widens the token to the white space on both sides, because an address is split into several
    // tokens. In "user@host" neither token contains the "@", but the chunk around each does, so
    // both are skipped.
    std::size_t chunk_start = token.start, chunk_end = token.end;
    while (chunk_start > 0) {
      const Char c = char_before(text, chunk_start);
      if (uni::is_white_space(c.c)) break;
      chunk_start = c.at;
    }
    while (chunk_end < text.size()) {
      const Char c = char_at(text, chunk_end);
      if (uni::is_white_space(c.c)) break;
      chunk_end += c.len;
    }
    const std::string_view chunk = text.substr(chunk_start, chunk_end - chunk_start);
    if (chunk.find("://") != std::string_view::npos || chunk.find('@') != std::string_view::npos ||
        chunk.starts_with("www."))
      continue;
    // Marks carry no suggestions; those come from suggest, which walks the whole dictionary for
    // each word.
    if (!token_is_correct(text.substr(token.start, token.end - token.start), sources))
      marks.push_back({"Possible spelling mistake", {}, token.start, token.end, ProofKind::Spelling});
  }
  return marks;
}

std::vector<ProofMark> check_spelling(std::string_view text) { return check_spelling(text, builtin_sources()); }

// ---- suggestions ----

namespace {

// Sets the row size in restricted_distance, so a longer query must be turned away before it gets
// there.
constexpr std::size_t kMaxQuery = 40;

struct Candidate {
  std::size_t entry;
  std::size_t distance;
  bool first_differs;
  std::size_t length_gap;
};

// Optimal string alignment distance when it is at most 2, or nothing. Only the band of cells
// within 2 of the diagonal can hold such values; every other cell counts as 3, and a row
// whose band is all above 2 gives the word up.
template <class Text>
std::optional<std::size_t> restricted_distance(const Text& q, const Text& d) {
  // Values are capped at 3, which stands for anything above 2, so a byte per cell is enough.
  constexpr std::uint8_t kOver = 3;
  // A row has 44 cells. With a query of at most 40 characters and an entry at most two longer, the
  // highest column used is 42.
  constexpr std::size_t kWidth = kMaxQuery + 3;
  using Row = std::array<std::uint8_t, kWidth + 1>;
  Row rows[3];  // rows i - 2, i - 1 and i, rotating
  const std::size_t n = q.size(), m = d.size();
  rows[0].fill(kOver);
  for (std::size_t j = 0; j <= std::min<std::size_t>(m, 2); ++j) rows[0][j] = static_cast<std::uint8_t>(j);
  rows[2].fill(kOver);
  for (std::size_t i = 1; i <= n; ++i) {
    Row& row = rows[i % 3];
    const Row& above = rows[(i - 1) % 3];
    // i + 1 and i - 2 are equal modulo 3, so this is the row two back, still intact because the
    // current row overwrites the one before it.
    const Row& above2 = rows[(i + 1) % 3];
    row.fill(kOver);
    if (i <= 2) row[0] = static_cast<std::uint8_t>(i);
    std::uint8_t row_min = row[0];
    // Cells outside the band keep the 3 from fill, so reading a neighbour just past its edge never
    // yields a low value.
    const std::size_t from = i > 2 ? i - 2 : 1, to = std::min(m, i + 2);
    for (std::size_t j = from; j <= to; ++j) {
      const int cost = q[i - 1] == d[j - 1] ? 0 : 1;
      int v = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
      // Swapped neighbours cost one edit. For "teh" and "the", at i = 3 and j = 3, the cell two
      // rows and two columns back is 0, so the distance is 1.
      if (i > 1 && j > 1 && q[i - 1] == d[j - 2] && q[i - 2] == d[j - 1]) v = std::min(v, above2[j - 2] + 1);
      row[j] = static_cast<std::uint8_t>(std::min<int>(v, kOver));
      row_min = std::min(row_min, row[j]);
    }
    // A swap reaches back two rows but is not lost here: it needs a value of at most 1 there,
    // which would have given the next row a cell of at most 2.
    if (row_min > 2) return std::nullopt;
  }
  const std::uint8_t result = rows[n % 3][m];
  if (result > 2) return std::nullopt;
  return result;
}

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::vector<std::string> suggest(std::string_view word, std::size_t limit, const HyphenationDictionary& dict) {
  if (limit == 0) return {};
  const std::string lowered = uni::to_lower(word);
  const std::u32string q = uni::decode(lowered);
  const std::size_t n = q.size();
  // The length limit counts characters after lower-casing, and it keeps the distance rows within
  // bounds.
  if (n == 0 || n > kMaxQuery) return {};

  std::vector<Candidate> kept;
  const bool ascii_query = is_ascii(lowered);
  const std::string_view q_bytes = lowered;
  std::u32string d;
  for (std::size_t e = 0; e < dict.count(); ++e) {
    const std::string_view entry = dict.word_at(e);
    // The character count is at most the byte count and at least a quarter of it.
    if (entry.size() + 2 < n || (entry.size() + 3) / 4 > n + 2) continue;
    std::optional<std::size_t> distance;
    std::size_t m = entry.size();
    bool first_differs = true;
    // When both sides are ASCII, bytes are characters, so the entry is compared in place without
    // decoding.
    if (ascii_query && is_ascii(entry)) {
      // The byte check above has already ruled out entries more than two shorter, so only the
      // upper bound is left to test.
      if (m > n + 2) continue;
      distance = restricted_distance(q_bytes, entry);
      first_differs = m == 0 || entry[0] != q_bytes[0];
    } else {
      m = base::utf8::scalar_count(entry);
      if (m > n + 2 || n > m + 2) continue;
      // The same buffer serves every entry, which saves an allocation on each pass.
      d.clear();
      for (std::size_t i = 0; i < entry.size();) {
        const auto c = uni::char_at(entry, i);
        d.push_back(c.scalar);
        i += c.length;
      }
      distance = restricted_distance(q, d);
      first_differs = d.empty() || d[0] != q[0];
    }
    if (!distance) continue;
    kept.push_back({e, *distance, first_differs, m > n ? m - n : n - m});
  }
  // Fewer edits come first, then the same first letter, then the closer length. Byte order settles
  // what remains, so distinct words always come out in the same order.
  std::sort(kept.begin(), kept.end(), [&](const Candidate& a, const Candidate& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.first_differs != b.first_differs) return !a.first_differs;
    if (a.length_gap != b.length_gap) return a.length_gap < b.length_gap;
    return dict.word_at(a.entry) < dict.word_at(b.entry);
  });
  if (kept.size() > limit) kept.resize(limit);

  // The case of the query: all capitals, a capital first letter, or as in the dictionary.
  const std::u32string original = uni::decode(word);
  const bool any_lower = std::any_of(original.begin(), original.end(), uni::is_lowercase);
  // One capital letter alone is treated as a capital first letter, so "A" does not turn its
  // suggestions into all capitals.
  const bool all_caps = !any_lower && n > 1;
  const bool first_cap = !original.empty() && uni::is_uppercase(original[0]);
  std::vector<std::string> out;
  out.reserve(kept.size());
  for (const Candidate& c : kept) {
    const std::string_view entry = dict.word_at(c.entry);
    if (all_caps) {
      out.push_back(uni::to_upper(entry));
    } else if (first_cap && !entry.empty()) {
      const auto first = uni::char_at(entry, 0);
      std::string s;
      base::append_char_uppered(s, first.scalar);
      // Continues after the first character by its byte length, since that character may take
      // several bytes.
      s.append(entry.substr(first.length));
      out.push_back(std::move(s));
    } else {
      out.emplace_back(entry);
    }
  }
  return out;
}

std::vector<std::string> suggest(std::string_view word, std::size_t limit) {
  return suggest(word, limit, hyphen::dictionary());
}

}  // namespace proof::dict
