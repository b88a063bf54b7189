// Kept embedded parts (charts, diagrams, embedded objects), the adjustment of their markup,
// and the VBA project.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "docx/write/drawing.h"
#include "docx/write/embed.h"
#include "docx/write/kept_markup.h"
#include "warning_capture.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

using Warnings = log_test::WarningCapture;

doc::SharedBytes bytes_of(std::string_view text) {
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

constexpr std::string_view kChartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
constexpr std::string_view kChartRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
constexpr std::string_view kPackageRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
constexpr std::string_view kNs =
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart")"
    R"( xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")"
    R"( xmlns:x="http://www.w3.org/2001/XMLSchema-instance" xmlns:q="urn:example:unknown")";

std::string with_ns(std::string_view markup) {
  const std::size_t end = markup.find_first_of(" />", 1);
  return std::string(markup.substr(0, end)) + std::string(kNs) + std::string(markup.substr(end));
}

// A document keeping a chart part that leads to a workbook in a sibling folder of "word/".
doc::Document chart_document() {
  doc::Document d = doc::Document::create();
  d.vbaParts[std::string(embed::kPartsListKey)] = bytes_of(
      "P\tword/charts/chart1.xml\t" + std::string(kChartType) + "\r\n"
      "P\tword/embeddings/Book1.xlsx\t\n"
      "R\tword/charts/chart1.xml\trId3\t" + std::string(kPackageRel) + "\tword/embeddings/Book1.xlsx\tI\n"
      "R\tword/charts/chart1.xml\trId9\thttp://example.com/link\thttps://example.com/\tE\n");
  d.vbaParts["word/charts/chart1.xml"] = bytes_of("<c:chartSpace/>");
  d.vbaParts["word/embeddings/Book1.xlsx"] = bytes_of("PK workbook");
  return d;
}

O::Graphic chart_object(std::string rid = "rId7", std::string target = "word/charts/chart1.xml") {
  doc::EmbeddedObject kept;
  kept.markup = with_ns(R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">)"
                        R"(<c:chart r:id=")" + rid + R"("/></a:graphicData></a:graphic>)");
  kept.relationships = {{rid, std::string(kChartRel), std::move(target), false}};
  doc::Graphic g;
  g.kind = doc::GraphicKind::Chart;
  g.embedded = kept;
  O::Graphic o;
  o.w = 200;
  o.h = 100;
  o.alt = "Sales";
  o.graphic = g;
  return o;
}

