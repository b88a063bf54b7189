/*
 * Builds the record of an embedded object from its element and brings the package parts it depends
 * on into the document. read_embedded_object gathers the ids used in the markup, resolves them
 * against the given relationships and passes internal targets to carry_part_tree, which walks
 * outwards and takes in one part at a time through carry_part. The bytes go to ctx.doc.vbaParts,
 * while ctx.embedded_parts holds content types and relationships and also tells which parts are
 * already carried. The markup is produced last, once the ids have resolved.
 */
#include "docx/read/embed.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "base/ascii.h"
#include "doc/document.h"
#include "docx/log.h"

namespace docx::read {
namespace {

constexpr int kMaxIdDepth = 256;
constexpr std::string_view kOctetStream = "application/octet-stream";

bool has_control(std::string_view s) { return s.find_first_of("\t\n\r") != std::string_view::npos; }

// Besides empty names and names with a tab or line break, this turns away the package's own
// bookkeeping parts and the part now being read, compared in ASCII lower case. An object that
// links back to its own part therefore does not pull that part in.
bool refused_name(const ReadContext& ctx, std::string_view part) {
  if (part.empty() || has_control(part)) return true;
  const std::string lower = base::ascii_lowered(part);
  if (lower.ends_with(".rels") || lower == "[content_types].xml") return true;
  return lower == base::ascii_lowered(ctx.part_name);
}

doc::EmbeddedRelationship to_model(const Relationship& r) {
  return doc::EmbeddedRelationship{r.id, r.type, r.target, r.external};
}

}  // namespace

bool collect_relationship_ids(const XmlElement& e, int level, std::vector<std::string>& ids) {
  if (level > kMaxIdDepth) return true;
  for (const XmlAttr& a : e.attrs) {
    if (!a.name.starts_with("r:") && a.name != "o:relid") continue;
    // Repeats are skipped before the limit is tested, so 64 distinct ids followed by a repeated
    // one still succeed.
    if (std::find(ids.begin(), ids.end(), a.value) != ids.end()) continue;
    if (ids.size() == kMaxObjectRelationships) return false;
    ids.emplace_back(a.value);
  }
  for (const XmlNode& n : e.children) {
    if (const XmlElement* c = n.element())
      if (!collect_relationship_ids(*c, level + 1, ids)) return false;
  }
  return true;
}

std::optional<std::string> standalone_xml(const XmlElement& e) {
  std::string written;
  e.write_xml(written);
  // The length of "<" plus the element name, 9 bytes for "<w:object"; the namespace declarations
  // are inserted at this point, ahead of the element's own attributes.
  const std::size_t head = 1 + e.name.size();
  if (written.size() < head) return std::nullopt;
  // A UTF-8 continuation byte here means the cut would fall inside a character.
  if (head < written.size() && (static_cast<unsigned char>(written[head]) & 0xC0) == 0x80)
    return std::nullopt;
  std::string out;
  out.reserve(written.size() + 2'048);
  out.append(written, 0, head);
  for (std::size_t i = 0; i < xml::DOCUMENT_NAMESPACE_COUNT; ++i) {
    const xml::Namespace& ns = xml::NAMESPACES[i];
    out += " xmlns:";
    out += ns.prefix;
    out += "=\"";
    xml::escape_into(out, ns.uri);
    out += '"';
  }
  out.append(written, head, std::string::npos);
  if (out.size() > kMaxObjectMarkup) return std::nullopt;
  return out;
}

bool carry_part(ReadContext& ctx, std::string_view part) {
  if (refused_name(ctx, part)) {
    warn(LOG_EMBED, fmt::format("docx: not carrying part {} for an embedded object", part));
    return false;
  }
  if (ctx.embedded_parts.size() >= kMaxCarriedParts) {
    warn(LOG_EMBED, fmt::format("docx: more than {} parts for embedded objects; the rest are dropped",
                                kMaxCarriedParts));
    return false;
  }
  PartBytes bytes = ctx.package ? ctx.package->part_shared(part) : nullptr;
  if (!bytes) {
    warn(LOG_EMBED, fmt::format("docx: part {} of an embedded object is missing", part));
    return false;
  }
  // Loaded with the first carried part and kept in ctx for the later ones. Bytes were found above,
  // so ctx.package is not null here.
  if (!ctx.content_types) ctx.content_types = ctx.package->content_types();
  std::string type(kOctetStream);
  if (const auto t = ctx.content_types->content_type_of(part); t && !has_control(*t))
    type = std::string(*t);
  ctx.doc.vbaParts.try_emplace(std::string(part), std::move(bytes));
  // The relationships start out empty; carry_part_tree fills them in when it takes the part off
  // its stack.
  ctx.embedded_parts.insert_or_assign(std::string(part), package::ManifestPart{std::move(type), {}});
  return true;
}

bool carry_part_tree(ReadContext& ctx, std::string_view part) {
  if (ctx.embedded_parts.contains(std::string(part))) return true;
  if (!carry_part(ctx, part)) return false;
  std::vector<std::string> stack{std::string(part)};
  while (!stack.empty()) {
    const std::string name = std::move(stack.back());
    stack.pop_back();
    std::vector<Relationship> kept;
    std::set<std::string, std::less<>> kept_ids;
    for (Relationship& r : ctx.package->relationships(name)) {
      if (kept.size() == kMaxKeptRelationships) {
        warn(LOG_EMBED,
             fmt::format("docx: part {} has more than {} relationships; the rest are dropped", name,
                         kMaxKeptRelationships));
        break;
      }
      if (has_control(r.id) || has_control(r.type) || has_control(r.target)) continue;
      if (kept_ids.contains(r.id)) continue;
      // A target enters embedded_parts before it is pushed, so a cycle such as A to B and back to
      // A ends: the second meeting keeps the relationship but pushes nothing.
      if (!r.external && !ctx.embedded_parts.contains(r.target)) {
        if (!carry_part(ctx, r.target)) continue;
        stack.push_back(r.target);
      }
      // The id is noted only when its relationship is kept, so a later entry with the same id can
      // still take the place of one whose target could not be carried.
      kept_ids.insert(r.id);
      kept.push_back(std::move(r));
    }
    // Looked up after the loop because carry_part inserts into the same map while the loop runs.
    if (const auto it = ctx.embedded_parts.find(name); it != ctx.embedded_parts.end())
      it->second.relationships = std::move(kept);
  }
  return true;
}

doc::Shared<doc::EmbeddedObject> read_embedded_object(ReadContext& ctx, const XmlElement& e,
                                                      std::span<const Relationship> rels,
                                                      std::span<const std::string> extra_ids) {
  std::vector<std::string> ids;
  if (!collect_relationship_ids(e, 0, ids)) return {};
  doc::EmbeddedObject record;
  for (const std::string& id : ids) {
    const Relationship* r = package::rel_by_id(rels, id);
    // Ids named by the markup must resolve, since the markup refers to them; one failure drops the
    // whole record. The extra ids below are optional: a missing, external or uncarried one is just
    // skipped.
    if (!r) return {};
    if (!r->external && !carry_part_tree(ctx, r->target)) return {};
    record.relationships.push_back(to_model(*r));
  }
  for (const std::string& id : extra_ids) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
    const Relationship* r = package::rel_by_id(rels, id);
    if (!r || r->external || !carry_part_tree(ctx, r->target)) continue;
    record.relationships.push_back(to_model(*r));
  }
  auto markup = standalone_xml(e);
  if (!markup) return {};
  record.markup = std::move(*markup);
  return doc::Shared<doc::EmbeddedObject>(std::move(record));
}

}  // namespace docx::read
