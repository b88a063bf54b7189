// Equations standing in paragraphs: numbered display equations across paragraphs, wrapping
// at operators, the screen-only outline of an empty argument, and hit-testing on a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "fonts/fontdb.h"
#include "layout/math/equation_inline.h"
#include "layout/math/layout.h"
#include "layout/paint/page.h"
#include "layout/query/page_objects.h"

namespace {

using layout::MathBox;
using layout::MathItem;

// Puts equations into paragraphs and checks them at two levels: inside the math box that the
// equation layout returns, and on a page laid out from a whole document. The tests read the result
// back from the glyph runs in the box, by their text and coordinates. Inside a box y grows upwards
// from the baseline, while on the page it grows downwards, so going from one to the other
// subtracts y.
doc::MNode run(const char* text) { return doc::MRun::from_text(text); }

// The equation stands right after the leading text, so its offset in the paragraph equals that
// text's length. The tests use this offset to find it again.
doc::Paragraph with_equation(doc::MList nodes, bool display, std::string before = "") {
  doc::Paragraph p = doc_test::text(before);
  doc::InlineObject::Equation eq;
  doc::Math m;
  m.nodes = std::move(nodes);
  eq.math = std::move(m);
  eq.display = display;
  EXPECT_TRUE(p.insert_object(before.size(), eq, layout_test::font()).has_value());
  return p;
}

doc::Pos object_pos(std::size_t block, std::size_t off) { return {doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(block)}, off}; }

// The pointers lead into the box, which has to outlive them.
std::vector<const MathItem::GlyphRun*> glyph_runs(const MathBox& box) {
  std::vector<const MathItem::GlyphRun*> out;
  for (const auto& item : box.items) {
    if (const auto* g = std::get_if<MathItem::GlyphRun>(&item.value)) out.push_back(g);
  }
  return out;
}

// The run must have at least one glyph. Advances are in font units and are scaled to the run's
// size: 500 units of 1000 per em at size 10 add 5 to the last glyph's x.
float right_end(const MathItem::GlyphRun& g) {
  const auto& last = g.glyphs.back();
  return last.x + static_cast<float>(g.face->advance(last.glyph) * g.size / g.face->units_per_em);
}

TEST(ParagraphEquations, NumberedDisplayEquationsCountAcrossParagraphs) {
  doc::Document d = doc_test::document();
  for (int i = 0; i < 2; ++i) {
    doc::MEqArr array;
    array.rows = {{run("E=mc^2#")}};
    doc_test::add(d, with_equation({doc::MNode(array)}, true));
  }
  // An equation known only by its linear text is numbered like its parsed nodes.
  doc::Paragraph linear = with_equation({}, true);
  // The node list is empty here, so the text has to be parsed during layout. Its number 3 shows
  // that the count runs on over both forms.
  linear.objects[0].get_if<doc::InlineObject::Equation>()->linear = "x=1#";
  doc_test::add(d, std::move(linear));
  const auto laid = doc_test::lay_out(d);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto placed = laid.equation_layout_at(object_pos(i, 0), 0);
    ASSERT_TRUE(placed.has_value()) << i;
    const MathBox& box = *placed->box;
    std::string shown;
    float number_right = 0;
    for (const auto* g : glyph_runs(box)) {
      shown += g->text;
      // The closing bracket is a run of its own, and its right edge is where the number ends.
      if (g->text == ")") number_right = right_end(*g);
    }
    EXPECT_NE(shown.find("(" + std::to_string(i + 1) + ")"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('#'), std::string::npos) << shown;
    // Right-aligned at the text width (US Letter less two inches).
    EXPECT_NEAR(placed->x, 72, 0.01f);
    // The box takes the whole text width so that the number can stand at its right edge, away from
    // the equation.
    EXPECT_NEAR(box.width, 468, 0.01f);
    EXPECT_NEAR(number_right, 468, 0.01f);
    // A click on the number puts the caret just after the row's mark.
    const auto stop = box.item_at_point(467, 0);
    ASSERT_TRUE(stop.has_value());
    // The offset counts the row's source characters with the mark: E=mc^2# has 7 and x=1# has 4.
    // The path leads to the first row of the first node, also for the equation that was given as
    // text.
    EXPECT_EQ(stop->pos, (doc::MathPos{{{0, 0}}, i < 2 ? 7u : 4u}));
  }
}

