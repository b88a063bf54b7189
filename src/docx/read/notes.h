// The footnotes and endnotes parts: each normal note becomes a part of the document, and
// its id is recorded so that references in the body find it.
#pragma once

#include <cstddef>
#include <string_view>

#include "doc/inline_object.h"
#include "docx/error.h"
#include "docx/read/context.h"

namespace docx::read {

// Notes and comments are only made while the document holds fewer parts than this.
inline constexpr std::size_t kMaxStoryParts = 50'000;

// Nothing for a missing part; the parse error of a part that does not parse.
DocxResult<void> read_notes(ReadContext& ctx, std::string_view part_name, doc::NoteKind kind);

}  // namespace docx::read
