// Words: the hyphenation dictionary (also the main word list), the process-wide user
// dictionary, word lookup, spelling and grammar marks, and spelling suggestions.
//
// The checks keep no state: they read the process-wide dictionary, built once on first use
// (proof::hyphen), and the user dictionary, whose reader-writer lock each membership test
// takes shared. Every function here may run on any thread. Overloads taking `Sources` let
// callers (tests, tools) check against a dictionary of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/failure.h"

namespace proof::dict {

// Lower-case words with their break points: all words in one string, sorted by bytes.
struct HyphenationDictionary {
  std::string words;                   // plain words, concatenated in entry order
  std::vector<std::uint32_t> offsets;  // entry i spans [offsets[i], offsets[i + 1]); empty when no entries
  std::vector<std::uint64_t> masks;    // bit i: a break after the first i characters

  std::size_t count() const { return masks.size(); }
  std::string_view word_at(std::size_t i) const {
    return std::string_view(words).substr(offsets[i], offsets[i + 1] - offsets[i]);
  }
  // The break mask of the entry equal to the word byte for byte (binary search).
  std::optional<std::uint64_t> find(std::string_view word) const;
};

// The stored form: raw DEFLATE of "LFHYPH1\n" and front-coded entries. The error reads
// "hyphenation dictionary: ..." (bad header, truncated, bad prefix, bad utf-8, inflate failed).
base::Result<HyphenationDictionary> load_hyphenation_dictionary(std::span<const std::uint8_t> stored);

// Words the user accepted: lower-cased on the way in, never removed.
class UserDictionary {
 public:
  // Lower-cases the word (full mapping), turns U+2019 into an apostrophe and inserts it.
  // True when the word was new.
  bool add(std::string_view word);
  bool contains(std::string_view word) const;  // byte for byte
  std::vector<std::string> words_sorted() const;

 private:
  // Transparent hashing, so a lookup by string_view allocates nothing.
  struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  mutable std::shared_mutex lock_;
  std::unordered_set<std::string, WordHash, std::equal_to<>> words_;
};

// The process-wide user dictionary and its three operations.
UserDictionary& user_dictionary();
bool add_user_word(std::string_view word);
std::vector<std::string> user_words_sorted();

// Where lookups find their words.
struct Sources {
  const HyphenationDictionary* dictionary = nullptr;  // never null
  const UserDictionary* user = nullptr;               // never null
};
// The process-wide dictionary and user dictionary (builds the dictionary on first call).
Sources builtin_sources();

// Built-in word lists beside the dictionary.
extern const std::string_view EXTRA_WORDS[74];
extern const std::string_view COMMON_WORDS;

// Whether a normalised word (lower case, U+2019 already an apostrophe) is spelled right.
bool is_word_known(std::string_view word, const Sources& sources);
bool is_word_known(std::string_view word);

enum class ProofKind { Spelling, Grammar };

struct ProofMark {
  std::string message;
  std::vector<std::string> suggestions;
  std::size_t start = 0;  // byte range of the text
  std::size_t end = 0;
  ProofKind kind = ProofKind::Spelling;

  friend bool operator==(const ProofMark&, const ProofMark&) = default;
};

struct WordToken {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const WordToken&, const WordToken&) = default;
};

// Runs of letters, numbers, apostrophes and hyphens, trimmed of edge apostrophes and hyphens.
std::vector<WordToken> word_tokens(std::string_view text);

bool token_is_correct(std::string_view token, const Sources& sources);
bool token_is_correct(std::string_view token);

// "Possible spelling mistake" marks in text order; web and mail addresses are left alone.
std::vector<ProofMark> check_spelling(std::string_view text, const Sources& sources);
std::vector<ProofMark> check_spelling(std::string_view text);

// At most `limit` dictionary words within two edits of the word, best first, in its case.
std::vector<std::string> suggest(std::string_view word, std::size_t limit,
                                 const HyphenationDictionary& dictionary);
std::vector<std::string> suggest(std::string_view word, std::size_t limit);

// Repeated words, a/an, space before punctuation, extra spaces and sentence starts; sorted
// by start, each mark with one suggestion.
std::vector<ProofMark> check_grammar(std::string_view text);

}  // namespace proof::dict
