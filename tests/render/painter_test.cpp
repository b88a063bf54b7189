#include "render/painter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/testing.h"

namespace render {
namespace {

using namespace rendertest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr doc::Rgb kRed{255, 0, 0};
constexpr doc::Rgb kBlue{0, 0, 255};

// Runs of consecutive inked pixels along a row between x0 and x1.
int ink_runs(const PagePixmap& p, std::uint32_t y, std::uint32_t x0, std::uint32_t x1) {
  int runs = 0;
  bool in = false;
  for (std::uint32_t x = x0; x < x1; ++x) {
    const bool ink = px(p, x, y) != kWhite;
    runs += ink && !in;
    in = ink;
  }
  return runs;
}

Item line(float x0, float y0, float x1, float y1, float width, layout::LineDash dash) {
  Item::Line l;
  l.x0 = x0, l.y0 = y0, l.x1 = x1, l.y1 = y1, l.width = width, l.dash = dash, l.color = {0, 0, 0};
  return l;
}

TEST(OpacityAlpha, TruncatesTheClampedOpacity) {
  EXPECT_EQ(opacity_alpha(0.45f), 114);
  EXPECT_EQ(opacity_alpha(1), 255);
  EXPECT_EQ(opacity_alpha(1.2f), 255);
  EXPECT_EQ(opacity_alpha(-1), 0);
  EXPECT_EQ(opacity_alpha(kNaN), 0);
  EXPECT_EQ(opacity_alpha(kInf), 255);
}

TEST(Lines, Patterns) {
  using layout::LineDash;
  // Solid, width 2, along y = 20: rows 19 and 20.
  PagePixmap p = draw({line(10, 20, 90, 20, 2, LineDash::Solid)}, 100, 40);
  EXPECT_EQ(px(p, 50, 19), (Px{0, 0, 0, 255}));
  EXPECT_EQ(px(p, 50, 20), (Px{0, 0, 0, 255}));
  EXPECT_EQ(px(p, 50, 22), kWhite);
  EXPECT_EQ(ink_runs(p, 20, 0, 100), 1);

  // Dotted, width 2: 2 drawn and 4 left out, every 6 points a round dot.
  p = draw({line(10, 20, 90, 20, 2, LineDash::Dotted)}, 100, 40);
  EXPECT_NEAR(ink_runs(p, 19, 0, 100), 14, 1);
  // Dashed, width 2: 8 drawn and 4 left out.
  p = draw({line(10, 20, 90, 20, 2, LineDash::Dashed)}, 100, 40);
  EXPECT_NEAR(ink_runs(p, 19, 0, 100), 7, 1);
  // Any other value draws solid.
  p = draw({line(10, 20, 90, 20, 2, static_cast<LineDash>(9))}, 100, 40);
  EXPECT_EQ(ink_runs(p, 19, 0, 100), 1);

  // Double, width 1, seen at scale 10: strokes of 6 pixels centred 9 pixels off the line.
  p = draw({line(1, 20, 9, 20, 1, LineDash::Double)}, 100, 300, 10);
  EXPECT_EQ(px(p, 50, 200), kWhite);
  EXPECT_EQ(px(p, 50, 191), (Px{0, 0, 0, 255}));
  EXPECT_EQ(px(p, 50, 209), (Px{0, 0, 0, 255}));
  EXPECT_EQ(px(p, 50, 187), kWhite);
  EXPECT_EQ(px(p, 50, 213), kWhite);
}

TEST(Lines, WaveArchesAndLength) {
  // Width 0.5 at scale 10: amplitude 0.8 (8 pixels), arches 1.6 long (16 pixels), the first
  // bulging upward. The curve's peak is half the amplitude off the line.
  const PagePixmap p = draw({line(2, 10, 9, 10, 0.5f, layout::LineDash::Wave)}, 100, 200, 10);
  EXPECT_GT(inked(p, 24, 94, 32, 98), 0);    // above, first arch (x 20..36)
  EXPECT_EQ(inked(p, 24, 103, 32, 110), 0);  // nothing below its middle
  EXPECT_GT(inked(p, 40, 102, 48, 106), 0);  // second arch below
  EXPECT_EQ(inked(p, 40, 90, 48, 97), 0);

  // From 100 to 30,000 points: at most 20,000 long. At scale 0.01 that ends near x = 201.
  const PagePixmap q = draw({line(100, 5000, 30000, 5000, 200, layout::LineDash::Wave)}, 400, 100, 0.01);
  EXPECT_GT(inked(q, 150, 40, 200, 60), 0);
  EXPECT_EQ(inked(q, 206, 0, 400, 100), 0);
}

TEST(Ink, PointsAndWidth) {
  auto ink = [](std::vector<layout::Point> points, float width) {
    Item::Polyline l;
    l.points = std::move(points);
    l.width = width;
    l.color = kBlue;
    return Item{l};
  };
  // One point kept (the other is at 1,000,000): a round dot of the width.
  PagePixmap p = draw({ink({{1e6f, 1e6f}, {20, 20}, {kNaN, 3}}, 6)}, 50, 50);
  EXPECT_EQ(px(p, 20, 20), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 18, 20), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 20, 18), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 25, 20), kWhite);
  EXPECT_EQ(inked(p, 0, 0, 50, 50), inked(p, 16, 16, 24, 24));
  // No usable point: nothing.
  p = draw({ink({{kInf, 0}, {-1e6f, 0}}, 6)}, 50, 50);
  EXPECT_EQ(inked(p, 0, 0, 50, 50), 0);
  // Widths are clamped to 0.25..200; a width that is not finite is 1.
  p = draw({ink({{10, 250}, {490, 250}}, 1000)}, 500, 500);
  EXPECT_EQ(px(p, 250, 151), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 250, 148), kWhite);
  p = draw({ink({{10, 25}, {40, 25}}, kNaN)}, 500, 500, 10);
  EXPECT_EQ(px(p, 250, 254), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 250, 257), kWhite);
}

