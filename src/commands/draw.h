// The ink commands: the drawing mode and the pen, pencil and highlighter settings of the
// session, hiding ink, and erasing a stroke through its own undo step. The settings belong
// to the session (`ViewState::draw`, `ViewState::hideInk`), never to the document.
// Session thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/box.h"
#include "doc/freeform.h"
#include "doc/inline_object.h"
#include "commands/command_kit.h"
#include "engine/session_layout.h"
#include "layout/query/answers.h"

namespace commands::draw {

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

// ---- Ink strokes on the page ----
// A stroke is a floating freeform shape whose freeform carries its ink tool, anchored in a
// body paragraph of the page it was drawn on.

// One ink stroke as laid out on a page: its frame (position, box, turn and flips), its
// freeform and its pen width.
struct InkStroke {
  layout::PageObjectFrame frame;
  doc::Shared<doc::Freeform> freeform;
  float stroke_width = 0;
};

// The page index of "page" (a non-negative number, truncated) and the session's layout;
// BadParams "`page` (0-based) is required" or "no page {page}".
CommandResult<std::pair<std::size_t, session::SharedLayout>> page_param(Session& s, const base::Json& params);
// The ink strokes among the page's body items, in their order; empty past the last page.
std::vector<InkStroke> page_ink_strokes(const Session& s, const layout::DocumentLayout& laid_out, std::size_t page);
// The topmost ink stroke within half its width plus 3 points of the page point; none while
// ink is hidden.
std::optional<doc::Pos> hit_test(Session& s, std::size_t page, float x, float y);
// Inserts the stroke object at the anchor for the first point's y on the page (the body
// paragraph beginning nearest above it, else the nearest line, offsets from the page) with
// its box's top-left at (left, top); answers its position.
CommandResult<doc::Pos> anchor_stroke(Session& s, const layout::DocumentLayout& laid_out, doc::InlineObject stroke,
                                      std::size_t page, float left, float top, float first_y);
// "draw.stroke": {"page", "points", "tool"?, "color"?, "width"?}; replies {"pos", "page",
// "rect": [x, y, w, h]}.
Reply stroke(Session& s, const base::Json& params);
// "draw.erase": {"page", "x", "y"} deletes the stroke there; replies {"erased": Pos}.
Reply erase(Session& s, const base::Json& params);

}  // namespace commands::draw
