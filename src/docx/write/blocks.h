// Story content: block lists and tables, paragraphs and runs, and the inline objects that
// mark places in the text (fields, bookmarks, comment ranges, note references).
//
// write_blocks is the one entry for every story (body, header, footer, note, comment, table
// cell). It guarantees that every story and cell ends with a paragraph and cuts nesting
// deeper than kMaxBlockDepth off. In the body's own list it wraps the table of contents in a
// content control and moves the table-of-contents field onto the entry paragraphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/block.h"
#include "doc/blocks.h"
#include "doc/inline_object.h"
#include "doc/para.h"
#include "doc/styles.h"
#include "docx/write/context.h"
#include "docx/write/rels.h"

namespace docx::write {

inline constexpr std::uint32_t kMaxBlockDepth = 24;
inline constexpr std::size_t kMaxGridColumns = 63;

// `top_level` is true only for the body's own list; `depth` is 0 for a story and one more for
// each table cell (or text box) around the list.
void write_blocks(WriteContext& ctx, std::string& out, const doc::Blocks& blocks,
                  Relationships& rels, bool top_level, std::uint32_t depth);

// The table of contents of a block list: the paragraph holding the empty table-of-contents
// field and the last of the entry paragraphs (styled "TOC…", or named "TOC 1" to "TOC 9")
// after it; whether the field's paragraph is an entry too, where the field then begins.
struct TocRange {
  std::size_t field = 0;
  std::size_t last = 0;
  bool field_in_entry = false;
};
std::optional<TocRange> find_toc(const doc::Blocks& blocks, const doc::StyleSheet& styles);

// One paragraph; a drop-cap paragraph is written as two (the dropped letter with its frame,
// then the rest).
void write_paragraph(WriteContext& ctx, std::string& out, const doc::Paragraph& para,
                     Relationships& rels, bool top_level, std::uint32_t depth);
// Exactly one w:p.
void write_p(WriteContext& ctx, std::string& out, const doc::Paragraph& para,
             Relationships& rels, bool top_level, std::uint32_t depth, bool drop_cap_frame);

// One inline object standing in a run with properties `props`: fields and marks here,
// drawings (drawing.h) and equations (equations.h) by their writers.
void write_object(WriteContext& ctx, std::string& out, const doc::InlineObject& object,
                  const doc::CharProps& props, Relationships& rels, std::uint32_t depth);

// The three runs that open a complex field: begin (with the lock), instruction, separate.
void write_field_begin(const doc::Document& doc, std::string& out, std::string_view instr,
                       bool locked, const doc::CharProps& props);

// The bookmark's number, 0, 1, 2 … in order of first appearance.
std::string bookmark_id(WriteContext& ctx, std::string_view name);

// w:rPr with w:rPrChange inside when the record has a tracked formatting change, else
// write_rpr.
void write_rpr_with_change(WriteContext& ctx, std::string& out, const doc::CharProps& props);

// The reference mark of the note being written, as a run at the start of its first
// paragraph, unless that paragraph holds the note's own reference object.
void write_pending_note_mark(WriteContext& ctx, std::string& out, const doc::Paragraph& para);

}  // namespace docx::write