// The boxes of a wrapped equation's lines: the glyph runs by line, keyed by baseline.
std::vector<std::vector<const MathItem::GlyphRun*>> lines_of(const MathBox& box) {
  std::vector<std::pair<float, std::vector<const MathItem::GlyphRun*>>> lines;
  for (const auto* g : glyph_runs(box)) {
    const float y = g->glyphs[0].y;
    // Runs within 3 of a baseline count as the same line. That is well below the 12.5 between
    // wrapped lines, so neighbouring lines stay apart.
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return std::fabs(l.first - y) < 3; });
    if (it == lines.end()) {
      lines.push_back({y, {}});
      // Adding an element can move the vector's storage, so the iterator is taken again.
      it = lines.end() - 1;
    }
    it->second.push_back(g);
  }
  std::vector<std::vector<const MathItem::GlyphRun*>> out;
  for (auto& [y, runs] : lines) {
    // Sorting by x makes front() and back() of a line its leftmost and rightmost run, whatever
    // order the box stores them in.
    std::sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->glyphs[0].x < b->glyphs[0].x; });
    out.push_back(std::move(runs));
  }
  return out;
}

// The width of 50 is too small for ten letters with their operators at size 10. The settings
// decide on which side of the break the operator stands: at the start of the next line, at the end
// of the first, or on both. When it is repeated, the second setting picks the pair of signs for a
// broken minus, so minusPlus ends the line with a minus and starts the next with a plus.
TEST(ParagraphEquations, DisplayEquationsWrapAtOperators) {
  doc::EffectiveCharFormat f;
  f.font = layout_test::kSans;
  f.size = 10;
  doc::Math m;
  m.nodes = {run("a+b+c+d+e+f+g+h+i+j")};
  std::uint32_t counter = 0;
  struct Case {
    doc::BrkBin brk;
    doc::BrkBinSub sub;
    const char* text;
    const char* line_end;    // the last glyphs of the first line ("" for a letter)
    const char* line_start;  // the first glyphs of the second line ("" for a letter)
  } cases[] = {
      {doc::BrkBin::before, doc::BrkBinSub::minusMinus, "a+b+c+d+e+f+g+h+i+j", "", "+"},
      {doc::BrkBin::after, doc::BrkBinSub::minusMinus, "a+b+c+d+e+f+g+h+i+j", "+", ""},
      {doc::BrkBin::repeat, doc::BrkBinSub::minusMinus, "a-b-c-d-e-f-g-h-i-j", "\u2212", "\u2212"},
      {doc::BrkBin::repeat, doc::BrkBinSub::minusPlus, "a-b-c-d-e-f-g-h-i-j", "\u2212", "+"},
      {doc::BrkBin::repeat, doc::BrkBinSub::plusMinus, "a-b-c-d-e-f-g-h-i-j", "+", "\u2212"},
  };
  for (const auto& c : cases) {
    m.nodes = {run(c.text)};
    layout::MathSettings s;
    s.brk_bin = c.brk;
    s.brk_bin_sub = c.sub;
    const MathBox box = layout::layout_paragraph_equation(m, "", f, true, 50, s, counter);
    const auto lines = lines_of(box);
    ASSERT_GE(lines.size(), 2u) << c.text;
    // Letters become an empty string, so a case only has to name the operators. A typed hyphen is
    // shown as the minus sign U+2212.
    const auto shown = [](const std::string& t) { return t == "+" || t == "\u2212" ? t : std::string(); };
    EXPECT_EQ(shown(lines[0].back()->text), c.line_end) << c.text << " " << static_cast<int>(c.brk);
    EXPECT_EQ(shown(lines[1].front()->text), c.line_start) << c.text << " " << static_cast<int>(c.brk);
    // Later lines are indented by min(wrapIndent, W / 2); short lines stand 1.25 em apart.
    EXPECT_NEAR(lines[1].front()->glyphs[0].x, 25, 0.01f);
    // The first line has the larger y because y grows upwards. At size 10, 1.25 em is 12.5.
    EXPECT_NEAR(lines[0].front()->glyphs[0].y - lines[1].front()->glyphs[0].y, 12.5f, 0.01f);
    EXPECT_LE(box.width, 50.01f);
  }

  // The same equation inline is never wrapped, and a narrow display one fits on one line.
  m.nodes = {run("a+b+c+d+e+f+g+h+i+j")};
  // The width and text are those of a case that wraps. Only the display argument differs.
  EXPECT_EQ(lines_of(layout::layout_paragraph_equation(m, "", f, false, 50, {}, counter)).size(), 1u);
  m.nodes = {run("a+b")};
  EXPECT_EQ(lines_of(layout::layout_paragraph_equation(m, "", f, true, 50, {}, counter)).size(), 1u);
  // A manual break after the first box wraps even though the equation fits.
  doc::MRun second = doc::MRun::from_text("+b");
  second.brk = 0;
  m.nodes = {run("a"), doc::MNode(second)};
  EXPECT_EQ(lines_of(layout::layout_paragraph_equation(m, "", f, true, 50, {}, counter)).size(), 2u);
}

