// Diagram drawing parts read into static drawings: scale, group transforms, preset outlines,
// pictures, text lines and the bounds against hostile parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read/chart.h"
#include "docx/read/diagram.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using doc::GraphicItem;
using doc::PathSeg;
using doc::Rgb;
using doc::ShapeKind;
using test::xml;

constexpr long kPt = 12'700;  // EMU per point

std::string xfrm(long x, long y, long cx, long cy, std::string_view attrs = "") {
  return "<a:xfrm" + std::string(attrs) + "><a:off x=\"" + std::to_string(x) + "\" y=\"" +
         std::to_string(y) + "\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
         std::to_string(cy) + "\"/></a:xfrm>";
}

// A shape whose box is given in points.
std::string sp(double x, double y, double w, double h, std::string_view prst = "rect",
               std::string_view xfrm_attrs = "", std::string_view props = "",
               std::string_view rest = "") {
  return "<dsp:sp><dsp:spPr>" +
         xfrm(static_cast<long>(x * kPt), static_cast<long>(y * kPt), static_cast<long>(w * kPt),
              static_cast<long>(h * kPt), xfrm_attrs) +
         "<a:prstGeom prst=\"" + std::string(prst) + "\"/>" + std::string(props) + "</dsp:spPr>" +
         std::string(rest) + "</dsp:sp>";
}

std::vector<GraphicItem> draw(const std::string& shapes, float w = 1000, float h = 1000,
                              const std::vector<Rgb>& theme = {}, const PictureLoader& loader = {}) {
  const XmlTree t = xml("<dsp:drawing><dsp:spTree>" + shapes + "</dsp:spTree></dsp:drawing>");
  return read_diagram_drawing(t.root(), theme, w, h, loader);
}

const GraphicItem::Shape* shape_of(const std::vector<GraphicItem>& items, std::size_t i) {
  return i < items.size() ? std::get_if<GraphicItem::Shape>(&items[i].value) : nullptr;
}
const GraphicItem::Path* path_of(const std::vector<GraphicItem>& items, std::size_t i) {
  return i < items.size() ? std::get_if<GraphicItem::Path>(&items[i].value) : nullptr;
}
const GraphicItem::Text* text_of(const std::vector<GraphicItem>& items, std::size_t i) {
  return i < items.size() ? std::get_if<GraphicItem::Text>(&items[i].value) : nullptr;
}

void expect_rect(const doc::GraphicRect& r, doc::GraphicRect want) {
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want[i], 1e-3) << "coordinate " << i;
}

void expect_point(const PathSeg& seg, float x, float y) {
  float sx = 0, sy = 0;
  if (const auto* m = std::get_if<PathSeg::Move>(&seg.value)) sx = m->x, sy = m->y;
  else if (const auto* l = std::get_if<PathSeg::Line>(&seg.value)) sx = l->x, sy = l->y;
  else ADD_FAILURE() << "not a point segment";
  EXPECT_NEAR(sx, x, 1e-3);
  EXPECT_NEAR(sy, y, 1e-3);
}

