// DrawingML shapes, groups and chart or diagram frames.
#include <gtest/gtest.h>

#include <string>

#include "docx/read/drawing.h"
#include "docx/read/shapes.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using test::DrawingFixture;
using test::rel;
using test::rels_part;
using test::xml;

// A frame pairs one of these uris with matching data: kShapeUri goes with a wps:wsp element,
// kGroupUri with a wpg:wgp element.
constexpr std::string_view kShapeUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
constexpr std::string_view kGroupUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";

// Turns points into the whole EMUs that DrawingML stores, at 12,700 per point: 100 points become
// 1270000. The cast drops any fraction of an EMU. Expected values elsewhere can therefore be
// written in points.
std::string emu(double points) { return std::to_string(static_cast<long long>(points * 12'700)); }

// Builds an a:xfrm from values in points. The children string lands after a:ext and inside the
// same element, which is where a group keeps its child box, so child_box() output is passed there.
std::string xfrm(double x, double y, double cx, double cy, std::string_view children = "") {
  return "<a:xfrm><a:off x=\"" + emu(x) + "\" y=\"" + emu(y) + "\"/><a:ext cx=\"" + emu(cx) + "\" cy=\"" +
         emu(cy) + "\"/>" + std::string(children) + "</a:xfrm>";
}

// States the coordinate space of a group's children: chOff is the point that maps to the group's
// own corner, and chExt is the size that is stretched onto the group's a:ext.
std::string child_box(double x, double y, double cx, double cy) {
  return "<a:chOff x=\"" + emu(x) + "\" y=\"" + emu(y) + "\"/><a:chExt cx=\"" + emu(cx) + "\" cy=\"" +
         emu(cy) + "\"/>";
}

// Wraps data in an inline drawing. Many expectations rest on the default extent of 100 by 50
// points: the scaling of freeform points, the child space of a group without a child box, and the
// keys of the geometry cache. A doc_pr string goes beside the extent, outside the graphic.
std::string inline_frame(std::string_view uri, std::string_view data, std::string_view doc_pr = "",
                         double w = 100, double h = 50) {
  return "<w:drawing><wp:inline><wp:extent cx=\"" + emu(w) + "\" cy=\"" + emu(h) + "\"/>" +
         std::string(doc_pr) + "<a:graphic><a:graphicData uri=\"" + std::string(uri) + "\">" +
         std::string(data) + "</a:graphicData></a:graphic></wp:inline></w:drawing>";
}

// Parses one drawing and reads it through the fixture's context. That context outlives the call,
// so several reads in one test share its geometry cache and its document. The level is the
// text-box depth of the story that holds the drawing.
std::optional<doc::InlineObject> read(DrawingFixture& f, const std::string& drawing, std::uint32_t level = 0) {
  const XmlTree t = xml(drawing);
  return read_drawing(f.ctx, level, t.root(), f.rels);
}

// Returns a reference into obj, or to an empty static shape after recording a failure, so that the
// test goes on without dereferencing null. When obj is a temporary the reference ends with the
// full expression, which is why callers copy the result into a plain auto variable.
const doc::InlineObject::Shape& shape_of(const std::optional<doc::InlineObject>& obj) {
  static const doc::InlineObject::Shape none;
  if (!obj || !obj->is<doc::InlineObject::Shape>()) {
    ADD_FAILURE() << "no shape";
    return none;
  }
  return *obj->get_if<doc::InlineObject::Shape>();
}

// A text box body of one paragraph, meant for the rest argument of wsp().
const std::string kText =
    "<wps:txbx><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></wps:txbx>";

// Puts rest ahead of wps:spPr, so the same helper serves for the text body and for the non-visual
// properties.
std::string wsp(std::string_view sppr, std::string_view rest = "") {
  return "<wps:wsp>" + std::string(rest) + "<wps:spPr>" + std::string(sppr) + "</wps:spPr></wps:wsp>";
}

// The kind comes from the preset, but text and the txBox flag can change it. Text turns a rect
// into a text box while an ellipse stays an ellipse; txBox="1" makes even an ellipse without text
// a text box. An unknown preset such as cloud, or no geometry, gives a rectangle.
TEST(DocxReadShapes, PresetsTextAndLines) {
  DrawingFixture f({});
  // The story flag says whether the shape should carry text. It is separate from the kind, since a
  // text box may have none and an ellipse may have some.
  struct Case {
    std::string sppr, rest;
    doc::ShapeKind kind;
    bool story;
  } cases[] = {
      {"<a:prstGeom prst=\"rect\"/>", kText, doc::ShapeKind::TextBox, true},
      {"<a:prstGeom prst=\"ellipse\"/>", kText, doc::ShapeKind::Ellipse, true},
      {"<a:prstGeom prst=\"ellipse\"/>", "<wps:cNvSpPr txBox=\"1\"/>", doc::ShapeKind::TextBox, false},
      {"<a:prstGeom prst=\"cloud\"/>", "", doc::ShapeKind::Rectangle, false},
      {"", "", doc::ShapeKind::Rectangle, false},
      {"<a:prstGeom prst=\"straightConnector1\"/>", "", doc::ShapeKind::Line, false},
      {"<a:prstGeom prst=\"star5\"/>", "", doc::ShapeKind::Star, false},
      {"<a:prstGeom prst=\"rtTriangle\"/>", "", doc::ShapeKind::Triangle, false},
      {"<a:prstGeom prst=\"leftArrow\"/>", "", doc::ShapeKind::Arrow, false},
      {"<a:prstGeom prst=\"roundRect\"/>", "", doc::ShapeKind::RoundedRectangle, false},
  };
  for (const Case& c : cases) {
    // The two XML pieces are printed on failure because the cases have no names of their own.
    const auto s = shape_of(read(f, inline_frame(kShapeUri, wsp(c.sppr, c.rest))));
    EXPECT_EQ(s.kind, c.kind) << c.sppr << c.rest;
    EXPECT_EQ(s.story.has_value(), c.story) << c.sppr << c.rest;
  }
  // A text box in a story at text-box level 4 keeps its shape but loses its text.
  const auto deep = shape_of(read(f, inline_frame(kShapeUri, wsp("", kText)), 4));
  // The text body still decides the kind although its content is dropped: with no preset and no
  // text the same shape would be a rectangle.
  EXPECT_EQ(deep.kind, doc::ShapeKind::TextBox);
  EXPECT_FALSE(deep.story.has_value());

  // One shape carries rotation, flip, fill, line and glow together, to show that each is read from
  // its own element. The line's blue must not replace the green fill, although both sit in an
  // a:solidFill.
  const auto lined = shape_of(read(
      f, inline_frame(kShapeUri, wsp("<a:xfrm rot=\"2700000\" flipV=\"1\"/><a:solidFill><a:srgbClr val=\"00FF00\"/>"
                                     "</a:solidFill><a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"0000FF\"/>"
                                     "</a:solidFill></a:ln><a:effectLst><a:glow rad=\"12700\"/></a:effectLst>"))));
  EXPECT_EQ(lined.fill, (doc::Rgb{0, 255, 0}));
  EXPECT_EQ(lined.stroke, (doc::Rgb{0, 0, 255}));
  // Line widths are in EMU, so 12700 is 1 point; the glow radius below uses the same unit.
  EXPECT_FLOAT_EQ(lined.stroke_width, 1);
  // Rotation is stored in 60,000ths of a degree: 2700000 / 60000 = 45.
  EXPECT_FLOAT_EQ(lined.float_.rot, 45);
  EXPECT_TRUE(lined.float_.flipV);
  ASSERT_TRUE(lined.effects.glow.has_value());
  EXPECT_FLOAT_EQ(lined.effects.glow->size, 1);
  // The a:xfrm here has no a:ext, so the width is that of the wp:extent around the shape.
  EXPECT_FLOAT_EQ(lined.w, 100);

  const auto thick = shape_of(read(
      f, inline_frame(kShapeUri, wsp("<a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill>"
                                     "<a:ln w=\"" + emu(300) + "\"/>"))));
  // The scheme colour gives no fill in this setup, and the shape is still read.
  EXPECT_FALSE(thick.fill.has_value());
  // Line widths are capped at 100 points, so the 300 asked for come back as 100.
  EXPECT_FLOAT_EQ(thick.stroke_width, 100);
  EXPECT_FALSE(thick.effects.shadow.has_value());
}

// A custom path turns a shape into a freeform, with points in the shape's own size, opacity from
// the line colour and an ink tool from the object's name.
TEST(DocxReadShapes, FreeformFromCustomGeometry) {
  DrawingFixture f({});
  const std::string geometry =
      "<a:custGeom><a:pathLst><a:path w=\"10\" h=\"10\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
      "<a:lnTo><a:pt x=\"10\" y=\"10\"/></a:lnTo></a:path></a:pathLst></a:custGeom>"
      "<a:ln><a:solidFill><a:srgbClr val=\"000000\"><a:alpha val=\"50000\"/></a:srgbClr></a:solidFill></a:ln>";
  // The name sits in the wp:docPr of the frame, not in the shape, so the reader has to carry it
  // from the one to the other.
  const auto s = shape_of(read(f, inline_frame(kShapeUri, wsp(geometry), "<wp:docPr id=\"1\" name=\"Ink pencil 2\"/>")));
  EXPECT_EQ(s.kind, doc::ShapeKind::Freeform);
  ASSERT_TRUE(s.freeform.has_value());
  // Alpha is given in 1,000ths of a percent: 50000 / 100000 = 0.5.
  EXPECT_FLOAT_EQ(s.freeform->alpha, 0.5f);
  EXPECT_EQ(s.freeform->ink, doc::InkTool::Pencil);
  // Path coordinates are scaled from the path's 10 by 10 box to the 100 by 50 frame: x is 10 / 10
  // * 100 = 100 and y is 10 / 10 * 50 = 50. The two axes have separate factors.
  EXPECT_EQ(s.freeform->paths[0].pts[1], (doc::FreePoint{100, 50}));

  // Shapes inside groups get no freeform.
  const auto group = read(f, inline_frame(kGroupUri, "<wpg:wgp><wpg:grpSpPr/>" + wsp(geometry) + "</wpg:wgp>"));
  // Stops the test here if no group came back, since the next lines dereference the result
  // unchecked.
  ASSERT_TRUE(group && group->is<doc::InlineObject::Group>());
  const auto& child = group->get_if<doc::InlineObject::Group>()->children.at(0).obj;
  EXPECT_FALSE(child.get_if<doc::InlineObject::Shape>()->freeform.has_value());
}

// Works like shape_of(): the result points into obj, so a group read from a temporary has to be
// copied.
const doc::InlineObject::Group& group_of(const std::optional<doc::InlineObject>& obj) {
  static const doc::InlineObject::Group none;
  if (!obj || !obj->is<doc::InlineObject::Group>()) {
    ADD_FAILURE() << "no group";
    return none;
  }
  return *obj->get_if<doc::InlineObject::Group>();
}

// Children of the outer group are moved by its child offset but keep their size in child units,
// while a nested group is dissolved: its shapes join the outer list, scaled and moved into the
// outer child space.
TEST(DocxReadShapes, GroupsMapChildCoordinates) {
  // Two image relationships are declared but only media/a.png exists, so rIdX stands for a picture
  // that cannot be read.
  DrawingFixture f({{"word/_rels/document.xml.rels",
                     rels_part(rel("rIdA", test::kImageRel, "media/a.png") +
                               rel("rIdX", test::kImageRel, "media/missing.png"))},
                    {"word/media/a.png", "png"}});
  // This group shows a 200 by 200 child space in 100 by 100 points, which makes its scale 0.5 on
  // both axes.
  const std::string nested =
      "<wpg:grpSp><wpg:grpSpPr>" + xfrm(10, 10, 100, 100, child_box(0, 0, 200, 200)) + "</wpg:grpSpPr>" +
      wsp(xfrm(40, 20, 60, 80)) + "</wpg:grpSp>";
  // The picture lies directly in the outer group, so its position needs only the outer child
  // offset of (100, 100) taken off.
  const std::string picture =
      "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"2\" name=\"p\" descr=\"Pic\"/></pic:nvPicPr><pic:blipFill>"
      "<a:blip r:embed=\"rIdA\"/></pic:blipFill><pic:spPr>" + xfrm(100, 120, 30, 30) + "</pic:spPr></pic:pic>";
  // A shape in an mc:Choice that requires wps must count as a child like one written directly.
  const std::string alternate =
      "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + wsp(xfrm(0, 0, 1, 1)) +
      "</mc:Choice></mc:AlternateContent>";
  const auto g = group_of(read(
      f, inline_frame(kGroupUri, "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>" +
                                     xfrm(0, 0, 100, 50, child_box(100, 100, 200, 200)) + "</wpg:grpSpPr>" +
                                     wsp(xfrm(150, 150, 20, 10)) + nested + picture + alternate + "</wpg:wgp>")));
  // The group keeps both its drawn size, 100 by 50, and its child space, 200 by 200. Children stay
  // in child units, so a user of the model must apply the ratio, here 0.5 across and 0.25 down.
  EXPECT_FLOAT_EQ(g.w, 100);
  EXPECT_FLOAT_EQ(g.ch_w, 200);
  EXPECT_FLOAT_EQ(g.ch_h, 200);
  // The four are the plain shape, the one shape of the nested group, the picture and the shape
  // from the alternate content. The checks below also depend on this document order.
  ASSERT_EQ(g.children.size(), 4u);
  // The offset alone is applied: 150 - 100 = 50, not 25 as it would be after scaling to the frame.
  EXPECT_FLOAT_EQ(g.children[0].x, 50);
  EXPECT_FLOAT_EQ(g.children[0].y, 50);
  EXPECT_EQ(g.children[0].obj.size(), (std::pair<float, float>{20, 10}));
  // The nested group halves its children and their distance from its own offset.
  EXPECT_FLOAT_EQ(g.children[1].x, 10 + 20 - 100);
  // With the outer offset of 100 taken off, the nested shape lands at x = 10 + 40 * 0.5 - 100 =
  // -70 and y = 10 + 20 * 0.5 - 100 = -80. Negative positions are allowed.
  EXPECT_FLOAT_EQ(g.children[1].y, 10 + 10 - 100);
  // The size is scaled by the nested group as well: 60 by 80 becomes 30 by 40.
  EXPECT_EQ(g.children[1].obj.size(), (std::pair<float, float>{30, 40}));
  const auto* pic = g.children[2].obj.get_if<doc::InlineObject::Image>();
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->alt, "Pic");
  EXPECT_FLOAT_EQ(g.children[2].x, 0);
  // 120 - 100 = 20 down, and 100 - 100 = 0 across.
  EXPECT_FLOAT_EQ(g.children[2].y, 20);
  EXPECT_TRUE(g.children[3].obj.is<doc::InlineObject::Shape>());

  // Without a child box the frame is the child space; a group of unreadable pictures is dropped.
  const auto plain = group_of(read(f, inline_frame(kGroupUri, "<wpg:wgp>" + wsp(xfrm(1, 2, 3, 4)) + "</wpg:wgp>")));
  // The group states no transform, so the frame's 100 by 50 is used and the scale is 1.
  EXPECT_FLOAT_EQ(plain.ch_w, 100);
  EXPECT_FLOAT_EQ(plain.ch_h, 50);
  const std::string broken = "<pic:pic><pic:blipFill><a:blip r:embed=\"rIdX\"/></pic:blipFill><pic:spPr/></pic:pic>";
  // Both pictures point at the missing part. A group left without children gives no object, rather
  // than an empty group.
  EXPECT_FALSE(read(f, inline_frame(kGroupUri, "<wpg:wgp>" + broken + broken + "</wpg:wgp>")).has_value());

  std::string many;
  // The children of a group are capped at 1,000; those beyond are dropped while the group itself
  // is kept.
  for (int i = 0; i < 1500; ++i) many += wsp(xfrm(i, 0, 1, 1));
  EXPECT_EQ(group_of(read(f, inline_frame(kGroupUri, "<wpg:wgp>" + many + "</wpg:wgp>"))).children.size(), 1000u);

  // Nine nested group levels: the innermost shape is beyond the nesting limit.
  std::string deep = wsp(xfrm(0, 0, 1, 1));
  // Each pass wraps what was built so far, so the shape ends up innermost.
  for (int i = 0; i < 9; ++i) deep = "<wpg:grpSp><wpg:grpSpPr/>" + deep + "</wpg:grpSp>";
  // The shape was the only content, so losing it leaves the groups empty and the whole drawing is
  // dropped.
  EXPECT_FALSE(read(f, inline_frame(kGroupUri, "<wpg:wgp>" + deep + "</wpg:wgp>")).has_value());
  std::string eight = wsp(xfrm(0, 0, 1, 1));
  for (int i = 0; i < 8; ++i) eight = "<wpg:grpSp><wpg:grpSpPr/>" + eight + "</wpg:grpSp>";
  // Eight levels of wpg:grpSp are still read. The outer wpg:wgp is not one of them, and the one
  // child shows again that nested groups are dissolved.
  EXPECT_EQ(group_of(read(f, inline_frame(kGroupUri, "<wpg:wgp>" + eight + "</wpg:wgp>"))).children.size(), 1u);
}

constexpr std::string_view kChartUri = "http://schemas.openxmlformats.org/drawingml/2006/chart";
constexpr std::string_view kDiagramUri = "http://schemas.openxmlformats.org/drawingml/2006/diagram";

// Works like shape_of(). Callers that keep a reference to the result must first store the object
// in a variable.
const doc::InlineObject::Graphic& graphic_of(const std::optional<doc::InlineObject>& obj) {
  static const doc::InlineObject::Graphic none;
  if (!obj || !obj->is<doc::InlineObject::Graphic>()) {
    ADD_FAILURE() << "no graphic";
    return none;
  }
  return *obj->get_if<doc::InlineObject::Graphic>();
}

// Follows a chart from its r:id to the chart part and the workbook behind it, and checks which
// parts are kept and when the converted drawing is reused. The reads build on each other, because
// the cache counts include earlier ones.
TEST(DocxReadShapes, ChartFrames) {
  // The three charts differ in what can be reached: rIdC has its part and its workbook, rIdE lies
  // outside the package, and rIdW has its part but a workbook that is not there.
  DrawingFixture f({
      {"word/_rels/document.xml.rels",
       rels_part(rel("rIdC", test::kChartRel, "charts/chart1.xml") +
                 rel("rIdE", test::kChartRel, "http://example.com/chart.xml", true) +
                 rel("rIdW", test::kChartRel, "charts/chart2.xml"))},
      {"word/charts/chart1.xml", "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/>"},
      {"word/charts/_rels/chart1.xml.rels", rels_part(rel("rId1", test::kPackageRel, "../embeddings/book.xlsx"))},
      {"word/embeddings/book.xlsx", "zip"},
      {"word/charts/chart2.xml", "<c:chartSpace/>"},
      {"word/charts/_rels/chart2.xml.rels", rels_part(rel("rId1", test::kPackageRel, "../embeddings/gone.xlsx"))},
  });
  const std::string chart = "<c:chart r:id=\"rIdC\"/>";
  // Held in a variable because g refers into it and is used again further down for the pointer
  // comparisons.
  const auto first = read(f, inline_frame(kChartUri, chart, "<wp:docPr id=\"1\" name=\"c\" descr=\"Sales\"/>"));
  const auto& g = graphic_of(first);
  EXPECT_EQ(g.alt, "Sales");
  EXPECT_FLOAT_EQ(g.w, 100);
  ASSERT_TRUE(g.graphic.has_value());
  EXPECT_EQ(g.graphic->kind, doc::GraphicKind::Chart);
  ASSERT_TRUE(g.graphic->embedded.has_value());
  // The target is the path within the package, resolved against the folder of the document part,
  // not the relative text of the relationship.
  EXPECT_EQ(g.graphic->embedded->relationships.at(0).target, "word/charts/chart1.xml");
  // The markup is cut out of the drawing, so it has to declare its prefixes itself; the a:graphic
  // in the input has no declarations.
  EXPECT_TRUE(g.graphic->embedded->markup.starts_with("<a:graphic xmlns:w="));
  EXPECT_TRUE(f.ctx.doc.vbaParts.contains("word/charts/chart1.xml"));
  // The workbook is reached only through the chart part's own relationships, so keeping it shows
  // that these are followed too.
  EXPECT_TRUE(f.ctx.doc.vbaParts.contains("word/embeddings/book.xlsx"));

  // The same part at the same size shares one graphic; another size is converted again.
  const auto second = read(f, inline_frame(kChartUri, chart));
  // Compares pointers, not values: the second read must reuse the object and not merely build an
  // equal one.
  EXPECT_EQ(graphic_of(second).graphic.ptr(), g.graphic.ptr());
  const auto bigger = read(f, inline_frame(kChartUri, chart, "", 200, 50));
  EXPECT_NE(graphic_of(bigger).graphic.ptr(), g.graphic.ptr());
  // One entry for 100 by 50 and one for 200 by 50; the repeated read added none.
  EXPECT_EQ(f.ctx.geometry_cache.size(), 2u);

  // An external chart keeps its record but has nothing to draw and is not cached.
  const auto external = graphic_of(read(f, inline_frame(kChartUri, "<c:chart r:id=\"rIdE\"/>")));
  ASSERT_TRUE(external.graphic.has_value());
  EXPECT_TRUE(external.graphic->items.empty());
  ASSERT_TRUE(external.graphic->embedded.has_value());
  EXPECT_TRUE(external.graphic->embedded->relationships.at(0).external);
  // The count stays at two, the entries from before.
  EXPECT_EQ(f.ctx.geometry_cache.size(), 2u);

  // A workbook missing behind the chart part only loses its relationship.
  const auto partial = graphic_of(read(f, inline_frame(kChartUri, "<c:chart r:id=\"rIdW\"/>")));
  EXPECT_TRUE(partial.graphic->embedded.has_value());
  // The entry for the chart part itself remains, with an empty relationship list.
  EXPECT_TRUE(f.ctx.embedded_parts.at("word/charts/chart2.xml").relationships.empty());

  // Effect extents of a graphic are only raised to 0, not changed for rotation.
  const std::string frame =
      "<w:drawing><wp:inline><wp:extent cx=\"127000\" cy=\"127000\"/><wp:effectExtent l=\"-12700\" t=\"25400\"/>"
      "<a:graphic><a:graphicData uri=\"" + std::string(kChartUri) + "\">" + chart +
      "</a:graphicData></a:graphic></wp:inline></w:drawing>";
  // The left extent of -12700 is -1 point and is raised to 0; the top extent of 25400 is 2 points.
  // The sides left out count as 0.
  EXPECT_EQ(graphic_of(read(f, frame)).float_.effect, (doc::Sides{0, 2, 0, 0}));
}

// A diagram frame refers to its data part, while the picture to draw is in a separate drawing
// part. The reads show the two ways of finding that part and what happens when neither works.
TEST(DocxReadShapes, DiagramFramesFindTheirDrawing) {
  // This data part names rIdD2, which is drawing7.xml. Its own file is data2.xml, so pairing by
  // digits could not lead to the same part.
  const std::string data_with_ext =
      "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\">"
      "<dgm:extLst><a:ext xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<dsp:dataModelExt xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" relId=\"rIdD2\"/>"
      "</a:ext></dgm:extLst></dgm:dataModel>";
  // Both data.xml and drawing.xml lack digits. They are there to show that two empty digit strings
  // do not count as a match.
  DrawingFixture f({
      {"word/_rels/document.xml.rels",
       rels_part(rel("rIdM1", test::kDiagramDataRel, "diagrams/data1.xml") +
                 rel("rIdM2", test::kDiagramDataRel, "diagrams/data2.xml") +
                 rel("rIdM3", test::kDiagramDataRel, "diagrams/data.xml") +
                 rel("rIdD1", test::kDiagramDrawingRel, "diagrams/drawing1.xml") +
                 rel("rIdD2", test::kDiagramDrawingRel, "diagrams/drawing7.xml") +
                 rel("rIdD3", test::kDiagramDrawingRel, "diagrams/drawing.xml"))},
      {"word/diagrams/data1.xml", "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"/>"},
      {"word/diagrams/data2.xml", data_with_ext},
      {"word/diagrams/data.xml", "<x/>"},
      {"word/diagrams/drawing1.xml", "<x/>"},
      {"word/diagrams/drawing7.xml", "<x/>"},
      {"word/diagrams/drawing.xml", "<x/>"},
  });
  auto diagram = [&](std::string_view dm) {
    return graphic_of(read(f, inline_frame(kDiagramUri, "<dgm:relIds r:dm=\"" + std::string(dm) + "\"/>")));
  };
  // Gives the part path of the last cache key. That identifies the part just read only while the
  // cache holds a single entry, so the later checks look up a full key instead.
  auto cached_part = [&]() -> std::string {
    return f.ctx.geometry_cache.empty() ? "" : std::get<0>(f.ctx.geometry_cache.rbegin()->first);
  };
  // Without a dsp:dataModelExt the digits of the file names pair the parts.
  const auto by_digits = diagram("rIdM1");
  EXPECT_EQ(by_digits.graphic->kind, doc::GraphicKind::Diagram);
  EXPECT_EQ(cached_part(), "word/diagrams/drawing1.xml");
  // Only the data relationship is recorded; a drawing found by its digits adds none.
  ASSERT_EQ(by_digits.graphic->embedded->relationships.size(), 1u);

  // The data part names its drawing, which the record carries as an extra relationship.
  const auto named = diagram("rIdM2");
  EXPECT_EQ(f.ctx.geometry_cache.size(), 2u);
  // The key is the part, the width and height in points, and the kind, so a change in any of them
  // leads to a separate conversion.
  EXPECT_TRUE(f.ctx.geometry_cache.contains({"word/diagrams/drawing7.xml", 100.0f, 50.0f, doc::GraphicKind::Diagram}));
  ASSERT_EQ(named.graphic->embedded->relationships.size(), 2u);
  EXPECT_EQ(named.graphic->embedded->relationships[1].id, "rIdD2");

  // A data part without digits finds no drawing.
  const auto unpaired = diagram("rIdM3");
  // The frame still yields a graphic with nothing to draw, and the cache is left as it was.
  EXPECT_TRUE(unpaired.graphic->items.empty());
  EXPECT_EQ(f.ctx.geometry_cache.size(), 2u);
  // Digits are gathered from the whole name and joined, not just taken from the last group: 1 and
  // 22 give 122.
  EXPECT_EQ(digits_only("a1b22.xml"), "122");
}

}  // namespace
}  // namespace docx::read
