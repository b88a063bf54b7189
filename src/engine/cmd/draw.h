// The ink commands: the drawing mode and the pen, pencil and highlighter settings of the
// session, hiding ink, and erasing a stroke through its own undo step. The settings belong
// to the session (`ViewState::draw`, `ViewState::hideInk`), never to the document.
// Session thread only.
#pragma once

#include <vector>

#include "base/json.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::draw {

// The eight rows of the draw table, "review.hideInk" last.
std::vector<CommandSpec> commands();

// {"mode", "pen", "pencil", "highlighter"}: the drawing state.
base::Json state_reply(const Session& s);

// "draw.select": the select mode.
Reply select(Session& s, const base::Json& params);
// "draw.eraser": without "page", "x" or "y" the eraser mode; with any of them, runs
// "draw.erase" with the same parameters (its own undo step) and keeps the mode.
Reply eraser(Session& s, const base::Json& params);
// "draw.pen", "draw.pencil", "draw.highlighter": {"color"?, "width"? (0.25..72)} set the
// tool's style and choose it. An unreadable colour changes nothing.
Reply pen(Session& s, const base::Json& params);
Reply pencil(Session& s, const base::Json& params);
Reply highlighter(Session& s, const base::Json& params);
// "review.hideInk": {"value"?: bool}; without a boolean the flag toggles.
Reply hide_ink(Session& s, const base::Json& params);

}  // namespace engine::cmd::draw
