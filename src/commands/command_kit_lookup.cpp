/*
 * Finds a bookmark by linear scan, so of several entries with one name the earliest wins.
 */
#include "commands/command_kit_lookup.h"

namespace commands {

const BookmarkEntry* find_bookmark(std::span<const BookmarkEntry> entries, std::string_view name) {
  for (const BookmarkEntry& entry : entries) {
    if (entry.first == name) return &entry;
  }
  return nullptr;
}

}  // namespace commands
