// What the selection painting draws: handles by the 40-point rule, the rotation knob, dashed
// and plain outlines, the resize outline and the rotation label, on a recording painter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/page_view/objects.h"
#include "ui/toolkit/headless.h"

namespace {

using layout::ItemRect;
using ui::toolkit::RecordingPainter;

std::size_t count_prefix(const RecordingPainter& p, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::count_if(p.calls.begin(), p.calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
}

std::size_t handle_discs(const RecordingPainter& p) {
  return static_cast<std::size_t>(std::count_if(p.calls.begin(), p.calls.end(), [](const std::string& c) {
    return c.starts_with("circle") && c.find(" 4.500 ") != std::string::npos;
  }));
}

TEST(ObjectPainting, HandlesFollowTheFortyPointRule) {
  const auto palette = ui::theme::InterfacePalette::light();
  struct Case {
    ItemRect rect;
    std::size_t discs;
  };
  const Case cases[] = {{{10, 10, 100, 100}, 8}, {{10, 10, 30, 30}, 4}, {{10, 10, 30, 60}, 6}};
  for (const Case& c : cases) {
    RecordingPainter p;
    ui::objects::paint_selection_box(p, palette, c.rect, 0, false, true, true);
    EXPECT_EQ(handle_discs(p), c.discs) << c.rect.w << " x " << c.rect.h;
    EXPECT_EQ(count_prefix(p, "path closed"), 1u);
  }
  // Added objects: an outline and nothing else.
  RecordingPainter plain;
  ui::objects::paint_selection_box(plain, palette, ItemRect{0, 0, 100, 100}, 30, false, false, false);
  EXPECT_EQ(plain.calls.size(), 1u);
  EXPECT_EQ(count_prefix(plain, "path closed"), 1u);
}

TEST(ObjectPainting, KnobDashesAndPreviews) {
  const auto palette = ui::theme::InterfacePalette::light();
  // The knob 22 points above the top edge's middle: its disc centre at (60, -12).
  RecordingPainter knob;
  ui::objects::paint_selection_box(knob, palette, ItemRect{10, 10, 100, 100}, 0, false, false, true);
  EXPECT_EQ(count_prefix(knob, "circle 60.000,-12.000 5.500"), 1u);
  // While its text is edited the outline is dashed: many open strokes, no closed outline.
  RecordingPainter dashed;
  ui::objects::paint_selection_box(dashed, palette, ItemRect{0, 0, 70, 35}, 0, true, true, true);
  EXPECT_EQ(count_prefix(dashed, "path closed"), 0u);
  EXPECT_GE(count_prefix(dashed, "path open"), 30u);  // 210 points of 7-point periods
  EXPECT_EQ(handle_discs(dashed), 6u);
  // The rotation label shows whole degrees.
  RecordingPainter turning;
  ui::objects::paint_rotation_preview(turning, palette, ItemRect{0, 0, 100, 50}, 374.6F);
  ASSERT_EQ(count_prefix(turning, "text"), 1u);
  const auto text = std::find_if(turning.calls.begin(), turning.calls.end(),
                                 [](const std::string& c) { return c.starts_with("text"); });
  EXPECT_NE(text->find("15\u00B0"), std::string::npos) << *text;
  EXPECT_EQ(count_prefix(turning, "path closed"), 1u);
}

}  // namespace