std::size_t index_of(const std::vector<std::string>& names, std::string_view name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(DocxWriteEmbed, UniqueNames) {
  doc::Document d = doc::Document::create();
  d.vbaParts[std::string(embed::kVbaRelatedKey)] = bytes_of("type\tword/vbaData.xml\tx\nbroken line\n");
  EmbedState state(d);
  const auto name = [&](std::string_view n) { return state.unique_name(n).value_or("(none)"); };
  EXPECT_EQ(name("word/charts/chart1.xml"), "word/charts/chart1.xml");
  EXPECT_EQ(name("word/charts/chart1.xml"), "word/charts/chart1_2.xml");
  EXPECT_EQ(name("word/charts/chart1.xml"), "word/charts/chart1_3.xml");
  EXPECT_EQ(name("word/STYLES.xml"), "word/STYLES_2.xml");
  EXPECT_EQ(name("word/VbaData.xml"), "word/VbaData_2.xml");
  EXPECT_EQ(name("word/vbaProject.bin"), "word/vbaProject_2.bin");
  EXPECT_EQ(name("word/embeddings/noext"), "word/embeddings/noext");
  EXPECT_EQ(name("word/embeddings/noext"), "word/embeddings/noext_2");
  EXPECT_EQ(name("word/x.y/.hidden"), "word/x.y/.hidden");
  EXPECT_EQ(name("word/x.y/.hidden"), "word/x.y/.hidden_2");
  // The counter belongs to the requested name and skips names taken meanwhile.
  state.take("word/a_2.bin");
  EXPECT_EQ(name("word/a.bin"), "word/a.bin");
  EXPECT_EQ(name("word/a.bin"), "word/a_3.bin");
  // No number makes a generated name pass.
  for (const std::string_view generated :
       {"word/_rels/document.xml.rels", "docProps/core.xml", "_rels/.rels", "word/header1.xml", "word/Footer2.XML",
        "a.RELS"})
    EXPECT_FALSE(state.unique_name(generated).has_value()) << generated;
  EXPECT_EQ(name("word/header1.bin"), "word/header1.bin");
  // A name whose numbered forms are all taken is given up after a bounded number of tries.
  state.take("word/full.bin");
  for (int i = 2; i <= 10'001; ++i) state.take("word/full_" + std::to_string(i) + ".bin");
  EXPECT_FALSE(state.unique_name("word/full.bin").has_value());
  EXPECT_EQ(name("word/full.bin"), "word/full_10002.bin");
}

TEST(DocxWriteEmbed, PartsList) {
  const std::string text =
      "P\tword/a.xml\ttype-a\r\n"
      "R\tword/b.xml\trId1\tt\tword/a.xml\tI\n"  // source not listed yet
      "P\tword/b.xml\ttype-b\n"
      "P\tword/a.xml\tsecond\n"
      "R\tword/a.xml\trId1\tt1\tword/b.xml\tI\n"
      "R\tword/a.xml\trId1\tt2\tword/c.xml\tI\n"  // same id again
      "R\tword/a.xml\trId2\tt3\thttps://x/\tE\n"
      "R\tword/a.xml\trId3\tt4\tword/\xFF.xml\tX\n"
      "P\tword/c.xml\n"
      "Q\tword/d.xml\ttype\n"
      "P\tword/e.xml\t\textra\n";
  const embed::PartsList parts = embed::parse_parts_list(*bytes_of(text));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts.at("word/a.xml").content_type, "type-a");
  EXPECT_EQ(parts.at("word/b.xml").content_type, "type-b");
  const auto& rels = parts.at("word/a.xml").relationships;
  ASSERT_EQ(rels.size(), 3u);
  EXPECT_EQ(rels[0], (Relationship{"rId1", "t1", "word/b.xml", false}));
  EXPECT_EQ(rels[1], (Relationship{"rId2", "t3", "https://x/", true}));
  EXPECT_EQ(rels[2], (Relationship{"rId3", "t4", "word/\xEF\xBF\xBD.xml", false}));
  EXPECT_TRUE(parts.at("word/b.xml").relationships.empty());
}

TEST(DocxWriteEmbed, ChartPartsAndRelationships) {
  doc::Document d = chart_document();
  d.body = blocks({with_object(para("c"), 1, chart_object())});
  Warnings warnings(std::string(embed::kLogTarget));
  const Written w = write(d);
  EXPECT_TRUE(warnings.messages().empty());
  const std::string body = w.part("word/document.xml");
  EXPECT_NE(body.find(R"(<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="2540000" cy="1270000"/>)"
                      R"(<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="1" name="Chart 1" descr="Sales"/>)"
                      R"(<wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">)"
                      R"(<c:chart r:id="rId1"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)"),
            std::string::npos) << body;
  EXPECT_NE(w.part("word/_rels/document.xml.rels")
                .find(R"(<Relationship Id="rId1" Type=")" + std::string(kChartRel) + R"(" Target="charts/chart1.xml"/>)"),
            std::string::npos);
  EXPECT_EQ(w.part("word/charts/_rels/chart1.xml.rels"),
            std::string(xml::XML_DECLARATION) +
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId3" Type=")" + std::string(kPackageRel) + R"(" Target="../embeddings/Book1.xlsx"/>)"
                R"(<Relationship Id="rId9" Type="http://example.com/link" Target="https://example.com/" TargetMode="External"/>)"
                R"(</Relationships>)");
  EXPECT_EQ(w.part("word/charts/chart1.xml"), "<c:chartSpace/>");
  EXPECT_EQ(w.part("word/embeddings/Book1.xlsx"), "PK workbook");
  const auto names = entry_names(w.zip);
  EXPECT_EQ(index_of(names, "word/charts/chart1.xml"), index_of(names, "word/charts/_rels/chart1.xml.rels") + 1);
  EXPECT_EQ(index_of(names, "word/embeddings/Book1.xlsx"), index_of(names, "word/charts/chart1.xml") + 1);
  EXPECT_LT(index_of(names, "word/theme/theme1.xml"), index_of(names, "word/charts/_rels/chart1.xml.rels"));
  const std::string types = w.part("[Content_Types].xml");
  EXPECT_NE(types.find(R"(<Override PartName="/word/charts/chart1.xml" ContentType=")" + std::string(kChartType) + "\"/>"),
            std::string::npos);
  EXPECT_NE(types.find(R"(<Override PartName="/word/embeddings/Book1.xlsx" ContentType="application/octet-stream"/>)"),
            std::string::npos);
}

