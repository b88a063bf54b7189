// Ink on the page view: which points a stroke keeps, its live colours, and the strokes and
// erasures the pointer sends.
#include "ui/page_view/ink.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "commands/draw.h"
#include "page_view_fixture.h"
#include "ui/page_view/canvas.h"

namespace {

using base::Json;
using engine::session::DrawMode;
using page_view_test::PageView;
using page_view_test::params_of;
using page_view_test::Sent;
using ui::toolkit::Point;
namespace ev = ui::toolkit::event;

TEST(InkInput, KeptPointsToolNamesAndColours) {
  std::vector<Point> points;
  EXPECT_TRUE(ui::ink::keeps_point(points, {5, 5}, 2)) << "the first point is always kept";
  points.push_back({0, 0});
  struct Case {
    Point next;
    float scale;
    bool kept;
  };
  // A point is kept when its distance from the last kept one, times the scale, reaches 1.5 screen
  // points. 0.75 at scale 2 gives exactly 1.5 and passes; 0.74 gives 1.48 and fails; (1, 1) at
  // scale 1 is a diagonal of 1.41 and fails. A scale of zero or less drops the point however far
  // away it is.
  for (const Case& c : {Case{{0.75F, 0}, 2, true}, Case{{0.74F, 0}, 2, false}, Case{{0, 1.5F}, 1, true},
                        Case{{1, 1}, 1, false}, Case{{100, 0}, 0, false}, Case{{100, 0}, -1, false}}) {
    EXPECT_EQ(ui::ink::keeps_point(points, c.next, c.scale), c.kept) << c.next.x << "," << c.next.y << " @" << c.scale;
  }
  // The filler points all lie at the origin, so (100, 0) meets the distance rule and the count
  // decides: one below the limit there is still room, at the limit there is none.
  points.assign(ui::ink::kMaxPoints - 1, Point{});
  EXPECT_TRUE(ui::ink::keeps_point(points, {100, 0}, 1));
  points.push_back({});
  EXPECT_FALSE(ui::ink::keeps_point(points, {100, 0}, 1)) << "never more than 5000";

  EXPECT_EQ(ui::ink::tool_name(DrawMode::Pen), "pen");
  EXPECT_EQ(ui::ink::tool_name(DrawMode::Pencil), "pencil");
  EXPECT_EQ(ui::ink::tool_name(DrawMode::Highlighter), "highlighter");
  using C = ui::toolkit::Color;
  EXPECT_EQ(ui::ink::stroke_colour(DrawMode::Pen, {10, 20, 30}), (C{10, 20, 30, 255}));
  // The live colours have their channels multiplied by the alpha: 0x59 is 89, and 89 × 217 / 255
  // rounds to 76. The opaque pen keeps its channels as they are.
  EXPECT_EQ(ui::ink::stroke_colour(DrawMode::Pencil, {0x59, 0x59, 0x59}), (C{76, 76, 76, 217}));
  EXPECT_EQ(ui::ink::stroke_colour(DrawMode::Highlighter, {255, 255, 0}), (C{128, 128, 0, 128}));
}

TEST(InkOnPage, AClickSendsOnePointAndPaintsADot) {
  PageView v(page_view_test::paged(1));
  v.app.session.view.draw.mode = DrawMode::Pen;
  v.frame();
  v.take_sent();
  const Point at = v.at(0, 100, 200);
  v.press(at);
  v.frame();  // the painter runs before the pointer: the dot shows from the next frame
  // The live dot: the pen's 1.5 points at the page's scale, centred on the pointer.
  const float s = ui::canvas::page_scale(v.app, 0);
  // (Counted at the pointer: the window's icons hold circles of their own.)
  EXPECT_EQ(v.count_calls_with("circle", fmt::format("{:.3f},{:.3f} {:.3f}", at.x, at.y, 1.5F * s / 2)), 1U);
  v.release(at);
  const std::vector<Sent> sent = v.take_sent();
  const std::vector<Json> strokes = params_of(sent, "draw.stroke");
  ASSERT_EQ(strokes.size(), 1U);
  EXPECT_EQ(strokes[0]["page"], 0);
  EXPECT_EQ(strokes[0]["tool"], "pen");
  ASSERT_EQ(strokes[0]["points"].size(), 1U);
  EXPECT_NEAR(strokes[0]["points"][0][0].get<double>(), 100, 0.01);
  EXPECT_NEAR(strokes[0]["points"][0][1].get<double>(), 200, 0.01);
  EXPECT_TRUE(params_of(sent, "caret.set").empty()) << "the text does not see the pointer";
  EXPECT_FALSE(v.app.canvas.ink_stroke);
  const auto layout = v.app.session.layout();
  EXPECT_EQ(commands::draw::page_ink_strokes(v.app.session, *layout, 0).size(), 1U);
}

TEST(InkOnPage, PointsEveryOneAndAHalfScreenPointsOnTheFirstPage) {
  PageView v(page_view_test::paged(2));
  v.app.session.view.zoom = 1.5F;  // 2 screen points a page point
  v.app.session.view.draw.mode = DrawMode::Pen;
  v.frame();
  v.frame();
  // The spacing below rests on this scale: 1.5 screen points are 0.75 page points here.
  ASSERT_FLOAT_EQ(v.app.canvas.view_scale, 2);
  v.take_sent();
  Point p = v.at(0, 100, 100);
  v.press(p);
  // Half a screen point a frame: a point kept every third frame.
  for (int i = 0; i < 12; ++i) {
    p.x += 0.5F;
    v.move(p);
  }
  v.move(p);  // holding still adds nothing
  // Down onto the next page: the stroke stays on the first.
  const Point below = v.at(1, 100, 50);
  v.move(below);
  v.release(below);
  const std::vector<Json> strokes = params_of(v.take_sent(), "draw.stroke");
  ASSERT_EQ(strokes.size(), 1U);
  EXPECT_EQ(strokes[0]["page"], 0);
  const Json& points = strokes[0]["points"];
  ASSERT_EQ(points.size(), 6U);
  // Stops before the sixth point, whose gap is the jump down and not the regular step.
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_NEAR(points[i][0].get<double>() - points[i - 1][0].get<double>(), 0.75, 1e-3);
  }
  EXPECT_GT(points[5][1].get<double>(), 792) << "beyond the first page's bottom edge";
}