TEST(Paths, FillStrokeAndWidths) {
  Item::Path path;
  path.commands = {layout::PathCmd::move_to({10, 10}), layout::PathCmd::line_to({40, 10}),
                   layout::PathCmd::line_to({40, 40}), layout::PathCmd::line_to({10, 40}), layout::PathCmd::close()};
  path.fill = kRed;
  path.stroke = kBlue;
  path.stroke_width = 4;
  PagePixmap p = draw({path}, 50, 50);
  EXPECT_EQ(px(p, 25, 25), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 25, 11), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 25, 8), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 25, 7), kWhite);

  // A width that is not positive is 0.75; the stroke is opaque.
  path.fill.reset();
  path.stroke_width = -3;
  p = draw({path}, 500, 500, 10);
  EXPECT_EQ(px(p, 250, 98), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 250, 95), kWhite);
  EXPECT_EQ(px(p, 250, 250), kWhite);

  path.commands.clear();
  path.fill = kRed;
  EXPECT_EQ(inked(draw({path}, 50, 50), 0, 0, 50, 50), 0);
}

TEST(ShapeOutline, PresetGeometry) {
  const layout::BezPath star = shape_outline(doc::ShapeKind::Star, 0, 0, 100, 100);
  ASSERT_EQ(star.els.size(), 11u);
  EXPECT_NEAR(star.els[0].p[0].x, 50, 1e-9);
  EXPECT_NEAR(star.els[0].p[0].y, 0, 1e-9);
  for (int i = 0; i < 10; ++i) {
    const double r = std::hypot(star.els[i].p[0].x - 50, star.els[i].p[0].y - 50);
    EXPECT_NEAR(r, i % 2 == 0 ? 50 : 20, 1e-9) << i;
  }
  EXPECT_EQ(star.els[10].kind, layout::BezEl::Kind::Close);

  const layout::BezPath line = shape_outline(doc::ShapeKind::Line, 0, 0, 10, 20);
  ASSERT_EQ(line.els.size(), 2u);  // open: lower left to upper right
  EXPECT_EQ(line.els[0].p[0].x, 0);
  EXPECT_EQ(line.els[0].p[0].y, 20);
  EXPECT_EQ(line.els[1].p[0].x, 10);
  EXPECT_EQ(line.els[1].p[0].y, 0);

  const layout::BezPath arrow = shape_outline(doc::ShapeKind::Arrow, 0, 0, 100, 40);
  ASSERT_EQ(arrow.els.size(), 8u);
  EXPECT_EQ(arrow.els[3].p[0].x, 100);  // the tip
  EXPECT_EQ(arrow.els[3].p[0].y, 20);
  EXPECT_EQ(arrow.els[1].p[0].x, 80);  // the head starts half the height before the tip
  EXPECT_EQ(arrow.els[1].p[0].y, 12);

  const layout::BezPath heart = shape_outline(doc::ShapeKind::Heart, 0, 0, 100, 100);
  EXPECT_EQ(heart.els[0].p[0].x, 50);
  EXPECT_EQ(heart.els[0].p[0].y, 30);
  EXPECT_EQ(heart.els[2].p[2].y, 100);  // the point at the bottom

  for (doc::ShapeKind kind : {doc::ShapeKind::Rectangle, doc::ShapeKind::TextBox, doc::ShapeKind::Freeform}) {
    EXPECT_EQ(shape_outline(kind, 1, 2, 3, 4).els.size(), 5u);
  }
}

