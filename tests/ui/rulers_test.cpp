// The rulers: their marks, the margin and indent arithmetic, and the drags and clicks on the
// headless page view with the commands they send.
#include "ui/page_view/rulers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "page_view_fixture.h"
#include "ui/page_view/canvas.h"

namespace {

using base::Json;
using page_view_test::PageView;
using page_view_test::params_of;
using ui::rulers::MarginKind;
using ui::rulers::Mark;
using ui::toolkit::Point;
namespace ev = ui::toolkit::event;

std::size_t count_marks(const std::vector<Mark>& marks, float half_length) {
  std::size_t n = 0;
  for (const Mark& m : marks) n += !m.number && m.half_length == half_length ? 1 : 0;
  return n;
}

TEST(Rulers, HorizontalMarksOfALetterPageWithInchMargins) {
  const std::vector<Mark> marks = ui::rulers::horizontal_marks(72, 612, 4.0F / 3.0F);
  std::vector<std::pair<float, int>> numbers;
  for (const Mark& m : marks) {
    if (m.number) numbers.emplace_back(m.pos, *m.number);
  }
  // 1 at the page's edge (left of the margin), then 1 to 7 from the margin on; none at it.
  const std::vector<std::pair<float, int>> expected{{0, 1},   {144, 1}, {216, 2}, {288, 3},
                                                    {360, 4}, {432, 5}, {504, 6}, {576, 7}};
  EXPECT_EQ(numbers, expected);
  for (const Mark& m : marks) EXPECT_NE(m.pos, 72) << "nothing stands at the margin itself";
  // Between 0 and 612 in ninths: 68 eighth positions past the edge; the halves, quarters and
  // eighths among them.
  EXPECT_EQ(count_marks(marks, 2.5F), 9U);
  EXPECT_EQ(count_marks(marks, 1.5F), 17U);
  EXPECT_EQ(count_marks(marks, 0.75F), 34U);
  EXPECT_EQ(marks.back().pos, 612);

  // Eighths show only while 9 page points are more than 4 screen points.
  struct Case {
    float scale;
    bool eighths;
  };
  for (const Case c : {Case{0.44F, false}, Case{4.0F / 9.0F, false}, Case{0.45F, true}, Case{2, true}}) {
    EXPECT_EQ(count_marks(ui::rulers::horizontal_marks(72, 612, c.scale), 0.75F) > 0, c.eighths) << c.scale;
  }
}

TEST(Rulers, VerticalMarksMarkTheTopMarginAndStopAt20000Points) {
  const std::vector<Mark> marks = ui::rulers::vertical_marks(72, 792);
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front(), (Mark{0, 1, 0}));
  EXPECT_EQ(marks[2], (Mark{72, std::nullopt, 2.5F})) << "the top margin gets a half-length line";
  EXPECT_EQ(count_marks(marks, 1.5F) + count_marks(marks, 0.75F), 0U);

  const std::vector<Mark> long_page = ui::rulers::vertical_marks(72, 15000);
  EXPECT_LE(long_page.back().pos, 15000);
  EXPECT_GT(long_page.back().pos, 15000 - 36);
  // Past 20000 points nothing more is marked (the marks end at 2000 eighths from the margin).
  const std::vector<Mark> tall = ui::rulers::vertical_marks(72, 30000);
  EXPECT_EQ(tall.back().pos, 72 + 2000 * 9);
  EXPECT_EQ(ui::rulers::vertical_marks(19990, 30000).back().pos, 19990);
  EXPECT_EQ(ui::rulers::vertical_marks(19990, 30000).size(), ui::rulers::vertical_marks(19990, 19995).size());
}

TEST(Rulers, MarginValuesSnapClampAndLeaveText) {
  doc::SectionProps letter;  // 612 x 792, margins of 72
  doc::SectionProps gutter = letter;
  gutter.gutter = 18;
  struct Case {
    MarginKind kind;
    float pointer;
    const doc::SectionProps* section;
    float expected;
  };
  const Case cases[] = {
      {MarginKind::Left, -50, &letter, 0},        // far left: 0
      {MarginKind::Left, 100.1F, &letter, 99},    // 4.5-point steps
      {MarginKind::Left, 102, &letter, 103.5F},
      {MarginKind::Left, 600, &letter, 468},      // 612 - 72 - 72 text
      {MarginKind::Left, 100, &gutter, 81},       // the gutter is not margin
      {MarginKind::Left, 600, &gutter, 450},
      {MarginKind::Right, 612, &letter, 0},
      {MarginKind::Right, 540, &letter, 72},
      {MarginKind::Right, 10, &letter, 468},
      {MarginKind::Top, 36.2F, &letter, 36},
      {MarginKind::Top, 780, &letter, 648},       // 792 - 72 - 72
      {MarginKind::Bottom, 700, &letter, 90},
      {MarginKind::Bottom, -5, &letter, 648},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ui::rulers::margin_value(c.kind, c.pointer, *c.section), c.expected)
        << static_cast<int>(c.kind) << " at " << c.pointer;
  }
  doc::SectionProps broken = letter;
  broken.pageW = std::nanf("");
  broken.marginLeft = 50;
  EXPECT_EQ(ui::rulers::margin_value(MarginKind::Left, 10, broken), 50) << "not finite: the current margin";
  EXPECT_EQ(ui::rulers::margin_value(MarginKind::Left, INFINITY, letter), 72);
  doc::SectionProps narrow = letter;
  narrow.pageW = 100;  // no room for 72 points of text: the margin goes to 0
  EXPECT_EQ(ui::rulers::margin_value(MarginKind::Left, 30, narrow), 0);
}

