// The first page display: the pages of the session's layout in one column of a vertical
// scroll area, each a white sheet with its rendered picture, kept as one texture per page and
// rendered again only when the layout or the scale changed. No pointer input and no caret
// yet. Interface thread.
#pragma once

#include <cstddef>
#include <optional>

#include "ui/toolkit.h"

namespace ui {
class App;
}

namespace ui::canvas {

inline constexpr float kPageGap = 18;     // points between pages and above the first
inline constexpr float kScrollbarRoom = 14;  // points kept free at the right for the scroll bar
inline constexpr float kWheelLine = 48;   // points scrolled by one wheel line

// The window point of a point on a laid-out page (points from its top-left corner); none when
// the page has no rectangle from the last paint. The scale is the rectangle's width over the
// page's width, or the view's scale when the layout has no such page.
std::optional<toolkit::Point> page_to_screen(App& app, std::size_t page, float x, float y);
// That scale alone.
float page_scale(App& app, std::size_t page);

// Paints the pages into `area` (window points) and records their rectangles in the canvas state.
void handle_input(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

}  // namespace ui::canvas
