// Block-level content of a story (body, header, footer, note, comment, cell, text box) to
// the model's block list, and each w:p to a paragraph. Nothing here reports an error:
// content it does not handle, damaged content and content beyond the depth limits is left
// out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "doc/blocks.h"
#include "doc/para.h"
#include "docx/package.h"
#include "docx/read/context.h"
#include "docx/read/story.h"
#include "docx/xml.h"

namespace docx::read {

using Rels = std::span<const Relationship>;

// Below this depth nothing more is read.
inline constexpr std::uint32_t kMaxReadDepth = 256;
// Tables met this deep keep their text but lose their structure.
inline constexpr std::uint32_t kFlatTableDepth = 96;

// Appends the blocks read from the children of `parent` to `target`.
void read_blocks(ReadContext& ctx, StoryState& state, const XmlElement& parent, Rels rels,
                 doc::Blocks& target, std::uint32_t depth);

// read_blocks for the children of the main story's body: a long body's plain paragraphs
// (text runs without fields, marks, objects, tracked changes or sections) are read on the
// workers ahead and taken in their turn when nothing open in the story reaches them; the
// blocks, the budget spent and what is noted are those of read_blocks.
void read_body_blocks(ReadContext& ctx, StoryState& state, const XmlElement& body, Rels rels,
                      doc::Blocks& target);

doc::Paragraph read_paragraph(ReadContext& ctx, StoryState& state, const XmlElement& p,
                              Rels rels, std::uint32_t depth);

// One child of a paragraph or of a container inside one.
void read_paragraph_content(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                            const XmlElement& e, Rels rels, const RunContext& rc,
                            std::uint32_t depth);
// read_paragraph_content for each child element of the container; nothing above the depth
// limit.
void read_children(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                   const XmlElement& container, Rels rels, const RunContext& rc,
                   std::uint32_t depth);

// The branch of an mc:AlternateContent to read: the first choice whose requirements are all
// supported, else the fallback, else the first choice; null with neither.
const XmlElement* pick_alternate_content(const XmlElement& alternate);

// Absent, "0", "off" and "false" are false; every other value, the empty one too, is true.
bool attr_bool(const XmlElement& e, std::string_view name);

// The text as a paragraph may hold it: TAB kept, LF and CR each a space, other C0 controls
// and U+FFFC removed.
std::string clean_text(std::string_view text);
// True when clean_text would change the text.
bool needs_cleaning(std::string_view text);

// Puts the marks still pending at the end of a story onto its last paragraph, with the
// properties of that paragraph's last run; drops them when the story is empty or ends with
// a table.
void flush_pending_marks(StoryState& state, doc::Blocks& blocks);

// Reads a text box's content as a new text-box part one level deeper than `level`; its id,
// or none when the document has no part id left.
std::optional<std::uint32_t> read_text_box_story(ReadContext& ctx, std::uint32_t level,
                                                 const XmlElement& txbx, Rels rels);

}  // namespace docx::read
