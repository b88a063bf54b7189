// The built-in data as the build made it from the system's word list and patterns.
#include <gtest/gtest.h>
#include <hyphen.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "proof/hyphen.h"

namespace {

// Reads pairs of a key and a number split by white space, and stops at the first pair that doesn't
// parse. A file that can't be opened gives an empty map, so callers check for a key before they
// use at().
std::map<std::string, std::size_t> read_report() {
  std::map<std::string, std::size_t> out;
  std::ifstream in(HALCYON_PROOF_REPORT);
  std::string key;
  std::size_t value;
  while (in >> key >> value) out[key] = value;
  return out;
}

// The raw text of a dictionary word ("hy-phen-ation").
std::string raw_text(const proof::dict::HyphenationDictionary& dict, std::string_view word) {
  // Bit i of the mask stands for a hyphen after i characters: bits 2 and 6 turn "hyphenation" into
  // "hy-phen-ation".
  const auto mask = dict.find(word);
  if (!mask) return "(missing)";
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i > 0 && (*mask >> i) & 1) out += '-';
    out += word[i];
  }
  return out;
}

}  // namespace

TEST(BuiltinData, DictionaryMatchesTheBuildReportAndIsSortedAndUnique) {
  const auto report = read_report();
  ASSERT_TRUE(report.contains("entries")) << "no report at " << HALCYON_PROOF_REPORT;
  const auto stored = proof::hyphen::stored_dictionary();
  EXPECT_EQ(stored.size(), report.at("stored_bytes"));
  const auto loaded = proof::dict::load_hyphenation_dictionary(stored);
  ASSERT_TRUE(loaded) << loaded.error().text;

  const auto& dict = proof::hyphen::dictionary();
  ASSERT_EQ(dict.count(), report.at("entries"));
  EXPECT_EQ(dict.words, loaded->words);
  std::size_t without_points = 0;
  for (std::size_t i = 0; i < dict.count(); ++i) {
    // A strict comparison of neighbours proves order and uniqueness at once, since an equal pair
    // fails too.
    if (i > 0) { ASSERT_LT(dict.word_at(i - 1), dict.word_at(i)) << "entry " << i; }
    without_points += dict.masks[i] == 0;
  }
  EXPECT_EQ(without_points, report.at("entries_without_points"));

  const std::pair<std::string_view, std::string_view> words[] = {
      {"hyphenation", "hy-phen-ation"}, {"dictionary", "dic-tio-nary"}, {"halcyon", "hal-cyon"},
      {"j", "j"}, {"don't", "don't"}, {"caf\xC3\xA9", "caf\xC3\xA9"}};
  for (const auto& [word, raw] : words) EXPECT_EQ(raw_text(dict, word), raw);
  // Lookup is by exact case: the lower-case form of this word was found just above.
  EXPECT_FALSE(dict.find("Hyphenation"));
  EXPECT_FALSE(dict.find("aachen's")) << "possessives of kept words are left to the suffix rules";
}

TEST(BuiltinData, PatternTextIsTheParsedSet) {
  const auto report = read_report();
  const std::string_view text = proof::hyphen::stored_patterns();
  EXPECT_EQ(text.size(), report.at("pattern_bytes"));
  std::size_t lines = 0, comments = 0;
  // The count goes up only after the body, so inside the loop it is the number of lines before the
  // current one. It equals the comment count only while all of those were comments.
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", at);
    // The test has to stop here: npos + 2 wraps round to 1, and the loop would go back to the
    // start of the text.
    ASSERT_NE(end, std::string_view::npos) << "every line ends in CR LF";
    if (text[at] == '%') {
      EXPECT_EQ(lines, comments) << "comments open the text";
      ++comments;
    }
    at = end + 2;
  }
  EXPECT_EQ(comments, 4u);
  EXPECT_EQ(lines - comments, report.at("patterns"));

  const auto& set = proof::hyphen::pattern_set();
  EXPECT_EQ(set.patterns.size(), report.at("patterns"));
  EXPECT_EQ(set.max_letters, 9u);
  // Code 0 means that no pattern uses the character, and a word holding such a character gets no
  // values at all.
  EXPECT_NE(set.code_of(U'\''), 0);
  EXPECT_FALSE(set.values(U"caf\u00E9")) << "no pattern uses \u00E9";
  const auto values = set.values(U"hyphenation");
  ASSERT_TRUE(values);
  // One value for each place around the letters, both ends included: 11 letters give 12.
  EXPECT_EQ(values->size(), 12u);
}

TEST(BuiltinData, BreakPointsAgreeWithLibhyphen) {
  HyphenDict* reference = hnj_hyphen_load(HALCYON_PROOF_PATTERNS);
  ASSERT_NE(reference, nullptr);
  const auto& dict = proof::hyphen::dictionary();
  std::size_t compared = 0, with_points = 0;
  // A sample of every 331st entry, compared bit for bit with what the library finds from the
  // pattern file.
  for (std::size_t i = 0; i < dict.count(); i += 331) {
    const std::string word(dict.word_at(i));
    // With plain letters only, a byte index is also a character index, so the library's positions
    // and the mask's bits can be matched.
    if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) continue;
    // The library asks for a buffer five bytes longer than the word.
    std::vector<char> hyphens(word.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    // The closing numbers keep at least 2 letters before a break and 3 after it, for whole words
    // and for the parts of compounds.
    ASSERT_EQ(hnj_hyphen_hyphenate3(reference, word.c_str(), static_cast<int>(word.size()), hyphens.data(),
                                    nullptr, &rep, &pos, &cut, 2, 3, 2, 3),
              0);
    std::uint64_t expected = 0;
    // An odd value at k allows a break after letter k, which is bit k + 1: in "hyphenation" an odd
    // value at 1 sets bit 2. The loop leaves out the place after the last letter.
    for (std::size_t k = 0; k + 1 < word.size(); ++k)
      if (hyphens[k] & 1) expected |= std::uint64_t{1} << (k + 1);
    EXPECT_EQ(dict.masks[i], expected) << word;
    with_points += expected != 0;
    ++compared;
  }
  hnj_hyphen_free(reference);
  // Guards against an empty success, where the filter skips nearly every word or both sides agree
  // only on words without breaks.
  EXPECT_GT(compared, 300u);
  EXPECT_GT(with_points, compared / 2);
}

TEST(BuiltinData, LicenceTextsOfBothSources) {
  const auto licences = proof::hyphen::builtin_data_licences();
  ASSERT_EQ(licences.size(), 2u);
  EXPECT_EQ(licences[0].source, "wamerican-large");
  EXPECT_NE(licences[0].text.find("SCOWL"), std::string_view::npos);
  EXPECT_EQ(licences[1].source, "hyphen-en-us");
  EXPECT_NE(licences[1].text.find("License:"), std::string_view::npos);
}
