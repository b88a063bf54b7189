// The Style Inspector: where the formatting at the selection comes from, in four layers
// (paragraph style, direct paragraph formatting, character style, direct character
// formatting), and clearing one layer over the selection. The report also fills the
// desktop program's Style Inspector pane.
#pragma once

#include <vector>

#include "commands/command_kit.h"

namespace commands::inspector {

// The 3 rows of the style-inspector table, in table order.
std::vector<CommandSpec> commands();

// {"paragraph": {"style", "styleName", "direct"}, "character": {"style", "styleName",
// "direct"}} at the start of the selection. "direct" lists {"prop", "value"} for each direct
// property that changes the effective format its styles give, in key order. Read-only.
base::Json reveal(const Session& s);

// ---- Handlers ----

// Shows or hides the pane ("value", else toggles); answers the report with "pane".
Reply pane(Session& s, const base::Json& params);
// The report.
Reply inspect(Session& s, const base::Json& params);
// {"level"}: removes one layer of formatting from the selection.
Reply clear_level(Session& s, const base::Json& params);

}  // namespace commands::inspector
