// Object, chart and equation painting: transforms, shadow compensation, freeform and ink
// drawing, drawing groups, chart scaling and equation items.
#include "layout/paint/objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "doc/graphic.h"
#include "layout/inline/shape.h"
#include "paint_fixture.h"

namespace {

using layout::DisplayItem;
using layout::DisplayList;
using layout::ItemRect;
using layout::ItemTransform;
using paint_test::count_of;
using paint_test::items_of;

// The tests hand a painting function a small hand-built object and a target rectangle, then read
// back the display items it produced. Inputs come from builder helpers that set just the fields
// under test, and expected coordinates follow from simple scales such as 2, 1 or 0.5. Output lists
// are only appended to, so several calls into one list keep their order and the index tells them
// apart. Sizes are asserted before items are read, and std::get throws on the wrong alternative,
// so it checks the item's kind as well.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

DisplayList one_fill() { return {DisplayItem::FillRect{1, 2, 3, 4, 1, {}}}; }

// Rotation counts by its position on the circle: 360 and -720 leave the item bare, while -0.5 is a
// real turn and wraps it. Bare items are appended unchanged, with no group around them.
TEST(PaintObjectsPushTransformed, WrapsOnlyTurnedOrMirroredItems) {
  struct Case {
    const char* name;
    ItemTransform t;
    bool grouped;
  };
  // Each transform lists rotation, flip_h and flip_v. A flip value of 2 has its lowest bit clear,
  // so it does not mirror; the checks below mask with 1 for the same reason.
  const Case cases[] = {
      {"upright", {0, 0, 0}, false},
      {"a full turn", {360, 0, 0}, false},
      {"two turns back", {-720, 0, 0}, false},
      {"not finite", {kNaN, 0, 0}, false},
      {"a quarter turn", {90, 0, 0}, true},
      {"a hair below zero", {-0.5f, 0, 0}, true},
      {"mirrored", {0, 1, 0}, true},
      {"flipped", {0, 0, 1}, true},
      {"only the low bit flips", {0, 2, 2}, false},
  };
  const ItemRect rect{10, 20, 100, 50};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayList out;
    layout::push_transformed(c.t, rect, one_fill(), out);
    ASSERT_EQ(out.size(), 1u);
    const auto* g = std::get_if<DisplayItem::TransformedGroup>(&out[0].value);
    EXPECT_EQ(g != nullptr, c.grouped);
    if (!g) {
      EXPECT_EQ(out[0], one_fill()[0]);
      // Without a group the pointer is null, so the checks below must be skipped.
      continue;
    }
    EXPECT_EQ(g->items, one_fill());
    // The pivot is the middle of the rectangle: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_FLOAT_EQ(g->centre_x, 60);
    EXPECT_FLOAT_EQ(g->centre_y, 45);
    EXPECT_EQ(g->flip_h, (c.t.flip_h & 1) != 0);
    EXPECT_EQ(g->flip_v, (c.t.flip_v & 1) != 0);
    // The angle is handed on as given, not brought into 0 to 360: -0.5 stays -0.5.
    EXPECT_EQ(g->rotation, c.t.rotation);
  }
}

