// Formatting marks: space dots, tab arrows, break symbols, the pilcrow and section-break
// labels, drawn only when marks are shown.
#include "layout/paint/marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doc/table.h"
#include "layout/paint/lines.h"
#include "paint_fixture.h"

namespace {

using layout::ClusterKind;
using layout::LineDash;
using layout::PaintOptions;
using layout_test::font;
using layout_test::para;
using namespace paint_test;

// Expected positions are written as offsets from this origin. Both values are non-zero and differ,
// so a painter that dropped the origin or swapped its axes would miss every expected coordinate.
constexpr float kX = 72;
constexpr float kY = 100;

PaintOptions marks_on() {
  PaintOptions o;
  o.show_marks = true;
  return o;
}

// Each call fills a fresh list, so counts never carry over from an earlier paint. For section
// labels the path has to lead to the paragraph that l was laid out from: whether a label or a
// pilcrow ends the text depends on that paragraph's place in the document, not on the layout
// alone.
DisplayList paint(const doc::Document& d, const layout::ParagraphLayout& l, const PaintOptions& o,
                  doc::Path path = {0}) {
  DisplayList out;
  layout::paint_lines(d, doc::StoryRef::body(), path, l, 0, kAll, kX, kY, o, 1, out);
  return out;
}

// Marks, break lines and labels: everything that only shows with formatting marks.
std::size_t mark_items(const DisplayList& list) {
  // Lines are filtered by dash because the break and section rules are the dotted ones. A line
  // with another dash style is not counted.
  return count_of<Mark>(list) + count_of<Label>(list) +
         std::ranges::count_if(items_of<Line>(list), [](const Line& l) { return l.dash == LineDash::Dotted; });
}

// The clusters are placed by hand with round widths, so each expected x follows from the ranges
// noted beside them. Text and zero-width clusters are included to show that they add no mark.
TEST(PaintMarksLine, EachKindOfClusterShowsItsMark) {
  HandLayout h({run_style(font(), 10)});
  h.add(ClusterKind::Text, 0, 10);        // [0, 10)
  h.add(ClusterKind::Space, 0, 5);        // [10, 15)
  h.add(ClusterKind::Tab, 0, 30);         // [15, 45)
  h.add(ClusterKind::LineBreak, 0, 4);    // [45, 49)
  h.add(ClusterKind::PageBreak, 0, 4);    // [49, 53)
  h.add(ClusterKind::ColumnBreak, 0, 4);  // [53, 57)
  h.add(ClusterKind::ZeroWidth, 0, 0);
  const auto d = body_document({});
  const float base = kY + 10;
  const doc::Rgb grey{96, 96, 96};

  const DisplayList out = paint(d, h.layout, marks_on());
  // The dot is set from the middle of its space, (10 + 15) / 2 = 12.5, then moved 1.2 left and 0.8
  // up at size 10. The arrow starts 3 left of its tab's middle, 30 - 3 = 27. Break symbols and the
  // pilcrow start 1 after the edge where their cluster or the text ends up: 45 gives 46, 49 gives
  // 50, 53 gives 54 and 57 gives 58.
  const std::vector<Mark> expected_marks{
      {0x00B7, std::nullopt, kX + 12.5f - 1.2f, base - 0.8f, 10}, {0x2192, std::nullopt, kX + 27, base, 10},
      {0x21B5, std::nullopt, kX + 46, base, 10},                   {0x2913, std::nullopt, kX + 50, base, 10},
      {0x21E5, std::nullopt, kX + 54, base, 10},                   {0x00B6, std::nullopt, kX + 58, base, 10}};
  expect_near(items_of<Mark>(out), expected_marks);
  // Only the page and column breaks draw a line. It starts 2 after the cluster's left edge, 49 + 2
  // = 51 and 53 + 2 = 55, and runs to 400 at 3 above the baseline. The plain line break has just
  // its symbol.
  const std::vector<Line> expected_lines{{kX + 51, base - 3, kX + 400, base - 3, 0.5f, 1, grey, LineDash::Dotted},
                                         {kX + 55, base - 3, kX + 400, base - 3, 0.5f, 1, grey, LineDash::Dotted}};
  expect_near(items_of<Line>(out), expected_lines);
  // The break line comes before its symbol.
  const auto line_at = std::ranges::find_if(out, [](const DisplayItem& i) { return std::holds_alternative<Line>(i.value); });
  ASSERT_NE(line_at + 1, out.end());
  EXPECT_EQ(std::get<Mark>(line_at[1].value).character, 0x2913u);

  // A wrapped line has no pilcrow.
  h.layout.lines[0].end = layout::LineEnd::Wrapped;
  EXPECT_EQ(count_of<Mark>(paint(d, h.layout, marks_on())), 5u);
}

// The clusters fill [0, 10), [10, 50), [50, 55) and [55, 60), so the content ends at 60. The
// hyphen and the leader are part of the printed text, which is why they must not depend on
// show_marks.
TEST(PaintMarksLine, NothingShowsWithMarksOffWhileHyphenAndLeadersStay) {
  HandLayout h({run_style(font(), 10)});
  h.add(ClusterKind::Text, 0, 10);
  // The index is kept because a leader names its tab by cluster index within the layout.
  const std::size_t tab = h.add(ClusterKind::Tab, 0, 40);
  h.add(ClusterKind::Space, 0, 5);
  h.add(ClusterKind::PageBreak, 0, 5);
  h.layout.lines[0].tab_leaders = {{tab, doc::TabLeader::Dot}};
  h.layout.lines[0].hyphen = layout::HyphenGlyph{16, 0, 3};
  const auto d = body_document({});
  const DisplayList off = paint(d, h.layout, {});
  EXPECT_EQ(mark_items(off), 0u);
  const auto runs = items_of<Glyphs>(off);
  ASSERT_EQ(runs.size(), 3u);  // hyphen, text, leader
  EXPECT_EQ(runs[0].text, "-");
  // The hyphen is 3 wide and ends flush with the content, so its glyph starts at 60 - 3 = 57 from
  // the origin.
  EXPECT_EQ(runs[0].glyphs, (std::vector<layout::PlacedGlyph>{{16, kX + 60 - 3, kY + 10}}));
  // The hyphen stands for no characters of the paragraph, so its run carries no sources.
  EXPECT_TRUE(runs[0].sources.empty());
  EXPECT_GT(runs[2].glyphs.size(), 5u);
  EXPECT_EQ(mark_items(paint(d, h.layout, marks_on())), 5u);  // dot, arrow, break line and symbol, pilcrow
}

TEST(PaintMarksPilcrow, AnEmptyParagraphShowsOnlyItsPilcrow) {
  doc::Paragraph p = para("", font(layout_test::kSans, 14));
  // The indent shows that the pilcrow starts from the line's own left edge: 7 of indent plus the
  // gap of 1 gives the 8 expected below.
  p.props.indentLeft = 7;
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  const DisplayList out = paint(d, *l, marks_on());
  // An exact size of 1 also rules out an empty glyph run being emitted for the empty text.
  ASSERT_EQ(out.size(), 1u);
  expect_near(std::get<Mark>(out[0].value),
              Mark{0x00B6, std::nullopt, kX + 8, kY + l->lines[0].baseline - l->lines[0].top, 14});
}

TEST(PaintMarksPilcrow, AChangedParagraphMarkTakesItsRevisionColour) {
  doc::Paragraph p = para("x");
  // This is an index into d.revisions, filled in below. The second entry is used because its
  // author's colour differs from the palette's first, which a lookup that ignored the index could
  // return.
  p.mark.ins = 1;
  auto d = body_document({p});
  d.revisions = {{doc::RevisionKind::Insert, "Ann", ""}, {doc::RevisionKind::Insert, "Bo", ""}};
  const auto marks = items_of<Mark>(paint(d, *lay_body(d, 0), marks_on()));
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].color, layout::kAuthorColors[1]);
}

