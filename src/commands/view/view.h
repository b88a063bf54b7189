// The view commands (formatting marks, document views, ruler, gridlines, panes, zoom, windows,
// the view state) and the Read Aloud commands that drive the speech engine.
#pragma once

#include <vector>

#include "commands/command_kit.h"

namespace commands::view {

// The 27 rows of the view table, in table order.
std::vector<CommandSpec> commands();

// The 9 rows of the Read Aloud table, in table order; the last table of the
// registry.
std::vector<CommandSpec> read_aloud_commands();

// ---- View handlers (view.cpp) ----

// Sets the layout view and read mode and drops the cached layout; answers {"mode",
// "readMode"}.
base::Json set_view_mode(Session& s, session::ViewMode mode, bool read_mode);

// The flags: a bool "value" sets the flag, anything else inverts it; answer {"value"}.
Reply marks(Session& s, const base::Json& params);

Reply print_layout(Session& s, const base::Json& params);
Reply web_layout(Session& s, const base::Json& params);
Reply draft(Session& s, const base::Json& params);
Reply read_mode(Session& s, const base::Json& params);
// Draft view with the navigation pane open; answers the selection.
Reply outline(Session& s, const base::Json& params);

// "value": a percentage 10 to 500 or a fit mode; without one, asks the host for the Zoom
// dialog. Answers {"zoom": factor, "fit"}.
Reply zoom(Session& s, const base::Json& params);
Reply zoom_100(Session& s, const base::Json& params);
// One tenth of the factor up or down from the nearest tenth, within 0.1 to 5.0.
Reply zoom_in(Session& s, const base::Json& params);
Reply zoom_out(Session& s, const base::Json& params);
Reply one_page(Session& s, const base::Json& params);
Reply multiple_pages(Session& s, const base::Json& params);
Reply page_width(Session& s, const base::Json& params);

// Ask the host for a new window or to toggle the split; answer the selection.
Reply new_window(Session& s, const base::Json& params);
Reply split(Session& s, const base::Json& params);
// The whole view record.
Reply state(Session& s, const base::Json& params);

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

// "view.immersive", "view.vertical" and "view.sideToSide": the reading and page-movement
// switches.
Reply immersive(Session& s, const base::Json& params);
Reply vertical(Session& s, const base::Json& params);
Reply side_to_side(Session& s, const base::Json& params);

}  // namespace commands::view
