// The handle geometry of floating objects: which handles show, where they stand on a turned
// rectangle, which one a pointer grabs, and the resize and rotation arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/page_view/objects.h"

namespace {

using layout::ItemRect;
using ui::objects::HandleDir;
using ui::objects::HandleKind;
using ui::toolkit::Cursor;
using ui::toolkit::Point;
namespace obj = ui::objects;

constexpr float kEps = 1e-3F;

void expect_rect(const ItemRect& got, const ItemRect& want, float eps = kEps) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.w, want.w, eps);
  EXPECT_NEAR(got.h, want.h, eps);
}

int shown_count(float w, float h) {
  int n = 0;
  for (const obj::HandleSpec& handle : obj::kHandles) n += obj::handle_shown(handle, w, h) ? 1 : 0;
  return n;
}

TEST(ObjectHandles, VisibilityFollowsTheFortyPointRule) {
  struct Case {
    float w, h;
    int shown;
  };
  const Case cases[] = {
      {100, 100, 8},  // all eight
      {39, 39, 4},    // corners only
      {30, 60, 6},    // narrow: the two side handles of the tall sides
      {60, 30, 6},    // low: top and bottom middles
      {40, 40, 8},    // exactly 40 counts
      {std::numeric_limits<float>::quiet_NaN(), 100, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_count(c.w, c.h), c.shown) << c.w << " x " << c.h;
  // In the 30 x 60 case it is the left and right middles that show.
  EXPECT_TRUE(obj::handle_shown(obj::kHandles[3], 30, 60));
  EXPECT_TRUE(obj::handle_shown(obj::kHandles[7], 30, 60));
  EXPECT_FALSE(obj::handle_shown(obj::kHandles[1], 30, 60));
  EXPECT_FALSE(obj::handle_shown(obj::kHandles[5], 30, 60));
}

TEST(ObjectHandles, PositionsTurnAboutTheCentre) {
  const ItemRect r{100, 100, 80, 40};  // centre (140, 120)
  const Point tl0 = obj::handle_position(r, 0, obj::kHandles[0]);
  EXPECT_NEAR(tl0.x, 100, kEps);
  EXPECT_NEAR(tl0.y, 100, kEps);
  // A quarter turn clockwise carries the top-left corner to where the top-right would be on a
  // 40 x 80 rectangle: right of the centre by half the height, above it by half the width.
  const Point tl90 = obj::handle_position(r, 90, obj::kHandles[0]);
  EXPECT_NEAR(tl90.x, 160, kEps);
  EXPECT_NEAR(tl90.y, 80, kEps);
  // The rotation knob stands 22 points above the top edge's middle, along the object's axis.
  const Point knob0 = obj::rotation_handle_position(r, 0);
  EXPECT_NEAR(knob0.x, 140, kEps);
  EXPECT_NEAR(knob0.y, 100 - 22, kEps);
  const Point knob90 = obj::rotation_handle_position(r, 90);
  EXPECT_NEAR(knob90.x, 140 + 20 + 22, kEps);
  EXPECT_NEAR(knob90.y, 120, kEps);
  const Point knob_neg = obj::rotation_handle_position(r, -90);
  EXPECT_NEAR(knob_neg.x, 140 - 20 - 22, kEps);
}

TEST(ObjectHandles, HitPicksTheNearestShownHandleWithinEightPoints) {
  const ItemRect big{0, 0, 100, 100};
  struct Case {
    ItemRect rect;
    float rotation;
    Point pointer;
    std::optional<HandleDir> want;
  };
  const Case cases[] = {
      {big, 0, {2, 3}, HandleDir{-1, -1}},
      {big, 0, {100, 100}, HandleDir{1, 1}},
      {big, 0, {50, 107.9F}, HandleDir{0, 1}},
      {big, 0, {50, 108.5F}, std::nullopt},  // just outside the radius
      {big, 0, {50, 50}, std::nullopt},      // the body is no handle
      {big, 90, {100, 0}, HandleDir{-1, -1}},  // turned: top-left now stands top-right
      {ItemRect{0, 0, 30, 30}, 0, {15, 0}, std::nullopt},  // hidden middle handle
      // Corners 12 points apart: the pointer nearer the right one wins.
      {ItemRect{0, 0, 12, 12}, 0, {7, 0}, HandleDir{1, -1}},
      // Exactly between them: the earlier in the table wins.
      {ItemRect{0, 0, 12, 12}, 0, {6, 0}, HandleDir{-1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(obj::handle_at(c.rect, c.rotation, c.pointer), c.want) << c.pointer.x << "," << c.pointer.y;
  }
  EXPECT_TRUE(obj::on_rotation_handle(big, 0, Point{50, -22 + 8}));
  EXPECT_FALSE(obj::on_rotation_handle(big, 0, Point{50, -22 + 8.5F}));
}

TEST(ObjectResize, UnrotatedWithAndWithoutAspect) {
  const ItemRect start{100, 100, 200, 100};
  struct Case {
    HandleDir dir;
    Point delta;
    float min_size;
    bool keep;
    ItemRect want;
  };
  const Case cases[] = {
      // Top-left corner, aspect kept: the larger change (height halves? no: width +50%) wins,
      // the bottom-right corner stays.
      {{-1, -1}, {-100, -10}, 4, true, {0, 50, 300, 150}},
      // The same drag with the ratio free.
      {{-1, -1}, {-100, -10}, 4, false, {0, 90, 300, 110}},
      // Bottom-right corner, aspect kept: the height doubling is further from 1.
      {{1, 1}, {20, 100}, 4, true, {100, 100, 400, 200}},
      // A side handle never keeps the ratio.
      {{1, 0}, {50, 0}, 4, true, {100, 100, 250, 100}},
      {{0, -1}, {0, 30}, 4, true, {100, 130, 200, 70}},
      // Sides stop at the minimum: 4 points, 18 for a text box.
      {{1, 0}, {-500, 0}, 4, false, {100, 100, 4, 100}},
      {{-1, 0}, {500, 0}, 18, false, {282, 100, 18, 100}},
      {{0, 1}, {0, -500}, 18, false, {100, 100, 200, 18}},
      // Aspect kept while shrinking past the minimum: the scale is raised so both sides fit.
      {{1, 1}, {-500, -500}, 4, true, {100, 100, 8, 4}},
      // A non-finite delta becomes 0 rather than spreading.
      {{1, 0}, {std::numeric_limits<float>::infinity(), 0}, 4, false, {100, 100, 0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dir.dx) << "," << int(c.dir.dy) << " by " << c.delta.x << ","
                                    << c.delta.y);
    expect_rect(obj::resize_unrotated(start, c.dir, c.delta, c.min_size, c.keep), c.want);
  }
}

TEST(ObjectResize, RotatedKeepsTheOppositePointInPlace) {
  const ItemRect start{100, 100, 120, 60};
  struct Case {
    float rotation;
    HandleDir dir;
    Point delta;
    bool keep;
  };
  const Case cases[] = {
      {30, {1, 1}, {25, 10}, false},   {30, {-1, -1}, {-15, 20}, true}, {90, {1, 0}, {0, 40}, false},
      {210, {1, -1}, {5, -30}, false}, {-45, {0, 1}, {10, 10}, false},  {359, {-1, 1}, {-20, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " deg, handle " << int(c.dir.dx) << "," << int(c.dir.dy));
    const ItemRect out = obj::resize_rect(start, c.rotation, c.dir, c.delta, 4, c.keep);
    const float ax = (1.0F - c.dir.dx) / 2;
    const float ay = (1.0F - c.dir.dy) / 2;
    const Point before = obj::rotated_point(start, c.rotation, ax, ay);
    const Point after = obj::rotated_point(out, c.rotation, ax, ay);
    EXPECT_NEAR(after.x, before.x, 1e-2);
    EXPECT_NEAR(after.y, before.y, 1e-2);
    EXPECT_FALSE(out == start);
  }
  // A quarter turn: dragging the (turned) right side down on screen widens the object along
  // its own axis, which now points down.
  const ItemRect wide = obj::resize_rect(start, 90, HandleDir{1, 0}, Point{0, 40}, 4, false);
  EXPECT_NEAR(wide.w, 160, 1e-2);
  EXPECT_NEAR(wide.h, 60, 1e-2);
  // Without rotation the unrotated rule applies as it is.
  expect_rect(obj::resize_rect(start, 360, HandleDir{1, 1}, Point{10, 10}, 4, false),
              obj::resize_unrotated(start, HandleDir{1, 1}, Point{10, 10}, 4, false));
}

TEST(ObjectRotation, SnapsToWholeDegreesOrFifteen) {
  const Point c{100, 100};
  struct Case {
    Point pointer;
    float step;
    std::optional<float> want;
  };
  const Case cases[] = {
      {{100, 50}, 1, 0.0F},     // straight up
      {{150, 100}, 1, 90.0F},   // to the right
      {{100, 150}, 1, 180.0F},  // down
      {{50, 100}, 1, 270.0F},   // to the left
      {{150, 50}, 1, 45.0F},
      {{150, 50}, 15, 45.0F},
      // 100 + 50*tan(10 deg): about 10 degrees right of up.
      {{108.816F, 50}, 1, 10.0F},
      {{108.816F, 50}, 15, 15.0F},
      {{104.0F, 50}, 15, 0.0F},    // about 4.6 degrees rounds to 0
      {{96.0F, 50}, 1, 355.0F},    // left of up wraps below 360
      {{100.5F, 100}, 1, std::nullopt},  // within a point of the centre
  };
  for (const Case& k : cases) {
    const std::optional<float> got = obj::rotation_toward(c, k.pointer, k.step);
    ASSERT_EQ(got.has_value(), k.want.has_value()) << k.pointer.x << "," << k.pointer.y;
    if (got) {
      EXPECT_NEAR(*got, *k.want, kEps) << k.pointer.x << "," << k.pointer.y;
      EXPECT_EQ(std::fmod(*got, k.step), 0.0F);
    }
  }
  EXPECT_EQ(obj::normalize_degrees(-30), 330);
  EXPECT_EQ(obj::normalize_degrees(720), 0);
  EXPECT_EQ(obj::normalize_degrees(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(ObjectCursors, FollowTheHandleInTheObjectsOwnFrame) {
  struct Case {
    HandleKind kind;
    HandleDir dir;
    Cursor want;
  };
  const Case cases[] = {
      {HandleKind::Body, {}, Cursor::Move},
      {HandleKind::Rotate, {}, Cursor::Crosshair},
      {HandleKind::Resize, {0, -1}, Cursor::ResizeVertical},
      {HandleKind::Resize, {0, 1}, Cursor::ResizeVertical},
      {HandleKind::Resize, {-1, 0}, Cursor::ResizeHorizontal},
      {HandleKind::Resize, {-1, -1}, Cursor::ResizeNwse},
      {HandleKind::Resize, {1, 1}, Cursor::ResizeNwse},
      {HandleKind::Resize, {1, -1}, Cursor::ResizeNesw},
      {HandleKind::Resize, {-1, 1}, Cursor::ResizeNesw},
  };
  for (const Case& c : cases) EXPECT_EQ(obj::cursor_for_hit(c.kind, c.dir), c.want);
}

}  // namespace
