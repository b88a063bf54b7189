// Presentation MathML (an OpenDocument formula object's content.xml) read into the model's
// equation tree: tokens as runs, fractions, radicals, scripts, large operators with their
// limits and operand, accents and bars, fences as delimiters, tables as matrices. Unknown
// elements give their content. Pure function on the caller's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "doc/math.h"

namespace odt {

// The equation of a MathML part; none when the part's root is not a math element.
std::optional<doc::Math> read_mathml(std::span<const std::uint8_t> part);

}  // namespace odt
