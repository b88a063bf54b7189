// Pictures, anchored drawings, shapes, text boxes and groups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "docx/write/drawing.h"
#include "docx/write/package_writer.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

// Only the eight signature bytes, with no image data behind them. That is enough here because the
// tests look at part names, relationships and markup, not at pixels.
const doc::SharedBytes kPng = std::make_shared<const std::vector<std::uint8_t>>(
    std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});

// Stops at the section properties, so the expected strings hold the paragraphs alone and do not
// change with the page setup.
std::string body_xml(const Written& w) {
  return between(w.part("word/document.xml"), "<w:body>", "<w:sectPr");
}

doc::Document with_body(std::vector<doc::Paragraph> paras) {
  doc::Document d = doc::Document::create();
  std::vector<doc::Block> list(paras.begin(), paras.end());
  d.body = blocks(std::move(list));
  return d;
}

// The name is only a key into Document::media. A test must also store bytes under that key, or the
// writer treats the picture as missing and leaves it out.
O::Image picture(std::string media, float w, float h) {
  O::Image image;
  image.media = std::move(media);
  image.w = w;
  image.h = h;
  return image;
}

// Sets the wrap and leaves the rest at its defaults. A default Float is inline, so choosing a wrap
// is what turns the drawing into an anchored one.
doc::Float anchored(doc::Wrap wrap) {
  doc::Float f;
  f.wrap = wrap;
  return f;
}

// Sizes go from points to EMU at 12700 per point: 72 x 36 becomes 914400 x 457200. The same size
// has to appear twice, in the frame's extent and in the picture's own transform.
TEST(DocxWritePictures, InlinePictureAndItsPart) {
  doc::Document d = with_body({with_object(para(""), 0, picture("logo.png", 72, 36))});
  d.media["logo.png"] = kPng;
  // No object refers to this entry, so neither its part nor a content type for its extension may
  // reach the package.
  d.media["unused.gif"] = kPng;
  const Written w = write(d);
  EXPECT_EQ(body_xml(w),
            R"(<w:p><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">)"
            R"(<wp:extent cx="914400" cy="457200"/><wp:effectExtent l="0" t="0" r="0" b="0"/>)"
            R"(<wp:docPr id="1" name="Picture 1" descr=""/><wp:cNvGraphicFramePr/><a:graphic>)"
            R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
            R"(<pic:nvPicPr><pic:cNvPr id="0" name="logo.png" descr=""/><pic:cNvPicPr>)"
            R"(<a:picLocks noChangeAspect="1" noChangeArrowheads="1"/></pic:cNvPicPr></pic:nvPicPr>)"
            R"(<pic:blipFill><a:blip r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
            R"(<pic:spPr bwMode="auto"><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="457200"/></a:xfrm>)"
            R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>)"
            R"(</wp:inline></w:drawing></w:r></w:p>)");
  EXPECT_NE(w.part("word/_rels/document.xml.rels")
                .find(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/logo.png"/>)"),
            std::string::npos);
  EXPECT_TRUE(w.has("word/media/logo.png"));
  EXPECT_FALSE(w.has("word/media/unused.gif"));
  const std::string types = w.part("[Content_Types].xml");
  EXPECT_NE(types.find(R"(<Default Extension="png" ContentType="image/png"/>)"), std::string::npos);
  EXPECT_EQ(types.find("gif"), std::string::npos);
}

