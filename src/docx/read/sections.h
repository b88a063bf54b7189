// Sections: a w:sectPr to section properties, with its header and footer references bound
// to header and footer parts. Each header or footer part becomes one part of the document
// however many sections refer to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "doc/section.h"
#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

// A header or footer reference of a w:sectPr.
struct HeaderFooterRef {
  std::string type;  // "default" when the attribute is absent
  std::string rel_id;
  bool footer = false;
};

struct SectPrRead {
  doc::SectionProps props;
  std::vector<HeaderFooterRef> refs;  // in document order
};

// Reads the properties, the tracked change and binds the references, reading each header
// or footer part the first time it is named.
doc::SectionProps read_section(ReadContext& ctx, const XmlElement& sect_pr, Rels rels);

// The properties and the references, in document order.
SectPrRead read_sect_pr(const XmlElement& sect_pr);

// (width, space after) of each w:col child of a w:cols, at most 45.
std::vector<std::pair<float, float>> read_column_list(const XmlElement& cols);

}  // namespace docx::read
