// The Design tab commands: themes, style sets, paragraph spacing, watermark, page colour and
// page borders.
#pragma once

#include <vector>

#include "doc/color.h"
#include "doc/document.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::design {

// The 10 rows of the design table, in table order.
std::vector<CommandSpec> commands();

// Gives the built-in styles that carry the accent the colour: "Heading1" to "Heading5" (an
// id of "Heading" and one byte not above "5"), "IntenseQuote", "IntenseEmphasis" and
// "IntenseReference" take it as their text colour and on the top and bottom sides of their
// paragraph borders; the theme's first accent (its fifth colour) becomes it when the list
// has one.
void apply_accent_color(doc::Document& document, doc::Rgb color);

}  // namespace engine::cmd::design
