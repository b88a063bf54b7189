/*
 * Checks the defaults, copying and equality of section properties, and how column_layout turns
 * page width, margins, gutter and column settings into pairs of left offset and width. Offsets
 * count from the left edge of the text area, so the default page gives 612 - 72 - 72 = 468 for its
 * single column.
 */
#include "doc/section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace doc {
namespace {

using Layout = std::vector<std::pair<float, float>>;

TEST(SectionProps, NewDocumentDefaults) {
  const SectionProps s;
  EXPECT_EQ(s.start, SectionStart::NextPage);
  EXPECT_EQ(s.pageW, 612);
  EXPECT_EQ(s.pageH, 792);
  EXPECT_EQ(s.marginLeft, 72);
  EXPECT_EQ(s.header, 36);
  EXPECT_EQ(s.columns.count, 1u);
  EXPECT_EQ(s.columns.space, 36);
  EXPECT_EQ(s.pageNumFormat, NumFormat::Decimal);
  EXPECT_EQ(s.valign, VAlign::Top);
  EXPECT_FALSE(s.lineNumbers || s.pageBorders || s.pageNumStart || s.fmtChange);
  EXPECT_EQ(s.column_layout(), (Layout{{0, 468}}));
}

TEST(SectionProps, CopiesAreDeepAndEqualityCoversEveryField) {
  SectionProps a;
  SectionProps old;
  old.landscape = true;
  a.fmtChange = PropChange<SectionProps>{5, old};
  a.columns.widths = {{100, 20}, {200, 0}};
  SectionProps b = a;
  EXPECT_EQ(a, b);
  // The old properties live inside the change record; if a and b shared them, this write would
  // alter both and they would still compare equal.
  b.fmtChange->old.landscape = false;
  EXPECT_NE(a, b);
  b = a;
  b.columns.widths[1].second = 1;
  EXPECT_NE(a, b);
  b = a;
  b.headers.default_ = 3;
  EXPECT_NE(a, b);
  b = a;
  b.gutter = std::numeric_limits<float>::quiet_NaN();
  // NaN differs from itself, so even an exact copy compares unequal once the gutter is NaN.
  EXPECT_NE(b, SectionProps(b));
}

TEST(SectionProps, ColumnLayout) {
  struct Case {
    const char* what;
    std::uint32_t count;
    float space;
    std::vector<std::pair<float, float>> widths;
    float pageW;
    Layout expected;
  };
  // Two equal columns get (468 - 36) / 2 = 216 each, and the second starts at 216 + 36 = 252.
  // Explicit widths apply when their number matches the count; the 10 is raised to 18 there, and
  // the gap after the last column has no effect.
  const Case cases[] = {
      {"count 0 is one column", 0, 36, {}, 612, {{0, 468}}},
      {"two equal", 2, 36, {}, 612, {{0, 216}, {252, 216}}},
      {"negative space counts as 0", 2, -10, {}, 612, {{0, 234}, {234, 234}}},
      {"NaN space counts as 0", 2, std::nanf(""), {}, 612, {{0, 234}, {234, 234}}},
      // Text width 30: (30 - 72) / 3 is below 18, so every column is 18 wide.
      {"three too narrow", 3, 36, {}, 174, {{0, 18}, {54, 18}, {108, 18}}},
      {"unequal", 2, 36, {{100, 20}, {10, 5}}, 612, {{0, 100}, {120, 18}}},
      {"widths of another length",
       2,
       36,
       {{100, 20}, {10, 5}, {50, 5}},
       612,
       {{0, 216}, {252, 216}}},
      {"tiny page", 1, 36, {}, 100, {{0, 18}}},
  };
  for (const Case& c : cases) {
    SectionProps s;
    s.columns.count = c.count;
    s.columns.space = c.space;
    s.columns.widths = c.widths;
    s.pageW = c.pageW;
    EXPECT_EQ(s.column_layout(), c.expected) << c.what;
  }
}

TEST(SectionProps, ColumnCountIsCappedAt45) {
  SectionProps s;
  s.columns.count = 100;
  s.columns.space = 0;
  const Layout l = s.column_layout();
  ASSERT_EQ(l.size(), 45u);
  EXPECT_EQ(l[0].second, 18);  // 468 / 45 is below the minimum width
  EXPECT_EQ(l[44].first, 44 * 18);

  s.columns.count = 2;
  s.landscape = true;  // the flag does not enter the computation
  s.gutter = 36;
  // The gutter reduces the text width first: 468 - 36 = 432, or 216 for each of two columns with
  // no space between.
  EXPECT_EQ(s.column_layout(), (Layout{{0, 216}, {216, 216}}));
}

}  // namespace
}  // namespace doc
