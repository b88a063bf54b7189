/*
 * Checks the steps around record playback: telling the metafile kinds apart, turning playback
 * results into a picture, and placing a picture on a page rectangle. resolve_frame takes a
 * PlaybackResult in device coordinates and gives a Metafile in points; place_metafile scales that
 * into paths and images for the target rectangle, and to_geometry_path repairs the command order
 * for drawing. Bad numbers such as NaN, infinity and huge values are fed in at each stage to pin
 * down which items are dropped and which are kept in reduced form.
 */
#include "metafile/metafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "metafile/writer.h"

namespace metafile {
namespace {

using mftest::ByteVec;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The first record type is 1 and the signature sits at bytes 40 to 43, so 44 bytes are the least
// that can hold it. A shorter buffer gets just the type byte, which keeps the writes in range;
// size must be at least 1.
ByteVec emf_signature(std::size_t size) {
  ByteVec b(size, 0);
  b[0] = 1;
  if (size >= 44) {
    b[40] = 0x20;
    b[41] = 'E';
    b[42] = 'M';
    b[43] = 'F';
  }
  return b;
}

// Three 16-bit fields and 12 zero bytes make 18 bytes, which is the 9 words that a true header
// states in its second field. The buffer keeps that length even when a test states another one.
ByteVec wmf_standard(std::uint16_t type, std::uint16_t words, std::uint16_t version) {
  mftest::ByteWriter w;
  w.u16(type).u16(words).u16(version).zeros(12);
  return w.take();
}

// Each row changes one property of a valid start, so a detector that skipped a check would accept
// it.
TEST(MetafileSignature, Detection) {
  struct Case {
    const char* name;
    ByteVec bytes;
    MetafileKind kind;
  };
  ByteVec no_emf = emf_signature(44);
  no_emf[43] = 'X';  // type 1, but no " EMF" at 40
  // Bytes 2 and 3 stay zero, so the header length reads as 0 words instead of 9, and the bytes are
  // not a standard WMF either.
  no_emf[4] = 0x00;  // and a WMF-like version word after it
  no_emf[5] = 0x03;
  ByteVec placeable{0xD7, 0xCD, 0xC6, 0x9A};
  const Case cases[] = {
      {"empty", {}, MetafileKind::None},
      {"three bytes", {1, 0, 0}, MetafileKind::None},
      {"43 bytes starting with 1", emf_signature(43), MetafileKind::None},
      {"enhanced", emf_signature(44), MetafileKind::Emf},
      {"type 1 without the signature", no_emf, MetafileKind::None},
      {"placeable key alone", placeable, MetafileKind::Wmf},
      {"standard, memory", wmf_standard(1, 9, 0x0300), MetafileKind::Wmf},
      {"standard, disk, old version", wmf_standard(2, 9, 0x0100), MetafileKind::Wmf},
      {"version 0x0200", wmf_standard(1, 9, 0x0200), MetafileKind::None},
      {"header of 10 words", wmf_standard(1, 10, 0x0300), MetafileKind::None},
      {"type 3", wmf_standard(3, 9, 0x0300), MetafileKind::None},
      {"png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, MetafileKind::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detect_metafile(c.bytes), c.kind) << c.name;
    // Bytes of no known kind must also be refused by the parser, with the same verdict. The ASSERT
    // comes first because error() has a meaning only when there is no value.
    if (c.kind == MetafileKind::None) {
      ASSERT_FALSE(parse_metafile(c.bytes).has_value()) << c.name;
      EXPECT_EQ(parse_metafile(c.bytes).error(), MetafileError::NotMetafile) << c.name;
    }
  }
  // The placeable key on its own is too short to read.
  EXPECT_EQ(parse_metafile(placeable).error(), MetafileError::BadHeader);
}

// The default stroke is 2 wide and the fill is always on, so a test can lose the stroke and still
// expect the item to stay.
RawPath raw_path(std::vector<MetaCmd> cmds, std::optional<Stroke> stroke = Stroke{{1, 2, 3, 255}, 2}) {
  RawPath p;
  p.commands = std::move(cmds);
  p.stroke = stroke;
  p.fill = true;
  p.fill_color = {9, 9, 9, 255};
  return p;
}

// One RGBA pixel is enough, as these tests look at the position and size and not at the content.
RawImage raw_image(double x, double y, double w, double h) {
  RawImage img;
  img.width = img.height = 1;
  img.pixels = {1, 2, 3, 4};
  img.x = x;
  img.y = y;
  img.w = w;
  img.h = h;
  return img;
}

// The device rectangle is stretched onto the natural size, each axis with its own factor: 50 / 200
// = 0.25 and 20 / 40 = 0.5. Point (140, 210) lies (40, 10) from the origin and so lands on (10,
// 5).
TEST(MetafileFrame, NaturalSizeScalesTheDeviceRectangle) {
  PlaybackResult r;
  r.size_source = SizeSource::Natural;
  r.natural_size = {50, 20};
  r.device_origin = {100, 200};
  r.device_size = {200, 40};  // scale (0.25, 0.5); mean 0.375
  r.items.push_back(raw_path({MetaCmd::move_to({100, 200}), MetaCmd::cubic_to({140, 210}, {200, 220}, {300, 240})}));
  r.items.push_back(raw_image(120, 210, 40, 10));
  const Metafile m = resolve_frame(std::move(r));
  EXPECT_FLOAT_EQ(m.width, 50);
  EXPECT_FLOAT_EQ(m.height, 20);
  ASSERT_EQ(m.items.size(), 2u);
  const auto& p = std::get<MetaItem::Path>(m.items[0].value);
  EXPECT_EQ(p.commands[0], PathCmd::move_to({0, 0}));
  EXPECT_EQ(p.commands[1], PathCmd::cubic_to({10, 5}, {25, 10}, {50, 20}));
  // A stroke has one width for both axes, so it takes the mean factor: 2 * 0.375 = 0.75.
  EXPECT_FLOAT_EQ(p.stroke_width, 0.75f);
  EXPECT_EQ(p.stroke_color, (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(p.fill_color, (Rgba{9, 9, 9, 255}));
  const auto& img = std::get<MetaItem::Image>(m.items[1].value);
  // The position loses the origin before scaling, (20, 10) to (5, 5), while the size 40 by 10 is
  // only scaled, to 10 by 5.
  EXPECT_EQ((std::array<float, 4>{img.x, img.y, img.w, img.h}), (std::array<float, 4>{5, 5, 10, 5}));
}

// Six items go in and three come out. Dropped are the path with a point beyond float range, the
// path with a single command and the image with an infinite width.
TEST(MetafileFrame, ItemsThatCannotBeConvertedAreDropped) {
  PlaybackResult r;
  r.size_source = SizeSource::Device;
  r.device_origin = {0, 0};
  r.device_size = {10, 10};
  r.items.push_back(raw_path({MetaCmd::move_to({0, 0}), MetaCmd::line_to({1e300, 0})}));  // beyond f32
  r.items.push_back(raw_path({MetaCmd::move_to({0, 0})}));                                 // one command
  r.items.push_back(raw_path({MetaCmd::move_to({0, 0}), MetaCmd::line_to({1, 1})}, Stroke{{}, kNaN}));
  // A width of 1e9 is cut to the diagonal of the 10 by 10 picture, about 14.14, instead of costing
  // the stroke.
  r.items.push_back(raw_path({MetaCmd::move_to({0, 0}), MetaCmd::line_to({1, 1})}, Stroke{{}, 1e9}));
  r.items.push_back(raw_image(0, 0, kInf, 1));
  // An image of zero size is kept at this stage, since its numbers are finite.
  r.items.push_back(raw_image(1, 1, 0, 0));
  const Metafile m = resolve_frame(std::move(r));
  ASSERT_EQ(m.items.size(), 3u);
  const auto& lost = std::get<MetaItem::Path>(m.items[0].value);
  EXPECT_FALSE(lost.stroke);  // the stroke goes, the fill stays
  EXPECT_TRUE(lost.fill);
  const auto& wide = std::get<MetaItem::Path>(m.items[1].value);
  EXPECT_FLOAT_EQ(wide.stroke_width, static_cast<float>(std::hypot(10, 10)));  // at most the diagonal
  EXPECT_TRUE(std::holds_alternative<MetaItem::Image>(m.items[2].value));
}

// When the source is unknown or a number in the device rectangle is unusable, the size comes from
// the box around the items, and natural_size is not used either.
TEST(MetafileFrame, UnusableFrameFallsBackToTheItemsBox) {
  struct Case {
    const char* name;
    SizeSource source;
    PointD origin, size;
  };
  const Case cases[] = {
      {"unknown", SizeSource::Unknown, {0, 0}, {10, 10}},
      {"zero width", SizeSource::Device, {0, 0}, {0, 10}},
      {"infinite origin", SizeSource::Natural, {kInf, 0}, {10, 10}},
      {"NaN size", SizeSource::Device, {0, 0}, {kNaN, 10}},
  };
  for (const Case& c : cases) {
    PlaybackResult r;
    r.size_source = c.source;
    r.natural_size = {1, 1};
    r.device_origin = c.origin;
    r.device_size = c.size;
    // The middle point counts for nothing in the box, not even its valid y of 1, or the top would
    // be 1 instead of 6. The path's other points still count, although the path itself is dropped
    // afterwards.
    r.items.push_back(raw_path({MetaCmd::move_to({5, 6}), MetaCmd::line_to({kNaN, 1}), MetaCmd::line_to({8, 10})}));
    // The image widens the box to x 2 and y 21, which proves that images take part: the path alone
    // would give 3 by 4.
    r.items.push_back(raw_image(2, 20, 1, 1));
    const Metafile m = resolve_frame(std::move(r));
    EXPECT_FLOAT_EQ(m.width, 6) << c.name;   // x 2..8
    EXPECT_FLOAT_EQ(m.height, 15) << c.name;  // y 6..21
    ASSERT_EQ(m.items.size(), 1u) << c.name;  // the path with a NaN point is dropped
  }
  // With no items there is no box either, so the result is an empty picture of size zero.
  PlaybackResult empty;
  const Metafile m = resolve_frame(std::move(empty));
  EXPECT_TRUE(m.items.empty());
  EXPECT_EQ(m.width, 0);
  EXPECT_EQ(m.height, 0);
}

// The path runs from corner to corner and the image covers the right half, so one point of either
// shows a wrong scale or shift.
Metafile square_picture() {
  Metafile m;
  m.width = 100;
  m.height = 50;
  MetaItem::Path p;
  p.fill = true;
  p.stroke = true;
  p.stroke_width = 2;
  p.commands = {PathCmd::move_to({0, 0}), PathCmd::line_to({100, 50}), PathCmd::close()};
  m.items.push_back(MetaItem{p});
  MetaItem::Image img;
  img.width = img.height = 1;
  img.pixels = {0, 0, 0, 255};
  img.x = 50;
  img.y = 0;
  img.w = 50;
  img.h = 50;
  m.items.push_back(MetaItem{img});
  return m;
}

// The rectangle is given by two corners, and the crop as fractions of the picture in the order
// left, top, right, bottom.
TEST(MetafilePlacement, MapsTheCroppedPictureOntoTheRectangle) {
  const Metafile m = square_picture();
  const auto placed = place_metafile(m, 10, 20, 110, 70, {});
  ASSERT_EQ(placed.size(), 2u);
  const auto& p = std::get<PlacedPath>(placed[0]);
  // The target is 100 by 50, the same as the picture, so the scale is 1 and the far corner moves
  // by (10, 20).
  EXPECT_EQ(p.path.els[1].p[0], (PointD{110, 70}));
  EXPECT_EQ(p.path.els[2].kind, BezEl::Kind::Close);
  ASSERT_TRUE(p.stroke);
  EXPECT_DOUBLE_EQ(p.stroke->width, 2);
  const auto& img = std::get<PlacedImage>(placed[1]);
  EXPECT_EQ((std::array<double, 4>{img.x0, img.y0, img.x1, img.y1}), (std::array<double, 4>{60, 20, 110, 70}));
  // The placed image refers back to its place in m.items, so the picture must still be at hand
  // when the pixels are drawn.
  EXPECT_EQ(img.index, 1u);

  // A quarter cut away on the left: the rest is stretched over the rectangle.
  const auto cropped = place_metafile(m, 0, 0, 75, 50, {0.25f, 0, 0, 0});
  const auto& q = std::get<PlacedPath>(cropped[0]);
  // The remaining 75 units fill 75, so the scale is 1 and the cut quarter lies to the left of the
  // rectangle, from -25 to 0. Cropped content is moved outside, not removed from the path.
  EXPECT_DOUBLE_EQ(q.path.els[0].p[0].x, -25);
  EXPECT_DOUBLE_EQ(q.path.els[1].p[0].x, 75);

  // 0.6 on both sides leaves the 0.05 minimum; NaN counts as no crop.
  const auto thin = place_metafile(m, 0, 0, 5, 50, {0.6f, std::nanf(""), 0.6f, 0});
  const auto& t = std::get<PlacedPath>(thin[0]);
  // The 0.05 that is left fills 5 units, so the full width would span 5 / 0.05 = 100. Taking away
  // the left crop of 60 puts the right edge at 40. The tolerance covers 0.6 not being exact in a
  // float.
  EXPECT_NEAR(t.path.els[1].p[0].x, 5 / 0.05 * (1 - 0.6), 1e-4);
  EXPECT_DOUBLE_EQ(t.path.els[1].p[0].y, 50);

  // A target without area, a NaN corner or a picture without size gives an empty list rather than
  // a division by zero or NaN coordinates.
  EXPECT_TRUE(place_metafile(m, 0, 0, 0, 50, {}).empty());  // zero width
  EXPECT_TRUE(place_metafile(m, 0, 0, 10, kNaN, {}).empty());
  EXPECT_TRUE(place_metafile(Metafile{}, 0, 0, 10, 10, {}).empty());
}

// The same four items are placed at three scales, so what changes between the results comes from
// size alone. Paths are judged by their placed box; the image goes because it is too narrow to
// draw.
TEST(MetafilePlacement, LeavesOutHugeAndDegenerateItems) {
  Metafile m;
  m.width = m.height = 1;
  MetaItem::Path reach;
  reach.commands = {PathCmd::move_to({0, 0}), PathCmd::line_to({1, 1})};
  m.items.push_back(MetaItem{reach});
  // A curve whose control points lie far out but whose path stays near: kept.
  MetaItem::Path bulge;
  // The curve's y is 90000 * t * (1 - t) * (1 - 2t), which peaks near 8,660, far inside its
  // control points at 30,000.
  bulge.commands = {PathCmd::move_to({0, 0}), PathCmd::cubic_to({0.5f, 30000}, {0.5f, -30000}, {1, 0})};
  m.items.push_back(MetaItem{bulge});
  MetaItem::Image narrow;
  narrow.w = 1e-9f;
  narrow.h = 1;
  m.items.push_back(MetaItem{narrow});
  MetaItem::Path hairline;
  hairline.stroke = true;
  hairline.commands = {PathCmd::move_to({0, 0}), PathCmd::line_to({0.5f, 0.5f})};
  m.items.push_back(MetaItem{hairline});

  const auto near = place_metafile(m, 0, 0, 10, 10, {});
  ASSERT_EQ(near.size(), 3u);  // the narrow image is left out
  // The pen width is 0 in the picture, and scaling must leave it 0 so that the drawing code can
  // still tell it is a hairline.
  EXPECT_DOUBLE_EQ(std::get<PlacedPath>(near[2]).stroke->width, 0);  // hairline stays 0

  // Scaled so that the first path's box reaches 1,000,000: left out, with the curve;
  // the half-size hairline stays.
  const auto far = place_metafile(m, 0, 0, 1'000'000, 1'000'000, {});
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(std::get<PlacedPath>(far[0]).path.els[1].p[0], (PointD{500'000, 500'000}));
  // The curve's true extent (about 4,330 times the scale) is what counts, not its
  // control points (30,000 times).
  const auto mid = place_metafile(m, 0, 0, 100, 100, {});
  // At scale 100 the curve stays under 1,000,000, at about 866,000, while its control points lie
  // at 3,000,000. A test on the control points would drop it.
  ASSERT_EQ(mid.size(), 3u);
  EXPECT_EQ(std::get<PlacedPath>(mid[1]).path.els.size(), 2u);
}

// A geometry path needs a start for each subpath. A line with no move before it begins at (0, 0),
// and drawing after a close begins again where the closed subpath began, so a move to (2, 2) is
// put in before the curve. A close with nothing open is dropped, at the front as well as when
// doubled.
TEST(MetafilePlacement, GeometryPath) {
  using K = BezEl::Kind;
  const std::vector<PathCmd> cmds{PathCmd::close(),  // no subpath: dropped
                                  PathCmd::line_to({1, 1}),
                                  PathCmd::move_to({2, 2}),
                                  PathCmd::line_to({3, 3}),
                                  PathCmd::close(),
                                  PathCmd::close(),
                                  PathCmd::cubic_to({4, 4}, {5, 5}, {6, 6})};
  const BezPath p = to_geometry_path(cmds);
  const std::vector<BezEl> expect{{K::MoveTo, {{0, 0}}},  {K::LineTo, {{1, 1}}}, {K::MoveTo, {{2, 2}}},
                                  {K::LineTo, {{3, 3}}},  {K::Close, {}},        {K::MoveTo, {{2, 2}}},
                                  {K::CubicTo, {{4, 4}, {5, 5}, {6, 6}}}};
  EXPECT_EQ(p.els, expect);
  EXPECT_TRUE(to_geometry_path({}).els.empty());
}

}  // namespace
}  // namespace metafile
