// The document's style sheet from the file's style entries, and the style identifier that
// paragraphs and styles share. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

doc::StyleSheet build_style_sheet(std::span<const StyleEntry> entries, const FontNames& fonts);

}  // namespace docbin

namespace docbin {

// The text without Unicode White_Space at either end.
std::string_view trim_white_space(std::string_view text);

// True when the code point is Unicode White_Space.
bool is_white_space(char32_t c);

}  // namespace docbin
