/*
 * Checks base::merge_sort both with a proper ordering and with comparisons that break the rules
 * std::sort depends on. With a proper one the result must equal that of std::stable_sort; with a
 * random or cyclic one the call must still return and keep the same elements.
 */
#include "base/merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<int, int>;  // key, original position

TEST(MergeSort, MatchesStableSortAndKeepsTiesInOrder) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 15, 16, 17, 33, 100, 1000}) {
    std::vector<Item> v;
    // Only ten keys exist, so larger inputs are full of ties. The position in the second member
    // makes a swapped tie visible when whole pairs are compared.
    for (int i = 0; i < n; ++i) v.emplace_back(static_cast<int>(rng() % 10), i);
    auto by_key = [](const Item& a, const Item& b) { return a.first < b.first; };
    std::vector<Item> expected = v;
    std::stable_sort(expected.begin(), expected.end(), by_key);
    base::merge_sort(v.begin(), v.end(), by_key);
    EXPECT_EQ(v, expected) << "n = " << n;
  }
}

TEST(MergeSort, AnyComparisonEndsWithAPermutation) {
  std::mt19937 rng(11);
  for (int n : {3, 16, 50, 257}) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
    std::vector<int> sorted = v;
    // Answers at random: no order at all, let alone a strict weak one.
    base::merge_sort(sorted.begin(), sorted.end(), [&](int, int) { return rng() % 2 == 0; });
    // Sorting again gives back 0 to n-1 only if nothing was lost or duplicated.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, v) << "n = " << n;
  }
}

TEST(MergeSort, CyclicOrderOfMixedKeys) {
  // "5" < "10" as numbers, "10" < "1a" and "1a" < "5" as text: a cycle.
  auto less = [](const std::string& a, const std::string& b) {
    const bool na = a.find_first_not_of("0123456789") == std::string::npos;
    const bool nb = b.find_first_not_of("0123456789") == std::string::npos;
    if (na && nb) return std::stoi(a) < std::stoi(b);
    return a < b;
  };
  std::vector<std::string> v{"1a", "10", "5", "1a", "5", "10"};
  base::merge_sort(v.begin(), v.end(), less);
  std::vector<std::string> got = v;
  // No order can satisfy a cycle, so only the contents are compared, in plain text order.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"10", "10", "1a", "1a", "5", "5"}));
}

}  // namespace
