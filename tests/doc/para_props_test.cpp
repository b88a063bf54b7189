/*
 * Checks the two ways paragraph properties are combined and resolved. overlay lays one record over
 * another, where a set field wins and an unset one lets the lower value through. to_effective
 * turns a record into complete values by filling in defaults, limiting numbers to their ranges and
 * dropping tabs, borders or numbering that have no effect. Tracked changes take part in equality
 * but are not carried over by overlay.
 */
#include "doc/para_props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace doc {
namespace {

// NaN never equals itself, which matters both for comparing records and for range limits, since
// comparisons with it are false.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The defaults give a visible side: a style other than None and a width above zero.
Border line(BorderStyle style = BorderStyle::Single, float width = 0.5f) {
  return Border{style, width, std::nullopt, 0};
}

TEST(ParaProps, OverlayCopiesSetFieldsAndReplacesListsWhole) {
  ParaProps below;
  below.tabs = std::vector<TabStop>{{72, TabAlign::Left, TabLeader::None}};
  Borders all;
  all.top = all.left = all.bottom = all.right = all.between = all.inside_v = line();
  below.borders = all;
  below.align = Align::Right;
  below.spaceAfter = 6;

  ParaProps top;
  // A list that is set but empty differs from an unset one: it replaces the tab at 72 with no tabs
  // at all.
  top.tabs = std::vector<TabStop>{};
  Borders only_top;
  only_top.top = line(BorderStyle::Double, 2);
  top.borders = only_top;
  top.spaceAfter = 12;
  below.overlay(top);

  EXPECT_TRUE(below.tabs && below.tabs->empty());
  // Borders are replaced as a unit, so the other sides from below vanish instead of showing
  // through.
  EXPECT_EQ(below.borders, only_top);
  EXPECT_EQ(below.align, Align::Right);
  EXPECT_EQ(below.spaceAfter, 12);
}

TEST(ParaProps, OverlayLeavesTrackedChangesAlone) {
  ParaProps below;
  below.fmtChange = PropChange<ParaProps>{1, ParaProps{}};
  ParaProps top;
  top.fmtChange = PropChange<ParaProps>{9, ParaProps{}};
  top.numChange = NumChange{4, "1."};
  top.keepNext = true;
  below.overlay(top);
  ASSERT_TRUE(below.fmtChange);
  // The lower record keeps its own revision 1 instead of taking 9, and the numbering change is not
  // brought in either.
  EXPECT_EQ(below.fmtChange->rev, 1u);
  EXPECT_FALSE(below.numChange);
  EXPECT_EQ(below.keepNext, true);

  const ParaProps plain = top.without_tracking();
  EXPECT_FALSE(plain.fmtChange || plain.numChange);
  EXPECT_EQ(plain.keepNext, true);
}

TEST(ParaProps, EqualityIsDeepAndNaNAware) {
  ParaProps a;
  ParaProps old;
  old.indentLeft = 10;
  a.fmtChange = PropChange<ParaProps>{2, old};
  a.numChange = NumChange{3, "a)"};
  ParaProps b = a;
  EXPECT_EQ(a, b);
  // The old record inside the change must be copied with it. If a and b shared it, this edit would
  // alter both and they would still compare equal.
  b.fmtChange->old.indentLeft = 11;
  EXPECT_NE(a, b);
  b = a;
  b.numChange->original = "b)";
  EXPECT_NE(a, b);

  ParaProps nan;
  nan.tabs = std::vector<TabStop>{{kNaN, TabAlign::Left, TabLeader::None}};
  // The copy differs from its source only because the tab position is NaN.
  EXPECT_NE(nan, ParaProps(nan));
  EXPECT_TRUE(ParaProps{}.is_default());
  EXPECT_FALSE(nan.is_default());
}

TEST(ParaProps, EffectiveOfDefaultRecord) {
  // The argument supplies the style name when the record sets none.
  const EffectiveParaFormat e = ParaProps{}.to_effective("Normal");
  EXPECT_EQ(e.style, "Normal");
  EXPECT_EQ(e.align, Align::Left);
  EXPECT_EQ(e.indentLeft, 0);
  EXPECT_EQ(e.spaceBefore, 0);
  EXPECT_EQ(e.lineSpacing, LineSpacing::multiple(1));
  // These flags are on unless a record turns them off; the group below is off unless turned on.
  EXPECT_TRUE(e.widowControl && e.kinsoku && e.wordWrap && e.overflowPunct && e.autoSpaceDe &&
              e.autoSpaceDn);
  EXPECT_FALSE(e.contextualSpacing || e.keepNext || e.keepLines || e.pageBreakBefore || e.bidi ||
               e.suppressHyphens || e.topLinePunct);
  EXPECT_FALSE(e.outlineLevel || e.numbering || e.shading || e.borders);
  EXPECT_TRUE(e.tabs.empty());
  EXPECT_EQ(e.dropCap, 0);
}

TEST(ParaProps, EffectiveLineSpacing) {
  struct Case {
    LineSpacing given;
    LineSpacing expected;
  };
  // Finite values are limited by rule: exact spacing to 0.7 to 1584, multiples to 0.06 to 132, and
  // at-least spacing to no less than 0. NaN and infinity are not clamped but replaced by a default
  // for the rule: 12, 1 or 0.
  const Case cases[] = {
      {LineSpacing::exactly(0.5f), LineSpacing::exactly(0.7f)},
      {LineSpacing::multiple(200), LineSpacing::multiple(132)},
      {LineSpacing::multiple(0), LineSpacing::multiple(0.06f)},
      {LineSpacing::at_least(-3), LineSpacing::at_least(0)},
      {LineSpacing::multiple(kNaN), LineSpacing::multiple(1)},
      {LineSpacing::at_least(INFINITY), LineSpacing::at_least(0)},
      {LineSpacing::exactly(kNaN), LineSpacing::exactly(12)},
      {LineSpacing::exactly(2000), LineSpacing::exactly(1584)},
  };
  for (const Case& c : cases) {
    ParaProps p;
    p.lineSpacing = c.given;
    EXPECT_EQ(p.to_effective("").lineSpacing, c.expected)
        << enum_name(c.given.rule) << " " << c.given.value;
  }
}

TEST(ParaProps, EffectiveClampsAndCaps) {
  ParaProps p;
  // Indents may be negative and are limited to 1584 in either direction, while spacing stops at 0
  // and NaN becomes 0.
  p.indentFirst = -2000;
  p.indentLeft = 5000;
  p.spaceBefore = -5;
  p.spaceAfter = kNaN;
  // An outline level of 9 is dropped rather than clamped; 8, tried further down, is still
  // accepted. The drop cap differs, as 12 is cut to 10.
  p.outlineLevel = 9;
  p.dropCap = 12;
  // A first value of 0 means no numbering, whatever the level.
  p.numbering = NumRef{0, 2};
  const EffectiveParaFormat e = p.to_effective("");
  EXPECT_EQ(e.indentFirst, -1584);
  EXPECT_EQ(e.indentLeft, 1584);
  EXPECT_EQ(e.spaceBefore, 0);
  EXPECT_EQ(e.spaceAfter, 0);
  EXPECT_FALSE(e.outlineLevel);
  EXPECT_EQ(e.dropCap, 10);
  EXPECT_FALSE(e.numbering);

  p.outlineLevel = 8;
  p.numbering = NumRef{3, 1};
  p.autoSpaceDE = false;
  const EffectiveParaFormat f = p.to_effective("");
  EXPECT_EQ(f.outlineLevel, 8);
  EXPECT_EQ(f.numbering, (NumRef{3, 1}));
  EXPECT_FALSE(f.autoSpaceDe);
  EXPECT_TRUE(f.autoSpaceDn);
}

TEST(ParaProps, EffectiveTabsDropClearAndNonFiniteAndSortStably) {
  ParaProps p;
  p.tabs = std::vector<TabStop>{
      {72, TabAlign::Clear, TabLeader::None},  {144, TabAlign::Left, TabLeader::None},
      {36, TabAlign::Right, TabLeader::None},  {kNaN, TabAlign::Left, TabLeader::None},
      {144, TabAlign::Center, TabLeader::Dot}, {-INFINITY, TabAlign::Left, TabLeader::None},
  };
  // The Clear stop and the two non-finite ones are gone and 36 moves to the front. The two stops
  // at 144 keep their given order, Left before Center, which needs a stable sort.
  const std::vector<TabStop> expected{{36, TabAlign::Right, TabLeader::None},
                                      {144, TabAlign::Left, TabLeader::None},
                                      {144, TabAlign::Center, TabLeader::Dot}};
  EXPECT_EQ(p.to_effective("").tabs, expected);
}

TEST(ParaProps, EffectiveBordersNeedOneVisibleSide) {
  ParaProps none_visible;
  Borders b;
  // Style None hides a side even when it has a width, so no borders result.
  b.top = b.left = b.bottom = b.right = line(BorderStyle::None, 1);
  none_visible.borders = b;
  EXPECT_FALSE(none_visible.to_effective("").borders);

  Borders one = b;
  // A single visible side is enough, and the line between paragraphs counts as one.
  one.between = line(BorderStyle::Dotted, 1);
  ParaProps some;
  some.borders = one;
  EXPECT_EQ(some.to_effective("").borders, one);  // invisible sides kept too

  Borders zero_width;
  // A width of zero hides a side even when its style is Single.
  zero_width.top = line(BorderStyle::Single, 0);
  ParaProps thin;
  thin.borders = zero_width;
  EXPECT_FALSE(thin.to_effective("").borders);
}

}  // namespace
}  // namespace doc
