// Pictures written by an independent metafile writer library, read back into items.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "metafile/metafile.h"

namespace metafile {
namespace {

// Binary mode keeps line-end translation away from the bytes. A missing file fails the EXPECT and
// yields an empty vector, which does not parse, so the caller stops at its own ASSERT.
std::vector<std::uint8_t> read_fixture(const std::string& name) {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const MetaItem::Path& path(const Metafile& m, std::size_t i) { return std::get<MetaItem::Path>(m.items.at(i).value); }

// Checks the four items in drawing order: rectangle, oval, open line, bitmap. Comparisons have a
// tolerance because items hold floats while the expected values are doubles.
TEST(MetafileFixtures, Emf) {
  // Frame 25.4 x 12.7 mm on a 4-pixel-per-mm reference device: 72 x 36 points, one
  // device pixel being 72 / 101.6 points.
  const auto m = parse_metafile(read_fixture("shapes.emf"));
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->width, 72);
  EXPECT_FLOAT_EQ(m->height, 36);
  const double s = 72 / 101.6;
  ASSERT_EQ(m->items.size(), 4u);

  const MetaItem::Path& rect = path(*m, 0);
  ASSERT_EQ(rect.commands.size(), 5u);
  EXPECT_NEAR(rect.commands[0].p[0].x, 10 * s, 1e-4);
  EXPECT_NEAR(rect.commands[2].p[0].y, 40 * s, 1e-4);
  EXPECT_EQ(rect.fill_color, (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(rect.stroke_color, (Rgba{255, 0, 0, 255}));
  // Pen widths scale like coordinates: 2 device pixels become about 1.417 points.
  EXPECT_NEAR(rect.stroke_width, 2 * s, 1e-5);

  const MetaItem::Path& oval = path(*m, 1);
  // Six commands, a move, four curves and a close, beginning at the device point (40, 10).
  ASSERT_EQ(oval.commands.size(), 6u);
  EXPECT_NEAR(oval.commands[0].p[0].x, 40 * s, 1e-4);
  EXPECT_NEAR(oval.commands[0].p[0].y, 10 * s, 1e-4);

  const MetaItem::Path& line = path(*m, 2);
  EXPECT_FALSE(line.fill);
  // Three commands with no close, as a polyline stays open.
  ASSERT_EQ(line.commands.size(), 3u);
  EXPECT_NEAR(line.commands[1].p[0].x, 50 * s, 1e-4);

  const auto& img = std::get<MetaItem::Image>(m->items[3].value);
  EXPECT_EQ(img.width, 2u);
  EXPECT_EQ(img.height, 2u);
  EXPECT_NEAR(img.x, 60 * s, 1e-4);
  EXPECT_NEAR(img.w, 40 * s, 1e-4);
  EXPECT_NEAR(img.h, 20 * s, 1e-4);
  // Red, green, blue, white as RGBA, top row first.
  const std::vector<std::uint8_t> expect{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(img.pixels, expect);
}

TEST(MetafileFixtures, Wmf) {
  // Placeable box 1440 x 720 at 1440 units per inch.
  const auto m = parse_metafile(read_fixture("shapes.wmf"));
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->width, 72);
  EXPECT_FLOAT_EQ(m->height, 36);
  ASSERT_EQ(m->items.size(), 3u);
  const MetaItem::Path& rect = path(*m, 0);
  // 1440 units per inch are 20 units per point, so (5, 5) stands for 100 units on both axes and
  // the 0.5 point stroke below for 10.
  EXPECT_EQ(rect.commands[0], PathCmd::move_to({5, 5}));
  EXPECT_EQ(rect.commands[2], PathCmd::line_to({35, 25}));
  EXPECT_EQ(rect.fill_color, (Rgba{255, 255, 0, 255}));
  EXPECT_EQ(rect.stroke_color, (Rgba{0, 128, 0, 255}));
  EXPECT_FLOAT_EQ(rect.stroke_width, 0.5f);
  const MetaItem::Path& tri = path(*m, 1);
  EXPECT_EQ(tri.commands[1], PathCmd::line_to({36, 0}));
  EXPECT_EQ(tri.commands[3].tag, PathCmd::Tag::Close);
  EXPECT_EQ(path(*m, 2).commands[0], PathCmd::move_to({70, 17.5f}));
}

}  // namespace
}  // namespace metafile