// Points along every cubic of an outline, with a check of each against the exact curve.
template <class Check>
void sample_cubics(const layout::BezPath& path, Check check) {
  layout::BezPoint at{};
  for (const layout::BezEl& el : path.els) {
    if (el.kind == layout::BezEl::Kind::CubicTo) {
      for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        const double x = u * u * u * at.x + 3 * u * u * t * el.p[0].x + 3 * u * t * t * el.p[1].x + t * t * t * el.p[2].x;
        const double y = u * u * u * at.y + 3 * u * u * t * el.p[0].y + 3 * u * t * t * el.p[1].y + t * t * t * el.p[2].y;
        check(x, y);
      }
      at = el.p[2];
    } else if (el.kind != layout::BezEl::Kind::Close) {
      at = el.p[0];
    }
  }
}

TEST(ShapeOutline, CurvesStayWithinTheTolerance) {
  // A large ellipse needs more than one cubic a quarter to stay within 0.1.
  const double rx = 3000, ry = 1800, cx = 3000, cy = 1800;
  int samples = 0;
  sample_cubics(shape_outline(doc::ShapeKind::Ellipse, 0, 0, 2 * rx, 2 * ry), [&](double x, double y) {
    const double angle = std::atan2((y - cy) / ry, (x - cx) / rx);
    // Distance to the ellipse along the normal is close to the radial gap for these axes.
    const double ex = cx + rx * std::cos(angle), ey = cy + ry * std::sin(angle);
    EXPECT_LT(std::hypot(x - ex, y - ey), 0.1);
    ++samples;
  });
  EXPECT_GT(samples, 4 * 17);

  // Rounded corners of radius 0.16 of the shorter side.
  const layout::BezPath rounded = shape_outline(doc::ShapeKind::RoundedRectangle, 0, 0, 200, 100);
  EXPECT_EQ(rounded.els[0].p[0].x, 16);
  EXPECT_EQ(rounded.els[0].p[0].y, 0);
  sample_cubics(rounded, [&](double x, double y) {
    const double ccx = x < 100 ? 16 : 184, ccy = y < 50 ? 16 : 84;
    EXPECT_NEAR(std::hypot(x - ccx, y - ccy), 16, 0.1);
  });
}

Item shape(doc::ShapeKind kind, float x, float y, float w, float h) {
  Item::Shape s;
  s.kind = kind, s.x = x, s.y = y, s.width = w, s.height = h;
  return s;
}

