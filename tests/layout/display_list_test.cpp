/*
 * Pins down the small pure helpers behind painting: the dark-page recolouring, the conversion of
 * path commands to a Bézier path, the border dash and least width, and the text names of the
 * markup enums. Most tests walk a table of inputs and exact expected results. No state is shared
 * between tests, so each can run alone.
 */
#include "layout/display_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace layout {
namespace {

TEST(DarkPageColor, InvertsLightnessKeepsHueAndRaisesToTheTone) {
  struct Case {
    doc::Rgb in;
    std::uint8_t tone;
    doc::Rgb out;
  };
  // The expected values fit two steps. First each channel moves by 255 - (max + min): 43, 87, 154
  // gives 58, so 101, 145, 212. Then c becomes tone + c * (255 - tone) / 255, fraction dropped:
  // with tone 51, 101 becomes 131.
  const Case cases[] = {
      {{255, 255, 255}, 51, {51, 51, 51}},
      {{0, 0, 0}, 51, {255, 255, 255}},
      {{255, 0, 0}, 51, {255, 51, 51}},
      {{0x2B, 0x57, 0x9A}, 0, {101, 145, 212}},  // the lightness step alone
      {{0x2B, 0x57, 0x9A}, 51, {131, 167, 220}},
      {{128, 128, 128}, 0, {127, 127, 127}},
      {{255, 255, 255}, 255, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    const doc::Rgb got = dark_page_color(c.in, c.tone);
    // The casts make the stream print numbers; a std::uint8_t would come out as a character.
    EXPECT_EQ(got, c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << " tone " << int(c.tone)
                          << " gave " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

TEST(DarkPageColor, AppliedOnlyWhenTheOptionIsSet) {
  PaintOptions options;
  EXPECT_EQ(options.adjust_color({255, 255, 255}), (doc::Rgb{255, 255, 255}));
  options.dark_page = true;
  // The tone is not set here, so this also fixes its default at 51.
  EXPECT_EQ(options.adjust_color({255, 255, 255}), (doc::Rgb{51, 51, 51}));
  options.dark_tone = 0;
  EXPECT_EQ(options.adjust_color({255, 255, 255}), (doc::Rgb{0, 0, 0}));
}

TEST(PathCmd, ToBezPathKeepsOneElementPerCommand) {
  EXPECT_TRUE(PathCmd::to_bez_path({}).empty());
  // The last line follows a close with no new move, and must still give its own element.
  const std::vector<PathCmd> cmds{PathCmd::move_to({1.5f, 2}), PathCmd::line_to({3, 4}),
                                  PathCmd::cubic_to({5, 6}, {7, 8}, {9, 10.25f}), PathCmd::close(),
                                  PathCmd::line_to({0.1f, 0})};
  const BezPath p = PathCmd::to_bez_path(cmds);
  // Asserted, not expected, because the checks below index the elements.
  ASSERT_EQ(p.els.size(), 5u);
  EXPECT_EQ(p.els[0].kind, BezEl::Kind::MoveTo);
  EXPECT_EQ(p.els[0].p[0], (BezPoint{1.5, 2}));
  EXPECT_EQ(p.els[1].kind, BezEl::Kind::LineTo);
  EXPECT_EQ(p.els[2].kind, BezEl::Kind::CubicTo);
  EXPECT_EQ(p.els[2].p[0], (BezPoint{5, 6}));
  EXPECT_EQ(p.els[2].p[1], (BezPoint{7, 8}));
  EXPECT_EQ(p.els[2].p[2], (BezPoint{9, 10.25}));
  EXPECT_EQ(p.els[3].kind, BezEl::Kind::Close);
  // Widened exactly: the double holds the float's value, not 0.1.
  EXPECT_EQ(p.els[4].p[0].x, static_cast<double>(0.1f));
}

TEST(BorderLines, DashAndLeastWidthFollowTheStyle) {
  using S = doc::BorderStyle;
  struct Case {
    S style;
    LineDash dash;
    float least;
  };
  const Case cases[] = {
      {S::None, LineDash::Solid, 0.25f},   {S::Single, LineDash::Solid, 0.25f},  {S::Double, LineDash::Double, 0.25f},
      {S::Dotted, LineDash::Dotted, 0.25f}, {S::Dashed, LineDash::Dashed, 0.25f}, {S::Thick, LineDash::Solid, 1.5f},
      {S::Triple, LineDash::Double, 0.25f}, {S::DotDash, LineDash::Dashed, 0.25f}, {S::Wave, LineDash::Wave, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(doc::enum_name(c.style));
    EXPECT_EQ(border_dash(c.style), c.dash);
    EXPECT_EQ(border_line_width(c.style, 0.1f), c.least);
    EXPECT_EQ(border_line_width(c.style, 3), 3);
    // NaN must fall back to the least width instead of reaching the painter.
    EXPECT_EQ(border_line_width(c.style, std::numeric_limits<float>::quiet_NaN()), c.least);
  }
}

TEST(MarkupNames, TextFormsInOrder) {
  EXPECT_EQ(doc::enum_from_name<InsertMark>("doubleUnderline"), InsertMark::DoubleUnderline);
  // Lookup is case-sensitive, and an unknown name gives nullopt, not a default mark.
  EXPECT_EQ(doc::enum_from_name<InsertMark>("Underline"), std::nullopt);
  EXPECT_EQ(doc::enum_from_name<DeleteMark>("hash"), DeleteMark::Hash);
  EXPECT_EQ(doc::enum_name(ChangedLines::None), "none");
  EXPECT_EQ(doc::enum_name(BalloonMode::CommentsAndFormatting), "commentsAndFormatting");
}

}  // namespace
}  // namespace layout
