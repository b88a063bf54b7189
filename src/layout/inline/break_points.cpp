// Break opportunities, hyphenation points and the exclusion helpers of line breaking.
#include <algorithm>
#include <array>

#include "layout/inline/linebreak.h"
#include "layout/inline/unicode.h"

namespace layout {

namespace {

// Characters a line may not start with under kinsoku.
constexpr std::array<char32_t, 40> kNoLineStart{
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x309B, 0x309C, 0x30FD, 0x30FE, 0x309D,
    0x309E, 0x3005, 0x303B, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301E, 0x301F,
    0xFF09, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF9E, 0xFF9F, 0xFF05, 0xFFE0};
// Characters a line may not end with under kinsoku.
constexpr std::array<char32_t, 18> kNoLineEnd{0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A,
                                              0x301D, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62, 0xFF04, 0xFFE1, 0xFFE5};

// Linear on purpose: neither list is in ascending order (U+FF05 follows U+FF9F), so a binary
// search would miss entries.
template <std::size_t N>
bool listed(const std::array<char32_t, N>& list, char32_t c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// U+3000 and the combining sound marks U+3099 and U+309A fall in gaps of these ranges, so the
// breaks added between CJK neighbours never part a mark from its kana. Hangul syllables are
// outside too.
bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3001 && c <= 0x303F) || (c >= 0x3040 && c <= 0x3098) ||
         (c >= 0x309B && c <= 0x30FF) || (c >= 0x3100 && c <= 0x312F) || (c >= 0x3190 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF01 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// OR with 0x20 folds ASCII capitals onto small letters. CJK is refused before the Unicode lookup
// because ideographs also count as alphabetic.
bool is_word(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (is_cjk(c)) return false;
  // No letter lies between U+0080 and U+00A9 and no number between U+0080 and U+00B1, so the
  // bounds merely save lookups.
  return (c > 0xA9 && unicode::is_alphabetic(c)) || (c > 0xB1 && unicode::is_number(c));
}

// The character that ends just before `offset`; offset must be above 0.
unicode::Char char_before(std::string_view text, std::size_t offset) {
  // Steps back over continuation bytes to the lead byte, four bytes at most, so malformed text
  // cannot send it further. For a three-byte character ending at offset 3, i goes 2, 1, 0.
  std::size_t i = offset - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && offset - i < 4) --i;
  return unicode::decode(text, i);
}

// Both apostrophes count, which keeps "don't" one word of five characters; digits end a word.
bool is_hyphenation_letter(char32_t c) {
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '\'';
  return c == 0x2019 || (c > 0xA9 && unicode::is_alphabetic(c));
}

}  // namespace

// Tests the character on each side of the offset. At 0 there is only a following one and at the
// end only a preceding one.
bool kinsoku_allows(std::string_view text, std::size_t offset) {
  // Every listed character lies above U+3000, whose UTF-8 form starts with 0xE3 or above.
  if (offset < text.size() && static_cast<unsigned char>(text[offset]) >= 0xE3 &&
      listed(kNoLineStart, unicode::decode(text, offset).c)) {
    return false;
  }
  // This byte is the last of its character, so the lead byte bound of 0xE3 does not apply; 0x80
  // just rules out ASCII.
  if (offset > 0 && offset <= text.size() && static_cast<unsigned char>(text[offset - 1]) >= 0x80 &&
      listed(kNoLineEnd, char_before(text, offset).c)) {
    return false;
  }
  return true;
}

bool is_word_char(std::string_view text, std::size_t offset) {
  // The end of the text counts as no word character, so callers may ask about any offset.
  if (offset >= text.size()) return false;
  return is_word(unicode::decode(text, offset).c);
}

namespace {

// Whether the opportunity at `o` stays: not at the ends, not after a slash before a letter or
// digit, and not where kinsoku forbids it.
bool opportunity_kept(std::string_view text, std::size_t o, bool kinsoku) {
  if (o == 0 || o >= text.size()) return false;
  // A byte equal to '/' is never part of a longer UTF-8 character. "and/or" gets no break after
  // the slash, while "a/(b)" keeps one. Unlike is_word, this has no exception for CJK.
  if (text[o - 1] == '/') {
    const char32_t next = unicode::decode(text, o).c;
    if (next < 0x80 ? ((next >= '0' && next <= '9') || ((next | 0x20) >= 'a' && (next | 0x20) <= 'z'))
                    : (unicode::is_alphabetic(next) || unicode::is_number(next))) {
      return false;
    }
  }
  return !kinsoku || kinsoku_allows(text, o);
}

}  // namespace

std::vector<std::size_t> filter_break_opportunities(std::string_view text, std::vector<std::size_t> breaks,
                                                    bool kinsoku, bool word_wrap) {
  std::vector<std::size_t> out = std::move(breaks);
  // Only the given breaks are filtered. Those added below skip the slash and kinsoku tests.
  std::erase_if(out, [&](std::size_t o) { return !opportunity_kept(text, o, kinsoku); });
  // With kinsoku off, any two neighbouring CJK characters may part, even before a full stop: "日本。"
  // gets breaks at 3 and 6.
  if (!kinsoku) {
    bool prev_cjk = false;
    for (std::size_t i = 0; i < text.size();) {
      const auto ch = unicode::decode(text, i);
      const bool cjk = is_cjk(ch.c);
      if (cjk && prev_cjk) out.push_back(i);
      prev_cjk = cjk;
      i += ch.length;
    }
  }
  // Without word wrap a word may be cut anywhere between its graphemes, so "abc" gets 1 and 2.
  // Whole graphemes are stepped over so that a base letter keeps its marks.
  if (!word_wrap) {
    const auto starts = grapheme_starts(text);
    for (std::size_t g = 1; g < starts.size(); ++g) {
      if (is_word_char(text, starts[g - 1]) && is_word_char(text, starts[g])) out.push_back(starts[g]);
    }
  }
  // set_line_flags walks the clusters forward once and needs ascending offsets; an added break may
  // repeat a given one.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::size_t> soft_hyphen_points(std::string_view text, std::size_t base) {
  std::vector<std::size_t> out;
  for (std::size_t i = text.find("\xC2\xAD"); i != std::string_view::npos; i = text.find("\xC2\xAD", i + 2)) {
    // The point lies after the two-byte soft hyphen, which stays on the first line: found at byte
    // 2 with base 10, it gives 14.
    out.push_back(base + i + 2);
  }
  return out;
}

// Maps a character's index to its byte offset. The word's end is not in the list, so its size is
// the number of characters.
std::vector<std::size_t> char_offsets(std::string_view word, std::size_t offset) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < word.size(); i += unicode::decode(word, i).length) out.push_back(offset + i);
  return out;
}

