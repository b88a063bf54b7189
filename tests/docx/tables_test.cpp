/*
 * Builds WordprocessingML as strings, reads it and compares the resulting tables with the values
 * expected in points. Most tests nest the small markup helpers, read a whole table through
 * `one_table`, or read a lone `w:tblPr` through `tbl_pr`. Revisions are numbered in the
 * `ReadContext`, so tests that look at them pass their own and check its list beside the table.
 * The last test reads a whole package instead, because the row, column and nesting limits of the
 * model are seen there and not in a plain story read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/table_fit.h"
#include "doc/table_ooxml.h"
#include "doc/walk.h"
#include "docx/read/tables.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::kPh;
using test::parse_body;
using test::read_story;
using test::texts;
using Strings = std::vector<std::string>;

// The text goes in unescaped, so callers must pass text that is valid inside XML.
std::string p(std::string_view text) {
  return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>";
}
// The content may be any blocks, a nested table included. Without properties the `w:tcPr` element
// is left out altogether, so the plain cells of these tests also cover its absence.
std::string tc(std::string_view content, std::string_view tc_pr = {}) {
  return "<w:tc>" + (tc_pr.empty() ? "" : "<w:tcPr>" + std::string(tc_pr) + "</w:tcPr>") +
         std::string(content) + "</w:tc>";
}
std::string tr(std::string_view cells, std::string_view tr_pr = {}) {
  return "<w:tr>" + (tr_pr.empty() ? "" : "<w:trPr>" + std::string(tr_pr) + "</w:trPr>") +
         std::string(cells) + "</w:tr>";
}
// `tbl_pr` is only the inside of its element, but `grid` must be a complete `w:tblGrid`. An empty
// `grid` leaves the table without one, and the reader then has to make up the columns.
std::string tbl(std::string_view rows, std::string_view tbl_pr = {}, std::string_view grid = {}) {
  return "<w:tbl>" + (tbl_pr.empty() ? "" : "<w:tblPr>" + std::string(tbl_pr) + "</w:tblPr>") +
         std::string(grid) + std::string(rows) + "</w:tbl>";
}

// The only table of a story holding `xml`.
doc::Table one_table(ReadContext& ctx, std::string_view xml) {
  // An EXPECT and not an ASSERT, since GoogleTest's fatal assertions need a function that returns
  // void.
  const doc::Blocks blocks = read_story(ctx, xml);
  EXPECT_EQ(blocks.size(), 1u) << xml;
  // A failed read gives a table without rows, so a test has to check the row count before it
  // indexes if it is to stop cleanly.
  if (blocks.empty() || !blocks[0]->table()) return {};
  // Returned as a copy because `blocks` ends with this function.
  return *blocks[0]->table();
}
// The context is dropped on return, and the revisions noted in it go too; use the other overload
// to look at them.
doc::Table one_table(std::string_view xml) {
  ReadContext ctx;
  return one_table(ctx, xml);
}

// Comparing the whole list checks the number of cells and their spans at once.
std::vector<std::uint32_t> spans(const doc::Row& row) {
  std::vector<std::uint32_t> out;
  for (const doc::Cell& c : row.cells) out.push_back(c.props.span);
  return out;
}

// Reads the properties without a table around them, since a table without rows would leave nothing
// to inspect.
doc::TableProps tbl_pr(std::string_view inner) {
  const XmlTree tree = parse_body("<w:tblPr>" + std::string(inner) + "</w:tblPr>");
  ReadContext ctx;
  return read_tbl_pr(ctx, *tree.root().child("w:tblPr"));
}

// Covers where the columns come from: the grid if there is one, else the cells' widths, else 72
// points for each column of the widest row.
TEST(DocxReadTables, RowsCellsAndMadeUpGrid) {
  const doc::Table t = one_table(tbl(tr(tc(p("a")) + tc(p("b"))) + tr(tc(p("c")) + tc(p("d")) + tc(p("e")))));
  // The rows have two and three cells, and the wider one sets the number of columns.
  EXPECT_EQ(t.grid, (std::vector<float>{72, 72, 72}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(texts(t.rows[1].cells[2].blocks), Strings{"e"});
  // The look of a table that has no `w:tblLook`: header row, banded rows and first column on, the
  // rest off.
  EXPECT_EQ(t.props.look, (doc::TableLook{true, false, true, true, false, false}));

  // Without a grid the cells' widths make one, a spanning cell's shared by its columns and the
  // first row over a column deciding; a column no width covers leaves the 72-point columns.
  const auto w = [](int twips, std::string_view more = {}) {
    // Widths are in twips, twentieths of a point, so 1440 gives 72 points. `more` follows the
    // width inside the same cell properties.
    return "<w:tcW w:w=\"" + std::to_string(twips) + "\" w:type=\"dxa\"/>" + std::string(more);
  };
  // 4000 twips are 200 points, shared as 100 and 100 by the two spanned columns, and 1440 are 72.
  // The 20-point cells of the second row change nothing, as the first row has already covered all
  // three columns.
  const doc::Table sized = one_table(tbl(tr(tc(p("a"), w(4000, "<w:gridSpan w:val=\"2\"/>")) + tc(p("b"), w(1440))) +
                                         tr(tc(p("c"), w(400)) + tc(p("d"), w(400)) + tc(p("e"), w(400)))));
  EXPECT_EQ(sized.grid, (std::vector<float>{100, 100, 72}));
  const doc::Table ruled = one_table(tbl(tr(tc(p("a"), w(2000)) + tc(p("b"), w(7360)))));
  EXPECT_EQ(ruled.grid, (std::vector<float>{100, 368}));
  // The second cell has no width, so the 100 points of the first are not used either.
  const doc::Table partly = one_table(tbl(tr(tc(p("a"), w(2000)) + tc(p("b")))));
  EXPECT_EQ(partly.grid, (std::vector<float>{72, 72}));

  // A grid that is there is kept, each column 0 to 14,400 points, 63 at most.
  std::string cols = "<w:tblGrid><w:gridCol w:w=\"1440\"/><w:gridCol/><w:gridCol w:w=\"999999999\"/>";
  // With the three columns above this makes 73, ten more than are kept.
  for (int i = 0; i < 70; ++i) cols += "<w:gridCol w:w=\"20\"/>";
  const doc::Table gridded = one_table(tbl(tr(tc(p("a"))), {}, cols + "</w:tblGrid>"));
  ASSERT_EQ(gridded.grid.size(), 63u);
  // The single cell of the row does not shrink the grid. 1440 twips give 72 points, a column
  // without a width gives 0, 999999999 is cut to 14,400, and 20 twips give 1.
  EXPECT_EQ(gridded.grid[0], 72);
  EXPECT_EQ(gridded.grid[1], 0);
  EXPECT_EQ(gridded.grid[2], 14400);
  EXPECT_EQ(gridded.grid[3], 1);

  // Rows and cells wrapped in content controls and custom XML belong to the table; a row
  // without cells is dropped, and a table without rows leaves nothing.
  const doc::Table wrapped = one_table(tbl(
      "<w:sdt><w:sdtContent>" + tr("<w:customXml>" + tc(p("x")) + "</w:customXml>") +
      "</w:sdtContent></w:sdt><w:tr/>"));
  ASSERT_EQ(wrapped.rows.size(), 1u);
  EXPECT_EQ(texts(wrapped.rows[0].cells[0].blocks), Strings{"x"});
  // Only the paragraph is listed; a table that had been kept would show up as an entry of its own.
  EXPECT_EQ(texts(read_story(tbl("<w:tr/>") + p("after"))), Strings{"after"});
}

TEST(DocxReadTables, MergedCellsAndSpans) {
  // `w:hMerge` without a value means continue. A continuing cell adds its span to the cell before
  // it and its own text is dropped, so the first row becomes one cell of span 3 that holds only
  // "first".
  const doc::Table merged = one_table(tbl(
      tr(tc(p("first")) + tc(p("second"), "<w:hMerge/>") + tc(p("third"), "<w:hMerge w:val=\"continue\"/>")) +
      tr(tc(p("r")) + tc(p("s"), "<w:hMerge w:val=\"restart\"/>")) +
      tr(tc(p("lone"), "<w:hMerge/>"))));
  EXPECT_EQ(spans(merged.rows[0]), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(texts(merged.rows[0].cells[0].blocks), Strings{"first"});
  // A restart begins a cell of its own, so nothing is joined here.
  EXPECT_EQ(spans(merged.rows[1]), (std::vector<std::uint32_t>{1, 1}));
  // The first cell of a row has no cell before it to join, so it stays with its text although it
  // says continue.
  EXPECT_EQ(texts(merged.rows[2].cells[0].blocks), Strings{"lone"});

  // A span is held to 1 to 63: 100 becomes 63, while 0 and "x" become 1. The last cell continues
  // the one before it, and 62 + 2 = 64 is cut to 63 again, which leaves five cells out of six.
  const doc::Table spanned = one_table(tbl(tr(
      tc(p("a"), "<w:gridSpan w:val=\"100\"/>") + tc(p("b"), "<w:gridSpan w:val=\"0\"/>") +
      tc(p("c"), "<w:gridSpan w:val=\"x\"/><w:vMerge w:val=\"restart\"/>") + tc(p("d"), "<w:vMerge/>") +
      tc(p("e"), "<w:gridSpan w:val=\"62\"/>") + tc(p("f"), "<w:gridSpan w:val=\"2\"/><w:hMerge/>"))));
  EXPECT_EQ(spans(spanned.rows[0]), (std::vector<std::uint32_t>{63, 1, 1, 1, 63}));
  // Unlike a horizontal merge, a vertical one keeps its cells and only marks them.
  EXPECT_EQ(spanned.rows[0].cells[2].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(spanned.rows[0].cells[3].props.vmerge, doc::VMerge::Continue);
  EXPECT_EQ(spanned.grid.size(), 63u);  // made up from the widest row, capped

  // Every cell of a row is read: the end of the read joins those past the last column.
  std::string many;
  for (int i = 0; i < 70; ++i) many += tc(p(std::to_string(i)));
  EXPECT_EQ(one_table(tbl(tr(many))).rows[0].cells.size(), 70u);
}

TEST(DocxReadTables, TableProperties) {
  // The two fields exclude each other: a width is in points or in percent, and both stay empty
  // when the element gives no usable width.
  struct Width {
    std::string xml;
    std::optional<float> width, pct;
  };
  // Plain percent values count fiftieths, so 2500 gives 50, while "80%" is taken as written.
  // 999999 would be nearly 20,000 and is cut to 1000. Zero, negative and auto widths give nothing,
  // and a missing type is read as twips: 720 / 20 = 36.
  for (const Width& c : std::vector<Width>{
           {"<w:tblW w:type=\"pct\" w:w=\"2500\"/>", {}, 50},
           {"<w:tblW w:type=\"pct\" w:w=\"80%\"/>", {}, 80},
           {"<w:tblW w:type=\"pct\" w:w=\"999999\"/>", {}, 1000},
           {"<w:tblW w:type=\"pct\" w:w=\"0\"/>", {}, {}},
           {"<w:tblW w:type=\"auto\" w:w=\"2500\"/>", {}, {}},
           {"<w:tblW w:type=\"dxa\" w:w=\"1440\"/>", 72, {}},
           {"<w:tblW w:w=\"720\"/>", 36, {}},
           {"<w:tblW w:type=\"dxa\" w:w=\"-5\"/>", {}, {}}}) {
    const doc::TableProps t = tbl_pr(c.xml);
    EXPECT_EQ(t.width, c.width) << c.xml;
    EXPECT_EQ(t.widthPct, c.pct) << c.xml;
  }

  struct Look {
    std::string xml;
    doc::TableLook look;  // header, total, bandedRows, firstCol, lastCol, bandedCols
  };
  // The value is a hexadecimal bit mask, and single attributes override its bits: in the first
  // case `w:firstRow` turns the header on although the mask is zero. The banding bits switch
  // banding off, so a zero mask has both bandings on. An unreadable mask falls back to the default
  // look, and without a mask the attributes are applied to that default. A leading plus sign and
  // lower-case digits are accepted.
  for (const Look& c : std::vector<Look>{
           {"<w:tblLook w:val=\"0000\" w:firstRow=\"1\"/>", {true, false, true, false, false, true}},
           {"<w:tblLook w:val=\"04A0\"/>", {true, false, true, true, false, false}},
           {"<w:tblLook w:val=\"zz\"/>", {true, false, true, true, false, false}},
           {"<w:tblLook w:val=\"+1e0\"/>", {true, true, true, true, true, true}},
           {"<w:tblLook w:firstRow=\"0\" w:lastRow=\"on\" w:noHBand=\"1\" w:noVBand=\"false\"/>",
            {false, true, false, true, false, true}}}) {
    EXPECT_EQ(tbl_pr(c.xml).look, c.look) << c.xml;
  }

  // The description stands before the caption here and after it in the check below; the caption
  // has to win in both orders.
  const doc::TableProps t = tbl_pr(
      "<w:tblStyle w:val=\"Grid\"/><w:jc w:val=\"center\"/><w:tblInd w:w=\"-144\"/>"
      "<w:tblLayout w:type=\"fixed\"/><w:shd w:fill=\"FF0000\"/><w:tblDescription w:val=\"desc\"/>"
      "<w:tblCaption w:val=\"cap\"/><w:tblCellMar><w:top w:w=\"20\"/></w:tblCellMar>"
      "<w:tblBorders><w:top w:val=\"single\"/></w:tblBorders>");
  EXPECT_EQ(t.style, "Grid");
  EXPECT_EQ(t.align, doc::Align::Center);
  // Indents may be negative: -144 / 20 = -7.2.
  EXPECT_EQ(t.indent, -7.2f);
  EXPECT_TRUE(t.fixed);
  EXPECT_EQ(t.shading, (doc::Rgb{255, 0, 0}));
  EXPECT_EQ(t.caption, "cap");
  ASSERT_TRUE(t.cellMargins);
  // Index 0 is the top side; 20 twips are 1 point.
  EXPECT_EQ((*t.cellMargins)[0], 1);
  ASSERT_TRUE(t.borders && t.borders->top);
  EXPECT_EQ(tbl_pr("<w:tblCaption w:val=\"cap\"/><w:tblDescription w:val=\"desc\"/>").caption, "cap");
  EXPECT_EQ(tbl_pr("<w:tblDescription w:val=\"desc\"/>").caption, "desc");
  // The last element counts even when it has no value, so it clears the alignment set before it.
  EXPECT_EQ(tbl_pr("<w:jc w:val=\"center\"/><w:jc/>").align, std::nullopt);
  // An empty style name is the same as no style.
  EXPECT_EQ(tbl_pr("<w:tblStyle w:val=\"\"/>").style, std::nullopt);
}

TEST(DocxReadTables, FloatingTables) {
  // The elements are applied in document order, and `w:tblOverlap` has an effect only on a
  // placement that has already been read.
  const doc::TableProps t = tbl_pr(
      "<w:tblOverlap w:val=\"never\"/><w:tblpPr w:horzAnchor=\"page\" w:vertAnchor=\"margin\" "
      "w:tblpX=\"1440\" w:tblpY=\"99999999\" w:tblpXSpec=\"center\" w:leftFromText=\"180\" "
      "w:topFromText=\"-40\" w:rightFromText=\"99999\" w:bottomFromText=\"x\"/>");
  ASSERT_TRUE(t.float_);
  const doc::TableFloat& f = *t.float_;
  EXPECT_EQ(f.hRel, doc::RelativeTo::Page);
  EXPECT_EQ(f.vRel, doc::RelativeTo::Margin);
  EXPECT_EQ(f.x, 72);
  // 99999999 twips are far past the limit, so the offset is cut to 31,680 points.
  EXPECT_EQ(f.y, 31680);
  EXPECT_EQ(f.hAlign, doc::FloatAlign::Center);
  EXPECT_EQ(f.vAlign, std::nullopt);
  // The sides are left, top, right, bottom. 180 twips give 9; the negative top and the unreadable
  // bottom give 0; 99999 twips would be almost 5000 points and are cut to 1584.
  EXPECT_EQ(f.dist, (doc::Sides{9, 0, 1584, 0}));
  EXPECT_TRUE(f.overlap);  // the overlap setting came before the placement

  // The same two elements the other way round: now the setting finds a placement and takes effect.
  const doc::TableProps after = tbl_pr("<w:tblpPr/><w:tblOverlap w:val=\"never\"/>");
  ASSERT_TRUE(after.float_);
  EXPECT_FALSE(after.float_->overlap);
  EXPECT_EQ(after.float_->hRel, doc::RelativeTo::Column);
  // Without a vertical anchor the table is placed from the margin; "text" and unknown
  // anchors keep the paragraph.
  EXPECT_EQ(after.float_->vRel, doc::RelativeTo::Margin);
  EXPECT_EQ(tbl_pr("<w:tblpPr w:vertAnchor=\"text\"/>").float_->vRel, doc::RelativeTo::Paragraph);
  EXPECT_EQ(tbl_pr("<w:tblpPr w:vertAnchor=\"bogus\"/>").float_->vRel, doc::RelativeTo::Paragraph);
  // An overlap setting alone does not make a table float.
  EXPECT_FALSE(tbl_pr("<w:tblOverlap w:val=\"never\"/>").float_);
}

TEST(DocxReadTables, RowAndCellProperties) {
  // The first row sets most properties on its cells; the other two hold the edge cases of height
  // and of free grid columns.
  const doc::Table t = one_table(tbl(
      tr(tc(p("a"), "<w:tcW w:w=\"2880\" w:type=\"dxa\"/><w:vAlign w:val=\"bottom\"/><w:noWrap/>"
                    "<w:textDirection w:val=\"btLr\"/><w:shd w:fill=\"00FF00\"/><w:tcMar><w:left w:w=\"40\"/></w:tcMar>"
                    "<w:tcBorders><w:bottom w:val=\"double\"/></w:tcBorders>") +
             tc(p("b"), "<w:tcW w:w=\"5000\" w:type=\"pct\"/><w:textDirection w:val=\"tbRl\"/>") +
             tc(p("c"), "<w:tcW w:w=\"100\" w:type=\"auto\"/><w:vAlign w:val=\"center\"/>"),
         "<w:trHeight w:val=\"400\" w:hRule=\"Exact\"/><w:tblHeader/><w:cantSplit w:val=\"0\"/>") +
      tr(tc(p("d")), "<w:gridBefore w:val=\"2\"/><w:trHeight w:val=\"-200\"/>") +
      tr(tc(p("e")), "<w:trHeight w:hRule=\"AUTO\"/><w:gridBefore w:val=\"0\"/><w:gridAfter w:val=\"3\"/>")));
  const doc::RowProps& r = t.rows[0].props;
  EXPECT_EQ(r.height, 20);
  // The height rule is matched without regard to case: "Exact" here and "AUTO" in the third row.
  EXPECT_EQ(r.heightRule, doc::HeightRule::Exact);
  EXPECT_TRUE(r.header);
  EXPECT_FALSE(r.cantSplit);
  // The sign of a height is dropped, so -200 twips give 10 points. Without a rule the height is a
  // minimum.
  EXPECT_EQ(t.rows[1].props.height, 10);
  EXPECT_EQ(t.rows[1].props.heightRule, doc::HeightRule::AtLeast);
  // The third row has a rule but no value, so the rule is set and the height stays empty.
  EXPECT_EQ(t.rows[2].props.height, std::nullopt);
  EXPECT_EQ(t.rows[2].props.heightRule, doc::HeightRule::Auto);
  EXPECT_EQ(r.gridBefore, std::nullopt);
  EXPECT_EQ(t.rows[1].props.gridBefore, 2u);  // columns the row leaves free before its cells
  // A count of 0 reads like a missing element, so the field holds a value only when there are
  // columns to leave free.
  EXPECT_EQ(t.rows[2].props.gridBefore, std::nullopt);
  EXPECT_EQ(t.rows[2].props.gridAfter, 3u);

  const doc::CellProps& a = t.rows[0].cells[0].props;
  EXPECT_EQ(a.width, 144);
  EXPECT_EQ(a.valign, doc::VAlign::Bottom);
  EXPECT_TRUE(a.noWrap);
  EXPECT_EQ(a.textDirection, doc::TextDirection::Up);
  EXPECT_EQ(a.shading, (doc::Rgb{0, 255, 0}));
  ASSERT_TRUE(a.margins);
  // Index 1 is the left side; 40 twips are 2 points.
  EXPECT_EQ((*a.margins)[1], 2);
  ASSERT_TRUE(a.borders && a.borders->bottom);
  EXPECT_EQ(a.borders->bottom->style, doc::BorderStyle::Double);
  const doc::CellProps& b = t.rows[0].cells[1].props;
  // Fiftieths of a percent as for the table: 5000 / 50 = 100.
  EXPECT_EQ(b.widthPct, 100);
  EXPECT_EQ(b.width, std::nullopt);
  EXPECT_EQ(b.textDirection, doc::TextDirection::Down);
  const doc::CellProps& c = t.rows[0].cells[2].props;
  // The type auto makes the number beside it meaningless, so 100 shows up in neither field.
  EXPECT_EQ(c.width, std::nullopt);
  EXPECT_EQ(c.widthPct, std::nullopt);
  EXPECT_EQ(c.valign, doc::VAlign::Center);
}

// A cell's margins are stored as all four sides, so the sides its `w:tcMar` does not name must be
// filled in when the cell is read.
TEST(DocxReadTables, APartialCellMarginKeepsTheTablesOtherSides) {
  const std::string top = "<w:tcMar><w:top w:w=\"360\"/></w:tcMar>";
  // `w:end` names the right side. The sides are stored as top, left, bottom, right, so these give
  // 1, 2, 3 and 4 points.
  const std::string all = "<w:tcMar><w:top w:w=\"20\"/><w:left w:w=\"40\"/><w:bottom w:w=\"60\"/><w:end w:w=\"80\"/></w:tcMar>";
  const std::string table_margins = "<w:tblCellMar><w:left w:w=\"720\"/><w:right w:w=\"720\"/></w:tblCellMar>";
  struct Case {
    std::string tbl_pr, tc_pr;
    doc::CellMargins margins;
  };
  // In the first two cases 360 twips give a top of 18, and only left and right differ: 5.4 by
  // default, 36 from the table's 720 twips. The bottom is named nowhere and is 0.
  for (const Case& c : {Case{"", top, {18, 5.4f, 0, 5.4f}},                   // the layout's defaults
                        Case{table_margins, top, {18, 36, 0, 36}},            // the table's own
                        Case{table_margins, all, {1, 2, 3, 4}}}) {            // every side named
    const doc::Table t = one_table(tbl(tr(tc(p("a"), c.tc_pr)), c.tbl_pr));
    ASSERT_EQ(t.rows.size(), 1u);
    ASSERT_TRUE(t.rows[0].cells[0].props.margins) << c.tbl_pr << c.tc_pr;
    EXPECT_EQ(*t.rows[0].cells[0].props.margins, c.margins) << c.tbl_pr << c.tc_pr;
  }
}

// Names are matched exactly, case included, so "TBRL" is unknown, and unknown or empty names mean
// horizontal text.
TEST(DocxReadTables, TextDirectionNames) {
  using D = doc::TextDirection;
  for (const auto& [name, want] : std::vector<std::pair<std::string, D>>{
           {"tbRl", D::Down}, {"rl", D::Down}, {"tbRlV", D::Down}, {"rlV", D::Down},
           {"tbLrV", D::Down}, {"btLr", D::Up}, {"lr", D::Up}, {"lrTb", D::Horizontal},
           {"", D::Horizontal}, {"TBRL", D::Horizontal}}) {
    EXPECT_EQ(doc::text_direction_from_ooxml(name), want) << name;
  }
}

TEST(DocxReadTables, TrackedPropertyChanges) {
  ReadContext ctx;
  // One author and date for three changes, which lets the test see that they share one revision.
  const std::string bo = " w:author=\"Bo\" w:date=\"d\"";
  const doc::Table t = one_table(ctx, tbl(
      tr(tc(p("a"), "<w:vAlign w:val=\"center\"/><w:tcPrChange" + bo + "><w:tcPr><w:vAlign w:val=\"bottom\"/></w:tcPr></w:tcPrChange>") +
         tc(p("b"), "<w:tcPrChange w:author=\"Cy\"/>"),
         "<w:cantSplit/><w:trPrChange" + bo + "><w:trPr><w:tblHeader/></w:trPr></w:trPrChange>"),
      "<w:jc w:val=\"center\"/><w:tblPrChange" + bo + "><w:tblPr><w:jc w:val=\"right\"/></w:tblPr></w:tblPrChange>"));
  // Four changes but two revisions: the three by Bo have equal kind, author and date and share
  // entry 0, and the one by Cy takes entry 1.
  ASSERT_EQ(ctx.doc.revisions.size(), 2u);
  EXPECT_EQ(ctx.doc.revisions[0], (doc::Revision{doc::RevisionKind::Format, "Bo", "d"}));
  ASSERT_TRUE(t.props.fmtChange);
  EXPECT_EQ(t.props.fmtChange->old.align, doc::Align::Right);
  // The old properties name no look, so they get the default one, just as a table without
  // `w:tblLook` does.
  EXPECT_EQ(t.props.fmtChange->old.look, (doc::TableLook{true, false, true, true, false, false}));
  ASSERT_TRUE(t.rows[0].props.fmtChange);
  EXPECT_TRUE(t.rows[0].props.fmtChange->old.header);
  // The old properties hold only what stands inside the change element; the row's present
  // `w:cantSplit` does not leak into them.
  EXPECT_FALSE(t.rows[0].props.fmtChange->old.cantSplit);
  ASSERT_TRUE(t.rows[0].cells[0].props.fmtChange);
  EXPECT_EQ(t.rows[0].cells[0].props.fmtChange->old.valign, doc::VAlign::Bottom);
  ASSERT_TRUE(t.rows[0].cells[1].props.fmtChange);
  EXPECT_EQ(t.rows[0].cells[1].props.fmtChange->rev, 1u);
  // A change without old properties inside still counts, and the old state is then a cell with
  // nothing set.
  EXPECT_EQ(t.rows[0].cells[1].props.fmtChange->old, doc::CellProps{});
}

// A row's own w:ins and w:del in its w:trPr mark the row as inserted or deleted.
TEST(DocxReadTables, RowInsertionAndDeletion) {
  ReadContext ctx;
  const doc::Table t = one_table(ctx, tbl(tr(tc(p("a")), R"(<w:cantSplit/><w:del w:id="4" w:author="Compare" w:date="d"/>)") +
                                          tr(tc(p("b")), R"(<w:ins w:id="5" w:author="Bo"/>)") + tr(tc(p("c")))));
  // Checked first because the rows are indexed below.
  ASSERT_EQ(t.rows.size(), 3u);
  ASSERT_EQ(ctx.doc.revisions.size(), 2u);
  EXPECT_EQ(ctx.doc.revisions[0], (doc::Revision{doc::RevisionKind::Delete, "Compare", "d"}));
  // A missing date is stored as an empty string.
  EXPECT_EQ(ctx.doc.revisions[1], (doc::Revision{doc::RevisionKind::Insert, "Bo", ""}));
  // The field holds an index into the revisions, and 0 is a valid one, so it is compared with 0
  // and not just tested for being set.
  EXPECT_EQ(t.rows[0].props.del, 0u);
  EXPECT_FALSE(t.rows[0].props.ins);
  EXPECT_TRUE(t.rows[0].props.cantSplit);
  EXPECT_EQ(t.rows[1].props.ins, 1u);
  EXPECT_FALSE(t.rows[2].props.ins || t.rows[2].props.del);
}

TEST(DocxReadTables, NestingAndMarksInCells) {
  // Tables nest 24 deep; the 25th level reads as one paragraph of its text.
  std::string xml = p("deepest");
  // Each pass wraps the result once more, so the paragraph ends up inside 25 tables.
  for (int i = 0; i < 25; ++i) xml = tbl(tr(tc(xml)));
  const doc::Blocks blocks = read_story(xml);
  ASSERT_EQ(blocks.size(), 1u);
  // `level` points into `blocks`, which must stay alive while the loop walks down one cell at a
  // time.
  const doc::Blocks* level = &blocks;
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(level->size(), 1u) << i;
    const doc::Table* t = (*level)[0]->table();
    ASSERT_NE(t, nullptr) << i;
    level = &t->rows[0].cells[0].blocks;
  }
  // After 24 steps `level` is the cell of the deepest table kept, and the 25th table must have
  // left just its paragraph there.
  EXPECT_EQ(texts(*level), Strings{"deepest"});

  // 90 nested tables pass the XML reader's depth: the part opens with the text of every level
  // it keeps (83 and more), the deepest only left out.
  std::string deep;
  // Built from the inside out, so [1] labels the outermost table. In each cell the label comes
  // first and the nested table second.
  for (int i = 90; i >= 1; --i) deep = tbl(tr(tc(p("[" + std::to_string(i) + "]") + deep)));
  const doc::Blocks kept = read_story(deep);
  ASSERT_EQ(kept.size(), 1u);
  const doc::Table* table = kept[0]->table();
  for (int i = 1; i <= 24; ++i) {
    ASSERT_NE(table, nullptr) << i;
    const doc::Blocks& cell = table->rows[0].cells[0].blocks;
    // The label and what follows it: a table down to level 23, the flattened paragraph at level
    // 24.
    ASSERT_GE(cell.size(), 2u) << i;
    EXPECT_EQ(texts(cell).front(), "[" + std::to_string(i) + "]");
    table = cell[1]->table();
    if (i == 24) {
      ASSERT_EQ(table, nullptr);
      const std::string flat = texts(cell)[1];  // the 25th level and below as one paragraph
      EXPECT_TRUE(flat.starts_with("[25][26]")) << flat;
      // A level takes three elements, so 83 levels make 249 and 90 make 270, on either side of the
      // 256-element depth named in the note checked at the end of the next test.
      EXPECT_NE(flat.find("[83]"), std::string::npos) << flat;
      EXPECT_EQ(flat.find("[90]"), std::string::npos) << flat;
    }
  }

  // A bookmark before a cell's first paragraph lands at its start; one after the cell's
  // last paragraph is appended to it.
  ReadContext ctx;
  const doc::Table t = one_table(ctx, tbl(tr(tc("<w:bookmarkStart w:id=\"1\" w:name=\"b\"/>" + p("x") +
                                                 "<w:bookmarkEnd w:id=\"1\"/>"))));
  EXPECT_EQ(texts(t.rows[0].cells[0].blocks), Strings{kPh + "x" + kPh});
  // A field that begins before a table carries its content into the cells.
  const doc::Blocks spanning = read_story(
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>TOC</w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r></w:p>" + tbl(tr(tc(p("entry")))) +
      "<w:p><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>");
  // The start of the field leaves a placeholder and its instruction no text; the paragraph that
  // only ends the field stays, but empty.
  ASSERT_EQ(texts(spanning), (Strings{kPh, "<table>", ""}));
  EXPECT_EQ(texts(spanning[1]->table()->rows[0].cells[0].blocks), Strings{"entry"});
}

// A package's tables past the model's limits: every paragraph is kept, the tables keep the
// limits, and the read notes each change once.
TEST(DocxReadTables, TablesPastTheModelsLimitsKeepTheirContent) {
  // The budget is handed to no one, so it has to exist before the read begins and until its
  // changes are fetched. Each call replaces `changes`, so a check sees the notes of the latest
  // read only.
  const auto read_noting = [](std::string_view body, std::vector<std::string>& changes) {
    const base::ReadBudget budget;
    doc::Document d = test::read_package(test::package_with_parts(body, {}));
    changes = budget.changes();
    return d;
  };
  // Lists the paragraphs in reading order, those inside cells included, which lets the test
  // compare the content however the tables were split or flattened.
  const auto body_texts = [](const doc::Document& d) {
    Strings out;
    for (const doc::BlockPtr& b : d.body)
      visit_paragraphs(*b, 0, [&](const doc::Paragraph& para) { out.push_back(para.text); });
    return out;
  };
  std::vector<std::string> changes;

  // Three rows too many: the first table is filled up and a second one takes the rest.
  const std::size_t count = doc::Table::kMaxRows + 3;
  std::string rows;
  for (std::size_t r = 0; r < count; ++r) rows += tr(tc(p("r" + std::to_string(r))));
  const doc::Document tall = read_noting(tbl(rows) + p("after"), changes);
  ASSERT_GE(tall.body.size(), 3u);
  ASSERT_TRUE(tall.body[0]->table() && tall.body[1]->table());
  EXPECT_EQ(tall.body[0]->table()->rows.size(), doc::Table::kMaxRows);
  EXPECT_EQ(tall.body[1]->table()->rows.size(), 3u);
  const Strings tall_texts = body_texts(tall);
  // One paragraph for each row and the one after the table, so no row was lost or doubled by the
  // split.
  ASSERT_EQ(tall_texts.size(), count + 1);
  EXPECT_EQ(tall_texts[count - 1], "r" + std::to_string(count - 1));
  EXPECT_EQ(tall_texts[count], "after");
  EXPECT_EQ(changes, Strings{std::string(doc::kRowsContinuedNote)});

  std::string cells;
  for (int k = 0; k < 70; ++k) cells += tc(p("c" + std::to_string(k)));
  const doc::Document wide = read_noting(tbl(tr(cells)), changes);
  const doc::Row& row = wide.body[0]->table()->rows[0];
  ASSERT_EQ(row.cells.size(), doc::Table::kMaxColumns);
  // The first 62 cells keep their places, and the last column takes its own paragraph and those of
  // the seven cells past it.
  EXPECT_EQ(texts(row.cells.back().blocks), (Strings{"c62", "c63", "c64", "c65", "c66", "c67", "c68", "c69"}));
  EXPECT_EQ(wide.body[0]->table()->column_count(), doc::Table::kMaxColumns);
  EXPECT_EQ(changes, Strings{std::string(doc::kCellsJoinedNote)});

  // Tables past the nesting limit give their paragraphs to the deepest table kept; past the
  // XML reader's depth the read says what it left out.
  std::string deep = p("deep");
  // Twelve levels are within the 24 that the table reader keeps, so here it is the model's smaller
  // nesting limit that flattens them.
  for (int i = 0; i < 12; ++i) deep = tbl(tr(tc(deep)));
  const doc::Document nested = read_noting(deep, changes);
  const Strings nested_texts = body_texts(nested);
  EXPECT_NE(std::ranges::find(nested_texts, "deep"), nested_texts.end());
  EXPECT_EQ(changes, Strings{doc::flattened_tables_note(doc::Table::kMaxNesting)});
  std::string deeper = p("lost");
  for (int i = 0; i < 90; ++i) deeper = tbl(tr(tc(deeper)));
  (void)read_noting(deeper, changes);
  // Searched for and not compared as a whole list, because such deep tables may bring other notes
  // too.
  EXPECT_NE(std::ranges::find(changes, "content nested more than 256 XML elements deep was left out"), changes.end());
}

}  // namespace
}  // namespace docx::read