TEST(InkOnPage, HighlighterAndPencilPaintTranslucently) {
  struct Case {
    DrawMode tool;
    std::string colour;
  };
  // These are the premultiplied colours of the first test in hexadecimal: 128, 128, 0, 128 and 76,
  // 76, 76, 217.
  for (const Case& c : {Case{DrawMode::Highlighter, "#80800080"}, Case{DrawMode::Pencil, "#4C4C4CD9"}}) {
    PageView v(page_view_test::paged(1));
    v.app.session.view.draw.mode = c.tool;
    v.frame();
    Point p = v.at(0, 100, 100);
    v.press(p);
    // Twenty screen points clear the 1.5 threshold, so the live stroke has a second point and is
    // painted as a path instead of the dot a click gives.
    p.x += 20;
    v.move(p);
    v.frame();
    EXPECT_GE(v.count_calls_with("path open", c.colour), 1U) << c.colour;
    v.release(p);
    EXPECT_EQ(params_of(v.take_sent(), "draw.stroke").at(0)["tool"], ui::ink::tool_name(c.tool));
  }
}

TEST(InkOnPage, OneEraserDragOverThreeStrokesIsOneUndoStep) {
  PageView v(page_view_test::paged(1));
  for (const float y : {300.0F, 340.0F, 380.0F}) {
    ASSERT_TRUE(v.app.run_command("draw.stroke", Json{{"page", 0}, {"points", Json::array({Json::array({100, y}),
                                                                                           Json::array({300, y})})}}));
  }
  v.app.session.view.draw.mode = DrawMode::Eraser;
  v.frame();
  const auto strokes = [&] { return commands::draw::page_ink_strokes(v.app.session, *v.app.session.layout(), 0).size(); };
  ASSERT_EQ(strokes(), 3U);
  v.take_sent();
  Point p = v.at(0, 200, 280);
  v.press(p);
  // Sixty moves of 4 add up to 240 screen points. The drag starts 20 page points above the first
  // line and must pass the third, 100 page points down, which it does at a scale of up to 2.4.
  for (int i = 0; i < 60; ++i) {
    p.y += 4;
    v.move(p);
  }
  v.release(p);
  // Each stroke is erased by a command of its own, yet a single undo has to bring all three back.
  EXPECT_EQ(params_of(v.take_sent(), "draw.erase").size(), 3U);
  EXPECT_EQ(strokes(), 0U);
  ASSERT_TRUE(v.app.run_command("edit.undo", Json::object()));
  EXPECT_EQ(strokes(), 3U);
}

// No draw mode is set, so the click goes to the text: it places the caret and starts no stroke.
TEST(InkOnPage, SelectModeLeavesThePointerToTheText) {
  PageView v(page_view_test::paged(1));
  v.frame();
  v.take_sent();
  v.click(v.at(0, 100, 80));
  const std::vector<Sent> sent = v.take_sent();
  EXPECT_FALSE(params_of(sent, "caret.set").empty());
  EXPECT_TRUE(params_of(sent, "draw.stroke").empty());
}

}  // namespace
