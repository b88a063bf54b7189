/*
 * Checks how property structs become WordprocessingML, from single numbers and borders up to run,
 * paragraph, table and section properties. The writing functions add to a string that the caller
 * owns, so tests clear it between comparisons. Run and paragraph checks are tables of cases: a
 * function sets fields on default properties, and the XML must match. Section tests also pass a
 * WriteContext and a Relationships list, which keep what earlier calls added, so the order of
 * calls matters there. Units vary by element: twips, half-points, eighths of a point or fiftieths
 * of a percent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "docx/write/props.h"
#include "docx/write/section.h"
#include "docx/write/table_props.h"
#include "docx/write/values.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
// Not-a-number and infinite input has to end as a plain number in the XML, so both appear
// throughout the limit checks.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One row of a test table. The setter is given default properties, so the XML shows what the
// changed fields alone produce.
template <class Props>
struct Case {
  std::function<void(Props&)> set;
  std::string xml;
};

std::string rpr(const doc::CharProps& p) {
  std::string out;
  run_props(out, p);
  return out;
}

TEST(DocxWriteValues, NumbersBordersAndMargins) {
  // The limits are in the input's unit and apply before scaling: infinity becomes 100 × 20 = 2000
  // and minus infinity -7 × 20 = -140. Half a twip (0.025 × 20) rounds away from zero, to 1 or -1.
  EXPECT_EQ(scaled(0.025f, -100, 100, kTwips), 1);
  EXPECT_EQ(scaled(-0.025f, -100, 100, kTwips), -1);
  EXPECT_EQ(scaled(kNaN, 0, 100, kTwips), 0);
  EXPECT_EQ(scaled(kInf, 0, 100, kTwips), 2000);
  EXPECT_EQ(scaled(-kInf, -7, 100, kTwips), -140);
  EXPECT_EQ(hex_color({10, 11, 12}), "0A0B0C");
  EXPECT_EQ(hex_color({0, 0, 0}), "000000");

  std::string out;
  // Widths are in eighths of a point: 12.5 would be 100 and stops at 96, or 12 points. The space
  // is in whole points, so 40 stops at 31 and 2.4 becomes 2. A style of None is written as "nil"
  // but keeps its other attributes, and a missing colour becomes "auto".
  border(out, "w:top", {doc::BorderStyle::None, 12.5f, doc::Rgb{255, 0, 0}, 40});
  border(out, "w:left", {doc::BorderStyle::DotDash, -1, std::nullopt, 2.4f});
  border(out, "w:right", {doc::BorderStyle::Single, kNaN, std::nullopt, kNaN});
  EXPECT_EQ(out, R"(<w:top w:val="nil" w:sz="96" w:space="31" w:color="FF0000"/>)"
                 R"(<w:left w:val="dotDash" w:sz="0" w:space="2" w:color="auto"/>)"
                 R"(<w:right w:val="single" w:sz="0" w:space="0" w:color="auto"/>)");

  const doc::Border b{doc::BorderStyle::Single, 1, std::nullopt, 0};
  // Top, right and both inner borders are set; left and bottom are not and must leave no element.
  const doc::Borders all{b, std::nullopt, std::nullopt, b, b, b};
  const std::string single = R"(w:val="single" w:sz="8" w:space="0" w:color="auto"/>)";
  out.clear();
  // The last argument names the element for the horizontal inner border. With w:between the
  // vertical inner border is dropped, as paragraphs have none; with w:insideH it follows as
  // w:insideV.
  borders(out, "w:pBdr", all, "w:between");
  EXPECT_EQ(out, "<w:pBdr><w:top " + single + "<w:right " + single + "<w:between " + single + "</w:pBdr>");
  out.clear();
  borders(out, "w:tcBorders", all, "w:insideH");
  EXPECT_EQ(out, "<w:tcBorders><w:top " + single + "<w:right " + single + "<w:insideH " + single +
                     "<w:insideV " + single + "</w:tcBorders>");
  out.clear();
  // Empty borders still write their wrapper element, so a caller that wants nothing must not make
  // the call.
  borders(out, "w:tblBorders", doc::Borders{}, "w:insideH");
  EXPECT_EQ(out, "<w:tblBorders></w:tblBorders>");

  out.clear();
  // 2000 points stop at 31680 twips, the negative and NaN sides become 0, and 0.5 gives 10.
  margins(out, "w:tcMar", {2000, -3, 0.5f, kNaN});
  EXPECT_EQ(out, R"(<w:tcMar><w:top w:w="31680" w:type="dxa"/><w:left w:w="0" w:type="dxa"/>)"
                 R"(<w:bottom w:w="10" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tcMar>)");
}

TEST(DocxWriteRunProps, Children) {
  using P = doc::CharProps;
  // Bold, italic and size also set their complex-script twins unless those have a value of their
  // own. Sizes are in half-points: 11 gives 22, 0.2 and NaN rise to 2, and 5000 stops at 3276.
  // Position is in half-points as well, so -2000 stops at -3168, or -1584 points. An underline
  // colour needs an underline to be written. The link and the tracked changes add nothing here.
  const std::vector<Case<P>> cases = {
      {[](P& p) { p.bold = true; }, "<w:b/><w:bCs/>"},
      {[](P& p) { p.bold = true; p.boldCs = false; }, R"(<w:b/><w:bCs w:val="0"/>)"},
      {[](P& p) { p.boldCs = true; }, "<w:bCs/>"},
      {[](P& p) { p.italic = false; }, R"(<w:i w:val="0"/><w:iCs w:val="0"/>)"},
      {[](P& p) { p.size = 11; }, R"(<w:sz w:val="22"/><w:szCs w:val="22"/>)"},
      {[](P& p) { p.sizeCs = 14; }, R"(<w:szCs w:val="28"/>)"},
      {[](P& p) { p.size = 0.2f; }, R"(<w:sz w:val="2"/><w:szCs w:val="2"/>)"},
      {[](P& p) { p.size = 5000; }, R"(<w:sz w:val="3276"/><w:szCs w:val="3276"/>)"},
      {[](P& p) { p.size = kNaN; }, R"(<w:sz w:val="2"/><w:szCs w:val="2"/>)"},
      {[](P& p) { p.scale = 0; }, R"(<w:w w:val="1"/>)"},
      {[](P& p) { p.scale = 1000; }, R"(<w:w w:val="600"/>)"},
      {[](P& p) { p.kern = -3; }, R"(<w:kern w:val="0"/>)"},
      {[](P& p) { p.spacing = 2000; }, R"(<w:spacing w:val="31680"/>)"},
      {[](P& p) { p.position = -2000; }, R"(<w:position w:val="-3168"/>)"},
      {[](P& p) { p.font = "Aptos"; }, R"(<w:rFonts w:ascii="Aptos" w:hAnsi="Aptos"/>)"},
      {[](P& p) { p.fontCs = "Arial"; }, R"(<w:rFonts w:cs="Arial"/>)"},
      {[](P& p) { p.highlight = doc::Highlight::None; }, R"(<w:highlight w:val="none"/>)"},
      {[](P& p) { p.highlight = doc::Highlight::Teal; }, R"(<w:highlight w:val="darkCyan"/>)"},
      {[](P& p) { p.underline = doc::Underline::DoubleWave; }, R"(<w:u w:val="wavyDouble"/>)"},
      {[](P& p) { p.underline = doc::Underline::Single; p.underlineColor = doc::Rgb{1, 2, 3}; },
       R"(<w:u w:val="single" w:color="010203"/>)"},
      {[](P& p) { p.underlineColor = doc::Rgb{1, 2, 3}; }, ""},
      {[](P& p) { p.langBidi = "ar-SA"; }, R"(<w:lang w:bidi="ar-SA"/>)"},
      {[](P& p) { p.color = doc::TextColor::automatic(); }, R"(<w:color w:val="auto"/>)"},
      {[](P& p) { p.link = "x"; p.ins = 1; p.del = 2; p.fmtChange = doc::PropChange<P>{0, {}}; }, ""},
      // Every element in its place.
      {[](P& p) {
         // The fields are set roughly from the back of the schema order to the front, so output
         // that followed the order of assignment would fail. Flags set to false must come out as
         // "0" and not vanish, since they may have to undo a style. Note the names that differ:
         // engrave is w:imprint and hidden is w:vanish.
         p.lang = "en-GB"; p.cs = false; p.rtl = true; p.vertAlign = doc::VertAlign::Subscript;
         p.shading = doc::Rgb{0xAB, 0xCD, 0xEF};
         p.border = doc::Border{doc::BorderStyle::Double, 0.5f, std::nullopt, 1};
         p.engrave = true; p.emboss = false; p.shadow = true; p.outline = true; p.doubleStrike = true;
         p.strike = false; p.smallCaps = true; p.caps = false; p.noProof = true; p.hidden = true;
         p.color = doc::TextColor::of({1, 2, 3}); p.style = "Emphasis";
       },
       R"(<w:rStyle w:val="Emphasis"/><w:caps w:val="0"/><w:smallCaps/><w:strike w:val="0"/>)"
       R"(<w:dstrike/><w:outline/><w:shadow/><w:emboss w:val="0"/><w:imprint/><w:noProof/><w:vanish/>)"
       R"(<w:color w:val="010203"/><w:bdr w:val="double" w:sz="4" w:space="1" w:color="auto"/>)"
       R"(<w:shd w:val="clear" w:color="auto" w:fill="ABCDEF"/><w:vertAlign w:val="subscript"/>)"
       R"(<w:rtl/><w:cs w:val="0"/><w:lang w:val="en-GB"/>)"},
  };
  for (const auto& c : cases) {
    P p;
    c.set(p);
    EXPECT_EQ(rpr(p), c.xml);
    std::string wrapped;
    // write_rpr adds the wrapper that run_props leaves out, and writes nothing if the link and
    // tracking fields are all that is set.
    write_rpr(wrapped, p);
    // An underline colour alone still counts as formatting: an empty w:rPr.
    const bool nothing_set = p.without_link_and_tracking().is_default();
    EXPECT_EQ(wrapped, nothing_set ? "" : "<w:rPr>" + c.xml + "</w:rPr>");
  }
}

TEST(DocxWriteParaProps, Children) {
  using P = doc::ParaProps;
  // More stops than are written: 64 of these 70 come out. The full text would be long, so the loop
  // below counts elements for this case.
  std::vector<doc::TabStop> seventy(70, doc::TabStop{10, doc::TabAlign::Left, doc::TabLeader::None});
  // Multiple line spacing counts 240 to the line: 1.15 gives 276, 0 is raised to 14 and 500 stops
  // at 31680. An exact -12 comes out as 240, the same as 12 × 20, while a negative space before
  // becomes 0. A negative first-line indent turns into w:hanging with the sign removed, so -18
  // gives 360. List levels stop at 8 and outline levels at 9. An empty list of tab stops writes no
  // w:tabs.
  const std::vector<Case<P>> cases = {
      {[](P& p) { p.lineSpacing = doc::LineSpacing::multiple(1.15f); }, R"(<w:spacing w:line="276" w:lineRule="auto"/>)"},
      {[](P& p) { p.lineSpacing = doc::LineSpacing::multiple(0); }, R"(<w:spacing w:line="14" w:lineRule="auto"/>)"},
      {[](P& p) { p.lineSpacing = doc::LineSpacing::multiple(500); }, R"(<w:spacing w:line="31680" w:lineRule="auto"/>)"},
      {[](P& p) { p.lineSpacing = doc::LineSpacing::exactly(-12); }, R"(<w:spacing w:line="240" w:lineRule="exact"/>)"},
      {[](P& p) { p.lineSpacing = doc::LineSpacing::at_least(12); p.spaceBefore = -6; },
       R"(<w:spacing w:before="0" w:line="240" w:lineRule="atLeast"/>)"},
      {[](P& p) { p.spaceAfter = 8; }, R"(<w:spacing w:after="160"/>)"},
      {[](P& p) { p.indentFirst = -18; }, R"(<w:ind w:hanging="360"/>)"},
      {[](P& p) { p.indentFirst = 0; }, R"(<w:ind w:firstLine="0"/>)"},
      {[](P& p) { p.indentLeft = -20000; p.indentRight = 3; }, R"(<w:ind w:left="-288000" w:right="60"/>)"},
      {[](P& p) { p.dropCap = 3; }, ""},  // no frame allowed
      {[](P& p) { p.numbering = doc::NumRef{4, 12}; }, R"(<w:numPr><w:ilvl w:val="8"/><w:numId w:val="4"/></w:numPr>)"},
      {[](P& p) { p.outlineLevel = 12; }, R"(<w:outlineLvl w:val="9"/>)"},
      {[&](P& p) { p.tabs = seventy; }, ""},  // checked below by count
      {[](P& p) { p.tabs = std::vector<doc::TabStop>{}; }, ""},
      {[](P& p) { p.tabs = std::vector<doc::TabStop>{{-20000, doc::TabAlign::Decimal, doc::TabLeader::MiddleDot}, {36, doc::TabAlign::Clear, doc::TabLeader::None}}; },
       R"(<w:tabs><w:tab w:val="decimal" w:leader="middleDot" w:pos="-288000"/><w:tab w:val="clear" w:pos="720"/></w:tabs>)"},
      {[](P& p) { p.align = doc::Align::Justify; }, R"(<w:jc w:val="both"/>)"},
      {[](P& p) {
         // Both inner borders are set, but a paragraph has just w:between for them; the vertical
         // one is dropped.
         const doc::Border b{doc::BorderStyle::Single, 1, std::nullopt, 0};
         p.borders = doc::Borders{std::nullopt, std::nullopt, std::nullopt, std::nullopt, b, b};
       },
       R"(<w:pBdr><w:between w:val="single" w:sz="8" w:space="0" w:color="auto"/></w:pBdr>)"},
      // Every element in its place.
      {[](P& p) {
         // Set from the last element to the first, so the expected text shows that the order comes
         // from the writer and not from the assignments.
         p.outlineLevel = 1; p.align = doc::Align::Distribute; p.contextualSpacing = true; p.indentLeft = 1;
         p.spaceBefore = 1; p.bidi = false; p.autoSpaceDN = true; p.autoSpaceDE = true; p.topLinePunct = true;
         p.overflowPunct = true; p.wordWrap = true; p.kinsoku = true; p.suppressHyphens = true;
         p.shading = doc::Rgb{1, 1, 1}; p.suppressLineNumbers = true; p.numbering = doc::NumRef{1, 0};
         p.widowControl = false; p.pageBreakBefore = true; p.keepLines = true; p.keepNext = true;
         p.style = "Heading1";
       },
       R"(<w:pStyle w:val="Heading1"/><w:keepNext/><w:keepLines/><w:pageBreakBefore/>)"
       R"(<w:widowControl w:val="0"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)"
       R"(<w:suppressLineNumbers/><w:shd w:val="clear" w:color="auto" w:fill="010101"/>)"
       R"(<w:suppressAutoHyphens/><w:kinsoku/><w:wordWrap/><w:overflowPunct/><w:topLinePunct/>)"
       R"(<w:autoSpaceDE/><w:autoSpaceDN/><w:bidi w:val="0"/><w:spacing w:before="20"/>)"
       R"(<w:ind w:left="20"/><w:contextualSpacing/><w:jc w:val="distribute"/><w:outlineLvl w:val="1"/>)"},
  };
  for (const auto& c : cases) {
    P p;
    c.set(p);
    std::string out;
    // The false forbids a frame, so the case with a drop cap of 3 must give nothing.
    para_props(out, p, false);
    if (p.tabs && p.tabs->size() == 70)
      EXPECT_EQ(count(out, "<w:tab "), 64u);
    else
      EXPECT_EQ(out, c.xml);
  }
}

TEST(DocxWriteParaProps, DropCapFrameAndNumberingChange) {
  doc::ParaProps p;
  p.dropCap = 3;
  std::string out;
  // With a frame allowed, the same drop cap becomes w:framePr. Its line count stops at 10, as 12
  // shows below, and 0 writes no frame.
  para_props(out, p, true);
  EXPECT_EQ(out, R"(<w:framePr w:dropCap="drop" w:lines="3" w:wrap="around" w:vAnchor="text" w:hAnchor="text"/>)");
  p.dropCap = 12;
  out.clear();
  para_props(out, p, true);
  EXPECT_NE(out.find(R"(w:lines="10")"), std::string::npos);
  p.dropCap = 0;
  out.clear();
  para_props(out, p, true);
  EXPECT_EQ(out, "");

  static constexpr xml::WriteAttr kChange[] = {{"w:id", "1"}, {"w:author", "A"}, {"w:original", "1."}};
  doc::ParaProps n;
  out.clear();
  // The change attributes belong inside w:numPr. Without numbering there is no such element, so
  // they are ignored and the string stays empty for the next call.
  para_props(out, n, false, kChange);
  EXPECT_EQ(out, "");
  n.numbering = doc::NumRef{2, 1};
  para_props(out, n, false, kChange);
  EXPECT_EQ(out, R"(<w:numPr><w:ilvl w:val="1"/><w:numId w:val="2"/>)"
                 R"(<w:numberingChange w:id="1" w:author="A" w:original="1."/></w:numPr>)");
}

TEST(DocxWriteTableProps, TableRowAndCell) {
  std::string out;
  doc::TableProps t;
  // Default properties still write a width and a look. The look's value is the hex sum of its
  // flags: 0200 for noHBand plus 0400 for noVBand gives 0600.
  table_props(out, t);
  EXPECT_EQ(out, R"(<w:tblW w:w="0" w:type="auto"/><w:tblLook w:val="0600" w:firstRow="0" w:lastRow="0" w:firstColumn="0" w:lastColumn="0" w:noHBand="1" w:noVBand="1"/>)");

  // With both widths set, the percentage wins for a table, in fiftieths: 250 × 50 = 12500, not
  // held to 100 percent. Cells do the opposite on both points, as shown further down.
  t.width = 300;
  t.widthPct = 250;
  // Tables cannot be justified, so this is written as "left".
  t.align = doc::Align::Justify;
  // The written sum is 0020 for the first row, 0080 for the first column and 0400 for no vertical
  // bands, which makes 04A0.
  t.look = doc::TableLook{true, false, true, true, false, false};
  // The vertical alignment replaces the vertical offset, so the NaN next to it is not written. Of
  // the four text distances, the infinite and the negative one become 0, and 2000 stops at 31680.
  // Overlap is off, which adds w:tblOverlap.
  t.float_ = doc::TableFloat{doc::RelativeTo::Page, doc::RelativeTo::Margin, 30, kNaN,
                             std::nullopt, doc::FloatAlign::End, {kInf, 1, 2000, -1}, false};
  t.caption = "Prices & costs";
  t.fixed = true;
  t.indent = 5;
  t.style = "TableGrid";
  out.clear();
  table_props(out, t);
  EXPECT_EQ(out,
            R"(<w:tblStyle w:val="TableGrid"/>)"
            R"(<w:tblpPr w:leftFromText="0" w:rightFromText="31680" w:topFromText="20" w:bottomFromText="0" w:vertAnchor="margin" w:horzAnchor="page" w:tblpX="600" w:tblpYSpec="bottom"/>)"
            R"(<w:tblOverlap w:val="never"/><w:tblW w:w="12500" w:type="pct"/><w:jc w:val="left"/>)"
            R"(<w:tblInd w:w="100" w:type="dxa"/><w:tblLayout w:type="fixed"/>)"
            R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)"
            R"(<w:tblCaption w:val="Prices &amp; costs"/>)");

  // The mirror case: an alignment across the page replaces the horizontal offset while the
  // vertical one is still written, and allowed overlap needs no element.
  doc::TableProps floating;
  floating.float_ = doc::TableFloat{};
  floating.float_->overlap = true;
  floating.float_->hAlign = doc::FloatAlign::Center;
  out.clear();
  table_props(out, floating);
  EXPECT_NE(out.find(R"(w:tblpXSpec="center" w:tblpY="0"/>)"), std::string::npos);
  EXPECT_EQ(out.find("w:tblOverlap"), std::string::npos);

  doc::RowProps r;
  out.clear();
  write_trpr(out, r);
  EXPECT_EQ(out, "");
  // A row with a tracked change and no properties of its own still needs w:trPr to hold the
  // change. The old properties keep their inner w:trPr even when it is empty.
  r.fmtChange = doc::PropChange<doc::RowProps>{0, {}};
  static constexpr xml::WriteAttr kChange[] = {{"w:id", "1"}, {"w:author", "A"}};
  write_trpr(out, r, kChange);
  EXPECT_EQ(out, R"(<w:trPr><w:trPrChange w:id="1" w:author="A"><w:trPr></w:trPr></w:trPrChange></w:trPr>)");
  doc::RowProps h;
  // The sign is dropped, so -20 is written as 20 × 20 = 400 with its rule kept.
  h.height = -20;
  h.heightRule = doc::HeightRule::Exact;
  h.header = true;
  h.cantSplit = true;
  out.clear();
  write_trpr(out, h);
  EXPECT_EQ(out, R"(<w:trPr><w:cantSplit/><w:trHeight w:val="400" w:hRule="exact"/><w:tblHeader/></w:trPr>)");

  doc::CellProps c;
  // For a cell the fixed width wins over the percentage: 100 × 20 = 2000 twips. The span of 100
  // stops at 63, and a continued merge is a bare w:vMerge.
  c.width = 100;
  c.widthPct = 150;
  c.span = 100;
  c.vmerge = doc::VMerge::Continue;
  c.noWrap = true;
  c.textDirection = doc::TextDirection::Up;
  c.valign = doc::VAlign::Bottom;
  c.shading = doc::Rgb{0, 0, 0};
  out.clear();
  write_tcpr(out, c);
  EXPECT_EQ(out, R"(<w:tcPr><w:tcW w:w="2000" w:type="dxa"/><w:gridSpan w:val="63"/><w:vMerge/>)"
                 R"(<w:shd w:val="clear" w:color="auto" w:fill="000000"/><w:noWrap/>)"
                 R"(<w:textDirection w:val="btLr"/><w:vAlign w:val="bottom"/></w:tcPr>)");
  doc::CellProps pct;
  // Alone, the percentage is used but stops at 100, which is 5000 fiftieths. A span of 1 is the
  // normal case and writes nothing, and the first cell of a merge has to say "restart".
  pct.widthPct = 150;
  pct.span = 1;
  pct.vmerge = doc::VMerge::Restart;
  out.clear();
  cell_props(out, pct);
  EXPECT_EQ(out, R"(<w:tcW w:w="5000" w:type="pct"/><w:vMerge w:val="restart"/>)");
}

// The context and the relationships come from the caller, so several sections can share header
// parts and their ids.
std::string sectpr(WriteContext& ctx, const doc::SectionProps& s, Relationships& rels) {
  std::string out;
  write_sectpr(ctx, out, s, rels);
  return out;
}

TEST(DocxWriteSection, DefaultAndValues) {
  const doc::Document d = doc::Document::create();
  WriteContext ctx(d);
  Relationships rels;
  // The default page is 612 × 792 points (12240 × 15840 twips) with margins of 72 points.
  EXPECT_EQ(sectpr(ctx, doc::SectionProps{}, rels),
            R"(<w:sectPr><w:type w:val="nextPage"/><w:pgSz w:w="12240" w:h="15840"/>)"
            R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)"
            R"(<w:cols w:space="720" w:num="1"/></w:sectPr>)");

  doc::SectionProps s;
  // 20 points would be 400 twips and is raised to 720. Landscape adds the w:orient attribute but
  // does not swap width and height.
  s.pageW = 20;
  s.pageH = 792;
  s.landscape = true;
  // A negative top margin is kept, as -720, but a negative left margin becomes 0.
  s.marginTop = -36;
  s.marginLeft = -36;
  s.start = doc::SectionStart::Continuous;
  // A step of 0 is raised to 1. The start is written one lower than stored, so 1 becomes 0, and a
  // distance of 0 is left out.
  s.lineNumbers = doc::LineNumbering{0, 1, 0, doc::LineNumberRestart::Section};
  s.pageNumFormat = doc::NumFormat::LowerRoman;
  // Two widths for three columns do not match, so they are ignored and equal columns are written.
  s.columns = doc::Columns{3, 12, true, {{100, 10}, {100, 10}}};
  s.valign = doc::VAlign::Center;
  s.titlePage = true;
  s.rtl = true;
  const doc::Border b{doc::BorderStyle::Single, 1, std::nullopt, 0};
  // Six borders are set but a page has four sides, so the inner two do not appear.
  s.pageBorders = doc::Borders{b, b, b, b, b, b};
  const std::string out = sectpr(ctx, s, rels);
  const std::string side = R"(w:val="single" w:sz="8" w:space="0" w:color="auto"/>)";
  EXPECT_EQ(out, R"(<w:sectPr><w:type w:val="continuous"/><w:pgSz w:w="720" w:h="15840" w:orient="landscape"/>)"
                 R"(<w:pgMar w:top="-720" w:right="1440" w:bottom="1440" w:left="0" w:header="720" w:footer="720" w:gutter="0"/>)"
                 R"(<w:pgBorders w:offsetFrom="page"><w:top )" + side + "<w:left " + side + "<w:bottom " + side +
                     "<w:right " + side + "</w:pgBorders>" +
                 R"(<w:lnNumType w:countBy="1" w:start="0" w:restart="newSection"/>)"
                 R"(<w:pgNumType w:fmt="lowerRoman"/><w:cols w:space="240" w:num="3" w:sep="1"/>)"
                 R"(<w:vAlign w:val="center"/><w:titlePg/><w:bidi/></w:sectPr>)");

  doc::SectionProps n;
  // The step stops at 100 and the start at 32767; a distance of 10 points gives 200 twips.
  n.lineNumbers = doc::LineNumbering{500, 40000, 10, doc::LineNumberRestart::Continuous};
  n.pageNumStart = 5;
  // The column count stops at 45.
  n.columns = doc::Columns{60, 36, false, {}};
  // Measured from the page edge while every side's space fits, else from the text.
  n.pageBorders = doc::Borders{};
  n.pageBorders->top = doc::Border{doc::BorderStyle::Single, 1, std::nullopt, 24};
  EXPECT_NE(sectpr(ctx, n, rels).find(R"(<w:pgBorders w:offsetFrom="page"><w:top w:val="single" w:sz="8" w:space="24")"),
            std::string::npos);
  // 60 and 68 are beyond the largest space of 31, so distances are now measured from the text: the
  // margin of 72 less 60 leaves 12, and 72 less 68 leaves 4. The switch applies to the whole
  // w:pgBorders element, not to single sides.
  n.pageBorders->top->space = 60;
  n.pageBorders->left = doc::Border{doc::BorderStyle::Single, 1, std::nullopt, 68};
  const std::string more = sectpr(ctx, n, rels);
  EXPECT_NE(more.find(R"(<w:pgBorders w:offsetFrom="text"><w:top w:val="single" w:sz="8" w:space="12" w:color="auto"/>)"
                      R"(<w:left w:val="single" w:sz="8" w:space="4" w:color="auto"/></w:pgBorders>)"),
            std::string::npos) << more;
  EXPECT_NE(more.find(R"(<w:lnNumType w:countBy="100" w:start="32767" w:restart="continuous" w:distance="200"/>)"), std::string::npos);
  EXPECT_NE(more.find(R"(<w:pgNumType w:fmt="decimal" w:start="5"/>)"), std::string::npos);
  EXPECT_NE(more.find(R"(<w:cols w:space="720" w:num="45"/>)"), std::string::npos);

  // The document grid: the type unless the default, the pitch in twips, the space in 4096ths.
  doc::SectionProps grid;
  // 15.6 × 20 = 312 and -0.5 × 4096 = -2048.
  grid.docGrid = doc::DocGrid{doc::DocGridType::LinesAndChars, 15.6f, -0.5f};
  EXPECT_NE(sectpr(ctx, grid, rels).find(R"(<w:docGrid w:type="linesAndChars" w:linePitch="312" w:charSpace="-2048"/></w:sectPr>)"),
            std::string::npos);
  grid.docGrid = doc::DocGrid{doc::DocGridType::Default, 18.0f, std::nullopt};
  EXPECT_NE(sectpr(ctx, grid, rels).find(R"(<w:docGrid w:linePitch="360"/></w:sectPr>)"), std::string::npos);

  doc::SectionProps widths;
  // Here the number of widths equals the number of columns, so they are written one by one with
  // w:equalWidth off.
  widths.columns = doc::Columns{2, 36, false, {{200, 20}, {250, 0}}};
  EXPECT_NE(sectpr(ctx, widths, rels).find(R"(<w:cols w:space="720" w:num="2" w:equalWidth="0"><w:col w:w="4000" w:space="400"/><w:col w:w="5000" w:space="0"/></w:cols>)"),
            std::string::npos);
  // No section so far named a header or footer, so none may have added a relationship.
  EXPECT_TRUE(rels.empty());
}

TEST(DocxWriteSection, HeaderAndFooterReferences) {
  doc::Document d = doc::Document::create();
  d.parts[10] = doc::Part{doc::PartKind::Header, blocks({para("h")})};
  d.parts[11] = doc::Part{doc::PartKind::Header, blocks({para("first")})};
  d.parts[12] = doc::Part{doc::PartKind::Footer, blocks({para("f")})};
  d.parts[13] = doc::Part{doc::PartKind::Comment, blocks({para("c")})};
  d.revisions.push_back({doc::RevisionKind::Format, "Ann", "2024-01-02T03:04:05Z"});
  WriteContext ctx(d);
  Relationships rels;
  // Takes rId1 before any section is written, so the first header must continue with rId2 and not
  // start again.
  add_relationship(rels, "t/link", "x", true);

  doc::SectionProps a;
  // The order is default, first, even. The missing story and the one of the wrong kind are passed
  // over without a reference, a relationship or a part.
  a.headers = {10, 11, 99};  // 99 does not exist
  a.footers = {12, std::nullopt, 13};  // 13 is no footer
  // The old properties are copied with their header and footer ids, yet w:sectPrChange must not
  // repeat the references; the checks below look for that.
  doc::SectionProps old = a;
  old.marginTop = 36;
  a.fmtChange = doc::PropChange<doc::SectionProps>{0, old};
  const std::string first = sectpr(ctx, a, rels);
  EXPECT_TRUE(first.starts_with(R"(<w:sectPr><w:headerReference w:type="default" r:id="rId2"/>)"
                                R"(<w:headerReference w:type="first" r:id="rId3"/>)"
                                R"(<w:footerReference w:type="default" r:id="rId4"/><w:type )"));
  const std::string change = between(first, "<w:sectPrChange", "</w:sectPrChange>");
  EXPECT_TRUE(change.starts_with(R"( w:id="1" w:author="Ann" w:date="2024-01-02T03:04:05Z"><w:sectPr><w:type w:val="nextPage"/>)"));
  EXPECT_NE(change.find(R"(w:top="720")"), std::string::npos);
  EXPECT_EQ(change.find("Reference"), std::string::npos);

  doc::SectionProps b;
  // Story 11 was a first-page header in the section before and is the default one here. It keeps
  // rId3, because the id belongs to the story and not to its role.
  b.headers.default_ = 11;
  b.footers.even = 12;
  EXPECT_TRUE(sectpr(ctx, b, rels).starts_with(
      R"(<w:sectPr><w:headerReference w:type="default" r:id="rId3"/><w:footerReference w:type="even" r:id="rId4"/>)"));
  // Two sections gave five valid references to three stories, so three parts are listed, in the
  // order of first use. Header and footer files are numbered separately.
  ASSERT_EQ(ctx.header_footer_parts.size(), 3u);
  EXPECT_EQ(ctx.header_footer_parts[0].file_name, "header1.xml");
  EXPECT_EQ(ctx.header_footer_parts[1].file_name, "header2.xml");
  EXPECT_EQ(ctx.header_footer_parts[1].part_id, 11u);
  EXPECT_EQ(ctx.header_footer_parts[2].file_name, "footer1.xml");
  EXPECT_TRUE(ctx.header_footer_parts[2].footer);
}

}  // namespace
}  // namespace docx::write
