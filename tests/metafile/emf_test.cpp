/*
 * Builds enhanced metafiles in memory and checks the picture that parse_metafile makes of them. A
 * test fills an EmfHeader, gives it to EmfWriter, chains records and finishes the bytes; parse_ok
 * turns those into a Metafile, and path and image reach into its items. Records act in file order
 * on the selected pen and brush, the mapping and the open path, so moving one record in a chain
 * can change the items after it. Expected positions are in points; under device_header they equal
 * the device coordinates that the records produce.
 */
#include <gtest/gtest.h>

#include "metafile/metafile.h"
#include "metafile/writer.h"

namespace metafile {
namespace {

using mftest::EmfHeader;
using mftest::EmfWriter;
using mftest::pt16;
using mftest::u;

// Record type numbers of the EMF format, which EmfWriter is given as they are. The order of the
// names has no meaning, but the values must match the format, or the reader would take a record
// for another kind.
enum : std::uint32_t {
  kPolygon16 = 86, kPolyline16 = 87, kPolyPolygon16 = 91, kPolyline = 4, kPolyPolyline = 7, kWindowExt = 9,
  kViewportExt = 11, kMapMode = 17, kPolyFillMode = 19, kMoveTo = 27, kSave = 33, kRestore = 34,
  kSetWorld = 35, kSelect = 37, kCreatePen = 38, kCreateBrush = 39, kDelete = 40, kEllipse = 42, kRect = 43,
  kLineTo = 54, kBeginPath = 59, kEndPath = 60, kStrokePath = 64, kFillPath = 62, kBitBlt = 76,
  kSetDiBits = 80, kStretchDiBits = 81, kExtTextOut = 84, kExtCreatePen = 95, kAlphaBlend = 114,
};

// A header whose reference device is unknown and whose bounds are 0..100 by 0..100: one
// device unit is one point and item coordinates equal device coordinates.
EmfHeader device_header() {
  // Only the right and bottom bounds are set, so the left and top must default to zero. The zeroed
  // pixel size is what makes the reader pass over the frame and take the bounds as the size.
  EmfHeader h;
  h.bounds[2] = 100;
  h.bounds[3] = 100;
  h.device_px[0] = h.device_px[1] = 0;
  return h;
}

// An EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. On a
// failed parse the caller gets an empty picture, so its own check of the item count fails next
// instead of a missing value being read.
Metafile parse_ok(const mftest::ByteVec& bytes) {
  auto m = parse_metafile(bytes);
  EXPECT_TRUE(m.has_value());
  return m ? *m : Metafile{};
}

// The reference points into m, so the picture must be a named variable that outlives it. A wrong
// index or a wrong kind of item throws, which ends the test as a failure rather than reading
// something else.
const MetaItem::Path& path(const Metafile& m, std::size_t i) { return std::get<MetaItem::Path>(m.items.at(i).value); }
const MetaItem::Image& image(const Metafile& m, std::size_t i) {
  return std::get<MetaItem::Image>(m.items.at(i).value);
}

// The frame is in hundredths of a millimetre: 2540 is 25.4 mm, one inch, hence 72 points. Bounds
// of 5 are set as a decoy; were they used, the size would be far from 72.
TEST(EmfReader, FrameGivesTheNaturalSize) {
  EmfHeader h;  // 1000 pixels over 250 mm: 4 pixels per mm
  h.bounds[2] = h.bounds[3] = 5;  // ignored while the frame is usable
  h.frame[2] = h.frame[3] = 2540;
  // The rectangle is larger than the 101.6 pixel frame on purpose: its far corner lands at 180 by
  // 90 points, outside the 72 point picture, so items are scaled but not clipped to the frame.
  const Metafile m = parse_ok(EmfWriter(h).rec(kRect, {0, 0, 254, 127}).finish());
  EXPECT_FLOAT_EQ(m.width, 72);
  EXPECT_FLOAT_EQ(m.height, 72);
  ASSERT_EQ(m.items.size(), 1u);
  const MetaItem::Path& p = path(m, 0);
  // 25.4 mm is 101.6 device pixels, drawn 72 points wide.
  EXPECT_NEAR(p.commands[2].p[0].x, 254 * 72 / 101.6, 1e-3);
  EXPECT_NEAR(p.commands[2].p[0].y, 127 * 72 / 101.6, 1e-3);
  // No pen or brush is selected in this file, so these checks pin the starting state: a solid
  // white brush and a pen of width 0.
  EXPECT_TRUE(p.fill);
  EXPECT_EQ(p.fill_color, (Rgba{255, 255, 255, 255}));
  EXPECT_TRUE(p.stroke);
  EXPECT_EQ(p.stroke_width, 0);  // the default pen is a hairline
}

// Follows the choice of size from the frame to the bounds and last to the box around the items.
// Each row spoils the sources before the one it expects, and the same rectangle, 20,40 to 50,60,
// is drawn in all of them.
TEST(EmfReader, SizeSources) {
  struct Case {
    const char* name;
    EmfHeader header;
    float width, height, first_x;
  };
  EmfHeader device = device_header();
  // The bounds become 10..100, so the size is 90 and the rectangle's left edge at 20 moves to 20 -
  // 10 = 10.
  device.bounds[0] = device.bounds[1] = 10;
  device.frame[2] = device.frame[3] = 2540;  // no reference device: the frame is not used
  EmfHeader none = device_header();
  // With nothing usable in the header, the rectangle itself gives the size: 50 - 20 = 30 by 60 -
  // 40 = 20, and its corner becomes the origin.
  none.bounds[2] = none.bounds[3] = 0;
  EmfHeader zero_mm;
  zero_mm.frame[2] = zero_mm.frame[3] = 2540;
  // A width of zero millimetres leaves no pixels-per-millimetre ratio for x, so the frame cannot
  // be converted even though it is filled in.
  zero_mm.device_mm[0] = 0;
  const Case cases[] = {
      {"bounds as points", device, 90, 90, 10},
      {"empty frame and bounds: the items' box", none, 30, 20, 0},
      {"zero millimetres and empty bounds", zero_mm, 30, 20, 0},
  };
  for (const Case& c : cases) {
    const Metafile m = parse_ok(EmfWriter(c.header).rec(kRect, {20, 40, 50, 60}).finish());
    EXPECT_FLOAT_EQ(m.width, c.width) << c.name;
    EXPECT_FLOAT_EQ(m.height, c.height) << c.name;
    ASSERT_EQ(m.items.size(), 1u) << c.name;
    // The first command's x shows that the origin of the chosen source was subtracted, which the
    // size alone would not prove.
    EXPECT_FLOAT_EQ(path(m, 0).commands[0].p[0].x, c.first_x) << c.name;
  }
}

TEST(EmfReader, RecordsStartAt88EvenWhenTheHeaderSaysLess) {
  EmfHeader h = device_header();
  // A reader that began at byte 80 would take the last eight header bytes for a record's type and
  // size, and the rectangle would be lost or misread.
  h.header_size = 80;
  const Metafile m = parse_ok(EmfWriter(h).rec(kRect, {1, 2, 3, 4}).finish());
  ASSERT_EQ(m.items.size(), 1u);
  EXPECT_EQ(path(m, 0).commands[0], PathCmd::move_to({1, 2}));
}

// Record sizes count the 8 bytes of type and size and are multiples of 4. A size that breaks this
// leaves no way to find the next record, so the walk ends there and keeps what it has.
TEST(EmfReader, WalkStopsAtAnImpossibleRecord) {
  const Metafile m =
      parse_ok(EmfWriter(device_header()).rec(kRect, {1, 2, 3, 4}).bad_size(kRect, 10).rec(kRect, {5, 6, 7, 8}).finish());
  // The size of 10 is not a multiple of 4, so the first rectangle stays and the one behind the bad
  // record is never reached.
  EXPECT_EQ(m.items.size(), 1u);

  // A file in which no record could be read is an error, not an empty picture. Compare the text
  // test below, where a record that draws nothing is still enough for success.
  EXPECT_EQ(parse_metafile(EmfWriter(device_header()).finish()).error(), MetafileError::NoRecords);
  EXPECT_EQ(parse_metafile(EmfWriter(device_header()).bad_size(kRect, 6).finish(false)).error(),
            MetafileError::NoRecords);
  EXPECT_EQ(parse_metafile(EmfWriter(device_header()).finish(false)).error(), MetafileError::NoRecords);
}

TEST(EmfReader, TextRecordsDrawNothing) {
  EmfHeader h = device_header();
  // The 68 bytes of filler would make nonsense coordinates if they were read as a drawing. The
  // record is passed over, and the picture still gets its size from the bounds.
  const Metafile m = parse_ok(EmfWriter(h).raw(kExtTextOut, mftest::ByteVec(68, 1)).finish());
  EXPECT_TRUE(m.items.empty());
  EXPECT_FLOAT_EQ(m.width, 100);
}

// Inside a bracket, drawing records add to the path and make no item of their own; the stroke or
// fill record after the bracket makes the item and uses the path up. Polyline words are four
// bounds, the point count, then the points.
TEST(EmfReader, PathBracket) {
  const Metafile m = parse_ok(EmfWriter(device_header())
                                  .rec(kBeginPath, {})
                                  .rec(kPolyline16, {0, 0, 0, 0, 3, pt16(0, 0), pt16(10, 0), pt16(10, 10)})
                                  .rec(kEndPath, {})
                                  .rec(kStrokePath, {0, 0, 0, 0})
                                  .rec(kStrokePath, {0, 0, 0, 0})
                                  .rec(kBeginPath, {})
                                  .rec(kMoveTo, {5, 5})
                                  .rec(kLineTo, {6, 6})
                                  .rec(kEndPath, {})
                                  .rec(kSelect, {0x80000005})  // null brush
                                  .rec(kFillPath, {0, 0, 0, 0})
                                  .finish());
  // Two stroke records give one item because the second finds no path. The second bracket gives
  // none, since the null brush leaves its fill with nothing to paint.
  ASSERT_EQ(m.items.size(), 1u);
  EXPECT_EQ(path(m, 0).commands.size(), 3u);
  EXPECT_FALSE(path(m, 0).fill);
}

// Runs pens and brushes through create, select and delete. A plain pen's words are slot, style,
// width, an unused second width and colour. Slot 1 is deleted while selected, yet the polygon
// still gets that pen, because selecting copies the object. Slot 3 is filled three times, each new
// pen replacing the one before.
TEST(EmfReader, PensBrushesAndObjects) {
  const Metafile m = parse_ok(EmfWriter(device_header())
                                  .rec(kCreatePen, {5000, 0, 7, 0, 0x0000FF})  // index too large
                                  .rec(kSelect, {5000})
                                  .rec(kPolyline16, {0, 0, 0, 0, 2, pt16(0, 0), pt16(1, 1)})
                                  .rec(kCreatePen, {1, 0, 3, 0, 0x00FF0000})
                                  .rec(kCreateBrush, {2, 0, 0x0000FF00, 0})
                                  .rec(kSelect, {1})
                                  .rec(kSelect, {2})
                                  .rec(kDelete, {1})
                                  .rec(kPolygon16, {0, 0, 0, 0, 3, pt16(0, 0), pt16(5, 0), pt16(5, 5)})
                                  // cosmetic pen: hairline whatever the width says
                                  .rec(kExtCreatePen, {3, 0, 0, 0, 0, 0x00000000, 9, 0, 0x000000FF, 0, 0})
                                  .rec(kSelect, {3})
                                  .rec(kPolyline16, {0, 0, 0, 0, 2, pt16(0, 0), pt16(1, 1)})
                                  // geometric pen of width 4
                                  .rec(kExtCreatePen, {3, 0, 0, 0, 0, 0x00010000, 4, 0, 0x000000FF, 0, 0})
                                  .rec(kSelect, {3})
                                  .rec(kPolyline16, {0, 0, 0, 0, 2, pt16(0, 0), pt16(1, 1)})
                                  // hollow brush style: no stroke at all
                                  .rec(kExtCreatePen, {3, 0, 0, 0, 0, 0x00010000, 4, 1, 0x000000FF, 0, 0})
                                  .rec(kSelect, {3})
                                  .rec(kPolyline16, {0, 0, 0, 0, 2, pt16(0, 0), pt16(1, 1)})
                                  .finish());
  // Five drawing records leave four items: the last polyline has a pen that does not stroke, and a
  // polyline is not filled, so nothing is left to draw.
  ASSERT_EQ(m.items.size(), 4u);
  EXPECT_EQ(path(m, 0).stroke_color, (Rgba{0, 0, 0, 255}));  // the pen at 5000 was never made
  const MetaItem::Path& poly = path(m, 1);
  // Colour words hold red in the lowest byte: 0x00FF0000 is therefore blue, and the brush's
  // 0x0000FF00 is green.
  EXPECT_EQ(poly.stroke_color, (Rgba{0, 0, 255, 255}));
  EXPECT_FLOAT_EQ(poly.stroke_width, 3);
  EXPECT_EQ(poly.fill_color, (Rgba{0, 255, 0, 255}));
  // Even-odd is the fill rule in force until a fill mode record changes it, as the next test does.
  EXPECT_TRUE(poly.even_odd);
  EXPECT_FLOAT_EQ(path(m, 2).stroke_width, 0);
  EXPECT_EQ(path(m, 2).stroke_color, (Rgba{255, 0, 0, 255}));
  EXPECT_FLOAT_EQ(path(m, 3).stroke_width, 4);
}

// A poly-polygon's words are bounds, number of subpaths, total points, the count for each subpath,
// then all points in one run. A count that the record cannot hold makes the reader skip that
// record and go on, so the good records around the two bad ones still give their items.
TEST(EmfReader, PolyRecords) {
  const Metafile m = parse_ok(
      EmfWriter(device_header())
          .rec(kPolyFillMode, {2})
          .rec(kPolyPolygon16, {0, 0, 0, 0, 2, 5, 3, 2, pt16(0, 0), pt16(4, 0), pt16(4, 4), pt16(8, 8), pt16(9, 9)})
          .rec(kPolyline, {0, 0, 0, 0, 2, 1, 2, 3, 4})
          .rec(kPolyline, {0, 0, 0, 0, 3, 1, 2, 3, 4})  // one point short of its count: skipped
          .rec(kPolyPolyline, {0, 0, 0, 0, 1, 2, 2, 7, 7, 8, 8})
          .rec(kPolyPolyline, {0, 0, 0, 0, 3000000, 2, 2})  // too many subpaths: skipped
          .finish());
  ASSERT_EQ(m.items.size(), 3u);
  const MetaItem::Path& pp = path(m, 0);
  // The 3 point polygon becomes a move, two lines and a close, and the 2 point one a move, a line
  // and a close: 4 + 3 = 7, which puts the second move at index 4.
  ASSERT_EQ(pp.commands.size(), 7u);
  EXPECT_EQ(pp.commands[4], PathCmd::move_to({8, 8}));
  EXPECT_FALSE(pp.even_odd);  // winding fill mode
  EXPECT_EQ(path(m, 1).commands[1], PathCmd::line_to({3, 4}));
  EXPECT_FALSE(path(m, 1).fill);
  EXPECT_EQ(path(m, 2).commands[0], PathCmd::move_to({7, 7}));
}

// Draws one rectangle under three mappings: a world transform, the state restored from before it,
// and a window and viewport with a flipped y axis.
TEST(EmfReader, MappingSavedStatesAndWorldTransform) {
  mftest::ByteWriter scale;
  // The six floats are the matrix in file order: scale 2 on both axes, no shear, then a shift of
  // (1, 0).
  scale.f32(2).f32(0).f32(0).f32(2).f32(1).f32(0);
  std::vector<std::uint32_t> xf;
  for (std::size_t i = 0; i < 6; ++i) {
    // Record words are integers, so each float's four little-endian bytes are put back into one
    // word with the same bits. The top byte is widened first because shifting it by 24 as a signed
    // int could overflow.
    xf.push_back(scale.data()[4 * i] | scale.data()[4 * i + 1] << 8 | scale.data()[4 * i + 2] << 16 |
                 static_cast<std::uint32_t>(scale.data()[4 * i + 3]) << 24);
  }
  const Metafile m = parse_ok(EmfWriter(device_header())
                                  .rec(kSave, {})
                                  .rec(kSetWorld, xf)
                                  .rec(kRect, {1, 1, 2, 2})
                                  .rec(kRestore, {u(-1)})
                                  .rec(kRect, {1, 1, 2, 2})
                                  .rec(kMapMode, {8})
                                  .rec(kWindowExt, {10, 10})
                                  .rec(kViewportExt, {30, u(-10)})
                                  .rec(kRect, {1, 1, 2, 2})
                                  .finish());
  ASSERT_EQ(m.items.size(), 3u);
  // World transform: x is 1 * 2 + 1 = 3 and y is 1 * 2 + 0 = 2.
  EXPECT_EQ(path(m, 0).commands[0], PathCmd::move_to({3, 2}));
  // Restoring with -1 brings back the latest saved state, and with it the untouched transform.
  EXPECT_EQ(path(m, 1).commands[0], PathCmd::move_to({1, 1}));
  // The scale is viewport over window extent, 30 / 10 = 3 and -10 / 10 = -1, so (1, 1) goes to (3,
  // -1) and (2, 2) to (6, -2).
  EXPECT_EQ(path(m, 2).commands[0], PathCmd::move_to({3, -1}));
  EXPECT_EQ(path(m, 2).commands[2], PathCmd::line_to({6, -2}));
}

// Feeds one 2 by 2 bitmap through three record kinds. The numbers 48 and 84 are the byte
// positions, counted from the record's start, of the four fields that locate the bitmap header and
// the pixels.
TEST(EmfReader, Bitmaps) {
  const auto header = mftest::dib_header(mftest::DibSpec(2, 2, 32));
  // Pixels are alpha, red, green, blue from the top byte down, with the top row first. Their alpha
  // of 0x80 is there to show that neither of the copies nor the constant-alpha blend takes it
  // over.
  const auto bits = mftest::rows32({{0x80FF0000, 0x8000FF00}, {0x800000FF, 0x80FFFFFF}});
  const Metafile m =
      parse_ok(EmfWriter(device_header())
                   .bitmap(kStretchDiBits, mftest::stretch_dibits_fixed(10, 20, 40, 30, 0, 0, 2, 2), 48, header, bits)
                   .bitmap(kAlphaBlend, mftest::blend_fixed(0, 0, 4, 4, 128u << 16, 0, 0, 2, 2), 84, header, bits)
                   .bitmap(kSetDiBits,
                           [] {
                             mftest::ByteWriter b;  // destination (5, 6), source (0, 0, 1, 1), start scan 0
                             // Eight bytes of type and size, 16 of bounds and 24 of coordinates
                             // come to 48, so the second run of 16 zeros holds the place of the
                             // four locating fields. The last word is the number of scan lines, 2.
                             b.zeros(16).i32(5).i32(6).i32(0).i32(0).i32(1).i32(1).zeros(16).u32(0).u32(0).u32(2);
                             return b.take();
                           }(),
                           48, header, bits)
                   .rec(kBitBlt, {0, 0, 0, 0, 1, 2, 3, 4, 0x00FF0062})  // white, no bitmap
                   .finish());
  ASSERT_EQ(m.items.size(), 4u);
  const MetaItem::Image& stretched = image(m, 0);
  EXPECT_EQ((std::array<float, 4>{stretched.x, stretched.y, stretched.w, stretched.h}),
            (std::array<float, 4>{10, 20, 40, 30}));
  EXPECT_EQ(stretched.pixels[0], 255);
  EXPECT_EQ(stretched.pixels[3], 255);  // a plain copy is opaque

  const MetaItem::Image& blended = image(m, 1);
  EXPECT_EQ(blended.pixels[3], 128);  // constant alpha 128 over opaque pixels

  // The source rectangle is 1 by 1, so the item holds that one pixel and not the whole bitmap.
  // Source y counts from the bottom here, which is why (0, 0) picks the blue pixel of the lower
  // row.
  const MetaItem::Image& one = image(m, 2);
  EXPECT_EQ(one.width, 1u);
  EXPECT_EQ((std::array<float, 2>{one.x, one.y}), (std::array<float, 2>{5, 6}));
  EXPECT_EQ((std::array<std::uint8_t, 3>{one.pixels[0], one.pixels[1], one.pixels[2]}),
            (std::array<std::uint8_t, 3>{0, 0, 255}));  // the bottom-left pixel

  const MetaItem::Path& white = path(m, 3);
  EXPECT_EQ(white.fill_color, (Rgba{255, 255, 255, 255}));
  EXPECT_FALSE(white.stroke);
  // The destination is given as x, y, width, height, so the far corner is (1 + 3, 2 + 4). A white
  // fill with no bitmap becomes a path item without a stroke.
  EXPECT_EQ(white.commands[2], PathCmd::line_to({4, 6}));
}

// A record whose bitmap lies outside its own bytes is left out, while the file as a whole still
// parses.
TEST(EmfReader, BitmapFieldsOutsideTheRecordSkipIt) {
  const auto header = mftest::dib_header(mftest::DibSpec(1, 1, 24));
  const auto bits = mftest::rows24({{0xFF0000}});
  auto fixed = mftest::stretch_dibits_fixed(0, 0, 1, 1, 0, 0, 1, 1);
  auto bytes = EmfWriter(device_header()).bitmap(kStretchDiBits, fixed, 48, header, bits).finish();
  // Point the pixel offset past the record's end.
  const std::size_t rec = 88;
  // The locating fields start at 48 and are four bytes each: header offset, header size, pixel
  // offset at 56, pixel size. Writing the low byte 0xF0 puts the pixels at 240, beyond this small
  // record.
  bytes[rec + 56] = 0xF0;
  const Metafile m = parse_ok(bytes);
  EXPECT_TRUE(m.items.empty());
}

// A zig-zag polyline record of `count` 16-bit points.
std::vector<std::uint32_t> zigzag(std::uint32_t count) {
  // Four words of bounds, then the point count, as a 16-bit polyline or polygon record wants them.
  std::vector<std::uint32_t> words{0, 0, 100, 100, count};
  for (std::uint32_t i = 0; i < count; ++i) {
    // Coordinates stay within 0..100 for any count, so they fit 16 bits. The y value alternates 0,
    // 100, 0, which lets a test see whether the order was kept.
    words.push_back(pt16(static_cast<std::int16_t>(i % 100), static_cast<std::int16_t>(i % 2 == 0 ? 0 : 100)));
  }
  return words;
}

// Counts points as the limits do: three for a curve, none for a close, one for a move or a line.
// It expects pictures made only of paths; an image item would throw.
std::size_t points_of(const Metafile& m) {
  std::size_t n = 0;
  for (const MetaItem& item : m.items) {
    for (const PathCmd& c : std::get<MetaItem::Path>(item.value).commands) {
      n += c.tag == PathCmd::Tag::CubicTo ? 3 : c.tag == PathCmd::Tag::Close ? 0 : 1;
    }
  }
  return n;
}

// A path keeps its first points up to the path limit, and the picture its first points up
// to the picture limit; either cut marks the picture. Pictures inside both are not marked.
TEST(EmfReader, PointsPastThePathAndPictureLimitsAreDropped) {
  // A path of exactly the limit must come through whole and unmarked, so the limit is inclusive.
  const Metafile within = parse_ok(EmfWriter(device_header()).rec(kPolyline16, zigzag(kMaxPathPoints)).finish());
  EXPECT_EQ(points_of(within), kMaxPathPoints);
  EXPECT_FALSE(within.cut_short);

  const Metafile one = parse_ok(EmfWriter(device_header()).rec(kPolygon16, zigzag(200'000)).finish());
  ASSERT_EQ(one.items.size(), 1u);
  EXPECT_EQ(points_of(one), kMaxPathPoints);
  EXPECT_TRUE(one.cut_short);
  // The second point of the zig-zag has y 100; keeping the last points, or thinning them out,
  // could give another value.
  EXPECT_EQ(path(one, 0).commands[1].p[0].y, 100);  // the first points, in order

  EmfWriter many(device_header());
  // Each path stays inside the path limit, so only the total can cut. 17 paths make 1,020,000
  // points and 18 would make 1,080,000; the picture limit falls between the two.
  for (int i = 0; i < 20; ++i) many.rec(kPolyline16, zigzag(60'000));
  const Metafile all = parse_ok(many.finish());
  EXPECT_EQ(points_of(all), kMaxPicturePoints);
  EXPECT_EQ(all.items.size(), 18u);  // 17 whole paths and the start of the 18th
  EXPECT_TRUE(all.cut_short);
}

}  // namespace
}  // namespace metafile
