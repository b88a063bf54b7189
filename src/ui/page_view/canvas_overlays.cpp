// The overlays painted over the page textures every frame: find matches, the selection, the
// equation box with its caret or the text caret with the input method's composition. None
// of them enters a page texture, so moving the caret costs no page render.
#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/objects/objects.h"
#include "commands/text/edit_find.h"
#include "layout/math/box.h"
#include "layout/query/caret.h"
#include "layout/query/page_objects.h"
#include "layout/query/selection_rects.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/read_aloud.h"
#include "ui/shell/app.h"

namespace ui::canvas {
namespace {

// The scale of a drawn page: its width over the page's, else the view's.
float drawn_scale(const App& app, const layout::DocumentLayout& layout, std::size_t page) {
  // The width test keeps the division from zero. A page 612 points wide drawn 816 wide gives 816 /
  // 612 = 4/3.
  if (page < layout.pages.size() && layout.pages[page].width > 0 && page < app.canvas.page_rects.size()) {
    return app.canvas.page_rects[page].width() / layout.pages[page].width;
  }
  return app.canvas.view_scale;
}

// Turns page points into window points through the page's drawn rectangle: with that rectangle at
// left 100 and k = 4/3, x = 72 lands at 196. None when the page has no drawn rectangle, which
// callers skip.
std::optional<Rect> map_rect(const App& app, const layout::DocumentLayout& layout, const layout::SelectionRect& r) {
  if (r.page >= app.canvas.page_rects.size()) return std::nullopt;
  const std::size_t page = static_cast<std::size_t>(r.page);
  const Rect& d = app.canvas.page_rects[page];
  const float k = drawn_scale(app, layout, page);
  return Rect{d.left + k * r.x, d.top + k * r.y, d.left + k * (r.x + r.width), d.top + k * (r.y + r.height)};
}

// The blink phase: even while the caret shows.
std::uint64_t blink_phase(double elapsed) {
  // Written as a negated comparison so that NaN, like zero or a negative time, also gives phase 0,
  // in which the caret shows.
  if (!(elapsed > 0)) return 0;
  const double phase = std::floor(elapsed / kBlinkHalfMs);
  // Converting a double beyond the integer's range is undefined, so the phase saturates instead.
  if (phase >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return static_cast<std::uint64_t>(phase);
}

// The milliseconds left in the current half: 1200 elapsed is 140 into the third half, so 390
// remain. The result is never 0: exactly 1060 gives a full 530, so the repaint request does not
// fire at once.
double next_blink_ms(double elapsed) {
  const double whole = std::floor(std::max(elapsed, 0.0));
  return kBlinkHalfMs - std::fmod(whole, kBlinkHalfMs);
}

// An open two-point path with a transparent fill, so only the stroke shows.
void segment(toolkit::Painter& painter, Point a, Point b, float width, Color colour) {
  const std::array<Point, 2> line{a, b};
  painter.path(line, false, Color{0, 0, 0, 0}, toolkit::Stroke{width, colour});
}

// Whether the selection is exactly one object placed in the body.
bool body_object_selected(const App& app) {
  const auto selected = commands::objects::selected_object(app.session);
  return selected && selected->first.story.is_body();
}

}  // namespace

// Reads `page_rects`, so `paint_pages` stores this frame's rectangles before calling it. Later
// steps paint over earlier ones: matches, spoken sentence, selection, then the caret.
void paint_overlays(App& app, toolkit::Context& ctx, const layout::DocumentLayout& layout,
                    const theme::InterfacePalette& palette, Color caret_colour, bool focused) {
  toolkit::Painter& painter = ctx.painter();
  engine::session::Session& session = app.session;
  const std::size_t hint = app.canvas.caret_page_hint;

  // Find matches, the first 5000.
  const std::vector<engine::session::FindMatch>& matches = commands::edit::find_highlights(session);
  const std::size_t shown = std::min(matches.size(), kMaxFindHighlights);
  for (std::size_t i = 0; i < shown; ++i) {
    for (const layout::SelectionRect& r : layout.selection_rects(session.doc, matches[i].first, matches[i].second, hint)) {
      if (const std::optional<Rect> mapped = map_rect(app, layout, r)) painter.fill_rect(*mapped, palette.highlight_yellow);
    }
  }

  // The sentence being read aloud: a tint and a line under it.
  if (const std::optional<std::pair<doc::Pos, doc::Pos>> sentence = read_aloud::paint_highlight(app)) {
    for (const layout::SelectionRect& r : layout.selection_rects(session.doc, sentence->first, sentence->second, hint)) {
      const std::optional<Rect> mapped = map_rect(app, layout, r);
      if (!mapped) continue;
      painter.fill_rect(*mapped, theme::scaled(palette.accent, 0.16F));
      const toolkit::Point line[] = {{mapped->left, mapped->bottom - 0.5F}, {mapped->right, mapped->bottom - 0.5F}};
      painter.path(line, false, Color{0, 0, 0, 0}, toolkit::Stroke{1.5F, palette.accent});
    }
  }

  // The selection; a single object in the body shows its handles instead.
  app.canvas.selection_top_rect.reset();
  if (!session.selection.is_collapsed() && !body_object_selected(app)) {
    std::vector<std::pair<doc::Pos, doc::Pos>> ranges;
    // A column selection covers part of several rows, so it gives one range per row; the single
    // ordered range from anchor to focus would also take in the text between them.
    if (const std::vector<engine::session::RowRange>* rows = session.column_ranges()) {
      for (const engine::session::RowRange& row : *rows) ranges.emplace_back(row.start, row.end);
    } else {
      ranges.push_back(session.selection.ordered());
    }
    for (const auto& [from, to] : ranges) {
      for (const layout::SelectionRect& r : layout.selection_rects(session.doc, from, to, hint)) {
        const std::optional<Rect> mapped = map_rect(app, layout, r);
        if (!mapped) continue;
        painter.fill_rect(*mapped, palette.selection);
        // Keeps the topmost rectangle of the selection; the strict comparison leaves the first one
        // found in place on a tie.
        if (!app.canvas.selection_top_rect || mapped->top < app.canvas.selection_top_rect->top) {
          app.canvas.selection_top_rect = *mapped;
        }
      }
    }
  }

  const double elapsed = app.now_ms() - app.canvas.caret_blink_start;
  // Even phases show the caret: from 0 to 530 ms it is drawn, from 530 to 1060 ms it is hidden.
  const bool visible_half = blink_phase(elapsed) % 2 == 0;

  // The equation being edited: its box and its caret, drawn at the view's scale.
  if (session.equation_edit) {
    // Without a placement or a box for the equation, control falls through to the text caret
    // below.
    if (const std::optional<layout::EquationPlacement> placed = layout.equation_layout_at(session.equation_edit->object, hint);
        placed && placed->box) {
      if (placed->page < app.canvas.page_rects.size()) {
        const Rect& d = app.canvas.page_rects[static_cast<std::size_t>(placed->page)];
        const float k = app.canvas.view_scale;
        const layout::MathBox& box = *placed->box;
        // `placed->y` is the equation's baseline, so the frame reaches up by the ascent and down
        // by the descent, with 2 window points of margin on every side.
        const Rect frame{d.left + k * placed->x - 2, d.top + k * (placed->y - box.ascent) - 2,
                         d.left + k * (placed->x + box.width) + 2, d.top + k * (placed->y + box.descent) + 2};
        painter.rounded_rect(frame, 2, Color{0, 0, 0, 16}, toolkit::Stroke{});
        const doc::MathPos& pos = session.equation_edit->pos;
        if (const std::optional<layout::CaretStop> stop = box.caret_for_position(pos.path, pos.off)) {
          const float x = std::round(d.left + k * (placed->x + stop->x)) + 0.5F;
          // A stop's y counts upwards from the baseline while the window's y grows downwards,
          // hence the subtraction; ascent and descent then extend the caret either way from there.
          const float top = d.top + k * (placed->y - stop->y - stop->ascent);
          const float bottom = d.top + k * (placed->y - stop->y + stop->descent);
          if (focused && visible_half) segment(painter, {x, top}, {x, bottom}, 1.5F, palette.black);
          // Not tied to the visible half: if the repaint were requested only while the caret
          // shows, nothing here would bring it back after it is hidden.
          if (focused) {
            ctx.request_repaint_after(next_blink_ms(elapsed));
            ctx.set_text_input_rect(Rect{x, top, x + 1, bottom});
          }
        }
      }
      // Leaves even when the page has no drawn rectangle, so that the text caret and the
      // composition are not painted while a placed equation is being edited.
      return;
    }
  }

  // The text caret and the composition of the input method.
  const std::optional<layout::CaretRect> caret = layout.caret_at(session.selection.focus, hint);
  if (!caret || caret->page >= app.canvas.page_rects.size()) return;
  const std::size_t page = static_cast<std::size_t>(caret->page);
  const Rect& d = app.canvas.page_rects[page];
  const float s = drawn_scale(app, layout, page);
  const Point p{d.left + s * caret->x, d.top + s * caret->y};
  const float length = s * caret->height;
  if (session.selection.is_collapsed() && visible_half && focused) {
    // A caret with a width is drawn as a horizontal line of that width, one without as a vertical
    // line of the caret's height. Rounding plus one half puts the line's centre at the same
    // fraction of a point wherever the page is scrolled.
    if (caret->width > 0) {
      const float y = std::round(p.y) + 0.5F;
      segment(painter, {p.x, y}, {p.x + s * caret->width, y}, 1.5F, caret_colour);
    } else {
      const float x = std::round(p.x) + 0.5F;
      segment(painter, {x, p.y}, {x, p.y + length}, 1.5F, caret_colour);
    }
  }
  // Runs for a range selection too, so the input method has a place at the focus even when no
  // caret is drawn.
  if (focused) {
    ctx.request_repaint_after(next_blink_ms(elapsed));
    ctx.set_text_input_rect(Rect{p.x, p.y, p.x + 1, p.y + length});
  }
  if (!app.canvas.ime_preedit.empty()) {
    // The composition is sized from the caret: a height of 20 gives text of 16. It is anchored by
    // its bottom to the caret's lower end, where the underline of the measured text width runs.
    const float size = 0.8F * length;
    painter.text(Point{p.x, p.y + length}, toolkit::Align::Min, toolkit::Align::Max, app.canvas.ime_preedit, size,
                 toolkit::FontFamily::Proportional, caret_colour);
    const float width = painter.text_width(app.canvas.ime_preedit, size, toolkit::FontFamily::Proportional);
    segment(painter, {p.x, p.y + length}, {p.x + width, p.y + length}, 1.0F, caret_colour);
  }
}

}  // namespace ui::canvas
