// The styles and numbering parts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "docx/read/numbering.h"
#include "docx/write/parts.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;

// Tail of the root element's start tag. The styles and the numbering root both end this way, so
// text cut from here to the closing tag is exactly the root's children.
constexpr std::string_view kRootEnd = R"(mc:Ignorable="w14 w15 wp14">)";
constexpr std::string_view kEmptyDefaults =
    "<w:docDefaults><w:rPrDefault><w:rPr></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr></w:pPr>"
    "</w:pPrDefault></w:docDefaults>";

// The styles after w:docDefaults.
std::string styles_after_defaults(const doc::StyleSheet& sheet) {
  doc::Document d = doc::Document::create();
  d.styles = sheet;
  const std::string xml = write(d).part("word/styles.xml");
  return between(xml, "</w:docDefaults>", "</w:styles>");
}

// A style with builtin false is written with w:customStyle="1", which is why the expected texts
// carry that attribute just for the styles that pass false here.
doc::Style style(std::string id, std::string name, doc::StyleKind kind, bool builtin = true) {
  doc::Style s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.kind = kind;
  s.builtin = builtin;
  return s;
}

// Widths are in points and are written as eighths of a point: line(1) gives w:sz 8, line(0.5f)
// gives 4 and line(0.25f) gives 2. The missing colour is written as auto.
doc::Border line(float width) { return doc::Border{doc::BorderStyle::Single, width, std::nullopt, 0}; }

TEST(DocxWriteStyles, EmptySheetHoldsOnlyTheDefaults) {
  doc::Document d = doc::Document::create();
  d.styles = doc::StyleSheet::empty();
  const Written w = write(d);
  // The cut runs from the root's start tag to its end, so equality also proves that no w:style
  // follows the defaults.
  EXPECT_EQ(between(w.part("word/styles.xml"), kRootEnd, "</w:styles>"), kEmptyDefaults);
  EXPECT_NE(w.part("word/_rels/document.xml.rels").find(R"(Target="styles.xml")"), std::string::npos);
}

TEST(DocxWriteStyles, NameMapping) {
  // Fixed names are matched whatever their case, as FOOTNOTE TEXT shows. The numbered families
  // take one digit after a space: Heading 0 and Index 9 are mapped, while Heading 12, Heading1 and
  // Index A stay as they are. HEADING 1 also stays, so the families are stricter about case than
  // the fixed names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Caption", "caption"},           {"FOOTNOTE TEXT", "footnote text"},
      {"toa heading", "toa heading"},   {"Table of Authorities", "table of authorities"},
      {"Heading 1", "heading 1"},       {"Heading 0", "heading 0"},
      {"Heading 12", "Heading 12"},     {"HEADING 1", "HEADING 1"},
      {"Heading1", "Heading1"},         {"TOC 3", "toc 3"},
      {"toc 3", "toc 3"},               {"Index 9", "index 9"},
      {"Index A", "Index A"},           {"My Style", "My Style"},
      {"", ""},
  };
  for (const auto& [name, written] : cases) EXPECT_EQ(ooxml_style_name(name), written) << name;
}

