/*
 * Covers document settings and the math properties they contain. Most rows go through settings_of,
 * which runs read_settings on a one-part package and returns the settings left in the context.
 * Unreadable or missing parts are tried both directly, where the result object tells them apart,
 * and through the whole reader, where an error turns into a warning. Because fields are changed in
 * place, whatever the XML doesn't set keeps the value it had before the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "docx/log.h"
#include "docx/read/math_props.h"
#include "docx/read/settings.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::context_with;
using test::part_xml;

doc::Settings settings_of(std::string_view inner) {
  ReadContext ctx = context_with({{"word/settings.xml", part_xml("w:settings", inner)}});
  // A starting value that shows whether the mode was touched: rows expecting 12 prove that their
  // setting was ignored.
  ctx.doc.settings.compatMode = 12;
  EXPECT_TRUE(read_settings(ctx, "word/settings.xml"));
  return ctx.doc.settings;
}

// Lengths are in twentieths of a point and held to a range: a default tab of 40000 would be 2000
// points and becomes 1584, while 10 would be half a point and becomes 1. Zero gives 36 instead of
// the lower limit. Of two such elements the later wins. Protection is recorded only when
// w:enforcement is present and on.
TEST(DocxReadSettings, ElementsToFields) {
  using Check = std::function<void(const doc::Settings&)>;
  // The compatibility mode is accepted with this URI or with none, but not with a different one.
  // It is held between 11 and 99, so 9 becomes 11 and 120 becomes 99.
  const std::string word_uri = "http://schemas.microsoft.com/office/word";
  struct Case {
    std::string xml;
    Check check;
  };
  // The first compatibilityMode entry decides even when its value can't be read: x followed by 14
  // leaves the mode at 12.
  const std::vector<Case> cases{
      {"<w:defaultTabStop w:val=\"0\"/>", [](auto& s) { EXPECT_EQ(s.defaultTab, 36); }},
      {"<w:defaultTabStop w:val=\"40000\"/>", [](auto& s) { EXPECT_EQ(s.defaultTab, 1584); }},
      {"<w:defaultTabStop w:val=\"10\"/>", [](auto& s) { EXPECT_EQ(s.defaultTab, 1); }},
      {"<w:defaultTabStop w:val=\"720\"/><w:defaultTabStop w:val=\"360\"/>", [](auto& s) { EXPECT_EQ(s.defaultTab, 18); }},
      {"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"" + word_uri + "\" w:val=\"15\"/></w:compat>",
       [](auto& s) { EXPECT_EQ(s.compatMode, 15u); }},
      {"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:val=\"9\"/></w:compat>",
       [](auto& s) { EXPECT_EQ(s.compatMode, 11u); }},
      {"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:val=\"120\"/></w:compat>",
       [](auto& s) { EXPECT_EQ(s.compatMode, 99u); }},
      {"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"urn:other\" w:val=\"15\"/></w:compat>",
       [](auto& s) { EXPECT_EQ(s.compatMode, 12u); }},
      {"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:val=\"x\"/>"
       "<w:compatSetting w:name=\"compatibilityMode\" w:val=\"14\"/></w:compat>",
       [](auto& s) { EXPECT_EQ(s.compatMode, 12u); }},
      {"<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>",
       [](auto& s) { EXPECT_EQ(s.protection, "readOnly"); }},
      {"<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"false\"/>",
       [](auto& s) { EXPECT_EQ(s.protection, std::nullopt); }},
      {"<w:documentProtection w:edit=\"forms\"/>", [](auto& s) { EXPECT_EQ(s.protection, std::nullopt); }},
      {"<w:drawingGridVerticalSpacing w:val=\"5\"/><w:drawingGridHorizontalSpacing w:val=\"180\"/>",
       [](auto& s) {
         // 5 / 20 would be 0.25 and is raised to the minimum of 0.5. The horizontal value is 180 /
         // 20 = 9.
         EXPECT_EQ(s.gridV, 0.5f);
         EXPECT_EQ(s.gridH, 9);
       }},
      {"<w:drawingGridHorizontalSpacing w:val=\"-5\"/>", [](auto& s) { EXPECT_EQ(s.gridH, 9); }},
      {"<w:trackRevisions/><w:evenAndOddHeaders/><w:mirrorMargins w:val=\"1\"/><w:autoHyphenation w:val=\"false\"/>",
       [](auto& s) {
         EXPECT_TRUE(s.trackChanges);
         EXPECT_TRUE(s.evenOddHeaders);
         EXPECT_TRUE(s.mirrorMargins);
         EXPECT_FALSE(s.autoHyphenation);
       }},
      {"<w:footnotePr><w:numFmt w:val=\"upperRoman\"/></w:footnotePr><w:endnotePr><w:numFmt w:val=\"chicago\"/></w:endnotePr>",
       [](auto& s) {
         EXPECT_EQ(s.footnoteFormat, doc::NumFormat::UpperRoman);
         // An unknown format name gives Decimal, whereas w:endnotePr without any w:numFmt gives
         // LowerRoman, as the next row shows.
         EXPECT_EQ(s.endnoteFormat, doc::NumFormat::Decimal);
       }},
      {"<w:endnotePr/>", [](auto& s) { EXPECT_EQ(s.endnoteFormat, doc::NumFormat::LowerRoman); }},
      {"<m:mathPr><m:brkBin m:val=\"after\"/></m:mathPr>",
       [](auto& s) {
         // The math settings are optional and have to be there before they are dereferenced. A
         // failure here leaves only this lambda, so the other rows still run.
         ASSERT_TRUE(s.math);
         EXPECT_EQ(s.math->brkBin, doc::BrkBin::after);
       }},
  };
  for (const Case& c : cases) {
    // The checks sit in lambdas that don't know their row, so the trace adds the XML to any
    // failure message.
    SCOPED_TRACE(c.xml);
    c.check(settings_of(c.xml));
  }
}

TEST(DocxReadSettings, CompatibilityOptionsAreKept) {
  // The options of the schema's list, once each (the later element wins); their values as
  // given; the named settings besides the first compatibility mode. The summed-spacing
  // option has a field of its own; unknown elements are dropped.
  const doc::Settings s = settings_of(
      "<w:compat><w:layoutRawTableWidth/><w:doNotBreakWrappedTables w:val=\"1\"/><w:madeUp/>"
      "<w:doNotUseHTMLParagraphAutoSpacing/><w:useFELayout/><w:layoutRawTableWidth w:val=\"0\"/>"
      "<w:compatSetting w:name=\"compatibilityMode\" w:val=\"14\"/>"
      "<w:compatSetting w:name=\"compatibilityMode\" w:val=\"15\"/>"
      "<w:compatSetting w:name=\"enableOpenTypeFeatures\" w:uri=\"http://schemas.microsoft.com/office/word\" "
      "w:val=\"1\"/><w:compatSetting w:val=\"1\"/></w:compat>");
  // Here the first of two entries counts, unlike the plain options below, where the later one
  // does. The second entry, 15, isn't stored among the other settings either.
  EXPECT_EQ(s.compatMode, 14u);
  EXPECT_TRUE(s.doNotUseHTMLParagraphAutoSpacing);
  // A repeated option keeps its first place in the list but takes the later value, hence 0 at the
  // front. An option without w:val is stored with an empty value, which is not the same as 1.
  EXPECT_EQ(s.compatOptions, (std::vector<doc::CompatOption>{
                                 {"layoutRawTableWidth", "0"}, {"doNotBreakWrappedTables", "1"}, {"useFELayout", {}}}));
  // The entry without a name is dropped.
  EXPECT_EQ(s.compatSettings, (std::vector<doc::CompatSetting>{
                                  {"enableOpenTypeFeatures", "http://schemas.microsoft.com/office/word", "1"}}));
}

TEST(DocxReadSettings, MissingAndUnreadableParts) {
  ReadContext ctx = context_with({{"word/settings.xml", "<w:settings"}});
  const auto result = read_settings(ctx, "word/settings.xml");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().fmt().starts_with("malformed XML: "));
  // A part that isn't there counts as success, as settings are optional; only one that exists but
  // can't be parsed is an error.
  EXPECT_TRUE(read_settings(ctx, "word/none.xml"));
  // Neither call may leave traces, so the settings must still equal those of a newly created
  // document.
  EXPECT_EQ(ctx.doc.settings, doc::Document::create().settings);

  // Through the entry: the warning names the part, and compatibility mode 12 stays.
  test::WarningCapture warnings{std::string(LOG_READ)};
  // The same broken XML no longer stops the reading: the document is returned and the error
  // survives only as a logged warning.
  const doc::Document d = test::read_package(
      test::package_with_parts("<w:p/>", {{"settings", "settings.xml", "<w:settings"}}));
  EXPECT_EQ(d.settings.compatMode, 12u);
  const auto messages = warnings.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("docx: ignoring unreadable settings: ")) << messages[0];
}

TEST(DocxReadMathProps, ValuesAndDefaults) {
  // Calls read_math_props directly, without a settings part or a context. The tree is a local, so
  // it stays alive while its element is read.
  auto props = [](std::string_view inner) {
    const XmlTree tree = test::parse_body("<m:mathPr>" + std::string(inner) + "</m:mathPr>");
    return read_math_props(*tree.root().child("m:mathPr"));
  };
  // An empty element still yields a full set of values, so callers don't have to supply defaults.
  const doc::MathProps defaults = props("");
  EXPECT_EQ(defaults.brkBin, doc::BrkBin::before);
  EXPECT_EQ(defaults.brkBinSub, doc::BrkBinSub::minusMinus);
  EXPECT_EQ(defaults.wrapIndent, 72);
  EXPECT_EQ(defaults.wrapRight, false);

  const doc::MathProps set = props(
      "<m:brkBin m:val=\"repeat\"/><m:brkBinSub m:val=\"+-\"/><m:wrapIndent m:val=\"1440\"/><m:wrapRight/>");
  EXPECT_EQ(set.brkBin, doc::BrkBin::repeat);
  // The two signs are read in order, so +- and -+ are different values.
  EXPECT_EQ(set.brkBinSub, doc::BrkBinSub::plusMinus);
  EXPECT_EQ(set.wrapIndent, 72);
  EXPECT_EQ(set.wrapRight, true);
  EXPECT_EQ(props("<m:brkBinSub m:val=\"-+\"/>").brkBinSub, doc::BrkBinSub::minusPlus);
  EXPECT_EQ(props("<m:brkBin m:val=\"Before\"/>").brkBin, doc::BrkBin::before);

  // Zero is a valid indent and is kept, while a negative or unreadable one gives 72. 360 / 20 =
  // 18, and 999999 is capped at 1584.
  for (const auto& [value, want] : std::vector<std::pair<std::string, float>>{
           {"0", 0}, {"-20", 72}, {"x", 72}, {"999999", 1584}, {"360", 18}, {"1in", 72}}) {
    EXPECT_EQ(props("<m:wrapIndent m:val=\"" + value + "\"/>").wrapIndent, want) << value;
  }
  // Only the off words switch the flag off, after trimming blanks and ignoring case. Any other
  // text counts as on, even no.
  for (const auto& [value, want] : std::vector<std::pair<std::string, bool>>{
           {"0", false}, {" off ", false}, {"FALSE", false}, {"1", true}, {"no", true}}) {
    EXPECT_EQ(props("<m:wrapRight m:val=\"" + value + "\"/>").wrapRight, want) << value;
  }
}

}  // namespace
}  // namespace docx::read
