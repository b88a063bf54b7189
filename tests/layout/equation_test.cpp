// The equation helpers a paragraph uses: number splitting and counting, atom classes, glyph
// assemblies and the boxes of equation objects.
#include "layout/math/equation_inline.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"

namespace {

using layout::AtomClass;
using layout::MathBox;

doc::MNode run(const char* text) { return doc::MRun::from_text(text); }

TEST(SplitEquationNumber, SplitsTheFirstRunHoldingAHash) {
  // The mark belongs to neither half: "y#(3)" gives "y" to the equation and "(3)" to the number,
  // and the run after it goes with the number. The offset counts the text before the mark, 3 for
  // "x=1" and 1 for "y".
  const doc::MList row{run("x=1"), run("y#(3)"), run("z")};
  const auto split = layout::split_equation_number(row);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->equation, (doc::MList{run("x=1"), run("y")}));
  EXPECT_EQ(split->mark_offset, 4u);
  EXPECT_EQ(split->number, (doc::MList{run("(3)"), run("z")}));
  EXPECT_FALSE(layout::split_equation_number({run("x=1")}).has_value());
  doc::MRun literal = doc::MRun::from_text("a#b");
  // In a literal run the hash is plain text, so the row has no number to split off.
  literal.lit = true;
  EXPECT_FALSE(layout::split_equation_number({doc::MNode(literal)}).has_value());
}

TEST(NumberedRows, CountsRowsOfALoneDisplayArray) {
  doc::MEqArr array;
  array.rows = {{run("a")}, {run("b#")}, {run("c#")}};
  // Two of the three rows hold a mark. They count only when the array is the sole node of a
  // display equation, so the inline call and the one with a run beside the array give 0.
  const doc::MList nodes{doc::MNode(array)};
  EXPECT_EQ(layout::numbered_rows(nodes, true), 2u);
  EXPECT_EQ(layout::numbered_rows(nodes, false), 0u);
  EXPECT_EQ(layout::numbered_rows({doc::MNode(array), run("x")}, true), 0u);
}

TEST(EquationCounter, SaturatesAtTheLargestValue) {
  doc::MEqArr array;
  array.rows = {{run("a#")}, {run("b#")}};
  doc::Math m;
  m.nodes = {doc::MNode(array)};
  // One below the largest 32-bit value. Adding the two numbered rows would wrap round to 0 and
  // restart the numbers, so the count stops at 4294967295.
  std::uint32_t counter = 4294967294u;
  doc::EffectiveCharFormat f;
  f.font = layout_test::kSans;
  layout::layout_paragraph_equation(m, "", f, true, 300, {}, counter);
  EXPECT_EQ(counter, 4294967295u);
}

MathBox atom(AtomClass left, AtomClass right, bool transparent = false) {
  MathBox b;
  b.left_class = static_cast<std::uint8_t>(left);
  b.right_class = static_cast<std::uint8_t>(right);
  b.spacing_transparent = transparent;
  return b;
}

std::pair<std::uint8_t, std::uint8_t> cls(AtomClass l, AtomClass r) {
  return {static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(r)};
}

TEST(AtomClasses, BinaryOperatorsWithoutOperandsBecomeOrdinary) {
  using A = AtomClass;
  // -a = b - ) : a leading bin, a bin after a rel, a bin before a close.
  const std::vector<MathBox> boxes{atom(A::Bin, A::Bin), atom(A::Ord, A::Ord), atom(A::Rel, A::Rel),
                                   atom(A::Bin, A::Bin), atom(A::Ord, A::Ord), atom(A::Bin, A::Bin),
                                   atom(A::Close, A::Close), atom(A::Ord, A::Ord), atom(A::Bin, A::Bin),
                                   atom(A::Ord, A::Ord)};
  const auto classes = layout::math_atom_classes(boxes);
  EXPECT_EQ(classes[0], cls(A::Ord, A::Ord));
  EXPECT_EQ(classes[3], cls(A::Ord, A::Ord));
  EXPECT_EQ(classes[5], cls(A::Ord, A::Ord));
  EXPECT_EQ(classes[8], cls(A::Bin, A::Bin));  // between two operands it stays binary
}

TEST(AtomClasses, TransparentBoxesAreSkipped) {
  using A = AtomClass;
  // Were the middle box counted, the operator would stand between two ordinary atoms and stay
  // binary.
  const std::vector<MathBox> boxes{atom(A::Rel, A::Rel), atom(A::Ord, A::Ord, true), atom(A::Bin, A::Bin),
                                   atom(A::Ord, A::Ord)};
  // The result holds indexes into the whole list, from the first bound up to but not including the
  // second: 1 to 3 skips box 1 as transparent and leaves out box 3.
  EXPECT_EQ(layout::math_boxes_in_spacing(boxes, 0, 4), (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_EQ(layout::math_boxes_in_spacing(boxes, 1, 3), (std::vector<std::size_t>{2}));
  EXPECT_EQ(layout::math_atom_classes(boxes)[2], cls(A::Ord, A::Ord));  // follows the rel
}

TEST(GlyphAssembly, RepeatsExtendersOnly) {
  fonts::fontdb::GlyphPart top{1, 0, 10, 100, false};
  fonts::fontdb::GlyphPart mid{2, 10, 10, 50, true};
  fonts::fontdb::GlyphPart bottom{3, 10, 0, 100, false};
  const std::vector<fonts::fontdb::GlyphPart> parts{top, mid, bottom};
  const auto glyphs = [](const std::vector<fonts::fontdb::GlyphPart>& v) {
    std::vector<std::uint32_t> out;
    for (const auto& p : v) out.push_back(p.glyph);
    return out;
  };
  // The count applies to parts whose last field is true. Here that is glyph 2, repeated three
  // times or dropped at 0, while the end pieces appear once in either case.
  EXPECT_EQ(glyphs(layout::expand_glyph_assembly(parts, 3)), (std::vector<std::uint32_t>{1, 2, 2, 2, 3}));
  EXPECT_EQ(glyphs(layout::expand_glyph_assembly(parts, 0)), (std::vector<std::uint32_t>{1, 3}));
}

TEST(MathBoxPlace, MovesTheChildAndCoversIt) {
  MathBox parent;
  parent.ascent = 5;
  parent.descent = 2;
  MathBox child;
  child.ascent = 4;
  child.descent = 1;
  child.items.push_back({layout::MathItem::FilledRect{1, 2, 3, 4, {}}});
  child.caret_stops.push_back({{}, 1, 0, 4, 1});
  // Positive y points up, so -3 lowers the child. Its descent becomes 1 + 3 = 4 and exceeds the
  // parent's 2; its ascent becomes 4 - 3 = 1 and stays within the parent's 5. Rectangle and caret
  // both shift from x 1 to 11.
  parent.place(child, 10, -3);
  const auto& rect = std::get<layout::MathItem::FilledRect>(parent.items[0].value);
  EXPECT_EQ(rect.x, 11);
  EXPECT_EQ(rect.y, -1);
  EXPECT_EQ(parent.caret_stops[0].x, 11);
  EXPECT_EQ(parent.ascent, 5);
  EXPECT_EQ(parent.descent, 4);
}

}  // namespace
