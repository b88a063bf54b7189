// Zotero's citation and bibliography text (plain, RTF or HTML) as paragraphs ready to paste:
// the reader is chosen by the text's start, and only a few character attributes of the
// converted text (bold, italic, underline, strike, caps, small caps, vertical alignment and
// links) are laid over the base properties of the place where the text goes. Pure functions.
#pragma once

#include <string_view>
#include <vector>

#include "doc/blocks.h"
#include "doc/char_props.h"
#include "doc/fragment.h"
#include "doc/para.h"

namespace zotero::rich {

// The most lines and blocks that one text gives.
inline constexpr std::size_t kMaxPieces = 100000;

// The text as a fragment of at least one paragraph. Never fails: RTF that cannot be read is
// inserted as text.
doc::Fragment insert_rich_text(std::string_view text, bool rich, const doc::CharProps& base);

// One paragraph per line in the base properties.
std::vector<doc::Paragraph> plain_paragraphs(std::string_view text, const doc::CharProps& base);

// The paragraphs of a converted body rebuilt over the base properties; tables are skipped.
std::vector<doc::Paragraph> document_to_paragraphs(const doc::Blocks& blocks,
                                                   const doc::CharProps& base);

}  // namespace zotero::rich
