// The theme part: the theme's name, its twelve scheme colours and the Latin typefaces of
// its heading and body fonts.
#pragma once

#include <string_view>

#include "docx/read/context.h"

namespace docx::read {

// Never fails: a missing part or one that does not parse leaves the defaults, silently.
// The context's theme fonts follow the document's settings afterwards.
void read_theme(ReadContext& ctx, std::string_view part_name);

}  // namespace docx::read
