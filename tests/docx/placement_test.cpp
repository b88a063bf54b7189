// Floating placement: DrawingML anchors, VML styles and shape transforms.
#include <gtest/gtest.h>

#include <string>

#include "docx/read/placement.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using doc::FloatAlign;
using doc::RelativeTo;
using doc::Wrap;
using test::xml;

// `attrs` goes into the start tag as written, so it must be well-formed XML attributes. The tree
// lives only for this call; the result is returned by value.
doc::Float anchor(std::string_view attrs, std::string_view inner = "") {
  const XmlTree t = xml("<wp:anchor " + std::string(attrs) + ">" + std::string(inner) + "</wp:anchor>");
  return read_anchor(t.root());
}

TEST(DocxReadPlacement, AnchorDefaultsAndWrapping) {
  const doc::Float bare = anchor("");
  EXPECT_EQ(bare.wrap, Wrap::Square);
  EXPECT_EQ(bare.hRel, RelativeTo::Column);
  // Column is the vertical default only while wp:positionV is absent; once the element is there,
  // even empty, the default becomes Paragraph, as the end of the next test shows.
  EXPECT_EQ(bare.vRel, RelativeTo::Column);
  EXPECT_EQ(bare.x, 0);
  EXPECT_FALSE(bare.hAlign.has_value());

  // With wp:wrapNone, behindDoc picks the layer. "false" is matched in lower case, so "FALSE"
  // still puts the drawing behind the text. Of several wrap elements the last one wins, which the
  // two orders of the same pair prove.
  struct Case {
    std::string_view attrs, inner;
    Wrap wrap;
  } cases[] = {
      {"behindDoc=\"1\"", "<wp:wrapNone/>", Wrap::BehindText},
      {"behindDoc=\"FALSE\"", "<wp:wrapNone/>", Wrap::BehindText},
      {"behindDoc=\"false\"", "<wp:wrapNone/>", Wrap::InFrontOfText},
      {"", "<wp:wrapNone/>", Wrap::InFrontOfText},
      {"", "<wp:wrapTight/>", Wrap::Tight},
      {"", "<wp:wrapThrough/>", Wrap::Through},
      {"", "<wp:wrapTopAndBottom/><wp:wrapSquare/>", Wrap::Square},
      {"", "<wp:wrapSquare/><wp:wrapTopAndBottom/>", Wrap::TopAndBottom},
  };
  for (const Case& c : cases) EXPECT_EQ(anchor(c.attrs, c.inner).wrap, c.wrap) << c.attrs << c.inner;
}

