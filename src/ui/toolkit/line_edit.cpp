/*
 * Turns a frame's events into edits of a `LineEdit` and paints the result. `edit_line` and
 * `point_line` each walk the context's event list and work on the field through its own methods;
 * text changes go through `replace_selection`, which records undo, while taking a change back puts
 * the old text in place directly. The horizontal scroll is not stored: `paint_line` and
 * `offset_at` both work it out from the caret with `scroll_of`, so a pointer position matches the
 * painted characters only if both get the same box, padding and size.
 */
#include "ui/toolkit/line_edit.h"

#include <algorithm>
#include <variant>

#include "base/utf8.h"

namespace ui::widgets {
namespace {

namespace ev = toolkit::event;

// Each entry is a whole copy of the text, so this also limits how many copies a field holds
// between frames.
constexpr std::size_t kUndoDepth = 100;

// How far the line is scrolled left so that the caret stays inside the box.
float scroll_of(toolkit::Painter& painter, const LineEdit& edit, const toolkit::Rect& box, float padding, float size) {
  const float room = std::max(1.0F, box.width() - 2 * padding);
  const float caret_x =
      painter.text_width(std::string_view(edit.text).substr(0, edit.caret), size, toolkit::FontFamily::Proportional);
  // With 90 units of room and the caret at 120, the line shifts left by 31 and the caret lands at
  // 89, the extra 1 leaving space for its stroke. A caret well within the room gives a negative
  // value, cut to 0, so a short line stays put.
  return std::max(0.0F, caret_x - room + 1);
}

bool command_held(const toolkit::Modifiers& m) { return m.ctrl || m.command; }

// The kind of character a byte starts, for word selection: 0 space, 1 word, 2 other marks.
int char_kind(unsigned char c) {
  if (c == ' ' || c == '\t') return 0;
  // Bytes from 0x80 up count as word, lead and continuation bytes alike, so a UTF-8 letter is
  // classed without decoding it.
  if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return 1;
  return 2;
}

}  // namespace

std::string_view LineEdit::selected() const {
  const std::size_t from = std::min(caret, anchor);
  return std::string_view(text).substr(from, std::max(caret, anchor) - from);
}

// Leaves `typing` alone, so callers clear it; otherwise text typed over the whole line would join
// the earlier typing and get no undo entry of its own.
void LineEdit::select_all() {
  anchor = 0;
  caret = text.size();
}

void LineEdit::move_to(std::size_t at, bool extend) {
  at = std::min(at, text.size());
  while (at > 0 && at < text.size() && base::utf8::is_continuation(static_cast<unsigned char>(text[at]))) --at;
  caret = at;
  if (!extend) anchor = at;
  // Moving the caret ends the run of typing, so text typed at the new place gets its own undo
  // entry.
  typing = false;
}

void LineEdit::replace_selection(std::string_view with, bool typed) {
  // Backspace at the start of the line can arrive here with nothing to remove; returning early
  // keeps such a no-op out of the undo list.
  if (with.empty() && !has_selection()) return;
  // Typing that follows typing adds no entry: "a", "b" and "c" typed in turn store just the text
  // before "a", and one undo takes back all three.
  if (!(typed && typing)) {
    undo.push_back(text);
    if (undo.size() > kUndoDepth) undo.erase(undo.begin());
  }
  const std::size_t from = std::min(caret, anchor);
  text.replace(from, std::max(caret, anchor) - from, with);
  caret = anchor = from + with.size();
  typing = typed;
}

void LineEdit::select_word_at(std::size_t at) {
  at = std::min(at, text.size());
  // At the end of a word, or of the line, the word is the one before.
  if (at > 0 && (at == text.size() || char_kind(static_cast<unsigned char>(text[at])) == 0) &&
      char_kind(static_cast<unsigned char>(text[at - 1])) != 0) {
    // In "ab cd" offset 2 is the space; stepping back to 1 selects "ab" instead of the space.
    --at;
  }
  if (text.empty()) return;
  while (at > 0 && base::utf8::is_continuation(static_cast<unsigned char>(text[at]))) --at;
  const int kind = char_kind(static_cast<unsigned char>(text[at]));
  std::size_t from = at;
  while (from > 0) {
    const std::size_t before = base::utf8::prev_boundary(text, from);
    if (char_kind(static_cast<unsigned char>(text[before])) != kind) break;
    from = before;
  }
  std::size_t to = at;
  while (to < text.size() && char_kind(static_cast<unsigned char>(text[to])) == kind) to = base::utf8::next_boundary(text, to);
  anchor = from;
  caret = to;
  typing = false;
}

void point_line(toolkit::Context& ctx, LineEdit& edit, const toolkit::Rect& box, float padding, float size) {
  toolkit::Painter& painter = ctx.painter();
  const auto inside = [&](toolkit::Point p) {
    return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
  };
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* moved = std::get_if<ev::PointerMoved>(&e)) {
      if (edit.selecting) edit.move_to(offset_at(painter, edit, box, padding, size, moved->pos.x), true);
      continue;
    }
    const auto* button = std::get_if<ev::PointerButton>(&e);
    if (button == nullptr || button->button != ev::Button::Primary) continue;
    // A release is handled before the `inside` test, since letting go outside the box must end the
    // drag as well.
    if (!button->pressed) {
      edit.selecting = false;
      continue;
    }
    if (!inside(button->pos)) continue;
    const std::size_t at = offset_at(painter, edit, box, padding, size, button->pos.x);
    if (button->clicks >= 3) {
      edit.select_all();
      edit.typing = false;
    } else if (button->clicks == 2) {
      // Unlike a single press this does not start a drag, so a slight move before the release
      // leaves the word selected.
      edit.select_word_at(at);
    } else {
      edit.move_to(at, button->modifiers.shift);
      edit.selecting = true;
    }
  }
}