TEST(DocxWritePictures, CropRotationFlipsAndMissingMedia) {
  O::Image cropped = picture("a.PNG", 10, 10);
  cropped.alt = "Cropped <one>";
  // The four values are left, top, right and bottom as fractions, written in thousandths of a
  // percent. 0.25 gives 25000, 1.5 is held at 100000, and the infinite value becomes 0.
  cropped.crop = {0.25f, 0, 1.5f, std::numeric_limits<float>::infinity()};
  // Rotation is brought into the range from 0 up to 360 degrees before scaling by 60000, so -90
  // becomes 270 and is written as 16200000.
  cropped.float_.rot = -90;
  cropped.float_.flipH = true;
  O::Image whole = picture("a.PNG", 10, 10);
  // A full turn equals no rotation, so this picture's transform should carry the flip and no rot
  // attribute.
  whole.float_.rot = 360;
  whole.float_.flipV = true;
  // The body should end up as four runs: x, the cropped picture, y and the whole picture. The
  // cropped one comes first in the text and so gets id 1, although another picture is inserted
  // ahead of it.
  doc::Paragraph p = with_object(para("xy"), 1, cropped);
  p = with_object(std::move(p), 0, picture("missing.png", 10, 10));
  p = with_object(std::move(p), p.text.size(), whole);
  doc::Document d = with_body({p});
  d.media["a.PNG"] = kPng;
  const Written w = write(d);
  const std::string body = body_xml(w);
  // The missing picture leaves no run and takes no id.
  EXPECT_EQ(count(body, "<w:r>"), 4u) << body;
  EXPECT_NE(body.find(R"(<wp:docPr id="1" name="Picture 1" descr="Cropped &lt;one&gt;"/>)"), std::string::npos);
  EXPECT_NE(body.find(R"(<wp:docPr id="2" name="Picture 2" descr=""/>)"), std::string::npos);
  EXPECT_NE(body.find(R"(<a:srcRect l="25000" t="0" r="100000" b="0"/>)"), std::string::npos);
  // The second picture has no crop, so it must write no a:srcRect at all rather than one filled
  // with zeros.
  EXPECT_EQ(count(body, "a:srcRect"), 1u);
  EXPECT_NE(body.find(R"(<a:xfrm rot="16200000" flipH="1">)"), std::string::npos);
  EXPECT_NE(body.find(R"(<a:xfrm flipV="1">)"), std::string::npos);
  // Both pictures share one relationship; the upper-case extension stays in the part name.
  EXPECT_EQ(count(w.part("word/_rels/document.xml.rels"), "media/a.PNG"), 1u);
  EXPECT_TRUE(w.has("word/media/a.PNG"));
  // The content type is declared under the lower-case extension, even though the part itself is
  // named a.PNG.
  EXPECT_NE(w.part("[Content_Types].xml").find(R"(<Default Extension="png" ContentType="image/png"/>)"),
            std::string::npos);
}

