// The parts map: ordered like a map across its chunks, copies share entries until one side
// changes them, and changes stay on their own side.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/part_map.h"

namespace {

using doc::Part;
using doc::PartKind;
using doc::PartMap;

Part note(std::string_view text) {
  return Part{PartKind::Footnote, doc::Blocks{doc::share_block(doc::Paragraph::from_text(text, {}))}};
}

std::string text_of(const Part& p) { return p.blocks.front()->para()->text; }

std::vector<std::uint32_t> ids(const PartMap& m) {
  std::vector<std::uint32_t> out;
  for (const auto& [id, part] : m) out.push_back(id);
  return out;
}

TEST(PartMap, KeepsIdOrderAcrossChunksBothWays) {
  PartMap m;
  const std::vector<std::uint32_t> wanted{1, 2, 63, 64, 65, 200, 4'000'000'000u};
  for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) EXPECT_TRUE(m.emplace(*it, note("n")).second);
  EXPECT_FALSE(m.emplace(64, note("again")).second);
  EXPECT_EQ(m.size(), wanted.size());
  EXPECT_EQ(ids(m), wanted);
  std::vector<std::uint32_t> backwards;
  for (auto it = m.rbegin(); it != m.rend(); ++it) backwards.push_back(it->first);
  EXPECT_EQ(backwards, std::vector<std::uint32_t>(wanted.rbegin(), wanted.rend()));
  EXPECT_EQ(std::prev(m.end())->first, 4'000'000'000u);
  EXPECT_EQ(std::next(m.find(63))->first, 64u);  // into the next chunk

  EXPECT_EQ(m.erase(2), 1u);
  EXPECT_EQ(m.erase(2), 0u);
  EXPECT_EQ(m.erase(m.find(63))->first, 64u);
  EXPECT_EQ(m.erase(m.find(200))->first, 4'000'000'000u);  // the chunk of 200 emptied and gone
  EXPECT_EQ(m.erase(m.find(4'000'000'000u)), m.end());
  EXPECT_EQ(ids(m), (std::vector<std::uint32_t>{1, 64, 65}));
  EXPECT_EQ(erase_if(m, [](const auto& entry) { return entry.first > 10; }), 2u);
  EXPECT_EQ(ids(m), std::vector<std::uint32_t>{1});
  EXPECT_THROW((void)m.at(7), std::out_of_range);
  m[7].kind = PartKind::Header;
  EXPECT_EQ(std::as_const(m).at(7).kind, PartKind::Header);
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.begin(), m.end());
}

// A copy shares every entry; a change through one map leaves the other as it was, and only
// the changed entry's chunk is copied.
TEST(PartMap, CopiesShareUntilOneSideChanges) {
  PartMap a;
  for (std::uint32_t id = 1; id <= 300; ++id) a.emplace(id, note("note " + std::to_string(id)));
  const PartMap b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(&std::as_const(a).at(5), &b.at(5));

  a.at(5).blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text("changed", {}))};
  EXPECT_EQ(text_of(a.at(5)), "changed");
  EXPECT_EQ(text_of(b.at(5)), "note 5");
  EXPECT_NE(a, b);
  EXPECT_EQ(&std::as_const(a).at(200), &b.at(200)) << "another chunk stays shared";

  PartMap c = b;
  c.emplace(301, note("new"));
  c.erase(1);
  c.change_where([](std::uint32_t id, const Part&) { return id == 250; },
                 [](std::uint32_t, Part& p) { p.kind = PartKind::Endnote; });
  EXPECT_EQ(b.size(), 300u);
  EXPECT_TRUE(b.contains(1));
  EXPECT_FALSE(b.contains(301));
  EXPECT_EQ(b.at(250).kind, PartKind::Footnote);
  EXPECT_EQ(c.at(250).kind, PartKind::Endnote);
  EXPECT_EQ(&std::as_const(c).at(100), &b.at(100));
}

}  // namespace
