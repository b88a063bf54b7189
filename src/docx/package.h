// The Open Packaging Conventions layer: a ZIP archive opened under fixed size limits into
// named parts, with content types and relationships; and the package writer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/zip.h"
#include "docx/error.h"
#include "docx/xml.h"

namespace docx {

using PartBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One relationship of a part.
struct Relationship {
  std::string id;
  std::string type;    // empty when absent
  std::string target;  // internal: the resolved part name; external: the raw target
  bool external = false;

  friend bool operator==(const Relationship&, const Relationship&) = default;
};

struct ContentTypes {
  std::map<std::string, std::string> defaults;   // lower-cased extension without the dot
  std::map<std::string, std::string> overrides;  // lower-cased part name without leading '/'

  std::optional<std::string_view> content_type_of(std::string_view part_name) const;
};

// An opened package: part name (leading '/' removed, case kept) to bytes, ordered by name.
class Package {
 public:
  Package() = default;
  explicit Package(std::map<std::string, PartBytes> parts) : parts_(std::move(parts)) {}

  // The part of exactly that name (leading '/' ignored), else the first whose name matches
  // with ASCII case ignored.
  std::optional<std::span<const std::uint8_t>> part(std::string_view name) const;
  // The same lookup, sharing the bytes.
  PartBytes part_shared(std::string_view name) const;
  // Nothing for a missing part, else the parsed tree or its error.
  std::optional<DocxResult<XmlTree>> xml_part(std::string_view name) const;
  // Parsed from "[Content_Types].xml" on each call; empty when missing or unreadable.
  ContentTypes content_types() const;
  // The relationships of a part ("" for the package's own), in document order.
  std::vector<Relationship> relationships(std::string_view source) const;

  const std::map<std::string, PartBytes>& parts() const { return parts_; }

 private:
  const PartBytes* find(std::string_view name) const;
  std::map<std::string, PartBytes> parts_;
};

// The flavour of a package, chosen by file extension.
struct DocxKind {
  enum Value : std::uint8_t { Document, MacroDocument, Template, MacroTemplate };
  Value value = Document;

  constexpr DocxKind() = default;
  constexpr DocxKind(Value v) : value(v) {}
  // "docx", "docm", "dotx", "dotm" in any ASCII case; anything else gives nothing.
  static std::optional<DocxKind> from_extension(std::string_view extension);

  friend constexpr bool operator==(DocxKind, DocxKind) = default;
};

namespace package {

// Fixed limits of opening. Tests may pass smaller ones; the reader always uses these.
struct Limits {
  std::uint64_t entries = 20'000;
  std::uint64_t part = 268'435'456;
  std::uint64_t total = 536'870'912;
  std::uint64_t first_buffer = 16'777'216;
};

// Large packages are inflated on the worker threads; the package, its warnings and its
// failures are those of reading the entries one by one in archive order.
DocxResult<Package> open(std::span<const std::uint8_t> bytes, const Limits& limits = {});
// The same over a source, such as a file read in place.
DocxResult<Package> open(const container::zip::Source& source, const Limits& limits = {});

bool rel_type_matches(std::string_view type, std::string_view wanted);
const Relationship* rel_by_id(std::span<const Relationship> rels, std::string_view id);

// The relationships part of a source part: "word/_rels/document.xml.rels", "_rels/.rels".
std::string relationships_part_name(std::string_view source);
// The relationships of `source` from its relationships part as parsed (what Package::xml_part
// answers for it): empty when missing; when it does not parse, empty with its warning.
std::vector<Relationship> relationships_from(std::string_view source, const std::optional<DocxResult<XmlTree>>& parsed);
// The relationships of `source` held by the root of its parsed relationships part.
std::vector<Relationship> relationships_in(std::string_view source, const XmlElement& root);
// A relationship target resolved against the source part's folder.
std::string resolve_target(std::string_view source, std::string_view target);

// What the manifest of kept embedded parts records about one part.
struct ManifestPart {
  std::string content_type;
  std::vector<Relationship> relationships;
};
// Lines "P\t{part}\t{type}\n", then "R\t{part}\t{id}\t{type}\t{target}\t{E|I}\n".
std::string parts_manifest(const std::map<std::string, ManifestPart>& parts);
inline constexpr std::string_view MANIFEST_KEY = "scrivano:embedded.parts";

// One part to write: its name and bytes, borrowed for the call.
struct PartToWrite {
  std::string_view name;
  std::span<const std::uint8_t> bytes;
};
// The archive bytes of the parts in the given order: pictures (.png .jpg .jpeg .gif .webp)
// stored, everything else DEFLATE level 6, all dated 1980-01-01 00:00, no permissions, no
// ZIP64. The same list always gives the same bytes.
DocxResult<std::vector<std::uint8_t>> write_package(std::span<const PartToWrite> parts);

// The relationship target leading from one part to another ("media/image1.png").
std::string relative_target(std::string_view source, std::string_view target);

}  // namespace package
}  // namespace docx
