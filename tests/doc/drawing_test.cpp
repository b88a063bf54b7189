/*
 * Checks the value types behind drawings: freehand paths, shadow, glow and soft edge effects, and
 * graphics built of items. Many inputs are out of range or not a number, and the expectations fix
 * whether each is clamped, replaced by a default or dropped. Results that go through roots or
 * trigonometry are compared with a tolerance, while clamped values are mostly compared exactly.
 * The tests share only the NaN constant, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc/effects.h"
#include "doc/freeform.h"
#include "doc/graphic.h"

namespace doc {
namespace {

// NaN compares false with every number, so a clamp made of comparisons alone may let it through.
// The cases that use it pin the separate fallback of each field.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(InkTool, Parse) {
  EXPECT_EQ(parse_ink_tool("Highlighter"), InkTool::Highlighter);
  EXPECT_EQ(parse_ink_tool("PEN"), InkTool::Pen);
  EXPECT_EQ(parse_ink_tool("pencil"), InkTool::Pencil);
  EXPECT_FALSE(parse_ink_tool("marker"));
  EXPECT_FALSE(parse_ink_tool(""));
  // The whole name has to match, in any letter case; a known name with a letter added is refused.
  EXPECT_FALSE(parse_ink_tool("pens"));
}

TEST(Freeform, CreateMakesOneOpenSanitizedPath) {
  // The negative height becomes 0, the point with a NaN coordinate is dropped whole, and 2e6 is
  // clamped to 1e6. The opacity follows from the tool.
  const Freeform f = Freeform::create(InkTool::Pencil, 100, -5, {{1, 2}, {kNaN, 3}, {3, 2e6f}});
  EXPECT_FLOAT_EQ(f.alpha, 0.85f);
  EXPECT_EQ(f.ink, InkTool::Pencil);
  EXPECT_EQ(f.w, 100);
  EXPECT_EQ(f.h, 0);
  ASSERT_EQ(f.paths.size(), 1u);
  EXPECT_FALSE(f.paths[0].closed);
  EXPECT_EQ(f.paths[0].pts, (std::vector<FreePoint>{{1, 2}, {3, 1e6f}}));
  EXPECT_EQ(Freeform::create(InkTool::Highlighter, 1, 1, {{0, 0}}).alpha, 0.5f);
}

TEST(Freeform, Sanitize) {
  Freeform f;
  f.w = -5;
  f.h = INFINITY;
  f.alpha = 1.5f;
  // Each path's x is its own index, which shows later which paths survived and where they moved.
  for (int i = 0; i < 300; ++i) f.paths.push_back(FreePath{{{static_cast<float>(i), 0}}, false});
  f.paths[0].pts.assign(6000, FreePoint{1, 1});
  f.paths[1].pts = {{kNaN, 0}, {0, INFINITY}};
  // Both coordinates are finite, so this point is clamped to the limits instead of being dropped
  // like those of path 1.
  f.paths[2].pts = {{-3e6f, 2e6f}};
  const Freeform s = f.sanitize();
  EXPECT_EQ(s.w, 0);
  EXPECT_EQ(s.h, 0);
  EXPECT_EQ(s.alpha, 1);
  // The limit is applied before empty paths are removed; the other order would leave 256.
  ASSERT_EQ(s.paths.size(), 255u);  // 256 kept, the one with only non-finite points dropped
  EXPECT_EQ(s.paths[0].pts.size(), 5000u);
  EXPECT_EQ(s.paths[1].pts, (std::vector<FreePoint>{{-1e6f, 1e6f}}));
  // Path 1 is gone, so index 2 now holds the former path 3.
  EXPECT_EQ(s.paths[2].pts[0].x, 3);

  Freeform g;
  g.alpha = -0.2f;
  EXPECT_EQ(g.sanitize().alpha, 0);
  // An opacity that is not a number falls back to opaque, while a negative one becomes fully
  // transparent.
  g.alpha = kNaN;
  EXPECT_EQ(g.sanitize().alpha, 1);
}

TEST(Freeform, DistanceTo) {
  Freeform tri;
  tri.w = 10;
  tri.h = 10;
  tri.paths.push_back(FreePath{{{0, 0}, {10, 0}, {10, 10}}, true});
  // (2, 8) lies 4.24 from the closing edge (10,10)-(0,0) and 8 from the others.
  const auto closed = tri.distance_to(0, 0, 10, 10, 2, 8);
  ASSERT_TRUE(closed);
  EXPECT_NEAR(*closed, 6 / std::sqrt(2.0), 1e-4);
  // Without the closing edge the nearest edges are the two drawn ones, both 8 away.
  tri.paths[0].closed = false;
  EXPECT_NEAR(*tri.distance_to(0, 0, 10, 10, 2, 8), 8, 1e-4);

  // Placement: origin and scaling into the box.
  Freeform seg;
  seg.w = 10;
  seg.h = 10;
  seg.paths.push_back(FreePath{{{0, 0}, {10, 0}}, false});
  // The box doubles the 10 by 10 drawing and moves it, so the segment runs from (100,100) to
  // (120,100) and the point lies 5 below its end.
  EXPECT_NEAR(*seg.distance_to(100, 100, 20, 20, 120, 105), 5, 1e-4);
  EXPECT_NEAR(*seg.distance_to(100, 100, 20, 20, 125, 100), 5, 1e-4);  // past the end

  // w 0: the points are drawn unscaled.
  seg.w = 0;
  // The segment still ends at x 10, hence the distance of 10. Stretched to the box width of 50 it
  // would pass through the point and give 0.
  EXPECT_NEAR(*seg.distance_to(0, 0, 50, 10, 20, 0), 10, 1e-4);

  Freeform dot;
  dot.paths.push_back(FreePath{{{3, 4}}, false});
  EXPECT_NEAR(*dot.distance_to(0, 0, 0, 0, 0, 0), 5, 1e-4);

  Freeform same;
  // A segment of zero length has no direction to project on; the result must still be the distance
  // to its point, 5.
  same.paths.push_back(FreePath{{{3, 4}, {3, 4}}, false});
  EXPECT_NEAR(*same.distance_to(0, 0, 0, 0, 0, 0), 5, 1e-4);

  // With no points there is no distance at all, which callers must tell apart from 0.
  EXPECT_FALSE(Freeform{}.distance_to(0, 0, 10, 10, 1, 1));
}

TEST(Shadow, PresetsAndOffset) {
  const auto bottom = Shadow::preset("offsetBottom");
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->color, (Rgb{0, 0, 0}));
  EXPECT_EQ(bottom->transparency, 60);
  EXPECT_EQ(bottom->blur, 4);
  EXPECT_EQ(bottom->distance, 3);
  EXPECT_FALSE(bottom->rotWithShape);
  const auto [dx, dy] = bottom->offset();
  EXPECT_NEAR(dx, 0, 1e-5);
  // The y axis points down: a shadow below the shape has a positive dy, and the angle of -90
  // further on gives -3.
  EXPECT_NEAR(dy, 3, 1e-5);

  const auto center = Shadow::preset("offsetCenter");
  ASSERT_TRUE(center);
  EXPECT_EQ(center->blur, 5);
  EXPECT_EQ(center->distance, 0);
  EXPECT_EQ(center->angle, 45);
  EXPECT_EQ(Shadow::preset("offsetTopRight")->angle, 315);
  // Unlike ink tool names, preset names are matched with their letter case.
  EXPECT_FALSE(Shadow::preset("OffsetBottom"));
  EXPECT_FALSE(Shadow::preset("perspective"));

  Shadow s = *bottom;
  s.angle = -90;
  const auto up = s.offset();
  s.angle = 270;
  EXPECT_NEAR(up.first, s.offset().first, 1e-5);
  EXPECT_NEAR(up.second, s.offset().second, 1e-5);
  EXPECT_NEAR(up.second, -3, 1e-5);

  s.angle = 0;
  // The offset limits the distance to 200 by itself, without a call to sanitize first.
  s.distance = 500;
  EXPECT_NEAR(s.offset().first, 200, 1e-4);
  s.distance = kNaN;
  EXPECT_EQ(s.offset().first, 0);

  s.distance = 10;
  s.angle = kNaN;  // 45 degrees
  EXPECT_NEAR(s.offset().first, 10 / std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(s.offset().second, 10 / std::sqrt(2.0), 1e-4);
  s.angle = 1e9f;  // clamped to 1e6, then reduced
  EXPECT_TRUE(std::isfinite(s.offset().first));
}

TEST(ShapeEffects, Sanitize) {
  ShapeEffects e;
  // A glow of size 0 is removed entirely, though its transparency is valid; a shadow without blur
  // or distance is kept.
  e.glow = Glow{Rgb{1, 2, 3}, 0, 10};
  e.softEdge = 150;
  e.shadow = Shadow{Rgb{}, kNaN, -3, 500, -90, true};
  const ShapeEffects s = e.sanitize();
  EXPECT_FALSE(s.glow);
  EXPECT_EQ(s.softEdge, 100);
  ASSERT_TRUE(s.shadow);
  EXPECT_EQ(s.shadow->transparency, 60);
  EXPECT_EQ(s.shadow->blur, 0);
  EXPECT_EQ(s.shadow->distance, 200);
  EXPECT_EQ(s.shadow->angle, 270);
  EXPECT_TRUE(s.shadow->rotWithShape);

  ShapeEffects g;
  g.glow = Glow{Rgb{}, 200, kNaN};
  // A negative soft edge is removed, not clamped to 0.
  g.softEdge = -1;
  const ShapeEffects t = g.sanitize();
  ASSERT_TRUE(t.glow);
  EXPECT_EQ(t.glow->size, 150);
  EXPECT_EQ(t.glow->transparency, 60);
  EXPECT_FALSE(t.softEdge);

  ShapeEffects zero;
  zero.shadow = Shadow{Rgb{}, 50, 0, 0, 0, false};
  EXPECT_TRUE(zero.sanitize().shadow);  // a shadow stays even without blur or distance
}

TEST(ShapeEffects, Extent) {
  ShapeEffects glow;
  glow.glow = Glow{Rgb{}, 10, 60};
  EXPECT_EQ(glow.extent(), (EffectExtent{10, 10, 10, 10}));

  ShapeEffects shadow;
  shadow.shadow = Shadow::preset("offsetBottom");
  // The sides are left, top, right and bottom. Half the blur of 4 spreads each way and the
  // distance of 3 shifts it down: the bottom needs 2 + 3 = 5, and the top, at 2 - 3, stops at 0.
  EXPECT_EQ(shadow.extent(), (EffectExtent{2, 0, 2, 5}));

  shadow.glow = Glow{Rgb{}, 3, 60};
  // Each side takes the larger need of glow and shadow, not their sum.
  EXPECT_EQ(shadow.extent(), (EffectExtent{3, 3, 3, 5}));

  ShapeEffects diagonal;
  diagonal.shadow = Shadow{Rgb{}, 60, 0, 1, 45, false};
  // The shift is 0.7071 on both axes and is reported in hundredths.
  EXPECT_EQ(diagonal.extent(), (EffectExtent{0, 0, 0.71f, 0.71f}));

  EXPECT_EQ(ShapeEffects{}.extent(), (EffectExtent{}));
}

TEST(EffectRamp, Rings) {
  const auto rings = effect_ramp(0, 10, 0.5f);
  ASSERT_EQ(rings.size(), 7u);
  // Each ring's radius is the middle of its band, counted inward from the outer edge: bands of
  // 10/7 put the first at about 9.29 and the last at 0.71.
  EXPECT_NEAR(rings[0].first, 10 - 0.5 * 10 / 7, 1e-5);
  EXPECT_NEAR(rings[6].first, 10 - 6.5 * 10 / 7, 1e-5);
  // Stacked from the outside in, the coverage rises linearly to the opacity.
  double covered = 0;
  for (std::size_t k = 0; k < rings.size(); ++k) {
    EXPECT_GE(rings[k].second, 0);
    EXPECT_LE(rings[k].second, 1);
    // Each ring covers only what the earlier ones left open, so equal opacities would not give a
    // linear rise. The first needs 0.5/7 = 0.0714, the second 0.0714/0.9286 = 0.0769.
    covered = covered + (1 - covered) * rings[k].second;
    EXPECT_NEAR(covered, 0.5 * static_cast<double>(k + 1) / 7, 1e-5);
  }

  // A band only 0.1 wide collapses to one ring at its middle with the full opacity, below the
  // usual minimum of 3.
  const auto one = effect_ramp(2, 2.1f, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].first, 2.05, 1e-5);
  EXPECT_EQ(one[0].second, 1);

  EXPECT_TRUE(effect_ramp(0, 10, 0).empty());
  EXPECT_TRUE(effect_ramp(0, 10, kNaN).empty());
  EXPECT_EQ(effect_ramp(0, 1, 1).size(), 3u);          // at least 3 rings
  EXPECT_EQ(effect_ramp(-1000, 1000, 1).size(), 12u);  // at most 12
  EXPECT_NEAR(effect_ramp(0, 1e9f, 1).back().first, 1000 - 11.5 * 1000 / 12,
              1e-3);  // outer clamped
  // An inner radius beyond the outer one also gives a single ring halfway between them, and the
  // opacity of 2 is limited to 1.
  EXPECT_EQ(effect_ramp(5, 0, 2), (std::vector<std::pair<float, float>>{{2.5f, 1}}));
  // An inner radius that is not a number counts as 0, which puts the middle at 0.05.
  EXPECT_EQ(effect_ramp(kNaN, 0.1f, 1), (std::vector<std::pair<float, float>>{{0.05f, 1}}));
}

TEST(Graphic, EqualityComparesItemsAndEmbeddedObjectByValue) {
  Graphic a;
  a.kind = GraphicKind::Diagram;
  a.w = 100;
  a.h = 50;
  a.items.push_back(GraphicItem{
      GraphicItem::Shape{ShapeKind::Ellipse, {0, 0, 10, 10}, Rgb{1, 2, 3}, std::nullopt, 1}});
  a.items.push_back(GraphicItem{
      GraphicItem::Path{{PathSeg{PathSeg::Move{0, 0}}, PathSeg{PathSeg::Cubic{1, 2, 3, 4, 5, 6}},
                         PathSeg{PathSeg::Close{}}},
                        std::nullopt,
                        Rgb{0, 0, 0},
                        0.5f}});
  a.embedded = EmbeddedObject{"<w:object/>", {{"rId1", "oleObject", "embeddings/x.bin", false}}};

  Graphic b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.embedded.get(), b.embedded.get());  // copies share the embedded object
  b.embedded = EmbeddedObject{"<w:object/>", {{"rId1", "oleObject", "embeddings/x.bin", false}}};
  EXPECT_EQ(a, b);  // a different pointer to an equal object
  // Only the last flag of the nested entry differs, so equality has to reach that deep.
  b.embedded = EmbeddedObject{"<w:object/>", {{"rId1", "oleObject", "embeddings/x.bin", true}}};
  EXPECT_NE(a, b);
  b.embedded.reset();
  EXPECT_NE(a, b);

  b = a;
  // The line carries the last two numbers of the curve it replaces; the different segment type
  // alone must break equality.
  std::get<GraphicItem::Path>(b.items[1].value).segs[1] = PathSeg{PathSeg::Line{5, 6}};
  EXPECT_NE(a, b);
  b = a;
  std::get<GraphicItem::Shape>(b.items[0].value).rect[3] = kNaN;
  // One NaN makes a graphic unequal even to its own copy, so an unequal result does not prove that
  // something was edited.
  EXPECT_NE(b, Graphic(b));

  // The name table is indexed by the variant's position, so its order must follow the order of the
  // alternatives.
  EXPECT_EQ(kGraphicItemTypes[b.items[1].value.index()], "path");
  EXPECT_EQ(enum_name(ShapeKind::RoundedRectangle), "roundedRectangle");
  EXPECT_EQ(enum_from_name<ShapeKind>("textBox"), ShapeKind::TextBox);
}

}  // namespace
}  // namespace doc
