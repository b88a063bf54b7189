// The styles part to the document's style sheet: document defaults, styles, and the
// conditional formatting of table styles. Decides first whether the file's default
// paragraph style is kept under the id "Normal".
#pragma once

#include <string_view>

#include "docx/error.h"
#include "docx/read/context.h"

namespace docx::read {

// At most this many w:style elements are looked at.
inline constexpr std::size_t kMaxStyles = 10'000;
// At most this many w:tblStylePr elements of one table style.
inline constexpr std::size_t kMaxTableStyleParts = 64;

// Nothing for a missing part; the parse error of a part that does not parse. Otherwise the
// document's style sheet is replaced by the one read.
DocxResult<void> read_styles(ReadContext& ctx, std::string_view part_name);

// The model's name of a style name from a file: lower-case built-in names capitalised.
std::string normalize_style_name(std::string_view name);

}  // namespace docx::read
