// The stored dictionary's loader and the pattern set's parser.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "base/spdlog.h"
#include "base/utf8.h"
#include "proof/dict.h"
#include "proof/hyphen.h"
#include "proof/patterns.h"
#include "proof_fixtures.h"

using proof::dict::load_hyphenation_dictionary;
using proof::patterns::HyphenPatterns;
using proof_test::deflate_raw;
using proof_test::entries_text;

// An entry is the number of bytes kept from the previous word and the rest with its hyphens. {1,
// "-a"} keeps "a", puts a point after 1 character and gives "aa"; {1, "a-chen"} keeps "a" again
// and gives "aachen" with a point after 2. The point inside "aa" is not inherited, as the third
// mask has bit 2 alone.
TEST(HyphenationDictionaryLoad, FrontCodedEntriesGiveWordsAndMasks) {
  const auto dict = load_hyphenation_dictionary(deflate_raw(entries_text({{0, "a"}, {1, "-a"}, {1, "a-chen"}})));
  ASSERT_TRUE(dict) << dict.error().text;
  ASSERT_EQ(dict->count(), 3u);
  EXPECT_EQ(dict->word_at(0), "a");
  EXPECT_EQ(dict->word_at(1), "aa");
  EXPECT_EQ(dict->word_at(2), "aachen");
  EXPECT_EQ(dict->masks, (std::vector<std::uint64_t>{0, 1u << 1, 1u << 2}));
  // Running byte lengths with one more element than there are words: lengths 1, 2 and 6 give 0, 1,
  // 3, 9, so word i lies between offsets i and i + 1.
  EXPECT_EQ(dict->offsets, (std::vector<std::uint32_t>{0, 1, 3, 9}));
  EXPECT_EQ(dict->find("aa"), std::uint64_t{1} << 1);
  EXPECT_EQ(dict->find("aachen"), std::uint64_t{1} << 2);
  // The start of a stored word is no match, and neither is another case.
  EXPECT_FALSE(dict->find("aac"));
  EXPECT_FALSE(dict->find("Aachen"));
  EXPECT_FALSE(dict->find(""));
}

TEST(HyphenationDictionaryLoad, HyphensOutsideTheStorableRangeAreDropped) {
  const std::string sixty_three(63, 'x');
  // "ab" and 61 x's make 63 letters, so the next hyphen lands on bit 63, the highest the mask has.
  // The one after "y" would need bit 64, and the leading one marks no place inside the word.
  const std::string word = "-ab" + sixty_three.substr(2) + "-" + "y-z";  // hyphens after 0, 63 and 64 letters
  const auto dict = load_hyphenation_dictionary(deflate_raw(entries_text({{0, "-caf\xC3\xA9-s"}, {0, word}})));
  ASSERT_TRUE(dict) << dict.error().text;
  EXPECT_EQ(dict->word_at(0), "caf\xC3\xA9s");
  EXPECT_EQ(dict->masks[0], std::uint64_t{1} << 4) << "counted in characters, not bytes";
  EXPECT_EQ(dict->masks[1], std::uint64_t{1} << 63);
}

// The header alone is a valid dictionary. Its offsets are empty rather than a single 0, so code
// that reads offsets must allow for that.
TEST(HyphenationDictionaryLoad, EmptyDictionaryHasNoOffsets) {
  const auto dict = load_hyphenation_dictionary(deflate_raw("LFHYPH1\n"));
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->count(), 0u);
  EXPECT_TRUE(dict->offsets.empty());
  EXPECT_FALSE(dict->find("a"));
}

