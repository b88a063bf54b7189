// The mini toolbar: a small formatting bar that floats just above a text selection on the page
// view, with the font and size boxes, bold, italic, underline, strikethrough, the highlight and
// font colours and the four alignments. The page view calls `show` every frame in which its
// painter recorded the top of the selection; the bar keeps nothing between frames besides its
// widgets' toolkit memory. Interface thread only.
#pragma once

#include <optional>

#include "base/json.h"
#include "ui/ribbon/menus.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::mini_toolbar {

inline constexpr float kFullWidth = 542;  // the row of 534 and 4 on each side
inline constexpr float kRowWidth = 534;
inline constexpr float kHeight = 30;
inline constexpr float kNarrowHeight = 44;  // room for the row's scroll bar
inline constexpr float kGap = 8;            // between the bar and the selection's top
inline constexpr float kCentreOffset = 4;   // of the bar's centre right of the anchor

// Where the bar goes for a selection whose first rectangle starts at `anchor`, inside `area`;
// none for a non-finite anchor or area or an empty area.
std::optional<toolkit::Rect> place(toolkit::Point anchor, const toolkit::Rect& area);

// Whether the bar may show at all: no dialog, no file view, no context menu, no selection drag,
// no key tips and a selection that is not collapsed.
bool may_show(const App& app);

// Checks the conditions, places the bar above `anchor` inside the page view's rectangle and
// draws it; returns the rectangle it took, if it showed.
std::optional<toolkit::Rect> show(App& app, toolkit::Context& ctx, toolkit::Point anchor,
                                  const toolkit::Rect& page_view);

// The drop-downs of the two colour split buttons.
menus::Menu highlight_menu(const App& app, const base::Json& given = nullptr);
menus::Menu font_color_menu(const App& app, const base::Json& given = nullptr);
inline constexpr std::string_view kHighlightMenuId = "Mini Toolbar Highlight";
inline constexpr std::string_view kFontColorMenuId = "Mini Toolbar Font Color";

}  // namespace ui::mini_toolbar
