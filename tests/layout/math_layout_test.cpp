// Equation layout below the paragraph: styles and font constants, boxes and atom spacing,
// math runs, the node walk, stretchy glyphs, scripts and limits, structures, arrays and the
// caret lookups. The font folders hold one math font (DejaVu Math TeX Gyre, with a MATH
// table); cases that need exact fractions of the em run without the table, on the same face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math_fixture.h"

namespace {

namespace fdb = fonts::fontdb;
using layout::AtomClass;
using layout::MathBox;
using layout::MathCtx;
using layout::MathItem;
using layout::MathStyle;

using math_test::items_of;
using math_test::run;
using math_test::with_table;
using math_test::without_table;

// The table is copied into a shared pointer that the context takes, so a test can fill a MathTable
// on its stack and set just the fields it is about. The face is still the real math font.
MathCtx with_table_values(const fdb::MathTable& t, float size = 10) {
  const auto mf = fdb::math_face(math_test::kMathFamily);
  return MathCtx::make(*mf.face, std::make_shared<const fdb::MathTable>(t), size, {}, "DejaVu Sans");
}

// Both lists come by value and are moved into the fraction, so a caller can hand over a deep list
// with std::move, as the nesting test does, without copying it here.
doc::MNode frac(doc::MList num, doc::MList den, doc::FracKind kind = doc::FracKind::bar) {
  doc::MFrac f;
  f.kind = kind;
  f.num = std::move(num);
  f.den = std::move(den);
  return f;
}

// A box with nothing to draw: spacing and joining look at the classes, the width and the
// transparent flag. Left and right classes are given apart because a box may meet its two
// neighbours as different kinds of atom.
MathBox atom(AtomClass left, AtomClass right, float width = 1, bool transparent = false) {
  MathBox b;
  b.left_class = static_cast<std::uint8_t>(left);
  b.right_class = static_cast<std::uint8_t>(right);
  b.width = width;
  b.spacing_transparent = transparent;
  return b;
}

// The bar after each run makes run boundaries visible: "a+b" gives three runs and three bars, "ab"
// one run and one bar. A box without glyph runs gives an empty string. Runs nested inside an
// EditingOnly item are not collected.
std::string texts(const MathBox& box) {
  std::string out;
  for (const auto* g : items_of<MathItem::GlyphRun>(box.items)) out += g->text + "|";
  return out;
}

// Paths are dropped and duplicates kept in order, so the result is clear only for boxes whose
// stops all lie in one list, such as the pieces of a run.
std::vector<std::size_t> offsets(const MathBox& box) {
  std::vector<std::size_t> out;
  for (const auto& s : box.caret_stops) out.push_back(s.pos.off);
  return out;
}

// ---- Styles, scales and constants ----

TEST(MathStyles, DerivedStylesFollowTheTable) {
  // The starting style carries the upright flag so that the table can show who inherits it:
  // scripts, numerator, denominator and degree keep it, while the lower and upper limits lose it.
  // Starting from a plain display style would hide that difference.
  const MathStyle display = MathStyle::display_style().with(MathStyle::kUpright, true);
  const MathStyle text = MathStyle::text_style();
  const MathStyle scriptscript = text.with_level(2);
  struct Case {
    MathStyle got;
    int level;
    bool display, cramped, upright;
  } cases[] = {
      {display.cramped_style(), 0, true, true, true},
      {display.superscript(), 1, false, false, true},
      {display.subscript(), 1, false, true, true},
      {display.numerator(), 0, false, false, true},
      {display.denominator(), 0, false, true, true},
      {text.numerator(), 1, false, false, false},
      {display.degree(), 2, false, true, true},
      {display.lower_limit(), 1, false, true, false},
      {display.upper_limit(), 1, false, false, false},
      {scriptscript.superscript(), 2, false, false, false},  // level 2 stays level 2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.level(), c.level) << c.got.bits;
    EXPECT_EQ(c.got.display(), c.display) << c.got.bits;
    EXPECT_EQ(c.got.cramped(), c.cramped) << c.got.bits;
    EXPECT_EQ(c.got.upright(), c.upright) << c.got.bits;
  }
}

TEST(MathStyles, ScalesAndConstantsFallBackOnlyWhereTheFontSaysNothing) {
  fdb::MathTable t;
  t.script_percent_scale_down = 25;          // below 30: the default 70
  t.script_script_percent_scale_down = 20;   // in range
  // A zero written in the table is a value the font gives, so it must come back as 0 and not as
  // the default thickness.
  t.values[static_cast<std::size_t>(layout::MathConstant::FractionRuleThickness)] = 0;
  const MathCtx odd = with_table_values(t, 12);
  EXPECT_FLOAT_EQ(layout::math_scale(odd, 1), 0.7f);
  EXPECT_FLOAT_EQ(layout::math_scale(odd, 2), 0.2f);
  // The em of a style is the context size times the scale of its level: 12 × 0.7 = 8.4.
  EXPECT_FLOAT_EQ(layout::math_em(odd, MathStyle::text_style().with_level(1)), 12 * 0.7f);
  EXPECT_EQ(layout::math_constant(odd, layout::MathConstant::FractionRuleThickness, 12), 0.0f);

  const MathCtx none = without_table(12);
  EXPECT_FLOAT_EQ(layout::math_scale(none, 1), 0.7f);
  EXPECT_FLOAT_EQ(layout::math_scale(none, 2), 0.5f);
  // The default axis height is a quarter of the em, 12 × 0.25 = 3.
  EXPECT_FLOAT_EQ(layout::math_constant(none, layout::MathConstant::AxisHeight, 12), 3.0f);
  EXPECT_FLOAT_EQ(layout::radical_degree_raise(none), 60.0f);

  const MathCtx real = with_table(12);
  ASSERT_NE(real.table, nullptr) << "the math font has a MATH table";
  // The font's own value is not pinned, since it belongs to the font; it just has to be positive.
  EXPECT_GT(layout::math_constant(real, layout::MathConstant::AxisHeight, 12), 0.0f);
}

// ---- Boxes and atom spacing ----

TEST(MathSpacing, SpacesFollowTheClassesAndTheScriptLevel) {
  using A = AtomClass;
  // Entry i of the expected list is the space in front of box i, so the first entry is 0. In the
  // transparent row the plus at index 2 gets its 4 by looking past the transparent box to the
  // letter at index 0.
  const MathStyle level0 = MathStyle::text_style(), level1 = level0.with_level(1);
  struct Case {
    std::vector<MathBox> boxes;
    MathStyle style;
    std::vector<float> spaces;  // in eighteenths of the em
  } cases[] = {
      {{atom(A::Ord, A::Ord), atom(A::Rel, A::Rel), atom(A::Ord, A::Ord)}, level0, {0, 5, 5}},
      {{atom(A::Ord, A::Ord), atom(A::Rel, A::Rel), atom(A::Ord, A::Ord)}, level1, {0, 0, 0}},
      {{atom(A::Ord, A::Ord), atom(A::Op, A::Op)}, level1, {0, 3}},
      // A transparent box between a letter and a plus neither receives nor separates.
      {{atom(A::Ord, A::Ord), atom(A::Ord, A::Ord, 1, true), atom(A::Bin, A::Bin), atom(A::Ord, A::Ord)},
       level0,
       {0, 0, 4, 4}},
      // A minus at the start and at the end of a row is ordinary.
      {{atom(A::Bin, A::Bin), atom(A::Ord, A::Ord)}, level0, {0, 0}},
      {{atom(A::Ord, A::Ord), atom(A::Bin, A::Bin)}, level0, {0, 0}},
      {{atom(A::Ord, A::Ord), atom(A::Punct, A::Punct), atom(A::Ord, A::Ord)}, level0, {0, 0, 3}},
  };
  for (const auto& c : cases) {
    // With an em of 18 one eighteenth is exactly 1, so the results compare directly with the
    // numbers in the table.
    const auto spaces = layout::math_spacing(c.boxes, c.style, 18);
    // The sizes must match before the loop runs, because it indexes the expected list by the
    // result's length.
    ASSERT_EQ(spaces.size(), c.spaces.size());
    for (std::size_t i = 0; i < spaces.size(); ++i) EXPECT_FLOAT_EQ(spaces[i], c.spaces[i]) << i;
  }
}

TEST(MathBoxes, JoinConcatPlaceAndStack) {
  using A = AtomClass;
  // Zero width and transparent, this box adds nothing to the sum of widths or to the spacing. Its
  // italic correction alone shows which box the row takes that value from.
  MathBox transparent = atom(A::Ord, A::Ord, 0, true);
  transparent.italic_correction = 0.7f;
  // The third box is Ord on its left and Close on its right. Its left side earns the space of 5
  // after the relation, and its right side must become the right class of the row, so mixing up
  // the two sides fails one of the checks.
  std::vector<MathBox> row{atom(A::Ord, A::Ord, 2), atom(A::Rel, A::Rel, 1), atom(A::Ord, A::Close, 2), transparent};
  const MathBox joined = MathBox::join_row(row, MathStyle::text_style(), 18);
  EXPECT_FLOAT_EQ(joined.width, 2 + 5 + 1 + 5 + 2);
  EXPECT_EQ(joined.right_class, static_cast<std::uint8_t>(A::Close));  // the last box that takes part
  EXPECT_FLOAT_EQ(joined.italic_correction, 0.7f);                      // the last box, transparent or not

  MathBox single = atom(A::Bin, A::Rel, 3);
  single.italic_correction = 1.5f;
  // A row of one box returns that box unchanged, compared as a whole. A lone Bin counts as
  // ordinary for spacing, yet its stored class stays Bin.
  EXPECT_EQ(MathBox::join_row({single}, MathStyle::text_style().with_level(2), 18), single);

  // Widths simply add up, 2 + 3 = 5, and the result takes its left class from the first box and
  // its right class from the last.
  const MathBox cat = MathBox::concat({atom(A::Open, A::Ord, 2), atom(A::Ord, A::Punct, 3)});
  EXPECT_FLOAT_EQ(cat.width, 5);
  EXPECT_EQ(cat.left_class, static_cast<std::uint8_t>(A::Open));
  EXPECT_EQ(cat.right_class, static_cast<std::uint8_t>(A::Punct));

  MathBox target;
  MathBox child;
  child.ascent = 2;
  child.descent = 1;
  // Raised by 5, the child reaches 2 + 5 = 7 above the baseline, and its bottom is at 5 − 1 = 4.
  // That would be a descent of −4, but the target's descent stays at 0.
  target.place(child, 0, 5);  // wholly above the baseline
  EXPECT_FLOAT_EQ(target.ascent, 7);
  EXPECT_FLOAT_EQ(target.descent, 0);
  // Lowered by 4, the same child reaches 1 + 4 = 5 below the baseline. The target collects the
  // extents of what is placed in it, so this step builds on the one before.
  target.place(child, 0, -4);
  EXPECT_FLOAT_EQ(target.descent, 5);

  // One row stacked: its vertical middle sits on the math axis (2.5 pt at 10 pt).
  MathBox r;
  r.ascent = 6;
  r.descent = 2;
  r.width = 4;
  // The row is 8 high, so around an axis at 2.5 it runs from −1.5 to 6.5. Its own ascent is 6,
  // which puts its baseline at 0.5. The width is the 4 of the row plus the 1 given beside it.
  const auto [stacked, baselines] = MathBox::stack(without_table(), {{r, 1}}, MathStyle::text_style(), 0, 0);
  ASSERT_EQ(baselines.size(), 1u);
  EXPECT_FLOAT_EQ((stacked.ascent - stacked.descent) / 2, 2.5f);
  EXPECT_FLOAT_EQ(baselines[0], 0.5f);
  EXPECT_FLOAT_EQ(stacked.width, 5);
}

// ---- Math runs ----

std::vector<layout::RunPiece> pieces_of(const MathCtx& ctx, const doc::MRun& r, MathStyle style = {}) {
  // Offsets start at 0 here. Tests that check how a later start carries into the caret stops call
  // layout_math_run themselves.
  return layout::layout_math_run(ctx, r, style, 0, {});
}

// The reference points into the box, so the box must outlive it. A box without a glyph run makes
// at(0) throw, which fails the test and avoids a read past the end.
const MathItem::GlyphRun& glyphs(const MathBox& box) { return *items_of<MathItem::GlyphRun>(box.items).at(0); }

TEST(MathRuns, LettersBecomeMathItalicOrASyntheticSlant) {
  // Three things choose the letter: the run's own style, its script, and the upright flag of the
  // surrounding style. The flag turns off the default italic, but a run that asks for italic
  // itself still gets it, as the two upright rows for x show.
  const MathCtx ctx = with_table();
  struct Case {
    const char* text;
    std::optional<doc::MathSty> sty;
    doc::MathScr scr;
    MathStyle style;
    const char* shown;
  } cases[] = {
      {"x", std::nullopt, doc::MathScr::roman, {}, "\U0001D465"},  // mathematical italic small x
      {"x", doc::MathSty::plain, doc::MathScr::roman, {}, "x"},
      {"x", doc::MathSty::bold, doc::MathScr::roman, {}, "\U0001D431"},
      {"x", std::nullopt, doc::MathScr::roman, MathStyle{MathStyle::kUpright}, "x"},
      {"x", doc::MathSty::italic, doc::MathScr::roman, MathStyle{MathStyle::kUpright}, "\U0001D465"},
      {"\u0394", std::nullopt, doc::MathScr::roman, {}, "\u0394"},  // capital Greek stays upright
      {"\u03B1", std::nullopt, doc::MathScr::roman, {}, "\U0001D6FC"},
      {"2", std::nullopt, doc::MathScr::roman, {}, "2"},
      {"R", std::nullopt, doc::MathScr::doubleStruck, {}, "\u211D"},  // not italic, the alphabet's letter
  };
  for (const auto& c : cases) {
    doc::MRun r = doc::MRun::from_text(c.text);
    r.sty = c.sty;
    r.scr = c.scr;
    const auto pieces = pieces_of(ctx, r, c.style);
    ASSERT_EQ(pieces.size(), 1u) << c.text;
    EXPECT_EQ(glyphs(pieces[0].box).text, c.shown) << c.text;
    // Where the alphabet has the letter, the character itself changes, and slanting the glyph as
    // well would tilt it twice.
    EXPECT_FALSE(glyphs(pieces[0].box).synthetic_italic) << c.text;
  }

  // A face without the italic alphabet keeps the letter and slants it.
  const auto& plain = *fdb::resolve_family("Liberation Sans", false, false).face;
  // The fallback is reached only if this face lacks the italic x. With a font that has it, the
  // checks below would test something else, so the test stops here.
  ASSERT_FALSE(plain.has_char(0x1D465));
  const MathCtx no_alphabet = MathCtx::make(plain, nullptr, 10, {}, "DejaVu Sans");
  const auto slanted = pieces_of(no_alphabet, doc::MRun::from_text("x"));
  ASSERT_EQ(slanted.size(), 1u);
  EXPECT_EQ(glyphs(slanted[0].box).text, "x");
  EXPECT_TRUE(glyphs(slanted[0].box).synthetic_italic);
}

TEST(MathRuns, OperatorsSpacesAndMarksArePiecesOfTheirOwn) {
  const MathCtx ctx = without_table();
  // Writes the left class of each piece as its number, with "&" after an alignment mark. The
  // expected strings thus depend on the numeric values of AtomClass: here 0 for letters, spaces
  // and marks, 2 for plus and minus, 4 and 5 for the opening and closing parenthesis.
  const auto classes = [](const std::vector<layout::RunPiece>& pieces) {
    std::string out;
    for (const auto& p : pieces) out += std::to_string(p.box.left_class) + (p.alignment_mark ? "&" : "") + " ";
    return out;
  };
  struct Case {
    const char* text;
    bool literal;
    const char* classes;
    const char* texts;
  } cases[] = {
      {"a+b", false, "0 2 0 ", "\U0001D44E|+|\U0001D44F|"},
      {"ab", false, "0 ", "\U0001D44E\U0001D44F|"},
      {"a-b", false, "0 2 0 ", "\U0001D44E|\u2212|\U0001D44F|"},
      {"f'(x)", false, "0 4 0 5 ", "\U0001D453\u2032|(|\U0001D465|)|"},
      {"a b", false, "0 0 0 ", "\U0001D44E|\U0001D44F|"},
      {"a&b", false, "0 0& 0 ", "\U0001D44E|\U0001D44F|"},
      {"-*'&", true, "0 ", "-*'&|"},
  };
  // Spaces and marks make a piece but no glyph run, so "a b" has three classes and two texts. A
  // hyphen turns into the minus sign and an apostrophe into a prime that stays in the piece of its
  // letter. A literal run skips both the splitting and the replacement, so "-*'&" stays one piece
  // as typed.
  for (const auto& c : cases) {
    doc::MRun r = doc::MRun::from_text(c.text);
    r.lit = c.literal;
    const auto pieces = pieces_of(ctx, r);
    EXPECT_EQ(classes(pieces), c.classes) << c.text;
    std::string shown;
    for (const auto& p : pieces) shown += texts(p.box);
    EXPECT_EQ(shown, c.texts) << c.text;
  }

  const auto plus = pieces_of(ctx, doc::MRun::from_text("a+b"));
  // The operator's character is kept on its box, while a letter's box has no value there.
  EXPECT_EQ(plus[1].box.operator_text, "+");
  EXPECT_FALSE(plus[0].box.operator_text.has_value());

  const auto spaced = pieces_of(ctx, doc::MRun::from_text("a b"));
  EXPECT_TRUE(spaced[1].box.spacing_transparent);
  EXPECT_FLOAT_EQ(spaced[1].box.width, 4);  // 0.4 em

  const auto marked = pieces_of(ctx, doc::MRun::from_text("a&b"));
  EXPECT_TRUE(marked[1].box.spacing_transparent);
  // The mark is the character at offset 1. It draws nothing, yet the caret can stand on both sides
  // of it, at 1 and 2.
  EXPECT_EQ(offsets(marked[1].box), (std::vector<std::size_t>{1, 2}));
}

TEST(MathRuns, EveryCharacterBoundaryHasACaretStopInEachPiece) {
  const MathCtx ctx = without_table();
  // The run starts at offset 5, so "ab" covers 5 to 7, "+" 7 to 8 and "c" 8 to 9. The boundaries 7
  // and 8 appear twice, once at the end of a piece and once at the start of the next.
  auto pieces = layout::layout_math_run(ctx, doc::MRun::from_text("ab+c"), {}, 5, {});
  std::vector<std::size_t> all;
  for (const auto& p : pieces) {
    const auto o = offsets(p.box);
    all.insert(all.end(), o.begin(), o.end());
    // Positions are relative to the piece: the first stop is at its left edge and the last at its
    // full width, so pieces can be moved without reworking their stops.
    EXPECT_FLOAT_EQ(p.box.caret_stops.back().x, p.box.width);
    EXPECT_FLOAT_EQ(p.box.caret_stops.front().x, 0);
    EXPECT_TRUE(p.box.char_x.empty());
  }
  EXPECT_EQ(all, (std::vector<std::size_t>{5, 6, 7, 7, 8, 8, 9}));
}

TEST(MathRuns, SizesNormalTextAndEmptyRuns) {
  const MathCtx ctx = without_table(10);
  struct Case {
    float size;
    MathStyle style;
    // Drawn sizes are held between 1 and 1638, so 0.5 becomes 1 and 5000 becomes 1638. A size of
    // 20 at script level 1 is scaled to 20 × 0.7 = 14, and one that is not a number falls back to
    // the context's 10.
    float drawn;
  } cases[] = {{0.5f, {}, 1}, {5000, {}, 1638}, {20, MathStyle{}.with_level(1), 14}, {NAN, {}, 10}};
  for (const auto& c : cases) {
    doc::MRun r = doc::MRun::from_text("x");
    r.size = c.size;
    EXPECT_FLOAT_EQ(glyphs(pieces_of(ctx, r, c.style).at(0).box).size, c.drawn) << c.size;
  }

  // Normal text keeps its hyphen and its space as typed. The run names a math font, yet its glyphs
  // come from the text family given to the context.
  doc::MRun text = doc::MRun::from_text("a-b c");
  text.nor = true;
  text.font = "cambria math";
  const auto normal = pieces_of(ctx, text);
  ASSERT_EQ(normal.size(), 1u);  // never split
  EXPECT_EQ(glyphs(normal[0].box).text, "a-b c");
  EXPECT_EQ(glyphs(normal[0].box).face->family, "DejaVu Sans");

  // An empty math run gives no pieces at all, while an empty normal text run still gives one, with
  // a single stop at its start offset 3, so the caret has a place to stand.
  EXPECT_TRUE(pieces_of(ctx, doc::MRun::from_text("")).empty());
  doc::MRun empty_text = doc::MRun::from_text("");
  empty_text.nor = true;
  const auto one = layout::layout_math_run(ctx, empty_text, {}, 3, {});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(offsets(one[0].box), (std::vector<std::size_t>{3}));
}

// ---- The node walk ----

std::vector<const MathItem::Rule*> screen_lines(const MathBox& box) {
  // Looks one level down, into the editing-only items, and leaves out rules that stand directly in
  // the box. The pointers refer to the box's own items, so the box must stay alive while they are
  // used.
  std::vector<const MathItem::Rule*> out;
  for (const auto* e : items_of<MathItem::EditingOnly>(box.items)) {
    for (const auto* l : items_of<MathItem::Rule>(e->item)) out.push_back(l);
  }
  return out;
}

TEST(MathWalk, EmptyArgumentsShowADottedScreenOnlyOutline) {
  MathCtx ctx = without_table(10);
  // The numerator is empty and the denominator is not, so exactly one outline of four lines is
  // expected. In text style the numerator is at script level 1, which makes its em 10 × 0.7 = 7.
  const MathBox box = layout::layout_math_list(ctx, {frac({}, {run("b")})}, MathStyle::text_style(), 0);
  const auto lines = screen_lines(box);
  ASSERT_EQ(lines.size(), 4u);
  for (const auto* l : lines) {
    EXPECT_EQ(l->style, 1);  // dotted
    EXPECT_EQ(l->color, (doc::Rgb{0x60, 0x60, 0x60}));
    EXPECT_FLOAT_EQ(l->width, 0.4f);  // 0.035 em at 7 pt is thinner than the minimum
  }
  // The numerator's placeholder is 0.56 em of the numerator style (7 pt) wide inside.
  EXPECT_NEAR(std::fabs(lines[0]->x1 - lines[0]->x0), 0.56f * 7, 1e-4);
  // A path of one step means a stop inside an argument of the fraction. The first such stop must
  // lie in the numerator, node 0 and slot 0, so the empty argument can still be typed into.
  const auto stop = std::find_if(box.caret_stops.begin(), box.caret_stops.end(),
                                 [](const layout::CaretStop& s) { return s.pos.path.size() == 1; });
  ASSERT_NE(stop, box.caret_stops.end());
  EXPECT_EQ(stop->pos.path[0], (doc::MathStep{0, 0}));
  EXPECT_NEAR(stop->ascent + stop->descent, (0.72f + 0.22f) * 7, 1e-4);
}

TEST(MathWalk, OffsetsGroupsAndPhantoms) {
  MathCtx ctx = without_table(10);
  doc::MPhant hidden;
  hidden.show = false;
  hidden.e = {run("www")};
  // Copied after show and the content are set, so the two phantoms differ in zero_wid alone.
  doc::MPhant flat = hidden;
  flat.zero_wid = true;
  const doc::MList nodes{run("ab&c"), frac({run("x")}, {run("y")}), doc::MNode(hidden), doc::MNode(flat)};
  const auto atoms = layout::layout_equation(ctx, nodes, MathStyle::text_style(), 0);
  ASSERT_EQ(atoms.size(), 6u);  // ab, &, c, the fraction, two phantoms
  // The group number goes up at the alignment mark, and the mark itself belongs to the new group:
  // "ab" is in group 0, and everything from "&" on is in group 1.
  std::vector<std::uint64_t> groups;
  for (const auto& a : atoms) groups.push_back(a.group);
  EXPECT_EQ(groups, (std::vector<std::uint64_t>{0, 1, 1, 1, 1, 1}));

  // The fraction follows four characters: its stops are at offsets 4 and 5 of the top list.
  std::vector<std::size_t> top;
  // Stops with an empty path belong to the top list; those inside the numerator and denominator
  // are skipped. In the top list the whole fraction counts as one position.
  for (const auto& s : atoms[3].box.caret_stops) {
    if (s.pos.path.empty()) top.push_back(s.pos.off);
  }
  EXPECT_EQ(top, (std::vector<std::size_t>{4, 5}));

  // A hidden phantom draws nothing but keeps the width of its content and its caret stops. The
  // second one gives up the width too.
  EXPECT_TRUE(atoms[4].box.items.empty());
  EXPECT_GT(atoms[4].box.width, 0);
  EXPECT_FALSE(atoms[4].box.caret_stops.empty());
  EXPECT_EQ(atoms[5].box.width, 0);
}

TEST(MathWalk, NestingAndSizeBoundsCutTheEquationSilently) {
  // 33 fractions nested in numerators: the innermost is an empty box, while the run beside it
  // at the same depth still shows.
  doc::MList inner{frac({run("z")}, {run("1")}), run("q")};
  // Each turn wraps the whole list in the numerator of a new fraction. After 32 turns the starting
  // list lies 32 numerators deep: q is laid out there, while z, in the 33rd fraction, is one level
  // further and is dropped.
  for (int i = 0; i < 32; ++i) inner = {frac(std::move(inner), {run("1")})};
  MathCtx ctx = without_table(10);
  const MathBox deep = layout::layout_math_list(ctx, inner, MathStyle::display_style(), 0);
  EXPECT_EQ(items_of<MathItem::FilledRect>(deep.items).size(), 32u);  // one rule per laid-out fraction
  const std::string shown = texts(deep);
  EXPECT_NE(shown.find("\U0001D45E"), std::string::npos);  // q
  EXPECT_EQ(shown.find("\U0001D467"), std::string::npos);  // z

  // More than 200,000 nodes: the atoms made before the cut stay.
  doc::MPhant empty;
  const doc::MList many(200005, doc::MNode(empty));
  // The count of nodes stays in the context. Once the limit is reached, the same context lays out
  // nothing more, not even the single x below, so this part needs a fresh context of its own.
  MathCtx big = without_table(10);
  const auto atoms = layout::layout_equation(big, many, MathStyle::text_style(), 0);
  EXPECT_EQ(atoms.size(), 200000u);
  EXPECT_TRUE(layout::layout_equation(big, {run("x")}, MathStyle::text_style(), 0).empty());
}

// ---- Stretchy glyphs ----

class Stretchy : public ::testing::Test {
 protected:
  // Must stay the first member: the glyph ids below are initialised from its face, and members are
  // initialised in the order of their declaration.
  MathCtx ctx = with_table(10);  // 10 pt: a point is 100 font units at 1000 units per em
  // Three glyphs that serve as labels for the variants and parts. The lengths in the constructions
  // are made up by the tests and need not match the real glyphs.
  std::uint32_t g1 = ctx.face->glyph_id(U'(');
  std::uint32_t g2 = ctx.face->glyph_id(U')');
  std::uint32_t g3 = ctx.face->glyph_id(U'|');