TEST(DocxReadPlacement, AnchorPositionsAndDistances) {
  // Distances are in EMU, 12700 to a point. An alignment and an offset given together are both
  // kept, and the spaces around "center" are trimmed.
  const doc::Float f = anchor(
      "distL=\"2743200\" distR=\"0\" distT=\"38100000\" distB=\"12700\"",
      "<wp:positionH relativeFrom=\"line\"><wp:align> center </wp:align>"
      "<wp:posOffset>914400</wp:posOffset></wp:positionH>"
      "<wp:positionV relativeFrom=\"character\"><wp:posOffset>-12700</wp:posOffset></wp:positionV>");
  // "line" is no horizontal base and falls back to Column, just as "character" falls back to
  // Paragraph vertically.
  EXPECT_EQ(f.hRel, RelativeTo::Column);
  EXPECT_EQ(f.hAlign, FloatAlign::Center);
  EXPECT_FLOAT_EQ(f.x, 72);
  EXPECT_EQ(f.vRel, RelativeTo::Paragraph);
  EXPECT_FALSE(f.vAlign.has_value());
  EXPECT_FLOAT_EQ(f.y, -1);
  // One field serves both sides: 2743200 / 12700 is 216 on the left, and the 0 on the right does
  // not replace it.
  EXPECT_FLOAT_EQ(f.dist, 216);
  // 38100000 / 12700 would be 3000; distances stop at 1584 points.
  EXPECT_FLOAT_EQ(f.distTop, 1584);
  EXPECT_FLOAT_EQ(f.distBottom, 1);

  // The same word goes to both axes, and an axis that does not know it uses its own default:
  // leftMargin means nothing vertically, topMargin nothing horizontally. Case matters, so "Page"
  // fails on both.
  struct Rel {
    std::string_view from;
    RelativeTo h, v;
  } rels[] = {
      {"page", RelativeTo::Page, RelativeTo::Page},
      {"margin", RelativeTo::Margin, RelativeTo::Margin},
      {"leftMargin", RelativeTo::LeftMargin, RelativeTo::Paragraph},
      {"insideMargin", RelativeTo::InsideMargin, RelativeTo::InsideMargin},
      {"topMargin", RelativeTo::Column, RelativeTo::TopMargin},
      {"line", RelativeTo::Column, RelativeTo::Line},
      {"Page", RelativeTo::Column, RelativeTo::Paragraph},
  };
  for (const Rel& r : rels) {
    const std::string from = "relativeFrom=\"" + std::string(r.from) + "\"";
    const doc::Float g = anchor("", "<wp:positionH " + from + "/><wp:positionV " + from + "/>");
    EXPECT_EQ(g.hRel, r.h) << r.from;
    EXPECT_EQ(g.vRel, r.v) << r.from;
  }
  // A vertical position without relativeFrom is from the paragraph.
  EXPECT_EQ(anchor("", "<wp:positionV/>").vRel, RelativeTo::Paragraph);
}

