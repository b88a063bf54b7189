// DrawingML colours, fill opacity, effects, custom geometry and ink names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read/geometry.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using doc::Rgb;
using test::xml;

// Scheme colours are looked up by position: the tests below find lt1 at index 1, tx2 at 2 and
// accent1 at 4. Each entry has its own value, so a wrong index shows.
const std::vector<Rgb> kTheme{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {10, 20, 30}};

// The root may be a fill around a colour or the colour element itself; both forms are used below.
std::optional<Rgb> color(std::string_view fragment, const std::vector<Rgb>& theme = kTheme) {
  const XmlTree t = xml(fragment);
  return read_color(t.root(), theme);
}

TEST(DocxReadGeometry, Colors) {
  // Percentages are in thousandths, so 50000 halves the lightness of red from 0.5 to 0.25, and
  // 127.5 rounds to 128.
  EXPECT_EQ(color("<a:solidFill><a:srgbClr val=\"FF0000\"><a:lumMod val=\"50000\"/></a:srgbClr></a:solidFill>"),
            (Rgb{128, 0, 0}));
  // A tint of 40% keeps that share of the colour and fills up with white: 0 x 0.4 + 255 x 0.6 =
  // 153 for green and blue.
  EXPECT_EQ(color("<a:srgbClr val=\"FF0000\"><a:tint val=\"40000\"/></a:srgbClr>"), (Rgb{255, 153, 153}));
  EXPECT_EQ(color("<a:srgbClr val=\"FF0000\"><a:shade val=\"50000\"/></a:srgbClr>"), (Rgb{128, 0, 0}));
  // A missing val counts as 0. For a factor that means black; for the offset on the next line it
  // changes nothing.
  EXPECT_EQ(color("<a:srgbClr val=\"FF0000\"><a:lumMod/></a:srgbClr>"), (Rgb{0, 0, 0}));
  EXPECT_EQ(color("<a:srgbClr val=\"FF0000\"><a:lumOff/></a:srgbClr>"), (Rgb{255, 0, 0}));
  // Changes apply in the order listed: lightness 0.4 becomes 0.4 x 0.75 + 0.25 = 0.55. The other
  // order would give about 0.49.
  EXPECT_EQ(color("<a:srgbClr val=\"336699\"><a:lumMod val=\"75000\"/><a:lumOff val=\"25000\"/></a:srgbClr>"),
            (Rgb{82, 140, 198}));
  EXPECT_EQ(color("<a:sysClr val=\"window\" lastClr=\"FFFFFF\"/>"), (Rgb{255, 255, 255}));
  EXPECT_EQ(color("<a:schemeClr val=\"tx2\"/>"), (Rgb{3, 3, 3}));
  EXPECT_EQ(color("<a:schemeClr val=\"accent1\"/>"), (Rgb{10, 20, 30}));
  // Without a theme entry there is no colour, rather than a default, and callers have to handle
  // that.
  EXPECT_FALSE(color("<a:schemeClr val=\"accent1\"/>", {}).has_value());
  EXPECT_FALSE(color("<a:schemeClr val=\"phClr\"/>").has_value());
  EXPECT_FALSE(color("<a:solidFill><a:prstClr val=\"black\"/></a:solidFill>").has_value());
  // The hue runs from 0 to 1 for a full turn, so 2/3 stands for 240 degrees, which is blue.
  EXPECT_EQ(hsl_to_rgb(0, 0, 0.5), (Rgb{128, 128, 128}));
  EXPECT_EQ(hsl_to_rgb(2.0 / 3, 1, 0.5), (Rgb{0, 0, 255}));

  auto fill = [](std::string_view fragment) {
    const XmlTree t = xml(fragment);
    return first_fill_color(t.root(), kTheme);
  };
  // The empty line element is passed over, and a gradient is reduced to the colour of its first
  // stop.
  EXPECT_EQ(fill("<c:spPr><a:ln/><a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"00FF00\"/></a:gs>"
                 "<a:gs pos=\"1\"><a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst></a:gradFill></c:spPr>"),
            (Rgb{0, 255, 0}));
  EXPECT_EQ(fill("<c:spPr><a:pattFill><a:fgClr><a:schemeClr val=\"lt1\"/></a:fgClr></a:pattFill></c:spPr>"),
            (Rgb{2, 2, 2}));
  // Only solid, gradient and pattern fills are looked for.
  EXPECT_EQ(fill("<c:spPr><a:noFill/><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></c:spPr>"),
            (Rgb{0, 255, 0}));
  EXPECT_FALSE(fill("<c:spPr><a:noFill/></c:spPr>").has_value());
  const XmlTree blip = xml("<a:blipFill/>");
  EXPECT_FALSE(fill_color(blip.root(), kTheme).has_value());
}

