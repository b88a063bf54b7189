/*
 * Checks the smaller parts of a written package: settings, theme, document properties, comments,
 * notes, headers and footers. Many tests build a doc::Document, pass it to write() and look at
 * single parts by name; the math, theme and property tests call the function that makes the XML
 * instead. Expected text is compared exactly, so the order of elements and attributes counts, and
 * so does the escaping. Lengths go in as points and come out as twips, 20 to the point. Comments,
 * notes and headers hang on the body by numbers, so their tests compare several parts of one
 * package.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "docx/write/parts.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

// Spelled out here instead of taken from the writer, so a change to the declaration, down to its
// line break, fails the tests that compare a part from its first byte.
constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The children of w:settings.
std::string settings_children(const doc::Document& d) {
  // Writes the whole package, so settings that depend on the body, such as the separator entries
  // for notes in use, show up as they would in a real save.
  const Written w = write(d);
  // The cut starts after the last attribute of the root tag; that attribute has to stay last, with
  // this exact value, for the children to be found.
  return between(w.part("word/settings.xml"), R"(mc:Ignorable="w14 w15 wp14">)", "</w:settings>");
}

// The number formats for notes are written even though the document has no notes, but without
// w:footnote or w:endnote children, which need a note in use. The tab stop of 720 twips is 36
// points.
TEST(DocxWriteSettings, NewDocument) {
  EXPECT_EQ(settings_children(doc::Document::create()),
            R"(<w:zoom w:percent="100"/><w:defaultTabStop w:val="720"/>)"
            R"(<w:characterSpacingControl w:val="doNotCompress"/>)"
            R"(<w:footnotePr><w:numFmt w:val="decimal"/></w:footnotePr>)"
            R"(<w:endnotePr><w:numFmt w:val="lowerRoman"/></w:endnotePr>)"
            R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)");
}

TEST(DocxWriteSettings, EverySetting) {
  doc::Document d = doc::Document::create();
  doc::Settings& s = d.settings;
  s.trackChanges = s.evenOddHeaders = s.mirrorMargins = s.autoHyphenation = true;
  s.pageColor = doc::Rgb{1, 2, 3};
  s.protection = "readOnly";
  // 2000 points would be 40000 twips; the value stops at 31680, which is 1584 points.
  s.defaultTab = 2000;
  // 9.02 × 20 = 180.4 rounds to 180. The element is written although 180 twips is just 9 points;
  // the ClampedValues test shows 9.005 being left out.
  s.gridH = 9.02f;
  // 0.1 × 20 = 2 twips, which is raised to 10.
  s.gridV = 0.1f;
  s.compatMode = 14;
  s.footnoteFormat = doc::NumFormat::UpperRoman;
  // The negative indent is raised to 0, and a wrapRight of false adds no element.
  s.math = doc::MathProps{doc::BrkBin::after, doc::BrkBinSub::plusMinus, -5, false};
  // This reference puts a footnote in use, which brings the entries for the separators -1 and 0
  // into w:footnotePr. No endnote is referred to, so w:endnotePr holds just its number format.
  d.body = blocks({with_object(para(""), 0, O::NoteRef{doc::NoteKind::Footnote, 1, ""})});
  d.parts[1] = doc::Part{doc::PartKind::Footnote, blocks({para("n")})};
  EXPECT_EQ(settings_children(d),
            R"(<w:zoom w:percent="100"/><w:displayBackgroundShape/><w:mirrorMargins/><w:trackRevisions/>)"
            R"(<w:documentProtection w:edit="readOnly" w:enforcement="1"/><w:defaultTabStop w:val="31680"/>)"
            R"(<w:autoHyphenation/><w:evenAndOddHeaders/><w:drawingGridHorizontalSpacing w:val="180"/>)"
            R"(<w:drawingGridVerticalSpacing w:val="10"/><w:characterSpacingControl w:val="doNotCompress"/>)"
            R"(<w:footnotePr><w:numFmt w:val="upperRoman"/><w:footnote w:id="-1"/><w:footnote w:id="0"/></w:footnotePr>)"
            R"(<w:endnotePr><w:numFmt w:val="lowerRoman"/></w:endnotePr>)"
            R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="14"/></w:compat>)"
            R"(<m:mathPr><m:brkBin m:val="after"/><m:brkBinSub m:val="+-"/><m:wrapIndent m:val="0"/></m:mathPr>)");
}

// The options are stored out of order and have to come out in schema order, with the separate
// doNotUseHTMLParagraphAutoSpacing flag sorted in among them. An option without a value becomes a
// bare element; the "0" must survive as w:val, because a bare element would mean that the option
// is on.
TEST(DocxWriteSettings, KeptCompatibilityOptionsInSchemaOrder) {
  doc::Document d = doc::Document::create();
  d.settings.compatOptions = {{"useFELayout", {}}, {"layoutRawTableWidth", "0"}, {"noLeading", {}}};
  d.settings.doNotUseHTMLParagraphAutoSpacing = true;
  // A kept setting comes after compatibilityMode, which is made from compatMode (15 here) and not
  // from this list.
  d.settings.compatSettings = {{"enableOpenTypeFeatures", "http://schemas.microsoft.com/office/word", "1"}};
  EXPECT_EQ(between(settings_children(d), "<w:compat>", "</w:compat>"),
            R"(<w:noLeading/><w:doNotUseHTMLParagraphAutoSpacing/><w:layoutRawTableWidth w:val="0"/><w:useFELayout/>)"
            R"(<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/>)"
            R"(<w:compatSetting w:name="enableOpenTypeFeatures" w:uri="http://schemas.microsoft.com/office/word" w:val="1"/>)");
}

TEST(DocxWriteSettings, ClampedValues) {
  struct Case {
    float tab, grid;
    std::uint32_t compat;
    std::string tab_xml, grid_xml, compat_xml;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // First row: a tab of 0.5 points would be 10 twips and is raised to 20, a grid of 9.005 is so
  // close to 9 that nothing is written, and mode 0 rises to 11. Second row: a NaN tab gives 0, not
  // 20, and a NaN grid writes nothing. Third row: the grid stops at 31680 and mode 99 drops to 15.
  const std::vector<Case> cases = {
      {0.5f, 9.005f, 0, R"(w:val="20")", "", R"(w:val="11")"},
      {nan, nan, 11, R"(w:val="0")", "", R"(w:val="11")"},
      {36, 2000, 99, R"(w:val="720")", R"(<w:drawingGridHorizontalSpacing w:val="31680"/>)", R"(w:val="15")"},
  };
  for (const Case& c : cases) {
    doc::Document d = doc::Document::create();
    d.settings.defaultTab = c.tab;
    d.settings.gridH = c.grid;
    d.settings.compatMode = c.compat;
    const std::string xml = settings_children(d);
    EXPECT_NE(xml.find("<w:defaultTabStop " + c.tab_xml + "/>"), std::string::npos) << xml;
    // Without an expected grid, the search uses the start that the horizontal and vertical element
    // names share, so neither may appear.
    if (c.grid_xml.empty())
      EXPECT_EQ(xml.find("w:drawingGrid"), std::string::npos) << xml;
    else
      EXPECT_NE(xml.find(c.grid_xml), std::string::npos) << xml;
    EXPECT_NE(xml.find("compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" " + c.compat_xml),
              std::string::npos) << xml;
  }
}

TEST(DocxWriteSettings, MathProperties) {
  const float inf = std::numeric_limits<float>::infinity();
  // A true wrapRight takes the place of the indent: the first case sets 10 points, yet no
  // m:wrapIndent comes out. 2000 points stop at 31680, but infinity does not go to that limit; it
  // gives 1440 twips, or 72 points. Unset optionals write no element.
  const std::vector<std::pair<doc::MathProps, std::string>> cases = {
      {{doc::BrkBin::before, doc::BrkBinSub::minusMinus, 10, true},
       R"(<m:mathPr><m:brkBin m:val="before"/><m:brkBinSub m:val="--"/><m:wrapRight/></m:mathPr>)"},
      {{doc::BrkBin::repeat, doc::BrkBinSub::minusPlus, 2000, false},
       R"(<m:mathPr><m:brkBin m:val="repeat"/><m:brkBinSub m:val="-+"/><m:wrapIndent m:val="31680"/></m:mathPr>)"},
      {{std::nullopt, std::nullopt, inf, std::nullopt}, R"(<m:mathPr><m:wrapIndent m:val="1440"/></m:mathPr>)"},
  };
  for (const auto& [math, xml] : cases) {
    std::string out;
    math_properties(out, math);
    EXPECT_EQ(out, xml);
  }
}

TEST(DocxWriteTheme, DefaultsAndOverrides) {
  // Settings made without a document already carry the fonts that the default theme names.
  const doc::Settings defaults;
  const std::string theme = theme_xml(defaults);
  EXPECT_TRUE(theme.starts_with(std::string(kDecl) +
                                R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Brinwick"><a:themeElements><a:clrScheme name="Brinwick">)"
                                R"(<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="0E2841"/></a:dk2>)"));
  EXPECT_NE(theme.find(R"(<a:folHlink><a:srgbClr val="96607D"/></a:folHlink></a:clrScheme><a:fontScheme name="Brinwick">)"
                       R"(<a:majorFont><a:latin typeface="Aptos Display"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>)"
                       R"(<a:minorFont><a:latin typeface="Aptos"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>)"),
            std::string::npos);
  // Line widths are in EMU, 12700 to the point, so the first line is half a point wide and the
  // second one point.
  EXPECT_NE(theme.find(R"(<a:lnStyleLst><a:ln w="6350" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/><a:miter lim="800000"/></a:ln><a:ln w="12700")"),
            std::string::npos);
  EXPECT_TRUE(theme.ends_with(R"(</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)"));
  // DrawingML asks a theme for at least three effect styles, so fewer than this would make the
  // part invalid.
  EXPECT_EQ(count(theme, "<a:effectStyle>"), 3u);
  EXPECT_EQ(count(theme, "<a:solidFill>"), 9u);

  // An empty name and an empty colour list both fall back to the defaults, so the result has to
  // equal the default theme byte for byte.
  doc::Settings cleared = defaults;
  cleared.themeName.clear();
  cleared.themeColors = {};
  EXPECT_EQ(theme_xml(cleared), theme);

  doc::Settings odd;
  odd.themeName = "A & \"B\"";
  // Three colours fill dk1, lt1 and dk2. The slots after them keep their defaults, which is why
  // lt2 is still E8E8E8 right after 030303.
  odd.themeColors = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  // Unlike the theme name, an empty font does not fall back: the typeface is written empty.
  odd.majorFont.clear();
  const std::string x = theme_xml(odd);
  // The name stands in four attributes, and the ampersand and quotes have to be escaped in all
  // four.
  EXPECT_EQ(count(x, R"(name="A &amp; &quot;B&quot;")"), 4u);
  EXPECT_NE(x.find(R"(<a:dk2><a:srgbClr val="030303"/></a:dk2><a:lt2><a:srgbClr val="E8E8E8"/></a:lt2>)"), std::string::npos);
  EXPECT_NE(x.find(R"(<a:majorFont><a:latin typeface=""/>)"), std::string::npos);
  // There are 12 colour slots, so the last two of these 14 are dropped.
  odd.themeColors.assign(14, doc::Rgb{7, 7, 7});
  EXPECT_EQ(count(theme_xml(odd), "070707"), 12u);
}

TEST(DocxWriteDocProps, CoreAndApp) {
  // With nothing set, the root has no children at all; unset properties do not become empty
  // elements.
  doc::CoreProps core;
  EXPECT_EQ(core_props_xml(core),
            std::string(kDecl) +
                R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"></cp:coreProperties>)");
  core.title = "T & t";
  // The date is written as the text it was given, without a check of its form.
  core.modified = "not a date";
  EXPECT_TRUE(core_props_xml(core).ends_with(
      R"(<dc:title>T &amp; t</dc:title><dcterms:modified xsi:type="dcterms:W3CDTF">not a date</dcterms:modified></cp:coreProperties>)"));
  // The values follow the order of the struct's fields, not that of the XML: "la" is written
  // before "ca", and the revision, last here, comes before both dates.
  doc::CoreProps all{"ti", "su", "cr", "ke", "de", "ca", "la", "c1", "m1", 12};
  EXPECT_TRUE(core_props_xml(all).ends_with(
      R"(<dc:title>ti</dc:title><dc:subject>su</dc:subject><dc:creator>cr</dc:creator><cp:keywords>ke</cp:keywords>)"
      R"(<dc:description>de</dc:description><cp:lastModifiedBy>la</cp:lastModifiedBy><cp:category>ca</cp:category>)"
      R"(<cp:revision>12</cp:revision><dcterms:created xsi:type="dcterms:W3CDTF">c1</dcterms:created>)"
      R"(<dcterms:modified xsi:type="dcterms:W3CDTF">m1</dcterms:modified></cp:coreProperties>)"));

  doc::Document d = doc::Document::create();
  // A new document holds one empty paragraph, hence 1 paragraph and 0 words.
  EXPECT_EQ(app_props_xml(d),
            std::string(kDecl) +
                R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
                "<Application>Scrivano</Application><Words>0</Words><Paragraphs>1</Paragraphs><DocSecurity>0</DocSecurity></Properties>");
  doc::Table t = doc::Table::create(2, 2, 100);
  // The words one, two, three and after make 4: the double space is a single break, and the tab is
  // a break too. The paragraphs are the two in the body plus one in each of the 2 × 2 cells, 6 in
  // total. The header story below adds to neither count.
  d.body = blocks({para("one  two\tthree"), t, para("after")});
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({para("not counted")})};
  const std::string app = app_props_xml(d);
  EXPECT_NE(app.find("<Words>4</Words><Paragraphs>6</Paragraphs>"), std::string::npos) << app;
}

TEST(DocxWriteDocProps, Custom) {
  // Pids start at 2. The entry without a name is skipped and uses no number, so Client gets 2. The
  // two raw entries that cannot stand in the part, one with a mismatched end tag and one with a
  // prefix the root does not declare, are left out but still use up 4 and 5, so Flag gets 6. The
  // type is matched without regard to case, an empty type becomes lpwstr, and the bool's text is
  // passed on as it is.
  const std::vector<doc::CustomProp> props = {
      {"", "lpwstr", "skipped"},
      {"Client", "lpwstr", "A & B"},
      {"Raw", "raw", "<vt:i4>42</vt:i4>"},
      {"Bad", "raw", "<vt:i4>42</vt:i8>"},
      {"Unbound", "raw", "<w:t>x</w:t>"},
      {"Flag", "bool", "maybe"},
      {"Caps", "LPWSTR", "c"},
      {"Other", "", "o"},
  };
  const std::string fmt = R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" )";
  EXPECT_EQ(custom_props_xml(props),
            std::string(kDecl) +
                R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)" +
                fmt + R"(pid="2" name="Client"><vt:lpwstr>A &amp; B</vt:lpwstr></property>)" +
                fmt + R"(pid="3" name="Raw"><vt:i4>42</vt:i4></property>)" +
                fmt + R"(pid="6" name="Flag"><vt:bool>maybe</vt:bool></property>)" +
                fmt + R"(pid="7" name="Caps"><vt:lpwstr>c</vt:lpwstr></property>)" +
                fmt + R"(pid="8" name="Other"><vt:lpwstr>o</vt:lpwstr></property>)" + "</Properties>");
}

TEST(DocxWriteComments, Parts) {
  doc::Document d = doc::Document::create();
  d.parts[1] = doc::Part{doc::PartKind::Comment, blocks({para("first")})};
  d.parts[2] = doc::Part{doc::PartKind::Comment, blocks({doc::Table::create(1, 1, 10)})};
  d.parts[3] = doc::Part{doc::PartKind::Comment, blocks({para("reply")})};
  d.parts[4] = doc::Part{doc::PartKind::Comment, blocks({para("orphan reply")})};
  // The fields are author, initials, date, parent comment, done flag and story id. The entries are
  // added out of order but written by rising id: 3, 7, 9, 12, 13. The paraId follows that
  // position, so 7, the second, gets 10000002, and 12, the fourth, gets 10000004.
  d.comments[7] = {"Ann", "AN", "2024-01-01T00:00:00Z", std::nullopt, true, 1};
  // An empty author is written as "Unknown", and empty dates and initials are left out. With no
  // story to show, the comment still gets an empty paragraph, but no paraId.
  d.comments[3] = {"", "", "", std::nullopt, false, 99};  // story missing
  d.comments[12] = {"Bob", "", "", 7, false, 3};
  d.comments[13] = {"Cy", "", "", 8, false, 4};  // parent without a paraId
  d.comments[9] = {"Dee", "", "", std::nullopt, false, 2};  // only a table
  doc::Paragraph body = para("text");
  body = with_object(std::move(body), 0, O::CommentStart{7});
  // An inserted object takes up three places in the offsets, so the end of "text" is now at 3 + 4
  // = 7.
  body = with_object(std::move(body), 7, O::CommentEnd{7});
  d.body = blocks({body});
  const Written w = write(d);
  const std::string comments = w.part("word/comments.xml");
  EXPECT_NE(comments.find(R"(<w:comment w:id="3" w:author="Unknown"><w:p/></w:comment>)"
                          R"(<w:comment w:id="7" w:author="Ann" w:date="2024-01-01T00:00:00Z" w:initials="AN">)"
                          R"(<w:p w14:paraId="10000002" w14:textId="77777777"><w:r>)"),
            std::string::npos) << comments;
  EXPECT_NE(comments.find(R"(<w:comment w:id="9" w:author="Dee"><w:tbl>)"), std::string::npos);
  EXPECT_NE(comments.find(R"(<w:comment w:id="12" w:author="Bob"><w:p w14:paraId="10000004")"), std::string::npos);
  // Comments 3 and 9 have no paragraph with a paraId, so they get no entry here. Comment 13 names
  // parent 8, which is not in the map; it keeps its entry but has no w15:paraIdParent.
  EXPECT_EQ(w.part("word/commentsExtended.xml"),
            std::string(kDecl) +
                R"(<w15:commentsEx xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
                R"(<w15:commentEx w15:paraId="10000002" w15:done="1"/>)"
                R"(<w15:commentEx w15:paraId="10000004" w15:paraIdParent="10000002" w15:done="0"/>)"
                R"(<w15:commentEx w15:paraId="10000005" w15:done="0"/></w15:commentsEx>)");
  const std::string doc_xml = w.part("word/document.xml");
  EXPECT_NE(doc_xml.find(R"(<w:commentRangeStart w:id="7"/>)"), std::string::npos);
  EXPECT_NE(doc_xml.find(R"(<w:commentReference w:id="7"/>)"), std::string::npos);
  // The reply, which has no marks of its own, is marked where its parent is; the reply whose
  // parent does not exist, and the comments without marks, stay unmarked.
  EXPECT_NE(doc_xml.find(R"(<w:commentRangeStart w:id="7"/><w:commentRangeStart w:id="12"/>)"),
            std::string::npos) << doc_xml;
  EXPECT_NE(doc_xml.find(R"(<w:commentReference w:id="7"/></w:r><w:commentRangeEnd w:id="12"/>)"),
            std::string::npos) << doc_xml;
  EXPECT_EQ(count(doc_xml, R"(<w:commentReference w:id="12"/>)"), 1u);
  for (const char* id : {"3", "9", "13"}) {
    EXPECT_EQ(doc_xml.find(std::string(R"(w:id=")") + id + R"("/>)"), std::string::npos) << id;
  }

  // Without comments, neither part may be in the package.
  const Written none = write(doc::Document::create());
  EXPECT_FALSE(none.has("word/comments.xml"));
  EXPECT_FALSE(none.has("word/commentsExtended.xml"));
}

// A paragraph block that two comments' texts (and the body) share carries each comment's
// paraId inside that comment only, so the reply keeps its parent.
TEST(DocxWriteComments, SharedParagraphCarriesEachCommentsParaId) {
  doc::Document d = doc::Document::create();
  // The same blocks go into both stories and the body. A paraId tied to the paragraph itself, not
  // to the comment being written, would come out twice or leak into the document part.
  const doc::Blocks shared = blocks({para("Same words.")});
  d.parts[1] = doc::Part{doc::PartKind::Comment, shared};
  d.parts[2] = doc::Part{doc::PartKind::Comment, shared};
  d.comments[0] = {"Ann", "", "", std::nullopt, false, 1};
  // Bob replies to comment 0, so his entry must name the paraId that Ann's paragraph got. If both
  // had the same one, the reply would point to itself.
  d.comments[1] = {"Bob", "", "", 0, true, 2};
  d.body = shared;
  const Written w = write(d);
  const std::string comments = w.part("word/comments.xml");
  EXPECT_NE(comments.find(R"(<w:comment w:id="0" w:author="Ann"><w:p w14:paraId="10000001" w14:textId="77777777">)"),
            std::string::npos) << comments;
  EXPECT_NE(comments.find(R"(<w:comment w:id="1" w:author="Bob"><w:p w14:paraId="10000002" w14:textId="77777777">)"),
            std::string::npos) << comments;
  EXPECT_NE(w.part("word/commentsExtended.xml").find(R"(<w15:commentEx w15:paraId="10000002" w15:paraIdParent="10000001" w15:done="1"/>)"),
            std::string::npos);
  EXPECT_EQ(count(w.part("word/document.xml"), "w14:paraId"), 0u);
}

// Beside notes, comments are numbered past the notes' numbers (other programs have lost the
// notes' texts when a comment shared one), and the numbers read back are kept on the next save.
TEST(DocxWriteComments, NumberedApartFromNotesAndKeptOnResave) {
  doc::Document d = doc::Document::create();
  d.parts[1] = doc::Part{doc::PartKind::Footnote, blocks({para("note")})};
  d.parts[2] = doc::Part{doc::PartKind::Comment, blocks({para("question")})};
  d.parts[3] = doc::Part{doc::PartKind::Comment, blocks({para("answer")})};
  // The footnote is written as 1, so comments 0 and 1 become 2 and 3. The new numbers must reach
  // the range marks, the comments part and the parent link alike.
  d.comments[0] = {"Ann", "", "", std::nullopt, false, 2};
  d.comments[1] = {"Bob", "", "", 0, false, 3};
  doc::Paragraph body = para("seal kit");
  // Offsets grow by three for each object already inserted: "seal" ends at 3 + 4 = 7, and the end
  // of the text is at 7 + 3 + 4 = 14.
  body = with_object(std::move(body), 0, O::CommentStart{0});
  body = with_object(std::move(body), 7, O::CommentEnd{0});
  body = with_object(std::move(body), 14, O::NoteRef{doc::NoteKind::Footnote, 1, ""});
  d.body = blocks({body});

  const Written first = write(d);
  const std::string doc_xml = first.part("word/document.xml");
  EXPECT_NE(doc_xml.find(R"(<w:commentRangeStart w:id="2"/><w:commentRangeStart w:id="3"/>)"),
            std::string::npos) << doc_xml;
  EXPECT_NE(doc_xml.find(R"(<w:footnoteReference w:id="1"/>)"), std::string::npos);
  EXPECT_NE(first.part("word/comments.xml").find(R"(<w:comment w:id="3" w:author="Bob">)"),
            std::string::npos);

  const auto reread = read_docx(first.zip);
  ASSERT_TRUE(reread.has_value()) << reread.error().fmt();
  ASSERT_EQ(reread->comments.size(), 2u);
  // The parent was comment 0 before the save. Reading back 2 shows that the link was renumbered
  // together with its target.
  EXPECT_EQ(reread->comments.at(3).parent, std::optional<std::uint32_t>(2));
  // Numbers 2 and 3 are already past the footnote's 1, so a second save must not shift them again.
  const std::string again = write(*reread).part("word/document.xml");
  EXPECT_NE(again.find(R"(<w:commentRangeStart w:id="2"/><w:commentRangeStart w:id="3"/>)"),
            std::string::npos) << again;
  EXPECT_EQ(count(again, "<w:commentReference "), 2u);
}

TEST(DocxWriteNotes, NotesPartsAndMarks) {
  doc::Document d = doc::Document::create();
  doc::Paragraph body = para("ab");
  // Notes are numbered by first reference, not by story id: story 5 becomes 1, story 6 becomes 2
  // and the missing 77 becomes 3. The second reference to 5 uses 1 again. The offsets rise by
  // three because an inserted object takes three places.
  body = with_object(std::move(body), 1, O::NoteRef{doc::NoteKind::Footnote, 5, ""});
  body = with_object(std::move(body), 4, O::NoteRef{doc::NoteKind::Footnote, 6, ""});
  body = with_object(std::move(body), 7, O::NoteRef{doc::NoteKind::Footnote, 5, ""});
  body = with_object(std::move(body), 10, O::NoteRef{doc::NoteKind::Footnote, 77, ""});  // no story
  d.body = blocks({body});
  // Note 5 holds its own reference in its first paragraph; note 6 does not.
  d.parts[5] = doc::Part{doc::PartKind::Footnote,
                         blocks({with_object(para("Own mark"), 4, O::NoteRef{doc::NoteKind::Footnote, 5, ""}),
                                 para("second")})};
  d.parts[6] = doc::Part{doc::PartKind::Footnote, blocks({para("Plain"), para("more")})};
  const Written w = write(d);
  EXPECT_FALSE(w.has("word/endnotes.xml"));
  const std::string notes = w.part("word/footnotes.xml");
  // The separators hold the ids -1 and 0, so the numbering of real notes starts at 1.
  const std::string separators =
      R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr><w:r><w:separator/></w:r></w:p></w:footnote>)"
      R"(<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>)";
  const std::string sup = R"(<w:rPr><w:vertAlign w:val="superscript"/></w:rPr>)";
  // A note's own reference turns into w:footnoteRef where it stands, here between "Own " and
  // "mark". Note 2 has none, so a mark is put in front of its first paragraph, and its second
  // paragraph stays without one. The note without a story is an empty paragraph, which keeps the
  // body's reference to 3 valid.
  EXPECT_NE(notes.find(R"(mc:Ignorable="w14 w15 wp14">)" + separators +
                       R"(<w:footnote w:id="1"><w:p><w:r><w:t xml:space="preserve">Own </w:t></w:r><w:r>)" + sup +
                       R"(<w:footnoteRef/></w:r><w:r><w:t xml:space="preserve">mark</w:t></w:r></w:p><w:p><w:r><w:t xml:space="preserve">second</w:t></w:r></w:p></w:footnote>)"
                       R"(<w:footnote w:id="2"><w:p><w:r>)" + sup +
                       R"(<w:footnoteRef/></w:r><w:r><w:t xml:space="preserve">Plain</w:t></w:r></w:p><w:p><w:r><w:t xml:space="preserve">more</w:t></w:r></w:p></w:footnote>)"
                       R"(<w:footnote w:id="3"><w:p/></w:footnote></w:footnotes>)"),
            std::string::npos) << notes;
  // This text is also the start of w:footnoteReference, so a count of 2 also proves that no
  // body-style reference slipped into the notes part.
  EXPECT_EQ(count(notes, "w:footnoteRef"), 2u);
  const std::string doc_xml = w.part("word/document.xml");
  EXPECT_EQ(count(doc_xml, R"(<w:footnoteReference w:id="1"/>)"), 2u);
  EXPECT_EQ(count(doc_xml, R"(<w:footnoteReference w:id="3"/>)"), 1u);

  // The two kinds are handled apart: with endnotes alone there is no footnotes part, and the
  // separator entries go into w:endnotePr.
  doc::Document only_endnotes = doc::Document::create();
  only_endnotes.body = blocks({with_object(para(""), 0, O::NoteRef{doc::NoteKind::Endnote, 1, ""})});
  only_endnotes.parts[1] = doc::Part{doc::PartKind::Endnote, blocks({para("e")})};
  const Written e = write(only_endnotes);
  EXPECT_FALSE(e.has("word/footnotes.xml"));
  EXPECT_NE(e.part("word/endnotes.xml").find(R"(<w:endnote w:id="1"><w:p><w:r>)" + sup + "<w:endnoteRef/>"), std::string::npos);
  EXPECT_NE(e.part("word/settings.xml").find(R"(<w:endnotePr><w:numFmt w:val="lowerRoman"/><w:endnote w:id="-1"/><w:endnote w:id="0"/></w:endnotePr>)"),
            std::string::npos);
}

TEST(DocxWriteHeaders, OnePartPerStory) {
  doc::Document d = doc::Document::create();
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({para("Head")})};
  d.parts[2] = doc::Part{doc::PartKind::Footer, blocks({para("Foot")})};
  d.parts[3] = doc::Part{doc::PartKind::Header, {}};
  // A section's properties sit on its last paragraph, and the final section's on the document. So
  // s is used for three sections, which all name the same header and footer.
  doc::SectionProps s;
  s.headers.default_ = 1;
  s.footers.default_ = 2;
  doc::Paragraph a = para("one");
  a.section = s;
  doc::Paragraph b = para("two");
  b.section = s;
  d.body = blocks({a, b, para("three")});
  d.lastSection = s;
  // Changed after the copy, so just the last section has a first-page header.
  d.lastSection.headers.first = 3;
  const Written w = write(d);
  EXPECT_TRUE(w.has("word/header1.xml"));
  // File numbers run separately for headers and footers, while relationship ids share one run:
  // header1 is rId1, footer1 is rId2 and header2 is rId3.
  EXPECT_TRUE(w.has("word/footer1.xml"));
  EXPECT_TRUE(w.has("word/header2.xml"));
  EXPECT_FALSE(w.has("word/header3.xml"));
  EXPECT_TRUE(w.part("word/header1.xml").ends_with(R"(<w:p><w:r><w:t xml:space="preserve">Head</w:t></w:r></w:p></w:hdr>)"));
  EXPECT_TRUE(w.part("word/footer1.xml").ends_with("</w:p></w:ftr>"));
  // A story without blocks still gets an empty paragraph, as a header must hold at least one
  // block.
  EXPECT_TRUE(w.part("word/header2.xml").ends_with(R"(mc:Ignorable="w14 w15 wp14"><w:p/></w:hdr>)"));
  const std::string doc_xml = w.part("word/document.xml");
  // Three sections refer to rId1, but there is one part behind it: a story is written once,
  // however often it is used.
  EXPECT_EQ(count(doc_xml, R"(<w:headerReference w:type="default" r:id="rId1"/>)"), 3u);
  EXPECT_EQ(count(doc_xml, R"(<w:footerReference w:type="default" r:id="rId2"/>)"), 3u);
  EXPECT_EQ(count(doc_xml, R"(<w:headerReference w:type="first" r:id="rId3"/>)"), 1u);
}

}  // namespace
}  // namespace docx::write
