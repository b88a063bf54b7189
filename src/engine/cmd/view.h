// The view commands (formatting marks, document views, ruler, gridlines, panes, zoom, windows,
// the view state) and the Read Aloud commands that drive the speech engine.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::view {

// The 24 rows of the view table, in table order.
std::vector<CommandSpec> commands();

// The 9 rows of the Read Aloud table, in table order; the last table of the
// registry.
std::vector<CommandSpec> read_aloud_commands();

// ---- Read Aloud handlers (view_read_aloud.cpp) ----
// Each answers the engine's status, except past_citation (the selection reply).

// Pauses or resumes while reading; otherwise starts on the selection, or from the caret.
Reply read_aloud(Session& s, const base::Json& params);
Reply read_aloud_play_pause(Session& s, const base::Json& params);
Reply read_aloud_next(Session& s, const base::Json& params);
Reply read_aloud_previous(Session& s, const base::Json& params);
Reply read_aloud_stop(Session& s, const base::Json& params);
Reply read_aloud_speed(Session& s, const base::Json& params);
// Switches the skipping of citations, reloading from the current sentence while reading.
Reply read_aloud_skip_citations(Session& s, const base::Json& params);
Reply read_aloud_status(Session& s, const base::Json& params);
// Moves the caret past the next citation field and the citations that follow it separated
// only by white space, commas and semicolons.
Reply past_citation(Session& s, const base::Json& params);

}  // namespace engine::cmd::view
