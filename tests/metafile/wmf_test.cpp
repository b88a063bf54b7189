/*
 * Builds small WMF pictures record by record, parses them and compares the size, paths and images
 * that come out with values worked out by hand. A WmfWriter gathers the records, finish turns them
 * into bytes, and parse_ok turns those into a Metafile whose items are read by index in drawing
 * order. Parameters are written in stored order, which puts y before x and bottom, right, top,
 * left for boxes; only point arrays are x first. Tests that start from unit_file can compare
 * record coordinates directly with points.
 */
#include <gtest/gtest.h>

#include "metafile/metafile.h"
#include "metafile/writer.h"

namespace metafile {
namespace {

using mftest::Placeable;
using mftest::w16;
using mftest::WmfWriter;

enum : std::uint16_t {
  kSaveDc = 0x001E, kSetMapMode = 0x0103, kRestoreDc = 0x0127, kSelect = 0x012D, kDelete = 0x01F0,
  kWindowOrg = 0x020B, kWindowExt = 0x020C, kViewportExt = 0x020E, kLineTo = 0x0213, kMoveTo = 0x0214,
  kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kCreateFont = 0x02FB, kPolygon = 0x0324, kPolyline = 0x0325,
  kPolyPolygon = 0x0538, kEllipse = 0x0418, kRectangle = 0x041B, kRoundRect = 0x061C, kArc = 0x0817,
  kPie = 0x081A, kDibBitBlt = 0x0940, kDibStretchBlt = 0x0B41, kStretchDib = 0x0F43, kTextOut = 0x0521,
};

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failure the
// caller goes on with an empty Metafile, so its own item checks fail as well.
Metafile parse_ok(const mftest::ByteVec& bytes) {
  auto m = parse_metafile(bytes);
  EXPECT_TRUE(m.has_value());
  return m ? *m : Metafile{};
}

// A wrong index or an item that is an image throws, which fails the test instead of reading bad
// memory. The reference points into m, so m must outlive it.
const MetaItem::Path& path(const Metafile& m, std::size_t i) { return std::get<MetaItem::Path>(m.items.at(i).value); }

// A file without a placeable header that sets a 100 x 100 window: one unit is one point.
WmfWriter unit_file() {
  WmfWriter w;
  w.rec(kWindowExt, {100, 100});
  return w;
}

TEST(WmfReader, PlaceableHeaderGivesTheNaturalSize) {
  // Units per inch 0 stands for 1440.
  const Metafile m =
      parse_ok(WmfWriter(Placeable{0, 0, 1440, 720, 0}).rec(kRectangle, {720, 1440, 0, 0}).finish());
  // 1440 units at 1440 per inch are one inch, or 72 points; 720 units are 36.
  EXPECT_FLOAT_EQ(m.width, 72);
  EXPECT_FLOAT_EQ(m.height, 36);
  ASSERT_EQ(m.items.size(), 1u);
  EXPECT_EQ(path(m, 0).commands[2], PathCmd::line_to({72, 36}));

  // An empty box and no window extent: the items' bounding box.
  const Metafile box = parse_ok(WmfWriter(Placeable{0, 0, 0, 0, 96}).rec(kRectangle, {30, 50, 10, 20}).finish());
  // The rectangle runs from (20, 10) to (50, 30), so the size is 30 x 20. Units become points one
  // to one here, without the 96 per inch, and the box's corner moves to the origin.
  EXPECT_FLOAT_EQ(box.width, 30);
  EXPECT_FLOAT_EQ(box.height, 20);
  EXPECT_EQ(path(box, 0).commands[0], PathCmd::move_to({0, 0}));
}

TEST(WmfReader, PlaceableBoxSizesTheWindow) {
  // The box says 5 x 2.5 inches in units the window does not use: the window's drawing fills
  // the whole natural size, not the corner the box's units would give it.
  const Metafile m = parse_ok(WmfWriter(Placeable{0, 0, 7200, 3600, 1440})
                                  .rec(kWindowOrg, {0, 0})
                                  .rec(kWindowExt, {720, 1440})
                                  .rec(kRectangle, {720, 1440, 0, 0})
                                  .finish());
  EXPECT_FLOAT_EQ(m.width, 360);
  EXPECT_FLOAT_EQ(m.height, 180);
  ASSERT_EQ(m.items.size(), 1u);
  EXPECT_EQ(path(m, 0).commands[0], PathCmd::move_to({0, 0}));
  // The 1440 x 720 window is stretched over 360 x 180 points, a quarter point per unit. At the
  // box's 1440 units per inch the same corner would land at (72, 36).
  EXPECT_EQ(path(m, 0).commands[2], PathCmd::line_to({360, 180}));
}

TEST(WmfReader, WindowExtentGivesTheDeviceSize) {
  const Metafile m = parse_ok(WmfWriter().rec(kWindowExt, {500, 1000}).rec(kRectangle, {250, 500, 0, 0}).finish());
  EXPECT_FLOAT_EQ(m.width, 1000);
  EXPECT_FLOAT_EQ(m.height, 500);
  EXPECT_EQ(path(m, 0).commands[2], PathCmd::line_to({500, 250}));

  // Window origin and an anisotropic viewport: the frame follows the mapping.
  const Metafile a = parse_ok(WmfWriter()
                                  .rec(kSetMapMode, {8})
                                  .rec(kWindowOrg, {w16(-10), 20})
                                  .rec(kWindowExt, {100, 200})
                                  .rec(kViewportExt, {50, 400})
                                  .rec(kRectangle, {90, 220, w16(-10), 20})
                                  .finish());
  // The viewport is 400 wide and 50 high against a window of 200 x 100, so x doubles and y halves.
  // The corner (220, 90) less the origin (20, -10) is (200, 100), which gives (400, 50).
  EXPECT_FLOAT_EQ(a.width, 400);
  EXPECT_FLOAT_EQ(a.height, 50);
  EXPECT_EQ(path(a, 0).commands[0], PathCmd::move_to({0, 0}));
  EXPECT_EQ(path(a, 0).commands[2], PathCmd::line_to({400, 50}));
}

// The font has to take up a slot although no text is drawn, or the pen would not be at 1. Deleting
// it frees slot 0 for the brush while the selected pen stays in force.
TEST(WmfReader, ObjectsTakeTheLowestFreeSlot) {
  const Metafile m = parse_ok(unit_file()
                                  .rec(kCreateFont, {12, 0, 0, 0, 400, 0, 0, 0, 0})  // slot 0
                                  .rec(kCreatePen, {0, 2, 0, 0x00FF, 0})             // slot 1: red, width 2
                                  .rec(kSelect, {1})
                                  .rec(kDelete, {0})
                                  .rec(kCreateBrush, {0, 0xFF00, 0, 0})  // slot 0: green
                                  .rec(kSelect, {0})
                                  .rec(kRectangle, {10, 10, 0, 0})
                                  .rec(kSelect, {0x8004})  // stock black brush
                                  .rec(kSelect, {0x8008})  // stock null pen
                                  .rec(kRectangle, {10, 10, 0, 0})
                                  .finish());
  ASSERT_EQ(m.items.size(), 2u);
  const MetaItem::Path& first = path(m, 0);
  // Colours are stored with red in the lowest byte, so the word 0x00FF is red and 0xFF00 is green.
  EXPECT_EQ(first.stroke_color, (Rgba{255, 0, 0, 255}));
  EXPECT_FLOAT_EQ(first.stroke_width, 2);
  EXPECT_EQ(first.fill_color, (Rgba{0, 255, 0, 255}));
  const MetaItem::Path& second = path(m, 1);
  EXPECT_EQ(second.fill_color, (Rgba{0, 0, 0, 255}));
  EXPECT_FALSE(second.stroke);
}

TEST(WmfReader, ShapesReadTheirParametersInOrder) {
  const Metafile m = parse_ok(unit_file()
                                  .rec(kPolygon, {3, 1, 2, 3, 4, 5, 6})  // point arrays are x first
                                  .rec(kPolyline, {2, 7, 8, 9, 10})
                                  .rec(kPolyPolygon, {2, 2, 3, 0, 0, 1, 0, 5, 5, 6, 5, 6, 6})
                                  .rec(kEllipse, {40, 30, 20, 10})
                                  .rec(kRoundRect, {4, 6, 40, 30, 20, 10})
                                  // pie: end (0, 50), start (50, 100), box (0, 0)-(100, 100)
                                  .rec(kPie, {50, 0, 100, 50, 100, 100, 0, 0})
                                  .rec(kMoveTo, {3, 2})
                                  .rec(kLineTo, {5, 4})
                                  .rec(kPolygon, {9, 1, 2})  // points beyond the record: skipped
                                  .finish());
  // Eight drawing records give seven items: the last polygon claims nine points but carries one.
  ASSERT_EQ(m.items.size(), 7u);
  EXPECT_EQ(path(m, 0).commands[1], PathCmd::line_to({3, 4}));
  EXPECT_TRUE(path(m, 0).fill);
  EXPECT_FALSE(path(m, 1).fill);
  // Counts 2 and 3, each polygon followed by a close: 3 + 4 commands, so the second one starts at
  // index 3.
  EXPECT_EQ(path(m, 2).commands.size(), 7u);
  EXPECT_EQ(path(m, 2).commands[3], PathCmd::move_to({5, 5}));
  // An ellipse starts at its right-hand point, halfway down: y = (20 + 40) / 2.
  EXPECT_EQ(path(m, 3).commands[0], PathCmd::move_to({30, 30}));  // box (10, 20)-(30, 40)
  EXPECT_EQ(path(m, 4).commands[0], PathCmd::move_to({13, 20}));  // radii (3, 2)
  const MetaItem::Path& pie = path(m, 5);
  EXPECT_EQ(pie.commands[0], PathCmd::move_to({50, 50}));
  // The first line goes from the centre to the start point, which is computed from an angle, hence
  // the tolerance.
  EXPECT_NEAR(pie.commands[1].p[0].x, 50, 1e-4);
  EXPECT_NEAR(pie.commands[1].p[0].y, 100, 1e-4);
  EXPECT_EQ(path(m, 6).commands[0], PathCmd::move_to({2, 3}));
  EXPECT_EQ(path(m, 6).commands[1], PathCmd::line_to({4, 5}));
}

TEST(WmfReader, SavedStates) {
  const Metafile m = parse_ok(unit_file()
                                  .rec(kSaveDc, {})
                                  .rec(kSelect, {0x8004})
                                  .rec(kRestoreDc, {w16(-1)})
                                  .rec(kRectangle, {10, 10, 0, 0})
                                  .finish());
  // Restoring -1 steps back one saved state, which drops the black brush selected after the save
  // and brings back the default white.
  EXPECT_EQ(path(m, 0).fill_color, (Rgba{255, 255, 255, 255}));
}

TEST(WmfReader, BitmapRecords) {
  // Block transfer of 12 words: no bitmap; only the pattern operations draw.
  const Metafile white =
      parse_ok(unit_file().rec(kDibBitBlt, {0x0062, 0x00FF, 0, 0, 0, 6, 5, 4, 3}).finish());
  // Without a bitmap the record has an extra word between the source position and the size; the
  // form with a bitmap, used further down, does not. Here height 6, width 5, y 4, x 3 give the
  // corners (3, 4) and (8, 10).
  ASSERT_EQ(white.items.size(), 1u);
  EXPECT_EQ(path(white, 0).fill_color, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(path(white, 0).commands[0], PathCmd::move_to({3, 4}));
  EXPECT_EQ(path(white, 0).commands[2], PathCmd::line_to({8, 10}));
  const Metafile copy = parse_ok(unit_file().rec(kDibBitBlt, {0x0020, 0x00CC, 0, 0, 0, 6, 5, 4, 3}).finish());
  EXPECT_TRUE(copy.items.empty());

  const auto dib = [] {
    mftest::ByteVec d = mftest::dib_header(mftest::DibSpec(2, 1, 24));
    const auto rows = mftest::rows24({{0xFF0000, 0x0000FF}});
    d.insert(d.end(), rows.begin(), rows.end());
    return d;
  }();
  // A stretch-bitmap record always draws its bitmap, even under the white operation.
  const Metafile stretched =
      parse_ok(unit_file().with_bitmap(kStretchDib, {0x0062, 0x00FF, 0, 1, 2, 0, 0, 10, 20, 30, 40}, dib).finish());
  ASSERT_EQ(stretched.items.size(), 1u);
  const auto& img = std::get<MetaItem::Image>(stretched.items[0].value);
  EXPECT_EQ((std::array<float, 4>{img.x, img.y, img.w, img.h}), (std::array<float, 4>{40, 30, 20, 10}));
  EXPECT_EQ(img.pixels[0], 255);
  // Pixels are four bytes each, red first, so byte 6 is the blue of the second pixel.
  EXPECT_EQ(img.pixels[6], 255);

  // Block transfer with a bitmap: source (1, 0), size 1 x 1 at (7, 8).
  const Metafile blt = parse_ok(unit_file().with_bitmap(kDibBitBlt, {0x0020, 0x00CC, 0, 1, 1, 1, 8, 7}, dib).finish());
  ASSERT_EQ(blt.items.size(), 1u);
  const auto& one = std::get<MetaItem::Image>(blt.items[0].value);
  EXPECT_EQ(one.width, 1u);
  EXPECT_EQ(one.pixels[2], 255);  // the blue pixel
  EXPECT_EQ((std::array<float, 2>{one.x, one.y}), (std::array<float, 2>{7, 8}));

  // Stretch block transfer with a bitmap, drawn mirrored by a negative destination width.
  const Metafile sb = parse_ok(
      unit_file().with_bitmap(kDibStretchBlt, {0x0020, 0x00CC, 1, 2, 0, 0, 5, w16(-10), 0, 10}, dib).finish());
  ASSERT_EQ(sb.items.size(), 1u);
  const auto& mirrored = std::get<MetaItem::Image>(sb.items[0].value);
  EXPECT_EQ(mirrored.pixels[2], 255);  // blue now on the left
  // The destination starts at 10 and runs 10 to the left, so it covers 0 to 10 and is reported
  // with a positive width.
  EXPECT_FLOAT_EQ(mirrored.x, 0);
  EXPECT_FLOAT_EQ(mirrored.w, 10);
}

TEST(WmfReader, HeaderErrorsAndWalkEnd) {
  const auto good = WmfWriter(Placeable{0, 0, 10, 10, 72}).rec(kRectangle, {5, 5, 0, 0}).finish();
  struct Case {
    const char* name;
    mftest::ByteVec bytes;
    MetafileError error;
  };
  auto header_words = [&](std::uint16_t n) {
    auto b = good;
    // The placeable header takes 22 bytes and the type word 2 more, so byte 24 is the low byte of
    // the header size.
    b[24] = static_cast<std::uint8_t>(n);
    return b;
  };
  const Case cases[] = {
      {"placeable, 13 bytes", {good.begin(), good.begin() + 13}, MetafileError::BadHeader},
      {"placeable, 25 bytes", {good.begin(), good.begin() + 25}, MetafileError::BadHeader},
      {"header of 8 words", header_words(8), MetafileError::BadHeader},
      {"end record first", WmfWriter().finish(), MetafileError::NoRecords},
      {"record of 2 words first", WmfWriter().raw({2, 0, 0, 0, 0x1B, 0x04}).finish(false), MetafileError::NoRecords},
  };
  for (const Case& c : cases) {
    const auto m = parse_metafile(c.bytes);
    // Must stop the test here, since error() may be read only when there is no value.
    ASSERT_FALSE(m.has_value()) << c.name;
    EXPECT_EQ(m.error(), c.error) << c.name;
  }

  // A record of 2 words ends the walk; the text before it changes nothing.
  const Metafile m = parse_ok(unit_file()
                                  .rec(kTextOut, {1, 0x41, 0, 0})
                                  .rec(kRectangle, {5, 5, 0, 0})
                                  .raw({2, 0, 0, 0, 0x1B, 0x04})
                                  .rec(kRectangle, {5, 5, 0, 0})
                                  .finish());
  // A size of 2 words cannot hold even the size and function fields, which take 3. Once a good
  // record has been read this is an end, not an error, and the second rectangle is not reached.
  EXPECT_EQ(m.items.size(), 1u);
}

}  // namespace
}  // namespace metafile
