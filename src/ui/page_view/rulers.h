// The rulers of the print layout: the horizontal band above the pages and the vertical band to
// their left, showing the caret's page (its margins, inch marks counted from the margin) and
// the caret paragraph's indents and tab stops. Dragging a margin or an indent marker sends
// "layout.margins" or "para.indents", one undo step a drag; a double click on a tab stop opens
// the Tabs dialog. The rulers keep nothing between frames but the toolkit's drag memory; the
// arithmetic is pure and exposed for tests. Interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/section.h"
#include "layout/result.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::rulers {

inline constexpr float kBand = 22;            // the bands' thickness
inline constexpr float kMarkStep = 9;         // an eighth of an inch
inline constexpr float kSnap = 4.5F;          // a sixteenth of an inch
inline constexpr float kMinTextWidth = 72;    // text a margin drag always leaves
inline constexpr float kMinIndentRoom = 18;   // room the left indent leaves before the text's right edge
inline constexpr float kTallestRuler = 20000; // page points the vertical ruler covers at most
inline constexpr float kDragStart = 3;        // screen points a press travels before it drags

enum class MarginKind : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// One mark of a ruler at `pos` page points from the page's edge: a whole-inch number, or a
// line of `half_length` about the strip's middle.
struct Mark {
  float pos = 0;
  std::optional<int> number;
  float half_length = 0;
  friend bool operator==(const Mark&, const Mark&) = default;
};

// The horizontal ruler's marks for a text area starting at `text_left` on a page `page_width`
// wide shown at `scale`; eighths show only while they are more than 4 screen points apart.
std::vector<Mark> horizontal_marks(float text_left, float page_width, float scale);
// The vertical ruler's numbers and half-inch lines (the top margin's included), down to the
// page's height or kTallestRuler.
std::vector<Mark> vertical_marks(float text_top, float page_height);

// The margin a drag gives for the pointer at `pointer` page points (x for left and right, y for
// top and bottom): snapped to kSnap, never below 0, leaving kMinTextWidth of text. The current
// margin when the arithmetic is not finite.
float margin_value(MarginKind kind, float pointer, const doc::SectionProps& section);

// Where the indent markers stand, in page points from the page's left edge.
struct IndentMarkers {
  float left = 0;
  float first_line = 0;
  float right = 0;
};
IndentMarkers indent_markers(float text_left, float text_right, float indent_left, float indent_first,
                             float indent_right, bool right_to_left);

// The pointer's distance into the text area from its start edge (the right one for a
// right-to-left paragraph).
float into_text(float pointer_x, float text_left, float text_right, bool right_to_left);
// The indents a drag gives for `into` (from `into_text`); none when it is not finite. The left
// indent stays between the page edge and kMinIndentRoom before the text's end; where that
// range is empty the page edge wins.
std::optional<float> left_indent_value(float into, float text_left, float text_width);
std::optional<float> first_line_value(float into, float indent_left);
std::optional<float> right_indent_value(float into, float text_width);

// The bands in the central area `area` and, on the caret's page, the rulers with their handles.
void draw(App& app, toolkit::Context& ctx, const toolkit::Rect& area, const layout::DocumentLayout& layout,
          const theme::InterfacePalette& palette);

}  // namespace ui::rulers
