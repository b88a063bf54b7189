/*
 * Carries a macro project and the parts it relates to from the package into the document's
 * vbaParts map, without looking inside them. keep_vba_project stores the project and then calls
 * carry_vba_parts, which filters the project's relationships through may_carry and writes one
 * manifest line for each part it carries. The map holds shared pointers to the bytes.
 */
#include "docx/read/vba.h"

#include <string>
#include <vector>

#include "base/ascii.h"
#include "doc/document.h"
#include "docx/log.h"

namespace docx::read {
namespace {

constexpr std::string_view kWordFolder = "word/";
// Used when the package declares no type for a part, so that the part still passes the empty-field
// test in may_carry.
constexpr std::string_view kOctetStream = "application/octet-stream";

bool ends_with_ignoring_case(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && base::ascii_iequals(s.substr(s.size() - suffix.size()), suffix);
}

bool has_line_break_or_tab(std::string_view s) {
  return s.find_first_of("\t\n\r") != std::string_view::npos;
}

// The part name with a "word/" prefix of any case written in lower case.
std::string related_name(std::string_view target) {
  // Only the folder changes: "Word/vbaData.xml" becomes "word/vbaData.xml", and "word/VbaData.xml"
  // stays as it is.
  if (target.size() >= kWordFolder.size() && base::ascii_iequals(target.substr(0, kWordFolder.size()), kWordFolder))
    return std::string(kWordFolder) + std::string(target.substr(kWordFolder.size()));
  return std::string(target);
}

bool may_carry(std::string_view project, std::string_view type, std::string_view name,
               std::string_view content_type) {
  if (!name.starts_with(kWordFolder) || name.size() == kWordFolder.size()) return false;
  if (ends_with_ignoring_case(name, ".rels")) return false;
  // The project has its own entry under kVbaProjectKey; a relationship that points back to it,
  // under either name and in any case, must not add another.
  if (base::ascii_iequals(name, project) || base::ascii_iequals(name, kVbaProjectKey)) return false;
  // Tabs separate the manifest's columns and line feeds its rows, so a field containing one would
  // shift what follows it.
  for (std::string_view field : {type, name, content_type})
    if (field.empty() || has_line_break_or_tab(field)) return false;
  return true;
}

}  // namespace

void keep_vba_project(ReadContext& ctx, std::string_view project) {
  if (!ctx.package) return;
  const PartBytes bytes = ctx.package->part_shared(project);
  if (!bytes || bytes->empty()) return;
  // The key is fixed, whatever name the project part had in the package.
  ctx.doc.vbaParts.insert_or_assign(std::string(kVbaProjectKey), bytes);
  carry_vba_parts(ctx, project);
}

void carry_vba_parts(ReadContext& ctx, std::string_view project) {
  if (!ctx.package) return;
  // Filled on first use and kept in the context for later calls.
  if (!ctx.content_types) ctx.content_types = ctx.package->content_types();
  std::string manifest;
  std::size_t carried = 0;
  for (const Relationship& rel : ctx.package->relationships(project)) {
    if (rel.external) continue;
    const std::string name = related_name(rel.target);
    const std::string_view content_type =
        ctx.content_types->content_type_of(name).value_or(kOctetStream);
    if (!may_carry(project, rel.type, name, content_type)) {
      warn(LOG_READ, "docx: not carrying VBA-related part " + name);
      continue;
    }
    // Exact names only: the part is written back under this name.
    const auto found = ctx.package->parts().find(name);
    if (found == ctx.package->parts().end() || !found->second) {
      warn(LOG_READ, "docx: VBA-related part " + name + " is missing; keeping the project without it");
      continue;
    }
    // Tested after the lookup, so refused and missing parts take up none of the 64 places; the
    // 65th usable relationship ends the loop.
    if (carried == kMaxVbaRelated) {
      warn(LOG_READ, "docx: more than 64 VBA-related parts; the rest are dropped");
      break;
    }
    manifest += rel.type;
    manifest += '\t';
    manifest += name;
    manifest += '\t';
    manifest += content_type;
    manifest += '\n';
    // Two relationships to the same part give two manifest lines and count twice, but the bytes
    // are stored once and an entry already under that name is left alone.
    ctx.doc.vbaParts.try_emplace(name, found->second);
    ++carried;
  }
  // With nothing carried, no manifest entry is added or replaced.
  if (manifest.empty()) return;
  const std::string_view text = manifest;
  ctx.doc.vbaParts.insert_or_assign(
      std::string(kVbaRelatedKey),
      std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end()));
}

}  // namespace docx::read
