// Reading a package: the errors that stop a read, what damaged or hostile XML leaves, the
// attributes read of an element, and the metadata.
#include "read_package.h"

namespace {

using namespace odt_fixtures;

// The package with the size recorded for content.xml in its central directory replaced.
Bytes with_recorded_content_size(Bytes zip, std::uint32_t size) {
  static constexpr std::string_view kName = "content.xml";
  for (std::size_t i = 0; i + 46 + kName.size() <= zip.size(); ++i) {
    if (zip[i] != 'P' || zip[i + 1] != 'K' || zip[i + 2] != 1 || zip[i + 3] != 2) continue;
    const std::size_t name_length = zip[i + 28] | (zip[i + 29] << 8);
    if (name_length != kName.size() || std::string_view(reinterpret_cast<const char*>(&zip[i + 46]), name_length) != kName)
      continue;
    for (int k = 0; k < 4; ++k) zip[i + 24 + k] = static_cast<std::uint8_t>(size >> (8 * k));
  }
  return zip;
}

TEST(OdtPackage, ErrorsComeFromThePackage) {
  const std::string content = content_xml("<text:p>x</text:p>");
  const Bytes encrypted_manifest = bytes_of(
      R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
      R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">)"
      R"(<manifest:encryption-data manifest:checksum="x"/></manifest:file-entry></manifest:manifest>)");
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;  // a prefix
  };
  const Case cases[] = {
      {"not a package", bytes_of("plain text"), "ODT: not a valid package ("},
      {"a spreadsheet",
       package({{"mimetype", bytes_of("application/vnd.oasis.opendocument.spreadsheet")}, {"content.xml", bytes_of(content)}}),
       "ODT: not a text document (application/vnd.oasis.opendocument.spreadsheet)"},
      {"no content", package({{"mimetype", bytes_of("application/vnd.oasis.opendocument.text")},
                              {"styles.xml", bytes_of(styles_xml(""))}}),
       "ODT: content.xml is missing"},
      {"content declared past the limit", with_recorded_content_size(text_package("<text:p>x</text:p>"), 0x20000000),
       "ODT: limit exceeded: part content.xml declares 536870912 bytes"},
      {"encrypted", text_package("", "", {{"META-INF/manifest.xml", encrypted_manifest}}),
       "ODT: encrypted or password-protected documents are not supported"},
  };
  for (const Case& c : cases) {
    const auto read = odt::read_odt(c.bytes);
    ASSERT_FALSE(read) << c.name;
    EXPECT_TRUE(read.error().text.starts_with(c.error)) << c.name << ": " << read.error().text;
  }
  // A template and a package without a mimetype read as text documents.
  for (const Bytes& accepted :
       {package({{"mimetype", bytes_of("\n application/vnd.oasis.opendocument.text-template \n")},
                 {"content.xml", bytes_of(content)}}),
        package({{"content.xml", bytes_of(content)}})}) {
    const odt::Opened read = open(accepted);
    EXPECT_EQ(texts(read.doc.body), std::vector<std::string>{"x"});
  }
}

// Damaged XML ends its part's pass where the damage is: what was read stands, an open cell's
// paragraphs before the unfinished table; a content.xml that is no XML gives one empty
// paragraph.
TEST(OdtPackage, BrokenXmlReadsWhatCameBefore) {
  std::string cut = content_xml(
      "<text:p>first</text:p><table:table><table:table-row><table:table-cell><text:p>in cell</text:p>"
      "</table:table-cell><table:table-cell><text:p>open cell</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell><text:p>cut</text:p>");
  cut.resize(cut.find("<text:p>cut") + 11);
  const odt::Opened read =
      open(package({{"mimetype", bytes_of("application/vnd.oasis.opendocument.text")}, {"content.xml", bytes_of(cut)}}));
  EXPECT_EQ(texts(read.doc.body), (std::vector<std::string>{"first", "cut", "in cell", "open cell", ""}));
  EXPECT_TRUE(read.doc.body[2]->is_table());

  const odt::Opened garbage = open(package({{"content.xml", bytes_of("\x01\x02 no xml <<<")}}));
  ASSERT_EQ(garbage.doc.body.size(), 1u);
  EXPECT_EQ(garbage.doc.body[0]->para()->text, "");
}

// An element is seen with its first 128 attributes.
TEST(OdtPackage, OnlyTheFirst128AttributesAreSeen) {
  const std::string automatic = R"(<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>)";
  const auto span = [](std::size_t before) {
    std::string attributes;
    for (std::size_t k = 0; k < before; ++k) attributes += " x" + std::to_string(k) + "=\"1\"";
    return "<text:p><text:span" + attributes + " text:style-name=\"B\">t</text:span></text:p>";
  };
  const odt::Opened seen = read_body(span(127), automatic);
  EXPECT_EQ(seen.doc.body[0]->para()->runs.at(0).props.bold, std::optional<bool>(true));
  const odt::Opened unseen = read_body(span(128), automatic);
  EXPECT_FALSE(unseen.doc.body[0]->para()->runs.at(0).props.bold);
}

// meta.xml gives the core properties: a reference in a title, keywords joined, the one who
// made the document before the one who saved it, dates without a zone in UTC.
TEST(OdtPackage, MetadataIntoCoreProperties) {
  const Bytes meta = bytes_of(
      R"(<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/">)"
      "<office:meta><dc:title>R&amp;D report</dc:title><meta:initial-creator>Ann</meta:initial-creator>"
      "<dc:creator>Bo</dc:creator><dc:subject>Plans</dc:subject><dc:description>About it</dc:description>"
      "<meta:keyword>alpha</meta:keyword><meta:keyword>R&amp;D</meta:keyword>"
      "<meta:creation-date>2024-05-01T10:20:30.25</meta:creation-date><dc:date>2024-05-02T08:00:00+02:00</dc:date>"
      "</office:meta></office:document-meta>");
  const odt::Opened read = read_body("<text:p>x</text:p>", "", {{"meta.xml", meta}});
  const doc::CoreProps& core = read.doc.core;
  EXPECT_EQ(core.title, "R&D report");
  EXPECT_EQ(core.creator, "Ann");
  EXPECT_EQ(core.lastModifiedBy, "Bo");
  EXPECT_EQ(core.subject, "Plans");
  EXPECT_EQ(core.description, "About it");
  EXPECT_EQ(core.keywords, "alpha, R&D");
  EXPECT_EQ(core.created, "2024-05-01T10:20:30Z");
  EXPECT_EQ(core.modified, "2024-05-02T08:00:00+02:00");
}

}  // namespace
