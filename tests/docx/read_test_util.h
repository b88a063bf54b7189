// Helpers of the reader tests: WordprocessingML fragments with their namespaces declared,
// stories read through the block reader, packages written in memory and captured warnings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "docx/package.h"
#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/xml.h"
#include "warning_capture.h"

namespace docx::read::test {

inline const std::string kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"";

inline XmlTree parse_body(std::string_view inner) {
  const std::string xml = "<w:body" + kNamespaces + ">" + std::string(inner) + "</w:body>";
  auto tree = parse_xml_part(xml);
  EXPECT_TRUE(tree) << xml;
  return tree ? std::move(*tree) : XmlTree();
}

// The blocks of a body holding `inner`, read as the entry reads a story.
inline doc::Blocks read_story(ReadContext& ctx, std::string_view inner,
                              std::span<const Relationship> rels = {}) {
  const XmlTree tree = parse_body(inner);
  StoryState state;
  doc::Blocks blocks;
  read_blocks(ctx, state, tree.root(), rels, blocks, 0);
  flush_pending_marks(state, blocks);
  return blocks;
}

inline doc::Blocks read_story(std::string_view inner, std::span<const Relationship> rels = {}) {
  ReadContext ctx;
  return read_story(ctx, inner, rels);
}

// The only paragraph of a body holding `inner`.
inline doc::Paragraph read_one(ReadContext& ctx, std::string_view inner) {
  const doc::Blocks blocks = read_story(ctx, inner);
  EXPECT_EQ(blocks.size(), 1u) << inner;
  if (blocks.empty() || !blocks[0]->para()) return doc::Paragraph();
  return *blocks[0]->para();
}

inline doc::Paragraph read_one(std::string_view inner) {
  ReadContext ctx;
  return read_one(ctx, inner);
}

// The texts of the paragraphs of a block list ("<table>" for a table).
inline std::vector<std::string> texts(const doc::Blocks& blocks) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : blocks) out.push_back(b->para() ? b->para()->text : "<table>");
  return out;
}

inline std::vector<std::uint64_t> run_lengths(const doc::Paragraph& p) {
  std::vector<std::uint64_t> out;
  for (const doc::Run& r : p.runs) out.push_back(r.len);
  return out;
}

using Bytes = std::vector<std::uint8_t>;

inline Bytes zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<package::PartToWrite> parts;
  std::vector<Bytes> data;
  data.reserve(entries.size());
  for (const auto& [name, content] : entries) {
    data.emplace_back(content.begin(), content.end());
    parts.push_back({name, data.back()});
  }
  auto zip = package::write_package(parts);
  EXPECT_TRUE(zip) << (zip ? "" : zip.error().fmt());
  return zip ? *zip : Bytes{};
}

inline std::string document_xml(std::string_view body_inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document" +
         kNamespaces + "><w:body>" + std::string(body_inner) + "</w:body></w:document>";
}

inline const std::string kPackageRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

// A minimal package: package relationships and the main part holding `body_inner`.
inline Bytes package_with_body(std::string_view body_inner) {
  return zip_of({{"_rels/.rels", kPackageRels}, {"word/document.xml", document_xml(body_inner)}});
}

using log_test::WarningCapture;

}  // namespace docx::read::test