TEST(DocxReadGeometry, FillAlpha) {
  // Takes the element that owns the fill, not the fill itself, and passes no theme. The first case
  // shows why none is needed: its scheme colour has an unknown name and the alpha is still read.
  auto alpha = [](std::string_view fragment) {
    const XmlTree t = xml(fragment);
    return read_fill_alpha(&t.root());
  };
  EXPECT_FLOAT_EQ(alpha("<a:ln><a:solidFill><a:schemeClr val=\"x\"><a:alpha val=\"40000\"/></a:schemeClr>"
                        "</a:solidFill></a:ln>"),
                  0.4f);
  // 150% is clamped to 1. A colour without an alpha and a null element both count as opaque.
  EXPECT_FLOAT_EQ(alpha("<a:ln><a:solidFill><a:srgbClr val=\"000000\"><a:alpha val=\"150000\"/>"
                        "</a:srgbClr></a:solidFill></a:ln>"),
                  1);
  EXPECT_FLOAT_EQ(alpha("<a:ln><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>"), 1);
  EXPECT_FLOAT_EQ(read_fill_alpha(nullptr), 1);
}

TEST(DocxReadGeometry, Effects) {
  // Lengths are in EMU, 12,700 to a point: 50800 gives a blur of 4, 38100 a distance of 3 and
  // 63500 a glow of 5. Angles are in 60,000ths of a degree, so -2700000 is -45 and wraps to 315.
  // Transparency is the complement of alpha in percent: 40% alpha gives 60.
  const XmlTree t = xml(
      "<a:effectLst><a:outerShdw blurRad=\"50800\" dist=\"38100\" dir=\"-2700000\" rotWithShape=\"0\">"
      "<a:schemeClr val=\"tx1\"><a:alpha val=\"40000\"/></a:schemeClr></a:outerShdw>"
      "<a:glow rad=\"63500\"/><a:softEdge rad=\"12700\"/><a:reflection/></a:effectLst>");
  const doc::ShapeEffects e = read_effects(t.root());
  ASSERT_TRUE(e.shadow.has_value());
  EXPECT_EQ(e.shadow->color, (Rgb{0, 0, 0}));
  EXPECT_FLOAT_EQ(e.shadow->transparency, 60);
  EXPECT_FLOAT_EQ(e.shadow->angle, 315);
  EXPECT_FLOAT_EQ(e.shadow->blur, 4);
  EXPECT_FLOAT_EQ(e.shadow->distance, 3);
  EXPECT_FALSE(e.shadow->rotWithShape);
  ASSERT_TRUE(e.glow.has_value());
  EXPECT_FLOAT_EQ(e.glow->size, 5);
  // The glow names no colour and still gets one, fully opaque.
  EXPECT_EQ(e.glow->color, (Rgb{21, 96, 130}));
  EXPECT_FLOAT_EQ(e.glow->transparency, 0);
  EXPECT_EQ(e.softEdge, 1.0f);

  // A shadow without attributes is still a shadow, and it turns with the shape unless told
  // otherwise. A glow without a radius is no glow.
  const XmlTree bare = xml("<a:effectLst><a:outerShdw><a:prstClr val=\"grey\"/></a:outerShdw><a:glow/></a:effectLst>");
  const doc::ShapeEffects b = read_effects(bare.root());
  ASSERT_TRUE(b.shadow.has_value());
  EXPECT_EQ(b.shadow->color, (Rgb{128, 128, 128}));
  EXPECT_TRUE(b.shadow->rotWithShape);
  EXPECT_FALSE(b.glow.has_value());
}

// Wraps the paths in a shape with custom geometry; w and h are the shape's size in points.
std::optional<doc::Freeform> geometry(std::string_view paths, float w, float h) {
  const XmlTree t = xml("<wps:spPr><a:custGeom><a:pathLst>" + std::string(paths) +
                        "</a:pathLst></a:custGeom></wps:spPr>");
  return read_custom_geometry(t.root(), w, h);
}

