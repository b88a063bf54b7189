// Office Math Markup read into the model's equation trees. Works on the element tree alone
// and never fails: unknown elements and values fall back to their defaults, runs without
// text are dropped and nothing nested deeper than 64 levels is read.
#pragma once

#include <vector>

#include "doc/inline_object.h"
#include "doc/math.h"
#include "docx/xml.h"

namespace docx::read {

// An m:oMath with the justification of its paragraph; runs of equal properties merged.
doc::Math read_omath(const XmlElement& omath, doc::MathJc jc);
// The m:jc of an m:oMathPara's properties; centerGroup unless left, right or center.
doc::MathJc read_math_para_jc(const XmlElement& para);
// The equation objects of an m:oMath (one, inline) or of an m:oMathPara (one per m:oMath
// child, displayed), each with its linear text.
std::vector<doc::InlineObject> read_equation_objects(const XmlElement& e);

}  // namespace docx::read