// The body: a paragraph ending a section, then the last paragraph; the last section starts as
// given.
doc::Document two_sections(doc::SectionStart next) {
  doc::Paragraph first = para("First");
  first.section = doc::SectionProps{};
  auto d = body_document({first, para("Last")});
  // The label painted in the first paragraph depends on this value: it describes the section that
  // follows, not the one the paragraph closes.
  d.lastSection.start = next;
  return d;
}

TEST(PaintMarksSection, ALabelNamesHowTheNextSectionStarts) {
  const auto d = two_sections(doc::SectionStart::OddPage);
  const auto l = lay_body(d, 0);
  const DisplayList out = paint(d, *l, marks_on());
  // The label takes the place of the pilcrow, so a paragraph that ends a section never shows both
  // here.
  EXPECT_EQ(count_of<Mark>(out), 0u);  // no pilcrow
  const auto labels = items_of<Label>(out);
  ASSERT_EQ(labels.size(), 1u);
  const std::string text = "Section Break (Odd Page)";
  EXPECT_EQ(labels[0].text, text);
  EXPECT_EQ(labels[0].size, 8);  // 0.8 × 10
  const float tw = layout::label_width(text, 8);
  // A zero or tiny width would let the centring checks below pass without proving much, so the
  // measured width is checked first.
  EXPECT_GT(tw, 50);
  const float base = kY + l->lines[0].baseline - l->lines[0].top;
  // The room for the label runs from 2 after the last text position to the right edge of the line.
  // The label is centred in it, leaving (b - a - tw) / 2 on each side, and each rule stops g short
  // of the label.
  const float a = kX + l->line_positions(0).back() + 2, b = kX + l->lines[0].right;
  const float tx = (a + b - tw) * 0.5f, y = base - 3, g = 3.2f;
  EXPECT_NEAR(labels[0].x, tx, 1e-3);
  EXPECT_NEAR(labels[0].y, y + 0.33f * 8, 1e-3);
  const doc::Rgb grey{96, 96, 96};
  // Each side has a double rule, 1.2 above and below y, giving four lines. They are expected in
  // paint order: the left pair first, then the right pair, the upper line before the lower.
  const std::vector<Line> expected{{a, y - 1.2f, tx - g, y - 1.2f, 0.5f, 1, grey, LineDash::Dotted},
                                   {a, y + 1.2f, tx - g, y + 1.2f, 0.5f, 1, grey, LineDash::Dotted},
                                   {tx + tw + g, y - 1.2f, b, y - 1.2f, 0.5f, 1, grey, LineDash::Dotted},
                                   {tx + tw + g, y + 1.2f, b, y + 1.2f, 0.5f, 1, grey, LineDash::Dotted}};
  expect_near(items_of<Line>(out), expected);

  // Every start kind has its label.
  const std::pair<doc::SectionStart, const char*> names[] = {
      {doc::SectionStart::NextPage, "Section Break (Next Page)"},
      {doc::SectionStart::Continuous, "Section Break (Continuous)"},
      {doc::SectionStart::EvenPage, "Section Break (Even Page)"},
      {doc::SectionStart::NextColumn, "Section Break (Next Column)"}};
  for (const auto& [start, name] : names) {
    const auto dn = two_sections(start);
    const auto ln = items_of<Label>(paint(dn, *lay_body(dn, 0), marks_on()));
    ASSERT_EQ(ln.size(), 1u);
    EXPECT_EQ(ln[0].text, name);
  }
}

