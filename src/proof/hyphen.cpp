/*
 * Finds where words may be hyphenated, in two stages: hyphenate_chars collects the points of each
 * word, and filter then drops those the options forbid. For one word, word_points tries its
 * sources in a fixed order, and the first that knows the word ends the search, even if it allows
 * no break. The pattern set travels as a callable, so the built-in one is parsed only when a word
 * gets past the dictionary. Positions count code points of the decoded text, not bytes.
 */
#include "proof/hyphen.h"

#include <algorithm>
#include <mutex>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/utf8.h"
#include "proof/builtin_data.h"
#include "proof/unicode.h"

namespace proof::hyphen {

dict::HyphenationDictionary load_dictionary_or_empty(std::span<const std::uint8_t> stored) {
  auto loaded = dict::load_hyphenation_dictionary(stored);
  if (loaded) return std::move(*loaded);
  try {
    base::target_logger("scrivano_proof::hyphen")->error("{}", loaded.error().text);
  } catch (...) {
    // Logging must not keep the program from going on without the dictionary.
  }
  return {};
}

const dict::HyphenationDictionary& dictionary() {
  // If the initialiser throws, call_once leaves the flag unset and the next call tries again. A
  // damaged dictionary doesn't throw on that account: it becomes an empty one and counts as done.
  static std::once_flag once;
  static dict::HyphenationDictionary instance;
  std::call_once(once, [] { instance = load_dictionary_or_empty(stored_dictionary()); });
  return instance;
}

const patterns::HyphenPatterns& pattern_set() {
  static std::once_flag once;
  static patterns::HyphenPatterns instance;
  std::call_once(once, [] { instance = patterns::HyphenPatterns::parse(stored_patterns()); });
  return instance;
}

std::span<const std::uint8_t> stored_dictionary() { return builtin::dictionary_bytes(); }
std::string_view stored_patterns() { return builtin::pattern_text(); }
std::span<const BuiltinLicence> builtin_data_licences() { return builtin::licences(); }

namespace {

bool is_apostrophe(char32_t c) { return c == U'\'' || c == 0x02BC || c == 0x2019; }
bool is_letter(char32_t c) { return uni::is_alphabetic(c); }
// Expects lower-case input. Everything outside ASCII counts as a vowel, so "é" does, but so does
// "ñ"; "y" is a vowel in any position.
bool is_vowel(char32_t c) {
  return c >= 0x80 || c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u' || c == U'y';
}

// A word of the text: [start, end) in characters, the run trimmed of apostrophes.
struct WordSpan {
  std::size_t start;
  std::size_t end;
  // End of the untrimmed run: for "dogs'" end is 4 and run_end is 5.
  std::size_t run_end;
};

// The words of a text in order (steps: skip non-letters, take the run, trim apostrophes).
template <class Fn>
void for_each_word(const std::u32string& text, Fn fn) {
  for (std::size_t i = 0; i < text.size();) {
    if (!is_letter(text[i]) && !is_apostrophe(text[i])) {
      ++i;
      continue;
    }
    std::size_t run_end = i;
    while (run_end < text.size() && (is_letter(text[run_end]) || is_apostrophe(text[run_end]))) ++run_end;
    // A run made only of apostrophes trims to an empty span (s == t), which still reaches fn, so
    // callers must cope with a length of 0.
    std::size_t s = i, t = run_end;
    while (s < t && is_apostrophe(text[s])) ++s;
    while (t > s && is_apostrophe(text[t - 1])) --t;
    fn(WordSpan{s, t, run_end});
    // Continuing from the untrimmed end keeps trailing apostrophes from being read as a new run.
    // The run holds at least one character, so the loop advances.
    i = run_end;
  }
}

// Consonant pairs that stay on one line; the order matters, so "st" matches and "ts" does not.
bool inseparable(char32_t a, char32_t b) {
  static constexpr std::u32string_view kPairs[] = {U"ch", U"gh", U"ph", U"sh", U"th", U"wh", U"bl", U"cl",
                                                   U"fl", U"gl", U"kl", U"pl", U"sl", U"br", U"cr", U"dr",
                                                   U"fr", U"gr", U"kr", U"pr", U"tr", U"sc", U"sk", U"sp",
                                                   U"st"};
  return std::any_of(std::begin(kPairs), std::end(kPairs), [&](std::u32string_view p) { return p[0] == a && p[1] == b; });
}

// Fallback rules on vowels (V) and consonants (C). A break goes before j in V|CV ("ba-ker"),
// before an inseparable pair in V|CCV ("fa-ther"), between two separable consonants in VC|CV
// ("win-ter"), and between doubled consonants whatever follows them ("let-ter").
void letter_pair_points(std::u32string_view w, std::vector<std::size_t>& out) {
  const std::size_t n = w.size();
  const auto ends = [&](std::u32string_view s) { return w.ends_with(s); };
  // Where a final "e", "ed" or "es" begins; its vowel does not count as a syllable. For "baked" e
  // is 3.
  const std::size_t e = ends(U"ed") || ends(U"es") ? n - 2 : ends(U"e") ? n - 1 : n;
  // Both tests are false past the end, so j + 1 and j + 2 need no check of their own.
  const auto vowel = [&](std::size_t i) { return i < n && is_vowel(w[i]); };
  const auto consonant = [&](std::size_t i) { return i < n && !is_vowel(w[i]); };
  for (std::size_t j = 1; j < n; ++j) {
    bool candidate = (vowel(j - 1) && consonant(j) && vowel(j + 1)) ||
                     (vowel(j - 1) && consonant(j) && consonant(j + 1) && inseparable(w[j], w[j + 1]) && vowel(j + 2));
    if (!candidate && j >= 2) {
      candidate = (vowel(j - 2) && consonant(j - 1) && consonant(j) && w[j - 1] != w[j] &&
                   !inseparable(w[j - 1], w[j]) && vowel(j + 1)) ||
                  (vowel(j - 2) && consonant(j - 1) && consonant(j) && w[j - 1] == w[j]);
    }
    if (!candidate) continue;
    bool has_vowel = false;
    // The part after the break needs a vowel before e. "baker" keeps point 2 through its "e",
    // while "baked" loses it because only "k" lies in [2, 3).
    for (std::size_t k = j; k < e && !has_vowel; ++k) has_vowel = is_vowel(w[k]);
    if (has_vowel) out.push_back(j);
  }
}

// Bit i stands for a break before character i, so a mask of 8 gives point 3. Bit 0 is ignored, as
// are bits at or past the word's end; the cap of 64 keeps the shift defined.
void mask_points(std::uint64_t mask, std::size_t below, std::vector<std::size_t>& out) {
  for (std::size_t i = 1; i < std::min<std::size_t>(below, 64); ++i)
    if (mask & (std::uint64_t{1} << i)) out.push_back(i);
}

// The points (1 to n - 1) of one normalised word.
template <class Patterns>
void word_points(std::u32string_view w, const dict::HyphenationDictionary& dictionary, Patterns patterns,
                 std::vector<std::size_t>& out) {
  const std::size_t n = w.size();
  std::string bytes;
  for (char32_t c : w) base::utf8::append(bytes, c);
  // A stored mask of 0 still counts as found: the word gets no points and no later rule runs.
  if (const auto mask = dictionary.find(bytes)) {
    mask_points(*mask, n, out);
    return;
  }
  // Tried in this order: "boxes" looks up "boxe" and then "box". "'s" precedes "s" so that "dog's"
  // is looked up as "dog" rather than "dog'".
  static constexpr std::u32string_view kEndings[] = {U"'s", U"s", U"es", U"ed", U"d"};
  for (const auto ending : kEndings) {
    if (!w.ends_with(ending) || n - ending.size() < 2) continue;
    const std::u32string_view stem = w.substr(0, n - ending.size());
    std::string stem_bytes;
    for (char32_t c : stem) base::utf8::append(stem_bytes, c);
    if (const auto mask = dictionary.find(stem_bytes)) {
      // A stem is a prefix of the word, so its points hold unchanged. Limiting them to the stem's
      // size means no break falls between stem and ending.
      mask_points(*mask, stem.size(), out);
      return;
    }
  }
  const patterns::HyphenPatterns& set = patterns();
  if (!set.patterns.empty()) {
    // No values means some character has no letter code; only then, or with an empty set, do the
    // letter-pair rules get their turn.
    if (const auto values = set.values(w)) {
      // Odd values allow a break and even ones forbid it. Entries 0 and n are the word's own edges
      // and are skipped.
      for (std::size_t p = 1; p < n; ++p)
        if ((*values)[p] % 2 == 1) out.push_back(p);
      return;
    }
  }
  if (n >= 4 && std::none_of(w.begin(), w.end(), [](char32_t c) { return c == U'\''; }))
    letter_pair_points(w, out);
}

template <class Patterns>
std::vector<std::size_t> hyphenate_chars(const std::u32string& text, const dict::HyphenationDictionary& dictionary,
                                         Patterns patterns) {
  std::vector<std::size_t> out;
  std::u32string word;
  std::vector<std::size_t> points;
  for_each_word(text, [&](const WordSpan& span) {
    // Also drops the empty spans of runs that hold only apostrophes.
    if (span.end - span.start < 2) return;
    word.clear();
    for (std::size_t i = span.start; i < span.end; ++i) {
      const char32_t c = text[i];
      // One character in, one out: this keeps word[p] lined up with text[span.start + p], which
      // the shift back to text positions relies on.
      word.push_back(is_apostrophe(c)                ? U'\''
                     : c >= U'A' && c <= U'Z'         ? c + 32
                     : c >= 0xC0                      ? uni::lower_first(c)
                                                      : c);
    }
    points.clear();
    word_points(word, dictionary, patterns, points);
    for (std::size_t p : points) {
      // No break directly before or after an apostrophe, whichever source proposed it. Points lie
      // in 1 to n - 1, so both indices are valid.
      if (word[p - 1] == U'\'' || word[p] == U'\'') continue;
      out.push_back(span.start + p);
    }
  });
  return out;
}

template <class Patterns>
std::vector<std::size_t> filter(const std::u32string& text, const HyphenationOptions& options,
                                const dict::HyphenationDictionary& dictionary, Patterns patterns) {
  std::vector<std::size_t> points = hyphenate_chars(text, dictionary, patterns);
  if (points.empty()) return points;
  const std::size_t n = text.size();
  // Running totals: entry k counts the matches in the first k characters, so any stretch [s, t) is
  // counted by one subtraction.
  std::vector<std::size_t> letters(n + 1, 0), capitals(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    letters[k + 1] = letters[k] + (is_letter(text[k]) ? 1 : 0);
    const char32_t c = text[k];
    capitals[k + 1] = capitals[k] + ((c >= U'A' && c <= U'Z') || uni::is_uppercase(c) ? 1 : 0);
  }
  // Maps a character to the trimmed span of its word. Every point lies inside such a span, so its
  // entry has been set.
  std::vector<std::pair<std::size_t, std::size_t>> range(n, {0, 0});
  for_each_word(text, [&](const WordSpan& span) {
    for (std::size_t i = span.start; i < span.run_end; ++i) range[i] = {span.start, span.end};
  });
  // Characters of a run before its trimmed start (leading apostrophes) belong to the run too.
  const std::size_t min_letters = std::max<std::size_t>(options.min_word_letters, 2);
  const std::size_t before = std::max<std::size_t>(options.min_before, 1);
  const std::size_t after = std::max<std::size_t>(options.min_after, 1);
  std::vector<std::size_t> kept;
  for (std::size_t p : points) {
    if (p >= n) continue;
    const auto [s, t] = range[p];
    const std::size_t word_letters = letters[t] - letters[s];
    // Counts letters, not characters: "don't" has 4 and falls below the default of 5.
    if (word_letters < min_letters) continue;
    // Skips words written wholly in capitals, such as "NATO"; "McDonald", with 2 capitals in 8
    // letters, passes.
    if (capitals[t] - capitals[s] >= word_letters) continue;
    if (!options.hyphenate_capitalized && uni::is_uppercase(text[s])) continue;
    // Apostrophes don't count towards either side. In "winter", point 3 has 3 letters before it
    // and 3 after.
    if (letters[p] - letters[s] < before || letters[t] - letters[p] < after) continue;
    kept.push_back(p);
  }
  return kept;
}

}  // namespace

std::vector<std::size_t> hyphenate_word(std::string_view text, const dict::HyphenationDictionary& dictionary,
                                        const patterns::HyphenPatterns& patterns) {
  // The spelled-out return type makes the lambda hand back a reference; without it the whole set
  // would be copied at each use.
  return hyphenate_chars(uni::decode(text), dictionary, [&]() -> const patterns::HyphenPatterns& { return patterns; });
}

std::vector<std::size_t> hyphenate_word(std::string_view text) {
  // dictionary() is called here, but pattern_set is passed uncalled and runs only if a word needs
  // it.
  return hyphenate_chars(uni::decode(text), dictionary(), pattern_set);
}

std::vector<std::size_t> break_opportunities(std::string_view text, const HyphenationOptions& options,
                                             const dict::HyphenationDictionary& dictionary,
                                             const patterns::HyphenPatterns& patterns) {
  return filter(uni::decode(text), options, dictionary, [&]() -> const patterns::HyphenPatterns& { return patterns; });
}

std::vector<std::size_t> break_opportunities(std::string_view text, const HyphenationOptions& options) {
  return filter(uni::decode(text), options, dictionary(), pattern_set);
}

}  // namespace proof::hyphen