// Each case compares the whole head, from the opening wp:inline or wp:anchor through wp:docPr. The
// id, name and description are fixed at 7, N and D, so only the Float and the size vary.
TEST(DocxWriteDrawingHead, AnchorsAndWraps) {
  struct Case {
    std::string name;
    doc::Float f;
    float w, h;
    std::string xml;
  };
  std::vector<Case> cases;
  {
    doc::Float f = anchored(doc::Wrap::Square);
    f.hRel = doc::RelativeTo::Page;
    f.hAlign = doc::FloatAlign::End;
    f.vRel = doc::RelativeTo::Margin;
    f.y = 10;
    // The general distance supplies the left and right sides, 9 points being 114300. Top and
    // bottom have their own values here: 2000 is held at 1584 points, which is 20116800, and -1
    // becomes 0.
    f.dist = 9;
    f.distTop = 2000;
    f.distBottom = -1;
    cases.push_back({"square", f, 72, 36,
                     R"(<wp:anchor distT="20116800" distB="0" distL="114300" distR="114300" simplePos="0" )"
                     R"(relativeHeight="251658241" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
                     R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:align>right</wp:align></wp:positionH>)"
                     R"(<wp:positionV relativeFrom="margin"><wp:posOffset>127000</wp:posOffset></wp:positionV>)"
                     R"(<wp:extent cx="914400" cy="457200"/><wp:effectExtent l="0" t="0" r="0" b="0"/>)"
                     R"(<wp:wrapSquare wrapText="bothSides"/><wp:docPr id="7" name="N" descr="D"/>)"});
  }
  {
    doc::Float f = anchored(doc::Wrap::BehindText);
    // A line is no horizontal reference and a character no vertical one in the output, so these
    // two fall back to column and paragraph.
    f.hRel = doc::RelativeTo::Line;
    f.vRel = doc::RelativeTo::Character;
    // Offsets are held within 14400 points either way, so -20000 comes out as -14400 * 12700 =
    // -182880000.
    f.x = -20000;
    f.vAlign = doc::FloatAlign::Start;
    f.layoutInCell = false;
    cases.push_back({"behind, unusual references, not laid out in a cell", f, 0, 0,
                     R"(<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="251658241" )"
                     R"(behindDoc="1" locked="0" layoutInCell="0" allowOverlap="1"><wp:simplePos x="0" y="0"/>)"
                     R"(<wp:positionH relativeFrom="column"><wp:posOffset>-182880000</wp:posOffset></wp:positionH>)"
                     R"(<wp:positionV relativeFrom="paragraph"><wp:align>top</wp:align></wp:positionV>)"
                     R"(<wp:extent cx="0" cy="0"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>)"
                     R"(<wp:docPr id="7" name="N" descr="D"/>)"});
  }
  {
    doc::Float f = anchored(doc::Wrap::Through);
    f.hRel = doc::RelativeTo::InsideMargin;
    f.vRel = doc::RelativeTo::BottomMargin;
    f.hAlign = doc::FloatAlign::Inside;
    f.vAlign = doc::FloatAlign::Outside;
    // Turned by 45 degrees, a 100-point square needs a box about 141.42 points wide, so each side
    // grows by 20.71 points, or 263026 EMU. The effect margins are added to that: left 263026 +
    // 12700 = 275726 and top 263026 + 25400 = 288426. The negative and NaN margins add nothing.
    f.rot = 45;
    f.effect = {1, 2, -3, std::numeric_limits<float>::quiet_NaN()};
    cases.push_back({"through, rotated", f, 100, 100,
                     R"(<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="251658241" )"
                     R"(behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>)"
                     R"(<wp:positionH relativeFrom="insideMargin"><wp:align>inside</wp:align></wp:positionH>)"
                     R"(<wp:positionV relativeFrom="bottomMargin"><wp:align>outside</wp:align></wp:positionV>)"
                     R"(<wp:extent cx="1270000" cy="1270000"/><wp:effectExtent l="275726" t="288426" r="263026" b="263026"/>)"
                     R"(<wp:wrapThrough wrapText="bothSides"><wp:wrapPolygon edited="0"><wp:start x="0" y="0"/>)"
                     R"(<wp:lineTo x="0" y="21600"/><wp:lineTo x="21600" y="21600"/><wp:lineTo x="21600" y="0"/>)"
                     R"(<wp:lineTo x="0" y="0"/></wp:wrapPolygon></wp:wrapThrough><wp:docPr id="7" name="N" descr="D"/>)"});
  }
  {
    doc::Float f;  // inline
    // A quarter turn of a square fills the same box, so the effect extent stays at zero. The
    // distance of 50 is also dropped, because an inline drawing is written with zero distances.
    f.rot = 90;
    f.dist = 50;
    cases.push_back({"inline square turned", f, 30, 30,
                     R"(<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="381000" cy="381000"/>)"
                     R"(<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="7" name="N" descr="D"/>)"});
  }
  for (const Case& c : cases) {
    const doc::Document d = doc::Document::create();
    // A new context for each case restarts the stacking counter. With a shared one, a later anchor
    // would no longer get the relativeHeight 251658241 that its expected string holds.
    WriteContext ctx(d);
    std::string out;
    write_drawing_head(ctx, out, c.f, c.w, c.h, "7", "N", "D");
    EXPECT_EQ(out, c.xml) << c.name;
  }
  // The remaining wraps are checked by fragment. Ending a fragment with wp:docPr proves that no
  // wrap polygon follows, and behindDoc matters because text in front and text behind both write
  // wp:wrapNone.
  for (const auto& [wrap, element] : std::vector<std::pair<doc::Wrap, std::string>>{
           {doc::Wrap::Tight, "<wp:wrapTight wrapText=\"bothSides\"><wp:wrapPolygon"},
           {doc::Wrap::TopAndBottom, "<wp:wrapTopAndBottom/><wp:docPr"},
           {doc::Wrap::InFrontOfText, "<wp:wrapNone/><wp:docPr"}}) {
    const doc::Document d = doc::Document::create();
    WriteContext ctx(d);
    std::string out;
    write_drawing_head(ctx, out, anchored(wrap), 1, 1, "1", "", "");
    EXPECT_NE(out.find(element), std::string::npos) << out;
    EXPECT_NE(out.find(R"(behindDoc="0")"), std::string::npos);
  }
}