TEST(DocxDiagram, ScaleAndGroupTransforms) {
  struct Case {
    const char* what;
    std::string shapes;
    float frame;  // square frame, points
    doc::GraphicRect want;
  };
  const auto group = [](long off_x, long ext_cx, long ch_off_x, long ch_ext_cx) {
    return "<dsp:grpSp><dsp:grpSpPr><a:xfrm><a:off x=\"" + std::to_string(off_x) +
           "\" y=\"0\"/><a:ext cx=\"" + std::to_string(ext_cx) + "\" cy=\"127000\"/><a:chOff x=\"" +
           std::to_string(ch_off_x) + "\" y=\"0\"/><a:chExt cx=\"" + std::to_string(ch_ext_cx) +
           "\" cy=\"127000\"/></a:xfrm></dsp:grpSpPr>" + sp(1, 0, 1, 1) + "</dsp:grpSp>";
  };
  const Case cases[] = {
      // 10 x 5 inches of content in a 5-inch frame shrink by half; 2 x 2 inches keep size.
      {"shrunk", sp(0, 0, 720, 360), 360, {0, 0, 360, 180}},
      {"kept", sp(0, 0, 144, 144), 360, {0, 0, 144, 144}},
      // The content is measured from the origin, not from its first shape.
      {"origin", sp(600, 0, 120, 10), 360, {300, 0, 60, 5}},
      {"group doubles", group(0, 2 * 127000, 0, 127000), 1000, {2, 0, 2, 1}},
      {"group offset", group(127000, 2 * 127000, 12700, 127000), 1000, {10, 0, 2, 1}},
      {"chExt 0", group(0, 2 * 127000, 0, 0), 1000, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto items = draw(c.shapes, c.frame, c.frame);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_NE(shape_of(items, 0), nullptr);
    expect_rect(shape_of(items, 0)->rect, c.want);
  }
  // No tree, or a shape whose offset lacks y (dropped with its text), draws nothing.
  const XmlTree none = xml("<dsp:drawing/>");
  EXPECT_TRUE(read_diagram_drawing(none.root(), {}, 100, 100, {}).empty());
  const std::string no_y =
      "<dsp:sp><dsp:spPr><a:xfrm><a:off x=\"0\"/><a:ext cx=\"10\" cy=\"10\"/></a:xfrm></dsp:spPr>"
      "<dsp:txBody><a:p><a:r><a:t>lost</a:t></a:r></a:p></dsp:txBody></dsp:sp>";
  EXPECT_TRUE(draw(no_y).empty());
}

TEST(DocxDiagram, PresetOutlines) {
  // An unrotated roundRect is a shape; turned 90 degrees it is a 28-point closed path.
  const auto plain = draw(sp(0, 0, 100, 50, "roundRect"));
  ASSERT_NE(shape_of(plain, 0), nullptr);
  EXPECT_EQ(shape_of(plain, 0)->kind, ShapeKind::RoundedRectangle);

  const auto turned = draw(sp(0, 0, 100, 50, "roundRect", " rot=\"5400000\"",
                              "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"));
  const auto* path = path_of(turned, 0);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->segs.size(), 29u);
  EXPECT_TRUE(std::holds_alternative<PathSeg::Move>(path->segs.front().value));
  EXPECT_TRUE(std::holds_alternative<PathSeg::Close>(path->segs.back().value));
  // The top-right arc starts at (w - r, 0), r = 50 × 0.16667; turned about the centre (50, 25).
  expect_point(path->segs.front(), 75, 25 + (100 - 50 * 0.16667 - 50));
  EXPECT_EQ(path->fill, (Rgb{255, 0, 0}));

  // A rotated or flipped ellipse stays an ellipse in its unrotated box.
  const auto ellipse = draw(sp(10, 20, 100, 50, "ellipse", " rot=\"2700000\" flipV=\"1\""));
  ASSERT_NE(shape_of(ellipse, 0), nullptr);
  EXPECT_EQ(shape_of(ellipse, 0)->kind, ShapeKind::Ellipse);
  expect_rect(shape_of(ellipse, 0)->rect, {10, 20, 100, 50});

  // "1" flips a line, "on" does not; the flipped line is an open path without fill.
  const auto flipped = draw(sp(0, 0, 100, 50, "line", " flipH=\"1\"",
                               "<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"));
  const auto* line = path_of(flipped, 0);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->segs.size(), 2u);
  expect_point(line->segs[0], 100, 0);
  expect_point(line->segs[1], 0, 50);
  EXPECT_FALSE(line->fill.has_value());
  const auto on = draw(sp(0, 0, 100, 50, "line", " flipH=\"on\""));
  ASSERT_NE(shape_of(on, 0), nullptr);
  EXPECT_EQ(shape_of(on, 0)->kind, ShapeKind::Line);

  // A pie without guides covers 270 degrees clockwise from 3 o'clock: centre, then 37 points.
  const auto pie = draw(sp(0, 0, 100, 100, "pie"));
  const auto* wedge = path_of(pie, 0);
  ASSERT_NE(wedge, nullptr);
  ASSERT_EQ(wedge->segs.size(), 39u);
  expect_point(wedge->segs[0], 50, 50);
  expect_point(wedge->segs[1], 100, 50);
  expect_point(wedge->segs[13], 50, 100);  // 90 degrees on: 6 o'clock
  expect_point(wedge->segs[37], 50, 0);

  // Only "val n" guides are read; a product formula keeps the chevron's default of 50000.
  const auto chevron = [](std::string_view fmla) {
    return draw("<dsp:sp><dsp:spPr>" + xfrm(0, 0, 100 * kPt, 40 * kPt) +
                "<a:prstGeom prst=\"chevron\"><a:avLst><a:gd name=\"adj\" fmla=\"" +
                std::string(fmla) + "\"/></a:avLst></a:prstGeom></dsp:spPr></dsp:sp>");
  };
  const auto by_default = chevron("*/ 2 1 3");
  ASSERT_NE(path_of(by_default, 0), nullptr);
  expect_point(path_of(by_default, 0)->segs[1], 80, 0);  // w - ss × 0.5
  const auto read = chevron("val 25000");
  ASSERT_NE(path_of(read, 0), nullptr);
  expect_point(path_of(read, 0)->segs[1], 90, 0);

  // Arrows: the right arrow is a shape, the others paths; a block arrow's seven points.
  EXPECT_EQ(preset_shape_kind("rightArrow"), ShapeKind::Arrow);
  EXPECT_FALSE(preset_shape_kind("leftArrow").has_value());
  EXPECT_EQ(preset_shape_kind("cloud"), ShapeKind::Rectangle);
  const auto arrow = arrow_polygon(100, 40, 0.5, 0.5);
  EXPECT_EQ(arrow[0], (std::pair<double, double>{0, 10}));
  EXPECT_EQ(arrow[2], (std::pair<double, double>{80, 0}));
  EXPECT_EQ(arrow[3], (std::pair<double, double>{100, 20}));
  const auto up = draw(sp(0, 0, 40, 100, "upArrow"));
  ASSERT_NE(path_of(up, 0), nullptr);
  expect_point(path_of(up, 0)->segs[3], 20, 0);  // the tip at the top
}

