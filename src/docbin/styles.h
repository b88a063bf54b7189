// The document's style sheet from the file's style entries, and the style identifier that
// paragraphs and styles share. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/white_space.h"
#include "doc/styles.h"
#include "docbin/sprm.h"
#include "docbin/tables.h"

namespace docbin {

// The identifier of a style with this name: a few well-known names get their fixed form,
// every other name keeps its spelling with each space-separated word's first character
// upper-cased.
std::string style_id(std::string_view name);

// 1 to 9 for "heading 1" … "heading 9" (any case, "+" allowed before the number).
std::optional<std::uint8_t> heading_level(std::string_view name);

// The list membership of the paragraphs of style `index` (its own list laid on its base's),
// where the style states one.
std::optional<doc::NumRef> style_numbering(std::span<const StyleEntry> entries, std::size_t index);

doc::StyleSheet build_style_sheet(std::span<const StyleEntry> entries, const FontNames& fonts);

}  // namespace docbin

namespace docbin {

// Unicode White_Space and trimming it are base's.
using base::is_white_space;
using base::trim_white_space;

}  // namespace docbin
