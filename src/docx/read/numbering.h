// The numbering part to the document's list definitions and list instances. Ids are kept
// as the file writes them; paragraphs refer to the file's w:numId.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "doc/numbering.h"
#include "docx/error.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

// At most this many w:abstractNum and, separately, w:num elements are looked at.
inline constexpr std::size_t kMaxListElements = 10'000;
// At most this many w:lvlOverride elements of one w:num.
inline constexpr std::size_t kMaxLevelOverrides = 9;
// A level's label template keeps at most this many characters, and its numbers ("%1" to "%9")
// wherever they stand.
inline constexpr std::size_t kMaxLevelText = 64;

// Nothing for a missing part; the parse error of a part that does not parse. Otherwise the
// document's numbering is replaced by the one read. Reads after the styles: a definition
// linked to a numbering style takes its levels through the style sheet.
DocxResult<void> read_numbering(ReadContext& ctx, std::string_view part_name);

// The level at `index` as a w:lvl describes it, from the start values of that index.
doc::Level read_level(const ReadContext& ctx, const XmlElement& lvl, std::size_t index);

// The start value of the level at `index`: empty label, indent (index + 1) x 36. A level the
// file does not describe keeps it.
doc::Level start_level(std::size_t index);

// Appends the start values of levels from..to-1.
void default_levels(std::size_t from, std::size_t to, std::vector<doc::Level>& out);

}  // namespace docx::read
