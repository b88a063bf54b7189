// Story content: block lists with their lists, sections and table of contents, paragraphs and
// their runs, and the objects that stand in the text. One entry, write_blocks, serves every
// story (body, header, footer, note, comment, cell, text box); what a story may hold is said
// by its kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/blocks.h"
#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "doc/para.h"
#include "doc/para_props.h"
#include "odt/write_context.h"

namespace odt::write {

enum class Story : std::uint8_t {
  body,     // the body: sections, the table of contents
  master,   // a header or footer: no notes
  note,     // a note's text: no notes inside
  comment,  // a comment's text: paragraphs and lists only
  cell,     // a table cell
  frame,    // a text box
};

// What a block list is written within.
struct Place {
  Story story = Story::body;
  // The layers a table style gives the text of a cell; none outside a styled table.
  const doc::ParaProps* table_para = nullptr;
  const doc::CharProps* table_chr = nullptr;
};

// Notes, headers and comments may not stand in this story's text.
inline bool holds_notes(Story story) { return story == Story::body || story == Story::cell || story == Story::frame; }

// Writes the blocks of a story or a cell; an empty list writes one empty paragraph.
void write_blocks(WriteContext& ctx, std::string& out, const doc::Blocks& blocks, const Place& place);

// The body: the blocks of each section, a section with columns inside text:section, each
// section that starts a new page naming its master page.
void write_body(WriteContext& ctx, std::string& out);

// One table (write_table.cpp).
void write_table(WriteContext& ctx, std::string& out, const doc::Table& table, const Place& place,
                 std::string_view master_page);

// The master page a section starts its pages with, and the page number it starts at, for the
// first block of a section (write_pages.cpp); empty for a block that starts none.
struct PageStart {
  std::string master_page;
  std::optional<std::uint32_t> number;
};

// The runs and objects of a paragraph (write_inline.cpp); a tracked deletion's text goes to the
// change list as a paragraph of `deleted_style`.
void write_runs(WriteContext& ctx, std::string& out, const doc::Paragraph& paragraph, const Place& place,
                std::string_view deleted_style);

// A picture, shape, group, chart, text box or equation standing in the text
// (write_drawing.cpp).
void write_drawing(WriteContext& ctx, std::string& out, const doc::InlineObject& object, const Place& place);

// Run properties with what a styled table's character layer gives the text of a cell under
// them (its paragraph style's and its character style's stated again over the layer); the
// properties alone outside a styled table.
doc::CharProps layered_chr(const WriteContext& ctx, const doc::CharProps& props, const std::optional<std::string>& style,
                           const Place& place);

// The name of the automatic text style of run properties (the run's character style its
// parent); empty when they state nothing.
std::string text_style(WriteContext& ctx, const doc::CharProps& props, float size);

// Whether OpenDocument has an element for the field (write_fields.cpp).
bool has_native_field(const WriteContext& ctx, std::string_view instr);
// The field's instruction and result as the element that stands for it, or a field mark kept
// for other programs.
void write_field(WriteContext& ctx, std::string& out, std::string_view instr, std::string_view result, bool locked,
                 const doc::CharProps& props);
// A field mark around content that follows: its start (with the instruction) and separator.
void write_field_mark_start(WriteContext& ctx, std::string& out, std::string_view instr);
inline constexpr std::string_view kFieldMarkEnd = "<field:fieldmark-end/>";

}  // namespace odt::write
