// Markup balloons: comments and tracked formatting changes as cards in a column right of each
// page, stacked down the column, tied to their anchors by a connector and coloured by author.
// A click makes a comment's balloon the active one, which shows its thread and the buttons
// "Reply", "Resolve" (or "Reopen") and "Delete". Interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "commands/review/review.h"
#include "layout/result.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::canvas {

// At most this many formatting changes, each with at most this many properties, get balloons.
inline constexpr std::size_t kMaxFormatBalloons = 500;
inline constexpr std::size_t kMaxDescribedProps = 64;

// Whether balloons show for the session's view and markup options and document.
bool balloons_shown(App& app);

// A formatting change as its balloon shows it: where, by whom (empty when the change names no
// revision or one outside the list) and what changed.
struct FormatChange {
  doc::Pos pos;
  std::string author;
  std::vector<base::Json> props;
};
// The formatting changes of the document, at most kMaxFormatBalloons, in document order.
std::vector<FormatChange> format_change_balloons(const doc::Document& document,
                                                 const std::vector<commands::review::TrackedChange>& changes);

// "Formatted" or "Formatted: " and the descriptions of the first 64 properties, translated.
std::string format_description(const std::vector<base::Json>& props);

// The colour of the author at `index` in the frame's author list.
toolkit::Color author_colour(std::size_t index, bool dark);

// The balloon width and body text size at page scale `s`.
float balloon_width(float s);
float balloon_font_size(float s);

// Draws and handles all balloons of the frame beside `page_rects` within `visible`.
void paint_balloons(App& app, toolkit::Context& ctx, const toolkit::Rect& visible,
                    const std::vector<toolkit::Rect>& page_rects, const layout::DocumentLayout& layout,
                    float default_scale);

// Closes the active balloon; nothing when none is active.
void close_active_balloon(App& app, toolkit::Context& ctx);

// Whether `p` lies on a comment balloon drawn this frame.
bool on_balloon(const App& app, toolkit::Point p);

}  // namespace ui::canvas
