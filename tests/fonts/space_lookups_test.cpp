// Reading the lookup lists of layout tables, class definitions and class-matched contexts, and
// what they tell of how far a real face's lookups reach across a space.
#include "fonts/space_lookups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"

namespace {

using fonts::sfnt::Bytes;

// Big-endian 16-bit words.
std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> out;
  for (const std::uint32_t v : values) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

Bytes bytes(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }

// A table header (version 1.0, no script or feature list) with its lookup list at 10.
std::vector<std::uint8_t> table_with(std::initializer_list<std::uint32_t> lookup_list) {
  auto t = words({1, 0, 0, 0, 10});
  const auto list = words(lookup_list);
  t.insert(t.end(), list.begin(), list.end());
  return t;
}

TEST(LayoutLookups, ExtensionsGiveTheTypeTheyHoldAndBadListsAreRefused) {
  // List at 10: one lookup at +4 (14): type 9, flags 8, one subtable at +8 (22): an extension
  // (format 1, type 2, 32-bit offset 8) whose pair subtable starts at 30.
  const auto gpos = table_with({1, 4, 9, 8, 1, 8, 1, 2, 0, 8, 1, 0, 0, 0});
  const auto lookups = fonts::sfnt::read_lookups(bytes(gpos), true);
  ASSERT_TRUE(lookups.has_value());
  ASSERT_EQ(lookups->size(), 1u);
  EXPECT_EQ((*lookups)[0].type, 2);
  EXPECT_EQ((*lookups)[0].flags, 8);
  EXPECT_EQ((*lookups)[0].subtables, std::vector<std::size_t>{30});

  // Two extension subtables of different types.
  const auto mixed = table_with({1, 4, 9, 0, 2, 10, 18, 1, 2, 0, 8, 1, 1, 0, 8, 0, 0, 0, 0});
  EXPECT_FALSE(fonts::sfnt::read_lookups(bytes(mixed), true).has_value());
  // A list that claims two lookups and holds one.
  EXPECT_FALSE(fonts::sfnt::read_lookups(bytes(table_with({2, 6})), false).has_value());
  // A lookup that uses a mark filtering set without giving it.
  EXPECT_FALSE(fonts::sfnt::read_lookups(bytes(table_with({1, 4, 1, 0x10, 1, 10})), false).has_value());
  // No lookup list at all, and no table.
  EXPECT_EQ(fonts::sfnt::read_lookups(bytes(words({1, 0, 0, 0, 0})), false)->size(), 0u);
  EXPECT_EQ(fonts::sfnt::read_lookups({}, false)->size(), 0u);
}

TEST(LayoutLookups, ClassDefinitionsGiveListedClassesAndZeroOtherwise) {
  const auto one = words({1, 10, 3, 4, 5, 6});               // glyphs 10–12: classes 4, 5, 6
  const auto two = words({2, 2, 20, 29, 7, 40, 40, 8});    // 20–29: 7, 40: 8
  struct Case {
    const std::vector<std::uint8_t>* def;
    std::uint32_t glyph;
    std::uint16_t cls;
  };
  for (const Case& c : {Case{&one, 11, 5}, Case{&one, 9, 0}, Case{&one, 13, 0}, Case{&two, 20, 7},
                        Case{&two, 29, 7}, Case{&two, 40, 8}, Case{&two, 30, 0}}) {
    EXPECT_EQ(fonts::sfnt::glyph_class(bytes(*c.def), 0, c.glyph), c.cls) << c.glyph;
  }
  EXPECT_FALSE(fonts::sfnt::glyph_class(bytes(words({3, 0})), 0, 1).has_value());
  EXPECT_FALSE(fonts::sfnt::glyph_class(bytes(words({1, 10, 3, 4})), 0, 12).has_value());  // cut short
}

bool class_zero(const std::vector<std::uint8_t>& table, bool chained, std::uint32_t glyph) {
  std::size_t budget = 1000;
  return fonts::sfnt::class_zero_may_match(bytes(table), 0, chained, glyph, budget);
}

TEST(LayoutLookups, ClassZeroInAContextMatchesEveryGlyphTheDefinitionsLeaveOut) {
  // Chained format 2 at 0: coverage (unused here), backtrack class definition at 30 listing
  // glyph 5 as class 1, no input or lookahead definitions, one rule set at 16 with one rule
  // at +4 (20): backtrack [0], input count 1, no lookahead, no lookups.
  auto chained = words({2, 0, 30, 0, 0, 1, 16, 0});
  const auto set = words({1, 4});
  const auto rule = words({1, 0, 1, 0, 0});
  const auto def = words({1, 5, 1, 1});
  chained.insert(chained.end(), set.begin(), set.end());
  chained.insert(chained.end(), rule.begin(), rule.end());
  chained.insert(chained.end(), def.begin(), def.end());
  EXPECT_FALSE(class_zero(chained, true, 5));  // class 1
  EXPECT_TRUE(class_zero(chained, true, 9));   // unlisted: class 0

  // The same rule matching by class 1 only.
  auto by_one = chained;
  by_one[16 + 4 + 3] = 1;  // backtrack class 0 → 1
  EXPECT_FALSE(class_zero(by_one, true, 9));

  // A plain context (format 2) whose one rule's second input class is 0, no class definition.
  const auto plain = words({2, 0, 0, 1, 10, 1, 4, 2, 0, 0});
  EXPECT_TRUE(class_zero(plain, false, 9));
  // Glyph and coverage formats list every glyph they match; a cut-short subtable is in doubt.
  EXPECT_FALSE(class_zero(words({1, 0, 0}), true, 9));
  EXPECT_FALSE(class_zero(words({3, 0, 0}), false, 9));
  EXPECT_TRUE(class_zero(words({2, 0, 30}), true, 9));

  // 20,000 rule sets that are all one set of 20,000 rules that are all one rule: reading
  // stops, in doubt, once the budget is spent.
  constexpr std::uint32_t kMany = 20000;
  constexpr std::uint32_t kSet = 8 + 2 * kMany;
  std::vector<std::uint32_t> values{2, 0, 0, kMany};
  values.insert(values.end(), kMany, kSet);
  values.push_back(kMany);
  values.insert(values.end(), kMany, 2 + 2 * kMany);
  values.insert(values.end(), {1, 0});
  std::vector<std::uint8_t> looping;
  for (const std::uint32_t v : values) {
    looping.push_back(static_cast<std::uint8_t>(v >> 8));
    looping.push_back(static_cast<std::uint8_t>(v));
  }
  std::size_t budget = 5000;
  EXPECT_TRUE(fonts::sfnt::class_zero_may_match(bytes(looping), 0, false, 9, budget));
  EXPECT_EQ(budget, 0u);
}

const fonts::fontdb::Face& face_of(std::vector<std::uint8_t> data, const std::string& name) {
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(std::move(data)), 0, name, "Regular",
                                         std::nullopt, {});
  EXPECT_TRUE(face) << name;
  return *fonts::fontdb::shared_face(face);
}