TEST(PaintMarksSection, WithoutRoomTheLabelStandsAloneAtTheStartOfTheRoom) {
  const auto d = two_sections(doc::SectionStart::Continuous);
  // At a width of 60 the room left after the text cannot hold the centred label with its rules, so
  // the fallback is taken: no rules, and the label sits on the text baseline instead of being
  // shifted.
  const auto l = lay_body(d, 0, 60);
  const DisplayList out = paint(d, *l, marks_on());
  ASSERT_EQ(out.size(), 2u);  // the text and the label
  const float base = kY + l->lines[0].baseline - l->lines[0].top;
  EXPECT_EQ(std::get<Label>(out[1].value),
            (Label{"Section Break (Continuous)", kX + l->line_positions(0).back() + 2, base, 8}));
}

TEST(PaintMarksSection, OnlyTopLevelBodyParagraphsEndingASectionGetALabel) {
  auto d = two_sections(doc::SectionStart::OddPage);
  // The last paragraph ends the last section: a pilcrow.
  EXPECT_EQ(count_of<Label>(paint(d, *lay_body(d, 1), marks_on(), {1})), 0u);
  EXPECT_EQ(count_of<Mark>(paint(d, *lay_body(d, 1), marks_on(), {1})), 1u);

  // A paragraph with section properties inside a table cell.
  doc::Paragraph inner = para("Cell");
  inner.section = doc::SectionProps{};
  doc::Cell cell;
  cell.blocks.push_back(doc::share_block(inner));
  doc::Table table;
  table.grid = {100};
  table.rows.push_back(doc::Row{{}, {cell}});
  d.body.insert(d.body.begin(), doc::share_block(table));
  // The steps are body block 0 (the table), row 0, cell 0 and block 0 inside the cell.
  const doc::Path in_cell{0, 0, 0, 0};
  // The path must resolve first; otherwise the empty result below could come from a missing
  // paragraph instead of from the nesting.
  ASSERT_NE(d.para_at(doc::StoryRef::body(), in_cell), nullptr);
  EXPECT_FALSE(layout::next_section_start(d, doc::StoryRef::body(), in_cell, d.para_at(doc::StoryRef::body(), in_cell)));
  const auto l = std::make_shared<layout::ParagraphLayout>(layout_test::Lay(d)(inner));
  EXPECT_EQ(count_of<Label>(paint(d, *l, marks_on(), in_cell)), 0u);
  // The first body paragraph, now block 1, is followed by the last section.
  EXPECT_EQ(layout::next_section_start(d, doc::StoryRef::body(), doc::Path{1}, &body_para(d, 1)),
            doc::SectionStart::OddPage);
  // In a part (a text box), never.
  EXPECT_FALSE(layout::next_section_start(d, doc::StoryRef::of_part(3), doc::Path{1}, &body_para(d, 1)));
}

TEST(PaintMarksDirection, RightToLeftTabsPointLeftAndThePilcrowStandsLeftOfTheText) {
  doc::Paragraph p = para("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\t\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D");  // two Hebrew words
  p.props.bidi = true;
  const auto d = body_document({p});
  const auto l = lay_body(d, 0);
  // The arrow and pilcrow checks mean something only if the line was really laid out right to
  // left.
  ASSERT_TRUE(l->lines[0].rtl);
  const DisplayList out = paint(d, *l, marks_on());
  const auto marks = items_of<Mark>(out);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].character, 0x2190u);
  EXPECT_EQ(marks[1].character, 0x00B6u);
  // Glyph order need not match left-to-right position here, so the minimum is taken over every
  // glyph of every run.
  float leftmost = 1e9f;
  for (const Glyphs& g : items_of<Glyphs>(out)) {
    for (const auto& pg : g.glyphs) leftmost = std::min(leftmost, pg.x);
  }
  // The pilcrow is allowed a width of 0.6 × 10 = 6, and even its right side must stay clear of the
  // leftmost glyph.
  EXPECT_LT(marks[1].x + 0.6f * 10, leftmost);
}

}  // namespace