TEST(DocxReadGeometry, CustomGeometry) {
  // The 100 by 100 path space is stretched to 50 by 20, each axis by its own factor, so (100,100)
  // becomes (50,20) and (10,0) becomes (5,0). The line with an unreadable coordinate and the arc
  // add no point, and the second moveTo starts a new path that the earlier close does not affect.
  const auto scaled = geometry(
      "<a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
      "<a:lnTo><a:pt x=\"100\" y=\"100\"/></a:lnTo><a:close/>"
      "<a:lnTo><a:pt x=\"50\" y=\"bad\"/></a:lnTo><a:arcTo wR=\"1\" hR=\"1\"/>"
      "<a:moveTo><a:pt x=\"10\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"20\" y=\"0\"/></a:lnTo></a:path>",
      50, 20);
  ASSERT_TRUE(scaled.has_value());
  ASSERT_EQ(scaled->paths.size(), 2u);
  EXPECT_EQ(scaled->paths[0].pts, (std::vector<doc::FreePoint>{{0, 0}, {50, 20}}));
  EXPECT_TRUE(scaled->paths[0].closed);
  EXPECT_EQ(scaled->paths[1].pts, (std::vector<doc::FreePoint>{{5, 0}, {10, 0}}));
  EXPECT_FALSE(scaled->paths[1].closed);
  EXPECT_FLOAT_EQ(scaled->alpha, 1);
  EXPECT_FALSE(scaled->ink.has_value());

  // Without "w" the path is in EMU of the shape's size; fill="none" never closes.
  const auto emu = geometry("<a:path fill=\"none\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
                            "<a:lnTo><a:pt x=\"127000\" y=\"0\"/></a:lnTo><a:close/></a:path>",
                            10, 10);
  ASSERT_TRUE(emu.has_value());
  EXPECT_FLOAT_EQ(emu->paths[0].pts[1].x, 10);
  EXPECT_FALSE(emu->paths[0].closed);

  // A curve as the first command only moves; later it adds eight points on the curve.
  const auto curve = geometry(
      "<a:path w=\"8\" h=\"8\"><a:cubicBezTo><a:pt x=\"1\" y=\"1\"/><a:pt x=\"2\" y=\"2\"/>"
      "<a:pt x=\"8\" y=\"0\"/></a:cubicBezTo><a:quadBezTo><a:pt x=\"8\" y=\"8\"/><a:pt x=\"0\" y=\"8\"/>"
      "</a:quadBezTo></a:path>",
      8, 8);
  ASSERT_TRUE(curve.has_value());
  ASSERT_EQ(curve->paths[0].pts.size(), 9u);
  // With no current point to start from, the curve leaves its end point and drops the two control
  // points.
  EXPECT_EQ(curve->paths[0].pts[0], (doc::FreePoint{8, 0}));
  EXPECT_EQ(curve->paths[0].pts[4], (doc::FreePoint{6, 6}));  // t = 1/2 of (8,0) (8,8) (0,8)
  EXPECT_EQ(curve->paths[0].pts[8], (doc::FreePoint{0, 8}));

  // With no usable point there is no geometry at all, the same as for an empty path list.
  EXPECT_FALSE(geometry("<a:path><a:moveTo><a:pt x=\"a\" y=\"0\"/></a:moveTo></a:path>", 10, 10));
  EXPECT_FALSE(geometry("", 10, 10));

  // Hostile sizes stay bounded.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "<a:path><a:moveTo><a:pt x=\"1\" y=\"1\"/></a:moveTo></a:path>";
  EXPECT_EQ(geometry(many, 10, 10)->paths.size(), 256u);
  std::string points = "<a:path w=\"10\" h=\"10\">";
  // No moveTo comes first, so the first line begins the path. Equal points are not merged, and the
  // count stops at 5000.
  for (int i = 0; i < 6000; ++i) points += "<a:lnTo><a:pt x=\"1\" y=\"1\"/></a:lnTo>";
  EXPECT_EQ(geometry(points + "</a:path>", 10, 10)->paths[0].pts.size(), 5000u);
  // A curve command reads the points of its degree only, however many it lists.
  std::string curve_points;
  for (int i = 0; i < 100'000; ++i) curve_points += "<a:pt x=\"8\" y=\"8\"/>";
  const auto long_curve = geometry("<a:path w=\"8\" h=\"8\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
                                   "<a:cubicBezTo><a:pt x=\"0\" y=\"8\"/>" + curve_points +
                                   "</a:cubicBezTo></a:path>",
                                   8, 8);
  ASSERT_TRUE(long_curve.has_value());
  // The start and eight points on the curve. The cubic uses (0,8) and the first two of the
  // repeated points, so it ends at (8,8).
  EXPECT_EQ(long_curve->paths[0].pts.size(), 9u);
  EXPECT_EQ(long_curve->paths[0].pts[8], (doc::FreePoint{8, 8}));
}

TEST(DocxReadGeometry, InkToolNames) {
  EXPECT_EQ(ink_tool_from_words("Ink pen"), doc::InkTool::Pen);
  // The bytes are an em space in UTF-8, which separates words as a plain space does. The tool name
  // is matched as a whole word in any letter case, so PENCIL is not taken for a pen, and the
  // trailing number is ignored.
  EXPECT_EQ(ink_tool_from_words(" Ink\xE2\x80\x83PENCIL 3"), doc::InkTool::Pencil);
  EXPECT_EQ(ink_tool_from_words("Ink highlighter"), doc::InkTool::Highlighter);
  // "Ink" itself must be spelled with its capital, and a known tool has to follow it.
  for (std::string_view none : {"ink pen", "Ink", "Ink brush", "Shape pen", ""})
    EXPECT_FALSE(ink_tool_from_words(none).has_value()) << none;
}

}  // namespace
}  // namespace docx::read
