// The map of ids whose copies share structure: copies stay independent, equality goes by
// content however the maps were built, ids anywhere in 32 bits.
#include "base/shared_id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Map = base::SharedIdMap<int>;

TEST(SharedIdMap, CopiesAreIndependent) {
  Map a;
  for (std::uint32_t id = 0; id < 1000; ++id) a[id] = static_cast<int>(id);
  Map b = a;
  b[7] = -7;
  b[5000] = 1;
  EXPECT_EQ(*a.find(7), 7);
  EXPECT_EQ(*b.find(7), -7);
  EXPECT_FALSE(a.contains(5000));
  EXPECT_EQ(a.size(), 1000u);
  EXPECT_EQ(b.size(), 1001u);
  a[8] = 80;  // the original written after the copy leaves the copy alone
  EXPECT_EQ(*b.find(8), 8);
  EXPECT_FALSE(a == b);
}

TEST(SharedIdMap, FindsOnlyWhatWasAddedAcrossTheWholeIdRange) {
  const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  const std::vector<std::uint32_t> ids{0, 15, 16, 255, 256, 65536, 1u << 31, max};
  Map m;
  EXPECT_EQ(m.find(0), nullptr);
  for (const std::uint32_t id : ids) {
    const auto [value, added] = m.try_emplace(id);
    EXPECT_TRUE(added) << id;
    EXPECT_EQ(value, 0) << id;  // a new entry holds a default value
    value = static_cast<int>(id % 1000);
  }
  EXPECT_FALSE(m.try_emplace(256).second);
  for (const std::uint32_t id : ids) EXPECT_EQ(*m.find(id), static_cast<int>(id % 1000)) << id;
  for (const std::uint32_t id : {1u, 17u, 257u, 65535u, max - 1}) EXPECT_FALSE(m.contains(id)) << id;
  EXPECT_EQ(m.size(), ids.size());
}

TEST(SharedIdMap, EqualByContentWhateverTheOrderOfWriting) {
  Map up;
  Map down;
  for (std::uint32_t id = 0; id < 300; ++id) up[id * 7] = 1;
  for (std::uint32_t id = 300; id-- > 0;) down[id * 7] = 1;
  EXPECT_TRUE(up == down);
  Map copy = up;
  EXPECT_TRUE(copy == up);
  copy[14] = 2;
  EXPECT_FALSE(copy == up);
  copy[14] = 1;
  EXPECT_TRUE(copy == up);  // written back: equal again though it no longer shares that leaf
  Map more = up;
  more[1u << 30] = 1;
  EXPECT_FALSE(more == up);
  EXPECT_TRUE(Map{} == Map{});
}

}  // namespace