TEST(DocxDiagram, FillStrokeAndPictures) {
  const std::string style =
      "<dsp:style><a:lnRef idx=\"2\"><a:srgbClr val=\"111111\"/></a:lnRef>"
      "<a:fillRef idx=\"1\"><a:srgbClr val=\"222222\"/></a:fillRef>"
      "<a:fontRef idx=\"minor\"><a:srgbClr val=\"333333\"/></a:fontRef></dsp:style>";
  const auto styled = draw(sp(0, 0, 10, 10, "rect", "", "", style));
  ASSERT_NE(shape_of(styled, 0), nullptr);
  EXPECT_EQ(shape_of(styled, 0)->fill, (Rgb{0x22, 0x22, 0x22}));
  EXPECT_EQ(shape_of(styled, 0)->stroke, (Rgb{0x11, 0x11, 0x11}));
  EXPECT_FLOAT_EQ(shape_of(styled, 0)->stroke_width, 0.75f);

  const auto own = draw(sp(0, 0, 10, 10, "rect", "",
                           "<a:noFill/><a:ln w=\"25400\"><a:noFill/></a:ln>", style));
  ASSERT_NE(shape_of(own, 0), nullptr);
  EXPECT_FALSE(shape_of(own, 0)->fill.has_value());
  EXPECT_FALSE(shape_of(own, 0)->stroke.has_value());
  EXPECT_FLOAT_EQ(shape_of(own, 0)->stroke_width, 0);

  // Index 0 turns a fill reference off, not a font reference.
  const std::string zero_refs =
      "<dsp:style><a:fillRef idx=\"0\"><a:srgbClr val=\"222222\"/></a:fillRef>"
      "<a:fontRef idx=\"0\"><a:srgbClr val=\"333333\"/></a:fontRef></dsp:style>"
      "<dsp:txBody><a:p><a:r><a:t>t</a:t></a:r></a:p></dsp:txBody>";
  const auto zero = draw(sp(0, 0, 10, 10, "rect", "", "<a:ln w=\"38100\"/>", zero_refs));
  ASSERT_NE(shape_of(zero, 0), nullptr);
  EXPECT_FALSE(shape_of(zero, 0)->fill.has_value());
  EXPECT_FLOAT_EQ(shape_of(zero, 0)->stroke_width, 3);
  ASSERT_NE(text_of(zero, 1), nullptr);
  EXPECT_EQ(text_of(zero, 1)->color, (Rgb{0x33, 0x33, 0x33}));

  // A picture fill is an image item, then the text; a failed lookup leaves only the text.
  const std::string picture =
      sp(0, 0, 40, 20, "rect", "", "<a:blipFill><a:blip r:embed=\"rIdP\"/></a:blipFill>",
         "<dsp:txBody><a:p><a:r><a:t>caption</a:t></a:r></a:p></dsp:txBody>");
  const PictureLoader loader = [](std::string_view id) -> std::optional<std::string> {
    if (id == "rIdP") return "image7.png";
    return std::nullopt;
  };
  const auto with_picture = draw(picture, 1000, 1000, {}, loader);
  ASSERT_EQ(with_picture.size(), 2u);
  const auto* image = std::get_if<GraphicItem::Image>(&with_picture[0].value);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->media, "image7.png");
  expect_rect(image->rect, {0, 0, 40, 20});
  ASSERT_NE(text_of(with_picture, 1), nullptr);
  const auto missing = draw(picture, 1000, 1000, {}, [](std::string_view) { return std::nullopt; });
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(text_of(missing, 0), nullptr);
}

