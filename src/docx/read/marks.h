// Range marks: bookmark starts and ends, comment range starts and ends, and the end mark
// that a comment reference gives a comment without a range end. Marks never go into a
// field's result; they land in the paragraph itself.
#pragma once

#include <optional>

#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "docx/read/context.h"
#include "docx/read/story.h"
#include "docx/xml.h"

namespace docx::read {

// Bookmark names longer than this (bytes) are not kept.
inline constexpr std::size_t kMaxBookmarkName = 256;

// The object of a w:bookmarkStart, w:bookmarkEnd, w:commentRangeStart or w:commentRangeEnd;
// none for a mark naming a bookmark or comment that the read does not know.
std::optional<doc::InlineObject> read_range_mark(ReadContext& ctx, const XmlElement& e);

// A w:commentReference: the comment's end mark, appended to the paragraph, unless the
// comment already has one.
void read_comment_reference(ReadContext& ctx, ParagraphBuilder& b, const XmlElement& e,
                            const doc::CharProps& props);

}  // namespace docx::read
