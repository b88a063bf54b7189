// The comments part, with its companion part of replies and resolved states: each comment
// becomes a part of the document and a comment record under a numeric key.
#pragma once

#include <optional>
#include <string_view>

#include "docx/error.h"
#include "docx/read/context.h"

namespace docx::read {

// Nothing for a missing part; the parse error of a comments part that does not parse. The
// extended part, when named, gives parents and resolved states; it is read silently.
DocxResult<void> read_comments(ReadContext& ctx, std::string_view part_name,
                               std::optional<std::string_view> extended_part);

}  // namespace docx::read
