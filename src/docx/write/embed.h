// Kept embedded parts: charts, diagrams and objects of other programs that came from an
// opened package as markup plus the package parts the markup points to. Writing such an
// object copies its parts (and every part they lead to) into the new package under names
// that clash with nothing the writer generates, re-creates their relationships, gives the
// object fresh relationship ids in the part being written and rewrites the ids in the markup
// and in diagram data parts.
//
// Warnings go to the target "scrivano_docx::write::embed"; nothing here fails the save.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "doc/document_fwd.h"
#include "doc/graphic.h"
#include "doc/inline_object.h"
#include "docx/package.h"
#include "docx/write/rels.h"
#include "docx/xml.h"

namespace docx::write {
struct WriteContext;
}

namespace docx::write::embed {

inline constexpr std::string_view kLogTarget = "scrivano_docx::write::embed";
// Keys of the kept-part store that hold texts rather than parts.
inline constexpr std::string_view kPartsListKey = package::MANIFEST_KEY;
inline constexpr std::string_view kVbaRelatedKey = "scrivano:vbaProject.related";

inline constexpr std::size_t kMaxListedParts = 4096;
inline constexpr std::size_t kMaxPartRelationships = 1024;
inline constexpr std::size_t kMaxEstimatedNames = 4096;
inline constexpr std::uint64_t kEstimateOverhead = 4096;
inline constexpr std::uint64_t kByteBudget = 268'435'456;
inline constexpr std::uint64_t kMarkupBudget = 134'217'728;
// How many numbered names are tried for one requested name before it is given up.
inline constexpr std::uint32_t kMaxNameTries = 10'000;

// What the parts list records about one kept part.
struct KeptPartInfo {
  std::string content_type;
  std::vector<Relationship> relationships;
};
using PartsList = std::map<std::string, KeptPartInfo, std::less<>>;

// The parts list text: "P\tname\ttype" and "R\tsource\tid\ttype\ttarget\tmode" lines; other
// lines are ignored, as are parts past the 4096th, a relationship whose source is not listed
// before it, one past the 1024th of its source and one repeating an id.
PartsList parse_parts_list(std::span<const std::uint8_t> bytes);

// True for (lower-cased) names the writer produces itself: ".rels" parts, parts under
// "docprops/" or "_rels/", and header and footer parts.
bool is_generated_name(std::string_view lower);

// "relId" values in a diagram data part that are in the id map get the new id.
std::string rewrite_diagram_rel_ids(std::span<const std::uint8_t> bytes,
                                    const std::map<std::string, std::string, std::less<>>& ids);

// The distinct values of the "r:…" and "o:relid" attributes, in document order, 256 levels
// down.
std::vector<std::string> collect_rel_ids(const XmlElement& element);
// Gives those attributes whose value is in the map the mapped id, 256 levels down.
void rename_rel_ids(XmlElement& element, XmlArena& arena,
                    const std::map<std::string, std::string, std::less<>>& ids);

// A kept part as it goes into the package.
struct WrittenPart {
  std::string name;
  doc::SharedBytes bytes;
  std::string content_type;
  Relationships relationships;
};

// Kept part name -> the name it was written under.
using Renames = std::map<std::string, std::string, std::less<>>;

// The kept parts of one save: what is written, which names are taken, and the budgets.
class EmbedState {
 public:
  explicit EmbedState(const doc::Document& document);

  // Marks a (lower-cased) name as taken.
  void take(std::string lower) { taken_.insert(std::move(lower)); }

  // A name nobody has taken, marked taken: the name itself when free, else the name with
  // "_2", "_3" … before its extension. None for a name that counts as generated (no number
  // makes it pass) and after kMaxNameTries numbered tries.
  std::optional<std::string> unique_name(std::string_view name);

  // The part is listed and its bytes are kept.
  bool is_kept(std::string_view name) const;

  // Bytes plus 4096 for each part the names lead to (at most 4096 parts), saturating.
  std::uint64_t estimate_size(std::span<const std::string> names) const;

  // Copies the part and every part it leads to that is not in `renames` yet; answers the
  // name the part was written under, or none when it is not kept or gets no name. The index
  // of every new entry of written() is appended to `created`.
  std::optional<std::string> copy_part(std::string_view name, Renames& renames,
                                       std::vector<std::size_t>& created);

  std::vector<WrittenPart>& written() { return written_; }
  const std::vector<WrittenPart>& written() const { return written_; }
  Renames& shared_renames() { return shared_renames_; }
  std::uint64_t& byte_budget() { return byte_budget_; }
  std::uint64_t& markup_budget() { return markup_budget_; }

 private:
  const std::map<std::string, doc::SharedBytes>& store_;
  PartsList parts_;
  std::vector<WrittenPart> written_;
  std::unordered_set<std::string> taken_;                      // consulted only
  std::unordered_map<std::string, std::uint32_t> counters_;  // consulted only
  Renames shared_renames_;
  std::uint64_t byte_budget_ = kByteBudget;
  std::uint64_t markup_budget_ = kMarkupBudget;
};

// What a picture's kept markup is brought up to date with.
struct Adjustment {
  float w = 0;
  float h = 0;
  doc::Float placement;
};

// The object's markup with its parts copied and its ids rewritten (and, for a picture,
// adjusted to the picture's size and placement), or none when it has to be left out.
std::optional<std::string> write_embedded_object(WriteContext& ctx,
                                                 const doc::EmbeddedObject& kept,
                                                 Relationships& rels,
                                                 const std::optional<Adjustment>& adjust);

}  // namespace docx::write::embed

namespace docx::write {
using embed::EmbedState;
}  // namespace docx::write
