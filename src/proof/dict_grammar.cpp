// Grammar marks: five simple rules of English writing, each mark with one replacement.
#include <algorithm>

#include "base/unicode_case.h"
#include "base/utf8.h"
#include "proof/dict.h"
#include "proof/unicode.h"

namespace proof::dict {

namespace {

// The range is what the suggestion replaces, so each rule must pass a range that its replacement
// fits exactly.
ProofMark grammar_mark(std::string message, std::string suggestion, std::size_t start, std::size_t end) {
  return ProofMark{std::move(message), {std::move(suggestion)}, start, end, ProofKind::Grammar};
}

template <class Pred>
bool all_chars(std::string_view s, Pred pred) {
  // Steps by whole characters, as the predicates take code points. An empty string gives true.
  for (std::size_t i = 0; i < s.size();) {
    const auto d = uni::char_at(s, i);
    if (!pred(d.scalar)) return false;
    i += d.length;
  }
  return true;
}

char32_t first_char(std::string_view s) { return s.empty() ? 0 : uni::char_at(s, 0).scalar; }

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
  // Only ASCII letters are folded, so equal byte lengths are required and other characters must
  // match exactly.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

bool is_capital(char32_t c) { return uni::is_uppercase(c); }

// Words after "a" that begin with a vowel letter but not a vowel sound.
constexpr std::string_view kVowelLetterExceptions[] = {"uni", "use", "usu", "eu", "one",
                                                       "once", "ubiq", "uti", "ure", "uro"};

void pair_rules(std::string_view text, const WordToken& a, const WordToken& b, std::vector<ProofMark>& out) {
  const std::string_view t1 = text.substr(a.start, a.end - a.start);
  const std::string_view t2 = text.substr(b.start, b.end - b.start);
  const std::string_view gap = text.substr(a.end, b.start - a.end);

  // Any white space may separate the repeated words, line breaks included, but punctuation between
  // them prevents the mark. "The the" is marked as a whole and replaced by its first word, which
  // keeps the capital.
  if (all_chars(gap, uni::is_white_space) && equal_ascii_nocase(t1, t2) && all_chars(t1, uni::is_alphabetic)) {
    const std::string lower = uni::to_lower(t1);
    // These four can properly stand twice in a row, as in "had had".
    if (lower != "so" && lower != "that" && lower != "had" && lower != "bye")
      out.push_back(grammar_mark("Repeated word: \"" + std::string(t2) + "\"", std::string(t1), a.start, b.end));
  }
  // The article rules need exactly one space between the two words; a comma or a line break ends
  // the check here.
  if (gap != " ") return;
  const char32_t c = first_char(t2);
  if (t1 == "an" || t1 == "An") {
    // H is listed with the vowels, so "an hour" passes. The test for c below 0x80 must come first,
    // because the cast to char would cut a larger code point.
    const bool consonant = c < 0x80 ? (uni::is_alphabetic(c) && std::string_view("AEHIOUaehiou").find(static_cast<char>(c)) == std::string_view::npos)
                                    : uni::is_alphabetic(c);
    // A word all in capitals may be read letter by letter, as in "an FBI agent", so it gets no
    // mark.
    if (consonant && !all_chars(t2, is_capital))
      out.push_back(grammar_mark("Use \"a\" before a consonant sound", t1 == "An" ? "A" : "a", a.start, a.end));
  }
  if (t1 == "a" || t1 == "A") {
    const bool vowel = c < 0x80 && std::string_view("AEIOUaeiou").find(static_cast<char>(c)) != std::string_view::npos;
    if (vowel) {
      const std::string lower = uni::to_lower(t2);
      // Matched as prefixes of the lower-cased word: "uni" covers both "unit" and "university", so
      // "a unit" stays unmarked.
      const bool exception = std::any_of(std::begin(kVowelLetterExceptions), std::end(kVowelLetterExceptions),
                                         [&](std::string_view p) { return lower.starts_with(p); });
      if (!exception)
        out.push_back(grammar_mark("Use \"an\" before a vowel sound", t1 == "A" ? "An" : "an", a.start, a.end));
    }
  }
}

void space_before_punctuation(std::string_view text, std::vector<ProofMark>& out) {
  for (const std::string_view pair : {std::string_view(" ,"), std::string_view(" ."), std::string_view(" ;")}) {
    for (std::size_t p = text.find(pair); p != std::string_view::npos; p = text.find(pair, p + 2)) {
      const std::size_t g = p + 2;
      // Leaves an ellipsis after a space alone: in "wait ..." the pair is followed by another full
      // stop.
      if (g < text.size() && (text[g] == '.' || text[g] == ',')) continue;
      out.push_back(grammar_mark("Remove the space before the punctuation", std::string(1, pair[1]), p, p + 2));
    }
  }
}

void extra_spaces(std::string_view text, std::vector<ProofMark>& out) {
  for (std::size_t p = text.find("  "); p != std::string_view::npos; p = text.find("  ", p + 2)) {
    // Gives one mark per run. With five spaces from byte 3, the mark is 3..5; the next hit at 5
    // has a space before it and is skipped.
    if (p > 0 && text[p - 1] == ' ') continue;
    out.push_back(grammar_mark("Extra space", " ", p, p + 2));
  }
}

// Whether the text after a token ends a sentence: a full stop, "!" or "?" behind closing
// quotes or brackets, then a space.
bool ends_sentence(std::string_view text, std::size_t end) {
  if (end >= text.size()) return false;
  std::size_t i = end;
  const auto skip = [&](std::u32string_view set) {
    while (i < text.size()) {
      const auto d = uni::char_at(text, i);
      if (set.find(d.scalar) == std::u32string_view::npos) break;
      i += d.length;
    }
  };
  skip(U"\"')\u201D");
  if (i >= text.size() || (text[i] != '.' && text[i] != '!' && text[i] != '?')) return false;
  // Starts over from the token, now passing stops and closing marks in any order. In "(yes). No"
  // the first pass went through the bracket to find the stop; this one has to end at a space.
  i = end;
  skip(U".!?\")\u201D");
  return i < text.size() && text[i] == ' ';
}

void sentence_starts(std::string_view text, const std::vector<WordToken>& tokens, std::vector<ProofMark>& out) {
  bool start = true;
  for (const WordToken& token : tokens) {
    const std::string_view t = text.substr(token.start, token.end - token.start);
    if (start) {
      const auto first = uni::char_at(t, 0);
      // Words with an apostrophe, a hyphen or a digit are left alone, since every character must
      // be alphabetic. Reading the first character relies on word_tokens never returning an empty
      // token.
      if (uni::is_lowercase(first.scalar) && all_chars(t, uni::is_alphabetic)) {
        std::string suggestion;
        base::append_char_uppered(suggestion, first.scalar);
        suggestion.append(t.substr(first.length));
        out.push_back(grammar_mark("Capitalize the first word of a sentence", std::move(suggestion), token.start,
                                   token.end));
      }
    }
    // Worked out anew for every token, marked or not, from the text that follows it.
    start = ends_sentence(text, token.end);
  }
}

}  // namespace

std::vector<ProofMark> check_grammar(std::string_view text) {
  std::vector<ProofMark> marks;
  const std::vector<WordToken> tokens = word_tokens(text);
  // Written as i + 1 < size so that an empty token list does not wrap around.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) pair_rules(text, tokens[i], tokens[i + 1], marks);
  space_before_punctuation(text, marks);
  extra_spaces(text, marks);
  sentence_starts(text, tokens, marks);
  // The rules run one after another, so their marks are not yet in text order. Stability settles
  // ties: for "the the" at the start of the text, the repeated word comes before the capital
  // letter.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const ProofMark& a, const ProofMark& b) { return a.start < b.start; });
  return marks;
}

}  // namespace proof::dict
