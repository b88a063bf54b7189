// The settings part: tracking, tabs, headers, hyphenation, note formats, protection,
// compatibility mode, drawing grid and equation settings.
#pragma once

#include <string_view>

#include "docx/error.h"
#include "docx/read/context.h"

namespace docx::read {

// Nothing for a missing part; the parse error of a part that does not parse. Settings the
// part does not mention keep their values.
DocxResult<void> read_settings(ReadContext& ctx, std::string_view part_name);

}  // namespace docx::read
