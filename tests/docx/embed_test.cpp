// Embedded-object records and the package parts carried for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/log.h"
#include "docx/read.h"
#include "docx/read/embed.h"
#include "drawing_test_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::DrawingFixture;
using test::kOleRel;
using test::rel;
using test::rels_part;
using test::WarningCapture;
using test::xml;

// The default entry gives .bin parts the OLE object type, while the override for b.bin holds a
// tab, written as a character reference. The first test expects application/octet-stream for
// b.bin, so a content type with a control character in it is replaced and does not reach the
// carried part.
constexpr std::string_view kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument.oleObject\"/>"
    "<Override PartName=\"/word/embeddings/b.bin\" ContentType=\"bad&#9;type\"/></Types>";

// Reads the root of a fragment as an embedded object; extra names relationship ids to take after
// those found in the markup. The tree is gone when this returns, so the record has to hold markup
// of its own. Carried parts stay in f.ctx, so later calls on the same fixture start from what
// earlier ones carried.
doc::Shared<doc::EmbeddedObject> record(DrawingFixture& f, std::string_view markup,
                                        std::vector<std::string> extra = {}) {
  const XmlTree t = xml(markup);
  return read_embedded_object(f.ctx, t.root(), f.rels, extra);
}

TEST(DocxReadEmbed, RecordsAndCarriedParts) {
  DrawingFixture f({
      {"[Content_Types].xml", std::string(kTypes)},
      {"word/_rels/document.xml.rels",
       rels_part(rel("rA", kOleRel, "embeddings/a.bin") + rel("rB", kOleRel, "embeddings/b.bin") +
                 rel("rX", kOleRel, "http://example.com/x", true) + rel("rM", kOleRel, "embeddings/missing.bin") +
                 rel("rSelf", kOleRel, "document.xml"))},
      {"word/embeddings/a.bin", "A"},
      {"word/embeddings/b.bin", "B"},
      {"word/embeddings/_rels/a.bin.rels",
       rels_part(rel("r1", kOleRel, "b.bin") + rel("r1", kOleRel, "c.bin") + rel("r2", kOleRel, "gone.bin") +
                 rel("r3", kOleRel, "http://example.com/", true))},
      // b leads back to a: the cycle ends once both are carried.
      {"word/embeddings/_rels/b.bin.rels", rels_part(rel("r1", kOleRel, "a.bin"))},
  });
  WarningCapture warnings{std::string(LOG_EMBED)};
  // The markup names rA, rX and rA again, under attributes of different names, and the extra ids
  // are rB, rA and rM. Repeats count once and rM has no part behind it, which leaves rA, rX and rB
  // in the order they first appear.
  const auto r = record(f, "<w:object><o:OLEObject r:id=\"rA\" o:relid=\"rX\"/><v:x r:pict=\"rA\"/></w:object>",
                        {"rB", "rA", "rM"});
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->relationships.size(), 3u);
  EXPECT_EQ(r->relationships[0].id, "rA");
  EXPECT_EQ(r->relationships[1].id, "rX");
  EXPECT_TRUE(r->relationships[1].external);
  EXPECT_EQ(r->relationships[2].id, "rB");
  EXPECT_EQ(r->relationships[2].target, "word/embeddings/b.bin");

  // The markup parses on its own.
  EXPECT_TRUE(r->markup.starts_with("<w:object xmlns:w=\"http://schemas.openxmlformats.org/"
                                    "wordprocessingml/2006/main\" xmlns:r="));
  EXPECT_TRUE(parse_xml_part(r->markup).has_value());

  const auto& parts = f.ctx.embedded_parts;
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts.at("word/embeddings/a.bin").content_type,
            "application/vnd.openxmlformats-officedocument.oleObject");
  EXPECT_EQ(parts.at("word/embeddings/b.bin").content_type, "application/octet-stream");
  // a keeps its first r1 (to b) and its external relationship; the missing part is dropped.
  std::vector<std::string> kept;
  for (const Relationship& k : parts.at("word/embeddings/a.bin").relationships) kept.push_back(k.id);
  EXPECT_EQ(kept, (std::vector<std::string>{"r1", "r3"}));
  EXPECT_EQ(parts.at("word/embeddings/b.bin").relationships.size(), 1u);
  EXPECT_TRUE(f.ctx.doc.vbaParts.contains("word/embeddings/a.bin"));
  EXPECT_TRUE(f.ctx.doc.vbaParts.contains("word/embeddings/b.bin"));
  // The parts below a.bin are followed before rM is tried, so gone.bin is reported first. No
  // warning names c.bin, which the package lacks too: the second r1 is dropped before its target
  // is looked up.
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{"docx: part word/embeddings/gone.bin of an embedded object is missing",
                                      "docx: part word/embeddings/missing.bin of an embedded object is missing"}));

  // Objects that get no record.
  EXPECT_FALSE(record(f, "<w:object r:id=\"rNone\"/>").has_value());
  EXPECT_FALSE(record(f, "<w:object r:id=\"rM\"/>").has_value());
  // The main document is refused by its name, with a warning different from the one for a missing
  // part.
  EXPECT_FALSE(record(f, "<w:object r:id=\"rSelf\"/>").has_value());
  EXPECT_EQ(warnings.messages().back(), "docx: not carrying part word/document.xml for an embedded object");
  std::string ids;
  for (int i = 0; i < 65; ++i) ids += "<v:x r:id=\"rX" + std::to_string(i) + "\"/>";
  EXPECT_FALSE(record(f, "<w:object>" + ids + "</w:object>").has_value());
  // rA gave a record above, so here it is the length that refuses the object: 1,048,576 characters
  // of text before the tags and namespace declarations are counted.
  const std::string big(1'048'576, 'x');
  EXPECT_FALSE(record(f, "<w:object r:id=\"rA\"><w:t>" + big + "</w:t></w:object>").has_value());
}

