/*
 * Reads small packages that hold a styles or theme part and checks the style sheet and settings
 * that result. The helpers wrap fragments of XML into a part and a package, so each test runs the
 * whole reader and can also look at how body paragraphs and tables refer to the styles. Some
 * checks look at a style as stored, others at values resolved along its basedOn chain together
 * with the document defaults. The remaining ones cover limits and unreadable parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/log.h"
#include "docx/read/styles.h"
#include "docx/read/theme.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::package_with_parts;
using test::part_xml;
using test::read_package;

// The body defaults to one empty paragraph, for tests that look only at the style sheet.
doc::Document with_styles(std::string_view inner, std::string_view body = "<w:p/>") {
  return read_package(package_with_parts(body, {{"styles", "styles.xml", part_xml("w:styles", inner)}}));
}

// Attributes are passed as raw text, so a test can leave out the type or id, or give bad ones.
std::string style(std::string_view attrs, std::string_view inner = {}) {
  return "<w:style " + std::string(attrs) + ">" + std::string(inner) + "</w:style>";
}

// The model finds the default paragraph style by the id Normal, so a default with another id is
// renamed. References from other styles and from paragraphs have to follow the new id, while the
// display name stays.
TEST(DocxReadStyles, DefaultParagraphStyleIsKeptAsNormal) {
  const doc::Document d = with_styles(
      style("w:type=\"paragraph\" w:styleId=\"Standard\" w:default=\"1\"", "<w:name w:val=\"Standard\"/>") +
          style("w:type=\"paragraph\" w:styleId=\"Body\"", "<w:basedOn w:val=\"Standard\"/><w:next w:val=\"Body\"/>"
                "<w:link w:val=\"\"/>"),
      "<w:p><w:pPr><w:pStyle w:val=\"Standard\"/></w:pPr></w:p>");
  ASSERT_EQ(d.styles.styles.size(), 2u);
  EXPECT_EQ(d.styles.styles[0].id, "Normal");
  EXPECT_EQ(d.styles.styles[0].name, "Standard");
  EXPECT_EQ(d.styles.styles[1].basedOn, "Normal");
  EXPECT_EQ(d.styles.styles[1].next, "Body");
  // An empty link counts as none.
  EXPECT_EQ(d.styles.styles[1].linked, std::nullopt);
  EXPECT_EQ(d.body[0]->para()->props.style, "Normal");

  // A default paragraph style called Normal keeps its id; so does a Normal without any
  // style marked as the default.
  const doc::Document kept = with_styles(style("w:type=\"paragraph\" w:styleId=\"Normal\" w:default=\"1\"") +
                                         style("w:type=\"paragraph\" w:styleId=\"Standard\""));
  EXPECT_EQ(kept.styles.styles[0].id, "Normal");
  // Standard is not marked as the default here, so its id is left alone.
  EXPECT_EQ(kept.styles.styles[1].id, "Standard");
  const doc::Document unmarked = with_styles(style("w:type=\"paragraph\" w:styleId=\"Normal\""));
  EXPECT_EQ(unmarked.styles.styles[0].id, "Normal");

  // Another style holding the id Normal (a paragraph style that is not the default, or one of
  // another kind) moves to a free id, so that unstyled paragraphs take the default style.
  for (const std::string_view kind : {"paragraph", "character"}) {
    // The defaults ask for 200 twips, 10 points, after a paragraph and the default style for 0. An
    // unstyled paragraph that resolved through the wrong Normal would therefore show 10.
    const doc::Document moved = with_styles(
        "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>" +
        style("w:type=\"" + std::string(kind) + "\" w:styleId=\"Normal\"") + style("w:type=\"paragraph\" w:styleId=\"Normal1\"") +
            style("w:type=\"paragraph\" w:styleId=\"Default\" w:default=\"1\"",
                  "<w:pPr><w:spacing w:after=\"0\"/></w:pPr>"),
        "<w:p/><w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr></w:p>");
    ASSERT_EQ(moved.styles.styles.size(), 3u) << kind;
    // Normal1 is taken by the next style in the part, so the first free id is Normal2. The ids
    // still to come must be known before one is chosen.
    EXPECT_EQ(moved.styles.styles[0].id, "Normal2") << kind;
    EXPECT_EQ(moved.styles.styles[1].id, "Normal1") << kind;
    EXPECT_EQ(moved.styles.styles[2].id, "Normal") << kind;
    // The first body paragraph names no style, and its 0 can only come from the default style.
    EXPECT_EQ(moved.styles.resolve_para(moved.body[0]->para()->props).spaceAfter, 0) << kind;
    // The paragraph named the old holder of the id and must keep pointing at it after the move.
    EXPECT_EQ(moved.body[1]->para()->props.style, "Normal2") << kind;
  }
}

TEST(DocxReadStyles, StyleWithoutIdIsKnownByItsName) {
  // Report writers leave out the id; references name the style, and other programs find it by
  // its name. A name that another style holds as its id stays that style's.
  const doc::Document d = with_styles(
      style("w:type=\"paragraph\" w:styleId=\"Normal\" w:default=\"1\"") +
          style("", "<w:name w:val=\"EmptyCell\"/><w:rPr><w:sz w:val=\"2\"/></w:rPr>") +
          style("", "<w:name w:val=\"Quote\"/><w:rPr><w:i/></w:rPr>") + style("", "<w:name w:val=\"\"/>") +
          style("w:type=\"paragraph\" w:styleId=\"Quote\"", "<w:rPr><w:b/></w:rPr>"),
      "<w:p><w:pPr><w:pStyle w:val=\"EmptyCell\"/></w:pPr></w:p>");
  // Of five styles three remain: the one named Quote without an id gives way to the style whose id
  // is Quote, although that one comes later, and the one with an empty name cannot be referred to
  // at all.
  ASSERT_EQ(d.styles.styles.size(), 3u);
  EXPECT_EQ(d.styles.styles[1].id, "EmptyCell");
  // A style without a type is a paragraph style.
  EXPECT_EQ(d.styles.styles[1].kind, doc::StyleKind::Paragraph);
  // Sizes are in half points, so 2 gives 1 point.
  EXPECT_EQ(d.styles.resolve_char(d.body[0]->para()->props.style, nullptr, {}).size, 1.0f);
  EXPECT_EQ(d.styles.styles[2].id, "Quote");
  // Bold belongs to the style with the id; the one dropped was italic.
  EXPECT_EQ(d.styles.styles[2].chr.bold, true);
}

// Puts unusual values in each style field in turn: bad types, self references, negative or
// unreadable priorities, empty names and a repeated id.
TEST(DocxReadStyles, StyleFields) {
  const doc::Document d = with_styles(
      "<w:docDefaults><w:rPrDefault><w:rPr><w:b/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
      "<w:jc w:val=\"center\"/></w:pPr></w:pPrDefault></w:docDefaults><w:latentStyles/>" +
      style("w:type=\"character\" w:styleId=\"Strong\" w:customStyle=\"1\"",
            "<w:name w:val=\"heading 2\"/><w:basedOn w:val=\"Strong\"/><w:uiPriority w:val=\"-4\"/>"
            "<w:qFormat/><w:semiHidden/><w:rPr><w:i/></w:rPr>") +
      style("w:styleId=\"\"") + style("w:type=\"paragraph\"") +
      style("w:type=\"bogus\" w:styleId=\"P\"", "<w:uiPriority w:val=\"99\"/><w:hidden w:val=\"1\"/>"
            "<w:semiHidden w:val=\"0\"/><w:pPr><w:keepNext/></w:pPr>") +
      style("w:type=\"numbering\" w:styleId=\"N\" w:customStyle=\"0\"", "<w:uiPriority w:val=\"x\"/><w:name/>") +
      style("w:type=\"character\" w:styleId=\"Strong\"", "<w:name w:val=\"second\"/>"));
  EXPECT_EQ(d.styles.defaultChr.bold, true);
  // The defaults in the part set bold but no size, and 10 fills the gap.
  EXPECT_EQ(d.styles.defaultChr.size, 10);
  EXPECT_EQ(d.styles.defaultPara.align, doc::Align::Center);
  // The two styles with neither an id nor a name are dropped, and so is the second Strong: the
  // first with an id wins.
  ASSERT_EQ(d.styles.styles.size(), 3u);
  const doc::Style& strong = d.styles.styles[0];
  EXPECT_EQ(strong.kind, doc::StyleKind::Character);
  EXPECT_EQ(strong.name, "Heading 2");
  // A style based on itself would be a loop, so the base is removed.
  EXPECT_EQ(strong.basedOn, std::nullopt);
  // A priority of -4 is raised to 0, whereas the unreadable x below gives no priority.
  EXPECT_EQ(strong.priority, 0u);
  EXPECT_TRUE(strong.quick);
  EXPECT_TRUE(strong.hidden);
  // Only customStyle="1" makes a style custom. Without the attribute, as in P, or with 0, as in N,
  // it counts as built in.
  EXPECT_FALSE(strong.builtin);
  EXPECT_EQ(strong.chr.italic, true);
  EXPECT_FALSE(strong.table);
  const doc::Style& p = d.styles.styles[1];
  // An unknown type is read as paragraph.
  EXPECT_EQ(p.kind, doc::StyleKind::Paragraph);
  // Without a name the id serves as one; the empty w:name of N is treated the same way.
  EXPECT_EQ(p.name, "P");
  EXPECT_EQ(p.priority, 99u);
  // Either element can hide a style: w:hidden is on here while w:semiHidden is off.
  EXPECT_TRUE(p.hidden);
  EXPECT_TRUE(p.builtin);
  EXPECT_EQ(p.para.keepNext, true);
  const doc::Style& n = d.styles.styles[2];
  EXPECT_EQ(n.kind, doc::StyleKind::Numbering);
  EXPECT_EQ(n.name, "N");
  EXPECT_EQ(n.priority, std::nullopt);
  EXPECT_TRUE(n.builtin);

  // A size in the defaults is kept.
  EXPECT_EQ(with_styles("<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
                        "</w:docDefaults>").styles.defaultChr.size, 11);
}

// Names are changed only when they match a known form as a whole. Headings take a single digit, so
// heading 10 is left as it is, and so is caption with a number after it.
TEST(DocxReadStyles, NameNormalisation) {
  for (const auto& [file, model] : std::vector<std::pair<std::string, std::string>>{
           {"heading 2", "Heading 2"}, {"toc 9", "TOC 9"}, {"index 3", "Index 3"},
           {"caption", "Caption"}, {"annotation subject", "Annotation Subject"},
           {"toa heading", "TOA Heading"}, {"Heading 1", "Heading 1"}, {"heading 10", "heading 10"},
           {"caption 1", "caption 1"}, {"heading x", "heading x"}, {"Caption", "Caption"}, {"", ""}}) {
    EXPECT_EQ(normalize_style_name(file), model) << file;
  }
}

// A table style gathers its formatting from its own properties and from the conditional parts for
// rows, columns and bands. The wholeTable part goes into the style itself, over what the style
// states directly.
TEST(DocxReadStyles, TableStyleParts) {
  const std::string cell_border = "<w:tcPr><w:tcBorders><w:top w:val=\"single\"/></w:tcBorders></w:tcPr>";
  const doc::Document d = with_styles(
      style("w:type=\"table\" w:styleId=\"Grid\"",
            "<w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:tblPr><w:tblStyleRowBandSize w:val=\"5000\"/>"
            "<w:tblBorders><w:insideH w:val=\"single\"/></w:tblBorders><w:shd w:fill=\"EEEEEE\"/></w:tblPr>"
            "<w:tblStylePr w:type=\"wholeTable\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/></w:rPr>"
            "<w:tcPr><w:shd w:fill=\"DDDDDD\"/></w:tcPr></w:tblStylePr>"
            "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:i/></w:rPr><w:tcPr><w:shd w:fill=\"000080\"/></w:tcPr></w:tblStylePr>"
            "<w:tblStylePr w:type=\"lastRow\">" + cell_border + "</w:tblStylePr>"
            "<w:tblStylePr w:type=\"band1Vert\"><w:tcPr><w:shd w:fill=\"FF0000\"/></w:tcPr></w:tblStylePr>"
            "<w:tblStylePr w:type=\"band1Vert\"><w:rPr><w:caps/></w:rPr></w:tblStylePr>"
            "<w:tblStylePr w:type=\"nwCell\"><w:rPr><w:strike/></w:rPr></w:tblStylePr>") +
      style("w:type=\"table\" w:styleId=\"Plain\"") +
      style("w:type=\"table\" w:styleId=\"Zero\"", "<w:tblPr><w:tblStyleRowBandSize w:val=\"0\"/></w:tblPr>"));
  ASSERT_EQ(d.styles.styles.size(), 3u);
  const doc::Style& grid = d.styles.styles[0];
  ASSERT_TRUE(grid.table);
  const doc::TableStyleParts& t = *grid.table;
  // Band sizes are cut to 1,000.
  EXPECT_EQ(t.bandSize, 1000u);
  // Both the table properties and wholeTable give a fill; the DDDDDD of wholeTable wins.
  EXPECT_EQ(t.fill, (doc::Rgb{0xDD, 0xDD, 0xDD}));
  ASSERT_TRUE(t.borders && t.borders->between);
  EXPECT_EQ(grid.para.align, doc::Align::Center);
  // The spacing comes from the style and the centring from wholeTable, so the two are merged side
  // by side and neither replaces the other whole.
  EXPECT_EQ(grid.para.spaceAfter, 0);
  EXPECT_EQ(grid.chr.bold, true);
  EXPECT_EQ(t.headerChr.italic, true);
  EXPECT_EQ(t.headerFill, (doc::Rgb{0, 0, 0x80}));
  ASSERT_TRUE(t.totalBorderTop);
  EXPECT_EQ(t.totalBorderTop->style, doc::BorderStyle::Single);
  // A top border of the last row goes into a field of its own and does not fill the general
  // borders.
  EXPECT_FALSE(t.totalBorders);
  EXPECT_EQ(t.colBandFill, std::nullopt);  // the second band1Vert replaced the first whole
  // The capitals come from the second band1Vert, and the red fill of the first is gone with it.
  EXPECT_EQ(t.colBandChr.caps, true);
  // The strike set for the corner cell must not leak into the first column.
  EXPECT_EQ(t.firstColChr, doc::CharProps{});
  EXPECT_FALSE(d.styles.styles[1].table);
  // A band size of 0 is not kept, which leaves this style without any table parts, like Plain.
  EXPECT_FALSE(d.styles.styles[2].table);
}

TEST(DocxReadStyles, CellMarginsNamingSomeSidesTakeTheRestFromTheBaseStyleAndTheTable) {
  const auto margins = [](std::string_view sides) {
    return "<w:tblPr><w:tblCellMar>" + std::string(sides) + "</w:tblCellMar></w:tblPr>";
  };
  const std::string body =
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"C\"/><w:tblCellMar><w:right w:w=\"40\"/></w:tblCellMar></w:tblPr>"
      "<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"
      "<w:tbl><w:tblPr><w:tblCellMar><w:top w:w=\"60\"/></w:tblCellMar></w:tblPr>"
      "<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>";
  const doc::Document d = with_styles(
      style("w:type=\"table\" w:styleId=\"A\"",
            margins("<w:top w:w=\"100\"/><w:left w:w=\"720\"/><w:bottom w:w=\"100\"/><w:right w:w=\"720\"/>")) +
          // B names only its top, C (through a table style stating no margins) only its left.
          style("w:type=\"table\" w:styleId=\"B\"", "<w:basedOn w:val=\"A\"/>" + margins("<w:top w:w=\"400\"/>")) +
          style("w:type=\"table\" w:styleId=\"Between\"", "<w:basedOn w:val=\"B\"/>") +
          style("w:type=\"table\" w:styleId=\"C\"", "<w:basedOn w:val=\"Between\"/>" + margins("<w:left w:w=\"0\"/>")) +
          // Without a base the defaults fill in; a basedOn loop ends.
          style("w:type=\"table\" w:styleId=\"Alone\"", margins("<w:bottom w:w=\"20\"/>")) +
          style("w:type=\"table\" w:styleId=\"X\"", "<w:basedOn w:val=\"Y\"/>" + margins("<w:top w:w=\"20\"/>")) +
          style("w:type=\"table\" w:styleId=\"Y\"", "<w:basedOn w:val=\"X\"/>" + margins("<w:left w:w=\"20\"/>")),
      body);
  // Resolves the style along its chain, so the margins are complete even where the style names one
  // side.
  const auto of = [&](std::string_view id) { return d.styles.resolve_table_style(id)->parts.cellMargins; };
  // Values are top, left, bottom, right in points: the top is B's 400 / 20 = 20, the others are
  // A's 720 / 20 = 36 and 100 / 20 = 5.
  EXPECT_EQ(of("B"), (doc::CellMargins{20, 36, 5, 36}));
  // The left of 0 is stated and so must win over A's 36. The top comes from B, past the style
  // between that states nothing.
  EXPECT_EQ(of("C"), (doc::CellMargins{20, 0, 5, 36}));
  // The defaults are 5.4 left and right and 0 at the top and bottom; only the bottom is named, 20
  // / 20 = 1.
  EXPECT_EQ(of("Alone"), (doc::CellMargins{0, 5.4f, 1, 5.4f}));
  // X gives the top and Y the left, 1 each. The chain then returns to X and stops, and the
  // defaults supply the rest.
  EXPECT_EQ(of("X"), (doc::CellMargins{1, 1, 0, 5.4f}));
  // A table's own margins keep its style's for the sides they do not name, else the defaults.
  ASSERT_EQ(d.body.size(), 3u);
  // The table names only its right side, 40 / 20 = 2; the other three are those of its style C.
  EXPECT_EQ(d.body[0]->table()->props.cellMargins, (doc::CellMargins{20, 0, 5, 2}));
  // This table has no style, so its top of 60 / 20 = 3 is completed from the defaults.
  EXPECT_EQ(d.body[1]->table()->props.cellMargins, (doc::CellMargins{3, 5.4f, 0, 5.4f}));
}

// A style's list and level each come from the nearest style up its chain that names them: a
// style may name only the level of its base's list, or only a list; a paragraph that names
// only a level takes its style's list.
TEST(DocxReadStyles, NumberingTakesListAndLevelEachFromTheNearestStyle) {
  const auto num_pr = [](std::string_view inner) { return "<w:pPr><w:numPr>" + std::string(inner) + "</w:numPr></w:pPr>"; };
  const auto based = [](std::string_view id) { return R"(<w:basedOn w:val=")" + std::string(id) + R"("/>)"; };
  const doc::Document d = with_styles(
      style(R"(w:type="paragraph" w:styleId="L1")", num_pr(R"(<w:ilvl w:val="0"/><w:numId w:val="4"/>)")) +
          style(R"(w:type="paragraph" w:styleId="L2")", based("L1") + num_pr(R"(<w:ilvl w:val="1"/>)")) +
          style(R"(w:type="paragraph" w:styleId="Plain")", based("L2")) +
          style(R"(w:type="paragraph" w:styleId="L3")", based("Plain") + num_pr(R"(<w:ilvl w:val="2"/>)")) +
          style(R"(w:type="paragraph" w:styleId="Other")", based("L2") + num_pr(R"(<w:numId w:val="7"/>)")) +
          style(R"(w:type="paragraph" w:styleId="Off")", based("L2") + num_pr(R"(<w:numId w:val="0"/>)")) +
          style(R"(w:type="paragraph" w:styleId="Lone")", num_pr(R"(<w:ilvl w:val="3"/>)")),
      R"(<w:p><w:pPr><w:pStyle w:val="L3"/><w:numPr><w:ilvl w:val="4"/></w:numPr></w:pPr></w:p>)");
  // Resolves a paragraph that has a style and nothing else, so the result comes from the chain
  // alone.
  const auto numbering = [&](std::string_view id) {
    doc::ParaProps props;
    props.style = std::string(id);
    return d.styles.resolve_para(props).numbering;
  };
  using Ref = std::optional<doc::NumRef>;
  // The reference holds the list first and the level second.
  EXPECT_EQ(numbering("L1"), (Ref{{4, 0}}));
  EXPECT_EQ(numbering("L2"), (Ref{{4, 1}}));
  EXPECT_EQ(numbering("Plain"), (Ref{{4, 1}}));
  EXPECT_EQ(numbering("L3"), (Ref{{4, 2}}));
  // The list 7 is its own, and the level 1 is found one step up in L2.
  EXPECT_EQ(numbering("Other"), (Ref{{7, 1}}));
  // List 0 switches numbering off. It must end the search, or L2's list 4 would be found.
  EXPECT_EQ(numbering("Off"), Ref{});
  // A level with no list anywhere up the chain gives no numbering.
  EXPECT_EQ(numbering("Lone"), Ref{});
  ASSERT_EQ(d.body.size(), 1u);
  // The paragraph states level 4 only, and the list 4 is found four styles up, in L1. The pair is
  // already filled in on the stored paragraph, before anything is resolved.
  EXPECT_EQ(d.body[0]->para()->props.numbering, (Ref{{4, 4}}));
}

TEST(DocxReadStyles, LimitsAndUnreadableParts) {
  std::string many;
  // One style more than the limit, each with its own id so that none is lost as a duplicate.
  for (int i = 0; i < 10'001; ++i) many += "<w:style w:styleId=\"S" + std::to_string(i) + "\"/>";
  EXPECT_EQ(with_styles(many).styles.styles.size(), 10'000u);

  // Created before the read, because it has to be in place when the warning is logged.
  test::WarningCapture warnings{std::string(LOG_READ)};
  const doc::Document d = read_package(package_with_parts("<w:p/>", {{"styles", "styles.xml", "<w:styles"}}));
  // A part that cannot be parsed is replaced by the built-in style sheet, and the document is
  // still read.
  EXPECT_EQ(d.styles, doc::StyleSheet::builtin());
  const auto messages = warnings.messages();
  ASSERT_EQ(messages.size(), 1u);
  // Only the start is compared, as the rest is the XML parser's own wording.
  EXPECT_TRUE(messages[0].starts_with("docx: ignoring unreadable styles: malformed XML: ")) << messages[0];
}

// The name is passed as a whole attribute, so that a caller can also leave it out.
std::string theme(std::string_view colors, std::string_view fonts = {}, std::string_view name = "name=\"Office\"") {
  return part_xml("a:theme",
                  "<a:themeElements><a:clrScheme name=\"x\">" + std::string(colors) +
                      "</a:clrScheme><a:fontScheme>" + std::string(fonts) + "</a:fontScheme></a:themeElements>",
                  name);
}

doc::Settings with_theme(const std::string& xml) {
  return read_package(package_with_parts("<w:p/>", {{"theme", "theme/theme1.xml", xml}})).settings;
}

TEST(DocxReadTheme, ColoursFontsAndName) {
  // Slots the theme does not fill must keep these values, so the checks compare with them and not
  // with fixed colours.
  const doc::Settings defaults;
  const doc::Settings s = with_theme(theme(
      "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
      "<a:lt1><a:sysClr val=\"window\"/></a:lt1>"
      "<a:dk2><a:srgbClr val=\"blue\"/><a:sysClr lastClr=\"112233\"/></a:dk2>"
      "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>",
      "<a:majorFont><a:latin typeface=\"Calibri Light\"/></a:majorFont>"
      "<a:minorFont><a:latin typeface=\"\"/></a:minorFont>"));
  EXPECT_EQ(s.themeName, "Office");
  ASSERT_EQ(s.themeColors.size(), 12u);
  // The slots follow the order dk1, lt1, dk2, lt2 and then the accents, so accent1 is at index 4.
  // A system colour is read from its lastClr.
  EXPECT_EQ(s.themeColors[0], (doc::Rgb{0, 0, 0}));
  // Without a lastClr the system colour is not looked up by name, and the default stays.
  EXPECT_EQ(s.themeColors[1], defaults.themeColors[1]);
  // The word blue is not a hex colour, so it is skipped and the next child of the slot is used.
  EXPECT_EQ(s.themeColors[2], (doc::Rgb{0x11, 0x22, 0x33}));
  EXPECT_EQ(s.themeColors[4], (doc::Rgb{0x44, 0x72, 0xC4}));
  EXPECT_EQ(s.themeColors[10], defaults.themeColors[10]);
  EXPECT_EQ(s.majorFont, "Calibri Light");
  // An empty typeface counts as not given.
  EXPECT_EQ(s.minorFont, defaults.minorFont);

  // Theme fonts reach run properties that refer to them.
  const doc::Document d = read_package(package_with_parts(
      "<w:p><w:r><w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\"/></w:rPr><w:t>x</w:t></w:r></w:p>",
      {{"theme", "theme/theme1.xml", theme("", "<a:majorFont><a:latin typeface=\"Cambria\"/></a:majorFont>")}}));
  // The run names no font, only the theme's major one, so the theme must be known by the time run
  // properties are read.
  EXPECT_EQ(d.body[0]->para()->runs[0].props.font, "Cambria");

  test::WarningCapture warnings{std::string(LOG_READ)};
  doc::Settings unchanged;
  // A package without settings gives this mode, so it has to be set for the comparison to hold.
  unchanged.compatMode = 12;  // a package without settings
  // The broken theme is ignored without a warning, unlike broken styles, as the empty message list
  // below confirms.
  EXPECT_EQ(with_theme("<a:theme"), unchanged);
  // The name is an attribute of the root and is taken even when the theme has no elements.
  EXPECT_EQ(with_theme(part_xml("a:theme", "", "name=\"Bare\"")).themeName, "Bare");
  EXPECT_TRUE(warnings.messages().empty());
}

}  // namespace
}  // namespace docx::read
