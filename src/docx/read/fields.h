// Fields spread over runs and paragraphs (w:fldChar begin, instruction, separate, result,
// end) and simple fields (w:fldSimple). A field becomes one field object holding its
// instruction and the plain text of its result; an ADDIN field becomes a field start and a
// field end around its result, which stays ordinary content. The stack itself is kept by
// StoryState (story.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/read/story.h"
#include "docx/xml.h"

namespace docx::read {

// Instruction text beyond this many bytes is dropped.
inline constexpr std::size_t kMaxInstruction = 2'097'151;

// After leading white space, the first five bytes are "addin" in any letter case.
bool is_addin_instruction(std::string_view instruction);

// w:instrText / w:delInstrText: appended to the instruction of the innermost open field
// while it is still reading its instruction; dropped otherwise.
void field_instruction(StoryState& state, std::string_view text);

// At the end of a paragraph: every open field not yet written is written here as a field
// with an empty result, followed by the result content it has collected; from then on its
// content passes through to the paragraphs.
void flush_open_fields(StoryState& state, ParagraphBuilder& b);

// A w:fldSimple: a field whose instruction is an attribute and whose children are its
// result.
void read_simple_field(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                       const XmlElement& e, Rels rels, const RunContext& rc, std::uint32_t depth);

}  // namespace docx::read