const fonts::fontdb::Face& face_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return face_of({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, path);
}

// Caladea kerns the space with its neighbours and nothing else, and so does Liberation, whose
// mark attachments pass over base glyphs by their flags. DejaVu substitutes spaces only in
// features the shaper does not apply unasked, Source Sans 3 only in its fractions, where a space
// is never one of the glyphs changed. Carlito's and Inter's contextual alternates look at spaces.
TEST(SpaceLookups, RealFacesReachAcrossASpaceAsTheirTablesSay) {
  struct Case {
    const char* path;
    bool local;
  };
  for (const Case& c : {Case{"/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf", true},
                        Case{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", true},
                        Case{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
                        Case{"/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf", false},
                        Case{"/usr/share/fonts/opentype/inter/Inter-Regular.otf", false}}) {
    EXPECT_EQ(fonts::fontdb::space_lookups_are_local(face_file(c.path)), c.local) << c.path;
  }
  const auto& sans = fonts::fontdb::builtin_fonts()[0];  // Source Sans 3 Regular
  EXPECT_TRUE(fonts::fontdb::space_lookups_are_local(
      face_of({sans.bytes.begin(), sans.bytes.end()}, std::string(sans.file_name))));
}

// A face's own glyph classes decide, whatever number its table gives the space: none or the
// base class leave it a plain glyph; a mark, a ligature or a class the format does not know
// do not.
TEST(SpaceLookups, TheSpacesGlyphClassIsReadAsANumber) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::uint32_t space = face_of(original, path).glyph_id(0x20);
  const std::optional<fonts::sfnt::FaceView> view = fonts::sfnt::FaceView::open(bytes(original), 0);
  ASSERT_TRUE(view);
  const Bytes gdef = view->table(fonts::sfnt::tag("GDEF"));
  ASSERT_FALSE(gdef.empty());
  const std::size_t at = static_cast<std::size_t>(gdef.data() - original.data()) + *fonts::sfnt::u16(gdef, 4);
  // Where the space's class stands in the class definition (DejaVu's is of ranges).
  ASSERT_EQ(fonts::sfnt::u16(bytes(original), at), 2);
  std::optional<std::size_t> value_at;
  for (std::size_t r = 0; r < *fonts::sfnt::u16(bytes(original), at + 2); ++r) {
    const std::size_t range = at + 4 + 6 * r;
    if (*fonts::sfnt::u16(bytes(original), range) <= space && space <= *fonts::sfnt::u16(bytes(original), range + 2)) {
      value_at = range + 4;
    }
  }
  ASSERT_TRUE(value_at);
  for (const auto& [glyph_class, local] : {std::pair{1, true}, {3, false}, {18, false}, {65535, false}}) {
    std::vector<std::uint8_t> changed = original;
    changed[*value_at] = static_cast<std::uint8_t>(glyph_class >> 8);
    changed[*value_at + 1] = static_cast<std::uint8_t>(glyph_class);
    EXPECT_EQ(fonts::fontdb::space_lookups_are_local(face_of(std::move(changed), path)), local) << glyph_class;
  }
}

}  // namespace
