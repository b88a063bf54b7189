// The character formatting commands: bold, italic and the underline kinds, strikethrough,
// borders, sub- and superscript, capitals, hidden text, text effects, font name and size,
// colour, highlight, shading, case, character spacing, scale and position, character styles,
// whole property records, the Font dialog and the formatting state at the selection.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::format {

// The 35 rows of the character formatting table, in table order.
std::vector<CommandSpec> commands();

}  // namespace engine::cmd::format
