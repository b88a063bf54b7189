// The package: "mimetype" first and stored, the manifest naming every part, picture and
// formula object, the document's properties in meta.xml, and equal documents giving equal
// bytes.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

// Builds one paragraph holding a picture and a formula, since each adds entries of its own to the
// package. The first entry is then checked byte by byte, and the rest through the manifest and
// part().
TEST(OdtWritePackage, MimetypeFirstAndEveryPartInTheManifest) {
  doc::Document d = doc::Document::create();
  // These eight bytes are just the PNG signature, with no image data after it; the checks below
  // look only at the entry's name and media type.
  const std::string media = d.add_media(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "png");
  doc::obj::Image image;
  image.media = media;
  image.w = 10;
  image.h = 10;
  doc::obj::Equation equation;
  equation.linear = "x";
  // The tree is a superscript while the linear text is a plain "x", so the <msup> looked for below
  // can come only from the tree.
  equation.math = doc::Math{doc::MNode::parse_linear("x^2"), {}, {}, false};
  d.body = {doc::share_block(with_object(with_object(para("a"), image), equation))};
  const Written w = write(d);
  // "mimetype" is the first entry, stored without an extra field: its name and the media type
  // stand at fixed offsets.
  const std::string head(w.bytes.begin(), w.bytes.begin() + 77);
  // A ZIP local file header opens with this signature and has 30 fixed bytes, after which the
  // entry's name starts.
  EXPECT_EQ(head.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(w.bytes[8], 0);   // stored
  EXPECT_EQ(w.bytes[28], 0);  // no extra field
  EXPECT_EQ(head.substr(30, 8), "mimetype");
  // 30 header bytes and 8 of the name put the data at 38, which holds only while the extra field
  // is empty; 39 more bytes end at 77, the length of `head`.
  EXPECT_EQ(head.substr(38, 39), "application/vnd.oasis.opendocument.text");
  for (const char* entry : {R"(manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.text")",
                            R"(manifest:full-path="content.xml")", R"(manifest:full-path="styles.xml")",
                            R"(manifest:full-path="meta.xml")", R"(manifest:full-path="settings.xml")",
                            R"(manifest:full-path="Pictures/image1.png" manifest:media-type="image/png")",
                            R"(manifest:full-path="Object 1/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.formula")",
                            R"(manifest:full-path="Object 1/content.xml")"})
    EXPECT_NE(w.manifest.find(entry), std::string::npos) << entry << "\n" << w.manifest;
  // part() returns "<missing>" for an entry it cannot read, so this shows that a real entry stands
  // behind the manifest's line.
  EXPECT_NE(part(w.bytes, "Pictures/image1.png"), "<missing>");
  EXPECT_NE(part(w.bytes, "Object 1/content.xml").find("<msup>"), std::string::npos);
  for (std::string_view xml : {std::string_view(w.content), std::string_view(w.styles), std::string_view(w.meta)})
    EXPECT_NE(xml.find(R"(office:version="1.3")"), std::string_view::npos);
  // The same document gives the same bytes.
  EXPECT_EQ(write(d).bytes, w.bytes);
}

TEST(OdtWritePackage, PropertiesOfTheDocument) {
  doc::Document d = doc::Document::create();
  // The title carries characters that XML reserves, so it has to come out escaped; left raw, it
  // would also fail the well-formedness check in write().
  d.core.title = "R&D <report>";
  // The creator becomes meta:initial-creator, while dc:creator names whoever modified the document
  // last.
  d.core.creator = "Ann";
  d.core.lastModifiedBy = "Bo";
  // Both semicolons and commas separate keywords, blanks around them are trimmed and empty pieces
  // dropped: the gap in ",," and the end after the last ";" give no keyword.
  d.core.keywords = " one ;two,, three ;";
  // The expected dates keep the time as it is but lose the closing "Z".
  d.core.created = "2024-05-01T10:00:00Z";
  d.core.modified = "2024-05-02T11:00:00Z";
  d.core.revision = 7;
  d.set_custom_prop("Client", "Acme");
  const std::string meta = write(d).meta;
  for (const char* piece : {"<dc:title>R&amp;D &lt;report&gt;</dc:title>", "<meta:initial-creator>Ann</meta:initial-creator>",
                            "<dc:creator>Bo</dc:creator>",
                            "<meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword><meta:keyword>three</meta:keyword>",
                            "<meta:creation-date>2024-05-01T10:00:00</meta:creation-date>",
                            "<dc:date>2024-05-02T11:00:00</dc:date>", "<meta:editing-cycles>7</meta:editing-cycles>",
                            R"(<meta:user-defined meta:name="Client" meta:value-type="string">Acme</meta:user-defined>)"})
    EXPECT_NE(meta.find(piece), std::string::npos) << piece << "\n" << meta;
  // The search above finds the three keywords side by side; the count also rules out a further or
  // empty one elsewhere.
  EXPECT_EQ(count(meta, "<meta:keyword>"), 3u);
}

}  // namespace