LineKeys edit_line(toolkit::Context& ctx, LineEdit& edit) {
  LineKeys keys;
  // Comparing with the text at the start of the frame means that a letter typed and erased within
  // one frame reports no change.
  const std::string before = edit.text;
  const auto copy_selection = [&] {
    if (edit.has_selection()) ctx.copy_text(std::string(edit.selected()));
  };
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* typed = std::get_if<ev::Text>(&e)) {
      if (!typed->text.empty()) edit.replace_selection(typed->text, true);
    } else if (const auto* paste = std::get_if<ev::Paste>(&e)) {
      std::string_view line = paste->text;
      line = line.substr(0, line.find_first_of("\r\n"));
      edit.replace_selection(line, false);
    } else if (std::holds_alternative<ev::Copy>(e)) {
      copy_selection();
    } else if (std::holds_alternative<ev::Cut>(e)) {
      copy_selection();
      edit.replace_selection("", false);
    } else if (const auto* key = std::get_if<ev::Key>(&e); key != nullptr && key->pressed) {
      const toolkit::Modifiers& m = key->modifiers;
      const std::string& k = key->name;
      // With Alt held too, as AltGr reports on Windows, the key is not taken as a shortcut and
      // goes on to the editing keys below.
      if (command_held(m) && !m.alt) {
        // Injected keys come as presses only: the same clipboard keys as the window's events.
        if (k == "A") {
          edit.select_all();
          edit.typing = false;
        } else if (k == "C") {
          copy_selection();
        } else if (k == "X") {
          copy_selection();
          edit.replace_selection("", false);
        } else if (k == "Z" && !edit.undo.empty()) {
          edit.text = std::move(edit.undo.back());
          edit.undo.pop_back();
          edit.caret = edit.anchor = edit.text.size();
          edit.typing = false;
        }
        // Other chords stop here as well, so Ctrl+Backspace or Ctrl+ArrowLeft does not act as the
        // bare key.
        continue;
      }
      if (k == "Backspace" || k == "Delete") {
        if (!edit.has_selection()) {
          const std::size_t other = k == "Backspace" ? base::utf8::prev_boundary(edit.text, edit.caret)
                                                     : base::utf8::next_boundary(edit.text, edit.caret);
          // Extending over one character makes it the selection, which the call below removes.
          // This also ends the typing run, so each Backspace that removes something is undone
          // separately.
          edit.move_to(other, true);
        }
        edit.replace_selection("", false);
      } else if (k == "ArrowLeft" || k == "ArrowRight") {
        std::size_t at = edit.caret;
        if (edit.has_selection() && !m.shift) {
          // Without Shift an arrow first collapses the selection to its edge: with "bc" selected
          // in "abcd", Left gives offset 1 and Right gives 3.
          at = k == "ArrowLeft" ? std::min(edit.caret, edit.anchor) : std::max(edit.caret, edit.anchor);
        } else {
          at = k == "ArrowLeft" ? base::utf8::prev_boundary(edit.text, edit.caret)
                                : base::utf8::next_boundary(edit.text, edit.caret);
        }
        edit.move_to(at, m.shift);
      } else if (k == "Home" || k == "End") {
        edit.move_to(k == "Home" ? 0 : edit.text.size(), m.shift);
      } else if (k == "Enter") {
        keys.enter = true;
      } else if (k == "Escape") {
        keys.escape = true;
      } else if (k == "Tab") {
        keys.tab = true;
      } else if (k == "ArrowDown") {
        ++keys.moves;
      } else if (k == "ArrowUp") {
        --keys.moves;
      }
    }
  }
  keys.changed = edit.text != before;
  return keys;
}

