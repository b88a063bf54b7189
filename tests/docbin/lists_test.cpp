// List definitions, instances and level conversion.
#include <gtest/gtest.h>

#include "doc_builder.h"
#include "docbin/lists.h"

namespace docbin {
namespace {

using namespace test;

// Checks how stored list definitions become numbering, from a single level up to whole tables. lvl
// and bullet build records for convert_level, lvl_bytes builds the byte form for read_lvl, and the
// last test joins such bytes into lists and instances for read_numbering. In a level's text a
// number is a unit holding a level index from 0, and the placeholder list gives its position from
// 1; the converted text writes it as %1, %2 and so on.
LvlRecord lvl(std::vector<std::uint16_t> text, std::vector<std::uint8_t> placeholders = {}) {
  LvlRecord r;
  r.text = std::move(text);
  std::copy(placeholders.begin(), placeholders.end(), r.placeholders.begin());
  return r;
}

LvlRecord bullet(std::vector<std::uint16_t> text) {
  LvlRecord r = lvl(std::move(text));
  // Format 23 is the bullet kind. No placeholders are set, so the text unit is read as a symbol
  // and not as a level index.
  r.format = 23;
  return r;
}

TEST(DocbinLists, LevelConversion) {
  struct Case {
    const char* what;
    LvlRecord rec;
    std::string text;
  };
  // In "two levels", positions 1 and 3 are placeholders, so units 1 and 2 become %2 and %3.
  // Without a placeholder the same unit 1 stays a plain character. Some symbol codes map to common
  // bullets, others keep their private-use code, and an empty text still gives a bullet.
  const std::vector<Case> cases = {
      {"first level", lvl({0, '.'}, {1}), "%1."},
      {"two levels", lvl({1, '.', 2}, {1, 3}), "%2.%3"},
      {"not a placeholder", lvl({1, '.'}, {}), "\x01."},
      {"symbol bullet", bullet({0xF0B7}), "\xE2\x80\xA2"},
      {"letter o bullet", bullet({0xF06F}), "\xE2\x97\x8B"},
      {"section sign", bullet({0xA7}), "\xE2\x96\xAA"},
      {"a bullet stored as itself", bullet({0x25A0}), "\xE2\x96\xA0"},
      {"another symbol-font bullet, shown through the level's font", bullet({0xF076}), "\xEF\x81\xB6"},
      {"the letters of a number's text", lvl({0, 's', 'o', 'x', 0xB7}, {1}), "%1sox\xC2\xB7"},
      {"empty", lvl({}), "\xE2\x80\xA2"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_level(c.rec, 0, {}).text, c.text) << c.what;

  LvlRecord plain;
  plain.text = {0, '.'};
  plain.placeholders[0] = 1;
  const doc::Level l2 = convert_level(plain, 2, {});
  // With no paragraph properties the indent follows the level: 54 points at index 2, which is
  // three steps of 18.
  EXPECT_EQ(l2.indent, 54.0f);
  EXPECT_EQ(l2.hanging, 18.0f);
  EXPECT_EQ(l2.start, 0u);  // a list may count from 0

  LvlRecord full = plain;
  // Operands are twentieths of a point: 1440 gives an indent of 72. The first-line value of -360
  // gives a hanging indent of 18, with the sign turned round.
  full.para_sprms = cat({sprm16(0x840F, 1440), sprm16(0x8460, static_cast<std::uint16_t>(-360))});
  // The operand is an index into the font names passed to convert_level, so 1 picks "Symbol".
  full.char_sprms = sprm16(0x4A4F, 1);
  full.format = 22;
  full.align = 2;
  full.follow = 1;
  full.no_restart = true;
  full.legal = true;
  full.start = 5;
  const doc::Level l = convert_level(full, 0, {"A", "Symbol"});
  EXPECT_EQ(l.indent, 72.0f);
  EXPECT_EQ(l.hanging, 18.0f);
  EXPECT_EQ(l.chr.font, "Symbol");
  EXPECT_EQ(l.format, doc::NumFormat::DecimalZero);
  EXPECT_EQ(l.align, doc::Align::Right);
  EXPECT_EQ(l.suffix, doc::LevelSuffix::Space);
  EXPECT_FALSE(l.restart);
  EXPECT_TRUE(l.legal);
  EXPECT_EQ(l.start, 5u);
  full.format = 10;
  EXPECT_EQ(convert_level(full, 0, {}).format, doc::NumFormat::Decimal);
}

// A level definition's bytes.
ByteVec lvl_bytes(std::int32_t start, std::uint8_t format, std::vector<std::uint16_t> text,
                  ByteVec papx = {}, std::uint8_t placeholder = 1) {
  ByteVec b(28, 0);
  put32(b, 0, static_cast<std::uint32_t>(start));
  b[4] = format;
  b[6] = placeholder;
  // The property length is a single byte, so papx may hold at most 255 bytes.
  b[25] = static_cast<std::uint8_t>(papx.size());
  append(b, papx);
  add16(b, static_cast<std::uint16_t>(text.size()));
  for (std::uint16_t u : text) add16(b, u);
  return b;
}

TEST(DocbinLists, ReadLvlLimits) {
  // A start above 32767 is cut to that limit, and -1 ends up there too rather than at 0.
  EXPECT_EQ(read_lvl(lvl_bytes(40000, 0, {0}), 0)->first.start, 32767u);
  EXPECT_EQ(read_lvl(lvl_bytes(-1, 0, {0}), 0)->first.start, 32767u);
  std::vector<std::uint16_t> long_text(70, 'x');
  ByteVec two = lvl_bytes(1, 0, long_text);
  const std::size_t first_size = two.size();
  append(two, lvl_bytes(3, 0, {0}));
  const auto first = read_lvl(two, 0);
  ASSERT_TRUE(first);
  // Of 70 units only 64 are kept, but the returned position counts them all: 28 + 2 + 140 = 170
  // bytes. Counting the kept ones would start the next level inside this text.
  EXPECT_EQ(first->first.text.size(), 64u);
  EXPECT_EQ(first->second, first_size);  // every unit counted: the next one is found
  EXPECT_EQ(read_lvl(two, first->second)->first.start, 3u);
  ByteVec cut = lvl_bytes(1, 0, {0, '.'});
  cut.pop_back();
  // A level cut short by even one byte gives no result, not a shortened text.
  EXPECT_FALSE(read_lvl(cut, 0));
}

TEST(DocbinLists, NumberingFromListsAndInstances) {
  DocBuilder b;
  // Two lists: 0x111 with nine levels, 0x222 single-level.
  ByteVec lst;
  add16(lst, 2);
  for (auto [id, single] : {std::pair{0x111, false}, std::pair{0x222, true}}) {
    ByteVec rec(28, 0);
    put32(rec, 0, static_cast<std::uint32_t>(id));
    // This flag decides how many levels belong to the list, one or nine. The levels follow after
    // both records, in the same order, so a wrong flag would shift the ones behind it.
    rec[26] = single ? 1 : 0;
    append(lst, rec);
  }
  for (int l = 0; l < 9; ++l) append(lst, lvl_bytes(1, 0, {static_cast<std::uint16_t>(l), '.'}));
  append(lst, lvl_bytes(1, 23, {0xF0B7}, {}, 0));
  b.add_table(73, lst);

  ByteVec lfo;
  add32(lfo, 4);
  // An instance's number is its place in this list, counted from 1. Byte 12 says how many override
  // records it has further on.
  for (auto [id, records] : {std::pair{0x111, 0}, std::pair{0x999, 1}, std::pair{0x111, 2}, std::pair{0x222, 0}}) {
    ByteVec rec(16, 0);
    put32(rec, 0, static_cast<std::uint32_t>(id));
    rec[12] = static_cast<std::uint8_t>(records);
    append(lfo, rec);
  }
  add32(lfo, 0);  // instance 1: lead only
  add32(lfo, 0);  // instance 2 (unknown list): one record with a definition
  ByteVec r(8, 0);
  // The low bits name the level; 0x20 says that a full level definition follows, and 0x10 below
  // says that the first four bytes replace the start number.
  r[4] = 0x20 | 1;
  append(lfo, r);
  // Even for an unknown list this definition has to be stepped over, or instance 3 would be read
  // from the wrong place.
  append(lfo, lvl_bytes(9, 0, {0}));
  add32(lfo, 0);  // instance 3: start override of level 0, full definition of level 2
  ByteVec start(8, 0);
  put32(start, 0, 5);
  start[4] = 0x10;
  append(lfo, start);
  ByteVec def(8, 0);
  def[4] = 0x20 | 2;
  append(lfo, def);
  append(lfo, lvl_bytes(7, 2, {2, ')'}));
  add32(lfo, 0);  // instance 4
  b.add_table(74, lfo);

  const auto fib = parse_fib(b.word_document());
  ASSERT_TRUE(fib);
  const doc::Numbering n = read_numbering(b.table, *fib, {});
  ASSERT_EQ(n.abstracts.size(), 3u);
  EXPECT_EQ(n.abstracts[0].levels.size(), 9u);
  EXPECT_EQ(n.abstracts[0].levels[1].text, "%2.");
  EXPECT_EQ(n.abstracts[1].levels.size(), 1u);
  EXPECT_EQ(n.abstracts[1].levels[0].format, doc::NumFormat::Bullet);
  // The override's definition: list 0 except level 2.
  EXPECT_EQ(n.abstracts[2].id, 2u);
  EXPECT_EQ(n.abstracts[2].levels[2].text, "%3)");
  EXPECT_EQ(n.abstracts[2].levels[2].start, 7u);
  // Levels without an override are copied from the list that the instance is based on.
  EXPECT_EQ(n.abstracts[2].levels[1], n.abstracts[0].levels[1]);

  ASSERT_EQ(n.nums.size(), 3u);
  EXPECT_EQ(n.nums[0].id, 1u);
  EXPECT_EQ(n.nums[0].abstractId, 0u);
  EXPECT_EQ(n.nums[1].id, 3u);  // the unknown list's instance makes no Num 2
  EXPECT_EQ(n.nums[1].abstractId, 2u);
  // A start override stays with the instance as a pair of level and number; only a full definition
  // leads to a new abstract list.
  EXPECT_EQ(n.nums[1].startOverrides, (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{0, 5}}));
  EXPECT_EQ(n.nums[2].id, 4u);
  EXPECT_EQ(n.nums[2].abstractId, 1u);

  // A list count of 0 means no numbering, even with instances.
  ByteVec none = b.table;
  // The list count is the first field of pair 73's bytes. Clearing it in a copy leaves the
  // instances in place.
  put16(none, fib->pair(73)->first, 0);
  EXPECT_TRUE(read_numbering(none, *fib, {}).nums.empty());
}

}  // namespace
}  // namespace docbin
