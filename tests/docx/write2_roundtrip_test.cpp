// Styles, lists, drawings, equations and kept parts written and read back through our reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read.h"
#include "docx/write/equations.h"
#include "write_drawing_fixtures.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

// The objects of the body's paragraphs, in order.
std::vector<O> body_objects(const doc::Document& d) {
  // Null blocks and blocks other than paragraphs contribute nothing. Written and read documents go
  // through the same walk, so an object at index i on one side belongs with index i on the other.
  std::vector<O> out;
  for (const auto& b : d.body)
    if (const doc::Paragraph* p = b ? b->para() : nullptr)
      for (const O& o : p->objects) out.push_back(o);
  return out;
}

TEST(DocxWriteRoundTrip2, StylesAndLists) {
  doc::Document d = doc::Document::create();
  add_styles_and_lists(d);
  const doc::Document back = read_back(d);
  EXPECT_EQ(back.styles.defaultChr, d.styles.defaultChr);
  EXPECT_EQ(back.styles.defaultPara, d.styles.defaultPara);
  // Styles are matched by position, so the reader has to keep the sheet's order. The sizes are
  // asserted first because the loop indexes both vectors.
  ASSERT_EQ(back.styles.styles.size(), d.styles.styles.size());
  for (std::size_t i = 0; i < d.styles.styles.size(); ++i)
    EXPECT_EQ(back.styles.styles[i], d.styles.styles[i]) << d.styles.styles[i].id;
  EXPECT_EQ(back.numbering, d.numbering);
}

// What a read can only give back in its own terms is taken over from the read object:
// the frame of reference of objects in the line (they have none), effect margins within
// one EMU, a text box's part id (compared by its text instead), an equation's linear text
// and a kept object's ids.
void take_over_read_terms(O& expected, const O& actual, const doc::Document& d, const doc::Document& back) {
  // Adjusts the expected placement in place. One EMU is 1/12700 point, about 0.00008, so the
  // tolerance of 1e-4 lets one EMU pass and stops two; the read margins are then copied over so
  // that the exact comparison in the caller does not trip over the rounding.
  const auto floats = [](doc::Float& e, const doc::Float& a) {
    if (e.wrap == doc::Wrap::Inline) {
      e.hRel = a.hRel;
      e.vRel = a.vRel;
    }
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(e.effect[i], a.effect[i], 1e-4);
      e.effect[i] = a.effect[i];
    }
  };
  if (const doc::Float* a = actual.placement()) floats(*expected.placement(), *a);
  if (auto* shape = expected.get_if<O::Shape>(); shape && shape->story) {
    const auto& read_story = *actual.get_if<O::Shape>()->story;
    // A failed ASSERT returns from this helper alone: the caller goes on to compare an object that
    // is only partly adjusted, so a second failure for the same index may simply follow from this
    // one.
    ASSERT_TRUE(back.parts.contains(read_story));
    EXPECT_EQ(back.story_text(doc::StoryRef::of_part(read_story)), d.story_text(doc::StoryRef::of_part(*shape->story)));
    shape->story = read_story;
  }
  if (auto* group = expected.get_if<O::Group>()) {
    const auto& read_children = actual.get_if<O::Group>()->children;
    ASSERT_EQ(read_children.size(), group->children.size());
    for (std::size_t k = 0; k < read_children.size(); ++k)
      if (const doc::Float* a = read_children[k].obj.placement()) floats(*group->children[k].obj.placement(), *a);
  }
  if (auto* eq = expected.get_if<O::Equation>()) {
    // The numbering is worked out with the writer's own function, which needs a context; an empty
    // document is enough for that here. When it returns a value, that becomes the expected
    // equation, and its linear text is checked against the read one before being taken over.
    const doc::Document none = doc::Document::create();
    WriteContext ctx(none);
    doc::Math math = *eq->math;
    if (auto numbered = number_equation_rows(math, eq->display, ctx)) math = *numbered;
    math.omml = actual.get_if<O::Equation>()->math->omml;
    EXPECT_EQ(actual.get_if<O::Equation>()->linear, doc::MNode::to_linear(math.nodes));
    eq->linear = actual.get_if<O::Equation>()->linear;
    eq->math = math;
  }
  if (auto* image = expected.get_if<O::Image>(); image && image->embed) {
    // The object comes back as its preview picture carrying the object.
    const O::Image& read = *actual.get_if<O::Image>();
    ASSERT_TRUE(read.embed);
    // Beyond the OLE element in the markup, the kept object is copied from the read side and not
    // compared; KeptPartsAreWrittenBack compares the bytes of its part between two writes.
    EXPECT_NE(read.embed->markup.find("<o:OLEObject"), std::string::npos);
    EXPECT_EQ(*back.media.at(read.media), *kSmallPng);
    image->media = read.media;
    image->embed = read.embed;
  }
  if (auto* graphic = expected.get_if<O::Graphic>()) {
    const doc::Graphic& read = *actual.get_if<O::Graphic>()->graphic;
    ASSERT_TRUE(read.embedded);
    // The target of the single relationship is what ties the kept chart to its part. Nothing else
    // in the embedded data or the items is compared, since both are then replaced by the read
    // ones.
    ASSERT_EQ(read.embedded->relationships.size(), 1u);
    EXPECT_EQ(read.embedded->relationships[0].target, graphic->graphic->embedded->relationships[0].target);
    doc::Graphic g = *graphic->graphic;
    g.embedded = read.embedded;
    g.items = read.items;
    graphic->graphic = g;
  }
}

