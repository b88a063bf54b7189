// A point on a page to a document position, and the caret's neighbours on the screen: the
// line above or below at a goal x, the next caret stop left or right, the ends of a line.
#pragma once

#include <cstdint>

#include "layout/result.h"

namespace layout {

// One upright laid-out line of a story on one page. It borrows from the DocumentLayout and
// lives no longer than it.
struct LineBox {
  doc::StoryRef story;
  doc::PathView path;                          // the paragraph's block path
  const ParagraphLayout* paragraph = nullptr;  // never null in a box from line_boxes
  std::uint64_t line = 0;                      // index into the paragraph's lines
  float origin_x = 0;                          // x of the fragment that shows the line
  float top = 0;                               // page y of the line's top
  float bottom = 0;                            // top + line height
  float left = 0;                              // origin x + the line's left
  float right = 0;                             // origin x + the line's right
};

// The answer of a caret step left or right.
struct VisualStep {
  enum class Kind : std::uint8_t { Moved, LineEdge, NotFound };

  Kind kind = Kind::NotFound;
  doc::Pos pos;  // Moved: the caret's new position
  // LineEdge: no stop lies further that way on the line; the caller decides where to go.
  std::uint64_t text_start = 0;
  std::uint64_t text_end = 0;
  bool last_line = false;
  bool rtl = false;
};

}  // namespace layout