TEST(DocxWriteEmbed, SecondCopiesWhileTheBudgetLasts) {
  doc::Document d = chart_document();
  WriteContext ctx(d);
  Relationships rels;
  const O::Graphic chart = chart_object();
  const doc::EmbeddedObject& kept = *chart.graphic->embedded;
  const auto first = embed::write_embedded_object(ctx, kept, rels, std::nullopt);
  const auto second = embed::write_embedded_object(ctx, kept, rels, std::nullopt);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->find(R"(r:id="rId1")"), std::string::npos);
  EXPECT_NE(second->find(R"(r:id="rId2")"), std::string::npos);
  ASSERT_EQ(rels.list().size(), 2u);
  EXPECT_EQ(rels.list()[1].target, "charts/chart1_2.xml");
  std::vector<std::string> written;
  for (const auto& p : ctx.embed.written()) written.push_back(p.name);
  EXPECT_EQ(written, (std::vector<std::string>{"word/charts/chart1.xml", "word/embeddings/Book1.xlsx",
                                               "word/charts/chart1_2.xml", "word/embeddings/Book1_2.xlsx"}));
  EXPECT_EQ(ctx.embed.written()[2].relationships.list()[0].target, "../embeddings/Book1_2.xlsx");
  EXPECT_EQ(ctx.embed.byte_budget(), embed::kByteBudget - (2 * 4096 + 15 + 11));

  // With the budget spent, later copies share the parts written first.
  ctx.embed.byte_budget() = 100;
  const auto third = embed::write_embedded_object(ctx, kept, rels, std::nullopt);
  ASSERT_TRUE(third);
  EXPECT_NE(third->find(R"(r:id="rId1")"), std::string::npos);
  EXPECT_EQ(ctx.embed.written().size(), 4u);
  EXPECT_EQ(rels.list().size(), 2u);
}