std::vector<std::size_t> automatic_hyphenation_points(std::string_view text, const HyphenBreaker& breaker) {
  std::vector<std::size_t> out;
  if (!breaker) return out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto ch = unicode::decode(text, i);
    if (!is_hyphenation_letter(ch.c)) {
      i += ch.length;
      continue;
    }
    const std::size_t start = i;
    std::size_t count = 0;
    bool rtl = false;
    while (i < text.size()) {
      ch = unicode::decode(text, i);
      if (!is_hyphenation_letter(ch.c)) break;
      rtl = rtl || unicode::is_strong_rtl(ch.c);
      ++count;
      i += ch.length;
    }
    // Short words and words holding any strong right-to-left letter are left whole. The inner loop
    // has already moved i past the word, so continuing cannot loop forever.
    if (count < 5 || rtl) continue;
    const std::string_view word = text.substr(start, i - start);
    const auto chars = char_offsets(word, start);
    // The breaker answers in characters, not bytes. For "naïve" at byte 10, k = 3 becomes 14
    // because the ï takes two bytes. Index 0 and indices past the last character would cut nothing
    // and are dropped.
    for (const std::size_t k : breaker(word)) {
      if (k > 0 && k < chars.size()) out.push_back(chars[k]);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The points must be ascending for the binary search. A point inside a cluster, as within a
// ligature, equals no cluster end and is dropped.
std::vector<std::uint32_t> hyphen_clusters(const ClusterList& clusters, std::span<const std::size_t> points) {
  std::vector<std::uint32_t> out;
  if (points.empty()) return out;
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    const Cluster c = clusters[k];
    if (c.kind != ClusterKind::Text && c.kind != ClusterKind::ZeroWidth) continue;
    if (std::binary_search(points.begin(), points.end(), static_cast<std::size_t>(c.end))) {
      out.push_back(static_cast<std::uint32_t>(k));
    }
  }
  return out;
}

std::vector<Exclusion> exclusions_on_line(std::span<const Exclusion> exclusions, float y, float band, float left,
                                          float right) {
  std::vector<Exclusion> out;
  for (const auto& e : exclusions) {
    // Strict comparisons: edges that only touch do not count. For y = 100 and band 12, exclusions
    // spanning 90 to 100 or 112 to 130 are both left out.
    if (e.top < y + band && e.bottom > y && e.right > left && e.left < right) out.push_back(e);
  }
  return out;
}

// Each interval yields none, one or two pieces, in the given order: (0, 100) less 30 to 50 gives
// (0, 30) and (50, 100), and a fully covered interval vanishes.
std::vector<std::pair<float, float>> subtract_exclusion(const std::vector<std::pair<float, float>>& intervals,
                                                        const Exclusion& e) {
  std::vector<std::pair<float, float>> out;
  for (const auto& [a, b] : intervals) {
    if (e.right <= a || e.left >= b) {
      out.emplace_back(a, b);
      continue;
    }
    const float first_end = std::min(e.left, b);
    const float second_start = std::max(e.right, a);
    if (first_end > a) out.emplace_back(a, first_end);
    if (b > second_start) out.emplace_back(second_start, b);
  }
  return out;
}

std::vector<std::size_t> expandable_spaces(const ClusterList& clusters, std::span<const float> positions,
                                           std::size_t line_first, std::size_t from, std::size_t to,
                                           float trimmed_end) {
  std::vector<std::size_t> out;
  for (std::size_t k = from; k < to; ++k) {
    // Positions are counted from line_first while k counts from the paragraph's start: with
    // line_first 40, cluster 45 reads positions[5]. Spaces starting at trimmed_end or later are
    // trailing and must not stretch; the 0.01 absorbs float rounding.
    if (clusters[k].kind == ClusterKind::Space && positions[k - line_first] < trimmed_end - 0.01f) out.push_back(k);
  }
  return out;
}

std::vector<std::pair<std::size_t, float>> compressible_spaces(const ClusterList& clusters,
                                                               std::span<const float> positions,
                                                               std::size_t line_first, std::size_t from,
                                                               std::size_t to, float trimmed_end) {
  std::vector<std::pair<std::size_t, float>> out;
  // Sharing the test above means a space can shrink exactly when it can stretch.
  for (const std::size_t k : expandable_spaces(clusters, positions, line_first, from, to, trimmed_end)) {
    out.emplace_back(k, clusters[k].advance);
  }
  return out;
}

void set_line_flags(ParagraphLayout& L, const VisibleText& visible, std::string_view paragraph_text) {
  const std::string_view text = visible.mapped ? std::string_view(visible.text) : paragraph_text;
  const doc::EffectiveParaFormat& f = *L.format;
  ClusterList& clusters = L.clusters;
  const std::size_t n = clusters.size();
  // A line may end after a cluster that ends at a break point, and after every tab and object.
  std::size_t i = 0;
  // i is kept between calls, so all points together cost one pass, provided they ascend. With
  // cluster ends 2, 4, 6, 9 and points 4 and 9, the first call flags the second cluster and stops
  // at the third, where the next call resumes.
  const auto flag_up_to = [&](std::size_t point) {
    for (; i < n; ++i) {
      const std::uint32_t end = clusters.text_end(i);
      if (end > point) break;
      const ClusterKind kind = clusters.kind(i);
      if (end == point || kind == ClusterKind::Tab || kind == ClusterKind::Object) clusters.set_line_flag(i);
    }
  };
  const auto at_break = [&](std::size_t b) {
    // Points are offsets in the visible text, clusters use paragraph offsets; a point without a
    // counterpart is skipped.
    if (auto p = visible.to_paragraph(b)) flag_up_to(*p);
  };
  // With both settings on, the filter would only remove points, so each can be judged alone
  // without building a list.
  if (f.kinsoku && f.wordWrap) {
    // The usual case, one point at a time: a long paragraph has millions.
    for_each_line_break(text, [&](std::size_t b) {
      if (opportunity_kept(text, b, true)) at_break(b);
    });
  } else {
    for (const std::size_t b : filter_break_opportunities(text, line_break_offsets(text), f.kinsoku, f.wordWrap)) {
      at_break(b);
    }
  }
  // Tabs and objects after the last break point still need their flag.
  for (; i < n; ++i) {
    const ClusterKind kind = clusters.kind(i);
    if (kind == ClusterKind::Tab || kind == ClusterKind::Object) clusters.set_line_flag(i);
  }
}

void set_hyphen_clusters(ParagraphLayout& L, const VisibleText& visible, std::string_view paragraph_text,
                         bool automatic, const HyphenBreaker& breaker) {
  const std::string_view text = visible.mapped ? std::string_view(visible.text) : paragraph_text;
  std::vector<std::size_t> raw = soft_hyphen_points(text, 0);
  if (automatic) {
    const auto more = automatic_hyphenation_points(text, breaker);
    raw.insert(raw.end(), more.begin(), more.end());
  }
  // L.hyphen_clusters is left as it was when there is no point.
  if (raw.empty()) return;
  std::vector<std::size_t> points;
  for (const std::size_t p : raw) {
    if (auto q = visible.to_paragraph(p)) points.push_back(*q);
  }
  // Soft hyphens come first and automatic points after them, so the joined list is unordered until
  // sorted here, and the search in hyphen_clusters depends on order.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  L.hyphen_clusters = hyphen_clusters(L.clusters, points);
  for (const auto k : L.hyphen_clusters) L.clusters.set_line_flag(k);
}

}  // namespace layout
