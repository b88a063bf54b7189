// Field keywords and the text a simple field shows: page-dependent fields are computed from
// the page being laid out, a few document fields fall back to the document's properties.
#pragma once

#include <string>
#include <string_view>

#include "doc/inline_object.h"
#include "layout/inline/paragraph.h"

namespace layout {

// The first word of the instruction without leading "=", ASCII letters upper-cased; empty
// for an instruction without words. The model owns it; the engine reads keywords too.
using doc::field_keyword;

struct FieldText {
  std::string text;
  bool page_dependent = false;
};

// What the field shows: PAGE, SECTION, NUMPAGES and SECTIONPAGES from the field context (in
// the format of a "\*" switch when one is given); TITLE, AUTHOR and FILENAME from the
// document when the stored result is empty; otherwise the stored result.
FieldText field_display_text(std::string_view instruction, std::string_view result, const FieldContext& fields);

}  // namespace layout