TEST(DocxWriteDrawingHead, TransformAttributes) {
  // Returns the value of the first attribute, or an empty string when none is written. With both
  // flips off, that attribute can only be the rotation.
  const auto rot = [](float r) {
    const OwnedAttrs a = xfrm_attrs(r, false, false);
    return a.empty() ? std::string() : a.front().second;
  };
  EXPECT_EQ(rot(-90), "16200000");
  EXPECT_EQ(rot(360), "");
  // 720.5 loses two full turns, and the remaining 0.5 * 60000 gives 30000.
  EXPECT_EQ(rot(720.5f), "30000");
  EXPECT_EQ(rot(std::numeric_limits<float>::infinity()), "");
  const OwnedAttrs flips = xfrm_attrs(0, true, true);
  // Two entries also show that a zero rotation writes nothing. The fatal check keeps the indexing
  // below within bounds.
  ASSERT_EQ(flips.size(), 2u);
  EXPECT_EQ(flips[0].first, "flipH");
  EXPECT_EQ(flips[1].first, "flipV");
}

// Drawing ids and stacking order run through the whole package, while relationship ids start again
// in each part. The body uses drawing ids 1 and 2, so the header picture gets 3, yet its image is
// rId1 there.
TEST(DocxWritePictures, CountersAndRelationshipsAcrossParts) {
  O::Image floating = picture("p.png", 20, 20);
  floating.float_ = anchored(doc::Wrap::Square);
  doc::Document d = with_body({with_object(para("a"), 1, floating), with_object(para("b"), 1, picture("p.png", 5, 5))});
  d.media["p.png"] = kPng;
  // The key 1 is the story number by which the last section names this part as its default header;
  // without that link the header would not be tied to the section.
  d.parts[1] = doc::Part{doc::PartKind::Header, blocks({with_object(para(""), 0, floating)})};
  d.lastSection.headers.default_ = 1;
  const Written w = write(d);
  const std::string body = body_xml(w);
  EXPECT_NE(body.find(R"(relativeHeight="251658241")"), std::string::npos);
  EXPECT_EQ(count(w.part("word/_rels/document.xml.rels"), "media/p.png"), 1u);
  const std::string header = w.part("word/header1.xml");
  // The header's anchor gets the second stacking value although it is the third drawing, since the
  // inline picture in the body takes none.
  EXPECT_NE(header.find(R"(relativeHeight="251658242")"), std::string::npos) << header;
  EXPECT_NE(header.find(R"(<wp:docPr id="3" name="Picture 3")"), std::string::npos) << header;
  EXPECT_NE(header.find(R"(<a:blip r:embed="rId1"/>)"), std::string::npos);
  EXPECT_NE(w.part("word/_rels/header1.xml.rels").find(R"(Target="media/p.png")"), std::string::npos);
  // Counting the names catches a second entry for the same image, which a plain test for presence
  // would let through.
  const auto names = entry_names(w.zip);
  EXPECT_EQ(std::count(names.begin(), names.end(), "word/media/p.png"), 1);
}

// ---- Shapes ----

O::Shape rectangle() {
  // The common starting point for the shape tests: 144 x 72 points, or 1828800 x 914400 EMU, with
  // a one-point outline of 12700. Tests copy it and change only what they check.
  O::Shape s;
  s.kind = doc::ShapeKind::Rectangle;
  s.w = 144;
  s.h = 72;
  s.fill = doc::Rgb{0x44, 0x72, 0xC4};
  s.stroke = doc::Rgb{0x2F, 0x52, 0x8F};
  s.stroke_width = 1;
  return s;
}

