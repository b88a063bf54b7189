// The tools commands: their table, macros and the listings of recorded macros. AutoCorrect,
// the table's third command, has its own header (autocorrect.h).
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "commands/command_kit.h"
#include "engine/session_state.h"

namespace commands::tools {

using session::MacroStep;

// The 3 rows of the tools table, in table order.
std::vector<CommandSpec> commands();

// ---- Macros ----

// A step of a defined macro: an object with a string "command"; its "params" copied, {} when
// missing. Anything else gives none.
std::optional<MacroStep> macro_step_from_json(const base::Json& value);
// "tools.recordMacro": starts a recording ({"recording": true, "name"}) or stops and saves it
// ({"recording": false, "saved", "steps"}).
Reply record_macro(Session& s, const base::Json& params);
// "tools.macros": "define", then "delete", then "run" (at most 10,000 steps, nested
// "tools.macros" steps skipped, stopping at the first failure); without "run" the listing.
Reply macros(Session& s, const base::Json& params);

// {"command", "params"} of a recorded step, the parameters copied.
base::Json macro_step_entry(const MacroStep& step);
// One entry per step in recording order.
base::Json macro_step_entries(std::span<const MacroStep> steps);
// (name, its step entries) for every macro in name order.
std::vector<std::pair<std::string, base::Json>> macro_entries(
    const std::map<std::string, std::vector<MacroStep>>& macros);

}  // namespace commands::tools
