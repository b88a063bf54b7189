// Small search rules over the document that several command handlers share. Pure
// functions: they never change the document and never fail (absence is an empty result).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "doc/paths.h"

namespace commands {

// One entry of Document::bookmarks: the bookmark's name and the position of its start.
using BookmarkEntry = std::pair<std::string, doc::Pos>;

// The first entry whose name equals `name` byte for byte (case-sensitive); null when none
// does. The pointer is into `entries`.
const BookmarkEntry* find_bookmark(std::span<const BookmarkEntry> entries, std::string_view name);

}  // namespace commands
