// The document's equation settings (m:mathPr).
#pragma once

#include "doc/math.h"
#include "docx/xml.h"

namespace docx::read {

// Every field set: what the element says, the defaults for the rest (break before binary
// operators, "--" for subtraction, wrapped lines indented 72 pt, not right-aligned).
doc::MathProps read_math_props(const XmlElement& math_pr);

}  // namespace docx::read