TEST(DocxWriteStyles, StyleElements) {
  doc::StyleSheet sheet;
  doc::Style normal = style("Normal", "Normal", doc::StyleKind::Paragraph);
  normal.next = "Normal";
  normal.quick = true;
  // The units in the file differ from the model: 8 points of spacing become 160 twentieths of a
  // point, and size 11 becomes 22 half-points, written for both w:sz and w:szCs.
  normal.para.spaceAfter = 8;
  normal.chr.size = 11;
  doc::Style heading = style("Heading1", "Heading 1", doc::StyleKind::Paragraph);
  heading.basedOn = "Normal";
  heading.linked = "Heading1Char";
  heading.priority = 9;
  heading.hidden = true;
  // Ids are case-sensitive here: normal is a second style beside Normal and does not get
  // w:default. Its empty name is replaced by the id, so w:name is still filled.
  doc::Style lower_normal = style("normal", "", doc::StyleKind::Paragraph, false);
  doc::Style char_normal = style("Normal", "Char", doc::StyleKind::Character, false);
  char_normal.para.keepNext = true;  // a character style writes no paragraph properties
  doc::Style link_only = style("Link", "Link", doc::StyleKind::Character);
  // A link is no run property in the file format, so a style with nothing else to say gets no
  // w:rPr at all.
  link_only.chr.link = "https://example.com";
  // NoList is the default of the numbering kind, as Normal is for paragraphs. Its indent of 18
  // points is written as 360 twentieths.
  doc::Style list = style("NoList", "No List", doc::StyleKind::Numbering);
  list.chr.bold = true;  // a numbering style writes no run properties
  list.para.indentLeft = 18;
  // With neither id nor name there is nothing to fall back on; both attributes are written empty
  // and the style is kept, so the count and order of styles stay the sheet's.
  doc::Style nameless = style("", "", doc::StyleKind::Character, false);
  sheet.styles = {normal, heading, lower_normal, char_normal, link_only, list, nameless};

  // Styles come in sheet order. Within a style the schema fixes the sequence of children: name,
  // basedOn, next, link, uiPriority, semiHidden, unhideWhenUsed, qFormat, pPr, rPr. A writer that
  // swaps two of them produces an invalid part.
  EXPECT_EQ(styles_after_defaults(sheet),
            R"(<w:style w:type="paragraph" w:styleId="Normal" w:default="1"><w:name w:val="Normal"/>)"
            R"(<w:next w:val="Normal"/><w:qFormat/><w:pPr><w:spacing w:after="160"/></w:pPr>)"
            R"(<w:rPr><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:style>)"
            R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>)"
            R"(<w:basedOn w:val="Normal"/><w:link w:val="Heading1Char"/><w:uiPriority w:val="9"/>)"
            R"(<w:semiHidden/><w:unhideWhenUsed/></w:style>)"
            R"(<w:style w:type="paragraph" w:styleId="normal" w:customStyle="1"><w:name w:val="normal"/></w:style>)"
            R"(<w:style w:type="character" w:styleId="Normal" w:customStyle="1"><w:name w:val="Char"/></w:style>)"
            R"(<w:style w:type="character" w:styleId="Link"><w:name w:val="Link"/></w:style>)"
            R"(<w:style w:type="numbering" w:styleId="NoList" w:default="1"><w:name w:val="No List"/>)"
            R"(<w:pPr><w:ind w:left="360"/></w:pPr></w:style>)"
            R"(<w:style w:type="character" w:styleId="" w:customStyle="1"><w:name w:val=""/></w:style>)");
}

