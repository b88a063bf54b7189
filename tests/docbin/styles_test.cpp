// Style identifiers, heading levels and the style sheet built from the entries.
#include <gtest/gtest.h>

#include "doc_builder.h"
#include "docbin/styles.h"

namespace docbin {
namespace {

using namespace test;

TEST(DocbinStyles, Identifiers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Normal", "Normal"},
      {"  TITLE ", "Title"},
      {"default paragraph font", "Default Paragraph Font"},
      {"Body Text", "Body text"},
      {"BODY TEXT INDENT 2", "Body text indent 2"},
      {"heading 1", "Heading 1"},
      {"my Style", "My Style"},
      {"two  spaces", "Two  Spaces"},
      {"\xC3\x9F" "trasse", "SStrasse"},       // one character upper-cases to two
      {"\xC3\xA9t\xC3\xA9 x", "\xC3\x89t\xC3\xA9 X"},
      {"\xE2\x80\x83 caption\xC2\xA0", "Caption"},  // Unicode white space trimmed
      {"   ", ""},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(style_id(name), id) << name;
}

TEST(DocbinStyles, HeadingLevels) {
  const std::vector<std::pair<std::string, std::optional<std::uint8_t>>> cases = {
      {"heading 1", 1}, {"Heading 9", 9},        {"heading +2", 2},           {"heading 02", 2},
      {"heading 10", {}}, {"heading 0", {}},     {"heading x", {}},           {"heading", {}},
      {"heading ", {}},  {"heading +", {}},      {"heading -1", {}},          {"heading 256", {}},
      {" HEADING 3 ", 3},
  };
  for (const auto& [name, level] : cases) EXPECT_EQ(heading_level(name), level) << name;
}

StyleEntry entry(std::string name, std::uint16_t kind, std::uint16_t base, ByteVec para = {}, ByteVec chr = {}) {
  return StyleEntry{std::move(name), kind, base, std::move(para), std::move(chr)};
}

TEST(DocbinStyles, SheetFromEntries) {
  const std::vector<StyleEntry> entries = {
      entry("Normal", 1, kNoBase, sprm(0x2403, {3}), sprm16(0x4A43, 24)),
      entry("", 0, 0),
      entry("heading 1", 1, 0, sprm(0x2406, {1}), sprm(0x0835, {1})),
      entry("Heading 3", 2, 0),
      entry("heading 2", 1, 0, sprm(0x2640, {5})),
      entry("Self", 1, 5),
      entry("Inverse", 1, 2, {}, sprm(0x0835, {0x81})),
      entry("Lender child", 1, 8, {}, {}),
      entry("", 1, kNoBase, sprm(0x2461, {2})),
      entry("Borrower", 1, 8),
      entry("Body Text", 1, kNoBase),
  };
  const doc::StyleSheet sheet = build_style_sheet(entries, {"Cambria", "Arial"});
  EXPECT_EQ(sheet.defaultChr.font, "Cambria");
  EXPECT_EQ(sheet.defaultChr.size, 10.0f);

  const doc::Style* normal = sheet.get("Normal");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->para.align, doc::Align::Justify);
  EXPECT_EQ(normal->chr.size, 12.0f);
  EXPECT_FALSE(normal->basedOn);

  const doc::Style* h1 = sheet.get("Heading 1");
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->name, "Heading 1");
  EXPECT_EQ(h1->basedOn, "Normal");
  EXPECT_EQ(h1->para.outlineLevel, 0);
  EXPECT_EQ(h1->para.align, doc::Align::Justify);  // the base's own list
  EXPECT_EQ(h1->chr.size, 12.0f);
  EXPECT_EQ(h1->chr.bold, true);

  const doc::Style* char_heading = sheet.get("Heading 3");
  ASSERT_NE(char_heading, nullptr);
  EXPECT_EQ(char_heading->kind, doc::StyleKind::Character);
  EXPECT_EQ(char_heading->name, "Heading 3");
  EXPECT_FALSE(char_heading->para.outlineLevel);

  EXPECT_EQ(sheet.get("Heading 2")->para.outlineLevel, 5);  // its own list wins

  const doc::Style* self = sheet.get("Self");  // a later base is ignored
  EXPECT_FALSE(self->basedOn);
  EXPECT_EQ(self->para, doc::ParaProps{});

  // 0x81 inverts what the base's list set.
  EXPECT_EQ(sheet.get("Inverse")->chr.bold, false);
  EXPECT_EQ(sheet.get("Inverse")->basedOn, "Heading 1");

  // A nameless base lends its lists but no basedOn.
  const doc::Style* borrower = sheet.get("Borrower");
  EXPECT_FALSE(borrower->basedOn);
  EXPECT_EQ(borrower->para.align, doc::Align::Right);

  const doc::Style* body = sheet.get("Body text");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name, "Body Text");
  EXPECT_EQ(sheet.styles.size(), 9u);

  doc::StyleSheet no_fonts = build_style_sheet({}, {});
  EXPECT_FALSE(no_fonts.defaultChr.font);
  EXPECT_EQ(no_fonts.defaultChr.size, 10.0f);
}

// Heading styles carry the outline list their paragraphs are numbered in: a style names a
// list instance and level, a style based on it moves to another level of the same list, and
// an instance of 0 takes the style out of the list its base gives.
TEST(DocbinStyles, ListsOfStyles) {
  const std::vector<StyleEntry> entries = {
      entry("Normal", 1, kNoBase),
      entry("heading 1", 1, 0, cat({sprm16(0x460B, 3)})),
      entry("heading 2", 1, 1, sprm(0x260A, {1})),
      entry("Unlisted", 1, 1, sprm16(0x460B, 0)),
      entry("Old list", 1, 0, sprm16(0x460B, 2047)),
      entry("Char", 2, 1, sprm16(0x460B, 3)),
  };
  const doc::StyleSheet sheet = build_style_sheet(entries, {});
  EXPECT_FALSE(sheet.get("Normal")->para.numbering);
  EXPECT_EQ(sheet.get("Heading 1")->para.numbering, (doc::NumRef{3, 0}));
  EXPECT_EQ(sheet.get("Heading 2")->para.numbering, (doc::NumRef{3, 1}));
  EXPECT_EQ(sheet.get("Unlisted")->para.numbering, (doc::NumRef{0, 0}));
  EXPECT_FALSE(sheet.get("Old List")->para.numbering);
  EXPECT_FALSE(sheet.get("Char")->para.numbering);
}

}  // namespace
}  // namespace docbin