// The shadow angle is changed in advance by the inverse of the object's transform, so that the
// later turn or flip brings it back to the direction asked for. A shadow that turns with its shape
// is left alone.
TEST(PaintObjectsShadow, KeepsPointingTheSameWayOnThePage) {
  struct Case {
    const char* name;
    ItemTransform t;
    float angle;
    bool rot_with_shape;
    float expected;
  };
  // A quarter turn takes 90 off: 45 - 90 = -45, given as 315. Mirroring left to right gives 180 -
  // 45 = 135, and flipping top to bottom negates the angle, again 315.
  const Case cases[] = {
      {"turned a quarter", {90, 0, 0}, 45, false, 315},
      {"mirrored", {0, 1, 0}, 45, false, 135},
      {"flipped", {0, 0, 1}, 45, false, 315},
      {"turned with the shape", {90, 0, 0}, 45, true, 45},
      {"not transformed", {0, 0, 0}, 45, false, 45},
      {"a full turn", {360, 0, 0}, 30, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc::ShapeEffects e;
    e.shadow = doc::Shadow{};
    e.shadow->angle = c.angle;
    e.shadow->rotWithShape = c.rot_with_shape;
    const doc::ShapeEffects out = layout::compensate_shadow(c.t, e);
    ASSERT_TRUE(out.shadow);
    EXPECT_NEAR(out.shadow->angle, c.expected, 1e-3);
    // Only the direction is compensated; the distance must come through exactly.
    EXPECT_EQ(out.shadow->distance, e.shadow->distance);
  }
  // Effects without a shadow stay without one, even under a turn.
  EXPECT_FALSE(layout::compensate_shadow({90, 0, 0}, {}).shadow);
}

// One subpath in a 10 × 20 space, running along the top edge and down the right side. The alpha of
// 0.5 differs from full opacity, so a test can see whether the painter took it from the freeform.
doc::Freeform freeform(std::optional<doc::InkTool> ink, bool closed) {
  doc::Freeform f;
  f.w = 10;
  f.h = 20;
  f.alpha = 0.5f;
  f.ink = ink;
  f.paths.push_back({{{0, 0}, {10, 0}, {10, 20}}, closed});
  return f;
}

// The item kind depends on ink, fill and closure. Ink becomes a polyline; a drawn outline becomes
// a path when it is closed or a fill is given, and a polyline when it is open and unfilled.
TEST(PaintObjectsDrawing, FreeformsAndInk) {
  const ItemRect rect{100, 200, 20, 10};  // x scaled by 2, y by 0.5
  const doc::Rgb red{255, 0, 0}, blue{0, 0, 255};
  // Stroke colour, width 2 and empty effects are fixed here, so the calls differ only in outline,
  // fill and ink hiding.
  auto draw = [&](const doc::Freeform& f, std::optional<doc::Rgb> fill, bool hide_ink) {
    DisplayList out;
    layout::paint_drawing(rect, doc::ShapeKind::Freeform, fill, red, 2, {}, &f, hide_ink, out);
    return out;
  };

  // A closed ink stroke: a polyline back to its first point, in the freeform's opacity.
  const DisplayList ink = draw(freeform(doc::InkTool::Pen, true), std::nullopt, false);
  ASSERT_EQ(ink.size(), 1u);
  const auto& poly = std::get<DisplayItem::Polyline>(ink[0].value);
  // The corner (10, 20) lands at 100 + 10 * 2 = 120 and 200 + 20 * 0.5 = 210. The first point is
  // repeated at the end because a polyline has no close command.
  const std::vector<layout::Point> pts{{100, 200}, {120, 200}, {120, 210}, {100, 200}};
  EXPECT_EQ(poly.points, pts);
  EXPECT_EQ(poly.alpha, 0.5f);
  EXPECT_EQ(poly.width, 2);
  EXPECT_EQ(poly.color, red);
  // With ink hidden the stroke adds no item at all, not a transparent one.
  EXPECT_TRUE(draw(freeform(doc::InkTool::Pen, true), std::nullopt, true).empty());

  // An open drawn freeform with a fill: a path without fill and without close; hiding ink
  // leaves it.
  const DisplayList open = draw(freeform(std::nullopt, false), blue, true);
  ASSERT_EQ(open.size(), 1u);
  const auto& path = std::get<DisplayItem::Path>(open[0].value);
  // One move and two lines; a fourth command would mean the open outline had been closed.
  ASSERT_EQ(path.commands.size(), 3u);
  EXPECT_EQ(path.commands.back(), layout::PathCmd::line_to({120, 210}));
  EXPECT_FALSE(path.fill);
  EXPECT_EQ(path.stroke, red);

  // Closed: filled and closed.
  const auto closed = items_of<DisplayItem::Path>(draw(freeform(std::nullopt, true), blue, false));
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].commands.back().tag, layout::PathCmd::Tag::Close);
  EXPECT_EQ(closed[0].fill, blue);

  // An open drawn freeform without fill is a polyline; without stroke colour, nothing.
  EXPECT_EQ(count_of<DisplayItem::Polyline>(draw(freeform(std::nullopt, false), std::nullopt, false)), 1u);
  DisplayList none;
  const doc::Freeform open_ff = freeform(std::nullopt, false);
  layout::paint_drawing(rect, doc::ShapeKind::Freeform, std::nullopt, std::nullopt, 1, {}, &open_ff, false, none);
  EXPECT_TRUE(none.empty());

  // Stroke widths are clamped; ink never thinner than 0.25.
  DisplayList wide;
  // The outline is open and unfilled, and being ink it is subject to the lower width limit.
  const doc::Freeform pen = freeform(doc::InkTool::Pen, false);
  layout::paint_drawing(rect, doc::ShapeKind::Freeform, std::nullopt, red, 500, {}, &pen, false, wide);
  layout::paint_drawing(rect, doc::ShapeKind::Freeform, std::nullopt, red, 0, {}, &pen, false, wide);
  // NaN compares false with both limits, so a plain clamp could let it through. The result
  // expected below is 0.75, which is neither limit.
  layout::paint_drawing(rect, doc::ShapeKind::Freeform, std::nullopt, red, kNaN, {}, &pen, false, wide);
  const auto widths = items_of<DisplayItem::Polyline>(wide);
  ASSERT_EQ(widths.size(), 3u);
  // The calls above were appended in order: 500 is cut to 200, 0 is raised to 0.25, and NaN
  // becomes 0.75.
  EXPECT_EQ(widths[0].width, 200);
  EXPECT_EQ(widths[1].width, 0.25f);
  EXPECT_EQ(widths[2].width, 0.75f);
}

