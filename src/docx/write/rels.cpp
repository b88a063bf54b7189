/*
 * Collects the relationships and parts of the package and turns them into the XML of the ".rels"
 * parts and the content-type list. add_relationship hands out ids while a part's content is being
 * written, so the finished list can be given to add_part, which stores the ".rels" part next to
 * the part itself. content_types_xml reads the overrides and extensions gathered in PackageLists,
 * so it has to run after the last part is added.
 */
#include "docx/write/rels.h"

#include <array>

#include "base/ascii.h"
#include "docx/xml.h"

namespace docx::write {
namespace {

constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypesNs =
    "http://schemas.openxmlformats.org/package/2006/content-types";

std::string index_key(std::string_view type, std::string_view target, bool external) {
  std::string key;
  key.reserve(type.size() + target.size() + 2);
  key.append(type);
  // The zero byte keeps type and target apart; without it "ab" + "c" and "a" + "bc" would give the
  // same key.
  key.push_back('\0');
  key.append(target);
  key.push_back(external ? 'E' : 'I');
  return key;
}

}  // namespace

std::string wordprocessing_type(std::string_view kind) {
  std::string out(kWordprocessingPrefix);
  out.append(kind);
  out.append("+xml");
  return out;
}

void Relationships::add_with_id(std::string id, std::string type, std::string target,
                                bool external) {
  // On a duplicate id the first record stays and the new one is dropped without notice.
  for (const Relationship& r : list_)
    if (r.id == id) return;
  list_.push_back({std::move(id), std::move(type), std::move(target), external});
}

std::string add_relationship(Relationships& rels, std::string_view type, std::string_view target,
                             bool external) {
  std::string key = index_key(type, target, external);
  if (const auto it = rels.index_.find(key); it != rels.index_.end())
    return rels.list_[it->second].id;
  std::string id = "rId" + std::to_string(rels.list_.size() + 1);
  // The index stores positions, not pointers, because list_ may reallocate. The size before
  // push_back is the new record's position, so this line must come first; with three records
  // present, the position is 3 and the id "rId4".
  rels.index_.emplace(std::move(key), rels.list_.size());
  rels.list_.push_back({id, std::string(type), std::string(target), external});
  return id;
}

std::string write_rels(const std::vector<Relationship>& records) {
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "Relationships", {{"xmlns", kRelationshipsNs}});
  for (const Relationship& r : records) {
    // TargetMode is left out for internal targets, since internal is the default of the format.
    if (r.external) {
      xml::empty_tag(out, "Relationship",
                     {{"Id", r.id}, {"Type", r.type}, {"Target", r.target}, {"TargetMode", "External"}});
    } else {
      xml::empty_tag(out, "Relationship", {{"Id", r.id}, {"Type", r.type}, {"Target", r.target}});
    }
  }
  xml::close_tag(out, "Relationships");
  return out;
}

std::span<const std::uint8_t> PackagePart::data() const {
  // Stored bytes win over text whenever the pointer is set, even if they are empty. The span is
  // valid only while the part and its bytes live.
  if (bytes) return {bytes->data(), bytes->size()};
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void add_part(PackageLists& lists, std::string name, std::string bytes,
              std::string_view content_type, const Relationships& rels) {
  if (!rels.empty()) {
    const auto slash = name.rfind('/');
    // "word/document.xml" gives "word/_rels/document.xml.rels"; a name without a slash gives
    // "_rels/" + name + ".rels". The ".rels" part needs no override, as the default for its
    // extension covers it.
    std::string rels_name = slash == std::string::npos
                                ? "_rels/" + name + ".rels"
                                : name.substr(0, slash) + "/_rels/" + name.substr(slash + 1) + ".rels";
    lists.parts.push_back({std::move(rels_name), write_rels(rels.list()), nullptr});
  }
  // Uses the name before the next line moves it away.
  lists.overrides.emplace_back("/" + name, std::string(content_type));
  lists.parts.push_back({std::move(name), std::move(bytes), nullptr});
}

std::string_view content_type_for(std::string_view name) {
  const auto dot = name.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
  // The longest known extension has four letters, so longer ones are turned away before the
  // lower-casing. A name ending in a dot has an empty extension and ends here too.
  if (ext.empty() || ext.size() > 4) return "application/octet-stream";
  const std::string lower = base::ascii_lowered(ext);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {"png", "image/png"},   {"jpg", "image/jpeg"},    {"jpe", "image/jpeg"},
      {"jpeg", "image/jpeg"}, {"gif", "image/gif"},     {"bmp", "image/bmp"},
      {"tif", "image/tiff"},  {"tiff", "image/tiff"},   {"webp", "image/webp"},
      {"svg", "image/svg+xml"}, {"emf", "image/x-emf"}, {"wmf", "image/x-wmf"},
      {"ico", "image/x-icon"},
  }};
  for (const auto& [e, type] : kTypes)
    if (e == lower) return type;
  return "application/octet-stream";
}

std::string content_types_xml(const PackageLists& lists) {
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "Types", {{"xmlns", kContentTypesNs}});
  xml::empty_tag(out, "Default",
                 {{"Extension", "rels"},
                  {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}});
  xml::empty_tag(out, "Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}});
  for (const auto& [ext, type] : lists.extensions) {
    // Both defaults are already written above, and a package may declare an extension only once.
    if (ext == "xml" || ext == "rels") continue;
    xml::empty_tag(out, "Default", {{"Extension", ext}, {"ContentType", type}});
  }
  for (const auto& [name, type] : lists.overrides)
    xml::empty_tag(out, "Override", {{"PartName", name}, {"ContentType", type}});
  xml::close_tag(out, "Types");
  return out;
}

}  // namespace docx::write
