/*
 * Feeds small w:pPr fragments to read_ppr and compares the whole result with an expected value.
 * ppr parses a fragment and returns the paragraph properties together with those of the paragraph
 * mark; with builds the expected properties from a default object, so a field set by mistake also
 * fails a case. The later tests cover what a table of single elements cannot show: the limit on
 * tab stops, repeated w:rPr elements and renamed styles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "docx/read/context.h"
#include "docx/read/para_props.h"

namespace docx::read {
namespace {

using doc::ParaProps;

// The wrapper declares the w prefix alone, so a fragment using another prefix has to declare it
// itself. A parse failure is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value, and a default result follows.
ParaAndMark ppr(std::string_view inner, const ReadContext& ctx = ReadContext()) {
  const std::string xml =
      "<w:pPr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
      std::string(inner) + "</w:pPr>";
  auto tree = parse_xml_part(xml);
  EXPECT_TRUE(tree) << xml;
  return tree ? read_ppr(ctx, tree->root()) : ParaAndMark{};
}

ParaProps with(const std::function<void(ParaProps&)>& set) {
  ParaProps p;
  set(p);
  return p;
}

// Stop i sits at 20 * (i + 1) twentieths of a point, so it reads back as i + 1 points and shows
// its own index. `odd_one` replaces the second stop; with a count below 2 it is not used.
std::string tabs(int count, std::string_view odd_one = {}) {
  std::string s = "<w:tabs>";
  for (int i = 0; i < count; ++i) {
    if (i == 1 && !odd_one.empty())
      s += odd_one;
    else
      s += "<w:tab w:val=\"left\" w:pos=\"" + std::to_string(20 * (i + 1)) + "\"/>";
  }
  return s + "</w:tabs>";
}

// Lengths are twentieths of a point: 720 gives 36. A readable w:hanging beats w:firstLine and is
// negated, so 360 gives -18, while an unreadable one leaves w:firstLine in force. In the same way
// w:start fills in for a bad w:left. Indents may be negative, but a negative space before becomes
// 0.
TEST(DocxReadPpr, ElementsToFields) {
  using LS = doc::LineSpacing;
  // Line spacing without a known rule counts in 240ths of a line: 360 gives 1.5. The sign is
  // dropped, so -480 gives 2, and the result is held between 0.06 and 132: 5 / 240 is about 0.02
  // and is raised, 40000 / 240 is about 167 and is cut. The exact and atLeast rules give points
  // instead, 300 becoming 15.
  struct Case {
    std::string xml;
    // Out-of-range numbers are clamped, not rejected: list level 12 becomes 8, outline level 15
    // becomes 9, and a numbering id too large for 32 bits becomes 4294967295. A list level without
    // an id gives no numbering. A drop cap takes 3 lines if none are stated and otherwise 1 to 10,
    // so 25 gives 10 and -3 gives 1.
    ParaProps want;
  } cases[] = {
      {"", {}},
      {"<w:ind w:hanging=\"360\" w:firstLine=\"720\"/>", with([](ParaProps& p) { p.indentFirst = -18; })},
      {"<w:ind w:firstLine=\"720\"/>", with([](ParaProps& p) { p.indentFirst = 36; })},
      {"<w:ind w:hanging=\"x\" w:firstLine=\"720\"/>", with([](ParaProps& p) { p.indentFirst = 36; })},
      {"<w:ind w:start=\"720\" w:end=\"360\"/>",
       with([](ParaProps& p) { p.indentLeft = 36; p.indentRight = 18; })},
      {"<w:ind w:left=\"bad\" w:start=\"720\"/>", with([](ParaProps& p) { p.indentLeft = 36; })},
      {"<w:ind w:left=\"-720\" w:right=\"-20\"/>",
       with([](ParaProps& p) { p.indentLeft = -36; p.indentRight = -1; })},
      {"<w:spacing w:before=\"-240\" w:after=\"120\"/>",
       with([](ParaProps& p) { p.spaceBefore = 0; p.spaceAfter = 6; })},
      {"<w:spacing w:line=\"360\"/>", with([](ParaProps& p) { p.lineSpacing = LS::multiple(1.5f); })},
      {"<w:spacing w:line=\"-480\" w:lineRule=\"auto\"/>", with([](ParaProps& p) { p.lineSpacing = LS::multiple(2); })},
      {"<w:spacing w:line=\"5\"/>", with([](ParaProps& p) { p.lineSpacing = LS::multiple(0.06f); })},
      {"<w:spacing w:line=\"40000\"/>", with([](ParaProps& p) { p.lineSpacing = LS::multiple(132); })},
      {"<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>", with([](ParaProps& p) { p.lineSpacing = LS::exactly(15); })},
      {"<w:spacing w:line=\"240\" w:lineRule=\"atLeast\"/>", with([](ParaProps& p) { p.lineSpacing = LS::at_least(12); })},
      {"<w:spacing w:line=\"-240\" w:lineRule=\"ATLEAST\"/>", with([](ParaProps& p) { p.lineSpacing = LS::at_least(12); })},
      {"<w:spacing w:line=\"360\" w:lineRule=\"sometimes\"/>", with([](ParaProps& p) { p.lineSpacing = LS::multiple(1.5f); })},
      {"<w:spacing w:line=\"abc\"/>", {}},
      // A later unreadable line spacing unsets an earlier one.
      {"<w:spacing w:line=\"240\"/><w:spacing w:line=\"abc\"/>", {}},
      {"<w:numPr><w:ilvl w:val=\"12\"/><w:numId w:val=\"3\"/></w:numPr>",
       with([](ParaProps& p) { p.numbering = doc::NumRef{3, 8}; })},
      {"<w:numPr><w:ilvl w:val=\"2\"/></w:numPr>", {}},
      {"<w:numPr><w:numId w:val=\"-5\"/><w:ilvl w:val=\"x\"/></w:numPr>",
       with([](ParaProps& p) { p.numbering = doc::NumRef{0, 0}; })},
      {"<w:numPr><w:numId w:val=\"99999999999\"/><w:ilvl w:val=\"-1\"/></w:numPr>",
       with([](ParaProps& p) { p.numbering = doc::NumRef{4294967295u, 0}; })},
      {"<w:numPr><w:numId/></w:numPr>", {}},
      {"<w:outlineLvl w:val=\"15\"/>", with([](ParaProps& p) { p.outlineLevel = 9; })},
      {"<w:outlineLvl w:val=\"1\"/>", with([](ParaProps& p) { p.outlineLevel = 1; })},
      {"<w:outlineLvl/>", {}},
      {"<w:framePr w:dropCap=\"drop\"/>", with([](ParaProps& p) { p.dropCap = 3; })},
      {"<w:framePr w:dropCap=\"margin\" w:lines=\"0\"/>", with([](ParaProps& p) { p.dropCap = 1; })},
      {"<w:framePr w:dropCap=\"drop\" w:lines=\"25\" w:wrap=\"around\"/>", with([](ParaProps& p) { p.dropCap = 10; })},
      {"<w:framePr w:dropCap=\"drop\" w:lines=\"-3\"/>", with([](ParaProps& p) { p.dropCap = 1; })},
      {"<w:framePr w:dropCap=\"none\" w:lines=\"2\"/>", {}},
      {"<w:framePr w:w=\"2000\"/>", {}},
      {"<w:jc/>", {}},
      {"<w:jc w:val=\"both\"/>", with([](ParaProps& p) { p.align = doc::Align::Justify; })},
      {"<w:pStyle w:val=\"\"/>", {}},
      {"<w:pStyle w:val=\"Heading1\"/>", with([](ParaProps& p) { p.style = "Heading1"; })},
      {"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9E2F3\"/>",
       with([](ParaProps& p) { p.shading = doc::Rgb{0xD9, 0xE2, 0xF3}; })},
      {"<w:shd w:val=\"clear\" w:fill=\"auto\"/>", {}},
      {"<w:pBdr><w:bottom w:val=\"single\" w:sz=\"8\"/></w:pBdr>", with([](ParaProps& p) {
         p.borders = doc::Borders{};
         // Border widths are eighths of a point, so w:sz 8 is 1.
         p.borders->bottom = doc::Border{doc::BorderStyle::Single, 1, std::nullopt, 0};
       })},
      {"<w:keepNext/><w:keepLines w:val=\"0\"/><w:pageBreakBefore/><w:widowControl w:val=\"off\"/>"
       "<w:contextualSpacing/><w:suppressAutoHyphens/><w:suppressLineNumbers/><w:bidi/>"
       "<w:kinsoku w:val=\"0\"/><w:wordWrap w:val=\"0\"/><w:overflowPunct/><w:topLinePunct/>"
       "<w:autoSpaceDE w:val=\"0\"/><w:autoSpaceDN/>",
       with([](ParaProps& p) {
         // An element without w:val switches its property on; "0" and "off" switch it off.
         p.keepNext = true; p.keepLines = false; p.pageBreakBefore = true; p.widowControl = false;
         p.contextualSpacing = true; p.suppressHyphens = true; p.suppressLineNumbers = true;
         p.bidi = true; p.kinsoku = false; p.wordWrap = false; p.overflowPunct = true;
         p.topLinePunct = true; p.autoSpaceDE = false; p.autoSpaceDN = true;
       })},
      {"<w:textAlignment w:val=\"center\"/><w:snapToGrid w:val=\"0\"/><w:textDirection w:val=\"tbRl\"/>"
       "<w:ind w:leftChars=\"200\"/><w:spacing w:beforeLines=\"100\" w:beforeAutospacing=\"1\"/>"
       "<w:sectPr/><w:pPrChange w:id=\"1\"><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:pPrChange>",
       {}},
  };
  for (const Case& c : cases) {
    const ParaAndMark got = ppr(c.xml);
    // Comparing the whole object is what gives the last case its force: the centred w:jc inside
    // w:pPrChange belongs to the earlier formatting and must not reach the current properties.
    EXPECT_EQ(got.props, c.want) << c.xml;
    EXPECT_EQ(got.mark, doc::CharProps{}) << c.xml;
  }
}

TEST(DocxReadPpr, TabStopsKeepFileOrderUpTo64) {
  const ParaAndMark many = ppr(tabs(70, "<w:tab w:val=\"center\"/>"));
  ASSERT_TRUE(many.props.tabs);
  // 64 considered, the one without a position dropped but counted.
  ASSERT_EQ(many.props.tabs->size(), 63u);
  // Positions 1, 3 and 64 come from indexes 0, 2 and 63: index 1 had no position, and index 63 is
  // the last of the 64 considered.
  EXPECT_EQ(many.props.tabs->front().pos, 1);
  EXPECT_EQ(many.props.tabs->at(1).pos, 3);
  EXPECT_EQ(many.props.tabs->back().pos, 64);

  const ParaAndMark mixed = ppr(
      "<w:tabs><w:tab w:val=\"right\" w:pos=\"9000\"/><w:tab w:val=\"clear\" w:pos=\"720\"/>"
      "<w:bar w:pos=\"10\"/></w:tabs>");
  ASSERT_TRUE(mixed.props.tabs);
  // 9000 / 20 is 450 and 720 / 20 is 36. The larger position stays first, so the list is not
  // sorted, a clear stop is kept as an entry, and w:bar is passed over because it is not a w:tab.
  EXPECT_EQ(*mixed.props.tabs,
            (std::vector<doc::TabStop>{{450, doc::TabAlign::Right, doc::TabLeader::None},
                                       {36, doc::TabAlign::Clear, doc::TabLeader::None}}));

  const ParaAndMark empty = ppr("<w:tabs/>");
  // An empty w:tabs yields a list without entries, which differs from having no list.
  EXPECT_EQ(empty.props.tabs, std::vector<doc::TabStop>{});
}

TEST(DocxReadPpr, MarkPropertiesAndStyleRenames) {
  ReadContext ctx;
  ctx.style_renames["Standard"] = "Normal";
  const ParaAndMark got = ppr(
      "<w:pStyle w:val=\"Standard\"/><w:rPr><w:i/></w:rPr><w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>", ctx);
  EXPECT_EQ(got.props.style, "Normal");
  doc::CharProps mark;
  mark.bold = true;
  // w:sz counts half-points, so 28 is 14. Italic stays unset because the second w:rPr replaces the
  // first and is not merged with it.
  mark.size = 14;
  EXPECT_EQ(got.mark, mark);  // the last w:rPr only
}

}  // namespace
}  // namespace docx::read