TEST(DocxWriteStyles, TableStyleRegions) {
  struct Case {
    std::string name;
    doc::TableStyleParts parts;
    doc::StyleKind kind = doc::StyleKind::Table;
    std::string inner;  // after w:name
  };
  doc::TableStyleParts fill_only;
  fill_only.fill = doc::Rgb{0xAB, 0xCD, 0xEF};
  doc::TableStyleParts band_low;
  // The band size is held to 1 through 1000: 0 is raised to 1 and 5000 lowered to 1000.
  band_low.bandSize = 0;
  doc::TableStyleParts band_high;
  band_high.bandSize = 5000;
  // The four margins are top, left, bottom and right, in points; 1, 2, 3, 4 become 20, 40, 60, 80
  // twentieths in that order.
  band_high.cellMargins = std::array<float, 4>{1, 2, 3, 4};
  doc::TableStyleParts top_only;
  top_only.totalBorderTop = line(1);
  doc::TableStyleParts total_merged;
  // The third slot is the bottom border. totalBorders has no top of its own here, so
  // totalBorderTop fills the gap: the row gets top 8 from line(1) and bottom 16 from line(2).
  total_merged.totalBorders = doc::Borders{std::nullopt, std::nullopt, line(2), std::nullopt, std::nullopt, std::nullopt};
  total_merged.totalBorderTop = line(1);
  total_merged.totalChr.bold = true;
  doc::TableStyleParts regions;
  // Slots one, five and six are the top, inside horizontal and inside vertical borders. Borders of
  // the whole table go into w:tblPr, unlike its fill, which goes into the wholeTable region.
  regions.borders = doc::Borders{line(1), std::nullopt, std::nullopt, std::nullopt, line(0.5f), line(0.25f)};
  regions.headerChr.bold = true;
  regions.headerFill = doc::Rgb{1, 1, 1};
  regions.firstColChr.italic = true;
  regions.lastColFill = doc::Rgb{2, 2, 2};
  regions.colBandFill = doc::Rgb{3, 3, 3};
  // Present but empty, which differs from not set: the band region is still written, with an empty
  // w:tcBorders.
  regions.bandBorders = doc::Borders{};
  regions.bandChr.link = "https://example.com";  // only a link: no w:rPr

  const std::string top1 = R"(<w:top w:val="single" w:sz="8" w:space="0" w:color="auto"/>)";
  const std::vector<Case> cases = {
      {"fill only", fill_only, doc::StyleKind::Table,
       R"(<w:tblStylePr w:type="wholeTable"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="ABCDEF"/></w:tcPr></w:tblStylePr>)"},
      {"band size 0", band_low, doc::StyleKind::Table,
       R"(<w:tblPr><w:tblStyleRowBandSize w:val="1"/></w:tblPr>)"},
      {"band size 5000 and margins", band_high, doc::StyleKind::Table,
       R"(<w:tblPr><w:tblStyleRowBandSize w:val="1000"/><w:tblCellMar><w:top w:w="20" w:type="dxa"/>)"
       R"(<w:left w:w="40" w:type="dxa"/><w:bottom w:w="60" w:type="dxa"/><w:right w:w="80" w:type="dxa"/>)"
       R"(</w:tblCellMar></w:tblPr>)"},
      {"total top only", top_only, doc::StyleKind::Table,
       R"(<w:tblStylePr w:type="lastRow"><w:tcPr><w:tcBorders>)" + top1 + R"(</w:tcBorders></w:tcPr></w:tblStylePr>)"},
      {"total borders take the top", total_merged, doc::StyleKind::Table,
       R"(<w:tblStylePr w:type="lastRow"><w:rPr><w:b/><w:bCs/></w:rPr><w:tcPr><w:tcBorders>)" + top1 +
           R"(<w:bottom w:val="single" w:sz="16" w:space="0" w:color="auto"/></w:tcBorders></w:tcPr></w:tblStylePr>)"},
      {"paragraph style with table parts", fill_only, doc::StyleKind::Paragraph,
       R"(<w:tblStylePr w:type="wholeTable"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="ABCDEF"/></w:tcPr></w:tblStylePr>)"},
      {"regions in order", regions, doc::StyleKind::Table,
       R"(<w:tblPr><w:tblBorders>)" + top1 +
           R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
           R"(<w:insideV w:val="single" w:sz="2" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr>)"
           R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:bCs/></w:rPr><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="010101"/></w:tcPr></w:tblStylePr>)"
           R"(<w:tblStylePr w:type="firstCol"><w:rPr><w:i/><w:iCs/></w:rPr></w:tblStylePr>)"
           R"(<w:tblStylePr w:type="lastCol"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="020202"/></w:tcPr></w:tblStylePr>)"
           R"(<w:tblStylePr w:type="band1Vert"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="030303"/></w:tcPr></w:tblStylePr>)"
           R"(<w:tblStylePr w:type="band1Horz"><w:tcPr><w:tcBorders></w:tcBorders></w:tcPr></w:tblStylePr>)"},
  };
  for (const Case& c : cases) {
    doc::StyleSheet sheet;
    doc::Style s = style("T", "T", c.kind);
    s.table = c.parts;
    sheet.styles = {s};
    // The kind changes w:type and nothing else here: table parts on a paragraph style are written
    // just as on a table style.
    const std::string type = c.kind == doc::StyleKind::Table ? "table" : "paragraph";
    EXPECT_EQ(styles_after_defaults(sheet),
              R"(<w:style w:type=")" + type + R"(" w:styleId="T"><w:name w:val="T"/>)" + c.inner + "</w:style>")
        << c.name;
  }
}

// ---- Numbering ----

std::string numbering_xml(const doc::Numbering& numbering) {
  doc::Document d = doc::Document::create();
  d.numbering = numbering;
  return between(write(d).part("word/numbering.xml"), kRootEnd, "</w:numbering>");
}

// A level that writes the fewest elements: restart on, tab suffix, no label formatting.
doc::Level plain_level() {
  // Only the indents are set; start 1, decimal format, the text %1. and left alignment come from
  // the defaults of doc::Level. 36 and 18 points are written as 720 and 360 twentieths.
  doc::Level l;
  l.indent = 36;
  l.hanging = 18;
  return l;
}

// What plain_level() has to produce; several tests splice it in, so the two must change together.
constexpr std::string_view kPlainLevelBody =
    R"(<w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>)"
    R"(<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>)";

