/*
 * Turns an object's kept markup into text for the part being written, and queues the package parts
 * behind that markup. EmbedState holds what one save shares: the names taken, the parts queued so
 * far, the renames of first copies and two budgets. write_embedded_object parses the markup,
 * checks that its relationship ids can be resolved, has copy_part walk the parts they lead to, and
 * then uses one old-to-new id map for both diagram data and markup. An object that cannot be
 * completed yields none, with a warning where the budget or a part is the cause.
 */
#include "docx/write/embed.h"

#include <algorithm>
#include <limits>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "docx/log.h"
#include "docx/write/context.h"
#include "docx/write/kept_markup.h"

namespace docx::write::embed {
namespace {

// The collecting and the renaming walk share this limit, so the ids checked before writing are the
// ones that get renamed. The root counts as depth 0.
constexpr int kMaxTreeDepth = 256;
constexpr std::string_view kDocumentPart = "word/document.xml";
constexpr std::string_view kOctetStream = "application/octet-stream";

// Calls `fn(fields)` for every line of the text (invalid UTF-8 replaced, a CR before the LF
// dropped), split at tabs.
template <class F>
void for_each_line(std::span<const std::uint8_t> bytes, F&& fn) {
  // The fields are views into this local string, so a callback has to copy whatever it keeps. Text
  // ending in a line feed gives no extra empty line, while an empty line in the middle arrives as
  // one empty field.
  const std::string text = base::utf8::lossy(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    fields.clear();
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    // A callback returning false ends the walk; true moves on to the next line, also for a line it
    // ignored.
    if (!fn(std::span<const std::string_view>(fields))) return;
    start = end + 1;
  }
}

bool is_rel_attr(std::string_view name) { return name.starts_with("r:") || name == "o:relid"; }

// Walks in document order and appends an id only on first sight. The set holds views of the
// attribute values, so the tree must stay unchanged while it is in use.
void collect_ids(const XmlElement& e, int depth, std::unordered_set<std::string_view>& seen,
                 std::vector<std::string>& ids) {
  if (depth > kMaxTreeDepth) return;
  for (const XmlAttr& a : e.attrs)
    if (is_rel_attr(a.name) && seen.insert(a.value).second) ids.emplace_back(a.value);
  for (const XmlNode& n : e.children)
    if (const XmlElement* c = n.element()) collect_ids(*c, depth + 1, seen, ids);
}

void rename_ids(XmlElement& e, XmlArena& arena, const std::map<std::string, std::string, std::less<>>& ids,
                int depth) {
  if (depth > kMaxTreeDepth) return;
  for (XmlAttr& a : e.attrs) {
    if (!is_rel_attr(a.name)) continue;
    // Each value is looked up once and replaced once, so a map that swaps two ids (rId1 to rId2
    // and rId2 to rId1) works without chaining. The new text goes into the arena because the tree
    // outlives this call.
    if (const auto it = ids.find(a.value); it != ids.end()) a.value = arena.store(it->second);
  }
  for (XmlNode& n : e.children)
    if (XmlElement* c = n.element()) rename_ids(*c, arena, ids, depth + 1);
}

// Compares against the maximum minus b, since a + b itself would wrap around before it could be
// tested.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                          : a + b;
}

}  // namespace

PartsList parse_parts_list(std::span<const std::uint8_t> bytes) {
  PartsList parts;
  std::unordered_set<std::string> ids;  // source + '\t' + id of every kept relationship; consulted only
  for_each_line(bytes, [&](std::span<const std::string_view> f) {
    if (f.size() == 3 && f[0] == "P") {
      // The first line for a name wins; a repeated one changes neither its type nor its
      // relationships.
      if (parts.size() < kMaxListedParts && !parts.contains(f[1]))
        parts.emplace(std::string(f[1]), KeptPartInfo{std::string(f[2]), {}});
    } else if (f.size() == 6 && f[0] == "R") {
      const auto source = parts.find(f[1]);
      // Returning true skips just this line. A relationship therefore has to follow the P line of
      // its source.
      if (source == parts.end()) return true;
      auto& rels = source->second.relationships;
      if (rels.size() >= kMaxPartRelationships) return true;
      // Fields were split at tabs and cannot contain one, so joining source and id with a tab
      // gives a distinct key for each pair.
      std::string key(f[1]);
      key.push_back('\t');
      key.append(f[2]);
      if (ids.insert(std::move(key)).second)
        rels.push_back({std::string(f[2]), std::string(f[3]), std::string(f[4]), f[5] == "E"});
    }
    return true;
  });
  return parts;
}