// With a null freeform pointer even the kind Freeform falls back to a Shape item that carries the
// kind. The soft edge of 3 makes the effects differ from the default, so losing them on the way
// would show.
TEST(PaintObjectsDrawing, PresetShapesAndFreeformsWithoutDataAreShapeItems) {
  doc::ShapeEffects effects;
  effects.softEdge = 3;
  for (doc::ShapeKind kind : {doc::ShapeKind::Ellipse, doc::ShapeKind::Freeform}) {
    DisplayList out;
    layout::paint_drawing({1, 2, 3, 4}, kind, doc::Rgb{1, 1, 1}, std::nullopt, 7, effects, nullptr, false, out);
    ASSERT_EQ(out.size(), 1u);
    // Rectangle, fill, effects and width 7 pass through unchanged, and the missing stroke colour
    // stays missing; the fill alone is enough for an item.
    EXPECT_EQ(out[0], (DisplayItem{DisplayItem::Shape{effects, doc::Rgb{1, 1, 1}, std::nullopt, 1, 2, 3, 4, 7, kind}}));
  }
}

// The result converts to InlineObject, so it can serve as a group's child or be painted directly.
doc::InlineObject picture(float w, float h, float rot = 0) {
  doc::InlineObject::Image im;
  im.media = "image1.png";
  im.w = w;
  im.h = h;
  im.float_.rot = rot;
  return im;
}

// The expected angles in the tests below rest on the default shadow, which points at 45 degrees
// and does not turn with its shape.
doc::InlineObject shape(float w, float h, float rot = 0, bool flip_h = false) {
  doc::InlineObject::Shape s;
  s.kind = doc::ShapeKind::Rectangle;
  s.w = w;
  s.h = h;
  s.float_.rot = rot;
  s.float_.flipH = flip_h;
  s.effects.shadow = doc::Shadow{};
  return s;
}

// The child space of 100 × 100 is stretched over a 200 × 100 rectangle, so x doubles and y stays.
// The picture at (10, 20) sized 30 × 40 therefore lands at (20, 20) sized 60 × 40.
TEST(PaintObjectsGroup, ChildrenScaleIntoTheGroupAndNestedGroupsAreLeftOut) {
  doc::InlineObject::Group group;
  group.w = 200;
  group.h = 100;
  group.ch_w = 100;
  group.ch_h = 100;
  group.children.push_back({10, 20, picture(30, 40)});
  // The nested group holds a picture of its own, so painting it would show up as a second item.
  doc::InlineObject::Group inner;
  inner.ch_w = 10;
  inner.ch_h = 10;
  inner.children.push_back({0, 0, picture(5, 5)});
  group.children.push_back({0, 0, inner});
  doc::InlineObject::Graphic chart;
  chart.w = 50;
  chart.h = 50;
  chart.graphic = doc::Graphic{};
  group.children.push_back({0, 0, chart});
  group.children.push_back({0, 0, doc::InlineObject::Field{}});

  DisplayList out;
  // Of the four children only the direct picture gives an item, and it takes on the alpha of 0.5.
  layout::paint_object(group, {0, 0, 200, 100}, std::nullopt, 0.5f, false, out);
  ASSERT_EQ(out.size(), 1u);
  const auto& pic = std::get<DisplayItem::Picture>(out[0].value);
  EXPECT_EQ(pic, (DisplayItem::Picture{"image1.png", 20, 20, 60, 40, {}, 0.5f}));

  // A child space of 0 × 0 leaves the children unscaled at their offsets.
  group.ch_w = 0;
  // Dividing by a child space of 0 would give an infinite scale. The factor is 1 instead, and the
  // picture goes to 5 + 10 = 15 and 5 + 20 = 25 at its own 30 × 40.
  group.ch_h = 0;
  DisplayList unscaled;
  layout::paint_object(group, {5, 5, 200, 100}, std::nullopt, 1, false, unscaled);
  ASSERT_EQ(unscaled.size(), 1u);
  EXPECT_EQ(std::get<DisplayItem::Picture>(unscaled[0].value), (DisplayItem::Picture{"image1.png", 15, 25, 30, 40, {}, 1}));
}