  float units(float pt) const { return pt * ctx.units_per_em / 10; }
  // Reads the first glyph run of the box, so a stretched glyph has to be a single run for the ids
  // to compare.
  std::vector<std::uint32_t> glyph_ids(const MathBox& box) const {
    std::vector<std::uint32_t> out;
    for (const auto& g : glyphs(box).glyphs) out.push_back(g.glyph);
    return out;
  }
};

TEST_F(Stretchy, VariantsWithinOneFontUnitAndAssemblies) {
  fdb::GlyphConstruction variants;
  variants.variants = {{g1, 1000}, {g2, 1500}};
  const float pt = 10.0f / ctx.units_per_em;  // one font unit in points
  // A target of 1000.5 units still accepts the variant of 1000, which is less than one unit short.
  // At 1002 the gap is too large and the next variant is taken.
  EXPECT_EQ(glyph_ids(*layout::assemble_stretchy(ctx, variants, 0, 1000.5f * pt, 10, true)),
            (std::vector<std::uint32_t>{g1}));
  EXPECT_EQ(glyph_ids(*layout::assemble_stretchy(ctx, variants, 0, 1002 * pt, 10, true)),
            (std::vector<std::uint32_t>{g2}));
  EXPECT_EQ(glyph_ids(*layout::assemble_stretchy(ctx, variants, 0, 90000 * pt, 10, true)),
            (std::vector<std::uint32_t>{g2}));  // no parts: never beyond the last variant
  // With neither variants nor parts there is nothing to build from, and the result has no value.
  EXPECT_FALSE(layout::assemble_stretchy(ctx, {}, 0, 10, 10, true).has_value());

  fdb::GlyphConstruction fixed;
  // Neither part can repeat, so the assembly stays at these two glyphs however large the target
  // is.
  fixed.parts = {{g1, 0, 0, 500, false}, {g2, 0, 0, 500, false}};
  EXPECT_EQ(glyph_ids(*layout::assemble_stretchy(ctx, fixed, 0, 90000 * pt, 10, true)),
            (std::vector<std::uint32_t>{g1, g2}));

  fdb::GlyphConstruction extended;
  extended.parts = {{g1, 0, 50, 500, false}, {g3, 50, 50, 100, true}, {g2, 50, 0, 500, false}};
  // The number of repeats is capped: a target far out of reach gives the two ends and 100 copies
  // of the middle part, 102 glyphs.
  EXPECT_EQ(glyph_ids(*layout::assemble_stretchy(ctx, extended, 10, 1e9f * pt, 10, true)).size(), 102u);
  // 1000 + r·100 − (r + 1)·10 ≥ 1500 first holds at r = 6.
  const auto six = layout::assemble_stretchy(ctx, extended, 10, 1500 * pt, 10, true);
  // At r = 5 the length is 1000 + 500 − 60 = 1440, too short; at r = 6 it is 1000 + 600 − 70 =
  // 1530. With both ends that makes 8 glyphs, and the 30 units too many are taken up by wider
  // overlaps at the 7 joints.
  EXPECT_EQ(glyph_ids(*six).size(), 8u);
  EXPECT_NEAR(six->ascent, 1500 * pt, 1e-3);  // the excess is shared by the joints

  // Connectors shorter than the shared overlap limit it: 500 + 500 − 30.
  fdb::GlyphConstruction short_joint;
  short_joint.parts = {{g1, 0, 30, 500, false}, {g2, 30, 0, 500, false}};
  // Coming down to 400 would take an overlap of 600 at the only joint, but the connectors allow
  // 30, so the result stays longer than the target.
  EXPECT_NEAR(layout::assemble_stretchy(ctx, short_joint, 20, 400 * pt, 10, true)->ascent, 970 * pt, 1e-3);
  // One glyph: no joint.
  fdb::GlyphConstruction one;
  one.parts = {{g1, 0, 0, 300, false}};
  EXPECT_NEAR(layout::assemble_stretchy(ctx, one, 20, 2000 * pt, 10, true)->ascent, 300 * pt, 1e-3);
  // Horizontally the length is the width.
  EXPECT_NEAR(layout::assemble_stretchy(ctx, short_joint, 20, 400 * pt, 10, false)->width, 970 * pt, 1e-3);
}

TEST_F(Stretchy, FencesGrowAroundTheAxisOrTheContent) {
  const float em = 10;
  const float axis = layout::math_constant(ctx, layout::MathConstant::AxisHeight, em);
  // The content is 34 high, but with growing turned off the parenthesis keeps its own size, well
  // under 20.
  const MathBox natural = layout::delimiter_box(ctx, U'(', 30, 4, {}, false, false);
  EXPECT_LT(natural.ascent + natural.descent, 20);

  const MathBox grown = layout::delimiter_box(ctx, U'(', 30, 4, {}, true, false);
  // A fence centred on the axis must cover the farther side of the content twice. With an axis at
  // 2.5, for example, the sides are 27.5 and 6.5, so it needs 55, although the content is just 34
  // high.
  const float wanted = 2 * std::max(30 - axis, 4 + axis);
  EXPECT_GE(grown.ascent + grown.descent, wanted - 0.2f);
  EXPECT_NEAR((grown.ascent - grown.descent) / 2, axis, 0.05f);

  // In this mode the fence follows the content and not the axis: 30 + 4 = 34 high, with its middle
  // at (30 − 4) / 2 = 13.
  const MathBox matched = layout::delimiter_box(ctx, U'(', 30, 4, {}, true, true);
  EXPECT_GE(matched.ascent + matched.descent, 34 - 0.2f);
  EXPECT_NEAR((matched.ascent - matched.descent) / 2, 13, 0.05f);

  // Without a table the fence keeps its natural size.
  const MathCtx plain = without_table(10);
  const MathBox kept = layout::delimiter_box(plain, U'(', 30, 4, {}, true, false);
  EXPECT_FLOAT_EQ(kept.ascent + kept.descent, natural.ascent + natural.descent);
}

// ---- Scripts, limits and operators ----

MathBox block(float width, float ascent, float descent) {
  // The one rectangle fills the box exactly, from its descent to its ascent, so after layout the
  // rectangle tells where the box was put.
  MathBox b;
  b.width = width;
  b.ascent = ascent;
  b.descent = descent;
  b.items.push_back({MathItem::FilledRect{0, -descent, width, ascent + descent, {}}});
  return b;
}

// Where the i-th rectangle of the box stands: its lower-left corner.
std::pair<float, float> corner(const MathBox& box, std::size_t i) {
  // Counts rectangles in drawing order and skips other items. An index past the last one throws
  // and fails the test.
  const auto* r = items_of<MathItem::FilledRect>(box.items).at(i);
  return {r->x, r->y};
}

TEST(MathScripts, ShiftsGapsAndSpaceAfterScript) {
  const MathCtx ctx = without_table(10);
  const MathStyle text = MathStyle::text_style();
  struct Case {
    const char* name;
    MathBox base;
    std::optional<MathBox> sub, sup;
    MathStyle style;
    bool simple;
    float sup_y, sub_y, width;
  } cases[] = {
      {"superscript", block(5, 7, 0), std::nullopt, block(3, 5, 0), text, true, 3.6f, 0, 8.5f},
      {"cramped", block(5, 7, 0), std::nullopt, block(3, 5, 0), text.cramped_style(), true, 2.9f, 0, 8.5f},
      {"deep superscript", block(5, 7, 0), std::nullopt, block(3, 5, 3), text, true, 4.1f, 0, 8.5f},
      {"tall base", block(5, 20, 0), std::nullopt, block(3, 5, 0), text, false, 17.5f, 0, 8.5f},
      {"tall simple base", block(5, 20, 0), std::nullopt, block(3, 5, 0), text, true, 3.6f, 0, 8.5f},
      {"subscript", block(5, 7, 4), block(2, 5, 0), std::nullopt, text, false, 0, -4.5f, 7.5f},
      // Both: the gap 3.6 − (5 − 2) is below 2, so the subscript drops by 1.4.
      {"both", block(5, 7, 0), block(2, 5, 0), block(3, 5, 0), text, true, 3.6f, -3.4f, 8.5f},
      {"zero-width script", block(5, 7, 0), std::nullopt, block(0, 5, 0), text, true, 3.6f, 0, 5},
  };
  for (auto& c : cases) {
    const bool has_sub = c.sub.has_value(), has_sup = c.sup.has_value();
    // An attached script widens the base by its own width plus 0.5: 5 + 3 + 0.5 = 8.5. With two
    // scripts the wider one counts, and a script of zero width adds nothing. A tall base lifts the
    // superscript to 17.5, or 2.5 below its top, unless the base is simple; then its height is
    // ignored and the shift stays 3.6.
    const MathBox out = layout::attach_scripts(ctx, c.base, c.sub, c.sup, c.style, c.simple);
    EXPECT_NEAR(out.width, c.width, 1e-4) << c.name;
    std::size_t i = 1;
    // Rectangle 0 is the base, then comes the superscript if there is one, then the subscript. The
    // expected y is a baseline, so the descent is taken off to get the corner: for the deep
    // superscript 4.1 − 3 = 1.1.
    if (has_sup) { EXPECT_NEAR(corner(out, i++).second, c.sup_y - c.sup->descent, 1e-4) << c.name; }
    if (has_sub) { EXPECT_NEAR(corner(out, i).second, c.sub_y - c.sub->descent, 1e-4) << c.name; }
  }

  // The superscript starts after the base's italic correction, the subscript does not.
  MathBox slanted = block(5, 7, 0);
  slanted.italic_correction = 1;
  const MathBox both = layout::attach_scripts(ctx, slanted, block(2, 1, 0), block(2, 1, 0), text, true);
  EXPECT_FLOAT_EQ(corner(both, 1).first, 6);
  EXPECT_FLOAT_EQ(corner(both, 2).first, 5);
}

doc::MNode nary(char32_t chr, doc::MList sub, doc::MList sup, doc::MList e) {
  doc::MNary n;
  n.chr = chr;
  n.sub = std::move(sub);
  n.sup = std::move(sup);
  n.e = std::move(e);
  return n;
}

// The x middle and the bottom of the limits of an operator: (lower, upper).
std::pair<layout::CaretStop, layout::CaretStop> limit_stops(const MathBox& op) {
  // The stop at offset 0 stands before the first character, so its x is where the limit starts.
  // Slot 0 is the lower limit and slot 1 the upper. A limit without such a stop leaves its result
  // at the default values.
  layout::CaretStop lower, upper;
  for (const auto& s : op.caret_stops) {
    if (s.pos.path.size() == 1 && s.pos.path[0].slot == 0 && s.pos.off == 0) lower = s;
    if (s.pos.path.size() == 1 && s.pos.path[0].slot == 1 && s.pos.off == 0) upper = s;
  }
  return {lower, upper};
}

TEST(MathScripts, SumLimitsStackInDisplayAndIntegralLimitsStayAtTheSide) {
  struct Case {
    char32_t chr;
    MathStyle style;
    bool stacked;
  } cases[] = {
      {U'\u2211', MathStyle::display_style(), true},
      {U'\u2211', MathStyle::text_style(), false},
      {U'\u222B', MathStyle::display_style(), false},
  };
  for (const auto& c : cases) {
    for (bool table : {false, true}) {
      MathCtx ctx = table ? with_table(10) : without_table(10);
      // The operator is laid out directly and not through layout_math_list, so the test has to put
      // the index of the node, 0, on the stack itself.
      ctx.index_stack.push_back(0);
      const auto boxes = layout::layout_nary_or_func(ctx, nary(c.chr, {run("k")}, {run("n")}, {run("x")}), c.style, 1);
      // The first box is the operator with its limits, the second its operand.
      ASSERT_EQ(boxes.size(), 2u);
      const MathBox& op = boxes[0];
      EXPECT_EQ(op.left_class, static_cast<std::uint8_t>(AtomClass::Op));
      const auto [lower, upper] = limit_stops(op);
      if (c.stacked) {
        EXPECT_GT(upper.y, 0) << table;
        EXPECT_LT(lower.y, 0) << table;
        EXPECT_LT(upper.x, op.width / 2) << table;  // starts left of the middle: centred above
      } else {
        // Scripts at the right of the operator glyph.
        EXPECT_GT(upper.x, op.width / 2) << table;
        // The bound is looser than for the upper limit because a subscript is not moved by the
        // base's italic correction and may start further left.
        EXPECT_GT(lower.x, op.width / 3) << table;
      }
    }
  }
}

TEST(MathScripts, HiddenLimitsAndFunctionNames) {
  MathCtx ctx = without_table(10);
  ctx.index_stack.push_back(0);
  doc::MNary hidden = std::get<doc::MNary>(nary(U'\u2211', {run("k")}, {run("n")}, {run("x")}));
  hidden.sub_hide = hidden.sup_hide = true;
  const auto boxes = layout::layout_nary_or_func(ctx, hidden, MathStyle::display_style(), 1);
  // Both limits have content, so a stop with a path would mean that a hidden limit was laid out
  // after all.
  for (const auto& s : boxes[0].caret_stops) EXPECT_EQ(s.pos.path.size(), 0u);

  doc::MFunc f;
  f.name = {run("sin")};
  f.e = {run("x")};
  const auto func = layout::layout_nary_or_func(ctx, f, MathStyle::text_style(), 1);
  ASSERT_EQ(func.size(), 2u);
  // The name of a function is set upright, while its argument becomes mathematical italic as in
  // any other run.
  EXPECT_EQ(texts(func[0]), "sin|");
  EXPECT_EQ(texts(func[1]), "\U0001D465|");
  EXPECT_EQ(func[0].right_class, static_cast<std::uint8_t>(AtomClass::Op));
}

}  // namespace