std::size_t dotted_lines(const layout::DisplayList& list) {
  return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const layout::DisplayItem& item) {
    const auto* line = std::get_if<layout::DisplayItem::Line>(&item.value);
    return line && line->dash == layout::LineDash::Dotted;
  }));
}

TEST(ParagraphEquations, EmptyArgumentsShowOnScreenOnlyAndPointsFindTheirStops) {
  doc::Document d = doc_test::document();
  doc::MFrac empty;
  empty.den = {run("b")};
  doc::MFrac full;
  full.num = {run("a")};
  full.den = {run("bc")};
  doc_test::add(d, with_equation({doc::MNode(empty)}, false, "x "));
  doc_test::add(d, with_equation({doc::MNode(full)}, false, "y "));
  const auto laid = doc_test::lay_out(d);
  layout::PaintOptions screen;
  screen.interactive = true;
  // The four lines are the sides of one outline around the empty numerator. The second fraction
  // has both arguments and adds none.
  EXPECT_EQ(dotted_lines(layout::paint_page(d, laid.pages[0], screen)), 4u);
  // Default options are not interactive, so the outline stays out of the painted page.
  EXPECT_EQ(dotted_lines(layout::paint_page(d, laid.pages[0], layout::PaintOptions{})), 0u);

  const auto placed = laid.equation_layout_at(object_pos(1, 2), 0);
  ASSERT_TRUE(placed.has_value());
  // The path goes to node 0 and its argument 1, the denominator. Offsets 0 to 2 are before,
  // between and after its two letters.
  const std::vector<doc::MathStep> den{{0, 1}};
  for (std::size_t off = 0; off <= 2; ++off) {
    const auto stop = placed->box->caret_for_position(den, off);
    ASSERT_TRUE(stop.has_value());
    // This goes there and back: the caret position in the box is turned into a page point, and a
    // hit at that point must return the same object and the same offset.
    const auto hit = laid.equation_at(placed->page, placed->x + stop->x, placed->y - stop->y, doc::StoryRef::body());
    ASSERT_TRUE(hit.has_value()) << off;
    EXPECT_EQ(hit->first, object_pos(1, 2));
    EXPECT_EQ(hit->second, (doc::MathPos{den, off}));
  }
}

}  // namespace
