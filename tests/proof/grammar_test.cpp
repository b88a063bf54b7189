// Grammar marks: each rule's message, range and suggestion.
#include <gtest/gtest.h>

#include "proof/dict.h"

using proof::dict::check_grammar;

namespace {

// Offsets count bytes and the end is exclusive: the mark on "\xC3\x9Fig", three characters, runs
// from 0 to 4.
struct Expected {
  std::string_view message;
  std::string_view suggestion;
  std::size_t start;
  std::size_t end;
};

}  // namespace

TEST(GrammarMarks, RulesMessagesAndSuggestions) {
  constexpr std::string_view kUseA = "Use \"a\" before a consonant sound";
  constexpr std::string_view kUseAn = "Use \"an\" before a vowel sound";
  constexpr std::string_view kSpace = "Remove the space before the punctuation";
  constexpr std::string_view kExtra = "Extra space";
  constexpr std::string_view kCapital = "Capitalize the first word of a sentence";
  // A repeated word is quoted in its second spelling, but the suggestion keeps the first: "The
  // the" gives "The". Articles go by sound, so "an hour" and "a unit" pass, and the replacement
  // keeps the article's capital. A space mark covers the punctuation too: in "Wait , now" it runs
  // from 4 to 6 and is replaced by the comma alone. A full stop followed by a double quote ends a
  // sentence, while one followed by a single quote does not.
  const struct {
    std::string_view text;
    std::vector<Expected> marks;
  } cases[] = {
      {"", {}},
      {"Word", {}},
      // repeated words
      {"It is is fine.", {{"Repeated word: \"is\"", "is", 3, 8}}},
      {"We saw The the end.", {{"Repeated word: \"the\"", "The", 7, 14}}},
      {"Go\nGO", {{"Repeated word: \"GO\"", "Go", 0, 5}}},
      {"Go, go", {}},
      {"So so. That that. Had HAD. Bye bye.", {}},
      {"Le \xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9", {}},
      {"Go 42 42", {}},
      // articles
      {"It is an car.", {{kUseA, "a", 6, 8}}},
      {"An car.", {{kUseA, "A", 0, 2}}},
      {"It is an hour, an FBI file, an 8, an \xC3\xA9t\xC3\xA9.", {{kUseA, "a", 34, 36}}},
      {"It is a apple.", {{kUseAn, "an", 6, 7}}},
      {"A apple.", {{kUseAn, "An", 0, 1}}},
      {"It is a unit, a user, a euro, a one, a \xC3\xA9t\xC3\xA9.", {}},
      {"It is a EASY test.", {{kUseAn, "an", 6, 7}}},
      {"It is an  car.", {{kExtra, " ", 8, 10}}},
      // spaces
      {"Wait , now . Then ; ok", {{kSpace, ",", 4, 6}, {kSpace, ".", 10, 12}, {kSpace, ";", 17, 19}}},
      {"Wait ... now ., then", {}},
      {"End .", {{kSpace, ".", 3, 5}}},
      {"A  B   C    D", {{kExtra, " ", 1, 3}, {kExtra, " ", 4, 6}, {kExtra, " ", 8, 10}}},
      // sentence starts
      {"one. two. (three.) four \"five.\" six.' seven",
       {{kCapital, "One", 0, 3}, {kCapital, "Two", 5, 8}, {kCapital, "Three", 11, 16}, {kCapital, "Four", 19, 23},
        {kCapital, "Six", 32, 35}}},
      {"e-mail it. 2nd go. don't stop.", {}},
      {"\xC3\x9Fig is it.", {{kCapital, "SSig", 0, 4}}},
      // several rules at one start keep the rules' order
      {"the the end", {{"Repeated word: \"the\"", "the", 0, 7}, {kCapital, "The", 0, 3}}},
  };
  for (const auto& c : cases) {
    const auto marks = check_grammar(c.text);
    // Stops the test on a different count, because the loop below uses one index for both lists.
    ASSERT_EQ(marks.size(), c.marks.size()) << c.text;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      EXPECT_EQ(marks[i].message, c.marks[i].message) << c.text;
      // Comparing whole vectors also checks that a mark offers exactly one suggestion.
      EXPECT_EQ(marks[i].suggestions, std::vector<std::string>{std::string(c.marks[i].suggestion)}) << c.text;
      EXPECT_EQ(marks[i].start, c.marks[i].start) << c.text;
      EXPECT_EQ(marks[i].end, c.marks[i].end) << c.text;
      EXPECT_EQ(marks[i].kind, proof::dict::ProofKind::Grammar);
    }
  }
}
