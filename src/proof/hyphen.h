// Hyphenation: the process-wide built-in dictionary and pattern set, and the break points of
// the words of a text. Both data sets are built once, on first use, under std::call_once and
// read without locks afterwards; every function here may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "proof/dict.h"
#include "proof/patterns.h"

namespace proof::hyphen {

// The built-in dictionary; empty (and the failure logged once) when the stored data is damaged.
const dict::HyphenationDictionary& dictionary();
// The dictionary of the stored bytes, or an empty one when they are damaged: the failure is
// then logged at error level under "scrivano_proof::hyphen", and nothing else reports it.
dict::HyphenationDictionary load_dictionary_or_empty(std::span<const std::uint8_t> stored);
// The built-in pattern set.
const patterns::HyphenPatterns& pattern_set();

// The built-in data as stored in the program.
std::span<const std::uint8_t> stored_dictionary();
std::string_view stored_patterns();

struct BuiltinLicence {
  std::string_view source;  // the package the data was made from
  std::string_view text;
};
// The copyright texts of the packages the built-in data was made from.
std::span<const BuiltinLicence> builtin_data_licences();

struct HyphenationOptions {
  std::size_t min_word_letters = 5;  // below 2 counts as 2
  std::size_t min_before = 2;        // 0 counts as 1
  std::size_t min_after = 2;         // 0 counts as 1
  bool hyphenate_capitalized = true;
};

// Break points (character indices, a break before the character) of every word of the text,
// ascending: dictionary, then stems, then patterns, then letter-pair rules.
std::vector<std::size_t> hyphenate_word(std::string_view text, const dict::HyphenationDictionary& dictionary,
                                        const patterns::HyphenPatterns& patterns);
std::vector<std::size_t> hyphenate_word(std::string_view text);

// The points of hyphenate_word that respect the options.
std::vector<std::size_t> break_opportunities(std::string_view text, const HyphenationOptions& options,
                                             const dict::HyphenationDictionary& dictionary,
                                             const patterns::HyphenPatterns& patterns);
std::vector<std::size_t> break_opportunities(std::string_view text, const HyphenationOptions& options);

}  // namespace proof::hyphen
