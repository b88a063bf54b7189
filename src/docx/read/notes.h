// The footnotes and endnotes parts: each normal note becomes a part of the document, and
// its id is recorded so that references in the body find it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "doc/inline_object.h"
#include "docx/error.h"
#include "docx/read/context.h"

namespace docx::read {

// Notes and comments are only made while the document holds fewer parts than this; those
// left out are noted for the read (base::note_read_change, left_out_note).
inline constexpr std::size_t kMaxStoryParts = 200'000;

// "{count} {what} past the 200,000 parts a document keeps (notes, comments, headers, footers
// and text boxes) were left out, with their marks in the text"; `what` in the plural, or
// `one` for a count of 1.
std::string left_out_note(std::size_t count, std::string_view one, std::string_view what);

// Nothing for a missing part; the parse error of a part that does not parse.
DocxResult<void> read_notes(ReadContext& ctx, std::string_view part_name, doc::NoteKind kind);

}  // namespace docx::read