// The transforms nest as groups, but the shadow angle is a single number on the innermost shape,
// so it must undo the group's mirroring and the member's turn together.
TEST(PaintObjectsGroup, MembersOfATurnedOrMirroredGroupCompensateTheirShadowsForTheWhole) {
  doc::InlineObject::Group group;
  // Child space and target rectangle are both 100 × 100, so the scale is 1 and only the transforms
  // matter.
  group.ch_w = 100;
  group.ch_h = 100;
  group.float_.flipH = true;
  group.children.push_back({0, 0, shape(10, 10, 30)});

  DisplayList out;
  layout::paint_object(group, {0, 0, 100, 100}, std::nullopt, 1, false, out);
  ASSERT_EQ(out.size(), 1u);
  const auto& outer = std::get<DisplayItem::TransformedGroup>(out[0].value);
  EXPECT_TRUE(outer.flip_h);
  ASSERT_EQ(outer.items.size(), 1u);
  // The member turns by its own 30 degrees inside the group.
  const auto& inner = std::get<DisplayItem::TransformedGroup>(outer.items[0].value);
  EXPECT_EQ(inner.rotation, 30);
  // The mirroring belongs to the outer group alone; repeating it here would cancel it.
  EXPECT_FALSE(inner.flip_h);
  // Checked from the other end: 105 turned by the member's 30 is 135, and the group's mirroring
  // makes that 180 - 135 = 45, the direction asked for.
  const auto& s = std::get<DisplayItem::Shape>(inner.items.at(0).value);
  // Combined: mirrored and turned back by 30 (330); the shadow at 45 becomes
  // atan2(sin 75, -cos 75) = 105.
  EXPECT_NEAR(s.effects.shadow->angle, 105, 1e-3);
}

// The rectangle passed in is the unturned one, and the turn goes about its middle: 25 + 100 / 2 =
// 75 and -25 + 50 / 2 = 0.
TEST(PaintObjectsObject, PicturesAndShapesKeepTheirOwnTransform) {
  DisplayList out;
  layout::paint_object(picture(100, 50, 90), {25, -25, 100, 50}, std::nullopt, 1, false, out);
  layout::paint_object(shape(10, 10, 90), {0, 0, 10, 10}, std::nullopt, 1, false, out);
  // A field has nothing to draw here, so the list stays at two items.
  layout::paint_object(doc::InlineObject::Field{}, {0, 0, 10, 10}, std::nullopt, 1, false, out);
  ASSERT_EQ(out.size(), 2u);
  const auto& g = std::get<DisplayItem::TransformedGroup>(out[0].value);
  EXPECT_EQ(g.rotation, 90);
  EXPECT_FLOAT_EQ(g.centre_x, 75);
  EXPECT_FLOAT_EQ(g.centre_y, 0);
  const auto& s = std::get<DisplayItem::Shape>(std::get<DisplayItem::TransformedGroup>(out[1].value).items.at(0).value);
  EXPECT_NEAR(s.effects.shadow->angle, 315, 1e-3);
}

// The chart's own space is 200 × 100; the rectangle a test paints into, divided by this, gives the
// scale.
doc::Graphic chart_of(std::vector<doc::GraphicItem> items) {
  doc::Graphic g;
  g.w = 200;
  g.h = 100;
  g.items = std::move(items);
  return g;
}

// The box spans x 20 to 120 and y 10 to 30, so its middle height is 20. The font is named here,
// which keeps the text from depending on the default family passed to paint_graphic.
doc::GraphicItem chart_text(float size, doc::GraphicTextAlign align = doc::GraphicTextAlign::Left) {
  doc::GraphicItem::Text t;
  t.rect = {20, 10, 100, 20};
  t.text = "Sales";
  t.size = size;
  t.color = {10, 20, 30};
  t.align = align;
  t.font = layout_test::kSans;
  return {t};
}

