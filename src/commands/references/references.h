// The references commands of tables of contents, notes, captions and field updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/paths.h"
#include "commands/command_kit.h"

namespace commands::references {

// The 10 rows of the table-of-contents, notes and captions table, in table order.
std::vector<CommandSpec> commands();
// The rows of the citations, bibliography, index, table-of-authorities, cross-reference and
// note-option table, in table order.
std::vector<CommandSpec> citation_commands();

// The table of contents of the body: the first top-level paragraph holding a TOC field (a
// table of figures' "\c" field passed over) through its entry paragraphs (styles "TOC…"
// other than "TOCHeading"), as first and last block index.
std::optional<std::pair<std::size_t, std::size_t>> find_toc(const doc::Blocks& body);

// Rebuilds the table of contents' entries with page numbers from the layout; succeeds without
// change when the body has none.
CommandResult<void> update_toc(Session& s);

// Inserts a footnote or endnote at the selection: a new note part holding the reference mark,
// a space and the "text" parameter, and the same mark after the selected text; the caret
// moves to the end of the note. Answers {"id": the note's part id, "reference": where the mark
// stands, "afterReference": just after it}.
Reply insert_note(Session& s, const base::Json& params, doc::NoteKind kind);

// Recomputes the results of the body's unlocked simple fields (dates, document properties,
// word count, SEQ numbers, REF and PAGEREF), then citations and generated lists, then the
// table of contents.
CommandResult<void> update_fields(Session& s);

// The pattern of the instruction's `\@` switch (quoted, or the next word); none when absent
// or empty.
std::optional<std::string> date_format_switch(std::string_view instr);

// The trimmed plain text from the start of the body bookmark `name` to its end in the same
// paragraph (or the paragraph's end); none when there is no such bookmark.
std::optional<std::string> bookmark_text(const doc::Document& d, std::string_view name);

// A target the cross-reference command offers: its text and where it stands.
struct TargetEntry {
  std::string text;
  doc::Pos pos;
};

// The targets of a kind in document order, over every body paragraph (table cells included):
// "figure", "table" and "equation" captions, "bookmark" starts, and headings for any other
// kind. A heading is a paragraph whose style carries an outline level and whose trimmed text
// is not empty.
std::vector<TargetEntry> reference_targets(const doc::Document& d, std::string_view kind);

// The first target whose text starts with `text` (an equal text counts); null when none.
const TargetEntry* find_heading_by_prefix(std::span<const TargetEntry> targets, std::string_view text);

// At one of the placeholder offsets the paragraph holds the end of the bookmark `name`
// followed by ":" (`colon` set) or ending the paragraph text (`colon` clear).
bool has_ref_bookmark_end(const doc::Paragraph& p, std::span<const std::size_t> offsets,
                          std::string_view name, bool colon);

// How many of the paths sort before `path` (a proper prefix first) and resolve in the story
// to a paragraph of style "Caption" whose plain text starts with the label.
std::size_t count_earlier_captions(const doc::Document& d, doc::StoryRef story,
                                   std::span<const doc::Path> paths, doc::PathView path,
                                   std::string_view label);

// The line "{text}\t{page}" of a table of figures, paired with the false flag that the field
// update gives such result lines.
std::pair<std::string, bool> figure_table_line(std::string_view text, std::uint32_t page);

}  // namespace commands::references
