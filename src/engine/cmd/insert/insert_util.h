// Helpers of the insert commands that other areas use too: Base64 for bytes passed as text
// parameters (pictures, files, templates, rendered pages), dates written with a pattern, and
// the small changes that the link, drop-cap and horizontal-line commands make to each run or
// paragraph of the selection.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/char_props.h"
#include "doc/para_props.h"

namespace engine::cmd::insert {

// Standard Base64 with "=" padding and no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Lenient Base64: tab, line feed, carriage return, space and "=" are skipped anywhere; "-"
// and "_" count as "+" and "/"; leftover bits are dropped. Any other byte fails (none).
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// Run closures: `link` set to the address with the character style "Hyperlink"; `link`
// cleared, and the style too only when it is "Hyperlink".
void set_link(doc::CharProps& props, const std::string& address);
void clear_link(doc::CharProps& props);

// Paragraph closures: a drop cap of that many lines; exactly one bottom border (single,
// 1.5 points, no space, automatic colour) with the other five sides cleared.
void set_drop_cap(doc::ParaProps& props, std::uint8_t lines);
void horizontal_line_borders(doc::ParaProps& props);

}  // namespace engine::cmd::insert
