// AutoCorrect: corrects the word just typed (entry tables, the ellipsis, ordinal suffixes,
// web addresses and sentence capitals), and the command that switches it and adds entries.
// Runs on the session's thread inside the typing commands.
#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "commands/command_kit.h"

namespace commands::tools {

struct Replacement {
  std::string_view from;
  std::string_view to;
};

// The 37 built-in entries, in search order.
std::span<const Replacement> builtin_replacements();

// Corrects the word before the caret. Without `paragraph_end` the character before the caret
// must be a trigger (space or ",.;:!?"); with it the word ends at the caret. Fails only when
// a model edit fails.
CommandResult<void> autocorrect(Session& s, bool paragraph_end);

// The rules of the second look, exposed for their callers and tests.
bool is_ordinal(std::string_view word);
std::string_view trim_url_tail(std::string_view url);
bool starts_sentence(std::string_view before);
bool capitalizable(std::string_view word, char32_t trigger);

// "tools.autocorrect": {"enabled"?: bool, "add"?: {"from", "to"}} -> {"enabled", "entries", "user"}.
Reply autocorrect_options(Session& s, const base::Json& params);

}  // namespace commands::tools
