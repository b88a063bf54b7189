// The run property reader: one w:rPr element to the model's character properties.
#pragma once

#include "doc/char_props.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

// Only what the element says is set; link, ins, del and fmtChange are never touched. A later
// child of the same name wins. Never fails, never logs.
doc::CharProps read_rpr(const ReadContext& ctx, const XmlElement& rpr);

}  // namespace docx::read
