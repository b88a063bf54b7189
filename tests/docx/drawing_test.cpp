// Drawings and pictures: DrawingML frames, the media store, VML pictures and text boxes, and
// embedded objects shown through their previews.
#include <gtest/gtest.h>

#include <string>

#include "docx/read/drawing.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using test::DrawingFixture;
using test::kImageRel;
using test::kOleRel;
using test::rel;
using test::rels_part;
using test::xml;

// Three parts share the file name image1.png in different folders, to make names collide, and one
// name is wholly non-ASCII. rIdD is external and rIdE has no part behind it. Each test builds its
// own fixture, because reading fills the document's media store and the names given depend on what
// is already there.
DrawingFixture pictures() {
  return DrawingFixture({
      {"word/_rels/document.xml.rels",
       rels_part(rel("rIdA", kImageRel, "media/image1.png") + rel("rIdB", kImageRel, "media/extra/image1.png") +
                 rel("rIdC", kImageRel, "media/\xC3\xB1\xC3\xA9.png") +
                 rel("rIdD", kImageRel, "http://example.com/x.png", true) +
                 rel("rIdE", kImageRel, "media/missing.png") + rel("rIdF", kImageRel, "media/more/image1.png") +
                 rel("rIdO", kOleRel, "embeddings/ole1.bin"))},
      {"word/media/image1.png", "one"},
      {"word/media/extra/image1.png", "two"},
      {"word/media/\xC3\xB1\xC3\xA9.png", "three"},
      {"word/media/more/image1.png", "four"},
      {"word/embeddings/ole1.bin", "ole"},
  });
}

// Uses prefixes without declaring them, so the result parses only inside a root that went through
// xml(). The crop goes next to the blip and the transform goes into the shape properties.
std::string graphic(std::string_view rid, std::string_view sppr = "", std::string_view src_rect = "") {
  return "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic><pic:blipFill><a:blip r:embed=\"" + std::string(rid) + "\"/>" + std::string(src_rect) +
         "</pic:blipFill><pic:spPr>" + std::string(sppr) + "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
}

std::string frame(std::string_view kind, std::string_view inner, std::string_view attrs = "") {
  return "<wp:" + std::string(kind) + " " + std::string(attrs) + ">" + std::string(inner) + "</wp:" +
         std::string(kind) + ">";
}

// The parsed tree lives just for this call, while the tests use the result afterwards, so the
// returned object must not point into the tree.
std::optional<doc::InlineObject> drawing(DrawingFixture& f, std::string_view frames,
                                         std::uint32_t level = 0) {
  const XmlTree t = xml("<w:drawing>" + std::string(frames) + "</w:drawing>");
  return read_drawing(f.ctx, level, t.root(), f.rels);
}

// On a missing or different object this records a failure and returns an empty picture, so the
// caller's checks go on without a null dereference. The fallback is static because a reference to
// it leaves the function.
const doc::InlineObject::Image& image_of(const std::optional<doc::InlineObject>& obj) {
  static const doc::InlineObject::Image none;
  if (!obj || !obj->is<doc::InlineObject::Image>()) {
    ADD_FAILURE() << "no picture";
    return none;
  }
  return *obj->get_if<doc::InlineObject::Image>();
}