// Writes the shape by itself, without the drawing frame, so the output holds no wp:docPr and no
// wps:cNvPr. The default document is a temporary that lives until the caller's full expression
// ends, which is longer than the context needs it.
std::string shape_xml(const O::Shape& shape, const doc::Document& d = doc::Document::create()) {
  WriteContext ctx(d);
  Relationships rels;
  std::string out;
  write_shape(ctx, out, rels, shape, std::nullopt, 0, 0, 0);
  return out;
}

TEST(DocxWriteShapes, FillOutlineAndGeometry) {
  EXPECT_EQ(shape_xml(rectangle()),
            R"(<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1828800" cy="914400"/></a:xfrm>)"
            R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="4472C4"/></a:solidFill>)"
            R"(<a:ln w="12700"><a:solidFill><a:srgbClr val="2F528F"/></a:solidFill></a:ln></wps:spPr><wps:bodyPr/></wps:wsp>)");
  O::Shape bare = rectangle();
  // A missing fill or outline must be written as an explicit a:noFill and not simply left out.
  bare.fill.reset();
  bare.stroke.reset();
  bare.kind = doc::ShapeKind::TextBox;
  EXPECT_EQ(between(shape_xml(bare), "</a:prstGeom>", "</wps:spPr>"), "<a:noFill/><a:ln><a:noFill/></a:ln>");
  EXPECT_NE(shape_xml(bare).find(R"(<wps:cNvSpPr txBox="1"/>)"), std::string::npos);
  O::Shape thick = rectangle();
  // Outline width is held at 100 points, so 250 becomes 100 * 12700 = 1270000.
  thick.stroke_width = 250;
  EXPECT_NE(shape_xml(thick).find(R"(<a:ln w="1270000">)"), std::string::npos);
  const std::vector<std::pair<doc::ShapeKind, std::string>> presets = {
      {doc::ShapeKind::RoundedRectangle, "roundRect"}, {doc::ShapeKind::Ellipse, "ellipse"},
      {doc::ShapeKind::Triangle, "triangle"},          {doc::ShapeKind::Diamond, "diamond"},
      {doc::ShapeKind::Line, "line"},                  {doc::ShapeKind::Arrow, "rightArrow"},
      {doc::ShapeKind::Star, "star5"},                 {doc::ShapeKind::Heart, "heart"},
      {doc::ShapeKind::Freeform, "rect"}};
  // The last preset is a Freeform without path data, which has no geometry of its own and falls
  // back to a rectangle.
  for (const auto& [kind, prst] : presets) {
    O::Shape s = rectangle();
    s.kind = kind;
    EXPECT_NE(shape_xml(s).find(R"(<a:prstGeom prst=")" + prst + "\">"), std::string::npos) << prst;
  }
}

