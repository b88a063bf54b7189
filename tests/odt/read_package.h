// Small OpenDocument packages built in memory for the reader tests, and the reader run on them.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "container/zip.h"
#include "doc/block.h"
#include "doc/document.h"
#include "odt/read.h"

namespace odt_fixtures {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

inline Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

inline Bytes package(const Entries& entries) {
  std::vector<container::zip::EntryToWrite> list;
  for (const auto& [name, data] : entries) list.push_back({name, data, name != "mimetype"});
  auto archive = container::zip::write_archive(list);
  return archive ? *archive : Bytes{};
}

inline constexpr std::string_view kNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0")"
    R"( xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0")"
    R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")";

inline std::string content_xml(std::string_view body, std::string_view automatic_styles = "") {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content)";
  out += kNamespaces;
  out += "><office:automatic-styles>";
  out += automatic_styles;
  out += "</office:automatic-styles><office:body><office:text>";
  out += body;
  out += "</office:text></office:body></office:document-content>";
  return out;
}

// styles.xml of named styles, automatic styles and master pages.
inline std::string styles_xml(std::string_view styles, std::string_view automatic = "", std::string_view masters = "") {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8"?><office:document-styles)";
  out += kNamespaces;
  out += "><office:styles>";
  out += styles;
  out += "</office:styles><office:automatic-styles>";
  out += automatic;
  out += "</office:automatic-styles><office:master-styles>";
  out += masters;
  out += "</office:master-styles></office:document-styles>";
  return out;
}

// A text package of a body, with its automatic styles and further entries.
inline Bytes text_package(std::string_view body, std::string_view automatic_styles = "", Entries more = {}) {
  Entries entries{{"mimetype", bytes_of("application/vnd.oasis.opendocument.text")},
                  {"content.xml", bytes_of(content_xml(body, automatic_styles))}};
  for (auto& entry : more) entries.push_back(std::move(entry));
  return package(entries);
}

// The reader run on a package that it opens.
inline odt::Opened open(const Bytes& package) {
  auto read = odt::read_odt(package);
  EXPECT_TRUE(read) << (read ? "" : read.error().text);
  return read ? std::move(*read) : odt::Opened{};
}

inline odt::Opened read_body(std::string_view body, std::string_view automatic_styles = "", Entries more = {}) {
  return open(text_package(body, automatic_styles, std::move(more)));
}

// The body's paragraphs (tables' cells' ones included) in order.
inline std::vector<const doc::Paragraph*> paragraphs(const doc::Blocks& blocks) {
  std::vector<const doc::Paragraph*> out;
  for (const doc::BlockPtr& block : blocks) doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) { out.push_back(&p); });
  return out;
}

// The texts of a story's paragraphs, objects as U+FFFC.
inline std::vector<std::string> texts(const doc::Blocks& blocks) {
  std::vector<std::string> out;
  for (const doc::Paragraph* p : paragraphs(blocks)) out.push_back(p->text);
  return out;
}

// The pieces of a paragraph's text whose runs satisfy `wanted`, joined.
template <class Wanted>
std::string text_where(const doc::Paragraph& p, Wanted wanted) {
  std::string out;
  std::size_t at = 0;
  for (const doc::Run& run : p.runs) {
    if (wanted(run.props)) out += p.text.substr(at, run.len);
    at += run.len;
  }
  return out;
}

// The objects of a kind in a story, in order.
template <class T>
std::vector<T> objects(const doc::Blocks& blocks) {
  std::vector<T> out;
  for (const doc::Paragraph* p : paragraphs(blocks))
    for (const doc::InlineObject& o : p->objects)
      if (const T* t = o.get_if<T>()) out.push_back(*t);
  return out;
}

}  // namespace odt_fixtures