TEST(DocxReadDrawing, InlinePicture) {
  DrawingFixture f = pictures();
  const auto obj = drawing(
      f, frame("inline",
               "<wp:extent cx=\"1270000\" cy=\"635000\"/><wp:docPr id=\"1\" name=\"P\" descr=\"\" title=\"Title\"/>" +
                   graphic("rIdA", "<a:xfrm rot=\"5400000\" flipH=\"1\"/>",
                           "<a:srcRect l=\"25000\" t=\"-5000\" r=\"150000\" b=\"x\"/>")));
  const auto& img = image_of(obj);
  EXPECT_EQ(img.media, "image1.png");
  // Lengths are in EMU, 12700 to the point: 1270000 / 12700 = 100 and 635000 / 12700 = 50.
  EXPECT_FLOAT_EQ(img.w, 100);
  EXPECT_FLOAT_EQ(img.h, 50);
  // An empty descr counts as absent, so the title supplies the alternative text.
  EXPECT_EQ(img.alt, "Title");
  // Crops are in 1/100000 of the side and are held between 0 and 1: 25000 gives 0.25, -5000 gives
  // 0, 150000 gives 1, and the unreadable "x" gives 0.
  EXPECT_EQ(img.crop, (doc::Sides{0.25f, 0, 1, 0}));
  EXPECT_EQ(img.float_.wrap, doc::Wrap::Inline);
  EXPECT_EQ(img.float_.vRel, doc::RelativeTo::Column);
  // Angles are in 1/60000 of a degree: 5400000 / 60000 = 90.
  EXPECT_FLOAT_EQ(img.float_.rot, 90);
  EXPECT_TRUE(img.float_.flipH);
  EXPECT_FALSE(img.embed.has_value());
  // Rotated by 90 degrees, the picture needs 25 pt more at the sides and 25 pt less above and
  // below (clamped at 0).
  EXPECT_NEAR(img.float_.effect[0], 25, 1e-3);
  EXPECT_NEAR(img.float_.effect[2], 25, 1e-3);
  // The 25 above is half of 100 - 50. Those sides are compared with a tolerance, but the clamped
  // ones must be exactly 0.
  EXPECT_EQ(img.float_.effect[1], 0);
  EXPECT_EQ(img.float_.effect[3], 0);
  // Three bytes is the length of "one", so the part's content was stored and not just its name.
  EXPECT_EQ(f.ctx.doc.media.at("image1.png")->size(), 3u);
}

TEST(DocxReadDrawing, FramesSizesAndTexts) {
  DrawingFixture f = pictures();
  // The inline frame wins over an anchor, whatever their order.
  const auto both = drawing(f, frame("anchor", "<wp:extent cx=\"12700\" cy=\"12700\"/>" + graphic("rIdA")) +
                                   frame("inline", "<wp:extent cx=\"25400\" cy=\"12700\"/>" + graphic("rIdA")));
  // The inline frame is 25400 / 12700 = 2 pt wide and the anchor 1 pt, so the width tells which
  // frame was read.
  EXPECT_FLOAT_EQ(image_of(both).w, 2);
  EXPECT_EQ(image_of(both).float_.wrap, doc::Wrap::Inline);

  const auto anchored = drawing(
      f, frame("anchor",
               "<wp:positionH relativeFrom=\"page\"><wp:posOffset>12700</wp:posOffset></wp:positionH>"
               "<wp:wrapTopAndBottom/><wp:extent cx=\"1000000000000\"/><wp:effectExtent l=\"-38100\" t=\"12700\"/>"
               "<wp:docPr descr=\"Described\" title=\"T\"/>" + graphic("rIdA"),
               "distT=\"25400\""));
  const auto& a = image_of(anchored);
  EXPECT_EQ(a.float_.wrap, doc::Wrap::TopAndBottom);
  EXPECT_EQ(a.float_.hRel, doc::RelativeTo::Page);
  EXPECT_FLOAT_EQ(a.float_.x, 1);
  EXPECT_FLOAT_EQ(a.float_.distTop, 2);
  // The width asked for is about 78.7 million points and is cut to 14400, which is 200 inches. The
  // absent cy leaves the height at 0.
  EXPECT_FLOAT_EQ(a.w, 14'400);
  EXPECT_FLOAT_EQ(a.h, 0);
  // With both attributes filled, descr goes before title.
  EXPECT_EQ(a.alt, "Described");
  // -38100 EMU would be -3 pt and is raised to 0; 12700 gives 1 pt at the top; the two sides not
  // given stay 0.
  EXPECT_EQ(a.float_.effect, (doc::Sides{0, 1, 0, 0}));

  // A missing extent doesn't discard the picture: it is kept with size 0 and an empty description.
  const auto bare = drawing(f, frame("inline", graphic("rIdA")));
  EXPECT_EQ(image_of(bare).w, 0);
  EXPECT_EQ(image_of(bare).alt, "");

  // Three ways to hold no picture: an unknown frame element, a graphic without data, and data
  // without content. Each gives no object at all.
  EXPECT_FALSE(drawing(f, "<wp:other/>").has_value());
  EXPECT_FALSE(drawing(f, frame("inline", "<a:graphic/>")).has_value());
  EXPECT_FALSE(drawing(f, frame("inline", "<a:graphic><a:graphicData/></a:graphic>")).has_value());
}

TEST(DocxReadDrawing, MediaStore) {
  DrawingFixture f = pictures();
  // The order of loading decides the names: rIdA takes image1.png, rIdB gets _2, the second rIdA
  // reuses its entry, and rIdF gets _3. The name of rIdC loses its non-ASCII letters and falls
  // back to "image".
  for (std::string_view id : {"rIdA", "rIdB", "rIdA", "rIdC", "rIdF"})
    ASSERT_TRUE(drawing(f, frame("inline", graphic(id))).has_value()) << id;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : f.ctx.doc.media) names.push_back(name);
  // The names come in byte order, not loading order: "." sorts before "1" and before "_".
  EXPECT_EQ(names, (std::vector<std::string>{"image.png", "image1.png", "image1_2.png", "image1_3.png"}));
  EXPECT_EQ(std::string(f.ctx.doc.media.at("image1_2.png")->begin(), f.ctx.doc.media.at("image1_2.png")->end()),
            "two");
  // One part referred to twice is stored once, under its first name.
  EXPECT_EQ(load_media(f.ctx, f.rels, "rIdB"), "image1_2.png");

  // An external target, a target with no part in the package and an id with no relationship all
  // give no object, and the count below shows that they leave nothing in the store.
  for (std::string_view id : {"rIdD", "rIdE", "rIdZ"})
    EXPECT_FALSE(drawing(f, frame("inline", graphic(id))).has_value()) << id;
  EXPECT_EQ(f.ctx.doc.media.size(), 4u);
  // The slash is dropped like the space and the accented letter, not used to cut off a folder, so
  // "a b/c" becomes "abc".
  EXPECT_EQ(media_file_name("a b/c\xC3\xA9-d_e.png"), "abc-d_e.png");
}

