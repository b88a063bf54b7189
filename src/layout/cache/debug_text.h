// Deterministic text forms of layout inputs, folded into the paragraph cache key. Different
// values give different texts; the texts are only hashed and compared within one process.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "doc/char_props.h"
#include "doc/para_props.h"
#include "layout/inline/paragraph.h"

namespace layout {

std::string debug_text(const doc::CharProps& props);
std::string debug_text(const doc::ParaProps& props);
// The record "CellText" with its fields "para" and "chr".
std::string debug_text(const CellText& cell);
// The digest the paragraph cache keys a cell's layers by: that of their debug text.
std::uint64_t cell_text_digest(const CellText& cell);
std::string debug_text(std::span<const Exclusion> exclusions);
// Seven parts joined by "|": text, left indent, hanging indent, suffix, alignment, tab
// position and character properties.
std::string debug_text(const ListLabel& label);

}  // namespace layout
