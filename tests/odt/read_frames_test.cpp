// Frames and drawings: pictures placed as their anchor and style say, text boxes as stories of
// their own, shapes with their text, formula objects as equations, charts as their pictures.
#include <fstream>

#include "formats/reader_fixtures.h"
#include "read_package.h"

namespace {

using namespace odt_fixtures;
using reader_fixtures::png;

const Entries kPictures{{"Pictures/a.png", png(200, 100)}, {"Pictures/v.svg", bytes_of("<svg/>")}};

TEST(OdtFrames, PicturesTakeTheFirstReadableImage) {
  const auto frame = [](std::string images) {
    return R"(<text:p>x<draw:frame text:anchor-type="as-char" svg:width="5cm" svg:height="2.5cm">)" + images +
           "<svg:title>A chart</svg:title></draw:frame></text:p>";
  };
  struct Case {
    std::string images;
    bool shown;
  };
  const Case cases[] = {
      {R"(<draw:image xlink:href="./Pictures/a.png"/>)", true},
      // An SVG this program cannot draw gives way to the picture after it.
      {R"(<draw:image xlink:href="Pictures/v.svg"/><draw:image xlink:href="Pictures/a.png"/>)", true},
      {R"(<draw:image xlink:href="Pictures/gone.png"/><draw:image xlink:href="Pictures/a.png"/>)", true},
      // Only the package's own entries are read.
      {R"(<draw:image xlink:href="/etc/passwd"/><draw:image xlink:href="../Pictures/a.png"/>)", false},
  };
  for (const Case& c : cases) {
    const odt::Opened read = read_body(frame(c.images), "", kPictures);
    const auto images = objects<doc::InlineObject::Image>(read.doc.body);
    ASSERT_EQ(images.size(), c.shown ? 1u : 0u) << c.images;
    if (!c.shown) {
      EXPECT_EQ(read.warnings, std::vector<std::string>{"pictures stored in a form this program cannot read were left out"});
      EXPECT_EQ(read.doc.notKept, std::vector<doc::NotKept>{doc::NotKept::UnreadPictures});
      continue;
    }
    EXPECT_NEAR(images[0].w, 141.73, 0.01) << c.images;
    EXPECT_NEAR(images[0].h, 70.87, 0.01);
    EXPECT_EQ(images[0].alt, "A chart");
    EXPECT_EQ(images[0].float_.wrap, doc::Wrap::Inline);
    EXPECT_EQ(read.doc.body[0]->para()->text, "x\xEF\xBF\xBC");
    EXPECT_TRUE(read.doc.media.contains(images[0].media));
  }
}

// A frame anchored to the paragraph or the page floats as its graphic style says: its wrap,
// where it stands and against what; one anchored to a page before any paragraph stands in the
// next one.
TEST(OdtFrames, FloatingFramesArePlaced) {
  const std::string automatic =
      R"(<style:style style:name="fr1" style:family="graphic"><style:graphic-properties style:wrap="parallel" )"
      R"(style:horizontal-pos="right" style:horizontal-rel="paragraph" style:vertical-pos="from-top" style:vertical-rel="paragraph" )"
      R"(fo:margin-left="0.1in" fo:margin-right="0.1in" fo:margin-top="2pt" fo:margin-bottom="3pt"/></style:style>)"
      R"(<style:style style:name="fr2" style:family="graphic"><style:graphic-properties style:wrap="run-through" style:run-through="background" )"
      R"(style:horizontal-pos="from-left" style:horizontal-rel="page" style:vertical-rel="page"/></style:style>)";
  const std::string body =
      R"(<draw:frame draw:style-name="fr2" text:anchor-type="page" svg:x="1in" svg:y="2in" svg:width="1in" svg:height="1in">)"
      R"(<draw:image xlink:href="Pictures/a.png"/></draw:frame>)"
      R"(<text:p>page<draw:frame draw:style-name="fr1" text:anchor-type="paragraph" svg:y="0.5in" svg:width="1in" svg:height="1in">)"
      R"(<draw:image xlink:href="Pictures/a.png"/></draw:frame></text:p>)";
  const odt::Opened read = read_body(body, automatic, kPictures);
  ASSERT_EQ(read.doc.body.size(), 1u);
  const auto images = objects<doc::InlineObject::Image>(read.doc.body);
  ASSERT_EQ(images.size(), 2u);
  const doc::Float& page = images[0].float_;
  EXPECT_EQ(page.wrap, doc::Wrap::BehindText);
  EXPECT_EQ(page.hRel, doc::RelativeTo::Page);
  EXPECT_EQ(page.vRel, doc::RelativeTo::Page);
  EXPECT_FALSE(page.hAlign);
  EXPECT_EQ(page.x, 72);
  EXPECT_EQ(page.y, 144);
  const doc::Float& beside = images[1].float_;
  EXPECT_EQ(beside.wrap, doc::Wrap::Square);
  EXPECT_EQ(beside.hRel, doc::RelativeTo::Column);
  EXPECT_EQ(beside.vRel, doc::RelativeTo::Paragraph);
  EXPECT_EQ(beside.hAlign, std::optional<doc::FloatAlign>(doc::FloatAlign::End));
  EXPECT_EQ(beside.y, 36);
  EXPECT_NEAR(beside.dist, 7.2, 0.001);
  EXPECT_EQ(beside.distTop, 2);
  EXPECT_EQ(beside.distBottom, 3);
  EXPECT_EQ(read.doc.body[0]->para()->text, "\xEF\xBF\xBCpage\xEF\xBF\xBC");
}

// A text box is a story of its own (a captioned picture in it, the caption's sequence number
// kept), shown by a text-box shape of the frame's size; a drawing shape keeps its kind, fill,
// line and text.
TEST(OdtFrames, TextBoxesAndShapes) {
  const std::string automatic =
      R"(<style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:fill="solid" )"
      R"(draw:fill-color="#ff0000" svg:stroke-color="#00ff00" svg:stroke-width="2pt"/></style:style>)";
  const std::string body =
      R"(<text:p>a<draw:frame text:anchor-type="as-char" svg:width="3in"><draw:text-box fo:min-height="1in"><text:p>)"
      R"(<draw:frame text:anchor-type="as-char" svg:width="2in" svg:height="1in"><draw:image xlink:href="Pictures/a.png"/></draw:frame>)"
      R"(Figure <text:sequence text:name="Figure">1</text:sequence>: caption</text:p></draw:text-box></draw:frame>b</text:p>)"
      R"(<text:p><draw:custom-shape draw:style-name="gr1" text:anchor-type="paragraph" svg:width="2in" svg:height="1in">)"
      R"(<text:p>in the shape</text:p><draw:enhanced-geometry draw:type="ellipse"/></draw:custom-shape>)"
      R"(<draw:line text:anchor-type="paragraph" svg:x1="1in" svg:y1="1in" svg:x2="3in" svg:y2="1in"/></text:p>)";
  const odt::Opened read = read_body(body, automatic, kPictures);
  const doc::Document& d = read.doc;
  const auto shapes = objects<doc::InlineObject::Shape>(d.body);
  ASSERT_EQ(shapes.size(), 3u);
  const doc::InlineObject::Shape& box = shapes[0];
  EXPECT_EQ(box.kind, doc::ShapeKind::TextBox);
  EXPECT_EQ(box.w, 216);
  EXPECT_GE(box.h, 72 + 12);  // it grows past its least height to hold the picture and a line of text
  ASSERT_TRUE(box.story);
  const doc::Part& story = d.parts.at(*box.story);
  EXPECT_EQ(story.kind, doc::PartKind::TextBox);
  EXPECT_EQ(objects<doc::InlineObject::Image>(story.blocks).size(), 1u);
  EXPECT_EQ(story.blocks[0]->para()->plain_text(), "Figure 1: caption");
  EXPECT_EQ(d.body[0]->para()->text, "a\xEF\xBF\xBC" "b");

  const doc::InlineObject::Shape& ellipse = shapes[1];
  EXPECT_EQ(ellipse.kind, doc::ShapeKind::Ellipse);
  EXPECT_EQ(ellipse.fill, std::optional<doc::Rgb>(doc::Rgb{0xff, 0, 0}));
  EXPECT_EQ(ellipse.stroke, std::optional<doc::Rgb>(doc::Rgb{0, 0xff, 0}));
  EXPECT_EQ(ellipse.stroke_width, 2);
  ASSERT_TRUE(ellipse.story);
  EXPECT_EQ(texts(d.parts.at(*ellipse.story).blocks), std::vector<std::string>{"in the shape"});
  const doc::InlineObject::Shape& line = shapes[2];
  EXPECT_EQ(line.kind, doc::ShapeKind::Line);
  EXPECT_EQ(line.w, 144);
  EXPECT_EQ(line.float_.x, 72);
  EXPECT_FALSE(line.story);
}

// A formula object is an equation from its MathML; another object (a chart) shows its picture.
TEST(OdtFrames, FormulaObjectsAreEquations) {
  const Bytes formula = bytes_of(
      R"(<math xmlns="http://www.w3.org/1998/Math/MathML"><semantics><mrow><mfrac><mi>a</mi><mi>b</mi></mfrac>)"
      R"(<mo>+</mo><msqrt><mn>2</mn></msqrt></mrow><annotation encoding="StarMath 5.0">{a} over {b} + sqrt 2</annotation></semantics></math>)");
  const Bytes chart = bytes_of(
      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"><office:body/></office:document-content>)");
  const std::string body =
      R"(<text:p><draw:frame text:anchor-type="as-char"><draw:object xlink:href="./Object 1"/>)"
      R"(<draw:image xlink:href="./ObjectReplacements/Object 1"/></draw:frame>)"
      R"(<draw:frame text:anchor-type="as-char" svg:width="1in" svg:height="1in"><draw:object xlink:href="./Object 2"/>)"
      R"(<draw:image xlink:href="Pictures/a.png"/></draw:frame></text:p>)";
  const odt::Opened read = read_body(body, "", {{"Object 1/content.xml", formula}, {"Object 2/content.xml", chart},
                                                {"Pictures/a.png", png(10, 10)}});
  const auto equations = objects<doc::InlineObject::Equation>(read.doc.body);
  ASSERT_EQ(equations.size(), 1u);
  EXPECT_EQ(equations[0].linear, "a/b+√2");
  ASSERT_TRUE(equations[0].math);
  EXPECT_EQ(equations[0].math->nodes.at(0).kind(), doc::MKind::frac);
  EXPECT_EQ(objects<doc::InlineObject::Image>(read.doc.body).size(), 1u);
}

// A metafile in the package stays a picture of its own format, sized by its frame.
TEST(OdtFrames, MetafilePictures) {
  std::ifstream in(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/shapes.wmf", std::ios::binary);
  const Bytes wmf(std::istreambuf_iterator<char>(in), {});
  const odt::Opened read = read_body(
      R"(<text:p><draw:frame text:anchor-type="as-char" svg:width="2in" svg:height="1in"><draw:image xlink:href="Pictures/a.wmf"/>)"
      R"(</draw:frame></text:p>)",
      "", {{"Pictures/a.wmf", wmf}});
  const auto images = objects<doc::InlineObject::Image>(read.doc.body);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(images[0].media.ends_with(".wmf")) << images[0].media;
  EXPECT_EQ(images[0].w, 144);
  EXPECT_EQ(images[0].h, 72);
}

}  // namespace