TEST(DocxWriteEmbed, ObjectsLeftOut) {
  struct Case {
    std::string name;
    O::Graphic object;
    std::uint64_t markup_budget;
    std::string warning;
  };
  doc::Document d = chart_document();
  // A part that may only be kept under a name the writer generates itself.
  d.vbaParts[std::string(embed::kPartsListKey)] = bytes_of(
      std::string(d.vbaParts[std::string(embed::kPartsListKey)]->begin(), d.vbaParts[std::string(embed::kPartsListKey)]->end()) +
      "P\tword/header7.xml\tx\n");
  d.vbaParts["word/header7.xml"] = bytes_of("<w:hdr/>");
  const std::vector<Case> cases = {
      {"part not kept", chart_object("rId7", "word/charts/chart9.xml"), embed::kMarkupBudget,
       "docx: an embedded object's parts are missing; it is left out"},
      {"id without relationship", chart_object("rId7", "word/charts/chart1.xml"), embed::kMarkupBudget, ""},
      {"part without a name it may take", chart_object("rId7", "word/header7.xml"), embed::kMarkupBudget,
       "docx: an embedded object lost a part; it is left out"},
      {"markup over budget", chart_object(), 10, "docx: too much embedded-object markup; the rest is left out"},
  };
  for (const Case& c : cases) {
    O::Graphic object = c.object;
    if (c.warning.empty()) {  // the markup names an id the object has no relationship for
      doc::EmbeddedObject kept = *object.graphic->embedded;
      kept.relationships[0].id = "rId8";
      doc::Graphic g = *object.graphic;
      g.embedded = kept;
      object.graphic = g;
    }
    Warnings warnings(std::string(embed::kLogTarget));
    WriteContext ctx(d);
    ctx.embed.markup_budget() = c.markup_budget;
    Relationships rels;
    std::string out;
    write_drawing_object(ctx, out, object, {}, rels, 0);
    EXPECT_EQ(out, "") << c.name;
    EXPECT_EQ(ctx.drawing_id, 0u) << c.name;
    const std::string expected = c.warning.empty() ? "docx: an embedded object's parts are missing; it is left out" : c.warning;
    EXPECT_EQ(warnings.messages(), std::vector<std::string>{expected}) << c.name;
    EXPECT_TRUE(ctx.embed.written().empty()) << c.name;
  }
  // Markup that names no id is written, and its relationships still bring their parts.
  O::Graphic plain = chart_object();
  doc::EmbeddedObject kept = *plain.graphic->embedded;
  kept.markup = with_ns(R"(<a:graphic><a:graphicData uri="u"/></a:graphic>)");
  doc::Graphic g = *plain.graphic;
  g.embedded = kept;
  plain.graphic = g;
  WriteContext ctx(d);
  Relationships rels;
  std::string out;
  write_drawing_object(ctx, out, plain, {}, rels, 0);
  EXPECT_NE(out.find(R"(<a:graphic><a:graphicData uri="u"/></a:graphic>)"), std::string::npos);
  EXPECT_EQ(ctx.embed.written().size(), 2u);
  EXPECT_EQ(rels.list().size(), 1u);
}