TEST(Shapes, FillStrokeAndEffects) {
  // Plain fill and stroke (at least 0.25 wide).
  Item plain = shape(doc::ShapeKind::Ellipse, 10, 10, 80, 80);
  std::get<Item::Shape>(plain.value).fill = kRed;
  std::get<Item::Shape>(plain.value).stroke = kBlue;
  std::get<Item::Shape>(plain.value).stroke_width = 4;
  PagePixmap p = draw({plain}, 100, 100);
  EXPECT_EQ(px(p, 50, 50), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 50, 10), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 12, 12), kWhite);

  // Outline widths stop at 200: a 1000-wide stroke of a square from 100 to 800 reaches only
  // 100 points into it.
  Item wide = shape(doc::ShapeKind::Rectangle, 100, 100, 700, 700);
  std::get<Item::Shape>(wide.value).stroke = kBlue;
  std::get<Item::Shape>(wide.value).stroke_width = 1000;
  p = draw({wide}, 800, 800);
  EXPECT_EQ(px(p, 199, 400), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 201, 400), kWhite);
  EXPECT_EQ(px(p, 400, 400), kWhite);

  // A hard shadow to the right: distance 10, angle 0, no blur, opaque.
  Item shadowed = shape(doc::ShapeKind::Rectangle, 20, 20, 40, 40);
  auto& s = std::get<Item::Shape>(shadowed.value);
  s.fill = kRed;
  s.effects.shadow = doc::Shadow{{0, 0, 0}, 0, 0, 10, 0, false};
  p = draw({shadowed}, 100, 100);
  EXPECT_EQ(px(p, 40, 40), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 65, 40), (Px{0, 0, 0, 255}));
  EXPECT_EQ(px(p, 72, 40), kWhite);
  EXPECT_EQ(px(p, 25, 15), kWhite);

  // A line with a stroke and a shadow strokes its shadow layers.
  Item slash = shape(doc::ShapeKind::Line, 10, 10, 50, 50);  // x + y = 70
  auto& l = std::get<Item::Shape>(slash.value);
  l.fill = kRed;  // a line counts as unfilled for effects
  l.stroke = kBlue;
  l.stroke_width = 2;
  l.effects.shadow = doc::Shadow{{0, 0, 0}, 0, 0, 20, 90, false};
  p = draw({slash}, 100, 100);
  EXPECT_EQ(px(p, 34, 35), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(p, 34, 55), (Px{0, 0, 0, 255}));  // 20 points below the line

  // A filled shape with a soft edge shows no outline stroke, and its edge fades.
  Item soft = shape(doc::ShapeKind::Rectangle, 20, 20, 60, 60);
  auto& f = std::get<Item::Shape>(soft.value);
  f.fill = kRed;
  f.stroke = kBlue;
  f.stroke_width = 4;
  f.effects.softEdge = 8;
  p = draw({soft}, 100, 100);
  EXPECT_EQ(px(p, 50, 50), (Px{255, 0, 0, 255}));
  int blue = 0;
  for (std::uint32_t y = 0; y < 100; ++y) {
    for (std::uint32_t x = 0; x < 100; ++x) blue += px(p, x, y)[2] > px(p, x, y)[1];
  }
  EXPECT_EQ(blue, 0);
  const Px edge = px(p, 20, 50);
  EXPECT_EQ(edge[0], 255);
  EXPECT_GT(edge[1], 128);  // mostly page showing through at the outer edge
}

TEST(Groups, OrientedAndRotatedTransforms) {
  // Orientation 1 at (10, 20) maps the child point (5, 0) to (10, 25); orientation 2 to (10, 15).
  Item::OrientedGroup cw;
  cw.origin_x = 10, cw.origin_y = 20, cw.orientation = 1;
  cw.items = {fill_rect(5, 0, 1, 1, kRed)};
  PagePixmap p = draw({cw}, 40, 40);
  EXPECT_EQ(px(p, 9, 25), (Px{255, 0, 0, 255}));
  EXPECT_EQ(inked(p, 0, 0, 40, 40), 1);
  Item::OrientedGroup ccw = cw;
  ccw.orientation = 2;
  p = draw({ccw}, 40, 40);
  EXPECT_EQ(px(p, 10, 14), (Px{255, 0, 0, 255}));
  EXPECT_EQ(inked(p, 0, 0, 40, 40), 1);

  // A quarter turn clockwise about (50, 50) takes (60..80, 45..55) to (45..55, 60..80).
  Item::TransformedGroup turned;
  turned.rotation = 90;
  turned.centre_x = 50, turned.centre_y = 50;
  turned.items = {fill_rect(60, 45, 20, 10, kRed)};
  p = draw({turned}, 100, 100);
  EXPECT_EQ(px(p, 50, 70), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 70, 50), kWhite);

  // A horizontal flip mirrors about the centre.
  Item::TransformedGroup flipped = turned;
  flipped.rotation = 0;
  flipped.flip_h = true;
  p = draw({flipped}, 100, 100);
  EXPECT_EQ(px(p, 30, 50), (Px{255, 0, 0, 255}));
  EXPECT_EQ(px(p, 70, 50), kWhite);

  // −90 draws as 270, infinity as 0.
  auto with_angle = [&](float a) {
    Item::TransformedGroup g = turned;
    g.rotation = a;
    return draw({g}, 100, 100).data;
  };
  EXPECT_EQ(with_angle(-90), with_angle(270));
  EXPECT_EQ(with_angle(kInf), with_angle(0));
  EXPECT_EQ(with_angle(-720), with_angle(0));

  // Children of a group are culled in their own coordinates: far away in the child's frame
  // but on the page after the turn.
  Item::OrientedGroup far;
  far.origin_x = 20, far.origin_y = 0, far.orientation = 1;
  far.items = {fill_rect(500, 10, 5, 5, kRed)};  // drawn at x 5..10, y 500..505
  p = draw({far}, 40, 600);
  EXPECT_EQ(px(p, 7, 502), (Px{255, 0, 0, 255}));
}

