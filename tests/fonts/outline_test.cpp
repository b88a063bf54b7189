// Glyph outlines, their bounds and the outline cache.
#include <gtest/gtest.h>

#include <hb.h>

#include "fonts/builtin_fonts.h"
#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {
namespace {

// The glyph's extents as the shaper reads them, left, bottom, right, top with y up.
GlyphBounds shaper_extents(const Face& face, std::uint32_t glyph) {
  hb_glyph_extents_t e{};
  EXPECT_TRUE(hb_font_get_glyph_extents(face.shaper_font(), glyph, &e));
  return {static_cast<float>(e.x_bearing), static_cast<float>(e.y_bearing + e.height),
          static_cast<float>(e.x_bearing + e.width), static_cast<float>(e.y_bearing)};
}

void expect_bounds_near(const GlyphBounds& a, const GlyphBounds& b, float tolerance) {
  EXPECT_NEAR(a.left, b.left, tolerance);
  EXPECT_NEAR(a.bottom, b.bottom, tolerance);
  EXPECT_NEAR(a.right, b.right, tolerance);
  EXPECT_NEAR(a.top, b.top, tolerance);
}

TEST(FontGlyphOutline, YPointsDownAndBoundsPointUp) {
  FontDb& db = FontDb::global();
  const auto face = db.faces()[0];  // Source Sans 3 Regular, quadratic outlines
  const std::uint32_t h = face->glyph_id('H');
  const auto outline = db.glyph_outline(*face, h);
  ASSERT_FALSE(outline->empty());
  EXPECT_EQ(outline->front().kind, PathElement::Kind::move);
  EXPECT_EQ(outline->back().kind, PathElement::Kind::close);
  for (const auto& e : *outline) {
    if (e.kind == PathElement::Kind::line || e.kind == PathElement::Kind::move) {
      EXPECT_LE(e.p[0].y, 0);  // H stands on the baseline: every y negated is at most 0
    }
  }
  const auto bounds = glyph_bounds(*face, h);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->bottom, 0);
  EXPECT_GT(bounds->top, 600);
  expect_bounds_near(*bounds, shaper_extents(*face, h), 0.5f);
  EXPECT_EQ(db.glyph_outline(*face, h), outline);  // cached and shared

  // Curve extremes count: the bowl of an o reaches below the baseline between its points.
  const std::uint32_t o = face->glyph_id('o');
  const auto round = glyph_bounds(*face, o);
  ASSERT_TRUE(round);
  EXPECT_LT(round->bottom, 0);
  expect_bounds_near(*round, shaper_extents(*face, o), 1.0f);
}

TEST(FontGlyphOutline, CubicOutlinesOfACompactFontFormatFace) {
  const auto face = FontDb::global().faces()[9];  // Inter Regular
  ASSERT_EQ(face->family, "Inter");
  const std::uint32_t g = face->glyph_id('g');
  const auto outline = FontDb::global().glyph_outline(*face, g);
  EXPECT_TRUE(std::any_of(outline->begin(), outline->end(), [](const auto& e) { return e.kind == PathElement::Kind::cubic; }));
  expect_bounds_near(*glyph_bounds(*face, g), shaper_extents(*face, g), 1.0f);
}

TEST(FontGlyphOutline, SpacesAndMissingGlyphsHaveNone) {
  const auto face = FontDb::global().faces()[0];
  const std::uint32_t space = face->glyph_id(' ');
  EXPECT_TRUE(FontDb::global().glyph_outline(*face, space)->empty());
  EXPECT_FALSE(glyph_bounds(*face, space));
  EXPECT_TRUE(FontDb::global().glyph_outline(*face, 4'000'000'000u)->empty());
  EXPECT_FALSE(glyph_bounds(*face, 4'000'000'000u));
}

TEST(FontGlyphOutline, VariationInstancesDrawTheirOwnShapes) {
  fonts_test::TempDir dir;
  dir.copy(fonts_test::kVariableFont, "vf.ttf");
  FontDb db({dir.path()});
  db.ensure_family("SourceSans3VF");
  const auto light = db.find_face("SourceSans3VF", "Regular{wght:200}");
  const auto black = db.find_face("SourceSans3VF", "Regular{wght:900}");
  ASSERT_TRUE(light && black);
  const std::uint32_t l = light->glyph_id('l');
  const auto thin = glyph_bounds(*light, l);
  const auto thick = glyph_bounds(*black, l);
  ASSERT_TRUE(thin && thick);
  EXPECT_GT(thick->right - thick->left, 2 * (thin->right - thin->left));
}

TEST(FontGlyphOutline, CacheEmptiesPastFiftyThousandEntries) {
  FontDb db({});
  const auto face = db.faces()[0];
  // Glyph ids past the font's glyphs draw empty outlines, which is cheap.
  for (std::uint32_t g = 100'000; g < 150'000; ++g) db.glyph_outline(*face, g);
  EXPECT_EQ(db.outline_cache_size(), 50'000u);
  db.glyph_outline(*face, 100'000);  // cached: nothing stored
  EXPECT_EQ(db.outline_cache_size(), 50'000u);
  db.glyph_outline(*face, 150'000);
  EXPECT_EQ(db.outline_cache_size(), 1u);
}

TEST(FontOutlineBox, QuadraticAndCubicExtremes) {
  GlyphOutline quad{{PathElement::Kind::move, {{0, 0}}}, {PathElement::Kind::quad, {{50, 100}, {100, 0}}}};
  auto box = outline_box(quad);
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->y1, 50);  // the curve's apex, halfway to its control point
  GlyphOutline cubic{{PathElement::Kind::move, {{0, 0}}}, {PathElement::Kind::cubic, {{0, -100}, {100, -100}, {100, 0}}}};
  box = outline_box(cubic);
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->y0, -75);
  EXPECT_DOUBLE_EQ(box->x1, 100);
  EXPECT_FALSE(outline_box({{PathElement::Kind::close, {}}}));
}

}  // namespace
}  // namespace fonts::fontdb