TEST(HyphenationDictionaryLoad, DamagedDataIsRefusedWithItsReason) {
  // The low three bits of 0xFF announce a final block of type 3, which deflate reserves, so
  // inflating fails at the first block.
  const std::vector<std::uint8_t> not_deflate = {0xFF, 0xFF, 0xFF, 0xFF};
  auto cut_stream = deflate_raw(entries_text({{0, "alpha"}, {2, "pha"}}));
  cut_stream.resize(cut_stream.size() / 2);
  // These streams inflate well and fail in the parser. A prefix of 3 is longer than the previous
  // word "ab", and a first entry has no previous word to share with. Keeping 4 bytes of
  // "caf\xC3\xA9" cuts its last character in two, so the joined word is checked as UTF-8 and not
  // just the new part. The explicit length 12 keeps the zero byte, a prefix count, inside the
  // string literal.
  const struct {
    std::vector<std::uint8_t> stored;
    std::string message;
  } cases[] = {
      {deflate_raw("LFHYPH1"), "hyphenation dictionary: bad header"},
      {deflate_raw("LFHYPH2\n\0a\n"), "hyphenation dictionary: bad header"},
      {deflate_raw(entries_text({{0, "a"}}) + std::string(1, '\0')), "hyphenation dictionary: truncated"},
      {deflate_raw(std::string("LFHYPH1\n\0abc", 12)), "hyphenation dictionary: truncated"},
      {deflate_raw(entries_text({{0, "ab"}, {3, "c"}})), "hyphenation dictionary: bad prefix"},
      {deflate_raw(entries_text({{1, "a"}})), "hyphenation dictionary: bad prefix"},
      {deflate_raw(entries_text({{0, "caf\xC3"}})), "hyphenation dictionary: bad utf-8"},
      {deflate_raw(entries_text({{0, "caf\xC3\xA9"}, {4, "x"}})), "hyphenation dictionary: bad utf-8"},
  };
  for (const auto& c : cases) {
    const auto dict = load_hyphenation_dictionary(c.stored);
    ASSERT_FALSE(dict) << c.message;
    EXPECT_EQ(dict.error().text, c.message);
  }
  // The text after the colon depends on the failure, so only the fixed part is compared, along
  // with the presence of some reason behind it.
  for (const auto& stored : {not_deflate, cut_stream, std::vector<std::uint8_t>{}}) {
    const auto dict = load_hyphenation_dictionary(stored);
    ASSERT_FALSE(dict);
    EXPECT_TRUE(dict.error().text.starts_with("hyphenation dictionary: inflate failed: ")) << dict.error().text;
    EXPECT_GT(dict.error().text.size(), std::string_view("hyphenation dictionary: inflate failed: ").size());
  }
}

TEST(HyphenPatternsParse, StoresLettersAndPointValues) {
  HyphenPatterns set;
  ASSERT_TRUE(set.insert("4'll"));
  ASSERT_TRUE(set.insert(".a4b3er"));
  ASSERT_EQ(set.patterns.size(), 2u);
  // The leading dot counts as a letter: ".aber" has five.
  EXPECT_EQ(set.max_letters, 5u);
  const std::uint8_t apostrophe = set.code_of(U'\''), l = set.code_of(U'l');
  EXPECT_EQ(apostrophe, 2);
  EXPECT_EQ(l, 3);
  // The key holds the letter count from bit 58 up and six bits for each letter, the last one
  // lowest. For "'ll" that is count 3, then codes 2, 3, 3.
  const std::uint64_t key = (std::uint64_t{3} << 58) | (std::uint64_t{apostrophe} << 12) | (l << 6) | l;
  ASSERT_TRUE(set.patterns.contains(key));
  // Values stand before, between and after the letters, so three letters have four.
  EXPECT_EQ(set.patterns.at(key), (std::vector<std::uint8_t>{4, 0, 0, 0}));
  // ".a4b3er" as a word: the values of "aber" between the boundary dots.
  const auto values = set.values(U"aber");
  ASSERT_TRUE(values);
  EXPECT_EQ(*values, (std::vector<std::uint8_t>{0, 4, 3, 0, 0}));
}