TEST(Rulers, IndentArithmeticAndItsMirror) {
  using ui::rulers::first_line_value;
  using ui::rulers::into_text;
  using ui::rulers::left_indent_value;
  using ui::rulers::right_indent_value;
  // Text from 72 to 540 (468 wide).
  EXPECT_EQ(left_indent_value(into_text(-40, 72, 540, false), 72, 468), -72) << "stops at the page's edge";
  EXPECT_EQ(left_indent_value(into_text(600, 72, 540, false), 72, 468), 450) << "18 before the text's end";
  EXPECT_EQ(left_indent_value(into_text(110, 72, 540, false), 72, 468), 36);
  EXPECT_EQ(left_indent_value(5, 9, 4), -9) << "an empty range: the page edge wins";
  EXPECT_EQ(first_line_value(into_text(126, 72, 540, false), 36), 18);
  EXPECT_EQ(right_indent_value(into_text(500, 72, 540, false), 468), 40.5F);
  EXPECT_EQ(left_indent_value(std::nanf(""), 72, 468), std::nullopt);
  EXPECT_EQ(first_line_value(INFINITY, 0), std::nullopt);

  // Right to left: measured from the text's right edge.
  EXPECT_EQ(into_text(500, 72, 540, true), 40);
  EXPECT_EQ(left_indent_value(into_text(504, 72, 540, true), 72, 468), 36);
  EXPECT_EQ(right_indent_value(into_text(108, 72, 540, true), 468), 36);

  const ui::rulers::IndentMarkers ltr = ui::rulers::indent_markers(72, 540, 36, 18, 9, false);
  EXPECT_EQ(ltr.left, 108);
  EXPECT_EQ(ltr.first_line, 126);
  EXPECT_EQ(ltr.right, 531);
  const ui::rulers::IndentMarkers rtl = ui::rulers::indent_markers(72, 540, 36, 18, 9, true);
  EXPECT_EQ(rtl.left, 504);
  EXPECT_EQ(rtl.first_line, 486);
  EXPECT_EQ(rtl.right, 81);
}

// ---- On the page view ----

std::optional<ui::toolkit::Rect> widget_rect(PageView& v, std::string_view label) {
  for (const ui::toolkit::Widget& w : v.ctx.widgets()) {
    if (w.area == "rulers" && w.label == label) return w.rect;
  }
  return std::nullopt;
}

Point centre(const ui::toolkit::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// The part of the left margin's handle that the indent markers over the margin leave free.
Point margin_grip(const ui::toolkit::Rect& r) { return {r.left + 2, (r.top + r.bottom) / 2}; }

// A press at `from`, moves in `steps` frames to `to`, and the release.
void drag(PageView& v, Point from, Point to, int steps = 8) {
  v.frame({ev::PointerMoved{from}, ev::PointerButton{from, ev::Button::Primary, true, 1, {}}});
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    v.frame({ev::PointerMoved{{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)}}});
  }
  v.frame({ev::PointerButton{to, ev::Button::Primary, false, 1, {}}});
}

float left_margin(const PageView& v) { return v.app.session.doc.sections().front().props.marginLeft; }

TEST(RulersOnPage, MarginDragSnapsStopsAndUndoesInOneStep) {
  PageView v(page_view_test::paged(1));
  v.frame();
  const std::optional<ui::toolkit::Rect> handle = widget_rect(v, "Left Margin");
  ASSERT_TRUE(handle);
  const float s = ui::canvas::page_scale(v.app, 0);
  EXPECT_NEAR(handle->left, v.app.canvas.page_rects[0].left + 72 * s - 10, 0.01);
  ASSERT_TRUE(widget_rect(v, "Top Margin"));
  v.take_sent();

  // A click without travel sends nothing.
  v.click(margin_grip(*handle));
  EXPECT_TRUE(params_of(v.take_sent(), "layout.margins").empty());

  // To the far left: every value on the 4.5-point grid, ending at 0, one undo step.
  drag(v, margin_grip(*handle), Point{v.app.canvas.page_rects[0].left - 200, centre(*handle).y});
  const std::vector<Json> sent = params_of(v.take_sent(), "layout.margins");
  ASSERT_GE(sent.size(), 2U);
  for (const Json& p : sent) {
    ASSERT_TRUE(p.contains("left")) << p.dump();
    const double n = p["left"].get<double>();
    EXPECT_NEAR(std::remainder(n, 4.5), 0, 1e-4) << n;
  }
  EXPECT_EQ(sent.back()["left"].get<double>(), 0);
  EXPECT_EQ(left_margin(v), 0);
  ASSERT_TRUE(v.app.run_command("edit.undo", Json::object()));
  EXPECT_EQ(left_margin(v), 72);

  // Toward the right margin it stops where 72 points of text remain.
  v.frame();
  const std::optional<ui::toolkit::Rect> again = widget_rect(v, "Left Margin");
  ASSERT_TRUE(again);
  drag(v, margin_grip(*again), Point{v.app.canvas.page_rects[0].right + 50, centre(*again).y});
  EXPECT_EQ(left_margin(v), 468);
}

