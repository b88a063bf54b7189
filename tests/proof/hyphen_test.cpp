// Word hyphenation (dictionary, stems, patterns, letter-pair rules) and the options filter.
#include <gtest/gtest.h>

#include "proof/hyphen.h"
#include "proof_fixtures.h"

using proof::hyphen::break_opportunities;
using proof::hyphen::hyphenate_word;
using proof::hyphen::HyphenationOptions;
using Points = std::vector<std::size_t>;

namespace {

const proof::dict::HyphenationDictionary& hyphen_dictionary() {
  static const auto dict = proof_test::make_dictionary({"hy-phen-ation", "ta-ble", "wo-n't", "o'-clock"});
  return dict;
}

const proof::patterns::HyphenPatterns no_patterns;

}  // namespace

TEST(HyphenateWord, DictionaryStemsThenPatternsThenLetterPairs) {
  const auto& dict = hyphen_dictionary();
  const auto& builtin = proof::hyphen::pattern_set();
  const struct {
    std::string_view text;
    Points points;
    const proof::patterns::HyphenPatterns* patterns;
  } cases[] = {
      {"", {}, &builtin},
      {"a b c 1234 --", {}, &builtin},
      // the dictionary, whatever the case; points beside an apostrophe are dropped
      {"hyphenation", {2, 6}, &builtin},
      {"HyPhenation", {2, 6}, &builtin},
      {"won't", {2}, &builtin},
      {"won\xCA\xBCt", {2}, &builtin},  // U+02BC is an apostrophe here
      {"o'clock", {}, &builtin},
      // stems: the ending gets no point
      {"hyphenation's", {2, 6}, &builtin},
      {"hyphenations", {2, 6}, &builtin},
      {"tables", {2}, &builtin},
      {"tabled", {2}, &builtin},
      // a compound is two words; offsets are characters of the whole text
      {"hyphenation-hyphenation", {2, 6, 14, 18}, &builtin},
      {"\xC3\xA9t\xC3\xA9 hyphenation", {6, 10}, &builtin},
      // patterns for words of their letters, without the dictionary's limits
      {"computer", {3, 6}, &builtin},
      {"'computer'", {4, 7}, &builtin},
      // letter-pair rules for the rest
      {"caf\xC3\xA9", {2}, &builtin},
      {"\xC3\xBC""ber", {1}, &builtin},
      {"fianc\xC3\xA9""e", {4}, &builtin},
      {"pi\xC3\xB1""ata", {4}, &builtin},
      {"teacher", {3}, &no_patterns},
      {"hammer", {3}, &no_patterns},
      {"fiancee", {4}, &no_patterns},
      {"make", {}, &no_patterns},
      {"named", {}, &no_patterns},
      {"tables", {2}, &no_patterns},
      {"staples", {}, &no_patterns},
      {"caf\xC3\xA9's", {}, &builtin},  // an apostrophe keeps the letter-pair rules out
      {"abc", {}, &no_patterns},
  };
  for (const auto& c : cases) EXPECT_EQ(hyphenate_word(c.text, dict, *c.patterns), c.points) << c.text;
}

TEST(BreakOpportunities, OptionsFilterThePoints) {
  const auto& dict = hyphen_dictionary();
  const HyphenationOptions layout;  // 5 letters, 2 before, 2 after, capitals allowed
  const HyphenationOptions lower_only{5, 2, 2, false};
  const struct {
    std::string_view text;
    HyphenationOptions options;
    Points points;
  } cases[] = {
      {"hyphenation", layout, {2, 6}},
      {"Hyphenation", layout, {2, 6}},
      {"HYPHENATION", layout, {}},
      {"HYPHENATION", {0, 0, 0, true}, {}},
      {"Hyphenation", lower_only, {}},
      {"a hyphenation", lower_only, {4, 8}},
      {"x-hyphenation", layout, {4, 8}},
      {"hyphenation", {5, 3, 2, true}, {6}},
      {"hyphenation", {5, 2, 6, true}, {2}},
      {"hyphenation", {12, 2, 2, true}, {}},
      {"caf\xC3\xA9", layout, {}},
      {"caf\xC3\xA9", {0, 0, 0, true}, {2}},
      {"ham", {0, 0, 0, true}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(break_opportunities(c.text, c.options, dict, no_patterns), c.points) << c.text;
}

TEST(BreakOpportunities, BuiltinDataWithTheLayoutsOptions) {
  const HyphenationOptions layout;
  EXPECT_EQ(break_opportunities("hyphenation", layout), (Points{2, 6}));
  EXPECT_EQ(break_opportunities("Encyclopedia", layout), (Points{2, 4, 7, 9}));
  EXPECT_TRUE(break_opportunities("ABCDEFGHIJ", layout).empty());
  EXPECT_TRUE(break_opportunities("tree", layout).empty());
}