TEST(HyphenPatternsParse, RefusesWhatCannotBeStored) {
  HyphenPatterns set;
  EXPECT_FALSE(set.insert("a1b2c3d4e5f6g7h8i9j"));  // 10 letters
  EXPECT_FALSE(set.insert("123"));
  EXPECT_FALSE(set.insert(""));
  EXPECT_TRUE(set.insert("a1b2c3d4e5f6g7h8i"));  // 9 letters
  EXPECT_TRUE(set.insert("a55b"));               // a second digit overwrites the first
  // The refused patterns left no entry, and the one with ten letters did not raise the maximum.
  EXPECT_EQ(set.patterns.size(), 2u);
  EXPECT_EQ(set.max_letters, 9u);
  // Codes stop at 62: '.' and 61 further letters.
  HyphenPatterns full;
  // Each new letter takes the next code, so these 61 use up 2 to 62 and the pattern that needs one
  // more is refused.
  for (char32_t c = 0x400; c < 0x400 + 61; ++c) {
    std::string p;
    base::utf8::append(p, c);
    ASSERT_TRUE(full.insert(p));
  }
  EXPECT_FALSE(full.insert("z"));
  EXPECT_EQ(full.code_of(U'z'), 0);
}

TEST(HyphenPatternsParse, TextFormSkipsCommentsAndSplitsAtWhiteSpace) {
  const auto set = HyphenPatterns::parse(
      "% comment 1a\r\n# other 1b\r\n\r\n  .ab1c   1d\te2f\u00A0g3h \r\n"
      "ab5c\r\n");
  EXPECT_EQ(set.patterns.size(), 5u);  // ".ab1c", "1d", "e2f", "g3h" and "ab5c"
  const auto values = set.values(U"abc");
  ASSERT_TRUE(values);
  // Where patterns overlap the larger value wins: after "ab", the 5 of "ab5c" beats the 1 of
  // ".ab1c".
  EXPECT_EQ(*values, (std::vector<std::uint8_t>{0, 0, 5, 0}));
  EXPECT_EQ(set.code_of(U'%'), 0) << "comment lines give no letter codes";
  EXPECT_FALSE(set.values(U"abx")) << "x has no code";
  const HyphenPatterns none;
  // Even an empty word has one place, so the result is a single 0 and not a missing value.
  EXPECT_EQ(none.values(U""), (std::vector<std::uint8_t>{0}));
  EXPECT_FALSE(none.values(U"ab"));
  HyphenPatterns codes_only;
  codes_only.insert("a1b2c3d4e5f6g7h8i9j");  // refused, but its letters keep their codes
  // Known letters without a matching pattern give zeros, while unknown letters give no result.
  EXPECT_EQ(codes_only.values(U"ab"), (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(HyphenationDictionaryLoad, DamagedDataLeavesAnEmptyDictionaryAndOneErrorRecord) {
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  const auto previous = spdlog::default_logger();
  // A logger already registered under this name would keep its old sinks and bypass the ring
  // buffer, so it is dropped before the default changes. The second drop removes one that may hold
  // the test's sink, so that later tests don't write to it.
  spdlog::drop("scrivano_proof::hyphen");
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  const auto dict = proof::hyphen::load_dictionary_or_empty(deflate_raw("LFHYPH"));
  spdlog::drop("scrivano_proof::hyphen");
  spdlog::set_default_logger(previous);

  EXPECT_EQ(dict.count(), 0u);
  const auto records = sink->last_raw();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::string_view(records[0].logger_name.data(), records[0].logger_name.size()), "scrivano_proof::hyphen");
  EXPECT_EQ(records[0].level, spdlog::level::err);
  EXPECT_EQ(std::string_view(records[0].payload.data(), records[0].payload.size()),
            "hyphenation dictionary: bad header");

  // Without the dictionary: the built-in lists and the user's words only, no suggestions,
  // hyphenation from the patterns.
  proof::dict::UserDictionary user;
  user.add("walk");
  const proof::dict::Sources sources{&dict, &user};
  EXPECT_TRUE(proof::dict::is_word_known("the", sources));
  EXPECT_TRUE(proof::dict::is_word_known("walk", sources));
  // A word added by the user counts only as it was entered; its plural is not derived.
  EXPECT_FALSE(proof::dict::is_word_known("walks", sources));
  EXPECT_TRUE(proof::dict::suggest("teh", 5, dict).empty());
  EXPECT_EQ(proof::hyphen::hyphenate_word("computer", dict, proof::hyphen::pattern_set()),
            (std::vector<std::size_t>{3, 6}));
}
