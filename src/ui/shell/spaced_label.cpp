/*
 * Lays out and paints one row of text letter by letter, because the added spacing has to go
 * between separately placed letters. spaced_label_job measures the row from zero, and
 * paint_spaced_label shifts it to the anchor. Spacing too small to see takes a shorter path that
 * hands the whole text to the painter at once.
 */
#include "ui/shell/spaced_label.h"

#include <cmath>

#include "base/utf8.h"

namespace ui::widgets {
namespace {

// Written as a negated comparison so that a NaN spacing also counts as plain.
bool plain(float spacing) { return !(std::fabs(spacing) > 1e-6F); }

// The start of a span along one axis: with at 100 and length 40, Min gives 100, Center 80 and Max
// 60.
float place(float at, float length, Align align) {
  return align == Align::Min ? at : align == Align::Center ? at - length / 2 : at - length;
}

}  // namespace

SpacedLabelJob spaced_label_job(toolkit::Painter& painter, std::string_view text, theme::FontId font, float spacing,
                                toolkit::Color colour) {
  SpacedLabelJob job;
  job.font = font;
  job.colour = colour;
  job.height = text.empty() ? 0 : font.size;
  float x = 0;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    std::string letter(text.substr(i, d.length));
    // The step is the decoded length in bytes, so a multi-byte character stays whole in one
    // letter.
    i += d.length;
    const float advance = painter.text_width(letter, font.size, font.family);
    job.letters.push_back({std::move(letter), x});
    // The spacing follows the last letter too: three letters 6 wide with spacing 0.2 start at 0,
    // 6.2 and 12.4, and the row is 18.6 wide.
    x += advance + spacing;
  }
  job.width = x;
  return job;
}

toolkit::Rect paint_spaced_label(toolkit::Painter& painter, toolkit::Point anchor, Align horizontal, Align vertical,
                                 std::string_view text, theme::FontId font, float spacing, toolkit::Color colour) {
  if (plain(spacing)) {
    const float width = painter.text_width(text, font.size, font.family);
    const float height = text.empty() ? 0 : font.size;
    if (!text.empty()) painter.text(anchor, horizontal, vertical, text, font.size, font.family, colour);
    const float left = place(anchor.x, width, horizontal), top = place(anchor.y, height, vertical);
    return {left, top, left + width, top + height};
  }
  const SpacedLabelJob job = spaced_label_job(painter, text, font, spacing, colour);
  const float left = place(anchor.x, job.width, horizontal), top = place(anchor.y, job.height, vertical);
  for (const SpacedLabelJob::Letter& letter : job.letters) {
    painter.text({left + letter.x, top}, Align::Min, Align::Min, letter.text, font.size, font.family, colour);
  }
  return {left, top, left + job.width, top + job.height};
}

float spaced_label_width(toolkit::Painter& painter, std::string_view text, theme::FontId font, float spacing,
                         toolkit::Color colour) {
  if (text.empty()) return 0;
  if (plain(spacing)) return painter.text_width(text, font.size, font.family);
  return spaced_label_job(painter, text, font, spacing, colour).width;
}

}  // namespace ui::widgets