TEST(DocxWriteShapes, FreeformsAndInk) {
  O::Shape ink = rectangle();
  ink.kind = doc::ShapeKind::Freeform;
  ink.stroke = doc::Rgb{0, 0, 0};
  ink.stroke_width = 2;
  doc::Freeform f;
  // A zero width falls back to the shape's 144 points, giving 1828800, while the height of 20 is
  // used as it stands and gives 254000.
  f.w = 0;  // the shape's own size measures the points
  f.h = 20;
  f.alpha = 0.5f;
  f.ink = doc::InkTool::Pen;
  // A path with a single point gets a line back to that same point, so that it still leaves a dot.
  // In the second path 30000 is held at 14400 points, written as 182880000. Neither path is
  // filled, though one is closed and the shape has a fill colour.
  f.paths = {doc::FreePath{{{1, 2}}, false}, doc::FreePath{{{0, 0}, {30000, 5}}, true}};
  ink.freeform = f;
  EXPECT_EQ(between(shape_xml(ink), "</a:xfrm>", "</wps:spPr>"),
            R"(<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l="0" t="0" r="r" b="b"/><a:pathLst>)"
            R"(<a:path w="1828800" h="254000" fill="none"><a:moveTo><a:pt x="12700" y="25400"/></a:moveTo>)"
            R"(<a:lnTo><a:pt x="12700" y="25400"/></a:lnTo></a:path>)"
            R"(<a:path w="1828800" h="254000" fill="none"><a:moveTo><a:pt x="0" y="0"/></a:moveTo>)"
            R"(<a:lnTo><a:pt x="182880000" y="63500"/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>)"
            R"(<a:noFill/><a:ln w="25400" cap="rnd"><a:solidFill><a:srgbClr val="000000"><a:alpha val="50000"/>)"
            R"(</a:srgbClr></a:solidFill><a:round/></a:ln>)");

  // A drawn freeform (no ink tool) fills its closed paths and keeps an opaque outline.
  O::Shape drawn = ink;
  // These changes touch only the local copy. The shape named ink keeps its pen and half opacity,
  // and the last check below depends on that.
  f.ink.reset();
  f.alpha = 1;
  drawn.freeform = f;
  const std::string xml = shape_xml(drawn);
  // Without a tool the path loses fill="none". The next check shows that the outline also loses
  // its round cap, and that full opacity writes no alpha element.
  EXPECT_NE(xml.find(R"(<a:path w="1828800" h="254000"><a:moveTo>)"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<a:solidFill><a:srgbClr val="4472C4"/></a:solidFill><a:ln w="25400"><a:solidFill><a:srgbClr val="000000"/>)"),
            std::string::npos) << xml;

  // The frame names an ink stroke by its tool.
  doc::Document d = with_body({with_object(para(""), 0, ink)});
  EXPECT_NE(body_xml(write(d)).find(R"(<wp:docPr id="1" name="Ink Pen 1" descr=""/>)"), std::string::npos);
}

TEST(DocxWriteShapes, Effects) {
  struct Case {
    std::string name;
    doc::ShapeEffects effects;
    std::string xml;
  };
  const auto shadow = [](float distance, float angle) {
    doc::ShapeEffects e;
    // The numbers are transparency, blur, distance and angle. Transparency is turned into opacity,
    // so 60 gives an alpha of 40000, and the blur of 4 points gives 50800.
    e.shadow = doc::Shadow{doc::Rgb{0x11, 0x22, 0x33}, 60, 4, distance, angle, false};
    return e;
  };
  doc::ShapeEffects glow_only;
  // A glow with zero radius draws nothing, and the result must be empty text, without even an
  // empty a:effectLst around it.
  glow_only.glow = doc::Glow{doc::Rgb{}, 0, 50};
  doc::ShapeEffects all = shadow(3, 90);
  all.shadow->rotWithShape = true;
  all.shadow->transparency = 0;
  all.glow = doc::Glow{doc::Rgb{0xFF, 0, 0}, 5, 25};
  all.softEdge = 2.5f;
  // The alignment names the side opposite to where the shadow falls: at 45 degrees it falls to the
  // lower right and aligns tl, at 180 r and at 270 b. With no distance there is no direction,
  // hence ctr. When all three effects are set, they come out as glow, shadow, soft edge.
  const std::vector<Case> cases = {
      {"shadow at 45", shadow(5, 45),
       R"(<a:effectLst><a:outerShdw blurRad="50800" dist="63500" dir="2700000" algn="tl" rotWithShape="0">)"
       R"(<a:srgbClr val="112233"><a:alpha val="40000"/></a:srgbClr></a:outerShdw></a:effectLst>)"},
      {"shadow at 180", shadow(5, 180), R"(algn="r")"},
      {"shadow at 270", shadow(5, 270), R"(algn="b")"},
      {"shadow without distance", shadow(0, 45), R"(algn="ctr")"},
      {"empty glow", glow_only, ""},
      {"all three", all,
       R"(<a:effectLst><a:glow rad="63500"><a:srgbClr val="FF0000"><a:alpha val="75000"/></a:srgbClr></a:glow>)"
       R"(<a:outerShdw blurRad="50800" dist="38100" dir="5400000" algn="t" rotWithShape="1"><a:srgbClr val="112233">)"
       R"(<a:alpha val="100000"/></a:srgbClr></a:outerShdw><a:softEdge rad="31750"/></a:effectLst>)"},
  };
  for (const Case& c : cases) {
    std::string out;
    write_effects(out, c.effects);
    // Text starting with a tag is compared in full and other text is searched for as a fragment.
    // The empty case has to take the first branch, because searching for an empty string would
    // succeed on any output.
    if (c.xml.empty() || c.xml.starts_with("<"))
      EXPECT_EQ(out, c.xml) << c.name;
    else
      EXPECT_NE(out.find(c.xml), std::string::npos) << c.name << ": " << out;
  }
  // The frame makes room for the effects.
  O::Shape s = rectangle();
  s.effects = shadow(5, 0);
  // With the blur gone only the offset needs room. At angle 0 the shadow moves 5 points to the
  // right, so that side gets 63500 and the others stay at 0.
  s.effects.shadow->blur = 0;
  const std::string body = body_xml(write(with_body({with_object(para(""), 0, s)})));
  EXPECT_NE(body.find(R"(<wp:effectExtent l="0" t="0" r="63500" b="0"/>)"), std::string::npos) << body;
}

