// An equation tree as MathML: the content of an OpenDocument formula object. Pure function;
// any thread.
#pragma once

#include <string>

#include "doc/math.h"

namespace odt {

// The whole content.xml of a formula object: a math element (block for a display equation)
// holding the tree in presentation markup.
std::string mathml(const doc::Math& math, bool display);

}  // namespace odt
