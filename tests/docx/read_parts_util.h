// Helpers of the tests of the document-level part readers: packages whose main part
// relates to further parts, and read contexts over packages held in memory.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/read/context.h"
#include "read_test_util.h"

namespace docx::read::test {

// Namespaces of the parts around the main part.
inline const std::string kPartNamespaces =
    kNamespaces +
    " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
    " xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

// A root element of a part with the namespaces declared.
inline std::string part_xml(std::string_view root, std::string_view inner,
                            std::string_view root_attrs = {}) {
  std::string s = "<" + std::string(root) + kPartNamespaces;
  if (!root_attrs.empty()) s += " " + std::string(root_attrs);
  return s + ">" + std::string(inner) + "</" + std::string(root) + ">";
}

// A relationship of the main part: the last segment of its type, its target (relative to
// word/) and, unless external or empty, the part's content.
struct RelatedPart {
  std::string type;
  std::string target;
  std::string content;
  bool external = false;
};

inline std::string relationships_xml(const std::vector<RelatedPart>& rels) {
  std::string s =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < rels.size(); ++i) {
    s += "<Relationship Id=\"rId" + std::to_string(i + 1) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         rels[i].type + "\" Target=\"" + rels[i].target + "\"";
    if (rels[i].external) s += " TargetMode=\"External\"";
    s += "/>";
  }
  return s + "</Relationships>";
}

// A package whose main part holds `body_inner` and relates to the given parts; `extra` adds
// further entries as they stand.
inline Bytes package_with_parts(std::string_view body_inner, const std::vector<RelatedPart>& rels,
                                std::vector<std::pair<std::string, std::string>> extra = {}) {
  std::vector<std::pair<std::string, std::string>> entries{
      {"_rels/.rels", kPackageRels},
      {"word/document.xml", document_xml(body_inner)},
      {"word/_rels/document.xml.rels", relationships_xml(rels)}};
  for (const RelatedPart& r : rels)
    if (!r.external && !r.content.empty()) entries.emplace_back("word/" + r.target, r.content);
  for (auto& e : extra) entries.push_back(std::move(e));
  return zip_of(entries);
}

inline doc::Document read_package(const Bytes& bytes) {
  auto d = read_docx(bytes);
  EXPECT_TRUE(d) << (d ? "" : d.error().fmt());
  return d ? std::move(*d) : doc::Document();
}

// A context reading from a package of the given parts, like the entry's, with a fresh
// document whose body is empty.
inline ReadContext context_with(const std::vector<std::pair<std::string, std::string>>& parts) {
  std::map<std::string, PartBytes> map;
  for (const auto& [name, content] : parts)
    map.emplace(name, std::make_shared<const std::vector<std::uint8_t>>(content.begin(), content.end()));
  doc::Document fresh = doc::Document::create();
  fresh.body.clear();
  return ReadContext(std::move(fresh), std::make_shared<const Package>(std::move(map)),
                     "word/document.xml");
}

inline Bytes fixture_bytes(std::string_view name) {
  std::ifstream in(std::string(HALCYON_TEST_DATA) + "/" + std::string(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The objects of a paragraph by their type names.
inline std::vector<std::string> object_types(const doc::Paragraph& p) {
  std::vector<std::string> out;
  for (const doc::InlineObject& o : p.objects) out.emplace_back(o.type_name());
  return out;
}

inline const std::string kPh(doc::kObjectPlaceholder);

}  // namespace docx::read::test
