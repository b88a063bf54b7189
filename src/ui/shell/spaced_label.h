// Letter-spaced labels of the window chrome (title bar, status bar, quick access toolbar,
// file view): one row of text with extra space after every letter. Interface thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/interface_fonts.h"
#include "ui/toolkit/toolkit.h"

namespace ui::widgets {

// One row of letters: each letter's text and its left edge from the row's start.
struct SpacedLabelJob {
  struct Letter {
    std::string text;
    float x = 0;
  };
  std::vector<Letter> letters;
  float width = 0;
  float height = 0;
  theme::FontId font;
  toolkit::Color colour;
};

// The row of `text` in `font` with `spacing` points added after every letter, never wrapped.
SpacedLabelJob spaced_label_job(toolkit::Painter& painter, std::string_view text, theme::FontId font, float spacing,
                                toolkit::Color colour);

// Paints the label placed at `anchor` by the two alignments; the painted rectangle. A spacing of
// at most 1e-6 in magnitude paints the text plainly.
toolkit::Rect paint_spaced_label(toolkit::Painter& painter, toolkit::Point anchor, toolkit::Align horizontal,
                                 toolkit::Align vertical, std::string_view text, theme::FontId font, float spacing,
                                 toolkit::Color colour);

// The width paint_spaced_label would take; 0 for an empty text.
float spaced_label_width(toolkit::Painter& painter, std::string_view text, theme::FontId font, float spacing,
                         toolkit::Color colour);

}  // namespace ui::widgets
