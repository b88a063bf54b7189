// Helpers of the insert commands that other areas use too: dates written with a pattern, and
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

// The current UTC date and time written with a date pattern ("MMMM d, yyyy", "M/d/yyyy",
// "h:mm am/pm", ...). English names; every pattern letter is a field, there is no quoting.
std::string format_date(std::string_view pattern);

// The same for a time given as "YYYY-MM-DDTHH:MM:SSZ"; fields that do not read take 2026,
// 1, 1, 0, 0, 0.
std::string format_date_at(std::string_view pattern, std::string_view iso_time);

// Run closures: `link` set to the address with the character style "Hyperlink"; `link`
// cleared, and the style too only when it is "Hyperlink".
void set_link(doc::CharProps& props, const std::string& address);
void clear_link(doc::CharProps& props);

// Paragraph closures: a drop cap of that many lines; exactly one bottom border (single,
// 1.5 points, no space, automatic colour) with the other five sides cleared.
void set_drop_cap(doc::ParaProps& props, std::uint8_t lines);
void horizontal_line_borders(doc::ParaProps& props);

}  // namespace engine::cmd::insert
