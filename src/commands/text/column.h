// Column (block) selection and the wrapper through which every command's handler runs.
//
// `run_command` keeps the session's block valid, lets the caret commands stretch it while
// column mode is on, and gives copy, cut, delete, clear, change case, typing and pasting their
// block-aware meaning. "select.column" makes the block from two positions, two page points or
// around the caret. Everything here runs on the thread that owns the session.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/paths.h"
#include "commands/command_kit.h"

namespace commands::column {

// The rows of the selection table ("select.column", "select.similar", "select.extend"), in
// table order.
std::vector<CommandSpec> commands();

using session::RowRange;

// A block has at most this many rows; a longer one is cut there.
inline constexpr std::uint64_t kMaxRows = 100000;

// Runs one command's handler as the dispatcher's last step: the stale-block check, column
// mode, the extension path of caret commands and the block-aware commands, as the command's
// row says (its edits flag and column rule).
Reply run_command(Session& s, const CommandSpec& spec, const CommandHandler& handler, const base::Json& params);

// The handler of "select.column".
Reply select_column(Session& s, const base::Json& params);

// Sets the selection to anchor .. head and a fresh block between the two page x values.
void set_column_selection(Session& s, const doc::Pos& anchor, const doc::Pos& head, float anchor_x, float head_x);

// {"anchor", "focus", "rows", "columnMode"}.
base::Json column_reply(const Session& s);

// Copies the rows to the clipboard (text joined by line feeds, one paragraph per row);
// answers {"text": joined text}.
base::Json copy_rows(Session& s, const std::vector<RowRange>& rows);

// Deletes the rows' text (tracked while tracking is on), last row first; the caret goes to
// the first row's start and the block and column mode end.
CommandResult<void> delete_rows(Session& s, const std::vector<RowRange>& rows);

// The text of one row; empty when its ends are not in one paragraph.
std::string row_text(const Session& s, const doc::Pos& start, const doc::Pos& end);

// ---- Selection by formatting and by growing units (select.cpp) ----

// "select.similar": from the first to the last run of the story formatted exactly like the
// run at the selection's start -> {"runs"}.
Reply select_similar(Session& s, const base::Json& params);
// "select.extend": word, sentence, paragraph, whole document.
Reply extend_selection(Session& s, const base::Json& params);

}  // namespace commands::column
