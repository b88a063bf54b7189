// Drawings: pictures in the line and floating by their anchor, position and wrap, each
// stored picture once however often it is shown, text boxes holding their story, shapes by
// their preset, and equations as formula objects of MathML.
#include <gtest/gtest.h>

#include "odt/mathml_write.h"
#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

TEST(OdtWriteDrawing, PicturesInTheLineAndFloating) {
  doc::Document d = doc::Document::create();
  const std::string media = d.add_media(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}, "jpeg");
  doc::obj::Image inline_picture;
  inline_picture.media = media;
  inline_picture.w = 144;
  inline_picture.h = 72;
  inline_picture.alt = "a \"box\"";
  // The copy keeps the media key, size and description, so the two pictures differ only in how
  // they are placed. Sharing the key is what makes a single stored file possible.
  doc::obj::Image floating = inline_picture;
  floating.float_.wrap = doc::Wrap::Square;
  floating.float_.hRel = doc::RelativeTo::Page;
  floating.float_.hAlign = doc::FloatAlign::Center;
  floating.float_.vRel = doc::RelativeTo::Paragraph;
  floating.float_.y = 12;
  floating.float_.dist = 9;
  d.body = {doc::share_block(with_object(with_object(para("a"), inline_picture), floating))};
  const Written w = write(d);
  const std::string body = w.body();
  // One stored picture for both frames.
  EXPECT_EQ(count(w.manifest, "Pictures/"), 1u) << w.manifest;
  // The "jpeg" given to add_media is written with the file ending .jpg, while the media type stays
  // image/jpeg.
  EXPECT_NE(w.manifest.find(R"(manifest:full-path="Pictures/image1.jpg" manifest:media-type="image/jpeg")"), std::string::npos);
  // The two frames are told apart by their anchor: "as-char" for the picture in the line,
  // "paragraph" for the floating one.
  const std::string first = tag_with(body, "draw:frame", R"(text:anchor-type="as-char")");
  EXPECT_NE(first.find(R"(svg:width="144pt" svg:height="72pt")"), std::string::npos) << first;
  EXPECT_NE(body.find(R"(xlink:href="Pictures/image1.jpg")"), std::string::npos);
  EXPECT_NE(body.find("<svg:desc>a &quot;box&quot;</svg:desc>"), std::string::npos);
  const std::string second = tag_with(body, "draw:frame", R"(text:anchor-type="paragraph")");
  // Without this stop, the search for a missing svg:x below would succeed on an empty string and
  // prove nothing.
  ASSERT_FALSE(second.empty()) << body;
  EXPECT_NE(second.find(R"(svg:y="12pt")"), std::string::npos) << second;
  EXPECT_EQ(second.find("svg:x"), std::string::npos) << "aligned: no offset";
  // The frame itself carries only size and offset; wrap, alignment and margins stand in the
  // graphic style it names. Horizontally the picture is centred on the page, so the style says
  // "center" and no svg:x is written. Vertically it has an offset of 12, so the style says
  // "from-top" and the frame has svg:y="12pt".
  const std::string placed = style_element(w.content, attribute(second, "draw:style-name"));
  for (const char* piece : {R"(style:wrap="parallel")", R"(style:horizontal-pos="center")", R"(style:horizontal-rel="page")",
                            R"(style:vertical-pos="from-top")", R"(style:vertical-rel="paragraph")", R"(fo:margin-left="9pt")"})
    EXPECT_NE(placed.find(piece), std::string::npos) << piece << "\n" << placed;
}

TEST(OdtWriteDrawing, TextBoxesAndShapes) {
  doc::Document d = doc::Document::create();
  doc::Blocks text;
  text.push_back(doc::share_block(para("inside the box")));
  doc::obj::Shape box;
  box.kind = doc::ShapeKind::TextBox;
  box.w = 100;
  box.h = 50;
  box.stroke = doc::Rgb{0, 0, 0};
  box.stroke_width = 1;
  // The box holds only the id of its story; the blocks are moved into a part of the document, so
  // text is not to be used afterwards.
  box.story = *d.add_part(doc::PartKind::TextBox, std::move(text));
  box.float_.wrap = doc::Wrap::TopAndBottom;
  doc::obj::Shape ellipse;
  ellipse.kind = doc::ShapeKind::Ellipse;
  ellipse.w = 20;
  ellipse.h = 10;
  ellipse.fill = doc::Rgb{0xFF, 0, 0};
  d.body = {doc::share_block(with_object(with_object(para(""), box), ellipse))};
  const Written w = write(d);
  // The two shapes take different elements: the text box is a draw:frame around draw:text-box, the
  // ellipse a draw:custom-shape. That is why each can be fetched by its tag name alone.
  const std::string frame = element_with(w.body(), "draw:frame", "");
  EXPECT_NE(frame.find(R"(<draw:text-box><text:p text:style-name="Normal">inside the box</text:p></draw:text-box>)"),
            std::string::npos)
      << frame;
  const std::string shape = element_with(w.body(), "draw:custom-shape", "");
  EXPECT_NE(shape.find(R"(draw:type="ellipse")"), std::string::npos) << shape;
  // The fill is looked up through the style the shape names; the colour 0xFF, 0, 0 is expected
  // there in lower case as #ff0000.
  const std::string filled = style_element(w.content, attribute(shape, "draw:style-name"));
  EXPECT_NE(filled.find(R"(draw:fill="solid" draw:fill-color="#ff0000")"), std::string::npos) << filled;
}

TEST(OdtWriteDrawing, EquationsAsMathML) {
  // Each expected string is a fragment to be found in the output, not the whole of it. Base and
  // exponent are each wrapped in an mrow of their own, even when they hold one symbol, while the
  // root's content stands directly in msqrt.
  const struct {
    std::string_view linear;
    std::string_view mathml;
  } cases[] = {
      {"x^2", "<msup><mrow><mi>x</mi></mrow><mrow><mn>2</mn></mrow></msup>"},
      {"a/b", "<mfrac><mrow><mi>a</mi></mrow><mrow><mi>b</mi></mrow></mfrac>"},
      {"\u221A(x)", "<msqrt><mi>x</mi></msqrt>"},
      {"x_1+y", "<msub><mrow><mi>x</mi></mrow><mrow><mn>1</mn></mrow></msub><mo>+</mo><mi>y</mi>"},
  };
  for (const auto& c : cases) {
    const doc::Math math{doc::MNode::parse_linear(c.linear), {}, {}, false};
    // The false passed here goes with the display="inline" expected below.
    const std::string written = odt::mathml(math, false);
    EXPECT_NE(written.find(c.mathml), std::string::npos) << c.linear << "\n" << written;
    EXPECT_NE(written.find(R"(<math xmlns="http://www.w3.org/1998/Math/MathML" display="inline">)"), std::string::npos);
  }
  doc::obj::Equation equation;
  equation.linear = "x^2";
  equation.math = doc::Math{doc::MNode::parse_linear("x^2"), {}, {}, false};
  const Written w = write(with_body({with_object(para("e = "), equation)}));
  const std::string frame = element_with(w.body(), "draw:frame", "");
  // In a document, the formula is not written into the body: the frame links to the folder "Object
  // 1", and the MathML is looked for in that folder's own content.xml.
  EXPECT_NE(frame.find(R"(<draw:object xlink:href="./Object 1")"), std::string::npos) << frame;
  // Measured as it is laid out: a frame of its own size.
  EXPECT_EQ(frame.find(R"(svg:width="1pt")"), std::string::npos) << frame;
  EXPECT_NE(part(w.bytes, "Object 1/content.xml").find("<msup>"), std::string::npos);
}

}  // namespace