// The values of every `attribute="..."` after `element` in the text.
std::set<std::string> values_after(std::string_view text, std::string_view element, std::string_view attribute) {
  std::set<std::string> out;
  const std::string open = std::string(attribute) + "=\"";
  // The search for the attribute does not stop at the end of the tag, so callers name an attribute
  // that the element carries. Their element names end in a space, which keeps the search for
  // w:style from matching w:styles. For a w:pStyle with w:val="Quote" the result holds Quote.
  for (std::size_t at = text.find(element); at != std::string_view::npos; at = text.find(element, at + 1)) {
    const std::size_t value = text.find(open, at);
    if (value == std::string_view::npos) break;
    const std::size_t start = value + open.size();
    out.insert(std::string(text.substr(start, text.find('"', start) - start)));
  }
  return out;
}

// A sheet that defines only Normal, as some generators write it: the built-in styles that the
// paragraphs, the table, the notes and the comment reference name are defined by the writer,
// each once, with their parents, and a style the sheet has is not written twice.
TEST(DocxWriteStyles, EveryStyleTheFileNamesIsDefined) {
  doc::Document d = rich_document();
  doc::StyleSheet only_normal = doc::StyleSheet::empty();
  only_normal.styles.push_back(*doc::StyleSheet::builtin().get("Normal"));
  d.styles = only_normal;
  doc::Paragraph item = para("An item");
  item.props.style = "ListParagraph";
  d.body.insert(d.body.begin(), doc::share_block(std::move(item)));
  doc::Paragraph note = para("Note text", [] {
    doc::CharProps mark;
    mark.style = "FootnoteReference";
    return mark;
  }());
  note.props.style = "FootnoteText";
  // The index is the one rich_document() gives this part, so a change in that fixture has to be
  // followed here.
  d.parts[4].blocks = blocks({std::move(note)});
  doc::Paragraph odd = para("Unknown");
  odd.props.style = "NoSuchStyle";
  d.body.push_back(doc::share_block(std::move(odd)));

  const Written w = write(d);
  const std::string styles = w.part("word/styles.xml");
  const std::set<std::string> defined = values_after(styles, "<w:style ", "w:styleId");
  std::set<std::string> named;
  // Collects the ids from each XML part, styles.xml included, so that a w:basedOn pointing at an
  // undefined parent is caught as well.
  for (const auto& [name, bytes] : w.package.parts()) {
    if (!name.ends_with(".xml")) continue;
    const std::string xml = w.part(name);
    for (std::string_view element : {"<w:pStyle ", "<w:rStyle ", "<w:tblStyle ", "<w:basedOn "}) {
      for (const std::string& id : values_after(xml, element, "w:val")) named.insert(id);
    }
  }
  // Guards against an empty pass: if the writer stopped naming these styles, the loop below would
  // have nothing to check for them.
  for (std::string_view id : {"ListParagraph", "TableGrid", "FootnoteText", "FootnoteReference", "CommentReference",
                              "DefaultParagraphFont"}) {
    EXPECT_TRUE(named.contains(std::string(id))) << id;
  }
  named.erase("NoSuchStyle");  // neither the sheet nor the built-in styles know it
  for (const std::string& id : named) EXPECT_TRUE(defined.contains(id)) << id << " is named but not defined";
  EXPECT_FALSE(defined.contains("NoSuchStyle"));
  // The defined set hides duplicates, so the raw text is counted. Normal comes from the sheet,
  // while DefaultParagraphFont is added by the writer.
  EXPECT_EQ(count(styles, R"(w:styleId="Normal")"), 1u);
  EXPECT_EQ(count(styles, R"(w:styleId="DefaultParagraphFont")"), 1u);
  // The search text closes the tag right after the id, so it also rules out a w:customStyle there:
  // the style is written as built in and carries the name Word stores.
  EXPECT_NE(styles.find(R"(w:styleId="CommentReference"><w:name w:val="annotation reference"/>)"),
            std::string::npos)
      << styles;
  // The written file reads back with the styles defined.
  const auto read = docx::read_docx(w.zip);
  ASSERT_TRUE(read) << read.error().fmt();
  EXPECT_NE(read->styles.get("ListParagraph"), nullptr);
  EXPECT_NE(read->styles.get("TableGrid"), nullptr);
}

