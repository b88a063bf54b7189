#include "metafile/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "metafile/writer.h"

namespace metafile {
namespace {

constexpr double kPi = std::numbers::pi;

const RawPath& path_at(const PlaybackState& st, std::size_t i) { return std::get<RawPath>(st.items().at(i)); }
const RawImage& image_at(const PlaybackState& st, std::size_t i) { return std::get<RawImage>(st.items().at(i)); }

std::size_t count_tag(const RawPath& p, MetaCmd::Tag tag) {
  std::size_t n = 0;
  for (const MetaCmd& c : p.commands) n += c.tag == tag;
  return n;
}

TEST(ArcSegments, SegmentCount) {
  struct Case {
    double sweep;
    int segments;
  };
  const Case cases[] = {{0, 1},          {1e-9, 1},        {kPi / 2, 1},    {-kPi / 2 - 1e-6, 2},
                        {1.5 * kPi, 3},  {-1.5 * kPi, 3},  {2 * kPi, 4},    {20 * kPi, 8},
                        {std::nan(""), 1}};
  for (const Case& c : cases) EXPECT_EQ(arc_segment_count(c.sweep), c.segments) << c.sweep;
}

TEST(ArcSegments, CurvesStayOnTheEllipse) {
  std::vector<MetaCmd> out;
  append_arc(out, {10, 20}, {30, 15}, 0.3, -1.5 * kPi);
  ASSERT_EQ(out.size(), 3u);
  PointD last{10 + 30 * std::cos(0.3), 20 + 15 * std::sin(0.3)};
  for (const MetaCmd& c : out) {
    // The curve's midpoint lies on the ellipse within a small relative error.
    const PointD m{(last.x + 3 * c.p[0].x + 3 * c.p[1].x + c.p[2].x) / 8,
                   (last.y + 3 * c.p[0].y + 3 * c.p[1].y + c.p[2].y) / 8};
    const double r = std::hypot((m.x - 10) / 30, (m.y - 20) / 15);
    EXPECT_NEAR(r, 1.0, 1e-3);
    last = c.p[2];
  }
  EXPECT_NEAR(last.x, 10 + 30 * std::cos(0.3 - 1.5 * kPi), 1e-9);
  EXPECT_NEAR(last.y, 20 + 15 * std::sin(0.3 - 1.5 * kPi), 1e-9);
}

TEST(Shapes, ArcKinds) {
  // Start and end in the same direction from the centre: a full ellipse.
  PlaybackState full;
  arc_shape(full, ArcKind::Arc, 0, 0, 100, 50, {100, 25}, {200, 25});
  ASSERT_EQ(full.items().size(), 1u);
  const RawPath& a = path_at(full, 0);
  EXPECT_EQ(a.commands.size(), 5u);
  EXPECT_EQ(count_tag(a, MetaCmd::Tag::CubicTo), 4u);
  EXPECT_FALSE(a.fill);
  EXPECT_NEAR(a.commands.back().p[2].x, 100, 1e-9);
  EXPECT_NEAR(a.commands.back().p[2].y, 25, 1e-9);

  // From the right-hand point (angle 0) to the bottom point (angle pi/2): the arc runs
  // with decreasing angle, so three quarters through the top.
  PlaybackState pie;
  arc_shape(pie, ArcKind::Pie, 0, 0, 100, 100, {100, 50}, {50, 100});
  const RawPath& p = path_at(pie, 0);
  EXPECT_TRUE(p.fill);
  ASSERT_EQ(p.commands.size(), 7u);  // move centre, line start, 3 curves, line centre, close
  EXPECT_EQ(p.commands[0], MetaCmd::move_to({50, 50}));
  EXPECT_EQ(p.commands[1].tag, MetaCmd::Tag::LineTo);
  EXPECT_NEAR(p.commands[2].p[2].y, 0, 1e-9);  // first quarter ends at the top
  EXPECT_EQ(p.commands[5], MetaCmd::line_to({50, 50}));
  EXPECT_EQ(p.commands[6].tag, MetaCmd::Tag::Close);

  PlaybackState chord;
  arc_shape(chord, ArcKind::Chord, 0, 0, 100, 100, {100, 50}, {50, 100});
  const RawPath& c = path_at(chord, 0);
  EXPECT_TRUE(c.fill);
  EXPECT_EQ(c.commands.front().tag, MetaCmd::Tag::MoveTo);
  EXPECT_EQ(c.commands.back().tag, MetaCmd::Tag::Close);
  EXPECT_EQ(count_tag(c, MetaCmd::Tag::CubicTo), 3u);
}

TEST(Shapes, EllipseAndRoundRect) {
  PlaybackState st;
  ellipse(st, 10, 0, 0, 20);  // corners in either order
  const RawPath& e = path_at(st, 0);
  ASSERT_EQ(e.commands.size(), 6u);
  EXPECT_EQ(e.commands[0], MetaCmd::move_to({10, 10}));
  EXPECT_TRUE(e.fill);
  EXPECT_TRUE(e.stroke);

  // Corners larger than the rectangle: radii are half its width and height.
  round_rect(st, 0, 0, 40, 20, 100, 100);
  const RawPath& r = path_at(st, 1);
  ASSERT_EQ(r.commands.size(), 10u);
  EXPECT_EQ(r.commands[0], MetaCmd::move_to({20, 0}));
  EXPECT_EQ(r.commands[1], MetaCmd::line_to({20, 0}));
  EXPECT_NEAR(r.commands[2].p[2].x, 40, 1e-9);
  EXPECT_NEAR(r.commands[2].p[2].y, 10, 1e-9);
  EXPECT_EQ(r.commands[3], MetaCmd::line_to({40, 10}));

  round_rect(st, 0, 0, 40, 20, -8, 4);  // radii (4, 2)
  const RawPath& s = path_at(st, 2);
  EXPECT_EQ(s.commands[0], MetaCmd::move_to({4, 0}));
  EXPECT_EQ(s.commands[1], MetaCmd::line_to({36, 0}));
  EXPECT_EQ(s.commands[3], MetaCmd::line_to({40, 18}));
}

TEST(Shapes, CurrentPositionBuilders) {
  PlaybackState st;
  st.move_to(5, 5);
  const std::vector<PointD> pts{{10, 0}, {10, 10}};
  polyline_to(st, pts);
  const RawPath& a = path_at(st, 0);
  ASSERT_EQ(a.commands.size(), 3u);
  EXPECT_EQ(a.commands[0], MetaCmd::move_to({5, 5}));
  EXPECT_FALSE(a.fill);
  EXPECT_EQ(st.current, (PointD{10, 10}));

  // Inside a bracket with commands already present, no move-to is added.
  st.begin_path();
  st.move_to(1, 1);
  line_to(st, {2, 2});
  const std::vector<PointD> curve{{3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
  polybezier_to(st, curve);  // one complete group; the rest only moves the position
  ASSERT_EQ(st.path().size(), 3u);
  EXPECT_EQ(st.path()[1], MetaCmd::line_to({2, 2}));
  EXPECT_EQ(st.path()[2], MetaCmd::cubic_to({3, 3}, {4, 4}, {5, 5}));
  EXPECT_EQ(st.current, (PointD{7, 7}));
  st.end_path();

  const std::vector<PointD> bez{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  polybezier(st, bez);
  const RawPath& b = path_at(st, 1);
  ASSERT_EQ(b.commands.size(), 2u);
  EXPECT_EQ(b.commands[1], MetaCmd::cubic_to({1, 1}, {2, 2}, {3, 3}));
  EXPECT_EQ(st.current, (PointD{7, 7}));  // polybezier leaves the position alone
}

TEST(Shapes, PolyPolyCutsCountsAtTheEnd) {
  PlaybackState st;
  const std::vector<PointD> pts{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}};
  const std::vector<std::uint32_t> counts{3, 0, 9};
  poly_poly(st, pts, counts, true);
  const RawPath& p = path_at(st, 0);
  ASSERT_EQ(p.commands.size(), 7u);  // 3 + close, 2 + close
  EXPECT_EQ(p.commands[4], MetaCmd::move_to({5, 5}));
  EXPECT_EQ(p.commands[6].tag, MetaCmd::Tag::Close);
  EXPECT_TRUE(p.fill);
}

TEST(Shapes, PatternFill) {
  PlaybackState st;
  st.select_object(kStockObjectFlag | 5);  // null brush
  pattern_fill(st, {0, 0, 10, 10}, kRopPatCopy);
  pattern_fill(st, {0, 0, 10, 10}, kRopSrcCopy);
  EXPECT_TRUE(st.items().empty());

  st.begin_path();  // drawn at once, even inside a bracket
  pattern_fill(st, {1, 2, 10, 20}, kRopBlackness);
  ASSERT_EQ(st.items().size(), 1u);
  const RawPath& p = path_at(st, 0);
  EXPECT_EQ(p.fill_color, (Rgba{0, 0, 0, 255}));
  EXPECT_TRUE(p.even_odd);
  EXPECT_FALSE(p.stroke);
  EXPECT_EQ(p.commands[2], MetaCmd::line_to({11, 22}));
  EXPECT_TRUE(st.path().empty());

  st.brush = {0, {9, 8, 7, 255}};
  pattern_fill(st, {0, 0, 1, 1}, kRopPatCopy);
  EXPECT_EQ(path_at(st, 1).fill_color, (Rgba{9, 8, 7, 255}));
}

// A 2 x 3 bitmap, stored bottom-up; rows top to bottom are red, green, blue.
struct Bitmap {
  mftest::ByteVec header = mftest::dib_header(mftest::DibSpec(2, 3, 24));
  mftest::ByteVec bits =
      mftest::rows24({{0xFF0000, 0xFF0001}, {0x00FF00, 0x00FF01}, {0x0000FF, 0x0100FF}});
};

std::array<std::uint8_t, 4> px(const RawImage& img, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * img.width + x) * 4;
  return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
}
using Px = std::array<std::uint8_t, 4>;

TEST(Bitmaps, WholeBitmapAndMirrors) {
  const Bitmap bmp;
  PlaybackState st;
  draw_bitmap(st, bmp.header, bmp.bits, false, RasterOp{}, {0, 0, 0, 0}, {10, 20, 4, 6});
  const RawImage& plain = image_at(st, 0);
  EXPECT_EQ(plain.width, 2u);
  EXPECT_EQ(plain.height, 3u);
  EXPECT_EQ((std::array<double, 4>{plain.x, plain.y, plain.w, plain.h}), (std::array<double, 4>{10, 20, 4, 6}));
  EXPECT_EQ(px(plain, 0, 0), (Px{255, 0, 0, 255}));

  // A negative destination height mirrors top to bottom in the default mapping.
  draw_bitmap(st, bmp.header, bmp.bits, false, RasterOp{}, {0, 0, 0, 0}, {10, 26, 4, -6});
  const RawImage& flipped = image_at(st, 1);
  EXPECT_EQ((std::array<double, 4>{flipped.x, flipped.y, flipped.w, flipped.h}),
            (std::array<double, 4>{10, 20, 4, 6}));
  EXPECT_EQ(px(flipped, 0, 0), (Px{0, 0, 255, 255}));
  EXPECT_EQ(px(flipped, 1, 2), (Px{255, 0, 1, 255}));

  // Logical y up: a positive height mirrors; a negative width mirrors left to right.
  PlaybackState up;
  up.mapping.map_mode = 2;
  draw_bitmap(up, bmp.header, bmp.bits, false, RasterOp{}, {0, 0, 0, 0}, {10, 20, -4, 6});
  const RawImage& both = image_at(up, 0);
  EXPECT_EQ(px(both, 0, 0), (Px{1, 0, 255, 255}));
  EXPECT_EQ(px(both, 1, 2), (Px{255, 0, 0, 255}));
  EXPECT_GT(both.w, 0);
  EXPECT_GT(both.h, 0);
}

TEST(Bitmaps, SourceRectangle) {
  const Bitmap bmp;
  PlaybackState st;
  // Bottom-up: source y counts from the bottom row, so (0, 0, 2, 1) is the blue row.
  draw_bitmap(st, bmp.header, bmp.bits, false, RasterOp{}, {0, 0, 2, 1}, {0, 0, 20, 10});
  const RawImage& bottom = image_at(st, 0);
  EXPECT_EQ(bottom.height, 1u);
  EXPECT_EQ(px(bottom, 0, 0), (Px{0, 0, 255, 255}));

  // A source reaching beyond the bitmap is cut, and the destination with it.
  draw_bitmap(st, bmp.header, bmp.bits, false, RasterOp{}, {1, 0, 4, 3}, {0, 0, 40, 30});
  const RawImage& cut = image_at(st, 1);
  EXPECT_EQ(cut.width, 1u);
  EXPECT_EQ(cut.height, 3u);
  EXPECT_DOUBLE_EQ(cut.w, 10);
  EXPECT_DOUBLE_EQ(cut.h, 30);
  EXPECT_EQ(px(cut, 0, 0), (Px{255, 0, 1, 255}));

  draw_bitmap(st, bmp.header, bmp.bits, false, RasterOp{}, {-3, 0, 4, 3}, {0, 0, 40, 30});
  const RawImage& left = image_at(st, 2);
  EXPECT_EQ(left.width, 1u);
  EXPECT_DOUBLE_EQ(left.x, 30);
  EXPECT_DOUBLE_EQ(left.w, 10);

  const std::size_t before = st.items().size();
  draw_bitmap(st, bmp.header, bmp.bits, false, RasterOp{}, {5, 0, 2, 2}, {0, 0, 1, 1});  // nothing left
  draw_bitmap(st, bmp.header, mftest::ByteVec(3), false, RasterOp{}, {0, 0, 0, 0}, {0, 0, 1, 1});  // undecodable
  EXPECT_EQ(st.items().size(), before);
}

TEST(Bitmaps, RasterOperationsAndAlpha) {
  const auto header = mftest::dib_header(mftest::DibSpec(3, 1, 32));
  const auto bits = mftest::rows32({{0x80402000, 0x00000000, 0xFFFFFFFF}});
  PlaybackState st;
  draw_bitmap(st, header, bits, false, RasterOp{kRopSrcCopy}, {}, {0, 0, 3, 1});
  EXPECT_EQ(px(image_at(st, 0), 0, 0), (Px{0x40, 0x20, 0, 255}));  // alpha bytes ignored
  EXPECT_EQ(px(image_at(st, 0), 1, 0), (Px{0, 0, 0, 255}));

  draw_bitmap(st, header, bits, false, RasterOp{kRopSrcPaint}, {}, {0, 0, 3, 1});
  EXPECT_EQ(px(image_at(st, 1), 1, 0)[3], 0);    // black drops out
  EXPECT_EQ(px(image_at(st, 1), 2, 0)[3], 255);

  draw_bitmap(st, header, bits, false, RasterOp{kRopSrcAnd}, {}, {0, 0, 3, 1});
  EXPECT_EQ(px(image_at(st, 2), 1, 0)[3], 255);
  EXPECT_EQ(px(image_at(st, 2), 2, 0)[3], 0);    // white drops out

  // Per-pixel alpha: premultiplied colours are restored, alpha scaled by the constant.
  draw_bitmap(st, header, bits, true, AlphaBlend{255, true}, {}, {0, 0, 3, 1});
  EXPECT_EQ(px(image_at(st, 3), 0, 0), (Px{128, 64, 0, 128}));
  EXPECT_EQ(px(image_at(st, 3), 1, 0), (Px{0, 0, 0, 0}));
  draw_bitmap(st, header, bits, false, AlphaBlend{128, false}, {}, {0, 0, 3, 1});
  EXPECT_EQ(px(image_at(st, 4), 0, 0), (Px{0x40, 0x20, 0, 128}));
}

}  // namespace
}  // namespace metafile
