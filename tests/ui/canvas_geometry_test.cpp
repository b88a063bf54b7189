// The page strip's geometry, the nearest page of a point and the smooth wheel scroll, as pure
// functions; then the same rules through whole frames (fit zoom, wheel, zoom gesture).
#include <gtest/gtest.h>

#include <cmath>

#include "page_view_fixture.h"
#include "ui/page_view/canvas.h"

namespace {

using engine::session::ViewMode;
using engine::session::ViewState;
using page_view_test::PageView;
using ui::canvas::StripLayout;
using ui::toolkit::Rect;
namespace ev = ui::toolkit::event;

std::vector<layout::PageLayout> pages(std::initializer_list<std::pair<float, float>> sizes) {
  std::vector<layout::PageLayout> out;
  for (const auto& [w, h] : sizes) {
    layout::PageLayout p;
    p.width = w;
    p.height = h;
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<layout::PageLayout> letters(std::size_t n) {
  std::vector<layout::PageLayout> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(pages({{612, 792}}).front());
  return out;
}

TEST(StripGeometry, Examples) {
  struct Case {
    const char* name;
    std::size_t pages;
    float canvas_width;
    ViewState view;
    std::size_t per_row;
    float scale;
    std::vector<std::pair<float, float>> tops_lefts;  // (left, top) of each page
  };
  ViewState plain;
  ViewState multi;
  multi.multiPage = true;
  ViewState read;
  read.readMode = true;
  const float letter = 612 * 4.0F / 3.0F;  // 816
  const std::vector<Case> cases = {
      {"one page, canvas 1200", 1, 1200, plain, 1, 4.0F / 3.0F, {{(1186 - letter) / 2, 18}}},
      // Two per row even when narrower than two pages: the content scrolls sideways.
      {"multiPage, narrow", 3, 900, multi, 2, 4.0F / 3.0F,
       {{18, 18}, {18 + letter + 18, 18}, {18, 18 + 1056 + 18}}},
      {"automatic, 1800", 3, 1800, plain, 2, 4.0F / 3.0F,
       {{(1786 - (2 * letter + 18)) / 2, 18}, {(1786 - (2 * letter + 18)) / 2 + letter + 18, 18},
        {(1786 - (2 * letter + 18)) / 2, 18 + 1056 + 18}}},
      {"automatic, 1600", 3, 1600, plain, 1, 4.0F / 3.0F,
       {{(1586 - letter) / 2, 18}, {(1586 - letter) / 2, 18 + 1074}, {(1586 - letter) / 2, 18 + 2 * 1074}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<layout::PageLayout> ps = letters(c.pages);
    const StripLayout strip = ui::canvas::strip_layout(ps, c.canvas_width - 14, 800, c.view, 0);
    EXPECT_EQ(strip.pages_per_row, c.per_row);
    EXPECT_FLOAT_EQ(strip.scale, c.scale);
    ASSERT_EQ(strip.rects.size(), c.tops_lefts.size());
    for (std::size_t i = 0; i < strip.rects.size(); ++i) {
      EXPECT_NEAR(strip.rects[i].left, c.tops_lefts[i].first, 0.01) << i;
      EXPECT_NEAR(strip.rects[i].top, c.tops_lefts[i].second, 0.01) << i;
      EXPECT_NEAR(strip.rects[i].width(), letter, 0.01);
    }
  }

  // Read mode with one page: two columns, the page in the left one, the row centred.
  const std::vector<layout::PageLayout> one = letters(1);
  const StripLayout reading = ui::canvas::strip_layout(one, 1786, 900, read, 0);
  EXPECT_EQ(reading.pages_per_row, 2u);
  const float s = std::min((900.0F - 36) / 792, (1786.0F - 54) / (2 * 612));
  EXPECT_FLOAT_EQ(reading.scale, s);
  const float row = 18 + 2 * 612 * s;
  EXPECT_NEAR(reading.rects[0].left, (1786 - row) / 2, 0.01);

  // "pageWidth" in a canvas 700 wide.
  ViewState fit;
  fit.fit = "pageWidth";
  const StripLayout fitted = ui::canvas::strip_layout(one, 700 - 14, 900, fit, 0);
  EXPECT_NEAR(fitted.scale, (686.0F - 56) / 612, 1e-5);
  EXPECT_NEAR(fitted.scale, 1.029, 0.001);
}

TEST(StripGeometry, NarrowPagesAreCentredAndTheMarkupColumnStaysRight) {
  const std::vector<layout::PageLayout> ps = pages({{612, 792}, {400, 600}});
  ViewState view;
  const StripLayout strip = ui::canvas::strip_layout(ps, 3000, 900, view, 216);
  ASSERT_EQ(strip.rects.size(), 2u);
  // Both on one row: columns 612 + 216 page points wide.
  EXPECT_EQ(strip.pages_per_row, 2u);
  const float s = 4.0F / 3.0F;
  const float pitch = (612 + 216) * s + 18;
  EXPECT_NEAR(strip.rects[1].left - strip.rects[0].left, pitch + (612 - 400) * s / 2, 0.01);
  EXPECT_NEAR(strip.rects[1].width(), 400 * s, 0.01);
  // The row's width counts the balloon column of each page.
  const float row = 18 + 2 * (612 + 216) * s;
  EXPECT_NEAR(strip.rects[0].left, (3000 - row) / 2, 0.01);

  // No pages: room for one empty column.
  const StripLayout empty = ui::canvas::strip_layout({}, 50, 400, view, 0);
  EXPECT_TRUE(empty.rects.empty());
  EXPECT_FLOAT_EQ(empty.content_width, 36 + 72 * s);
  EXPECT_FLOAT_EQ(empty.content_height, 400);
}

TEST(StripGeometry, MarkupColumnRules) {
  engine::session::MarkupOptions markup;
  engine::session::MarkupOptions inline_balloons;
  inline_balloons.balloons = "inline";
  ViewState print;
  ViewState reading;
  reading.readMode = true;
  ViewState pane;
  pane.commentsPane = true;
  ViewState web;
  web.mode = ViewMode::Web;
  struct Case {
    const char* name;
    ViewState view;
    engine::session::MarkupOptions markup;
    bool comments;
    bool revisions;
    float width;
  };
  const Case cases[] = {
      {"comments without changes", print, markup, true, false, 216},
      {"formatting changes only", print, markup, false, true, 216},
      {"nothing to show", print, markup, false, false, 0},
      {"inline balloons", print, inline_balloons, true, true, 0},
      {"read mode", reading, markup, true, true, 0},
      {"comments pane", pane, markup, true, true, 0},
      {"web layout", web, markup, true, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::canvas::markup_column_width(c.view, c.markup, c.comments, c.revisions), c.width) << c.name;
  }
}

TEST(NearestPage, VerticalDistanceCountsDouble) {
  const std::vector<Rect> stacked = {{0, 0, 100, 100}, {0, 130, 100, 230}};
  struct Case {
    float x, y;
    std::optional<std::size_t> page;
  };
  const Case cases[] = {
      {50, 50, 0},    // inside
      {100, 100, 0},  // on the edge
      {50, 110, 0},   // gap, nearer the first
      {50, 120, 1},   // gap, nearer the second
      {50, 115, 0},   // equal: the earlier page
      {400, 180, 1},  // level with the second page, far to its side
      {-30, 20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::canvas::nearest_page(stacked, c.x, c.y), c.page) << c.x << "," << c.y;
  EXPECT_EQ(ui::canvas::nearest_page({}, 0, 0), std::nullopt);
  // Sideways distance counts once, vertical twice: 30 to the side beats 20 above.
  const std::vector<Rect> row = {{0, 100, 100, 200}, {130, 0, 230, 90}};
  EXPECT_EQ(ui::canvas::nearest_page(row, 160, 110), 1u);  // 20 below page 1 scores 40; 30 beside page 0 scores 60
}

TEST(SmoothScroll, NotchEndsExactlyAtItsTarget) {
  ui::canvas::SmoothScroll state{0, -168};
  float applied = 0;
  int frames = 0;
  while (!state.is_zero() && frames < 1000) {
    const ui::toolkit::Point step = ui::canvas::take_smooth_step(state, 1.0 / 60);
    applied += step.y;
    ++frames;
    if (frames == 1) { EXPECT_NEAR(step.y, -168 * (1 - std::pow(0.1, (1.0 / 60) / 0.1)), 1e-3); }
  }
  EXPECT_GT(frames, 3);
  EXPECT_FLOAT_EQ(applied, -168);
  // A frame time that is not finite applies everything at once.
  ui::canvas::SmoothScroll all{5, 300};
  const ui::toolkit::Point step = ui::canvas::take_smooth_step(all, NAN);
  EXPECT_FLOAT_EQ(step.y, 300);
  EXPECT_TRUE(all.is_zero());
  EXPECT_FLOAT_EQ(ui::canvas::wheel_line_step(4.0F / 3.0F), 56);
  EXPECT_FLOAT_EQ(ui::canvas::wheel_line_step(4.0F / 3.0F * 16), 112);
  EXPECT_FLOAT_EQ(ui::canvas::wheel_line_step(NAN), 56);
}

TEST(PageViewFrame, WheelNotchTouchpadAndShift) {
  PageView v(page_view_test::paged(6));
  const ui::toolkit::Point over{700, 400};
  v.frame({ev::PointerMoved{over}});
  ASSERT_GT(v.app.canvas.max_scroll_offset.y, 500);
  // One notch down: smoothly over several frames, ending exactly 56 points lower.
  v.frame({ev::Wheel{{0, -1}, ev::WheelUnit::Line, {}}});
  const float first = v.app.canvas.scroll_offset.y;
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 56);
  v.settle();
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 56);
  // A touchpad's 2.5 lines: at once.
  v.frame({ev::Wheel{{0, -2.5F}, ev::WheelUnit::Line, {}}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 56 + 140);
  // Up past the top stops at 0.
  v.frame({ev::Wheel{{0, 50}, ev::WheelUnit::Point, {}}});
  v.frame({ev::Wheel{{0, 1000}, ev::WheelUnit::Point, {}}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 0);
  // Shift turns the wheel sideways (at zoom 3 the content is wider than the canvas).
  v.app.session.view.zoom = 3;
  v.frame();
  ASSERT_GT(v.app.canvas.max_scroll_offset.x, 100);
  ui::toolkit::Modifiers shift;
  shift.shift = true;
  v.frame({ev::Wheel{{0, -60}, ev::WheelUnit::Point, shift}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.x, 60);
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 0);
  // A pointer outside the canvas scrolls nothing.
  v.frame({ev::PointerMoved{{5, 5}}, ev::Wheel{{0, -60}, ev::WheelUnit::Point, {}}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 0);
}

TEST(PageViewFrame, ZoomGestureOverTheCanvasOnly) {
  PageView v(page_view_test::paged(2));
  v.take_sent();
  // Over the ruler band: nothing.
  v.frame({ev::PointerMoved{{10, 400}}, ev::Zoom{1.1F}});
  EXPECT_TRUE(v.take_ids().empty());
  // Over a popup: nothing.
  v.ctx.pointer_on_popup = true;
  v.frame({ev::PointerMoved{{700, 400}}, ev::Zoom{1.1F}});
  EXPECT_TRUE(v.take_ids().empty());
  v.ctx.pointer_on_popup = false;
  // Over the canvas: one "view.zoom" from the last frame's scale, however many steps.
  v.frame({ev::PointerMoved{{700, 400}}, ev::Zoom{1.1F}, ev::Zoom{1.1F}});
  const std::vector<page_view_test::Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "view.zoom");
  EXPECT_NEAR(sent[0].params["value"].get<double>(), 121, 0.01);
  v.frame({ev::Zoom{1000}});
  const std::vector<page_view_test::Sent> clamped = v.take_sent();
  ASSERT_EQ(clamped.size(), 1u);
  EXPECT_EQ(clamped[0].params["value"].get<double>(), 500);
}

TEST(PageViewFrame, PageWidthFitWritesTheZoomBack) {
  PageView v(page_view_test::paged(1));
  v.ctx.screen = {0, 0, 722, 700};  // canvas 700 wide after the rulers' band
  v.app.session.view.fit = "pageWidth";
  v.frame();
  EXPECT_NEAR(v.app.canvas.view_scale, 1.029, 0.001);
  EXPECT_NEAR(v.app.session.view.zoom, 0.772, 0.001);
  EXPECT_NEAR(v.app.canvas.page_rects[0].width(), 630, 0.5);
}

TEST(PageViewFrame, TheScrollBarThumbFollowsThePointer) {
  PageView v(page_view_test::paged(6));
  v.frame();
  const ui::toolkit::Rect canvas = *v.app.canvas.canvas_rect;
  const float max = v.app.canvas.max_scroll_offset.y;
  ASSERT_GT(max, 1000);
  v.take_sent();
  // A press in the bar's strip below the thumb takes the thumb by its middle.
  const ui::toolkit::Point grab{canvas.right - 7, canvas.top + canvas.height() / 2};
  v.frame({ev::PointerMoved{grab}, ev::PointerButton{grab, ev::Button::Primary, true, 1, {}}});
  const float middle = v.app.canvas.scroll_offset.y;
  EXPECT_GT(middle, 0);
  v.frame({ev::PointerMoved{{grab.x, canvas.bottom + 50}}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, max);
  v.frame({ev::PointerMoved{{grab.x, canvas.top - 50}}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 0);
  v.frame({ev::PointerButton{{grab.x, canvas.top - 50}, ev::Button::Primary, false, 1, {}}});
  v.frame({ev::PointerMoved{{grab.x, canvas.bottom - 5}}});
  EXPECT_FLOAT_EQ(v.app.canvas.scroll_offset.y, 0);
  EXPECT_TRUE(v.take_sent().empty());  // the caret stayed where it was
}

}  // namespace
