// The mail-merge commands: the merge kind, the recipient list, merge fields, address block,
// greeting line and rules, previewing records, finishing the merge, envelopes and labels.
//
// The merge state (`Session::merge`) belongs to the session, not to the document: it is never
// saved, never part of an undo snapshot, and survives a replaced document. Everything here
// runs on the session's thread.
//
// Sources: mailings.cpp (table, availability), mailings_recipients.cpp (recipient lists),
// mailings_fields.cpp (merge fields and rules), mailings_finish.cpp (preview and finish),
// mailings_envelopes.cpp (envelopes and labels).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/blocks.h"
#include "commands/command_kit.h"
#include "commands/command_kit_text.h"

namespace commands::mailings {

using session::MailMergeState;

// The 17 rows of the mailings table, in table order.
std::vector<CommandSpec> commands();

// "select recipients first" while the recipient list has no row.
std::optional<std::string> need_recipients(const Session& s);
// "select recipients first" while the recipient list has neither a column nor a row.
std::optional<std::string> need_recipient_list(const Session& s);

// The first column, in column order, that matches one of the field's aliases: the column name
// with its spaces and underscores removed equals the alias, ASCII letters compared without
// case. "First Name" and "first_name" match "FirstName". A copy of the name as written.
std::optional<std::string> match_field(std::span<const std::string> columns,
                                       std::span<const std::string_view> aliases);

// Trims Unicode white space from both ends of every text, in place.
void trim_fields(std::vector<std::string>& fields);

// ---- Recipient lists (mailings_recipients.cpp) ----

// Lists larger than these are cut: rows past the limit and JSON columns past theirs are left out.
inline constexpr std::size_t kMaxRows = kMaxCsvRows;
inline constexpr std::size_t kMaxColumns = 1000;

// A recipient's record: its cells in column order (a list's text is read with parse_csv).
using Record = CsvRecord;

// A list as loaded: the column names and the rows.
struct RecipientList {
  std::vector<std::string> columns;
  std::vector<Record> rows;
};

// The list that "mailings.recipients" parameters name: "rows" (an array), else "csv" (a
// string), else the file at "path" (a string).
CommandResult<RecipientList> load_recipients(const base::Json& params);

// Null as empty text, a string as itself, anything else as its compact JSON text ("42", "true").
std::string value_text(const base::Json& value);

// The cell of row `row` in the first column named `name` (ASCII case ignored); empty text when
// there is no such column, row or cell.
std::string record_value(const MailMergeState& state, std::size_t row, std::string_view name);

// {"firstName": column or null, ...}: the nine address keys in their table order, each with the
// column that `match_field` finds for its aliases.
base::Json address_field_map(std::span<const std::string> columns);

// ---- Merge fields (mailings_fields.cpp) ----

// The column a MERGEFIELD instruction names (possibly empty); none when the trimmed
// instruction does not begin with "MERGEFIELD".
std::optional<std::string> merge_field_name(std::string_view instruction);

// What a merge field shows outside preview: «name» for MERGEFIELD, «AddressBlock»,
// «GreetingLine», and empty text for the rules; none when the instruction is no merge field.
std::optional<std::string> field_label(std::string_view instruction);

// What a merge field stands for in one record.
struct FieldOutcome {
  enum class Kind { NotMerge, Text, Next, Skip };
  Kind kind = Kind::NotMerge;
  std::string text;  // for Text
};

FieldOutcome evaluate_field(const MailMergeState& state, std::string_view instruction,
                            std::size_t record);

// Whether the condition of an IF, SKIPIF or NEXTIF instruction holds for the record.
bool evaluate_condition(const MailMergeState& state, std::string_view instruction,
                        std::size_t record);

// The postal address of a record, lines joined by LF; empty when no column is an address part.
std::string address_block_text(const MailMergeState& state, std::size_t record);
// "Dear {first last}," or "Dear Sir or Madam,".
std::string greeting_text(const MailMergeState& state, std::size_t record);

// Sets every merge field's cached result in every story: the label outside preview, the
// current record's value while previewing. Raises the revision and marks the session dirty.
void refresh_fields(Session& s);

// Replaces the selection by a field {instruction, result}, puts the caret after it, refreshes
// the merge fields and answers the selection.
Reply insert_field_object(Session& s, std::string instruction, std::string result);

// ---- Merging (mailings_finish.cpp) ----

// Merges a block list in place for the record `counter`, stepping `counter` on NEXT and NEXTIF
// (never past `end`); false when a SKIPIF drops the record. Blocks are made private as they
// are visited; lists nested deeper than 32 tables are left alone.
bool merge_blocks(const MailMergeState& state, doc::Blocks& blocks, std::size_t& counter,
                  std::size_t end, std::size_t depth = 0);

}  // namespace commands::mailings
