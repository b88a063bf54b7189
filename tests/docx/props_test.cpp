/*
 * Checks how document metadata and VBA parts are carried from a package into doc::Document. Most
 * tests assemble a complete ZIP, with relationships written by package_rels or macro_package, and
 * read it through read_package, so finding a part is tested along with parsing it. The property
 * limit and the depth limit of raw_xml are checked directly on parsed trees. The VBA tests also
 * compare the logged warnings, which have to be captured before the read begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/log.h"
#include "docx/read/props.h"
#include "docx/read/vba.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::Bytes;
using test::package_with_parts;
using test::read_package;

// Both namespace strings begin with a space because they are appended straight to an element name.
const std::string kCoreNs =
    " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\"";
const std::string kCustomNs =
    " xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\""
    " xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"";

// An empty target leaves its relationship out, which lets a test make the reader look for the part
// without one.
std::string package_rels(std::string_view core_target, std::string_view custom_target) {
  std::string s =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"word/document.xml\"/>";
  if (!core_target.empty())
    s += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
         "metadata/core-properties\" Target=\"" + std::string(core_target) + "\"/>";
  if (!custom_target.empty())
    s += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/custom-properties\" Target=\"" + std::string(custom_target) + "\"/>";
  return s + "</Relationships>";
}

TEST(DocxReadProps, CoreProperties) {
  const std::string core =
      "<cp:coreProperties" + kCoreNs + "><dc:title>  Report  </dc:title><dc:creator>Ann</dc:creator>"
      "<cp:keywords>a, b</cp:keywords><dcterms:created>2024-01-02T03:04:05Z</dcterms:created>"
      "<cp:revision>abc</cp:revision><dc:subject>one</dc:subject><dc:subject>two</dc:subject>"
      "<cp:lastModifiedBy>Bo</cp:lastModifiedBy><cp:category>c</cp:category><dc:description>d</dc:description>"
      "<dcterms:modified>m</dcterms:modified><dc:language>en</dc:language></cp:coreProperties>";
  const doc::Document d = read_package(test::zip_of(
      {{"_rels/.rels", package_rels("meta/core.xml", "")},
       {"word/document.xml", test::document_xml("<w:p/>")}, {"meta/core.xml", core}}));
  // Title text is trimmed, the second dc:subject replaces the first, and the revision "abc"
  // becomes 0. Dates are carried as plain text, so even "m" survives. The part is found at
  // meta/core.xml, a place only the relationship names.
  EXPECT_EQ(d.core, (doc::CoreProps{"Report", "two", "Ann", "a, b", "d", "c", "Bo",
                                     "2024-01-02T03:04:05Z", "m", 0}));

  // Without a relationship the usual place is read; a revision is a number.
  const doc::Document fallback = read_package(test::zip_of(
      {{"_rels/.rels", package_rels("", "")},
       {"word/document.xml", test::document_xml("<w:p/>")},
       {"docProps/core.xml", "<cp:coreProperties" + kCoreNs + "><cp:revision> 7 </cp:revision></cp:coreProperties>"}}));
  // The spaces around 7 do not stop it from being read as a number.
  EXPECT_EQ(fallback.core.revision, 7u);
}

TEST(DocxReadProps, CustomProperties) {
  const std::string custom =
      "<Properties" + kCustomNs + ">"
      "<property fmtid=\"{D5CDD505}\" pid=\"2\" name=\"Greeting\"><vt:lpwstr> Hello </vt:lpwstr></property>"
      "<property name=\"Count\"><vt:i4>42</vt:i4></property>"
      "<property name=\"List\"><vt:vector size=\"2\" baseType=\"lpwstr\"><vt:lpwstr>a&amp;b</vt:lpwstr>"
      "<vt:lpwstr/></vt:vector></property>"
      "<property name=\"\"><vt:i4>1</vt:i4></property><property><vt:i4>1</vt:i4></property>"
      "<property name=\"Empty\"> text only </property></Properties>";
  const doc::Document d = read_package(test::zip_of(
      {{"_rels/.rels", package_rels("", "docProps/custom.xml")},
       {"word/document.xml", test::document_xml("<w:p/>")}, {"docProps/custom.xml", custom}}));
  // Here the text is not trimmed, so " Hello " keeps its spaces. A vt:vector has no simple value
  // and is kept as its XML under the type "raw", with &amp; still escaped. Properties without a
  // usable name are skipped, and so is "Empty", whose text is not inside a typed element.
  EXPECT_EQ(d.customProps,
            (std::vector<doc::CustomProp>{
                {"Greeting", "lpwstr", " Hello "},
                {"Count", "i4", "42"},
                {"List", "raw",
                 "<vt:vector size=\"2\" baseType=\"lpwstr\"><vt:lpwstr>a&amp;b</vt:lpwstr><vt:lpwstr/></vt:vector>"}}));

  // At most 10,000 properties.
  std::string many = "<Properties" + kCustomNs + ">";
  // One more than the limit, so the count below shows that the surplus is dropped and the rest
  // kept.
  for (int i = 0; i < 10'001; ++i)
    many += "<property name=\"p" + std::to_string(i) + "\"><vt:bool>true</vt:bool></property>";
  auto tree = parse_xml_part(many + "</Properties>");
  ASSERT_TRUE(tree);
  EXPECT_EQ(read_custom_props(tree->root()).size(), 10'000u);
}

TEST(DocxReadProps, RawXmlDepthLimit) {
  std::string deep;
  for (int i = 0; i < 250; ++i) deep += "<a>";
  deep += "x";
  for (int i = 0; i < 250; ++i) deep += "</a>";
  auto tree = parse_xml_part(deep);
  ASSERT_TRUE(tree) << tree.error().fmt();
  // Started at depth 10, levels 10 to 256 are written: 247 elements, the text is too deep.
  const std::string xml = raw_xml(tree->root(), 10);
  std::size_t opened = 0;
  // "<a" does not match the closing "</a", so each element counts once.
  for (std::size_t at = xml.find("<a"); at != std::string::npos; at = xml.find("<a", at + 1)) ++opened;
  EXPECT_EQ(opened, 247u);
  EXPECT_EQ(xml.find('x'), std::string::npos);
  // 257 is already past the last level written, so even the root is left out.
  EXPECT_EQ(raw_xml(tree->root(), 257), "");
  // From depth 0 the elements take levels 0 to 249 and the text stays within the limit.
  EXPECT_EQ(raw_xml(tree->root(), 0).find('x') != std::string::npos, true);
}

// A .docm-like package: the main part relates to the project, the project to its parts.
Bytes macro_package(const std::vector<std::pair<std::string, std::string>>& project_rels,
                    std::vector<std::pair<std::string, std::string>> extra,
                    std::string_view project = "vbaProject.bin") {
  std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  int n = 0;
  for (const auto& [type, target] : project_rels) {
    // Type and target are inserted without escaping, so a caller can pass a character reference
    // such as &#9; and has to escape markup itself.
    rels += "<Relationship Id=\"r" + std::to_string(++n) + "\" Type=\"" + type + "\" Target=\"" + target + "\"";
    if (target.starts_with("http")) rels += " TargetMode=\"External\"";
    rels += "/>";
  }
  // A part's relationships live in a _rels folder beside it under the part's own name plus
  // ".rels", so this name has to follow `project`.
  extra.emplace_back("word/_rels/" + std::string(project) + ".rels", rels + "</Relationships>");
  extra.emplace_back("word/" + std::string(project), "VBA\x01\x02");
  // No content type is declared for .bin, which is why such parts are later reported as
  // application/octet-stream.
  extra.emplace_back("[Content_Types].xml",
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/word/vbaData.xml\" ContentType=\"application/vnd.ms-word.vbaData+xml\"/>"
                     "</Types>");
  return package_with_parts("<w:p/>", {{"vbaProject", std::string(project), ""}}, std::move(extra));
}

// The marker for a missing key keeps an absent part apart from one that is present but empty.
std::string kept_text(const doc::Document& d, const std::string& key) {
  const auto it = d.vbaParts.find(key);
  if (it == d.vbaParts.end()) return "<none>";
  return std::string(it->second->begin(), it->second->end());
}

const std::string kVbaData = "http://schemas.microsoft.com/office/2006/relationships/wordVbaData";

TEST(DocxReadVba, ProjectAndRelatedPartsAreKept) {
  test::WarningCapture warnings{std::string(LOG_READ)};
  // Each relationship tries one rule. Parts outside word/, the project itself, and names that
  // would collide with the stored project or its relationships are refused. The external link is
  // passed over without a warning, and "gone.bin" is reported as missing.
  const doc::Document d = read_package(macro_package(
      {{kVbaData, "vbaData.xml"}, {kVbaData, "https://example.com/x"}, {"t", "../customXml/item1.xml"},
       {"t", "macros.bin"}, {"t", "vbaProject.bin"}, {"t", "_rels/vbaProject.bin.rels"}, {"t", "sig.bin"},
       {"t", "gone.bin"}, {"t&#9;x", "other.xml"}},
      {{"word/vbaData.xml", "<data/>"}, {"word/sig.bin", "S"}, {"customXml/item1.xml", "<c/>"},
       {"word/other.xml", "<o/>"}},
      "macros.bin"));
  // The project is stored under this fixed key although the package calls it macros.bin. That is
  // why a related part named word/vbaProject.bin cannot be carried as well.
  EXPECT_EQ(kept_text(d, "word/vbaProject.bin"), "VBA\x01\x02");
  EXPECT_EQ(kept_text(d, "word/vbaData.xml"), "<data/>");
  EXPECT_EQ(kept_text(d, "word/sig.bin"), "S");
  // The list of related parts has one line per kept part: relationship type, part name and content
  // type, separated by tabs. A type that contains a tab would break this format, so other.xml is
  // refused.
  EXPECT_EQ(kept_text(d, "scrivano:vbaProject.related"),
            kVbaData + "\tword/vbaData.xml\tapplication/vnd.ms-word.vbaData+xml\n"
            "t\tword/sig.bin\tapplication/octet-stream\n");
  // The project, two related parts and the list.
  EXPECT_EQ(d.vbaParts.size(), 4u);
  // Warnings follow the order of the relationships. word/vbaProject.bin is not in this package,
  // yet it is reported as not carried and not as missing, so the name is judged before the part is
  // looked up.
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{
                "docx: not carrying VBA-related part customXml/item1.xml",
                "docx: not carrying VBA-related part word/macros.bin",
                "docx: not carrying VBA-related part word/vbaProject.bin",
                "docx: not carrying VBA-related part word/_rels/vbaProject.bin.rels",
                "docx: VBA-related part word/gone.bin is missing; keeping the project without it",
                "docx: not carrying VBA-related part word/other.xml"}));
}

TEST(DocxReadVba, NamesLimitsAndEmptyProjects) {
  // A target spelt "Word/" is carried under "word/", and only when the package has it so.
  const doc::Document spelt = read_package(macro_package(
      {{kVbaData, "../Word/vbaData.xml"}, {kVbaData, "../Word/Other.xml"}},
      {{"word/vbaData.xml", "<d/>"}, {"Word/Other.xml", "<o/>"}}));
  EXPECT_EQ(kept_text(spelt, "word/vbaData.xml"), "<d/>");
  // This part is stored as "Word/Other.xml", so looking for it under "word/" finds nothing.
  EXPECT_EQ(kept_text(spelt, "word/Other.xml"), "<none>");

  std::vector<std::pair<std::string, std::string>> rels;
  std::vector<std::pair<std::string, std::string>> parts;
  // 65 parts, one above the limit of 64.
  for (int i = 0; i < 65; ++i) {
    rels.emplace_back("t", "p" + std::to_string(i) + ".bin");
    parts.emplace_back("word/p" + std::to_string(i) + ".bin", "x");
  }
  // Created after the first package is read, so that messages from that read stay out of the
  // comparison.
  test::WarningCapture warnings{std::string(LOG_READ)};
  const doc::Document many = read_package(macro_package(rels, parts));
  // The project, the 64 parts within the limit, and the list that describes them.
  EXPECT_EQ(many.vbaParts.size(), 1u + 64u + 1u);
  EXPECT_EQ(warnings.messages(),
            std::vector<std::string>{"docx: more than 64 VBA-related parts; the rest are dropped"});

  // An empty project part keeps nothing.
  const doc::Document empty = read_package(package_with_parts(
      "<w:p/>", {{"vbaProject", "vbaProject.bin", ""}}, {{"word/vbaProject.bin", ""}}));
  // Not even the list of related parts is stored.
  EXPECT_TRUE(empty.vbaParts.empty());
}

}  // namespace
}  // namespace docx::read
