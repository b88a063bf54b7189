/*
 * Numbers notes with one map lookup each: part ids 7, 3, 7 give 1, 2, 1.
 */
#include "docx/write/context.h"

namespace docx::write {

std::uint32_t NoteOrder::number_of(std::uint32_t part_id) {
  const auto [it, added] =
      numbers_.try_emplace(part_id, static_cast<std::uint32_t>(ids_.size() + 1));
  if (added) ids_.push_back(part_id);
  return it->second;
}

}  // namespace docx::write