TEST(DocxReadDrawing, VmlPicturesAndTextBoxes) {
  DrawingFixture f = pictures();
  auto vml = [&](std::string_view inner, std::uint32_t level = 0) {
    const XmlTree t = xml("<w:pict>" + std::string(inner) + "</w:pict>");
    return read_vml(f.ctx, level, t.root(), f.rels);
  };
  // The shapetype comes first and must be passed over to reach the shape. Units are converted to
  // points, so 1in and 72pt give the same 72.
  const auto pic = vml("<v:shapetype id=\"t\"/><v:shape style=\"width:72pt;height:1in\">"
                       "<v:imagedata r:id=\"rIdA\" o:title=\"Titled\"/></v:shape>");
  EXPECT_EQ(image_of(pic).media, "image1.png");
  EXPECT_FLOAT_EQ(image_of(pic).w, 72);
  EXPECT_FLOAT_EQ(image_of(pic).h, 72);
  EXPECT_EQ(image_of(pic).alt, "Titled");
  // A length without a unit is taken as points, r:pict serves as well as r:id, and an absolute
  // position turns the picture into a floating one in front of the text.
  const auto bare_number = vml("<v:rect style=\"width:100;position:absolute;left:5\" alt=\"Alt\">"
                               "<v:imagedata r:pict=\"rIdA\"/></v:rect>");
  EXPECT_FLOAT_EQ(image_of(bare_number).w, 100);
  EXPECT_EQ(image_of(bare_number).alt, "Alt");
  EXPECT_EQ(image_of(bare_number).float_.wrap, doc::Wrap::InFrontOfText);
  // When the image can't be loaded, the shape gives nothing rather than an empty picture.
  EXPECT_FALSE(vml("<v:shape><v:imagedata r:id=\"rIdE\"/></v:shape>").has_value());

  const std::string box =
      "<v:shape style=\"width:10pt\" fillcolor=\"#FF0000\" strokecolor=\"blue\"><v:textbox>"
      "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>";
  const auto text_box = vml(box);
  ASSERT_TRUE(text_box && text_box->is<doc::InlineObject::Shape>());
  const auto& shape = *text_box->get_if<doc::InlineObject::Shape>();
  EXPECT_EQ(shape.kind, doc::ShapeKind::TextBox);
  EXPECT_EQ(shape.fill, (doc::Rgb{255, 0, 0}));
  EXPECT_FALSE(shape.stroke.has_value());
  EXPECT_FLOAT_EQ(shape.stroke_width, 0.75f);
  ASSERT_TRUE(shape.story.has_value());
  // The box's text is not inside the shape. It is a part of the document, and the shape holds that
  // part's id.
  EXPECT_EQ(f.ctx.doc.parts.at(*shape.story).blocks[0]->para()->text, "boxed");
  // The same markup that gave a box at level 0 gives nothing at level 4, so nesting depth is
  // limited and the level passed in matters.
  EXPECT_FALSE(vml(box, 4).has_value());
  EXPECT_FALSE(vml("<v:shapetype/>").has_value());
}

