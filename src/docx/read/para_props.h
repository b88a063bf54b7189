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

// What a w:numPr states: its list (w:numId) and its level (w:ilvl), each only where it says.
// read_ppr takes a list only with its numId; a numPr that names only a level takes the list
// from the paragraph's style (see the styles reader).
struct NumberingParts {
  std::optional<std::uint32_t> num;
  std::optional<std::uint8_t> level;
};
NumberingParts numbering_parts(const XmlElement& num_pr);

}  // namespace docx::read
