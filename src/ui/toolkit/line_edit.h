// The one-line text editing of the interface's own fields (the ribbon's and the mini toolbar's
// font and size boxes, the Navigation pane's search): the text with its caret and selection,
// the frame's keys applied to it, and its painting. The state lives in the field's per-id
// memory between frames. Interface thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace ui::widgets {

// A line being edited. `caret` and `anchor` are byte offsets on character boundaries; the
// selection runs between them. `undo` holds the texts before the earlier changes, oldest first.
struct LineEdit {
  std::string text;
  std::size_t caret = 0;
  std::size_t anchor = 0;
  std::vector<std::string> undo;
  bool typing = false;  // the last change was typing, which the next typed text joins for undo
  bool selecting = false;  // the primary button went down in the field and is held

  LineEdit() = default;
  explicit LineEdit(std::string initial) : text(std::move(initial)), caret(text.size()), anchor(caret) {}

  bool has_selection() const { return caret != anchor; }
  std::string_view selected() const;
  void select_all();
  // Puts the caret at `at` (moved back onto a character boundary); with `extend` the anchor stays.
  void move_to(std::size_t at, bool extend);
  // Replaces the selection by `with` (a single line) and puts the caret after it.
  void replace_selection(std::string_view with, bool typed);
  // Selects the run of one kind of characters around `at`: a word (letters, digits and any
  // character outside ASCII), spaces, or other marks.
  void select_word_at(std::size_t at);
};

// What the keys did to a field in this frame besides editing it.
struct LineKeys {
  bool changed = false;  // the text changed
  bool enter = false;
  bool escape = false;
  bool tab = false;
  int moves = 0;  // Down presses less Up presses
};

// Applies this frame's keyboard events to a field that holds the keyboard: typed and pasted text
// replaces the selection (a paste keeps its first line); Backspace and Delete remove the
// selection or one character; Left, Right, Home and End move the caret, Shift extending the
// selection; Ctrl+A selects the whole text, Ctrl+C and Ctrl+X put the selection on the system
// clipboard (Ctrl+X removes it), Ctrl+Z takes back the last change.
LineKeys edit_line(toolkit::Context& ctx, LineEdit& edit);

// Applies this frame's primary presses and pointer moves to a field that holds the keyboard,
// painted in `box` as `paint_line` paints it: a press puts the caret there (with Shift it
// extends the selection), a double click selects the word, a triple click the whole line, and
// moving with the button held selects from the press. Presses outside `box` are the caller's.
void point_line(toolkit::Context& ctx, LineEdit& edit, const toolkit::Rect& box, float padding, float size);

// The colours a line is painted in.
struct LineLook {
  toolkit::Color text;
  toolkit::Color selection;
  toolkit::Color caret;
};

// Paints the line in `box` from `padding` points inside its left edge, `size` points high, with
// its selection and, when `focused`, its caret; a line longer than the box scrolls so that the
// caret stays in view.
void paint_line(toolkit::Painter& painter, const LineEdit& edit, const toolkit::Rect& box, float padding, float size,
                const LineLook& look, bool focused);

// The caret offset nearest to `x` in a line painted as `paint_line` paints it.
std::size_t offset_at(toolkit::Painter& painter, const LineEdit& edit, const toolkit::Rect& box, float padding,
                      float size, float x);

}  // namespace ui::widgets