Item run_of(const char* text, float x, float y, float size) {
  Item::GlyphRun run;
  run.face = dejavu();
  run.size = size;
  run.color = {0, 0, 0};
  float pen = x;
  for (const char* c = text; *c; ++c) {
    const std::uint32_t g = dejavu()->glyph_id(static_cast<unsigned char>(*c));
    run.glyphs.push_back({g, pen, y});
    pen += static_cast<float>(dejavu()->advance(g) * size / dejavu()->units_per_em);
  }
  return run;
}

TEST(GlyphRuns, OutlinesFromTheFace) {
  ASSERT_NE(dejavu(), nullptr) << "DejaVu Sans is needed (scripts/setup installs fonts-dejavu-core)";
  // "H" at 50 points with its baseline at y = 60: the left stem is solid black.
  PagePixmap p = draw({run_of("H", 10, 60, 50)}, 100, 100);
  const int regular = inked(p, 0, 0, 100, 100);
  EXPECT_GT(regular, 300);
  EXPECT_EQ(inked(p, 0, 61, 100, 100), 0);  // nothing below the baseline
  EXPECT_EQ(px(p, 16, 40), (Px{0, 0, 0, 255}));

  // Synthetic bold adds 3 % of the em around every edge.
  Item bold = run_of("H", 10, 60, 50);
  std::get<Item::GlyphRun>(bold.value).synthetic_bold = true;
  EXPECT_GT(inked(draw({bold}, 100, 100), 0, 0, 100, 100), regular + 100);

  // Synthetic italic leans right: the top of the left stem moves right, the foot stays.
  Item italic = run_of("H", 10, 60, 50);
  std::get<Item::GlyphRun>(italic.value).synthetic_italic = true;
  const PagePixmap it = draw({italic}, 100, 100);
  auto leftmost = [](const PagePixmap& q, std::uint32_t y) {
    for (std::uint32_t x = 0; x < q.width; ++x) {
      if (px(q, x, y)[0] < 128) return static_cast<int>(x);
    }
    return -1;
  };
  EXPECT_NEAR(leftmost(it, 59), leftmost(p, 59), 1);
  EXPECT_GT(leftmost(it, 25), leftmost(p, 25) + 5);

  // Alpha 0.45 over white, in the run's colour; a translucent run draws glyph by glyph.
  Item faint = run_of("HH", 10, 60, 50);
  std::get<Item::GlyphRun>(faint.value).alpha = 0.45f;
  std::get<Item::GlyphRun>(faint.value).color = kBlue;
  const Px stem = px(draw({faint}, 150, 100), 16, 40);
  EXPECT_NEAR(stem[0], 141, 1);
  EXPECT_EQ(stem[2], 255);

  // A glyph is drawn only when its origin lies within 200 below the culling rectangle (the
  // page grown by 40): a huge "H" standing below the page reaches up over it either way.
  EXPECT_GT(inked(draw({run_of("H", -100, 330, 1000)}, 100, 100), 0, 0, 100, 100), 0);
  EXPECT_EQ(inked(draw({run_of("H", -100, 350, 1000)}, 100, 100), 0, 0, 100, 100), 0);
  // A run with no face draws nothing.
  Item faceless = run_of("H", 10, 60, 50);
  std::get<Item::GlyphRun>(faceless.value).face = nullptr;
  EXPECT_EQ(inked(draw({faceless}, 100, 100), 0, 0, 100, 100), 0);
}

