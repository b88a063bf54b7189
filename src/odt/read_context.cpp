/*
 * Adds parts to the document up to kMaxParts, counting in parts_left_out those refused here or by
 * the document itself, and lists each left-out thing once.
 */
#include "odt/read_context.h"

#include <algorithm>

namespace odt::read {

void Context::note_left_out(std::string_view what) {
  if (std::ranges::find(left_out, what) == left_out.end()) left_out.emplace_back(what);
}

std::optional<std::uint32_t> Context::add_part(doc::PartKind kind, doc::Blocks blocks) {
  if (doc.parts.size() >= kMaxParts) {
    ++parts_left_out;
    return std::nullopt;
  }
  auto id = doc.add_part(kind, std::move(blocks));
  if (!id) {
    ++parts_left_out;
    return std::nullopt;
  }
  return *id;
}

}  // namespace odt::read