TEST(DocxWriteNumbering, PartOnlyWithDefinitions) {
  doc::Document d = doc::Document::create();
  d.numbering = {};
  Written w = write(d);
  EXPECT_FALSE(w.has("word/numbering.xml"));
  EXPECT_EQ(w.part("word/_rels/document.xml.rels").find("numbering"), std::string::npos);

  // One w:num is enough for the part to be written, even though no abstract definition 7 exists;
  // the reference is written as it stands.
  doc::Numbering only_nums;
  only_nums.nums = {doc::Num{3, 7, {}, {}}};
  d.numbering = only_nums;
  w = write(d);
  EXPECT_EQ(between(w.part("word/numbering.xml"), kRootEnd, "</w:numbering>"),
            R"(<w:num w:numId="3"><w:abstractNumId w:val="7"/></w:num>)");
  // The part comes between styles and settings, and so does its relationship.
  const auto names = entry_names(w.zip);
  const auto at = [&](std::string_view n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_EQ(at("word/numbering.xml"), at("word/styles.xml") + 1);
  EXPECT_EQ(at("word/settings.xml"), at("word/numbering.xml") + 1);
  const std::string rels = w.part("word/_rels/document.xml.rels");
  EXPECT_LT(rels.find("styles.xml"), rels.find("numbering.xml"));
  EXPECT_LT(rels.find("numbering.xml"), rels.find("settings.xml"));
  EXPECT_NE(w.part("[Content_Types].xml")
                .find(R"(<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>)"),
            std::string::npos);
}

TEST(DocxWriteNumbering, AbstractDefinitions) {
  doc::Numbering n;
  n.abstracts.push_back(doc::AbstractNum{0, std::nullopt, {}});
  n.abstracts.push_back(doc::AbstractNum{1, "Bullets", {plain_level()}});
  // Ten levels against the format's nine: w:ilvl runs from 0 to 8, so the tenth is dropped.
  n.abstracts.push_back(doc::AbstractNum{2, std::nullopt, std::vector<doc::Level>(10, plain_level())});
  const std::string xml = numbering_xml(n);
  EXPECT_EQ(between(xml, R"(<w:abstractNum w:abstractNumId="0">)", "</w:abstractNum>"),
            R"(<w:multiLevelType w:val="singleLevel"/>)");
  EXPECT_EQ(between(xml, R"(<w:abstractNum w:abstractNumId="1">)", "</w:abstractNum>"),
            R"(<w:multiLevelType w:val="singleLevel"/><w:name w:val="Bullets"/><w:lvl w:ilvl="0">)" +
                std::string(kPlainLevelBody) + "</w:lvl>");
  const std::string nine = between(xml, R"(<w:abstractNum w:abstractNumId="2">)", "</w:abstractNum>");
  EXPECT_TRUE(nine.starts_with(R"(<w:multiLevelType w:val="multilevel"/>)")) << nine;
  EXPECT_EQ(count(nine, "<w:lvl "), 9u);
  EXPECT_NE(nine.find(R"(<w:lvl w:ilvl="8">)"), std::string::npos);
}

TEST(DocxWriteNumbering, LevelsTheFileDidNotDescribeStayOut) {
  // A definition read with levels 0 and 3 only: the others hold their start values and are
  // left for other programs to fill with their defaults, as in the file that was opened.
  doc::AbstractNum read{5, std::nullopt, {}};
  docx::read::default_levels(0, 9, read.levels);
  // Changing a level away from its start values is what marks it as described. Levels 0 and 3
  // differ, so two of the nine are written, each under its own number.
  read.levels[0].format = doc::NumFormat::Bullet;
  read.levels[0].text = "o";
  read.levels[3].text = "%4)";
  doc::Numbering n;
  n.abstracts.push_back(read);
  const std::string xml = numbering_xml(n);
  const std::string five = between(xml, R"(<w:abstractNum w:abstractNumId="5">)", "</w:abstractNum>");
  EXPECT_TRUE(five.starts_with(R"(<w:multiLevelType w:val="multilevel"/>)")) << five;
  EXPECT_EQ(count(five, "<w:lvl "), 2u) << five;
  EXPECT_NE(five.find(R"(<w:lvl w:ilvl="3">)"), std::string::npos);

  // With level 3 back at its start values one level remains to write, and the type falls to
  // singleLevel although nine are held: it follows the levels written.
  n.abstracts[0].levels[3] = docx::read::start_level(3);
  EXPECT_NE(numbering_xml(n).find(R"(<w:multiLevelType w:val="singleLevel"/>)"), std::string::npos);
}

TEST(DocxWriteNumbering, LevelElements) {
  struct Case {
    std::string name;
    doc::Level level;
    std::string xml;  // the children of w:lvl
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Case> cases;
  {
    doc::Level l = plain_level();
    // Turning restart off is written as w:lvlRestart 0. A negative hanging indent becomes a
    // first-line indent of the opposite sign, -18 points giving w:firstLine 360, and an empty
    // label text is still written.
    l.restart = false;
    l.hanging = -18;
    l.text = "";
    cases.push_back({"no restart, first line, empty text", l,
                     R"(<w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlRestart w:val="0"/>)"
                     R"(<w:lvlText w:val=""/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:firstLine="360"/></w:pPr>)"});
  }
  // None of these values may write w:lvlRestart. A 0 there would mean that the level does not
  // restart, which is said by restart being false, and 10 lies past the nine levels.
  for (const std::optional<std::uint8_t> after : {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{0},
                                                  std::optional<std::uint8_t>{10}}) {
    doc::Level l = plain_level();
    l.restartAfter = after;
    cases.push_back({"restart after unset, 0 or 10", l, std::string(kPlainLevelBody)});
  }
  {
    doc::Level l = plain_level();
    l.start = 4;
    l.format = doc::NumFormat::LowerRoman;
    l.restartAfter = 2;
    l.style = "ListHeading";
    l.legal = true;
    l.suffix = doc::LevelSuffix::Space;
    l.align = doc::Align::Justify;
    // Out-of-range lengths are clamped: 2000 points would be 40000 twentieths and is cut to 31680,
    // while 20000 points either way would be 400000 and is cut to 288000.
    l.tab = 2000;
    l.indent = -20000;
    l.hanging = 20000;
    l.chr.bold = true;
    l.chr.link = "https://ignored.example";
    cases.push_back({"every element", l,
                     R"(<w:start w:val="4"/><w:numFmt w:val="lowerRoman"/><w:lvlRestart w:val="2"/>)"
                     R"(<w:pStyle w:val="ListHeading"/><w:isLgl/><w:suff w:val="space"/><w:lvlText w:val="%1."/>)"
                     R"(<w:lvlJc w:val="both"/><w:pPr><w:tabs><w:tab w:val="num" w:pos="31680"/></w:tabs>)"
                     R"(<w:ind w:left="-288000" w:hanging="288000"/></w:pPr><w:rPr><w:b/><w:bCs/></w:rPr>)"});
  }
  // A tab that is infinite or not a number is left out, while a hanging indent that is not a
  // number is written as 0.
  for (const float tab : {inf, nan}) {
    doc::Level l = plain_level();
    l.tab = tab;
    l.suffix = doc::LevelSuffix::Nothing;
    l.format = doc::NumFormat::None;
    l.align = doc::Align::Distribute;
    l.hanging = nan;
    cases.push_back({"tab not finite", l,
                     R"(<w:start w:val="1"/><w:numFmt w:val="none"/><w:suff w:val="nothing"/><w:lvlText w:val="%1."/>)"
                     R"(<w:lvlJc w:val="distribute"/><w:pPr><w:ind w:left="720" w:hanging="0"/></w:pPr>)"});
  }
  for (const Case& c : cases) {
    std::string out;
    numbering_level(out, 3, c.level);
    EXPECT_EQ(out, R"(<w:lvl w:ilvl="3">)" + c.xml + "</w:lvl>") << c.name;
  }
}

TEST(DocxWriteNumbering, Overrides) {
  doc::Numbering n;
  // Start overrides and level overrides are merged in level order. For the duplicate level 2 the
  // first start, 7, wins over 9; level 12 is brought down to 8, the last one, and level 5 comes
  // from the second list.
  doc::Num num{5, 0, {{2, 7}, {2, 9}, {12, 3}}, {{5, plain_level()}}};
  n.nums = {num};
  EXPECT_EQ(numbering_xml(n),
            R"(<w:num w:numId="5"><w:abstractNumId w:val="0"/>)"
            R"(<w:lvlOverride w:ilvl="2"><w:startOverride w:val="7"/></w:lvlOverride>)"
            R"(<w:lvlOverride w:ilvl="5"><w:lvl w:ilvl="5">)" + std::string(kPlainLevelBody) +
                "</w:lvl></w:lvlOverride>"
                R"(<w:lvlOverride w:ilvl="8"><w:startOverride w:val="3"/></w:lvlOverride></w:num>)");
}

}  // namespace
}  // namespace docx::write
