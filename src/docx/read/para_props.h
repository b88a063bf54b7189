// The paragraph property reader: one w:pPr element to the model's paragraph properties and
// the character properties of the paragraph mark.
#pragma once

#include "doc/char_props.h"
#include "doc/para_props.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

struct ParaAndMark {
  doc::ParaProps props;
  doc::CharProps mark;  // from the w:rPr inside the w:pPr (the last one)
};

// Only what the element says is set; numChange and fmtChange are never touched. A later
// child of the same name wins. Never fails, never logs.
ParaAndMark read_ppr(const ReadContext& ctx, const XmlElement& ppr);

}  // namespace docx::read