// Glyphs drawn straight onto the page go through cached coverage masks; inside a group they
// are filled as outlines. Both must put the same ink in the same place.
TEST(GlyphRuns, MasksMatchFilledOutlines) {
  ASSERT_NE(dejavu(), nullptr);
  Item run = run_of("Quick brown fox, jumped!", 3.37f, 30.61f, 13.3f);
  std::get<Item::GlyphRun>(run.value).synthetic_bold = true;
  Item faint = run_of("Quick brown fox, jumped!", 5.1f, 50.2f, 9.7f);
  std::get<Item::GlyphRun>(faint.value).alpha = 0.6f;
  std::get<Item::GlyphRun>(faint.value).color = {20, 120, 40};
  const doc::Document d;
  const Transform t = Transform::scale(1.7, 1.7);
  auto render = [&](bool through_group) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 100);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (through_group) cairo_push_group(cr);
    Canvas canvas{cr, Rect{0, 0, 300, 100}};
    for (const Item& item : {run, faint}) paint_item(canvas, d, item, t, Rect{-40, -40, 220, 100}, {});
    if (through_group) {
      cairo_pop_group_to_source(cr);
      cairo_identity_matrix(cr);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::vector<std::uint8_t> px(cairo_image_surface_get_data(s), cairo_image_surface_get_data(s) + 300 * 100 * 4);
    cairo_surface_destroy(s);
    return px;
  };
  const auto masked = render(false), filled = render(true);
  long ink_masked = 0, ink_filled = 0;
  int far_off = 0;
  for (std::size_t i = 0; i < masked.size(); ++i) {
    ink_masked += 255 - masked[i];
    ink_filled += 255 - filled[i];
    far_off += std::abs(masked[i] - filled[i]) > 96;
  }
  EXPECT_GT(ink_filled, 100000);
  EXPECT_NEAR(static_cast<double>(ink_masked) / ink_filled, 1.0, 0.03);
  EXPECT_LT(far_off, 20);  // quarter-pixel placement moves edges by at most an eighth of a pixel
}

TEST(Marks, InterfaceFaceColoursAndFallback) {
  Item::MarkGlyph pilcrow;
  pilcrow.character = 0x00B6;
  pilcrow.x = 10, pilcrow.y = 40, pilcrow.size = 40;
  const Px accent{0x2B, 0x57, 0x9A, 255};
  PagePixmap p = draw({pilcrow}, 60, 60);
  EXPECT_GT(inked(p, 0, 0, 60, 60), 50);
  // Every inked pixel lies between the page and the accent colour.
  int solid = 0, off_hue = 0;
  for (std::uint32_t y = 0; y < 60; ++y) {
    for (std::uint32_t x = 0; x < 60; ++x) {
      const Px c = px(p, x, y);
      solid += c == accent;
      off_hue += !(c[0] <= c[1] && c[1] <= c[2]);
    }
  }
  EXPECT_GT(solid, 20);
  EXPECT_EQ(off_hue, 0);

  // Its own colour, through the dark-page rule.
  pilcrow.color = doc::Rgb{0, 0, 0};
  layout::PaintOptions dark;
  dark.dark_page = true;
  p = draw({pilcrow}, 60, 60, 1, dark);
  solid = 0;
  for (std::uint32_t y = 0; y < 60; ++y) {
    for (std::uint32_t x = 0; x < 60; ++x) solid += px(p, x, y) == Px{255, 255, 255, 255};
  }
  EXPECT_GT(solid, 20);
  EXPECT_EQ(px(p, 1, 1), (Px{51, 51, 51, 255}));

  // A character the interface face lacks comes from a fallback face (DejaVu has the snowman).
  ASSERT_EQ(fonts::fontdb::resolve_family("Source Sans 3", false, false).face->glyph_id(0x2603), 0u);
  Item::MarkGlyph snowman;
  snowman.character = 0x2603;
  snowman.x = 10, snowman.y = 40, snowman.size = 40;
  EXPECT_GT(inked(draw({snowman}, 60, 60), 0, 0, 60, 60), 50);
}

TEST(Marks, LabelsAdvanceThroughTheText) {
  Item::MarkLabel label;
  label.text = "Section Break";
  label.x = 5, label.y = 30, label.size = 20;
  const PagePixmap p = draw({label}, 200, 40);
  EXPECT_GT(inked(p, 0, 0, 20, 40), 10);
  EXPECT_GT(inked(p, 100, 0, 130, 40), 10);
  label.text = "";
  EXPECT_EQ(inked(draw({label}, 200, 40), 0, 0, 200, 40), 0);
}

}  // namespace
}  // namespace render