TEST(DocxWriteShapes, TextBoxes) {
  doc::Document d = doc::Document::create();
  O::Shape box = rectangle();
  box.kind = doc::ShapeKind::TextBox;
  box.story = 1;
  // The text box holds a shape that points back at the same story.
  d.parts[1] = doc::Part{doc::PartKind::TextBox, blocks({with_object(para("Inside"), 6, box)})};
  d.parts[2] = doc::Part{doc::PartKind::Header, blocks({para("Header")})};
  const std::string xml = shape_xml(box, d);
  // The inner shape is still written as a drawing after the word Inside, but without its text. A
  // story already being written is not opened again, which is what ends the recursion.
  EXPECT_EQ(count(xml, "<wps:txbx>"), 1u) << xml;
  EXPECT_NE(xml.find(R"(<wps:txbx><w:txbxContent><w:p><w:r><w:t xml:space="preserve">Inside</w:t></w:r><w:r><w:drawing>)"),
            std::string::npos) << xml;
  EXPECT_TRUE(xml.ends_with("</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>")) << xml;

  // Three links that give no text: story 2 exists but is a header, story 9 does not exist, and the
  // last shape names no story.
  for (const std::optional<std::uint32_t> story : {std::optional<std::uint32_t>{2}, std::optional<std::uint32_t>{9},
                                                   std::optional<std::uint32_t>{}}) {
    O::Shape other = box;
    other.story = story;
    EXPECT_EQ(shape_xml(other, d).find("wps:txbx"), std::string::npos);
  }
}

