// Tracked formatting changes: the pass that records them after an editing command, the
// descriptions the change list shows, and their acceptance and rejection.
//
// The pass compares the document with the snapshot taken before the command. Blocks still
// shared with the snapshot were not touched and are skipped by identity, so a pass costs what
// the command changed. Everything here runs on the session's thread and cannot fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/char_props.h"
#include "doc/document.h"
#include "doc/para_props.h"
#include "doc/section.h"
#include "doc/styles.h"
#include "doc/table.h"

namespace engine::session {
class Session;
struct CommandSpec;
}

namespace commands::fmt_revisions {

// Which tracked changes an accept or reject takes: those of the kinds it names, and only those
// of revision `rev` when that is set. The default takes every change.
struct ChangeFilter {
  std::optional<std::uint32_t> rev;
  bool insertions = true;
  bool deletions = true;
  bool formatting = true;

  bool takes(doc::RevisionKind kind, std::uint32_t revision) const;
  bool takes_all() const { return !rev && insertions && deletions && formatting; }
};

// What one recording pass shares: who and when, and the format revision it made or reused.
struct FormatDiffContext {
  std::string author;
  std::string date;
  std::optional<std::uint32_t> revision;        // this pass's format revision, once needed
  const std::vector<doc::Revision>* old_revisions = nullptr;  // the snapshot's
  std::vector<doc::Revision>* revisions = nullptr;            // the current document's
  const doc::StyleSheet* styles = nullptr;  // for telling whether runs show the same
};

// Records the formatting changes the command made to the session's document since
// `snapshot`, when change tracking and formatting tracking are both on and its row says it
// records them.
void record_format_changes(engine::session::Session& s, const engine::session::CommandSpec& spec,
                           const doc::Document& snapshot);

// Compares two block lists of one story (same length, not empty) at a nesting depth.
void diff_blocks(FormatDiffContext& ctx, const doc::Blocks& old_blocks, doc::Blocks& new_blocks,
                 std::size_t depth);
// Compares two paragraphs of equal text and stamps the runs, mark and properties that changed.
void diff_paragraph(FormatDiffContext& ctx, const doc::Paragraph& old_para, doc::Paragraph& new_para);

// The index of this pass's "format" revision: the newest one by the same author and date, else
// a new one.
std::uint32_t format_revision(FormatDiffContext& ctx);

// The changed properties of a record's formatting change as {"prop", "value"} objects; empty
// without a change.
std::vector<base::Json> describe_char_change(const doc::CharProps& p);
std::vector<base::Json> describe_para_change(const doc::ParaProps& p);
std::vector<base::Json> describe_section_change(const doc::SectionProps& p);
std::vector<base::Json> describe_table_change(const doc::TableProps& p);
std::vector<base::Json> describe_row_change(const doc::RowProps& p);
std::vector<base::Json> describe_cell_change(const doc::CellProps& p);

// "underlineColor" → "Underline color".
std::string prop_label(std::string_view key);
// "Formatted: Bold, Size: 14", or "Formatted" for no entries.
std::string formatted_description(const std::vector<base::Json>& props);

// Takes the tracked formatting change out of `props`; nothing happens without one.
// Accepting keeps every other field. Rejecting puts back the properties the change recorded,
// except that the current "link", "ins" and "del" stay; "fmtChange" then holds whatever
// change the recorded properties themselves held.
void resolve_char_change(doc::CharProps& props, bool accept);
// Clears the insertion and deletion marks and resolves the formatting change, as accepting
// or rejecting a run's changes leaves it.
void clear_marks_and_resolve(doc::CharProps& props, bool accept);
// Also drops the numbering change, with or without a formatting change.
void resolve_para_change(doc::ParaProps& props, bool accept);
// Rejecting keeps the current header and footer assignments.
void resolve_section_change(doc::SectionProps& props, bool accept);
void resolve_table_change(doc::Table& table, bool accept);
void resolve_row_change(doc::Row& row, bool accept);
void resolve_cell_change(doc::Cell& cell, bool accept);
// The section, table, row and cell changes of a block list that the filter takes, into cells
// up to depth 16.
void resolve_block_changes(doc::Blocks& blocks, bool accept, std::size_t depth, const ChangeFilter& filter = {});

}  // namespace commands::fmt_revisions
