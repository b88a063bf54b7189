// The common styles of styles.xml: the default paragraph style of the document's defaults,
// every paragraph and character style of its style sheet with its inheritance, the list
// styles, the outline, the notes' configuration, line numbering and the data styles of the
// date and time fields.
#pragma once

#include <string>

#include "odt/write_context.h"

namespace odt::write {

// The content of office:styles, once the body and the master pages are written (they name
// the list and data styles it holds).
std::string common_styles(const WriteContext& ctx);

}  // namespace odt::write
