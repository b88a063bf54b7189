// Word lookup over the four word sources and the suffix and prefix rules, and the user
// dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <string>
#include <thread>

#include "proof/dict.h"
#include "proof_fixtures.h"

using proof::dict::is_word_known;
using proof::dict::Sources;
using proof::dict::UserDictionary;

namespace {

// Built on the first call and kept for the whole run, so the pointer given to Sources stays valid.
// The hyphens are break marks that make_dictionary leaves out when it sorts: "cit-y" is found as
// "city".
const proof::dict::HyphenationDictionary& test_dictionary() {
  static const auto dict = proof_test::make_dictionary(
      {"a", "x", "walk", "box", "cit-y", "hap-py", "stop", "bake", "nice", "large", "sim-ple", "kind", "car-ry",
       "hot", "do", "cook", "count", "caf\xC3\xA9"});
  return dict;
}

}  // namespace

// The test dictionary lacks "the" and "halcyon", so those rows have to be met by another source.
// "stopped" is known by taking off "ed" and one of the doubled letters, which leaves "stop".
// "undo" fails because "do" has two bytes where a prefix needs three after it, and "unkinds" fails
// because a prefix and a suffix are not taken off together.
TEST(WordLookup, SourcesAndRules) {
  UserDictionary user;
  user.add("Zorblat");
  const Sources sources{&test_dictionary(), &user};
  const struct {
    std::string_view word;
    bool known;
  } cases[] = {
      // the four sources
      {"walk", true}, {"caf\xC3\xA9", true}, {"don't", true}, {"halcyon", true}, {"organise", true},
      {"the", true}, {"might", true}, {"mine", true}, {"zorblat", true}, {"", false}, {"a", true},
      {"j", false}, {"walkz", false}, {"hte", false},
      // suffix rows, in order
      {"walk's", true}, {"walks", true}, {"boxes", true}, {"cities", true}, {"walked", true}, {"baked", true},
      {"carried", true}, {"walking", true}, {"baking", true}, {"nicely", true}, {"simply", true},
      {"happily", true}, {"walker", true}, {"nicer", true}, {"kindest", true}, {"largest", true},
      {"kindness", true},
      // a stem of one byte is too short; a suffix rule never reaches the user or common words
      {"xs", false}, {"zorblats", false}, {"thes", false},
      // doubled final letters consult the dictionary only
      {"stopped", true}, {"stopping", true}, {"hotter", true}, {"hottest", true}, {"blogging", false},
      {"blogged", false}, {"emailing", true},
      // prefixes before a dictionary word of at least 3 bytes
      {"unkind", true}, {"rewalk", true}, {"nonstop", true}, {"prebake", true}, {"overcook", true},
      {"undercook", true}, {"cowalk", true}, {"miscount", true}, {"dewalk", false}, {"undo", false},
      {"unemail", false}, {"unthe", false}, {"unkinds", false},
      // upper case is never known
      {"Walk", false}, {"WALK", false}, {"Don't", false}, {"The", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_word_known(c.word, sources), c.known) << c.word;
}

TEST(UserDictionary, LowerCasesAndStraightensApostrophesOnTheWayIn) {
  UserDictionary user;
  EXPECT_TRUE(user.words_sorted().empty());
  EXPECT_TRUE(user.add("zeta"));
  EXPECT_TRUE(user.add("Alpha"));
  EXPECT_TRUE(user.add("beta"));
  // add reports whether the word was new after lower-casing, so another spelling of "alpha" is
  // refused as a duplicate.
  EXPECT_FALSE(user.add("ALPHA"));
  EXPECT_FALSE(user.add("alpha"));
  // The literals are split because C and B are hex digits: unsplit, the escape before them would
  // swallow the next letter.
  EXPECT_TRUE(user.add("\xC3\x89""COLE"));       // ÉCOLE
  EXPECT_TRUE(user.add("O\xE2\x80\x99""Brien"));  // O’Brien
  // The order is by bytes: é starts with 0xC3, above z at 0x7A, so "école" comes last.
  EXPECT_EQ(user.words_sorted(),
            (std::vector<std::string>{"alpha", "beta", "o'brien", "zeta", "\xC3\xA9""cole"}));
  EXPECT_TRUE(user.contains("alpha"));
  EXPECT_FALSE(user.contains("Alpha"));
  EXPECT_TRUE(user.contains("\xC3\xA9""cole"));
  EXPECT_TRUE(user.contains("o'brien"));
}

TEST(UserDictionary, WordsAddedOnSomeThreadsAreSeenByCheckersOnOthers) {
  // The process-wide dictionary, with words made up for this test only.
  constexpr int kWriters = 3, kReaders = 3, kWords = 300, kChecks = 300;
  proof::dict::add_user_word("Qzxbase");
  ASSERT_TRUE(proof::dict::check_spelling("The qzxbase word.").empty());  // also loads the dictionary
  // The count must equal the number of threads started: with one more, the latch would not open
  // and join would hang.
  std::latch start(kWriters + kReaders);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([w, &start] {
      start.arrive_and_wait();
      for (int i = 0; i < kWords; ++i) proof::dict::add_user_word("Qzxuser" + std::to_string(w) + "v" + std::to_string(i));
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kChecks; ++i) {
        // One mark is due, for "qzxnever". Two would mean that "qzxbase", added before the threads
        // began, was missed during a write.
        if (proof::dict::check_spelling("The qzxbase and qzxnever words.").size() != 1) wrong.fetch_add(1);
        const auto words = proof::dict::user_words_sorted();
        if (!std::is_sorted(words.begin(), words.end())) wrong.fetch_add(1);
      }
    });
  }
  // The threads hold references to start and wrong, so they must end before these go out of scope.
  // Joining also makes the writers' words visible to the checks below.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(proof::dict::check_spelling("The qzxuser0v0 and Qzxuser2v299 words.").empty());
  const auto words = proof::dict::user_words_sorted();
  // The dictionary is shared by the whole process, so the prefix filter counts the 3 × 300 = 900
  // words of the writers and leaves out "qzxbase".
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const std::string& s) { return s.starts_with("qzxuser"); }),
            kWriters * kWords);
}
