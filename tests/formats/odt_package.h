// Small OpenDocument packages built in memory for the reader tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "container/zip.h"

namespace odt_fixtures {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

// Copies char by char, so bytes above 0x7F keep their bits. A plain literal ends at its first zero
// byte; text that holds one has to come as a std::string made with its length.
inline Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Writes the entries in the order given. The flag is false for the mimetype entry alone, which
// OpenDocument wants stored uncompressed. A failed write gives empty bytes, and the test then
// fails at reading.
inline Bytes package(const Entries& entries) {
  std::vector<container::zip::EntryToWrite> list;
  for (const auto& [name, data] : entries) list.push_back({name, data, name != "mimetype"});
  auto archive = container::zip::write_archive(list);
  return archive ? *archive : Bytes{};
}

// Both arguments go in unescaped, so a caller writes its own markup and entities, or leaves them
// broken on purpose. The styles stand before the body that uses them.
inline std::string content_xml(std::string_view body, std::string_view automatic_styles = "") {
  std::string out =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
      R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
      R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
      R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
      R"(xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">)";
  out += "<office:automatic-styles>";
  out += automatic_styles;
  out += "</office:automatic-styles><office:body><office:text>";
  out += body;
  out += "</office:text></office:body></office:document-content>";
  return out;
}

// A text package of a body, with optional styles.xml, meta.xml and further entries.
inline Bytes text_package(std::string_view body, std::string_view automatic_styles = "", Entries more = {}) {
  // The mimetype entry goes first, as OpenDocument asks; further entries follow content.xml in the
  // caller's order.
  Entries entries{{"mimetype", bytes_of("application/vnd.oasis.opendocument.text")},
                  {"content.xml", bytes_of(content_xml(body, automatic_styles))}};
  for (auto& entry : more) entries.push_back(std::move(entry));
  return package(entries);
}

}  // namespace odt_fixtures