TEST(DocxReadDrawing, ObjectsCarryTheirRecord) {
  DrawingFixture f = pictures();
  auto object = [&](std::string_view inner) {
    const XmlTree t = xml("<w:object>" + std::string(inner) + "</w:object>");
    return read_object(f.ctx, 0, t.root(), f.rels);
  };
  const auto ole = object("<v:shape style=\"width:20pt\"><v:imagedata r:id=\"rIdA\"/></v:shape>"
                          "<o:OLEObject ProgID=\"Package\" r:id=\"rIdO\" o:relid=\"rIdA\"/>");
  const auto& img = image_of(ole);
  EXPECT_EQ(img.media, "image1.png");
  ASSERT_TRUE(img.embed.has_value());
  // rIdA is referred to twice, by the preview and by o:relid, yet is recorded once; with rIdO that
  // makes two.
  ASSERT_EQ(img.embed->relationships.size(), 2u);
  EXPECT_EQ(img.embed->relationships[0].id, "rIdA");
  EXPECT_EQ(img.embed->relationships[1].id, "rIdO");
  // The target is the full path in the package, not the relative "embeddings/ole1.bin" of the
  // relationship.
  EXPECT_EQ(img.embed->relationships[1].target, "word/embeddings/ole1.bin");
  // The kept markup has its namespace declarations on the root, so its prefixes stay bound when it
  // is parsed by itself.
  EXPECT_TRUE(img.embed->markup.starts_with("<w:object xmlns:w="));
  // The embedded data is kept in the same store as macro parts, under its package path.
  EXPECT_TRUE(f.ctx.doc.vbaParts.contains("word/embeddings/ole1.bin"));

  // A DrawingML preview serves when there is no VML shape.
  const auto drawn = object("<w:drawing>" + frame("inline", graphic("rIdB")) + "</w:drawing>");
  // The suffix comes from the earlier read in this test: rIdA has already taken image1.png in the
  // shared context.
  EXPECT_EQ(image_of(drawn).media, "image1_2.png");
  EXPECT_TRUE(image_of(drawn).embed.has_value());
  // Without a preview there is nothing to show, so the embedding record alone doesn't make an
  // object.
  EXPECT_FALSE(object("<o:OLEObject r:id=\"rIdO\"/>").has_value());
}

// A locked canvas of shapes is drawn as a static drawing; one holding a picture gives the picture.
TEST(DocxReadDrawing, LockedCanvas) {
  DrawingFixture f = pictures();
  // The lc prefix is declared on the canvas element itself. The extent comes before the graphic
  // and gives the frame 254000 / 12700 = 20 by 10 pt.
  const auto canvas = [](std::string_view inner) {
    return "<wp:extent cx=\"254000\" cy=\"127000\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas\"><lc:lockedCanvas "
           "xmlns:lc=\"http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas\">" +
           std::string(inner) + "</lc:lockedCanvas></a:graphicData></a:graphic>";
  };
  const std::string shape =
      "<a:sp><a:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"254000\" cy=\"127000\"/></a:xfrm>"
      "<a:solidFill><a:srgbClr val=\"336699\"/></a:solidFill></a:spPr></a:sp>";
  const auto drawn = drawing(f, frame("inline", canvas(shape)));
  // Fatal, because get_if gives null for another kind and its result is dereferenced on the next
  // line.
  ASSERT_TRUE(drawn && drawn->is<doc::InlineObject::Graphic>());
  const auto& g = *drawn->get_if<doc::InlineObject::Graphic>();
  EXPECT_EQ(g.graphic->kind, doc::GraphicKind::Diagram);
  EXPECT_FLOAT_EQ(g.w, 20);
  ASSERT_EQ(g.graphic->items.size(), 1u);
  const auto* s = std::get_if<doc::GraphicItem::Shape>(&g.graphic->items[0].value);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->fill, (doc::Rgb{0x33, 0x66, 0x99}));

  const auto picture =
      drawing(f, frame("inline", canvas("<pic:pic><pic:blipFill><a:blip r:embed=\"rIdA\"/></pic:blipFill></pic:pic>")));
  EXPECT_EQ(image_of(picture).media, "image1.png");
}