TEST(PaintObjectsGraphic, ItemsScaleIntoTheRectangle) {
  doc::GraphicItem::Shape bar;
  // The negative height is cut to 0 and the top edge stays where it was, so the bar does not grow
  // upwards.
  bar.rect = {10, 20, 30, -5};
  bar.stroke_width = 2;
  bar.fill = doc::Rgb{1, 2, 3};
  doc::GraphicItem::Image im{{0, 0, 200, 100}, "chart.png"};
  const doc::Graphic g = chart_of({{bar}, {im}});
  DisplayList out;
  // Positions are halved and then offset by 100: x is 100 + 10 * 0.5 = 105 and y is 100 + 20 * 0.5
  // = 110. The width becomes 15 and the stroke width 1.
  layout::paint_graphic("Aptos", g, {100, 100, 100, 50}, 0.45f, out);  // half size
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<DisplayItem::Shape>(out[0].value),
            (DisplayItem::Shape{{}, doc::Rgb{1, 2, 3}, std::nullopt, 105, 110, 15, 0, 1, doc::ShapeKind::Rectangle}));
  EXPECT_EQ(std::get<DisplayItem::Picture>(out[1].value), (DisplayItem::Picture{"chart.png", 100, 100, 100, 50, {}, 0.45f}));
}

TEST(PaintObjectsGraphic, PathsDropPointsThatAreNotFiniteAndCloseEndsTheSubpath) {
  const float inf = std::numeric_limits<float>::infinity();
  doc::GraphicItem::Path p;
  // Line (1, 1) has no start and is dropped. The move to infinity is dropped too, so line (2, 2)
  // still has none. After move (0, 0) the NaN line is skipped and (4, 4) joins straight on. The
  // close ends that subpath, so line (5, 5) and the second close have nothing to continue. Move
  // (6, 6) starts afresh.
  p.segs = {{doc::PathSeg::Line{1, 1}},  {doc::PathSeg::Move{inf, 0}}, {doc::PathSeg::Line{2, 2}},
            {doc::PathSeg::Move{0, 0}},  {doc::PathSeg::Line{kNaN, 3}}, {doc::PathSeg::Line{4, 4}},
            {doc::PathSeg::Close{}},     {doc::PathSeg::Line{5, 5}},  {doc::PathSeg::Close{}},
            {doc::PathSeg::Move{6, 6}},  {doc::PathSeg::Cubic{1, 1, 2, 2, 3, 3}}};
  p.stroke = doc::Rgb{9, 9, 9};
  p.stroke_width = 4;
  DisplayList out;
  // The rectangle matches the chart's size, so points and stroke width keep their values.
  layout::paint_graphic("Aptos", chart_of({{p}}), {0, 0, 200, 100}, 1, out);
  ASSERT_EQ(out.size(), 1u);
  const auto& path = std::get<DisplayItem::Path>(out[0].value);
  using layout::PathCmd;
  const std::vector<PathCmd> expected{PathCmd::move_to({0, 0}), PathCmd::line_to({4, 4}), PathCmd::close(),
                                      PathCmd::move_to({6, 6}), PathCmd::cubic_to({1, 1}, {2, 2}, {3, 3})};
  EXPECT_EQ(path.commands, expected);
  EXPECT_EQ(path.stroke_width, 4);
}