TEST(DocxReadEmbed, Limits) {
  std::string many;
  // The ids differ and the targets are external, so neither the rule for repeated ids nor a
  // missing part removes one. The limit alone cuts 1500 to 1024, with one warning for the other
  // 476.
  for (int i = 0; i < 1500; ++i) many += rel("r" + std::to_string(i), kOleRel, "http://example.com/", true);
  DrawingFixture f({
      {"word/_rels/document.xml.rels", rels_part(rel("rA", kOleRel, "embeddings/a.bin"))},
      {"word/embeddings/a.bin", "A"},
      {"word/embeddings/_rels/a.bin.rels", rels_part(many)},
  });
  WarningCapture warnings{std::string(LOG_EMBED)};
  EXPECT_TRUE(carry_part_tree(f.ctx, "word/embeddings/a.bin"));
  EXPECT_EQ(f.ctx.embedded_parts.at("word/embeddings/a.bin").relationships.size(), 1024u);
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{
                "docx: part word/embeddings/a.bin has more than 1024 relationships; the rest are dropped"}));

  // An empty name, a relationships part, the content types part, the main document and a name with
  // a tab, two of them in another letter case.
  for (std::string_view refused : {"", "word/_rels/x.xml.RELS", "[Content_Types].xml", "WORD/DOCUMENT.XML", "a\tb"})
    EXPECT_FALSE(carry_part(f.ctx, refused)) << refused;

  // The loop runs on the size of the map, not on i, because a.bin already takes one place: 4,095
  // fillers reach the limit. Each name is new, so each pass adds an entry and the loop ends.
  for (int i = 0; f.ctx.embedded_parts.size() < kMaxCarriedParts; ++i)
    f.ctx.embedded_parts["filler" + std::to_string(i)] = {};
  // a2.bin is not in the package, yet the last warning is the one about the limit.
  EXPECT_FALSE(carry_part(f.ctx, "word/embeddings/a2.bin"));
  EXPECT_EQ(warnings.messages().back(), "docx: more than 4096 parts for embedded objects; the rest are dropped");
  // A part already carried is still answered.
  EXPECT_TRUE(carry_part_tree(f.ctx, "word/embeddings/a.bin"));
}

TEST(DocxReadEmbed, ManifestAtTheEndOfARead) {
  const auto package = test::zip_of({
      {"_rels/.rels", test::kPackageRels},
      {"word/_rels/document.xml.rels", rels_part(rel("rA", kOleRel, "embeddings/a.bin") +
                                                 rel("rI", test::kImageRel, "media/p.png"))},
      {"word/embeddings/a.bin", "A"},
      {"word/media/p.png", "P"},
      {"word/document.xml",
       test::document_xml("<w:p><w:r><w:object xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                          "xmlns:o=\"urn:schemas-microsoft-com:office:office\"><v:shape><v:imagedata "
                          "r:id=\"rI\"/></v:shape><o:OLEObject r:id=\"rA\"/></w:object></w:r></w:p>")},
  });
  const auto result = read_docx(package);
  ASSERT_TRUE(result.has_value()) << result.error().fmt();
  ASSERT_TRUE(result->vbaParts.contains(std::string(package::MANIFEST_KEY)));
  // The manifest travels as bytes among the document's other parts, under its own key; its rows
  // separate their columns with tabs.
  const auto& manifest = *result->vbaParts.at(std::string(package::MANIFEST_KEY));
  const std::string text(manifest.begin(), manifest.end());
  EXPECT_NE(text.find("P\tword/embeddings/a.bin\t"), std::string::npos);
  EXPECT_NE(text.find("P\tword/media/p.png\t"), std::string::npos);
  // The picture inside the object makes it an image, whose media is the file name without the
  // folder. The embedded record hangs on that image and keeps both relationships, rI for the
  // picture and rA for the object.
  const auto* image = result->body[0]->para()->objects.at(0).get_if<doc::InlineObject::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->media, "p.png");
  ASSERT_TRUE(image->embed.has_value());
  EXPECT_EQ(image->embed->relationships.size(), 2u);
}

}  // namespace
}  // namespace docx::read