// Word's horizontal rule, a rectangle marked o:hr: its share of the line (o:hrpct, tenths of
// a percent) or its own width, its thickness, colour, alignment and shading.
TEST(DocxReadDrawing, VmlRulesAreRules) {
  DrawingFixture f = pictures();
  // A result that is no rule is reported with its attributes and replaced by a default one, so the
  // remaining cases still run.
  const auto rule = [&](std::string_view attrs) {
    const XmlTree t = xml("<w:pict><v:rect " + std::string(attrs) + " o:hr=\"t\" stroked=\"f\"/></w:pict>");
    const auto obj = read_vml(f.ctx, 0, t.root(), f.rels);
    EXPECT_TRUE(obj && obj->is<doc::InlineObject::Rule>()) << attrs;
    return obj && obj->is<doc::InlineObject::Rule>() ? *obj->get_if<doc::InlineObject::Rule>() : doc::InlineObject::Rule{};
  };
  using R = doc::InlineObject::Rule;
  const doc::Rgb teal{0, 128, 128};
  // The values are width, percent of the line, thickness, colour, alignment and the no-shade flag.
  // A width of 0 with no o:hrpct means the whole line, 100 percent.
  EXPECT_EQ(rule(R"(style="width:0;height:1.5pt" o:hralign="center" o:hrstd="t" fillcolor="gray")"),
            (R{0, 100, 1.5f, doc::Rgb{128, 128, 128}, doc::FloatAlign::Center, false}));
  // 6in is 6 * 72 = 432 pt. With a width of its own the rule still reports 100 percent, and
  // without o:hralign it is centred.
  EXPECT_EQ(rule(R"(style="width:6in;height:2pt" o:hrnoshade="t" fillcolor="teal")"),
            (R{432, 100, 2, teal, doc::FloatAlign::Center, true}));
  // 500 tenths of a percent make 50 percent. The bracketed number after the colour is ignored.
  EXPECT_EQ(rule(R"(style="width:0;height:9pt" o:hrpct="500" o:hralign="right" fillcolor="#e5e5e5 [3212]")"),
            (R{0, 50, 9, doc::Rgb{0xE5, 0xE5, 0xE5}, doc::FloatAlign::End, false}));
  // With no style the thickness falls back to 1.5 pt, and with no fillcolor the colour stays
  // unset.
  EXPECT_EQ(rule(R"(o:hralign="left")"), (R{0, 100, 1.5f, std::nullopt, doc::FloatAlign::Start, false}));
}

TEST(DocxReadDrawing, RunsPlaceDrawings) {
  DrawingFixture f = pictures();
  // One run mixes text with the three kinds of picture holder. The empty w:drawing at the end must
  // add neither an object nor a placeholder.
  const XmlTree body = xml("<w:body><w:p><w:r><w:t>a</w:t><w:drawing>" + frame("inline", graphic("rIdA")) +
                           "</w:drawing><w:pict><v:shape><v:imagedata r:id=\"rIdB\"/></v:shape></w:pict>"
                           "<w:object><v:shape><v:imagedata r:id=\"rIdC\"/></v:shape></w:object>"
                           "<w:drawing/></w:r></w:p></w:body>");
  StoryState state;
  doc::Blocks blocks;
  read_blocks(f.ctx, state, body.root(), f.rels, blocks, 0);
  ASSERT_EQ(blocks.size(), 1u);
  const doc::Paragraph& p = *blocks[0]->para();
  // Each placeholder is U+FFFC, three bytes in UTF-8, and their number must equal the number of
  // objects checked next.
  EXPECT_EQ(p.text, "a\xEF\xBF\xBC\xEF\xBF\xBC\xEF\xBF\xBC");
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0].get_if<doc::InlineObject::Image>()->media, "image1.png");
  EXPECT_EQ(p.objects[1].get_if<doc::InlineObject::Image>()->media, "image1_2.png");
  EXPECT_EQ(p.objects[2].get_if<doc::InlineObject::Image>()->media, "image.png");
}

}  // namespace
}  // namespace docx::read