TEST(DocxWriteRoundTrip2, DrawingsAndEquations) {
  const doc::Document d = drawing_document();
  const doc::Document back = read_back(d);
  const std::vector<O> written = body_objects(d);
  const std::vector<O> read = body_objects(back);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The helper dereferences get_if on the read object for the type it finds in the expected one,
    // so equal type names have to be settled first.
    ASSERT_EQ(read[i].type_name(), written[i].type_name()) << i;
    O expected = written[i];
    take_over_read_terms(expected, read[i], d, back);
    EXPECT_EQ(read[i], expected) << i << " " << expected.type_name();
  }
  EXPECT_EQ(*back.media.at("photo.png"), *kSmallPng);
}

TEST(DocxWriteRoundTrip2, KeptPartsAreWrittenBack) {
  const doc::Document d = drawing_document();
  const auto first = write_docx(d, DocxKind::Document);
  ASSERT_TRUE(first.has_value());
  const auto back = read_docx(*first);
  ASSERT_TRUE(back.has_value());
  const Written again = write(*back);
  const auto original = package::open(*first);
  ASSERT_TRUE(original.has_value());
  for (const std::string_view name : {"word/charts/chart1.xml", "word/charts/style1.xml", "word/charts/_rels/chart1.xml.rels",
                                      "word/embeddings/oleObject1.bin"}) {
    const auto a = original->part(name);
    ASSERT_TRUE(a.has_value()) << name;
    EXPECT_EQ(again.part(name), std::string(a->begin(), a->end())) << name;
  }
  // The object is still an embedded object whose ids lead to its parts.
  const std::string body = again.part("word/document.xml");
  // Relationship ids may be numbered differently in each write, so they are taken from the body
  // and looked up in the relationships instead of being spelled out.
  const std::string ole_id = between(body, R"(ObjectID="_1700000000" r:id=")", "\"");
  const std::string preview_id = between(body, R"(<v:imagedata r:id=")", "\"");
  const std::string rels = again.part("word/_rels/document.xml.rels");
  EXPECT_NE(rels.find("Id=\"" + ole_id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject\" Target=\"embeddings/oleObject1.bin\""),
            std::string::npos) << rels;
  const std::string preview = between(rels, "Id=\"" + preview_id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"", "\"");
  ASSERT_FALSE(preview.empty()) << rels;
  EXPECT_EQ(again.part("word/" + preview), std::string(kSmallPng->begin(), kSmallPng->end()));
}

TEST(DocxWriteRoundTrip2, MacroProject) {
  doc::Document d = doc::Document::create();
  d.vbaParts["word/vbaProject.bin"] = text_bytes("VBA project");
  d.vbaParts["word/vbaData.xml"] = text_bytes("<wne:vbaSuppData xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\"/>");
  // One line of tab-separated fields: relationship type, part name, content type. The part name
  // matches the key of the entry above.
  d.vbaParts[std::string(embed::kVbaRelatedKey)] = text_bytes(
      "http://schemas.microsoft.com/office/2006/relationships/wordVbaData\tword/vbaData.xml\t"
      "application/vnd.ms-word.vbaData+xml\n");
  const doc::Document back = read_back(d, DocxKind::MacroDocument);
  // Copies the bytes into strings, so that the maps compare by content rather than by shared
  // handle. Comparing whole maps also catches a part that turns up only in the read document.
  const auto texts = [](const std::map<std::string, doc::SharedBytes>& parts) {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : parts) out[name] = std::string(bytes->begin(), bytes->end());
    return out;
  };
  EXPECT_EQ(texts(back.vbaParts), texts(d.vbaParts));
}

}  // namespace
}  // namespace docx::write
