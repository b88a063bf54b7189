// Helpers of the insert commands that other areas use too: the small changes that the link, drop-cap and horizontal-line commands make to each run or
// paragraph of the selection.
#pragma once

#include <cstdint>
#include <string>

#include "doc/char_props.h"
#include "doc/para_props.h"

namespace commands::insert {

// Run closures: `link` set to the address with the character style "Hyperlink"; `link`
// cleared, and the style too only when it is "Hyperlink".
void set_link(doc::CharProps& props, const std::string& address);
void clear_link(doc::CharProps& props);

// Paragraph closures: a drop cap of that many lines; exactly one bottom border (single,
// 1.5 points, no space, automatic colour) with the other five sides cleared.
void set_drop_cap(doc::ParaProps& props, std::uint8_t lines);
void horizontal_line_borders(doc::ParaProps& props);

}  // namespace commands::insert
