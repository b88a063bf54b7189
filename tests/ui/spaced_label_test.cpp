/*
 * Checks where letter-spaced text lands and what it draws, using a painter that logs its calls as
 * strings. The anchor point and the two alignments fix a rectangle, and the letters are painted
 * from its left edge, one call per letter. The separate width function has to agree with the
 * painted width.
 */
#include "ui/shell/spaced_label.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ui/toolkit/headless.h"

namespace {

using ui::toolkit::Align;
using ui::toolkit::Color;
using ui::toolkit::Rect;
using ui::toolkit::RecordingPainter;

constexpr Color kInk{0x20, 0x20, 0x20, 0xFF};
const ui::theme::FontId kFont{10, ui::toolkit::FontFamily::Medium};  // the recording painter: 5 per letter

TEST(SpacedLabel, LettersSpreadAndPlacedByTheAlignment) {
  struct Case {
    Align horizontal, vertical;
    Rect rect;
  };
  // "Aé1": three letters of 5 plus 2 after each = 21 wide, 10 high.
  const Case cases[] = {{Align::Min, Align::Min, {100, 50, 121, 60}},
                        {Align::Center, Align::Center, {89.5F, 45, 110.5F, 55}},
                        {Align::Max, Align::Max, {79, 40, 100, 50}}};
  for (const Case& c : cases) {
    RecordingPainter painter;
    // The literal is split after \xA9 because a hex escape swallows the hex digits that follow, so
    // the 1 would join it. The letter é is two bytes but one call, hence three calls and not four.
    const Rect r = ui::widgets::paint_spaced_label(painter, {100, 50}, c.horizontal, c.vertical, "A\xC3\xA9" "1", kFont,
                                                   2, kInk);
    EXPECT_EQ(r, c.rect);
    ASSERT_EQ(painter.calls.size(), 3u);
    // The second letter starts after the first's 5 and the 2 of spacing.
    EXPECT_EQ(painter.calls[1], fmt::format("text {:.3f},{:.3f} 0 0 10.000 2 #202020FF \xC3\xA9", r.left + 7, r.top));
  }
  RecordingPainter measuring;
  EXPECT_FLOAT_EQ(ui::widgets::spaced_label_width(measuring, "A\xC3\xA9" "1", kFont, 2, kInk), 21);
}

TEST(SpacedLabel, NoSpacingPaintsPlainlyAndEmptyIsNothing) {
  RecordingPainter painter;
  // A spacing of 1e-7 counts as none: the whole string goes out in one call with the alignment
  // left to the painter. Five letters of 5 make 25, centred on 10.
  const Rect r = ui::widgets::paint_spaced_label(painter, {10, 10}, Align::Center, Align::Min, "Title", kFont, 1e-7F, kInk);
  EXPECT_EQ(r, (Rect{-2.5F, 10, 22.5F, 20}));
  EXPECT_EQ(painter.calls, std::vector<std::string>{"text 10.000,10.000 1 0 10.000 2 #202020FF Title"});
  EXPECT_FLOAT_EQ(ui::widgets::spaced_label_width(painter, "Title", kFont, 0, kInk), 25);

  RecordingPainter empty;
  const Rect none = ui::widgets::paint_spaced_label(empty, {10, 10}, Align::Min, Align::Min, "", kFont, 3, kInk);
  EXPECT_TRUE(empty.calls.empty());
  EXPECT_EQ(none.width(), 0);
  EXPECT_EQ(ui::widgets::spaced_label_width(empty, "", kFont, 3, kInk), 0);
  // Negative spacing draws letters closer together.
  EXPECT_FLOAT_EQ(ui::widgets::spaced_label_width(empty, "ab", kFont, -1, kInk), 8);
}

}  // namespace