TEST(RulersOnPage, IndentDragsClampAndTabStopsOpenOnADoubleClick) {
  doc::Document d = page_view_test::paged(1);
  doc::Paragraph p = doc::Paragraph::from_text("Tabbed\ttext", doc::CharProps{});
  p.props.tabs = std::vector<doc::TabStop>{doc::TabStop{144}};
  d.body.insert(d.body.begin(), doc::share_block(std::move(p)));
  std::vector<std::string> hooked;
  ui::AppHost host;
  host.command_hook = [&hooked](std::string_view id, const Json&) { hooked.emplace_back(id); };
  PageView v(std::move(d), std::move(host));
  v.frame();
  const float s = ui::canvas::page_scale(v.app, 0);
  const ui::toolkit::Rect page = v.app.canvas.page_rects[0];

  // The left-indent handle: to the left of the page it stops at the page's edge.
  const std::optional<ui::toolkit::Rect> left = widget_rect(v, "ruler_left");
  ASSERT_TRUE(left);
  EXPECT_NEAR(centre(*left).x, page.left + 72 * s, 0.01);
  v.take_sent();
  drag(v, centre(*left), Point{page.left - 100, centre(*left).y});
  std::vector<Json> sent = params_of(v.take_sent(), "para.indents");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (Json{{"left", -72.0}}));

  // The tab stop: a single click does nothing, a double click asks for the Tabs dialog.
  v.frame();
  const std::optional<ui::toolkit::Rect> tab = widget_rect(v, "ruler_tab");
  ASSERT_TRUE(tab);
  EXPECT_NEAR(centre(*tab).x, page.left + (72 + 144) * s, 0.01);
  hooked.clear();
  v.click(centre(*tab));
  EXPECT_TRUE(std::find(hooked.begin(), hooked.end(), "para.tabs") == hooked.end());
  v.click(centre(*tab), {}, 2);
  EXPECT_EQ(std::count(hooked.begin(), hooked.end(), "para.tabs"), 1);
}

TEST(RulersOnPage, RightToLeftParagraphMirrorsTheMarkers) {
  doc::Document d = page_view_test::paged(1);
  doc::Paragraph p = doc::Paragraph::from_text("RTL", doc::CharProps{});
  p.props.bidi = true;
  p.props.indentLeft = 36;
  d.body.insert(d.body.begin(), doc::share_block(std::move(p)));
  PageView v(std::move(d));
  v.frame();
  const float s = ui::canvas::page_scale(v.app, 0);
  const ui::toolkit::Rect page = v.app.canvas.page_rects[0];
  const std::optional<ui::toolkit::Rect> left = widget_rect(v, "ruler_left");
  ASSERT_TRUE(left);
  EXPECT_NEAR(centre(*left).x, page.left + (540 - 36) * s, 0.01);
  v.take_sent();
  // Dragging it 18 points further from the right edge asks for 54.
  drag(v, centre(*left), Point{centre(*left).x - 18 * s, centre(*left).y});
  const std::vector<Json> sent = params_of(v.take_sent(), "para.indents");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (Json{{"left", 54.0}}));
}

TEST(RulersOnPage, NumbersAndMarksFollowTheZoom) {
  PageView v(page_view_test::paged(1));
  v.frame();
  // 1 left of the margin and 1 to 7 right of it above; 1 above the top margin and 1 to 10
  // below it at the left; size 9.5 in the marks' colour.
  EXPECT_EQ(v.count_calls_with("text", "9.500 0 #707070FF"), 19U);
  // Lines: 9 halves, 17 quarters and 34 eighths above; 12 half-inch lines at the left.
  const std::size_t at_full = v.count_calls_with("path open", "stroke 1.000 #707070FF");
  EXPECT_EQ(at_full, 72U);
  v.app.session.view.zoom = 0.3F;
  v.frame();
  v.frame();
  EXPECT_EQ(v.count_calls_with("path open", "stroke 1.000 #707070FF"), at_full - 34);
}

TEST(RulersOnPage, HiddenRulersLeaveTheCanvasWhole) {
  PageView v(page_view_test::paged(1));
  v.app.session.view.ruler = false;
  v.frame();
  EXPECT_FALSE(widget_rect(v, "Left Margin"));
}

}  // namespace
