/*
 * Feeds small numbering parts through a whole document read and checks the list definitions,
 * instances and warnings that come out. Each test writes XML as a string, wraps it with
 * with_numbering, and looks at the doc::Numbering that read_package returns. Most of the input is
 * odd on purpose: labels that are too long, unknown formats, indexes past the last level, missing
 * ids and links that lead nowhere. The expected values therefore pin down the fallbacks and limits
 * of the reader as much as its normal results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/read_budget.h"
#include "docx/read/numbering.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::package_with_parts;
using test::part_xml;
using test::read_package;

// Reads a document whose body is one empty paragraph, with inner as the content of the numbering
// part. The styles part is added only when styles is given, so most tests run with no styles at
// all.
doc::Numbering with_numbering(std::string_view inner, std::string_view styles = {}) {
  std::vector<test::RelatedPart> rels{{"numbering", "numbering.xml", part_xml("w:numbering", inner)}};
  if (!styles.empty()) rels.push_back({"styles", "styles.xml", part_xml("w:styles", styles)});
  return read_package(package_with_parts("<w:p/>", rels)).numbering;
}

// A label template past 64 characters is cut there, but keeps each level's number where it
// stands: the label goes on counting, and the read says it cut one.
TEST(DocxReadNumbering, ALongLabelKeepsItsNumber) {
  const std::string a(10'000, 'A');
  const std::string b(10'000, 'B');
  // The limit of 64 counts the placeholders, and literal text gives way to them. In the third case
  // %2 and %1 take 4 characters, which leaves 60 for the x's, and the dot between the two
  // placeholders is lost with the rest of the literal text.
  const std::pair<std::string, std::string> cases[] = {
      {a + "%1" + b, std::string(62, 'A') + "%1"},
      {"%1" + b, "%1" + std::string(62, 'B')},
      {std::string(70, 'x') + "%2.%1", std::string(60, 'x') + "%2%1"},
      {"%1%1" + a, "%1%1" + std::string(60, 'A')},
      {"(%1.%2)", "(%1.%2)"},
  };
  for (const auto& [given, kept] : cases) {
    // The budget is not passed to the read, yet changes() reports what the read cut. It has to
    // exist before the read starts, and a fresh one for each case keeps messages from carrying
    // over.
    const base::ReadBudget budget;
    const doc::Numbering n = with_numbering("<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:lvlText w:val=\"" +
                                            given + "\"/></w:lvl></w:abstractNum>");
    ASSERT_EQ(n.abstracts.size(), 1u);
    EXPECT_EQ(n.abstracts[0].levels[0].text, kept) << given.substr(0, 80);
    // The whole list is compared, so a label that fits must leave no message and a cut one must
    // leave exactly this one.
    const std::vector<std::string> said =
        given == kept ? std::vector<std::string>{}
                      : std::vector<std::string>{"a list label longer than 64 characters was cut to 64, keeping its numbers"};
    EXPECT_EQ(budget.changes(), said) << given.substr(0, 80);
  }
}

// Level 0 sets nearly every property, level 1 mixes bad and good values, level 2 is given twice,
// and index 9 lies past the last valid index, 8. The children of a level come in varying order, as
// the reader must not depend on it.
TEST(DocxReadNumbering, LevelsOfADefinition) {
  const std::string text70(70, 'x');
  const doc::Numbering n = with_numbering(
      "<w:abstractNum w:abstractNumId=\"4\"><w:name w:val=\"Steps\"/>"
      "<w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"chicago\"/><w:lvlText w:val=\"" + text70 + "\"/>"
      "<w:lvlJc w:val=\"right\"/><w:suff w:val=\"space\"/><w:isLgl/><w:lvlRestart w:val=\"0\"/>"
      "<w:pStyle w:val=\"ListPara\"/><w:rPr><w:b/></w:rPr>"
      "<w:pPr><w:ind w:start=\"720\" w:firstLine=\"360\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"100\"/>"
      "<w:tab w:val=\"num\" w:pos=\"99999\"/></w:tabs></w:pPr></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerLetter\"/><w:lvlText/><w:lvlRestart w:val=\"2\"/>"
      "<w:pPr><w:ind w:left=\"x\" w:start=\"1440\" w:hanging=\"200\"/></w:pPr><w:suff w:val=\"nothing\"/></w:lvl>"
      "<w:lvl w:ilvl=\"2\"><w:lvlRestart w:val=\"12\"/><w:lvlText w:val=\"%3)\"/></w:lvl>"
      "<w:lvl w:ilvl=\"2\"><w:lvlText w:val=\"(%3)\"/></w:lvl>"
      "<w:lvl w:ilvl=\"9\"><w:lvlText w:val=\"nine\"/></w:lvl></w:abstractNum>"
      "<w:abstractNum><w:lvl w:ilvl=\"0\"/></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"4\"/>");
  ASSERT_EQ(n.abstracts.size(), 2u);  // the one without an id is dropped; duplicates stay
  const doc::AbstractNum& a = n.abstracts[0];
  EXPECT_EQ(a.id, 4u);
  EXPECT_EQ(a.name, "Steps");
  ASSERT_EQ(a.levels.size(), 9u);
  const doc::Level& l0 = a.levels[0];
  EXPECT_EQ(l0.start, 3u);
  // "chicago" is not among the known formats here, so the level falls back to decimal.
  EXPECT_EQ(l0.format, doc::NumFormat::Decimal);
  EXPECT_EQ(l0.text, std::string(64, 'x'));
  EXPECT_EQ(l0.align, doc::Align::Right);
  EXPECT_EQ(l0.suffix, doc::LevelSuffix::Space);
  EXPECT_TRUE(l0.legal);
  // A restart value of 0 means the level never starts again, so it clears the flag and leaves
  // restartAfter unset. Level 1, with the value 2, keeps the flag and stores the number.
  EXPECT_FALSE(l0.restart);
  EXPECT_EQ(l0.restartAfter, std::nullopt);
  EXPECT_EQ(l0.style, "ListPara");
  EXPECT_EQ(l0.chr.bold, true);
  // Lengths are given in twentieths of a point: 720 / 20 = 36. A first-line indent is stored as a
  // negative hanging indent, so 360 becomes -18.
  EXPECT_EQ(l0.indent, 36);
  EXPECT_EQ(l0.hanging, -18);
  // Taken from the "num" tab, not from the "left" one at 100. Its 99999 would be about 5000 points
  // and is held to 1584.
  EXPECT_EQ(l0.tab, 1584);
  const doc::Level& l1 = a.levels[1];
  EXPECT_EQ(l1.format, doc::NumFormat::LowerLetter);
  EXPECT_EQ(l1.text, "");
  EXPECT_TRUE(l1.restart);
  EXPECT_EQ(l1.restartAfter, 2);
  // The left value "x" is not a number, so the start value is used: 1440 / 20 = 72.
  EXPECT_EQ(l1.indent, 72);
  EXPECT_EQ(l1.hanging, 10);
  EXPECT_EQ(l1.suffix, doc::LevelSuffix::Nothing);
  EXPECT_EQ(a.levels[2].text, "(%3)");  // the later level of an index wins
  EXPECT_TRUE(a.levels[2].restart);
  EXPECT_EQ(a.levels[2].restartAfter, std::nullopt);

  // Levels the file does not describe: empty label, start 1, decimal, indents by level.
  for (std::size_t i = 3; i < 9; ++i) {
    const doc::Level& l = a.levels[i];
    EXPECT_EQ(l.text, "") << i;
    EXPECT_EQ(l.start, 1u) << i;
    EXPECT_EQ(l.format, doc::NumFormat::Decimal) << i;
    // The default indent grows by 36 points a level, so level 3 gets 36 * 4 = 144.
    EXPECT_EQ(l.indent, 36.0f * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(l.hanging, 18) << i;
    EXPECT_TRUE(l.restart) << i;
  }
}

TEST(DocxReadNumbering, InstancesAndOverrides) {
  std::string overrides;
  // Writes ten overrides: the first for index 11 with start 1, then indexes 1 to 9 with starts 2
  // to 10.
  for (int i = 0; i < 10; ++i)
    overrides += "<w:lvlOverride w:ilvl=\"" + std::to_string(i == 0 ? 11 : i) + "\"><w:startOverride w:val=\"" +
                 std::to_string(i + 1) + "\"/></w:lvlOverride>";
  const doc::Numbering n = with_numbering(
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
      "<w:lvlOverride w:ilvl=\"2\"><w:startOverride w:val=\"5\"/><w:lvl w:ilvl=\"2\"><w:start w:val=\"3\"/>"
      "<w:lvlText w:val=\"%3]\"/></w:lvl></w:lvlOverride>"
      "<w:lvlOverride w:ilvl=\"1\"><w:lvl><w:start w:val=\"7\"/></w:lvl></w:lvlOverride>"
      "<w:lvlOverride><w:startOverride w:val=\"x\"/></w:lvlOverride></w:num>"
      "<w:num w:numId=\"2\"/><w:num><w:abstractNumId w:val=\"0\"/></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"99\"/>" + overrides + "</w:num>");
  // Number 2 names no definition and the next one has no id, so both are dropped and only numbers
  // 1 and 3 remain.
  ASSERT_EQ(n.nums.size(), 2u);
  const doc::Num& one = n.nums[0];
  EXPECT_EQ(one.abstractId, 0u);
  using Starts = std::vector<std::pair<std::uint8_t, std::uint32_t>>;
  // Kept in file order, not sorted. For level 2 the startOverride of 5 beats the start of 3 inside
  // its level; level 1 has no startOverride, so the start of its level, 7, is used. The override
  // with the start "x" adds nothing.
  EXPECT_EQ(one.startOverrides, (Starts{{2, 5}, {1, 7}}));
  ASSERT_EQ(one.levelOverrides.size(), 2u);
  EXPECT_EQ(one.levelOverrides[0].first, 2);
  EXPECT_EQ(one.levelOverrides[0].second.text, "%3]");
  // The override gives no indent, so level 2 gets the default for its index: 36 * 3 = 108.
  EXPECT_EQ(one.levelOverrides[0].second.indent, 108);
  EXPECT_EQ(one.levelOverrides[1].second.start, 7u);
  const doc::Num& three = n.nums[1];
  EXPECT_EQ(three.abstractId, 99u);  // kept though its definition is missing
  ASSERT_EQ(three.startOverrides.size(), 9u);
  // Index 11 is brought down to 8, the last level, and keeps its start of 1. Of the ten overrides
  // written, nine are kept.
  EXPECT_EQ(three.startOverrides[0], (std::pair<std::uint8_t, std::uint32_t>{8, 1}));
}

// Definition 1 has no levels of its own and names the style ListBullets. That style uses number 7,
// which uses definition 2, so definition 1 must end up with the levels of definition 2, although
// that one comes later in the part.
TEST(DocxReadNumbering, NumberingStyleLinks) {
  const doc::Numbering n = with_numbering(
      "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"ListBullets\"/></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
      "<w:lvlText w:val=\"o\"/></w:lvl><w:styleLink w:val=\"ListBullets\"/></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"3\"><w:numStyleLink w:val=\"Missing\"/></w:abstractNum>"
      "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"2\"/></w:num>"
      "<w:num w:numId=\"8\"><w:abstractNumId w:val=\"1\"/></w:num>",
      "<w:style w:type=\"numbering\" w:styleId=\"ListBullets\"><w:pPr><w:numPr><w:numId w:val=\"7\"/>"
      "</w:numPr></w:pPr></w:style>");
  ASSERT_EQ(n.abstracts.size(), 3u);
  EXPECT_EQ(n.abstracts[0].levels, n.abstracts[1].levels);
  EXPECT_EQ(n.abstracts[0].levels[0].format, doc::NumFormat::Bullet);
  // A link to a style that does not exist is no error: the definition stays and has the default
  // levels.
  EXPECT_EQ(n.abstracts[2].levels[0].format, doc::NumFormat::Decimal);
  EXPECT_EQ(n.abstracts[2].levels[0].text, "");
}

}  // namespace
}  // namespace docx::read