TEST(DocxWriteShapes, Groups) {
  O::Group group;
  group.w = 100;
  group.h = 50;
  // The children are laid out in a space of 200 x 100 that is shown at 100 x 50, so they appear at
  // half size. Their offsets are written unscaled in that inner space: 10 and 20 become 127000 and
  // 254000.
  group.ch_w = 200;
  group.ch_h = 100;
  group.float_.rot = 30;
  O::Shape child = rectangle();
  child.fill.reset();
  group.children.push_back({10, 20, child});
  group.children.push_back({0, 0, picture("g.png", 8, 8)});
  // This picture without media, the empty group and the field after it must all vanish from the
  // output without disturbing the children around them.
  group.children.push_back({0, 0, picture("nowhere.png", 8, 8)});
  group.children.push_back({0, 0, O::Group{}});
  group.children.push_back({0, 0, O::Field{"PAGE", "1", false}});
  group.children.push_back({5, 5, child});
  doc::Document d = with_body({with_object(para(""), 0, group)});
  d.media["g.png"] = kPng;
  const std::string body = body_xml(write(d));
  EXPECT_NE(body.find(R"(<wp:docPr id="1" name="Group 1" descr=""/>)"), std::string::npos);
  EXPECT_NE(body.find(R"(<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"><wpg:wgp>)"
                      R"(<wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm rot="1800000"><a:off x="0" y="0"/>)"
                      R"(<a:ext cx="1270000" cy="635000"/><a:chOff x="0" y="0"/><a:chExt cx="2540000" cy="1270000"/>)"
                      R"(</a:xfrm></wpg:grpSpPr><wps:wsp><wps:cNvPr id="2" name="Shape 2"/><wps:cNvSpPr/><wps:spPr>)"
                      R"(<a:xfrm><a:off x="127000" y="254000"/>)"),
            std::string::npos) << body;
  EXPECT_NE(body.find(R"(<pic:pic>)"), std::string::npos);
  EXPECT_EQ(count(body, "<pic:pic>"), 1u);
  EXPECT_EQ(count(body, "<wpg:wgp>"), 1u);
  // The second shape gets 3, right after the group's 1 and the first shape's 2. So neither the
  // picture written between them nor the dropped children use up a number.
  EXPECT_NE(body.find(R"(<wps:cNvPr id="3" name="Shape 3"/>)"), std::string::npos);
  EXPECT_EQ(body.find("PAGE"), std::string::npos);

  O::Group big;
  // A group writes at most 1000 children. The group itself takes id 1, so the last shape kept is
  // number 1001 and the other 500 are left out.
  big.children.assign(1500, doc::GroupChild{0, 0, child});
  const std::string many = body_xml(write(with_body({with_object(para(""), 0, big)})));
  EXPECT_EQ(count(many, "<wps:wsp>"), 1000u);
  EXPECT_NE(many.find(R"(<wps:cNvPr id="1001" name="Shape 1001"/>)"), std::string::npos);
}

// A rule is written as Word writes one, and reads back as the same rule.
TEST(DocxWriteRules, RulesAsWordsOwnAndBack) {
  using R = O::Rule;
  // The three rules cover the defaults, a width given in percent and a width given in points. The
  // fields are width, percent, height, colour, alignment and the flat, unshaded look.
  const std::vector<R> rules{R{}, R{0, 50, 9, doc::Rgb{0xE5, 0xE5, 0xE5}, doc::FloatAlign::End, true},
                             R{432, 100, 2, doc::Rgb{0, 128, 128}, doc::FloatAlign::Start, false}};
  std::vector<doc::Paragraph> paragraphs;
  for (const R& r : rules) paragraphs.push_back(with_object(para(""), 0, r));
  const doc::Document d = with_body(paragraphs);
  const std::string xml = body_xml(write(d));
  EXPECT_NE(xml.find(R"(<w:pict><v:rect id="_x0000_i1" style="width:0;height:1.5pt" o:hralign="center" o:hrstd="t" )"
                     R"(o:hr="t" fillcolor="#A0A0A0" stroked="f"/></w:pict>)"),
            std::string::npos)
      << xml;
  // The percentage is written in tenths, so 50 becomes 500.
  EXPECT_NE(xml.find(R"(o:hrpct="500" o:hralign="right" o:hrnoshade="t" o:hr="t")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(style="width:432.0pt;height:2.0pt" o:hralign="left" o:hr="t" fillcolor="#008080")"),
            std::string::npos)
      << xml;
  const doc::Document back = read_back(d);
  ASSERT_EQ(back.body.size(), rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const doc::Paragraph& p = *back.body[i]->para();
    ASSERT_EQ(p.objects.size(), 1u);
    R want = rules[i];
    // A rule without a colour is written with the grey #A0A0A0, so it comes back with that colour
    // set. The expected value is adjusted to match; the other fields must survive unchanged.
    if (!want.color) want.color = doc::Rgb{0xA0, 0xA0, 0xA0};
    ASSERT_TRUE(p.objects[0].is<R>()) << i;
    EXPECT_EQ(*p.objects[0].get_if<R>(), want) << i;
  }
}

}  // namespace
}  // namespace docx::write
