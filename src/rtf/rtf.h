// RTF documents read into and written from the document model: the reader builds the body,
// its notes, headers and footers, comments, fields, tracked changes, sections, styles and lists
// straight into a `doc::Document`; the writer writes a document back as 7-bit RTF. Pure
// functions of their input; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "doc/document.h"

namespace rtf {

// The one error the reader gives.
inline constexpr std::string_view kNotRtf = "not an RTF document (it doesn't start with {\\rtf)";

// The document the bytes hold. Only a missing "{\rtf" signature fails; everything after it is
// read as far as it goes. What the file holds that the model has no place for is noted once
// per kind for the read (base::note_read_change), as every reader's changes are.
base::Result<doc::Document> read_rtf(std::span<const std::uint8_t> bytes);

// The whole document as RTF; never fails, the same bytes for the same document. What it cannot
// hold (tables inside table cells, drawings) is noted for the save (base::note_write_change).
std::string write_rtf(const doc::Document& document);

// The link target of a HYPERLINK field instruction ("\l" makes it a "#" fragment).
std::optional<std::string> hyperlink_target(std::string_view instruction);

// Text as 7-bit RTF: control symbols and words for the special characters, "\uN?" (N the
// UTF-16 code unit as a signed 16-bit number) above U+007F, other controls dropped.
std::string escape_text(std::string_view text);

// What a save notes when it wrote tables inside table cells as their cells' paragraphs.
inline constexpr std::string_view kFlattenedTablesNote =
    "tables inside table cells were written as the paragraphs of their cells";

}  // namespace rtf
