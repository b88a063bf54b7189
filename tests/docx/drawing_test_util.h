// Helpers of the drawing tests: fragments with every document namespace declared on their
// root, and a read context over an in-memory package.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "docx/package.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read::test {

// The fragment parsed with the document namespaces declared on its root element.
inline XmlTree xml(std::string_view fragment) {
  // Takes the first DOCUMENT_NAMESPACE_COUNT entries of the table, so the document namespaces have
  // to stand at its front.
  std::string decls;
  for (std::size_t i = 0; i < xml::DOCUMENT_NAMESPACE_COUNT; ++i)
    decls += " xmlns:" + std::string(xml::NAMESPACES[i].prefix) + "=\"" +
             std::string(xml::NAMESPACES[i].uri) + "\"";
  std::string text(fragment);
  // Finds the end of the root's name, skipping the "<" at 0: in "<w:drawing>" that is position 10.
  // The fragment must start with its root element, without a prolog or leading space, and its root
  // must not declare one of these prefixes itself, as a repeated attribute is not well-formed.
  const auto at = text.find_first_of(" />", 1);
  text.insert(at, decls);
  auto tree = parse_xml_part(text);
  EXPECT_TRUE(tree) << text;
  // A fragment that doesn't parse is reported with its full text and gives an empty tree, so the
  // test runs on.
  return tree ? std::move(*tree) : XmlTree();
}

// Values go in without escaping, so they must not hold a quote, "&" or "<".
inline std::string rel(std::string_view id, std::string_view type, std::string_view target,
                       bool external = false) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
         std::string(target) + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

inline std::string rels_part(std::string_view relationships) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         std::string(relationships) + "</Relationships>";
}

inline constexpr std::string_view kImageRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view kOleRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject";
inline constexpr std::string_view kChartRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
inline constexpr std::string_view kPackageRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
inline constexpr std::string_view kDiagramDataRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramData";
inline constexpr std::string_view kDiagramDrawingRel =
    "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing";

// A read of "word/document.xml" over a package holding the given parts; `rels` are the main
// part's relationships.
struct DrawingFixture {
  // Must stay the first member: members are built in the order of declaration, and both the
  // context and the relationships are made from the package.
  std::shared_ptr<const Package> pkg;
  ReadContext ctx;
  std::vector<Relationship> rels;

  explicit DrawingFixture(const std::vector<std::pair<std::string, std::string>>& parts)
      : pkg(make_package(parts)),
        ctx(doc::Document::create(), pkg, "word/document.xml"),
        rels(pkg->relationships("word/document.xml")) {}

  // Static, because it runs in the initialiser list before any member exists.
  static std::shared_ptr<const Package> make_package(
      const std::vector<std::pair<std::string, std::string>>& parts) {
    // A name given twice keeps its last content.
    std::map<std::string, PartBytes> map;
    for (const auto& [name, content] : parts)
      map[name] = std::make_shared<const std::vector<std::uint8_t>>(content.begin(), content.end());
    return std::make_shared<const Package>(std::move(map));
  }
};

}  // namespace docx::read::test
