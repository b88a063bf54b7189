// Commands as the session runs them: the error a command answers with, the handler and
// availability test types, and the record that describes one command.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json.h"
#include "doc/para.h"

namespace engine::session {

class Session;

// The error of a command; its display text (fmt) is what users see.
struct CommandError {
  enum class Kind : std::uint8_t {
    Unknown,      // "unknown command `{id}`"
    BadParams,    // "bad parameters: {msg}"
    Unavailable,  // "not available: {msg}"
    Failed,       // "{msg}"
  };

  Kind kind = Kind::Failed;
  std::string text;  // the identifier for Unknown, else the message

  static CommandError unknown(std::string id) { return {Kind::Unknown, std::move(id)}; }
  static CommandError bad_params(std::string msg) { return {Kind::BadParams, std::move(msg)}; }
  static CommandError unavailable(std::string msg) { return {Kind::Unavailable, std::move(msg)}; }
  static CommandError failed(std::string msg) { return {Kind::Failed, std::move(msg)}; }
  // Failed with the model error's display text.
  static CommandError from_edit_error(const doc::EditError& e) { return failed(e.text()); }

  std::string fmt() const;

  friend bool operator==(const CommandError&, const CommandError&) = default;
};

template <class T>
using CommandResult = std::expected<T, CommandError>;
// A handler's answer: the JSON reply or the error.
using Reply = CommandResult<base::Json>;

inline std::unexpected<CommandError> fail(CommandError e) {
  return std::unexpected<CommandError>(std::move(e));
}

// A model edit's failure passed on as the command's, in one line:
//   if (!done) return edit_failed(done.error());
inline std::unexpected<CommandError> edit_failed(const doc::EditError& e) {
  return fail(CommandError::from_edit_error(e));
}

// Runs a command: the session, the JSON parameters -> the reply or an error. Handlers use
// checked access only; an exception that escapes one is caught by the dispatcher.
using CommandHandler = std::function<Reply(Session&, const base::Json&)>;
// Reads the session only: none when the command can run now, else a short reason. An empty
// test lets the command always run.
using AvailabilityTest = std::function<std::optional<std::string>(const Session&)>;

// What the document's protection lets an editing command do.
enum class Protection : std::uint8_t {
  Guarded,   // refused under "readOnly", "forms" and "comments"
  Comments,  // works on comments: refused under "readOnly" and "forms" only
  Exempt,    // never refused (the file commands, undo and redo, protection itself)
};

// How a command meets the undo history, the typing run, macro recording and repeat.
enum class HistoryKind : std::uint8_t {
  // As the edits flag says: an editing command takes an undo step under its label, ends the
  // typing run, is remembered for repeat and recorded into a macro; another does none of these.
  Plain,
  // An editing command whose undo step is "Typing", one step for the whole typing run.
  Typing,
  // Moves the caret: ends the typing run and is recorded into a macro.
  CaretMove,
  // Changes the selection: recorded into a macro.
  Selects,
  // Undo, redo, repeat and the macro commands: never recorded nor remembered for repeat.
  Replays,
};

// What a command does over a column (block) selection, and whether it ends column mode.
enum class ColumnRule : std::uint8_t {
  // As the edits flag says: an editing command ends column mode and runs at the start of the
  // block's first row, the block gone; another runs over the block as it stands.
  Plain,
  // Formatting: runs over the block as it stands; column mode stays.
  Formats,
  // Formatting run once per non-empty row, the last row first; column mode stays.
  PerRow,
  // Removes the rows' text (the delete keys); column mode ends.
  DeletesRows,
  // Typing and pasting: the rows' text goes, then the command runs at the caret.
  ReplacesRows,
  // Copies the rows, one line each.
  CopiesRows,
  // Copies the rows, then removes their text.
  CutsRows,
  // A caret move: in column mode it stretches the block.
  ExtendsBlock,
  // Ends column mode (placing the caret, collapsing the selection).
  EndsColumnMode,
};

// What the dispatcher does around a command besides running it, said by its table row.
struct CommandFacts {
  Protection protection = Protection::Guarded;
  HistoryKind history = HistoryKind::Plain;
  bool leaves_equation = false;      // equation editing ends before it runs
  bool keeps_added_objects = false;  // the objects added to the selection stay after it
  ColumnRule over_columns = ColumnRule::Plain;
  // With formatting tracked, the formatting it changes is recorded as tracked changes; not
  // for the commands that resolve or make changes wholesale (accepting, undoing, comparing,
  // the file commands).
  bool records_formatting = true;
};

// One command of the registry. All texts are constants of the program.
struct CommandSpec {
  std::string id;        // "para.alignLeft"
  std::string label;     // "Align Left"
  std::string group;     // "Home › Paragraph", or a plain word
  std::string shortcut;  // "Mod+Shift+F8", alternatives joined by " / "; empty for none
  std::string params;    // one-line description of the JSON parameters
  AvailabilityTest available;
  CommandHandler handler;
  bool edits = false;    // protection, snapshot, undo step and rollback apply
  CommandFacts facts;
};

}  // namespace engine::session