TEST(PaintObjectsGraphic, TextSizeFollowsTheScaleWithinItsLimits) {
  struct Case {
    float size;
    float expected;
  };
  // At half scale 8 becomes 4. 1000 would give 500 but is held to 400, 1 would give 0.5 but is
  // raised to 1, and NaN also ends at the lower limit.
  const Case cases[] = {{8, 4}, {1000, 400}, {1, 1}, {kNaN, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    DisplayList out;
    layout::paint_graphic("Aptos", chart_of({chart_text(c.size)}), {0, 0, 100, 50}, 1, out);
    ASSERT_EQ(out.size(), 1u);
    const auto& run = std::get<DisplayItem::GlyphRun>(out[0].value);
    EXPECT_EQ(run.size, c.expected);
    EXPECT_EQ(run.text, "Sales");
    EXPECT_EQ(run.glyphs.size(), 5u);
    EXPECT_EQ(run.color, (doc::Rgb{10, 20, 30}));
  }
}

// The three runs differ only in alignment, so their glyph positions can be compared with each
// other without fixing the text's width.
TEST(PaintObjectsGraphic, TextIsAlignedAndCentredOnItsBoxVertically) {
  auto run_of = [](doc::GraphicTextAlign align) {
    DisplayList out;
    layout::paint_graphic("Aptos", chart_of({chart_text(10, align)}), {0, 0, 200, 100}, 1, out);
    return std::get<DisplayItem::GlyphRun>(out.at(0).value);
  };
  const auto left = run_of(doc::GraphicTextAlign::Left);
  const auto centre = run_of(doc::GraphicTextAlign::Center);
  const auto right = run_of(doc::GraphicTextAlign::Right);
  // Centred text stands half as far right of the box's left as right-aligned text.
  EXPECT_FLOAT_EQ(left.glyphs[0].x, 20);
  EXPECT_GT(right.glyphs[0].x, 40);
  // With text of width w in the box of 100, right alignment shifts it by 100 - w and centring by
  // half of that.
  EXPECT_NEAR(right.glyphs[0].x - 20, 2 * (centre.glyphs[0].x - 20), 1e-3);
  EXPECT_EQ(centre.glyphs[1].x - centre.glyphs[0].x, left.glyphs[1].x - left.glyphs[0].x);
  // The ascent above and the descent below the baseline stand evenly about the box's middle.
  const auto& face = layout_test::face_of(layout_test::kSans);
  const auto [asc, desc] = layout::line_metrics(face);
  // Font metrics are in units of the face; at size 10 and scale 1 this factor turns them into page
  // units.
  const float k = 10 / static_cast<float>(face.units_per_em);
  const float baseline = left.glyphs[0].y;
  // The text's top is baseline - asc * k and its bottom is baseline + desc * k; their mean must be
  // the box's middle, 10 + 20 / 2 = 20.
  EXPECT_NEAR((baseline - asc * k + baseline + desc * k) * 0.5f, 20, 1e-3);
}

// Equation coordinates grow upwards from the origin, page coordinates downwards, so a height y
// becomes 50 - y. A glyph at (1, 2) lands at (101, 48).
TEST(PaintObjectsMath, BoxItemsTurnUpsideDownAndEditingItemsShowOnlyOnScreen) {
  std::vector<layout::MathItem> items;
  layout::MathItem::GlyphRun g;
  g.glyphs = {{7, 1, 2}};
  g.text = "x";
  g.size = 12;
  g.color = {1, 2, 3};
  items.push_back({g});
  // The rectangle is given by its lower edge but painted from its upper one: 50 - 2 - 4 = 44.
  items.push_back({layout::MathItem::FilledRect{1, 2, 3, 4, {4, 5, 6}}});
  items.push_back({layout::MathItem::Rule{0, 1, 5, 1, 0.5f, {7, 8, 9}, 2}});
  layout::MathItem::EditingOnly box;
  // The negative width is cut to 0 rather than dropping the item, so it still counts on screen.
  box.item.push_back({layout::MathItem::FilledRect{0, 0, -1, 2, {}}});
  items.push_back({box});

  DisplayList exported;
  // With the screen flag off the editing box is left out and the other three items keep their
  // order.
  layout::paint_math_items(items, 100, 50, 0.45f, false, exported);
  ASSERT_EQ(exported.size(), 3u);
  const auto& run = std::get<DisplayItem::GlyphRun>(exported[0].value);
  EXPECT_EQ(run.glyphs, (std::vector<layout::PlacedGlyph>{{7, 101, 48}}));
  EXPECT_EQ(run.alpha, 0.45f);
  EXPECT_EQ(run.text, "x");
  EXPECT_EQ(std::get<DisplayItem::FillRect>(exported[1].value), (DisplayItem::FillRect{101, 44, 3, 4, 0.45f, {4, 5, 6}}));
  EXPECT_EQ(std::get<DisplayItem::Line>(exported[2].value),
            (DisplayItem::Line{100, 49, 105, 49, 0.5f, 0.45f, {7, 8, 9}, layout::LineDash::Dashed}));

  DisplayList screen;
  layout::paint_math_items(items, 100, 50, 1, true, screen);
  ASSERT_EQ(screen.size(), 4u);
  // The box's inner item is unwrapped into the same list and placed like the others: 50 - 0 - 2 =
  // 48.
  EXPECT_EQ(std::get<DisplayItem::FillRect>(screen[3].value), (DisplayItem::FillRect{100, 48, 0, 2, 1, {}}));
}

}  // namespace
