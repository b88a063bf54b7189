// Package bookkeeping of the writer: relationship lists with their ids, the list of parts in
// zip order, the content-type overrides and defaults, and the XML of ".rels" parts and of
// "[Content_Types].xml".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doc/document_fwd.h"
#include "docx/package.h"

namespace docx::write {

// Relationship types, by the last segment of their URI.
namespace rel_type {
inline constexpr std::string_view kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr std::string_view kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr std::string_view kCustomProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
inline constexpr std::string_view kStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view kNumbering =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr std::string_view kSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view kTheme =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr std::string_view kComments =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr std::string_view kCommentsExtended =
    "http://schemas.microsoft.com/office/2011/relationships/commentsExtended";
inline constexpr std::string_view kFootnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
inline constexpr std::string_view kEndnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";
inline constexpr std::string_view kHeader =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr std::string_view kFooter =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr std::string_view kHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr std::string_view kImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view kVbaProject =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
}  // namespace rel_type

// The content types of the word-processing parts share this prefix and end in "+xml".
inline constexpr std::string_view kWordprocessingPrefix =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.";
// kWordprocessingPrefix + kind + "+xml".
std::string wordprocessing_type(std::string_view kind);

// The relationships of one part, or of the package: records in the order added, ids "rId1",
// "rId2" … by position, and an index that gives an equal relationship its existing id.
class Relationships {
 public:
  const std::vector<Relationship>& list() const { return list_; }
  bool empty() const { return list_.empty(); }

  // Appends the record under a given id unless a record already has that id. The record is
  // not indexed, but counts for the numbers of later ids.
  void add_with_id(std::string id, std::string type, std::string target, bool external);

 private:
  friend std::string add_relationship(Relationships& rels, std::string_view type,
                                      std::string_view target, bool external);
  std::vector<Relationship> list_;
  std::unordered_map<std::string, std::size_t> index_;  // consulted only, never walked
};

// The id of the relationship (type, target, external), added when new. Type and target
// compare as exact bytes.
std::string add_relationship(Relationships& rels, std::string_view type, std::string_view target,
                             bool external = false);

// The bytes of a ".rels" part holding the records in order.
std::string write_rels(const std::vector<Relationship>& records);

// One zip entry: generated text, or stored bytes shared with the document.
struct PackagePart {
  std::string name;  // without a leading '/'
  std::string text;
  doc::SharedBytes bytes;

  std::span<const std::uint8_t> data() const;
};

// The package under construction.
struct PackageLists {
  std::vector<PackagePart> parts;
  std::vector<std::pair<std::string, std::string>> overrides;  // ("/" + part name, type)
  std::map<std::string, std::string> extensions;                // lower-cased extension -> type
};

// Appends the part's ".rels" part (when it has relationships), the part and its override.
void add_part(PackageLists& lists, std::string name, std::string bytes,
              std::string_view content_type, const Relationships& rels);

// The content type of a file name (or bare extension) by its extension; pictures are known,
// everything else is "application/octet-stream".
std::string_view content_type_for(std::string_view name);

// "[Content_Types].xml": the rels and xml defaults, the extension map, then the overrides.
std::string content_types_xml(const PackageLists& lists);

}  // namespace docx::write