std::string text_shape(double h, std::string_view body, std::string_view props = "",
                       std::string_view tx_rect = "") {
  return "<dsp:sp><dsp:spPr>" + xfrm(0, 0, 200 * kPt, static_cast<long>(h * kPt)) +
         std::string(props) + "</dsp:spPr><dsp:txBody>" + std::string(body) + "</dsp:txBody>" +
         std::string(tx_rect) + "</dsp:sp>";
}

TEST(DocxDiagram, TextLines) {
  const std::string no_insets = "<a:bodyPr lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/>";
  // Two one-line paragraphs of size 10 in a 100-point box: 12-point lines, the first 38 down.
  const auto two = draw(text_shape(100, no_insets +
                                           "<a:p><a:r><a:rPr sz=\"1000\"/><a:t>one</a:t></a:r></a:p>"
                                           "<a:p><a:pPr algn=\"r\"/><a:r><a:rPr sz=\"1000\"/><a:t>two</a:t></a:r></a:p>"
                                           "<a:p><a:r><a:t> </a:t></a:r></a:p>"));
  ASSERT_EQ(two.size(), 3u);
  ASSERT_NE(text_of(two, 1), nullptr);
  ASSERT_NE(text_of(two, 2), nullptr);
  expect_rect(text_of(two, 1)->rect, {0, 38, 200, 12});
  expect_rect(text_of(two, 2)->rect, {0, 50, 200, 12});
  EXPECT_EQ(text_of(two, 1)->align, doc::GraphicTextAlign::Center);
  EXPECT_EQ(text_of(two, 2)->align, doc::GraphicTextAlign::Right);
  // Unfilled without a theme: black text.
  EXPECT_EQ(text_of(two, 1)->color, (Rgb{0, 0, 0}));

  // 40-point bold; with a font scale of 62.5% and a drawing scale of 0.5, 12.5 points. The
  // theme's typeface reference gives no font; a filled shape without theme gets white text.
  const std::string big =
      "<a:p><a:r><a:rPr sz=\"4000\" b=\"1\"><a:latin typeface=\"+mn-lt\"/></a:rPr><a:t>Big</a:t></a:r></a:p>";
  const std::string fill = "<a:solidFill><a:srgbClr val=\"336699\"/></a:solidFill>";
  const auto bold = draw(text_shape(100, big, fill));
  ASSERT_NE(text_of(bold, 1), nullptr);
  EXPECT_FLOAT_EQ(text_of(bold, 1)->size, 40);
  EXPECT_TRUE(text_of(bold, 1)->bold);
  EXPECT_FALSE(text_of(bold, 1)->font.has_value());
  EXPECT_EQ(text_of(bold, 1)->color, (Rgb{255, 255, 255}));
  const auto scaled = draw(text_shape(100, "<a:bodyPr><a:normAutofit fontScale=\"62500\"/></a:bodyPr>" + big), 100, 100);
  ASSERT_NE(text_of(scaled, 1), nullptr);
  EXPECT_FLOAT_EQ(text_of(scaled, 1)->size, 12.5f);

  // Words wrap at the box width (0.55 × size each character); a long first word stays whole.
  const auto wrapped = draw(text_shape(100,
                                       no_insets + "<a:p><a:r><a:rPr sz=\"1000\"><a:latin typeface=\"Serif\"/></a:rPr>"
                                                   "<a:t>aaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cc\tdd</a:t></a:r></a:p>",
                                       "", "<dsp:txXfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"1270000\"/></dsp:txXfrm>"));
  ASSERT_EQ(wrapped.size(), 4u);
  EXPECT_EQ(text_of(wrapped, 1)->text, "aaaaaaaaaa");
  EXPECT_EQ(text_of(wrapped, 2)->text, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  EXPECT_EQ(text_of(wrapped, 3)->text, "cc dd");
  EXPECT_EQ(text_of(wrapped, 3)->font, "Serif");
  EXPECT_FLOAT_EQ(text_of(wrapped, 1)->rect[2], 100);  // the dsp:txXfrm box, no insets
}

// A locked canvas is a group of main-namespace shapes in its own child coordinates; its shapes'
// text stands where its body's anchor says.
TEST(DocxDiagram, LockedCanvas) {
  const auto canvas_sp = [](double x, double y, double w, double h, std::string_view body) {
    return "<a:sp><a:spPr>" +
           xfrm(static_cast<long>(x * kPt), static_cast<long>(y * kPt), static_cast<long>(w * kPt),
                static_cast<long>(h * kPt)) +
           "<a:prstGeom prst=\"roundRect\"/></a:spPr><a:txSp><a:txBody>" + std::string(body) +
           "<a:p><a:r><a:rPr sz=\"1000\"/><a:t>title</a:t></a:r></a:p></a:txBody></a:txSp></a:sp>";
  };
  const std::string no_insets = " lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"";
  // The canvas box is 200 by 100 points; its children count from (50, 50).
  const std::string tree =
      "<lc:lockedCanvas xmlns:lc=\"http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas\">"
      "<a:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2540000\" cy=\"1270000\"/>"
      "<a:chOff x=\"635000\" y=\"635000\"/><a:chExt cx=\"2540000\" cy=\"1270000\"/></a:xfrm></a:grpSpPr>" +
      canvas_sp(50, 50, 100, 50, "<a:bodyPr anchor=\"t\"" + no_insets + "/>") +
      "<a:grpSp><a:grpSpPr><a:xfrm><a:off x=\"1905000\" y=\"635000\"/><a:ext cx=\"1270000\" cy=\"1270000\"/>"
      "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"2540000\" cy=\"2540000\"/></a:xfrm></a:grpSpPr>" +
      canvas_sp(0, 0, 100, 100, "<a:bodyPr" + no_insets + "/>") + "</a:grpSp></lc:lockedCanvas>";
  const XmlTree t = xml(tree);
  const auto items = read_canvas_drawing(t.root(), {}, 200, 100, {});
  ASSERT_EQ(items.size(), 4u);
  ASSERT_NE(shape_of(items, 0), nullptr);
  EXPECT_EQ(shape_of(items, 0)->kind, ShapeKind::RoundedRectangle);
  expect_rect(shape_of(items, 0)->rect, {0, 0, 100, 50});
  ASSERT_NE(text_of(items, 1), nullptr);
  expect_rect(text_of(items, 1)->rect, {0, 0, 100, 12});  // anchored at the top
  ASSERT_NE(shape_of(items, 2), nullptr);
  expect_rect(shape_of(items, 2)->rect, {100, 0, 50, 50});  // halved by its group
  ASSERT_NE(text_of(items, 3), nullptr);
  EXPECT_NEAR(text_of(items, 3)->rect[1], 25 - 6, 1e-3);  // no anchor: centred
}

TEST(DocxDiagram, HostileBounds) {
  // At most 10,000 shapes are collected.
  std::string many;
  for (int i = 0; i < 10'001; ++i) many += sp(i % 100, i / 100, 1, 1);
  EXPECT_EQ(draw(many).size(), 10'000u);

  // Text lines share the 50,000-item budget with the shapes.
  std::string paragraphs;
  for (int i = 0; i < 9; ++i) paragraphs += "<a:p><a:r><a:t>x</a:t></a:r></a:p>";
  std::string texts;
  for (int i = 0; i < 6'000; ++i) texts += text_shape(10, paragraphs);
  EXPECT_EQ(draw(texts).size(), 50'000u);

  // Groups are followed 8 levels deep.
  auto nested = [](int levels) {
    std::string s = sp(0, 0, 1, 1);
    for (int i = 0; i < levels; ++i) s = "<dsp:grpSp>" + s + "</dsp:grpSp>";
    return s;
  };
  EXPECT_EQ(draw(nested(8)).size(), 1u);
  EXPECT_TRUE(draw(nested(9)).empty());
}

}  // namespace
}  // namespace docx::read
