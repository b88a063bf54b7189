// The first page display: the pages of the session's layout in one column of a vertical
// scroll area, each a white sheet with its rendered picture, kept as one texture per page and
// rendered again only when the layout or the scale changed. No pointer input and no caret
// yet. Interface thread.
#pragma once

#include "ui/toolkit.h"

namespace ui {
class App;
}

namespace ui::canvas {

inline constexpr float kPageGap = 18;     // points between pages and above the first
inline constexpr float kScrollbarRoom = 14;  // points kept free at the right for the scroll bar
inline constexpr float kWheelLine = 48;   // points scrolled by one wheel line

// Paints the pages into `area` (window points) and records their rectangles in the canvas state.
void handle_input(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

}  // namespace ui::canvas
