// Border sides read from command parameters, as the paragraph and page border commands take
// them. Pure functions; any thread.
#pragma once

#include "base/json.h"
#include "doc/char_props.h"
#include "doc/para_props.h"
#include "engine/command.h"

namespace commands {

// One side from the members "style" (an OOXML border style name; single without one),
// "width" (points, 0.5 without one, clamped to 0.25..6) and "color" (hex) of an object, set
// `space` points from the text.
doc::Border border_side(const base::Json& members, float space);

// The border sides of a {"top"|"left"|"bottom"|"right"|"between": {...} | null} value:
// each object member gives that side (border_side, the top, bottom and between sides
// `space_top_bottom` from the text, the left and right `space_left_right`), every other
// side is off. BadParams "`sides` is an object" for any other value.
engine::session::CommandResult<doc::Borders> border_param(const base::Json& sides, float space_top_bottom,
                                                          float space_left_right);

}  // namespace commands