bool is_generated_name(std::string_view lower) {
  return lower.ends_with(".rels") || lower.starts_with("docprops/") || lower.starts_with("_rels/") ||
         ((lower.starts_with("word/header") || lower.starts_with("word/footer")) &&
          lower.ends_with(".xml"));
}

// Works on the raw bytes instead of parsing, so everything outside the matched values is carried
// over byte for byte. With rId3 mapped to rId12, relId="rId3" becomes relId="rId12"; a value not
// in the map stays as it is.
std::string rewrite_diagram_rel_ids(std::span<const std::uint8_t> bytes,
                                    const std::map<std::string, std::string, std::less<>>& ids) {
  constexpr std::string_view kMarker = "relId=\"";
  const std::string_view in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(in.size());
  std::size_t at = 0;
  for (std::size_t hit = in.find(kMarker); hit != std::string_view::npos; hit = in.find(kMarker, at)) {
    const std::size_t value_start = hit + kMarker.size();
    out.append(in.substr(at, value_start - at));
    std::size_t value_end = in.find('"', value_start);
    // Without a closing quote the value runs to the end of the input, and the final append then
    // adds nothing.
    if (value_end == std::string_view::npos) value_end = in.size();
    const std::string_view value = in.substr(value_start, value_end - value_start);
    const auto it = base::utf8::is_valid(value) ? ids.find(value) : ids.end();
    out.append(it != ids.end() ? std::string_view(it->second) : value);
    // Resumes at the closing quote, which is copied along with the next stretch of text.
    at = value_end;
  }
  out.append(in.substr(at));
  return out;
}

std::vector<std::string> collect_rel_ids(const XmlElement& element) {
  std::vector<std::string> ids;
  std::unordered_set<std::string_view> seen;  // consulted only
  collect_ids(element, 0, seen, ids);
  return ids;
}

void rename_rel_ids(XmlElement& element, XmlArena& arena,
                    const std::map<std::string, std::string, std::less<>>& ids) {
  rename_ids(element, arena, ids, 0);
}

// The store is held by reference, so the document has to outlive this state. Names the writer uses
// itself are reserved up front, in lower case because unique_name compares lower-cased names.
EmbedState::EmbedState(const doc::Document& document) : store_(document.vbaParts) {
  if (const auto it = store_.find(std::string(kPartsListKey)); it != store_.end() && it->second)
    parts_ = parse_parts_list(*it->second);
  for (const std::string_view name :
       {"word/document.xml", "word/styles.xml", "word/numbering.xml", "word/settings.xml",
        "word/theme/theme1.xml", "word/footnotes.xml", "word/endnotes.xml", "word/comments.xml",
        "word/commentsextended.xml", "[content_types].xml", "word/vbaproject.bin"})
    taken_.emplace(name);
  if (const auto it = store_.find(std::string(kVbaRelatedKey)); it != store_.end() && it->second) {
    for_each_line(*it->second, [&](std::span<const std::string_view> f) {
      // The second field of each line is reserved too, so no copied part can take the name of one
      // listed there.
      if (f.size() >= 2) taken_.insert(base::ascii_lowered(f[1]));
      return true;
    });
  }
}

