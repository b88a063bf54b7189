// Helpers of the writer's tests: small documents made in memory, the parts of the package
// written for them, and the pieces of XML looked for in those parts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/zip.h"
#include "doc/document.h"
#include "docx/xml_strict.h"
#include "odt/write.h"

namespace write_fixtures {

using Bytes = std::vector<std::uint8_t>;

inline std::string part(const Bytes& package, std::string_view name) {
  auto archive = container::zip::Archive::open(package);
  if (!archive) return "<no archive>";
  auto bytes = archive->read(name, 1u << 30);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// The package of a document and its parts.
struct Written {
  Bytes bytes;
  std::string content;
  std::string styles;
  std::string meta;
  std::string manifest;

  // The body of content.xml: what office:text holds.
  std::string body() const {
    const std::size_t start = content.find("<office:text>");
    const std::size_t end = content.find("</office:text>");
    if (start == std::string::npos || end == std::string::npos) return {};
    return content.substr(start + 13, end - start - 13);
  }
};

// Nothing when the part is namespace-well-formed XML, else the first fault.
inline std::string fault_of(std::string_view xml) {
  if (xml.starts_with("<?xml")) xml.remove_prefix(xml.find("?>") + 2);
  const auto checked = docx::xml::check_strict(xml, {});
  return checked ? std::string() : checked.error();
}

// The package written for the document; every XML part of it is checked to be well formed.
inline Written write(const doc::Document& d) {
  Written w;
  auto bytes = odt::write_odt(d);
  EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().text);
  if (!bytes) return w;
  w.bytes = std::move(*bytes);
  w.content = part(w.bytes, "content.xml");
  w.styles = part(w.bytes, "styles.xml");
  w.meta = part(w.bytes, "meta.xml");
  w.manifest = part(w.bytes, "META-INF/manifest.xml");
  for (const std::string_view name : {"content.xml", "styles.xml", "meta.xml", "settings.xml", "META-INF/manifest.xml"})
    EXPECT_EQ(fault_of(part(w.bytes, name)), "") << name;
  return w;
}

inline doc::Paragraph para(std::string_view text, std::string_view style = {}) {
  doc::Paragraph p = doc::Paragraph::from_text(text, {});
  if (!style.empty()) p.props.style = std::string(style);
  return p;
}

// "kept new gone": "new " inserted under revision 0, "gone" deleted under revision 1.
inline doc::Paragraph revised_para() {
  doc::Paragraph p = para("kept ");
  doc::CharProps inserted;
  inserted.ins = 0;
  EXPECT_TRUE(p.insert_text(p.text.size(), "new ", inserted));
  doc::CharProps deleted;
  deleted.del = 1;
  EXPECT_TRUE(p.insert_text(p.text.size(), "gone", deleted));
  return p;
}

// A new document whose body is the blocks given.
inline doc::Document with_body(std::vector<doc::Block> blocks) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (doc::Block& b : blocks) d.body.push_back(doc::share_block(std::move(b)));
  return d;
}

// A new part of the kind holding one paragraph of the text; its id.
inline std::uint32_t story(doc::Document& d, doc::PartKind kind, std::string_view text) {
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(para(text)));
  return *d.add_part(kind, std::move(blocks));
}

// The paragraph with `object` placed at the end of its text.
inline doc::Paragraph with_object(doc::Paragraph p, doc::InlineObject object, const doc::CharProps& props = {}) {
  EXPECT_TRUE(p.insert_object(p.text.size(), std::move(object), props));
  return p;
}

inline std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// The start tag of the first element named `element` that holds `piece`, or empty.
inline std::string tag_with(std::string_view xml, std::string_view element, std::string_view piece) {
  const std::string open = "<" + std::string(element) + " ";
  for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    const std::size_t end = xml.find('>', at);
    const std::string_view tag = xml.substr(at, end - at + 1);
    if (tag.find(piece) != std::string_view::npos) return std::string(tag);
  }
  return {};
}

// The start tag just before the first place where `content` begins an element's content.
inline std::string tag_before(std::string_view xml, std::string_view content) {
  const std::size_t at = xml.find(">" + std::string(content));
  if (at == std::string_view::npos) return {};
  const std::size_t start = xml.rfind('<', at);
  return std::string(xml.substr(start, at - start + 1));
}

// The whole element whose start tag holds `piece` (elements of that name inside it counted).
inline std::string element_with(std::string_view xml, std::string_view element, std::string_view piece) {
  const std::string open = "<" + std::string(element);
  const std::string close = "</" + std::string(element) + ">";
  // A start tag of the element: its name followed by a blank, ">" or "/>".
  const auto starts_tag = [&](std::size_t at) {
    const char next = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
    return next == ' ' || next == '>' || next == '/';
  };
  for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    if (!starts_tag(at)) continue;
    const std::size_t tag_end = xml.find('>', at);
    if (xml.substr(at, tag_end - at).find(piece) == std::string_view::npos) continue;
    if (xml[tag_end - 1] == '/') return std::string(xml.substr(at, tag_end - at + 1));
    std::size_t depth = 1;
    std::size_t pos = tag_end + 1;
    while (depth > 0 && pos < xml.size()) {
      std::size_t next_open = xml.find(open, pos);
      while (next_open != std::string_view::npos && !starts_tag(next_open)) next_open = xml.find(open, next_open + 1);
      const std::size_t next_close = xml.find(close, pos);
      if (next_close == std::string_view::npos) return {};
      if (next_open != std::string_view::npos && next_open < next_close) {
        const std::size_t e = xml.find('>', next_open);
        if (xml[e - 1] != '/') ++depth;
        pos = e + 1;
      } else {
        --depth;
        pos = next_close + close.size();
      }
    }
    return std::string(xml.substr(at, pos - at));
  }
  return {};
}

// The value of an attribute in a start tag; empty when it has none.
inline std::string attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t end = tag.find('"', at + key.size());
  return std::string(tag.substr(at + key.size(), end - at - key.size()));
}

// The name an element of the body is styled with: the value of text:style-name in `tag`.
inline std::string style_of(std::string_view tag) { return attribute(tag, "text:style-name"); }

// The automatic or named style:style of that name in a part.
inline std::string style_element(std::string_view xml, std::string_view name) {
  return element_with(xml, "style:style", "style:name=\"" + std::string(name) + "\"");
}

}  // namespace write_fixtures
