#include "doc/cow_vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace doc {
namespace {

using Texts = CowVector<std::string>;
using Plain = std::vector<std::string>;

// Every way of writing, run on a copy that still shares with the original: the original keeps
// its elements and the copy ends with the written ones.
TEST(CowVector, EveryWriterLeavesTheCopiesItSharedWithAlone) {
  struct Case {
    const char* name;
    std::function<void(Texts&)> write;
    Plain want;
  };
  const std::vector<Case> cases = {
      {"index", [](Texts& v) { v[1] = "B"; }, {"a", "B", "c"}},
      {"at", [](Texts& v) { v.at(2) = "C"; }, {"a", "b", "C"}},
      {"front and back", [](Texts& v) { v.front() = "A";
         v.back() = "C"; }, {"A", "b", "C"}},
      {"iterator", [](Texts& v) { *(v.begin() + 1) = "B"; }, {"a", "B", "c"}},
      {"range for", [](Texts& v) { for (std::string& s : v) s += "!"; }, {"a!", "b!", "c!"}},
      {"reverse iterator", [](Texts& v) { *v.rbegin() = "C"; }, {"a", "b", "C"}},
      {"data", [](Texts& v) { v.data()[0] = "A"; }, {"A", "b", "c"}},
      {"push_back", [](Texts& v) { v.push_back("d"); }, {"a", "b", "c", "d"}},
      {"push_back of its own element", [](Texts& v) { v.push_back(v[0]); }, {"a", "b", "c", "a"}},
      {"emplace_back", [](Texts& v) { v.emplace_back(2, 'z'); }, {"a", "b", "c", "zz"}},
      {"pop_back", [](Texts& v) { v.pop_back(); }, {"a", "b"}},
      {"resize", [](Texts& v) { v.resize(4, "x"); }, {"a", "b", "c", "x"}},
      {"clear", [](Texts& v) { v.clear(); }, {}},
      {"assign", [](Texts& v) { v = Plain{"z"}; }, {"z"}},
      {"mut", [](Texts& v) { v.mut().insert(v.mut().begin(), "0"); }, {"0", "a", "b", "c"}},
      // Positions taken from the const members point into the shared elements; they still
      // name the same places once the holder has its own.
      {"insert at a shared position",
       [](Texts& v) {
         const Texts& read = v;
         v.insert(read.begin() + 1, "x");
       },
       {"a", "x", "b", "c"}},
      {"insert a range at a shared position",
       [](Texts& v) {
         const Texts& read = v;
         const Plain more{"x", "y"};
         v.insert(read.end(), more.begin(), more.end());
       },
       {"a", "b", "c", "x", "y"}},
      {"erase at a shared position",
       [](Texts& v) {
         const Texts& read = v;
         v.erase(read.begin());
       },
       {"b", "c"}},
      {"erase a shared range",
       [](Texts& v) {
         const Texts& read = v;
         v.erase(read.begin() + 1, read.end());
       },
       {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Texts original = Plain{"a", "b", "c"};
    Texts copy = original;
    ASSERT_TRUE(copy.shares_with(original));
    c.write(copy);
    EXPECT_EQ(original.view(), (Plain{"a", "b", "c"}));
    EXPECT_EQ(copy.view(), c.want);
    EXPECT_FALSE(copy.shares_with(original));
  }
}

// Reading copies nothing; a holder that is alone writes in place; equality is by elements.
TEST(CowVector, ReadsShareAndALoneHolderWritesInPlace) {
  const Texts original = Plain{"a", "b"};
  Texts copy = original;
  const Texts& read = copy;
  EXPECT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], "a");
  EXPECT_EQ(read.back(), "b");
  EXPECT_EQ(std::vector<std::string>(read.begin(), read.end()), original.view());
  const Plain& as_vector = read;
  EXPECT_EQ(as_vector.size(), 2u);
  EXPECT_TRUE(copy.shares_with(original));

  copy[0] = "A";
  const std::string* first = &copy[0];
  copy[1] = "B";
  EXPECT_EQ(&copy[0], first);

  EXPECT_EQ(Texts(Plain{"A", "B"}), copy);
  EXPECT_NE(original, copy);
  Texts emptied = original;
  emptied.clear();
  EXPECT_EQ(emptied, Texts());
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace doc