std::optional<std::string> EmbedState::unique_name(std::string_view name) {
  const std::string lower = base::ascii_lowered(name);
  // Every numbered form of a generated name is generated too: give up at once.
  if (is_generated_name(lower)) return std::nullopt;
  if (!taken_.contains(lower)) {
    taken_.insert(lower);
    return std::string(name);
  }
  const std::size_t slash = name.rfind('/');
  const std::size_t file = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  // A dot counts as the start of an extension only after the first character of the file name.
  // "a.b/data" therefore becomes "a.b/data_2", not "a_2.b/data".
  const bool has_ext = dot != std::string_view::npos && dot > file;
  const std::string_view stem = has_ext ? name.substr(0, dot) : name;
  const std::string_view ext = has_ext ? name.substr(dot) : std::string_view();
  // The counter belongs to the requested name and survives between calls, so later requests go on
  // from the last number tried. It starts at 1 and is raised before use, which makes "_2" the
  // first suffix: a taken "word/charts/chart1.xml" gives "word/charts/chart1_2.xml".
  std::uint32_t& counter = counters_.try_emplace(std::string(name), 1).first->second;
  for (std::uint32_t tries = 0; tries < kMaxNameTries; ++tries) {
    if (counter == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    ++counter;
    std::string candidate(stem);
    candidate.push_back('_');
    candidate.append(std::to_string(counter));
    candidate.append(ext);
    std::string candidate_lower = base::ascii_lowered(candidate);
    if (is_generated_name(candidate_lower) || taken_.contains(candidate_lower)) continue;
    taken_.insert(std::move(candidate_lower));
    return candidate;
  }
  return std::nullopt;
}

// Both halves are needed: the list supplies type and relationships, the store supplies the bytes.
bool EmbedState::is_kept(std::string_view name) const {
  if (!parts_.contains(name)) return false;
  const auto it = store_.find(std::string(name));
  return it != store_.end() && it->second != nullptr;
}

std::uint64_t EmbedState::estimate_size(std::span<const std::string> names) const {
  std::uint64_t total = 0;
  std::unordered_set<std::string_view> seen;  // consulted only
  std::vector<std::string_view> stack;
  const auto visit = [&](std::string_view name) {
    // Marking a name on discovery counts shared parts once and ends cycles. Past the limit further
    // names are ignored, so the sum then covers only those already seen.
    if (seen.size() >= kMaxEstimatedNames || !seen.insert(name).second) return;
    stack.push_back(name);
  };
  for (const std::string& n : names) visit(n);
  while (!stack.empty()) {
    const std::string_view name = stack.back();
    stack.pop_back();
    if (const auto it = store_.find(std::string(name)); it != store_.end() && it->second)
      total = saturating_add(total, it->second->size());
    // The overhead is added even for a name without bytes. Two parts of 10,000 and 500 bytes come
    // to 10,500 + 2 * 4096 = 18,692.
    total = saturating_add(total, kEstimateOverhead);
    if (const auto info = parts_.find(name); info != parts_.end())
      for (const Relationship& r : info->second.relationships)
        if (!r.external) visit(r.target);
  }
  return total;
}

std::optional<std::string> EmbedState::copy_part(std::string_view name, Renames& renames,
                                                 std::vector<std::size_t>& created) {
  // A part already in the map is reused under its written name, and nothing is added to created.
  if (const auto it = renames.find(name); it != renames.end()) return it->second;
  if (!is_kept(name)) return std::nullopt;
  std::optional<std::string> first = unique_name(name);
  if (!first) return std::nullopt;
  // Recorded before the walk starts, so a part that points back here finds the name instead of
  // being copied again.
  renames.emplace(std::string(name), *first);
  std::vector<std::string> stack{std::string(name)};
  while (!stack.empty()) {
    const std::string part = std::move(stack.back());
    stack.pop_back();
    const auto info = parts_.find(part);
    const auto bytes = store_.find(part);
    const auto written_as = renames.find(part);
    if (info == parts_.end() || bytes == store_.end() || !bytes->second || written_as == renames.end())
      continue;
    const std::string source = written_as->second;
    Relationships rels;
    for (const Relationship& r : info->second.relationships) {
      if (r.external) {
        // Relationships inside a copied part keep their ids, because its bytes are copied
        // unchanged and still refer to them. Only the targets follow the new names.
        rels.add_with_id(r.id, r.type, r.target, true);
        continue;
      }
      std::string target;
      if (const auto done = renames.find(r.target); done != renames.end()) {
        target = done->second;
      } else if (is_kept(r.target)) {
        std::optional<std::string> fresh = unique_name(r.target);
        // A target that gets no name loses just this relationship; the part holding it is still
        // written.
        if (!fresh) continue;
        target = *fresh;
        renames.emplace(r.target, std::move(*fresh));
        stack.push_back(r.target);
      } else {
        continue;
      }
      rels.add_with_id(r.id, r.type, package::relative_target(source, target), false);
    }
    // An index is recorded, not a pointer, since later additions can move the vector's elements.
    created.push_back(written_.size());
    const std::string& type = info->second.content_type;
    written_.push_back({source, bytes->second, type.empty() ? std::string(kOctetStream) : type,
                        std::move(rels)});
  }
  return first;
}

std::optional<std::string> write_embedded_object(WriteContext& ctx, const doc::EmbeddedObject& kept,
                                                 Relationships& rels,
                                                 const std::optional<Adjustment>& adjust) {
  EmbedState& state = ctx.embed;
  // Tested before subtracting because the budget is unsigned and would wrap. The charge stands
  // even if the markup then fails to parse.
  if (kept.markup.size() > state.markup_budget()) {
    warn(kLogTarget, "docx: too much embedded-object markup; the rest is left out");
    return std::nullopt;
  }
  state.markup_budget() -= kept.markup.size();
  auto tree = parse_xml_part(kept.markup);
  if (!tree) return std::nullopt;

  const std::vector<std::string> used = collect_rel_ids(tree->root());
  std::unordered_map<std::string_view, const doc::EmbeddedRelationship*> by_id;  // consulted only
  for (const doc::EmbeddedRelationship& r : kept.relationships) by_id.try_emplace(r.id, &r);
  // Runs before anything is copied, so an object with an unresolved id adds no parts or
  // relationships.
  for (const std::string& id : used) {
    const auto rel = by_id.find(id);
    if (rel == by_id.end() || !(rel->second->external || state.is_kept(rel->second->target))) {
      warn(kLogTarget, "docx: an embedded object's parts are missing; it is left out");
      return std::nullopt;
    }
  }

  // A second copy of an object gets parts of its own while the byte budget lasts.
  std::vector<std::string> targets;
  for (const doc::EmbeddedRelationship& r : kept.relationships)
    if (!r.external) targets.push_back(r.target);
  Renames own;
  // The first copy records its names in the shared map and is not charged. A repeat within budget
  // switches to an empty private map, which forces fresh copies; over budget it stays with the
  // shared map and points to the parts already written.
  Renames* renames = &state.shared_renames();
  const bool seen_before =
      !state.shared_renames().empty() &&
      std::any_of(targets.begin(), targets.end(),
                  [&](const std::string& t) { return state.shared_renames().contains(t); });
  if (seen_before) {
    const std::uint64_t cost = state.estimate_size(targets);
    if (cost <= state.byte_budget()) {
      state.byte_budget() -= cost;
      renames = &own;
    }
  }

  std::map<std::string, std::string, std::less<>> id_map;
  std::vector<std::size_t> created;
  for (const doc::EmbeddedRelationship& r : kept.relationships) {
    if (r.external) {
      id_map.insert_or_assign(r.id, add_relationship(rels, r.type, r.target, true));
      continue;
    }
    const std::optional<std::string> name = state.copy_part(r.target, *renames, created);
    if (!name) continue;
    id_map.insert_or_assign(
        r.id, add_relationship(rels, r.type, package::relative_target(kDocumentPart, *name), false));
  }
  // Being kept does not guarantee a name: a target such as "word/header1.xml" passes the earlier
  // check, but unique_name refuses it as generated. The ids are therefore checked again after
  // copying.
  for (const std::string& id : used) {
    if (!id_map.contains(id)) {
      warn(kLogTarget, "docx: an embedded object lost a part; it is left out");
      return std::nullopt;
    }
  }

  for (const std::size_t index : created) {
    WrittenPart& part = state.written()[index];
    if (part.content_type.find("diagramData") == std::string::npos || !part.bytes) continue;
    // The ids in diagram data are looked up in the same map as the markup's, since they name
    // relationships of the part holding the drawing.
    const std::string text = rewrite_diagram_rel_ids(*part.bytes, id_map);
    // Puts the text in a new buffer; the stored bytes are shared and keep the old ids, which a
    // later copy needs for its own map.
    part.bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  }

  XmlElement& root = tree->root();
  rename_rel_ids(root, tree->arena(), id_map);
  if (adjust) adjust_kept_drawing(ctx, tree->arena(), root, adjust->w, adjust->h, adjust->placement, 0);
  drop_unbound_names(root);
  std::string out;
  root.write_xml(out);
  return out;
}

}  // namespace docx::write::embed