void paint_line(toolkit::Painter& painter, const LineEdit& edit, const toolkit::Rect& box, float padding, float size,
                const LineLook& look, bool focused) {
  const float left = box.left + padding - scroll_of(painter, edit, box, padding, size);
  const float middle = (box.top + box.bottom) / 2;
  const auto x_of = [&](std::size_t at) {
    return left +
           painter.text_width(std::string_view(edit.text).substr(0, at), size, toolkit::FontFamily::Proportional);
  };
  painter.push_clip(box);
  if (focused && edit.has_selection()) {
    const float from = x_of(std::min(edit.caret, edit.anchor));
    const float to = x_of(std::max(edit.caret, edit.anchor));
    painter.fill_rect(toolkit::Rect{from, middle - size * 0.65F, to, middle + size * 0.65F}, look.selection);
  }
  painter.text(toolkit::Point{left, middle}, toolkit::Align::Min, toolkit::Align::Center, edit.text, size,
               toolkit::FontFamily::Proportional, look.text);
  if (focused) {
    // Centres the one-unit stroke between whole coordinates: 23.3 rounds to 23, and a stroke at
    // 23.5 covers 23 to 24 instead of parts of two columns.
    const float x = std::round(x_of(edit.caret)) + 0.5F;
    const toolkit::Point ends[] = {{x, middle - size * 0.6F}, {x, middle + size * 0.6F}};
    painter.path(ends, false, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, look.caret});
  }
  painter.pop_clip();
}

// Measures the text up to each character boundary and keeps the closest one. With characters 5
// wide, an x 7 past the line's start has distances 7, 2 and 3, so offset 1 wins; at 7.5 offsets 1
// and 2 tie and the strict comparison keeps the earlier.
std::size_t offset_at(toolkit::Painter& painter, const LineEdit& edit, const toolkit::Rect& box, float padding,
                      float size, float x) {
  const float left = box.left + padding - scroll_of(painter, edit, box, padding, size);
  std::size_t best = 0;
  float best_distance = std::abs(x - left);
  for (std::size_t at = base::utf8::next_boundary(edit.text, 0); at <= edit.text.size();
       at = base::utf8::next_boundary(edit.text, at)) {
    const float distance = std::abs(
        x - left -
        painter.text_width(std::string_view(edit.text).substr(0, at), size, toolkit::FontFamily::Proportional));
    if (distance < best_distance) {
      best = at;
      best_distance = distance;
    }
    // Ends the walk once the whole text has been measured, whatever `next_boundary` returns from
    // the end.
    if (at == edit.text.size()) break;
  }
  return best;
}

}  // namespace ui::widgets
