// Equation structures laid out without a MATH table, where every length is an exact fraction
// of the em: fractions, radicals, accents, bars, border boxes, group characters, matrices and
// equation arrays; then the equation-number split and the caret lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layout/math/equation_inline.h"
#include "math_fixture.h"

namespace {

using layout::MathBox;
using layout::MathCtx;
using layout::MathItem;
using layout::MathStyle;

using math_test::items_of;
using math_test::run;
constexpr auto plain_ctx = math_test::without_table;
constexpr auto table_ctx = math_test::with_table;

// The glyph runs of a box by their text.
const MathItem::GlyphRun* run_of(const MathBox& box, const std::string& text) {
  for (const auto* g : items_of<MathItem::GlyphRun>(box.items)) {
    if (g->text == text) return g;
  }
  return nullptr;
}

std::size_t screen_items(const MathBox& box) { return items_of<MathItem::EditingOnly>(box.items).size(); }

MathBox lay(MathCtx& ctx, doc::MNode node, MathStyle style = MathStyle::text_style()) {
  return layout::layout_math_list(ctx, {std::move(node)}, style, 0);
}

constexpr const char* kA = "\U0001D44E";  // mathematical italic a
constexpr const char* kB = "\U0001D44F";

// ---- Fractions ----

TEST(MathFractions, BarFractionsInTextAndDisplayStyle) {
  for (const MathStyle style : {MathStyle::text_style(), MathStyle::display_style()}) {
    MathCtx ctx = plain_ctx(10);
    doc::MFrac f;
    f.num = {run("a")};
    f.den = {run("bb")};
    const MathBox box = lay(ctx, f, style);
    const auto* num = run_of(box, kA);
    const auto* den = run_of(box, std::string(kB) + kB);
    ASSERT_TRUE(num && den);
    const bool display = style.display();
    EXPECT_FLOAT_EQ(num->size, display ? 10 : 7);  // one script level down inline
    EXPECT_GE(num->glyphs[0].y, (display ? 6.8f : 3.9f) - 1e-4f);
    EXPECT_LE(den->glyphs[0].y, (display ? -6.9f : -3.4f) + 1e-4f);
    const auto rules = items_of<MathItem::FilledRect>(box.items);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_FLOAT_EQ(rules[0]->h, 0.5f);                 // 0.05 em
    EXPECT_FLOAT_EQ(rules[0]->y + rules[0]->h / 2, 2.5f);  // centred on the axis
    EXPECT_FLOAT_EQ(rules[0]->x, 0.4f);                 // 0.04 em short of the edge
    EXPECT_NEAR(rules[0]->w, box.width - 0.8f, 1e-4);
    // The wider argument has 0.08 em each side.
    EXPECT_NEAR(den->glyphs[0].x, 0.8f, 1e-4);
  }
  // At 4 pt the rule keeps its minimum thickness.
  MathCtx small = plain_ctx(4);
  doc::MFrac f;
  f.num = {run("a")};
  f.den = {run("b")};
  EXPECT_FLOAT_EQ(items_of<MathItem::FilledRect>(lay(small, f).items)[0]->h, 0.4f);
}

TEST(MathFractions, StackedSkewedAndLinearForms) {
  MathCtx ctx = table_ctx(10);
  doc::MFrac stacked;
  stacked.kind = doc::FracKind::noBar;
  stacked.num = {run("a")};
  stacked.den = {run("b")};
  const MathBox nobar = lay(ctx, stacked);
  EXPECT_TRUE(items_of<MathItem::FilledRect>(nobar.items).empty());
  EXPECT_GT(run_of(nobar, kA)->glyphs[0].y, 0);
  EXPECT_LT(run_of(nobar, kB)->glyphs[0].y, 0);

  doc::MFrac skewed = stacked;
  skewed.kind = doc::FracKind::skewed;
  const MathBox slash_box = lay(ctx, skewed, MathStyle::text_style().with_level(1));
  const auto* slash = run_of(slash_box, "\u2044");
  ASSERT_NE(slash, nullptr);
  EXPECT_FLOAT_EQ(slash->size, 10 * layout::math_scale(ctx, 1));  // the node's em
  EXPECT_LT(run_of(slash_box, kA)->glyphs[0].x, slash->glyphs[0].x);
  EXPECT_GT(run_of(slash_box, kB)->glyphs[0].x, slash->glyphs[0].x);

  doc::MFrac linear = stacked;
  linear.kind = doc::FracKind::linear;
  const MathBox in_line = lay(ctx, linear);
  ASSERT_NE(run_of(in_line, "/"), nullptr);
  EXPECT_FLOAT_EQ(run_of(in_line, kA)->glyphs[0].y, 0);
  EXPECT_FLOAT_EQ(run_of(in_line, "/")->size, 10);  // the current style: no level change
}

// ---- Scripts and radicals ----

TEST(MathScriptNodes, MissingScriptsHaveNoPlaceholderAndPreScriptsStandLeft) {
  MathCtx ctx = plain_ctx(10);
  doc::MScript sub;
  sub.kind = doc::ScriptKind::sub;
  sub.base = {run("a")};
  sub.sub = {run("b")};
  EXPECT_EQ(screen_items(lay(ctx, sub)), 0u);  // no superscript box at all
  sub.sub.clear();
  EXPECT_EQ(screen_items(lay(ctx, sub)), 4u);  // the empty subscript's outline

  doc::MScript pre;
  pre.kind = doc::ScriptKind::pre;
  pre.base = {run("(")};
  pre.sub = {run("a")};
  pre.sup = {run("b")};
  const MathBox box = lay(ctx, pre);
  EXPECT_GT(run_of(box, "(")->glyphs[0].x, run_of(box, kA)->glyphs[0].x);
  EXPECT_EQ(box.left_class, static_cast<std::uint8_t>(layout::AtomClass::Open));  // spaces like its base
}

TEST(MathRadicals, SignDegreeAndRule) {
  MathCtx ctx = plain_ctx(10);
  doc::MRad hidden;
  hidden.deg_hide = true;
  hidden.e = {run("x")};
  const MathBox plain = lay(ctx, hidden);
  const auto* sign = run_of(plain, "\u221A");
  ASSERT_NE(sign, nullptr);
  EXPECT_FLOAT_EQ(sign->glyphs[0].x, 0);
  const auto rules = items_of<MathItem::FilledRect>(plain.items);
  ASSERT_EQ(rules.size(), 1u);
  // The rule's top meets the sign's top; the ascent reaches 0.05 em above it.
  EXPECT_NEAR(plain.ascent, rules[0]->y + rules[0]->h + 0.5f, 1e-4);

  doc::MRad with_degree = hidden;
  with_degree.deg_hide = false;
  const MathBox empty_degree = lay(ctx, with_degree);
  const auto lines = items_of<MathItem::EditingOnly>(empty_degree.items);
  ASSERT_EQ(lines.size(), 4u);  // a placeholder in script-script style: 0.56 × 5 pt inside
  const auto* bottom = std::get_if<MathItem::Rule>(&lines[0]->item[0].value);
  EXPECT_NEAR(bottom->x1 - bottom->x0, 2.8f, 1e-4);
  // A narrow degree never moves the sign left of 0.
  EXPECT_GE(run_of(empty_degree, "\u221A")->glyphs[0].x, 0);

  with_degree.deg = {run("12345")};
  const MathBox wide = lay(ctx, with_degree);
  EXPECT_GT(run_of(wide, "\u221A")->glyphs[0].x, 1);  // pushed right
}

// ---- Accents, bars, borders, group characters ----

TEST(MathDecorations, AccentsAndBars) {
  MathCtx ctx = plain_ctx(10);
  doc::MAcc over;
  over.chr = 0x0305;
  over.e = {run("")};  // a base of width 0
  const MathBox nothing = lay(ctx, over);
  EXPECT_TRUE(items_of<MathItem::FilledRect>(nothing.items).empty());
  EXPECT_EQ(nothing.width, 0);

  over.e = {run("ab")};
  const MathBox line = lay(ctx, over);
  const auto rules = items_of<MathItem::FilledRect>(line.items);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_NEAR(line.ascent, rules[0]->y + rules[0]->h, 1e-4);  // no extra ascender

  doc::MBar bar;
  bar.top = true;
  bar.e = {run("ab")};
  const MathBox overbar = lay(ctx, bar);
  const auto bar_rule = items_of<MathItem::FilledRect>(overbar.items);
  ASSERT_EQ(bar_rule.size(), 1u);
  EXPECT_NEAR(overbar.ascent, bar_rule[0]->y + bar_rule[0]->h + 0.5f, 1e-4);  // plus 0.05 em
  bar.top = false;
  const MathBox underbar = lay(ctx, bar);
  const auto under = items_of<MathItem::FilledRect>(underbar.items);
  ASSERT_EQ(under.size(), 1u);
  EXPECT_NEAR(underbar.descent, -under[0]->y + 0.5f, 1e-4);

  // A hat over one letter is centred on the letter's own attachment point.
  MathCtx math = table_ctx(10);
  doc::MAcc hat;
  hat.chr = 0x0302;
  hat.e = {run("x")};
  const MathBox hatted = lay(math, hat);
  ASSERT_EQ(items_of<MathItem::GlyphRun>(hatted.items).size(), 2u);
  const MathBox letter = lay(math, run("x"));
  EXPECT_FLOAT_EQ(hatted.width, letter.width);  // the base's width, whatever the accent's
  EXPECT_GT(hatted.ascent, letter.ascent + 1);  // the hat stands above the letter

  // A right arrow above a wide base stretches; a hat never does.
  doc::MAcc arrow;
  arrow.chr = 0x20D7;
  arrow.e = {run("abcdefgh")};
  const MathBox arrowed = lay(math, arrow);
  const auto* arrow_run = items_of<MathItem::GlyphRun>(arrowed.items).back();
  float right = 0;
  for (const auto& g : arrow_run->glyphs) right = std::max(right, g.x);
  EXPECT_GT(arrow_run->glyphs.size() > 1 ? right : 0.0f, 0.0f);
  hat.e = arrow.e;
  EXPECT_EQ(items_of<MathItem::GlyphRun>(lay(math, hat).items).back()->glyphs.size(), 1u);
}

TEST(MathDecorations, BorderBoxesAndGroupCharacters) {
  MathCtx ctx = plain_ctx(10);
  doc::MBorderBox border;
  border.e = {run("a")};
  const MathBox framed = lay(ctx, border);
  const float base = lay(ctx, run("a")).width;
  EXPECT_NEAR(framed.width, base + 2 * 1.2f + 2 * 0.5f, 1e-4);  // margin 0.12 em, lines 0.05 em
  EXPECT_EQ(items_of<MathItem::FilledRect>(framed.items).size(), 4u);

  border.hide = {true, true, true, true};
  border.strike = {true, false, false, true};
  const MathBox hidden = lay(ctx, border);
  EXPECT_TRUE(items_of<MathItem::FilledRect>(hidden.items).empty());
  EXPECT_EQ(items_of<MathItem::Rule>(hidden.items).size(), 2u);
  EXPECT_FLOAT_EQ(hidden.width, framed.width);  // the frame's room stays
  EXPECT_FLOAT_EQ(hidden.ascent, framed.ascent);

  doc::MGroupChr brace;
  brace.e = {run("abc")};
  const MathBox under = lay(ctx, brace);
  const auto* chr = run_of(under, "\u23DF");
  ASSERT_NE(chr, nullptr);
  EXPECT_LT(chr->glyphs[0].y, 0);
  brace.top = true;
  EXPECT_GT(run_of(lay(ctx, brace), "\u23DF")->glyphs[0].y, 0);
}

// ---- Matrices ----

TEST(MathMatrices, ColumnsJustifyAndRowsAreBounded) {
  MathCtx ctx = plain_ctx(10);
  doc::MMatrix m;
  m.rows = {{{run("a")}, {run("b")}}, {{run("aaa")}, {run("bbb")}}};
  m.col_jc = {doc::ColJc::right};
  const MathBox box = lay(ctx, m);
  const auto* a = run_of(box, kA);
  const auto* aaa = run_of(box, std::string(kA) + kA + kA);
  const float wa = lay(ctx, run("a")).width, waaa = lay(ctx, run("aaa")).width;
  EXPECT_NEAR(a->glyphs[0].x, waaa - wa, 1e-4);  // right-justified
  ASSERT_NE(aaa, nullptr);
  EXPECT_NEAR(aaa->glyphs[0].x, 0, 1e-4);  // the widest entry fills the column
  const float wb = lay(ctx, run("b")).width, wbbb = lay(ctx, run("bbb")).width;
  EXPECT_NEAR(run_of(box, kB)->glyphs[0].x, waaa + 8 + (wbbb - wb) / 2, 1e-4);  // centred after a 0.8 em gap
  EXPECT_NEAR(box.width, waaa + 8 + wbbb, 1e-4);

  // 1,001 rows of 70 cells: 1,000 rows of 64 cells, slots counted over all 70.
  doc::MMatrix big;
  big.rows.assign(1001, std::vector<doc::MList>(70, doc::MList{}));
  const auto atoms = layout::layout_equation(ctx, {doc::MNode(big)}, MathStyle::text_style(), 0);
  ASSERT_EQ(atoms.size(), 1u);
  std::size_t cells = 0, max_slot = 0;
  for (const auto& s : atoms[0].box.caret_stops) {
    if (s.pos.path.size() != 1) continue;
    ++cells;
    max_slot = std::max(max_slot, s.pos.path[0].slot);
  }
  EXPECT_EQ(cells, 1000u * 64);
  EXPECT_EQ(max_slot, 999u * 70 + 63);
}

// ---- Equation arrays ----

std::vector<doc::MList> rows_of(std::initializer_list<const char*> texts) {
  std::vector<doc::MList> rows;
  for (const char* t : texts) rows.push_back(*t ? doc::MList{run(t)} : doc::MList{});
  return rows;
}

// The x of the first glyph run showing `text`.
float x_of(const MathBox& box, const std::string& text) {
  const auto* r = run_of(box, text);
  return r ? r->glyphs[0].x : NAN;
}

TEST(MathArrays, RowsAlignOnTheirMarks) {
  MathCtx ctx = plain_ctx(10);
  ctx.index_stack.push_back(0);
  auto rows = rows_of({"a&=b", "aaa&=bb"});
  auto [box, baselines] = layout::layout_eq_array(ctx, rows, MathStyle::display_style(), 1);
  // Both "=" start where the first column ends (right-aligned before, left-aligned after).
  std::vector<float> eq;
  for (const auto* g : items_of<MathItem::GlyphRun>(box.items)) {
    if (g->text == "=") eq.push_back(g->glyphs[0].x);
  }
  ASSERT_EQ(eq.size(), 2u);
  EXPECT_NEAR(eq[0], eq[1], 1e-4);
  ASSERT_EQ(baselines.size(), 2u);
  // The relation after "&" keeps its thick space inside the second column.
  const float w_aaa = layout::layout_math_list(ctx, {run("aaa")}, MathStyle::display_style(), 0).width;
  EXPECT_NEAR(eq[0], w_aaa + 10.0f * 5 / 18, 1e-3);

  // Without marks: one column, every row centred on the widest.
  auto centred_rows = rows_of({"a", "aaa"});
  auto [centred, lines] = layout::layout_eq_array(ctx, centred_rows, MathStyle::display_style(), 1);
  const float wa = layout::layout_math_list(ctx, {run("a")}, MathStyle::display_style(), 0).width;
  EXPECT_NEAR(x_of(centred, kA), (w_aaa - wa) / 2, 1e-4);
  EXPECT_NEAR(lines[0] - lines[1], 11, 1e-4);  // short rows: a pitch of 1.1 em

  // Four columns: right, left, right, left.
  auto four = rows_of({"a&b&c&d", "aa&bb&cc&dd"});
  auto [grid, grid_lines] = layout::layout_eq_array(ctx, four, MathStyle::display_style(), 1);
  const float wcc = layout::layout_math_list(ctx, {run("cc")}, MathStyle::display_style(), 0).width;
  const float wc = layout::layout_math_list(ctx, {run("c")}, MathStyle::display_style(), 0).width;
  EXPECT_NEAR(x_of(grid, "\U0001D450") - x_of(grid, "\U0001D450\U0001D450"), wcc - wc, 1e-4);
  EXPECT_NEAR(x_of(grid, "\U0001D451"), x_of(grid, "\U0001D451\U0001D451"), 1e-4);
}

TEST(MathArrays, BoundsOnGroupsAndRows) {
  MathCtx ctx = plain_ctx(10);
  ctx.index_stack.push_back(0);
  // Everything from the 64th group's start on stays in the last group: the first row's
  // groups 63 to 70 (one x each) and the second row's group 64 (sixteen y) share column 63.
  std::string first = "a", second = "a";
  for (int i = 0; i < 70; ++i) first += "&x";
  for (int i = 0; i < 64; ++i) second += "&";
  second += "yyyyyyyyyyyyyyyy";
  auto wide = rows_of({first.c_str(), second.c_str()});
  auto [box, baselines] = layout::layout_eq_array(ctx, wide, MathStyle::text_style(), 1);
  EXPECT_EQ(baselines.size(), 2u);
  const auto width = [&](const char* t) {
    return layout::layout_math_list(ctx, {run(t)}, MathStyle::text_style(), 0).width;
  };
  EXPECT_NEAR(box.width, width("a") + 62 * width("x") + width("yyyyyyyyyyyyyyyy"), 1e-3);

  // An empty row shows a placeholder and keeps its pitch; 1,001 rows lay out 1,000.
  auto with_empty = rows_of({"a", "", "b"});
  auto [holes, hole_lines] = layout::layout_eq_array(ctx, with_empty, MathStyle::text_style(), 1);
  EXPECT_EQ(screen_items(holes), 4u);
  EXPECT_NEAR(hole_lines[0] - hole_lines[1], 11, 1e-4);
  std::vector<doc::MList> many(1001, doc::MList{run("x")});
  EXPECT_EQ(layout::layout_eq_array(ctx, many, MathStyle::text_style(), 1).second.size(), 1000u);
}

// ---- Equation numbers ----

TEST(EquationNumbers, SplitAtTheFirstMarkOfTheTopLevel) {
  doc::MRun literal = doc::MRun::from_text("p#q");
  literal.lit = true;
  doc::MFrac nested;
  nested.num = {run("n#")};
  struct Case {
    doc::MList row;
    bool split;
    doc::MList equation, number;
    std::size_t mark;
  } cases[] = {
      {{run("x=1"), run("#(3)"), run("z")}, true, {run("x=1")}, {run("(3)"), run("z")}, 3},
      {{run("ab#")}, true, {run("ab")}, {}, 2},
      {{run("a#b#c")}, true, {run("a")}, {run("b#c")}, 1},
      {{doc::MNode(nested), run("y#")}, true, {doc::MNode(nested), run("y")}, {}, 2},
      {{doc::MNode(literal)}, false, {}, {}, 0},
      {{doc::MNode(nested)}, false, {}, {}, 0},
  };
  for (const auto& c : cases) {
    const auto got = layout::split_equation_number(c.row);
    ASSERT_EQ(got.has_value(), c.split) << doc::MNode::to_linear(c.row);
    if (!got) continue;
    EXPECT_EQ(got->equation, c.equation) << doc::MNode::to_linear(c.row);
    EXPECT_EQ(got->number, c.number) << doc::MNode::to_linear(c.row);
    EXPECT_EQ(got->mark_offset, c.mark) << doc::MNode::to_linear(c.row);
  }
}

// ---- Caret lookups ----

TEST(MathCarets, PositionFindsTheExactOrNearestStopOfItsPath) {
  MathBox box;
  const std::vector<doc::MathStep> inner{{1, 0}};
  box.caret_stops = {{{{}, 0}, 0, 0, 5, 2},  {{{}, 2}, 10, 0, 5, 2}, {{inner, 0}, 3, 4, 2, 1},
                     {{inner, 1}, 6, 4, 2, 1}, {{inner, 3}, 9, 4, 2, 1}, {{{}, 2}, 11, 0, 5, 2}};
  struct Case {
    std::vector<doc::MathStep> path;
    std::size_t off;
    std::optional<float> x;
  } cases[] = {
      {{}, 2, 10},    // exact, the first of two
      {{}, 1, 0},     // equally near 0 and 2: the earlier
      {inner, 2, 6},  // equally near 1 and 3: the earlier
      {inner, 50, 9},
      {{{7, 7}}, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto stop = box.caret_for_position(c.path, c.off);
    ASSERT_EQ(stop.has_value(), c.x.has_value()) << c.off;
    if (stop) { EXPECT_FLOAT_EQ(stop->x, *c.x) << c.off; }
  }
  // A point above the top row goes to the stop whose top is nearest, vertical distance
  // counting three times; between two stops of a line, to the nearer one.
  EXPECT_EQ(box.item_at_point(8, 10)->pos, (doc::MathPos{inner, 3}));
  EXPECT_EQ(box.item_at_point(1, 1)->pos, (doc::MathPos{{}, 0}));
  EXPECT_EQ(box.item_at_point(9.6f, 1)->x, 10);
  EXPECT_EQ(box.item_at_point(10.5f, 1)->x, 10);  // equally near: the one listed first
}

TEST(MathCarets, LaidOutEquationsHaveAStopAtEveryPosition) {
  MathCtx ctx = table_ctx(10);
  doc::MFrac f;
  f.num = {run("ab")};
  f.den = {run("c")};
  const MathBox box = layout::layout_math_list(ctx, {run("x="), doc::MNode(f)}, MathStyle::display_style(), 0);
  const std::vector<doc::MathStep> num{{1, 0}}, den{{1, 1}};
  for (std::size_t off = 0; off <= 3; ++off) EXPECT_EQ(box.caret_for_position({}, off)->pos.off, off);
  for (std::size_t off = 0; off <= 2; ++off) EXPECT_EQ(box.caret_for_position(num, off)->pos.off, off);
  const auto below = box.caret_for_position(den, 1);
  ASSERT_TRUE(below.has_value());
  EXPECT_LT(below->y, 0);
  // A point on the denominator finds a stop of the denominator.
  const auto hit = box.item_at_point(below->x, below->y);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->pos.path, den);
}

}  // namespace
