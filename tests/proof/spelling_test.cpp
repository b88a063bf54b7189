// Word tokens, spelling marks and suggestions, on small dictionaries made here.
#include <gtest/gtest.h>

#include "proof/dict.h"
#include "proof_fixtures.h"

using proof::dict::check_spelling;
using proof::dict::ProofKind;
using proof::dict::Sources;
using proof::dict::suggest;
using proof::dict::WordToken;

namespace {

const proof::dict::HyphenationDictionary& spelling_dictionary() {
  static const auto dict = proof_test::make_dictionary({"walk", "dog", "cat", "well", "known", "see", "sun"});
  return dict;
}

}  // namespace

// Tokens are byte ranges with the end left out. A curly quote takes three bytes, so in the fifth
// row the one at 12 pushes "sun" to 15 to 18.
TEST(WordTokens, RunsTrimmedOfEdgeQuotesAndHyphens) {
  const struct {
    std::string_view text;
    std::vector<WordToken> tokens;
  } cases[] = {
      {"", {}},
      {" , ; ", {}},
      {"'' -- \xE2\x80\x99", {}},
      {"well-known dog", {{0, 10}, {11, 14}}},
      {"'dog' -cat- \xE2\x80\x99sun\xE2\x80\x99", {{1, 4}, {7, 10}, {15, 18}}},
      {"don't 42nd \xE2\x85\xA0 \xC3\xA9t\xC3\xA9", {{0, 5}, {6, 10}, {11, 14}, {15, 20}}},  // Ⅰ is a number
      {"a.b,c", {{0, 1}, {2, 3}, {4, 5}}},
  };
  for (const auto& c : cases) EXPECT_EQ(proof::dict::word_tokens(c.text), c.tokens) << c.text;
}

// A token is marked as a whole: "well-knwon" gives 23 to 33, although "well" is known. Unknown
// words in capitals pass up to six letters, so "ABCDEF" has no mark and "ABCDEFG" has one. A web
// address is skipped where it starts its run of text; after "x:" its three parts are checked and
// marked.
TEST(SpellingMarks, MarksUnknownWordsOnly) {
  proof::dict::UserDictionary user;
  const Sources sources{&spelling_dictionary(), &user};
  const struct {
    std::string_view text;
    std::vector<std::pair<std::size_t, std::size_t>> marks;
  } cases[] = {
      {"", {}},
      {"12 345, 6.7", {}},
      {"Walk the dog.", {}},
      {"the dgo walks", {{4, 7}}},
      {"see http://wlak.com/dgo and me@exmple.org, www.dgo.com or x:www.dgo.com", {{60, 63}, {64, 67}, {68, 71}}},
      {"a well-known dog and a well-knwon dog", {{23, 33}}},
      {"NASA UNESCO ABCDEF", {}},
      {"ABCDEFG WALKING", {{0, 7}}},
      {"x Q abc123 \xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE", {}},  // one letter, a digit, Greek
      {"Don\xE2\x80\x99t dgo\xE2\x80\x99s", {{8, 15}}},
      {"'dgo' \xE2\x80\x9C""dgo\xE2\x80\x9D -dgo-", {{1, 4}, {9, 12}, {17, 20}}},
  };
  for (const auto& c : cases) {
    const auto marks = check_spelling(c.text, sources);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const auto& m : marks) {
      ranges.emplace_back(m.start, m.end);
      EXPECT_EQ(m.message, "Possible spelling mistake");
      // The marks come without suggestions; a caller gets those from suggest.
      EXPECT_TRUE(m.suggestions.empty());
      EXPECT_EQ(m.kind, ProofKind::Spelling);
    }
    EXPECT_EQ(ranges, c.marks) << c.text;
  }
}

TEST(SpellingMarks, UserWordsClearTheirMarks) {
  proof::dict::UserDictionary user;
  const Sources sources{&spelling_dictionary(), &user};
  EXPECT_EQ(check_spelling("Velkommen dog", sources).size(), 1u);
  // sources points at user, so the added word counts in the next check without building sources
  // anew.
  user.add("VELKOMMEN");
  EXPECT_TRUE(check_spelling("Velkommen dog", sources).empty());
  // The parts of a hyphenated token are looked up one by one, and one unknown part is enough to
  // fail it.
  EXPECT_TRUE(proof::dict::token_is_correct("velkommen-dog", sources));
  EXPECT_FALSE(proof::dict::token_is_correct("velkommen-dgo", sources));
}