TEST(DocxWriteEmbed, DiagramDataIds) {
  const std::map<std::string, std::string, std::less<>> ids{{"rId4", "rId2"}, {"rId5", "rId3"}};
  EXPECT_EQ(embed::rewrite_diagram_rel_ids(*bytes_of(R"(<a relId="rId4"/><b relId="rId99"/><c relid="rId4"/><d relId="rId5)"), ids),
            R"(<a relId="rId2"/><b relId="rId99"/><c relid="rId4"/><d relId="rId3)");

  doc::Document d = doc::Document::create();
  const std::string data_type = "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml";
  d.vbaParts[std::string(embed::kPartsListKey)] = bytes_of("P\tword/diagrams/data1.xml\t" + data_type + "\n");
  d.vbaParts["word/diagrams/data1.xml"] = bytes_of(R"(<dgm:dataModel><dgm:pt relId="rId4"/><dgm:pt relId="rId6"/></dgm:dataModel>)");
  doc::EmbeddedObject kept;
  kept.markup = with_ns(R"(<a:graphic><a:graphicData uri="d"><dgm:relIds r:dm="rId4"/></a:graphicData></a:graphic>)");
  kept.relationships = {{"rId4", "http://example.com/diagramData", "word/diagrams/data1.xml", false}};
  doc::Graphic g;
  g.kind = doc::GraphicKind::Diagram;
  g.embedded = kept;
  O::Graphic object;
  object.graphic = g;
  doc::CharProps link;
  link.link = "https://example.com/";
  d.body = blocks({with_object(para({{"link", link}, {" ", {}}}), 5, object)});
  const Written w = write(d);
  EXPECT_EQ(w.part("word/diagrams/data1.xml"), R"(<dgm:dataModel><dgm:pt relId="rId2"/><dgm:pt relId="rId6"/></dgm:dataModel>)");
  const std::string body = w.part("word/document.xml");
  EXPECT_NE(body.find(R"(<wp:docPr id="1" name="Diagram 1" descr=""/>)"), std::string::npos);
  EXPECT_NE(body.find(R"(<dgm:relIds r:dm="rId2"/>)"), std::string::npos) << body;
  // The document's own data stays as it was.
  EXPECT_EQ(std::string(d.vbaParts["word/diagrams/data1.xml"]->begin(), d.vbaParts["word/diagrams/data1.xml"]->end()),
            R"(<dgm:dataModel><dgm:pt relId="rId4"/><dgm:pt relId="rId6"/></dgm:dataModel>)");
}

// An embedded object shown by a picture, kept with a preview image and its binary.
doc::Document object_document(O::Image& image) {
  doc::Document d = doc::Document::create();
  d.vbaParts[std::string(embed::kPartsListKey)] = bytes_of(
      "P\tword/media/image1.emf\timage/x-emf\n"
      "P\tword/embeddings/oleObject1.bin\tapplication/vnd.openxmlformats-officedocument.oleObject\n");
  d.vbaParts["word/media/image1.emf"] = bytes_of("emf");
  d.vbaParts["word/embeddings/oleObject1.bin"] = bytes_of("ole");
  d.media["image1.emf"] = bytes_of("other picture");  // takes the preview's name
  d.media["preview.png"] = bytes_of("\x89PNG");
  doc::EmbeddedObject kept;
  kept.markup = with_ns(
      R"(<w:object w:dxaOrig="1440" w:dyaOrig="720"><v:shape id="_x0000_i1025" x:extra="1" q:other="2")"
      R"( style="position:absolute;margin-left:1pt;width:72pt;height:36pt;rotation:5;z-index:1"><v:imagedata r:id="rId20" o:title=""/>)"
      R"(</v:shape><x:unbound/><q:unknown/><o:OLEObject Type="Embed" ProgID="Excel.Sheet.12" ShapeID="_x0000_i1025" r:id="rId21"/></w:object>)");
  kept.relationships = {
      {"rId20", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image", "word/media/image1.emf", false},
      {"rId21", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject",
       "word/embeddings/oleObject1.bin", false}};
  image.media = "preview.png";
  image.w = 100;
  image.h = 50;
  image.float_.x = 12.5f;
  image.float_.flipH = true;
  image.embed = kept;
  return d;
}

TEST(DocxWriteEmbed, EmbeddedObjectOfAPicture) {
  O::Image image;
  doc::Document d = object_document(image);
  d.body = blocks({with_object(para(""), 0, image)});
  const Written w = write(d);
  EXPECT_EQ(between(w.part("word/document.xml"), "<w:body><w:p>", "</w:p>"),
            R"(<w:r><w:object w:dxaOrig="1440" w:dyaOrig="720"><v:shape id="_x0000_i1025")"
            R"( style="position:absolute;z-index:1;margin-left:12.5pt;margin-top:0pt;width:100pt;height:50pt;flip:x">)"
            R"(<v:imagedata r:id="rId1" o:title=""/></v:shape><o:OLEObject Type="Embed" ProgID="Excel.Sheet.12")"
            R"( ShapeID="_x0000_i1025" r:id="rId2"/></w:object></w:r>)");
  EXPECT_EQ(w.part("word/media/image1_2.emf"), "emf");
  EXPECT_EQ(w.part("word/embeddings/oleObject1.bin"), "ole");
  EXPECT_FALSE(w.has("word/media/preview.png"));
  EXPECT_NE(w.part("word/_rels/document.xml.rels").find(R"(Target="media/image1_2.emf")"), std::string::npos);
  EXPECT_NE(w.part("[Content_Types].xml").find(R"(<Override PartName="/word/media/image1_2.emf" ContentType="image/x-emf"/>)"),
            std::string::npos);

  // When the object cannot be kept the picture is written from its media.
  d.vbaParts.erase("word/embeddings/oleObject1.bin");
  Warnings warnings(std::string(embed::kLogTarget));
  const Written fallback = write(d);
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{"docx: an embedded object's parts are missing; it is left out"});
  EXPECT_NE(fallback.part("word/document.xml").find(R"(<wp:docPr id="1" name="Picture 1" descr=""/>)"), std::string::npos);
  EXPECT_TRUE(fallback.has("word/media/preview.png"));
  EXPECT_FALSE(fallback.has("word/media/image1_2.emf"));
}

// ---- Adjusting kept drawing markup ----

TEST(DocxWriteKeptMarkup, AdjustsSizesTransformsIdsAndMargins) {
  const std::string markup = with_ns(
      R"(<wp:inline distT="0"><wp:extent cx="100" cy="100"/><wp:docPr id="5" name="x"/><a:graphic><a:graphicData uri="u">)"
      R"(<pic:pic><pic:spPr><a:xfrm rot="5400000" flipV="1"><a:off x="1" y="2"/><a:ext cx="100" cy="100"/>)"
      R"(<wp:docPr id="0"/></a:xfrm></pic:spPr></pic:pic></a:graphicData></a:graphic><wp:docPr name="y"/>)"
      R"(<wp:docPr id="9"/></wp:inline>)");
  const doc::Document d = doc::Document::create();
  WriteContext ctx(d);
  ctx.drawing_id = 3;
  doc::Float f;
  f.rot = 30;
  f.flipH = true;
  f.effect = {1, 0, 0, 0};
  auto tree = parse_xml_part(markup);
  ASSERT_TRUE(tree.has_value());
  adjust_kept_drawing(ctx, tree->arena(), tree->root(), 72, 36, f, 0);
  std::string out;
  tree->root().write_xml(out);
  EXPECT_EQ(out,
            R"(<wp:inline distT="0"><wp:extent cx="914400" cy="457200"/><wp:effectExtent l="65747" t="197973" r="53047" b="197973"/>)"
            R"(<wp:docPr id="4" name="x"/><a:graphic><a:graphicData uri="u"><pic:pic><pic:spPr>)"
            R"(<a:xfrm rot="1800000" flipH="1"><a:off x="1" y="2"/><a:ext cx="914400" cy="457200"/><wp:docPr id="0"/></a:xfrm>)"
            R"(</pic:spPr></pic:pic></a:graphicData></a:graphic><wp:docPr name="y"/><wp:docPr id="6"/></wp:inline>)");
  EXPECT_EQ(ctx.drawing_id, 6u);

  // An existing effect extent keeps its other attributes; rotation 0 drops the kept rot.
  auto anchor = parse_xml_part(with_ns(
      R"(<wp:anchor><wp:extent cx="1" cy="1"/><wp:effectExtent b="9" x="k" l="9"/><a:xfrm rot="5400000" flipH="1"/></wp:anchor>)"));
  ASSERT_TRUE(anchor.has_value());
  adjust_kept_drawing(ctx, anchor->arena(), anchor->root(), 10, 10, doc::Float{}, 0);
  out.clear();
  anchor->root().write_xml(out);
  EXPECT_EQ(out, R"(<wp:anchor><wp:extent cx="127000" cy="127000"/><wp:effectExtent x="k" l="0" t="0" r="0" b="0"/><a:xfrm/></wp:anchor>)");
  // Without a rotation no effect extent is added.
  auto plain = parse_xml_part(with_ns(R"(<wp:inline><wp:extent cx="1" cy="1"/></wp:inline>)"));
  ASSERT_TRUE(plain.has_value());
  adjust_kept_drawing(ctx, plain->arena(), plain->root(), 1, 1, doc::Float{}, 0);
  out.clear();
  plain->root().write_xml(out);
  EXPECT_EQ(out, R"(<wp:inline><wp:extent cx="12700" cy="12700"/></wp:inline>)");
}

TEST(DocxWriteKeptMarkup, VmlStyles) {
  struct Case {
    std::string style;
    float w, h, x, y, rot;
    bool flip_h, flip_v;
    std::string result;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"position:absolute;margin-left:10pt;margin-top:20pt;width:100pt;height:50pt;z-index:2", 80, 40, 12.5f, 30, 0,
       false, false, "position:absolute;z-index:2;margin-left:12.5pt;margin-top:30pt;width:80pt;height:40pt"},
      {"width:100pt;height:50pt;mso-position-horizontal:center;rotation:45", 80, 40, 0, 0, 0, false, false,
       "mso-position-horizontal:center;width:80pt;height:40pt"},
      {" Position : Absolute ; TOP:1pt;;FLIP:x;left:2pt", -5, nan, 20000, -0.001f, -90, true, true,
       "Position : Absolute;margin-left:14400pt;margin-top:0pt;width:0pt;height:0pt;rotation:270;flip:x y"},
      {"top:1pt;left:2pt", 1.005f, 2, 0, 0, 0, false, true, "top:1pt;left:2pt;width:1pt;height:2pt;flip:y"},
  };
  for (const Case& c : cases) {
    doc::Float f;
    f.x = c.x;
    f.y = c.y;
    f.rot = c.rot;
    f.flipH = c.flip_h;
    f.flipV = c.flip_v;
    EXPECT_EQ(rewrite_vml_style(c.style, c.w, c.h, f), c.result) << c.style;
  }
  const std::vector<std::pair<float, std::string>> numbers = {
      {72, "72"}, {10.5f, "10.5"}, {1.005f, "1"}, {0.125f, "0.12"}, {0.375f, "0.38"}, {-2.25f, "-2.25"},
      {nan, "0"}, {std::numeric_limits<float>::infinity(), "0"}, {-1e9f, "-14400"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(vml_number(value), text) << value;
}

// ---- The VBA project ----

constexpr std::string_view kVbaDataRel = "http://schemas.microsoft.com/office/2006/relationships/wordVbaData";

doc::Document macro_document(std::string related) {
  doc::Document d = doc::Document::create();
  d.vbaParts["word/vbaProject.bin"] = bytes_of("VBA");
  d.vbaParts["word/vbaData.xml"] = bytes_of("<wne:vbaSuppData/>");
  d.vbaParts[std::string(embed::kVbaRelatedKey)] = bytes_of(related);
  return d;
}

TEST(DocxWriteVba, ProjectOnlyInMacroKinds) {
  const doc::Document d = macro_document(std::string(kVbaDataRel) + "\tword/vbaData.xml\tapplication/vnd.ms-word.vbaData+xml\n");
  for (const auto& [kind, name] : {std::pair{DocxKind::Document, "Document"}, std::pair{DocxKind::Template, "Template"}}) {
    Warnings warnings("scrivano_docx::write");
    const Written w = write(d, kind);
    EXPECT_EQ(warnings.messages(),
              std::vector<std::string>{"docx: " + std::string(name) + " can't hold macros; the VBA project is left out"});
    EXPECT_FALSE(w.has("word/vbaProject.bin"));
    EXPECT_FALSE(w.has("word/vbaData.xml"));
    EXPECT_EQ(w.part("word/_rels/document.xml.rels").find("vbaProject"), std::string::npos);
  }
  for (const DocxKind kind : {DocxKind::MacroDocument, DocxKind::MacroTemplate}) {
    Warnings warnings("scrivano_docx::write");
    const Written w = write(d, kind);
    EXPECT_TRUE(warnings.messages().empty());
    EXPECT_EQ(w.part("word/vbaProject.bin"), "VBA");
    EXPECT_EQ(w.part("word/vbaData.xml"), "<wne:vbaSuppData/>");
    EXPECT_NE(w.part("word/_rels/vbaProject.bin.rels")
                  .find(R"(<Relationship Id="rId1" Type=")" + std::string(kVbaDataRel) + R"(" Target="vbaData.xml"/>)"),
              std::string::npos);
    const std::string rels = w.part("word/_rels/document.xml.rels");
    EXPECT_NE(rels.find(R"(Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" Target="vbaProject.bin")"),
              std::string::npos);
    EXPECT_GT(rels.find("vbaProject.bin"), rels.find("theme1.xml"));
    const auto names = entry_names(w.zip);
    EXPECT_EQ(index_of(names, "word/_rels/vbaProject.bin.rels"), index_of(names, "word/vbaData.xml") + 1);
    EXPECT_EQ(index_of(names, "word/vbaProject.bin"), index_of(names, "word/_rels/vbaProject.bin.rels") + 1);
    EXPECT_EQ(index_of(names, "docProps/core.xml"), index_of(names, "word/vbaProject.bin") + 1);
    const std::string types = w.part("[Content_Types].xml");
    EXPECT_NE(types.find(R"(<Override PartName="/word/vbaProject.bin" ContentType="application/vnd.ms-office.vbaProject"/>)"),
              std::string::npos);
    EXPECT_NE(types.find(R"(<Override PartName="/word/vbaData.xml" ContentType="application/vnd.ms-word.vbaData+xml"/>)"),
              std::string::npos);
  }
  // No project (or an empty one): nothing and no message.
  doc::Document empty = d;
  empty.vbaParts["word/vbaProject.bin"] = bytes_of("");
  Warnings warnings("scrivano_docx::write");
  EXPECT_FALSE(write(empty, DocxKind::Document).has("word/vbaProject.bin"));
  EXPECT_FALSE(write(empty, DocxKind::MacroDocument).has("word/vbaProject.bin"));
  EXPECT_TRUE(warnings.messages().empty());
}

TEST(DocxWriteVba, RelatedList) {
  std::string related;
  related += "t\tword/vbaData.xml\tdata\r\n";
  related += "t\tword/VBADATA.xml\tdata\n";         // the same part in other letter case
  related += "t\tword/vbaData.xml\tdata\n";         // the same line again
  related += "t\tword/styles.xml\tstyles\n";        // the writer's own part
  related += "t\tword/_rels/x.xml.rels\trels\n";
  related += "t\tword/vbaProject.bin\tself\n";
  related += "t\tword/missing.xml\tx\n";
  related += "t\tword/\tx\n";
  related += "t\tother/a.xml\tx\n";
  related += "t\tword/a:b/c.xml\tx\tfourth\n";
  related += "t\tword/a:b/c.xml\tcolon\n";
  for (int i = 0; i < 60; ++i) related += "t\tword/p" + std::to_string(i) + ".bin\tbin\n";
  doc::Document d = macro_document(related);
  d.vbaParts["word/VBADATA.xml"] = bytes_of("upper");
  d.vbaParts["word/styles.xml"] = bytes_of("theirs");
  d.vbaParts["word/_rels/x.xml.rels"] = bytes_of("r");
  d.vbaParts["word/a:b/c.xml"] = bytes_of("c");
  for (int i = 0; i < 60; ++i) d.vbaParts["word/p" + std::to_string(i) + ".bin"] = bytes_of("p");
  const Written w = write(d, DocxKind::MacroDocument);
  EXPECT_EQ(w.part("word/vbaData.xml"), "<wne:vbaSuppData/>");
  EXPECT_NE(w.part("word/styles.xml"), "theirs");
  EXPECT_FALSE(w.has("word/_rels/x.xml.rels"));
  EXPECT_EQ(w.part("word/a:b/c.xml"), "c");
  const std::string rels = w.part("word/_rels/vbaProject.bin.rels");
  EXPECT_FALSE(w.has("word/VBADATA.xml"));
  EXPECT_EQ(count(rels, "<Relationship "), 3u + 53u) << rels;
  EXPECT_NE(rels.find(R"(<Relationship Id="rId1" Type="t" Target="vbaData.xml"/>)"), std::string::npos);
  EXPECT_NE(rels.find(R"(<Relationship Id="rId2" Type="t" Target="VBADATA.xml"/>)"), std::string::npos);
  EXPECT_NE(rels.find(R"(<Relationship Id="rId3" Type="t" Target="./a:b/c.xml"/>)"), std::string::npos);
  // Only the first 64 lines count: eleven above, then parts p0 to p52.
  EXPECT_TRUE(w.has("word/p52.bin"));
  EXPECT_FALSE(w.has("word/p53.bin"));
}

TEST(DocxWriteVba, RelatedNamesAreReservedForKeptParts) {
  doc::Document d = macro_document("t\tword/vbaData.xml\tdata\n");
  d.vbaParts[std::string(embed::kPartsListKey)] = bytes_of("P\tword/vbaData.xml\tkept\n");
  WriteContext ctx(d);
  std::vector<std::size_t> created;
  embed::Renames renames;
  EXPECT_EQ(ctx.embed.copy_part("word/vbaData.xml", renames, created), "word/vbaData_2.xml");
}

}  // namespace
}  // namespace docx::write
