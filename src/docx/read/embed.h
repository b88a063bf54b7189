// Embedded objects (OLE objects, chart and diagram frames): the object's markup with the
// relationships it uses, and every package part reachable from them carried into the
// document's kept parts, so that the writer can put the object back. Warnings go to the
// target scrivano_docx::read::embed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/box.h"
#include "doc/graphic.h"
#include "docx/package.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

inline constexpr std::size_t kMaxObjectRelationships = 64;
inline constexpr std::size_t kMaxCarriedParts = 4'096;
inline constexpr std::size_t kMaxKeptRelationships = 1'024;
inline constexpr std::size_t kMaxObjectMarkup = 1'048'576;

// The record of an object: its markup declaring the document namespaces and the current
// part's relationships it names (each internal target carried with its tree). None when the
// markup names more than 64 ids or an id the part lacks, when a direct target cannot be
// carried, or when the markup is over 1 MiB. Extra ids are added when they can be carried.
doc::Shared<doc::EmbeddedObject> read_embedded_object(ReadContext& ctx, const XmlElement& e,
                                                      std::span<const Relationship> rels,
                                                      std::span<const std::string> extra_ids);

// True when the part is, or now has been, carried with every part its relationships lead to.
bool carry_part_tree(ReadContext& ctx, std::string_view part);
// True when the one part was carried into the kept parts.
bool carry_part(ReadContext& ctx, std::string_view part);

// The element as XML text that parses on its own: the document namespaces declared on it.
// None when the text would exceed 1 MiB.
std::optional<std::string> standalone_xml(const XmlElement& e);

// Appends, in document order, each distinct value of the "r:" and "o:relid" attributes of the
// element and its descendants (256 levels down). False when a 65th distinct value is met.
bool collect_relationship_ids(const XmlElement& e, int level, std::vector<std::string>& ids);

}  // namespace docx::read
