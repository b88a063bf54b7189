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
};

}  // namespace engine::session