TEST(Suggestions, RankedByDistanceFirstLetterLengthAndBytes) {
  const auto dict = proof_test::make_dictionary({"walk", "wall", "talk", "stalk", "milk", "wa", "walkabout"});
  // Swapped neighbours count as one edit, so "walk" and "wall" are both at distance 1 and their
  // bytes decide. "wa" and "talk" are at 2, where the shared first letter puts "wa" ahead. "stalk"
  // and "milk" need three edits and are dropped.
  EXPECT_EQ(suggest("wakl", 10, dict), (std::vector<std::string>{"walk", "wall", "wa", "talk"}));
  EXPECT_EQ(suggest("wakl", 2, dict), (std::vector<std::string>{"walk", "wall"}));
  EXPECT_EQ(suggest("walk", 1, dict), (std::vector<std::string>{"walk"}));
  EXPECT_TRUE(suggest("wakl", 0, dict).empty());
  EXPECT_TRUE(suggest("", 5, dict).empty());
  EXPECT_TRUE(suggest("zzzzzz", 5, dict).empty());
  EXPECT_TRUE(suggest("wakl", 5, proof::dict::HyphenationDictionary{}).empty());
}

// A single capital counts as a capitalised word, not as capitals throughout, so "W" gives "Wa" and
// not "WA". The limit of three cuts "Talk" from the first row.
TEST(Suggestions, TakeTheCaseOfTheQuery) {
  const auto dict = proof_test::make_dictionary({"walk", "wall", "talk", "wa", "\xC3\x9F""alk"});
  const struct {
    std::string_view query;
    std::vector<std::string> expected;
  } cases[] = {
      {"Wakl", {"Walk", "Wall", "Wa"}},
      {"WAKL", {"WALK", "WALL", "WA"}},
      {"W", {"Wa"}},
      {"\xE1\xBA\x9E""alk", {"SSalk", "Talk", "Walk"}},  // ẞalk: ß upper-cases to two letters
  };
  for (const auto& c : cases) EXPECT_EQ(suggest(c.query, 3, dict), c.expected) << c.query;
}

TEST(Suggestions, QueriesOfUpToFortyCharacters) {
  std::string forty;
  for (int i = 0; i < 20; ++i) forty += "ab";
  const std::string forty_one = forty + "a";
  const auto dict = proof_test::make_dictionary({forty, forty_one});
  // The limit bears on the query, not on the candidates: the word of 41 characters is still
  // offered for a query of 40.
  EXPECT_EQ(suggest(forty, 5, dict), (std::vector<std::string>{forty, forty_one}));
  EXPECT_TRUE(suggest(forty_one, 5, dict).empty());
}

// The budget of two edits holds wherever they fall: "bcdefghi" lacks one letter at each end and is
// kept, while "xbxdxfghij" has three replaced letters and is not.
TEST(Suggestions, KeepWordsWithinTwoEditsAnywhereInTheWord) {
  const auto dict = proof_test::make_dictionary({"abcdefghij"});
  const struct {
    std::string_view query;
    bool kept;
  } cases[] = {
      {"abcdefghij", true},   {"bacdefghij", true},   {"abcdefghji", true},  {"bacdefghji", true},
      {"abcdefgh", true},     {"cdefghij", true},     {"xxcdefghij", true},  {"abcdefghxx", true},
      {"abcdefghijxx", true}, {"xabcdefghijx", true}, {"xxxdefghij", false}, {"abcdefgxxx", false},
      {"abcdefg", false},     {"bcdefghi", true},     {"axcdefghiy", true},  {"xbxdxfghij", false},
  };
  for (const auto& c : cases) EXPECT_EQ(suggest(c.query, 1, dict).size(), c.kept ? 1u : 0u) << c.query;
  EXPECT_EQ(suggest("\xC3\xA9""bcdefghij", 1, dict), (std::vector<std::string>{"abcdefghij"}));
}