TEST(DocxReadPlacement, VmlStyle) {
  const XmlTree shape = xml("<v:shape/>");
  // Property names and the word ABSOLUTE match in any case here, unlike the DrawingML values
  // above.
  const doc::Float f = read_vml_float(
      shape.root(), "Position:ABSOLUTE; margin-left:10pt;left:5pt; Z-Index:-5; margin-top:1in;"
                    "mso-position-horizontal-relative:page;mso-position-vertical-relative:line;"
                    "mso-position-horizontal:center;mso-wrap-distance-left:3pt;"
                    "mso-wrap-distance-right:4pt;mso-wrap-distance-bottom:9999pt");
  EXPECT_EQ(f.wrap, Wrap::BehindText);
  // margin-left and left add up: 10 + 5.
  EXPECT_FLOAT_EQ(f.x, 15);
  EXPECT_FLOAT_EQ(f.y, 72);
  EXPECT_EQ(f.hRel, RelativeTo::Page);
  EXPECT_EQ(f.vRel, RelativeTo::Line);
  EXPECT_EQ(f.hAlign, FloatAlign::Center);
  // The larger of the left and right distances, 3 and 4, is kept.
  EXPECT_FLOAT_EQ(f.dist, 4);
  EXPECT_FLOAT_EQ(f.distBottom, 1584);

  const XmlTree square = xml("<v:shape><w10:wrap type=\"square\"/></v:shape>");
  // A recognised w10:wrap type outranks the negative z-index, which alone would mean behind the
  // text. The type is case-sensitive, so "Square" below is ignored and the shape lands in front.
  EXPECT_EQ(read_vml_float(square.root(), "position:absolute;z-index:-5").wrap, Wrap::Square);
  const XmlTree cased = xml("<v:shape><w10:wrap type=\"Square\"/></v:shape>");
  EXPECT_EQ(read_vml_float(cased.root(), "position:absolute").wrap, Wrap::InFrontOfText);
  EXPECT_FLOAT_EQ(read_vml_float(shape.root(), "position:absolute;left:99999pt").x, 14'400);

  // Not absolute: inline, but rotation and flips still count.
  const doc::Float in_line = read_vml_float(shape.root(), "rotation:5898240fd;flip:x y;left:5pt");
  EXPECT_EQ(in_line.wrap, Wrap::Inline);
  EXPECT_EQ(in_line.x, 0);
  // The suffix fd means 65536ths of a degree: 5898240 / 65536 is 90.
  EXPECT_FLOAT_EQ(in_line.rot, 90);
  EXPECT_TRUE(in_line.flipH);
  EXPECT_TRUE(in_line.flipV);
  // Angles are brought into one positive turn, so -90 becomes 270.
  EXPECT_FLOAT_EQ(read_vml_rotation("rotation:-90").rot, 270);
  EXPECT_FLOAT_EQ(read_vml_rotation("rotation:nonsense").rot, 0);

  EXPECT_EQ(style_value("a:1; Width : 72pt ;b", "WIDTH"), "72pt");
  // Names must match whole; "width" is not found as the start of "widthx".
  EXPECT_FALSE(style_value("widthx:1", "width").has_value());
}

TEST(DocxReadPlacement, LayoutInCellIsOnUnlessStatedOff) {
  struct Case {
    std::string_view attrs;
    bool in_cell;
  } anchors[] = {{"", true}, {"layoutInCell=\"1\"", true}, {"layoutInCell=\"0\"", false},
                 {"layoutInCell=\"false\"", false}};
  for (const Case& c : anchors) EXPECT_EQ(anchor(c.attrs).layoutInCell, c.in_cell) << c.attrs;
  // The VML flag accepts "False" with a capital, which behindDoc would not take as off.
  const Case shapes[] = {{"", true}, {"o:allowincell=\"t\"", true}, {"o:allowincell=\"f\"", false},
                         {"o:allowincell=\"False\"", false}};
  for (const Case& c : shapes) {
    const XmlTree shape = xml("<v:shape " + std::string(c.attrs) + "/>");
    EXPECT_EQ(read_vml_float(shape.root(), "position:absolute").layoutInCell, c.in_cell) << c.attrs;
  }
}

TEST(DocxReadPlacement, ShapeTransform) {
  const XmlTree props = xml(
      "<wps:spPr><a:xfrm rot=\"-5400000\" flipH=\"1\" flipV=\"off\"><a:off x=\"1000000000000\" "
      "y=\"-12700\"/><a:ext cx=\"-5\" cy=\"25400\"/><a:chOff x=\"0\" y=\"0\"/></a:xfrm></wps:spPr>");
  // The huge x offset is cut to 14,400 points and the negative width becomes 0, while a small
  // negative offset stays. A child offset of zero still counts as present; the child extent is
  // absent because no a:chExt was given.
  const ShapeXfrm x = read_shape_xfrm(&props.root());
  EXPECT_FLOAT_EQ(x.off.x, 14'400);
  EXPECT_FLOAT_EQ(x.off.y, -1);
  EXPECT_FLOAT_EQ(x.ext.x, 0);
  EXPECT_FLOAT_EQ(x.ext.y, 2);
  EXPECT_TRUE(x.ch_off.has_value());
  EXPECT_FALSE(x.ch_ext.has_value());
  const XfrmRotation r = read_xfrm_rotation(&props.root());
  // xfrm angles are 60000ths of a degree: -5400000 is -90, which becomes 270. A full turn,
  // 21600000 below, comes out as 0 and not 360.
  EXPECT_FLOAT_EQ(r.rot, 270);
  EXPECT_TRUE(r.flip_h);
  EXPECT_FALSE(r.flip_v);

  const XmlTree full_turn = xml("<wps:spPr><a:xfrm rot=\"21600000\"/></wps:spPr>");
  EXPECT_EQ(read_xfrm_rotation(&full_turn.root()).rot, 0);
  // A null element is valid input to both readers and gives the defaults.
  EXPECT_EQ(read_xfrm_rotation(nullptr).rot, 0);
  EXPECT_FALSE(read_shape_xfrm(nullptr).ch_off.has_value());
}

}  // namespace
}  // namespace docx::read
