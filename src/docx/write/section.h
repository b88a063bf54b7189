// Section properties as "w:sectPr", with the references to header and footer parts. Writing a
// reference names the story's part ("header1.xml", "footer1.xml"; each kind numbered by
// itself) and records it in the context, once per story and kind.
#pragma once

#include <string>

#include "doc/section.h"
#include "docx/write/context.h"
#include "docx/write/rels.h"
#include "docx/xml.h"

namespace docx::write {

void write_sectpr(WriteContext& ctx, std::string& out, const doc::SectionProps& props,
                  Relationships& rels);

// The children that follow the references.
void section_props(std::string& out, const doc::SectionProps& props);

}  // namespace docx::write
