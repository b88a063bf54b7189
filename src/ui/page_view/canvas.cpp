// The page view's frame: the canvas rectangle, the strip geometry, zooming by gesture,
// scrolling by wheel and by dragging past the edge, keeping the caret in view, and the
// hand-off to the painter, the pointer and the keyboard.
#include "ui/page_view/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "layout/query/caret.h"
#include "layout/query/page_objects.h"
#include "ui/page_view/keys.h"
#include "ui/page_view/mini_toolbar.h"
#include "ui/page_view/rulers.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::canvas {
namespace {

using engine::session::ViewMode;
using engine::session::ViewState;

bool finite(float v) { return std::isfinite(v); }

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// A page's width, its height for the fit computations and its height for placement.
float page_width(const layout::PageLayout& page) {
  return finite(page.width) ? clampf(page.width, 1, 100000) : 72;
}
float fit_height(const layout::PageLayout& page) {
  return finite(page.height) ? clampf(page.height, 1, 20000) : 72;
}
float place_height(const layout::PageLayout& page) {
  return finite(page.height) ? clampf(page.height, 1, 1000000) : 72;
}

float round_32nd(float v) { return std::round(v * 32) / 32; }

bool contains(const toolkit::Rect& r, toolkit::Point p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// One scroll bar along one axis: its track, and its thumb for the content and the offset.
struct ScrollBar {
  float track_start = 0;
  float track_length = 0;
  float thumb_start = 0;
  float thumb_length = 0;

  bool movable() const { return track_length > thumb_length; }
  // Where on the thumb a press at `at` holds it; a press beside the thumb holds its middle.
  float grab_at(float at) const {
    return at >= thumb_start && at <= thumb_start + thumb_length ? at - thumb_start : thumb_length / 2;
  }
  // The offset that puts the thumb under the pointer at `at`, held at `grab`.
  float offset_for(float at, float grab, float max_offset) const {
    return clampf((at - grab - track_start) / (track_length - thumb_length) * max_offset, 0, max_offset);
  }
};

ScrollBar scroll_bar(float track_start, float track_length, float viewport, float content, float offset,
                     float max_offset) {
  ScrollBar bar{track_start, track_length, track_start, track_length};
  bar.thumb_length = content > 0 ? std::max(24.0F, track_length * viewport / content) : track_length;
  if (max_offset > 0) bar.thumb_start = track_start + (track_length - bar.thumb_length) * (offset / max_offset);
  return bar;
}

// The story of the caret is a header or footer, or a text box anchored in one.
bool editing_header_footer(const App& app, const layout::DocumentLayout& layout) {
  const doc::StoryRef& story = app.session.selection.focus.story;
  if (!story.part) return false;
  const auto part = app.session.doc.parts.find(*story.part);
  if (part == app.session.doc.parts.end()) return false;
  if (part->second.kind == doc::PartKind::Header || part->second.kind == doc::PartKind::Footer) return true;
  if (part->second.kind != doc::PartKind::TextBox) return false;
  std::optional<layout::ObjectFrame> frame = layout.find_object_by_id_on_page(*story.part, app.canvas.caret_page_hint);
  for (std::size_t p = 0; !frame && p < layout.pages.size(); ++p) {
    if (p != app.canvas.caret_page_hint) frame = layout.find_object_by_id_on_page(*story.part, p);
  }
  if (!frame || !frame->story.part) return false;
  const auto anchor = app.session.doc.parts.find(*frame->story.part);
  return anchor != app.session.doc.parts.end() &&
         (anchor->second.kind == doc::PartKind::Header || anchor->second.kind == doc::PartKind::Footer);
}

// The vertical change of an edge auto-scroll in a frame of `dt` seconds.
float auto_scroll_change(const toolkit::Rect& rect, toolkit::Point pointer, double dt) {
  if (!finite(rect.left) || !finite(rect.top) || !finite(rect.right) || !finite(rect.bottom)) return 0;
  if (!finite(pointer.x) || !finite(pointer.y)) return 0;
  if (!std::isfinite(dt) || dt <= 0 || rect.height() < 4) return 0;
  const float band = std::min(rect.height() / 4, 40.0F);
  float strength = 0;
  if (pointer.y < rect.top + band) {
    strength = -std::min(std::max((rect.top + band - pointer.y) / band, 0.0F), 1.0F);
  } else if (pointer.y > rect.bottom - band) {
    strength = std::min(std::max((pointer.y - rect.bottom + band) / band, 0.0F), 1.0F);
  }
  return strength * 900.0F * static_cast<float>(std::min(dt, 0.05));
}

// The least offset change that brings `target` (content coordinates) into a viewport of
// `size` at `offset`.
float reveal_axis(float offset, float size, float lo, float hi) {
  if (hi - lo > size) return lo;
  if (lo < offset) return lo;
  if (hi > offset + size) return hi - size;
  return offset;
}

// Follows the frame's pointer events: the latest position and whether the primary button is
// down.
void track_pointer(CanvasState& canvas, const toolkit::RawInput& input) {
  for (const toolkit::Event& e : input.events) {
    if (const auto* move = std::get_if<toolkit::event::PointerMoved>(&e)) {
      canvas.pointer = move->pos;
    } else if (const auto* button = std::get_if<toolkit::event::PointerButton>(&e)) {
      canvas.pointer = button->pos;
      if (button->button == toolkit::event::Button::Primary) canvas.primary_down = button->pressed;
    }
  }
}

}  // namespace

float markup_column_width(const ViewState& view, const engine::session::MarkupOptions& markup, bool has_comments,
                          bool has_revisions) {
  const bool shown = view.showMarkup && !view.commentsPane && !view.readMode && !view.multiPage &&
                     view.mode == ViewMode::Print && markup.balloons != "inline" &&
                     ((markup.comments && has_comments) || (markup.formatting && has_revisions));
  return shown ? kMarkupColumn : 0;
}

StripLayout strip_layout(std::span<const layout::PageLayout> pages, float available_width, float available_height,
                         const ViewState& view, float markup_column) {
  const float W = available_width;
  const float H = available_height;
  const float m = markup_column;
  float max_w = 72;
  float max_h = 72;
  for (const layout::PageLayout& page : pages) {
    max_w = std::max(max_w, page_width(page));
    max_h = std::max(max_h, fit_height(page));
  }
  const float D = max_w + m;
  const float zoom = finite(view.zoom) ? clampf(view.zoom, 0.1F, 5) : view.zoom;
  const float z = zoom * kDefaultScale;
  const float one_page = std::min((H - 36) / max_h, (W - 36) / D);
  const float several = std::min((H - 36) / max_h, (W - 54) / (2 * D));
  const float page_width_fit = (W - 56) / D;
  const auto or_default = [](float v) { return finite(v) ? v : kDefaultScale; };
  const bool print = view.mode == ViewMode::Print;

  float scale = z;
  std::size_t n = 1;
  bool automatic = false;
  if (view.readMode && !print) {
    scale = or_default(z);
    n = 2;
  } else if (view.readMode) {
    scale = or_default(clampf(several, 0.05F, 6));
    n = 2;
  } else if (!print) {
    scale = or_default(z);
  } else if (view.fit == "onePage") {
    scale = clampf(one_page, 0.05F, 6);
  } else if (view.fit == "pageWidth") {
    scale = clampf(page_width_fit, 0.1F, 6);
  } else if (view.fit == "multiplePages") {
    scale = clampf(several, 0.05F, 6);
    automatic = true;
  } else {
    automatic = true;
  }
  if (!finite(scale)) scale = kDefaultScale;
  if (automatic) {
    n = view.multiPage ? 2 : 1;
    const float column = D * scale;
    if (finite(W) && finite(column) && column > 0) {
      const float fitting = std::floor((W - 18) / (column + 18));
      n = std::max(n, fitting >= 1 ? static_cast<std::size_t>(std::min(fitting, 1e6F)) : std::size_t{1});
    }
    n = std::max<std::size_t>(1, std::min(n, pages.size()));
  }

  StripLayout out;
  out.scale = scale;
  out.pages_per_row = n;
  const float s = clampf(scale, 0.01F, 10);
  const float pitch = D * s + kPageGap;
  // A layout without pages keeps room for one empty column (two in read mode).
  const std::size_t columns = pages.empty() ? (view.readMode ? 2 : 1) : n;
  const float row = static_cast<float>(columns - 1) * kPageGap + static_cast<float>(columns) * D * s;
  out.content_width = std::max(36 + row, finite(W) && W > 0 ? W : 0.0F);
  const float start = (out.content_width - row) / 2;
  out.rects.reserve(pages.size());
  float top = kPageGap;
  float bottom = kPageGap;
  for (std::size_t first = 0; first < pages.size(); first += n) {
    float tallest = 0;
    for (std::size_t k = 0; k < n && first + k < pages.size(); ++k) {
      const layout::PageLayout& page = pages[first + k];
      const float width = page_width(page);
      const float height = place_height(page);
      const float x0 = start + static_cast<float>(k) * pitch + std::max(0.0F, max_w - width) * s / 2;
      out.rects.push_back(toolkit::Rect{x0, top, x0 + width * s, top + height * s});
      tallest = std::max(tallest, height * s);
    }
    bottom = top + tallest;
    top = bottom + kPageGap;
  }
  out.content_height = std::max(pages.empty() ? kPageGap : bottom + kPageGap, finite(H) && H > 0 ? H : 0.0F);
  return out;
}

std::optional<std::size_t> nearest_page(std::span<const toolkit::Rect> rects, float x, float y) {
  std::optional<std::size_t> best;
  float best_score = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const toolkit::Rect& r = rects[i];
    const float dx = std::max({r.left - x, x - r.right, 0.0F});
    const float dy = std::max({r.top - y, y - r.bottom, 0.0F});
    const float score = 2 * dy + dx;
    if (!best || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

toolkit::Point take_smooth_step(SmoothScroll& state, double dt) {
  const double f = std::isfinite(dt) ? 1 - std::pow(0.1, std::min(std::max(dt, 0.0), 0.1) / 0.1) : 1.0;
  const auto step = [f](float& remaining) {
    const float applied = std::abs(remaining) < 1 ? remaining : static_cast<float>(f * remaining);
    remaining -= applied;
    if (std::abs(remaining) < 1e-4F) remaining = 0;
    return applied;
  };
  const float x = step(state.x);
  const float y = step(state.y);
  return {x, y};
}

float wheel_line_step(float scale) {
  const float ratio = scale / kDefaultScale;
  float step = ratio > 0 && finite(ratio) ? 56 * clampf(std::sqrt(ratio), 0.75F, 2) : 56;
  step = finite(step) ? clampf(step, 1, 1000) : 56;
  return step;
}

bool is_followable_link(std::string_view target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = target.substr(0, colon);
  return base::ascii_iequals(scheme, "http") || base::ascii_iequals(scheme, "https") ||
         base::ascii_iequals(scheme, "mailto");
}

float page_scale(App& app, std::size_t page) {
  const CanvasState& canvas = app.canvas;
  if (page < canvas.page_rects.size()) {
    const engine::session::SharedLayout layout = app.session.layout();
    if (layout && page < layout->pages.size() && layout->pages[page].width > 0) {
      return canvas.page_rects[page].width() / layout->pages[page].width;
    }
  }
  return canvas.view_scale;
}

std::optional<toolkit::Point> page_to_screen(App& app, std::size_t page, float x, float y) {
  if (page >= app.canvas.page_rects.size()) return std::nullopt;
  const float scale = page_scale(app, page);
  const toolkit::Rect& rect = app.canvas.page_rects[page];
  return toolkit::Point{rect.left + x * scale, rect.top + y * scale};
}

std::optional<toolkit::Point> screen_to_page(App& app, std::size_t page, toolkit::Point at) {
  if (page >= app.canvas.page_rects.size()) return std::nullopt;
  const float s = page_scale(app, page);
  if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
  const toolkit::Rect& r = app.canvas.page_rects[page];
  return toolkit::Point{(at.x - r.left) / s, (at.y - r.top) / s};
}

void handle_input(App& app, toolkit::Context& ctx, const toolkit::Rect& area) {
  CanvasState& canvas = app.canvas;
  ViewState& view = app.session.view;
  const toolkit::RawInput& input = ctx.input();
  track_pointer(canvas, input);
  const double dt = canvas.last_frame_time >= 0 ? input.time - canvas.last_frame_time : 0.0;
  canvas.last_frame_time = input.time;

  // 1. The palette and the layout shared by the frame up to its keyboard step.
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  engine::session::SharedLayout shared = app.session.layout();
  static const layout::DocumentLayout kEmpty;
  const layout::DocumentLayout& layout = shared ? *shared : kEmpty;

  // 2. The canvas rectangle, less the rulers' band when they show.
  toolkit::Rect free{round_32nd(area.left), round_32nd(area.top), round_32nd(area.right), round_32nd(area.bottom)};
  toolkit::Rect rect = free;
  const bool rulers_shown = view.ruler && !view.readMode && view.mode == ViewMode::Print;
  if (rulers_shown) {
    rect.left += kRulerBand;
    rect.top += kRulerBand;
  }
  canvas.canvas_rect = rect;
  const toolkit::Rect visible{std::max(rect.left, free.left), std::max(rect.top, free.top),
                              std::min(rect.right, free.right), std::min(rect.bottom, free.bottom)};
  const bool over = canvas.pointer && contains(visible, *canvas.pointer) && !ctx.pointer_on_widgets() &&
                    !widgets::covered(ctx, *canvas.pointer);

  // 3. A pinch or Ctrl+wheel over the canvas zooms around the previous frame's scale.
  float zoom_factor = 1;
  for (const toolkit::Event& e : input.events) {
    if (const auto* zoom = std::get_if<toolkit::event::Zoom>(&e)) {
      if (std::isfinite(zoom->factor) && zoom->factor > 0) zoom_factor *= zoom->factor;
    }
  }
  if (std::abs(zoom_factor - 1) > 0.001F && over) {
    const float value = clampf(zoom_factor * (canvas.view_scale / kDefaultScale) * 100, 10, 500);
    (void)app.run_command("view.zoom", base::Json{{"value", finite(value) ? base::Json(value) : base::Json(nullptr)}});
  }

  // 4. The strip.
  // Whether the document has tracked changes walks the whole document: once per revision.
  const std::pair<std::uint64_t, std::uint64_t> revision{app.session.doc_generation, app.session.revision};
  if (!canvas.revisions_seen || canvas.revisions_seen->first != revision) {
    canvas.revisions_seen.emplace(revision, app.session.has_revisions());
  }
  const float markup = markup_column_width(view, app.session.markup, !app.session.doc.comments.empty(),
                                           canvas.revisions_seen->second);
  const StripLayout strip =
      strip_layout(layout.pages, rect.width() - kScrollbarRoom, rect.height(), view, markup);
  canvas.view_scale = strip.scale;
  if (!view.fit.empty() && !view.readMode && view.mode == ViewMode::Print && finite(strip.scale)) {
    view.zoom = clampf(strip.scale / kDefaultScale, 0.1F, 5);
  }
  if (strip.pages_per_row != canvas.pages_per_row) {
    canvas.pages_per_row = strip.pages_per_row;
    canvas.reveal_caret = true;
  }

  // 5. The caret, and the rectangle to reveal; after a page motion, the offset that keeps the
  // caret where it stood in the view.
  std::optional<toolkit::Rect> reveal;
  std::optional<float> pinned_offset;
  std::optional<float> caret_top;
  if (const std::optional<layout::CaretRect> caret = layout.caret_at(app.session.selection.focus, canvas.caret_page_hint)) {
    canvas.caret_page_hint = static_cast<std::size_t>(caret->page);
    if (caret->page < strip.rects.size()) {
      const toolkit::Rect& r = strip.rects[static_cast<std::size_t>(caret->page)];
      const float x = r.left + caret->x * strip.scale;
      const float y = r.top + caret->y * strip.scale;
      caret_top = y;
      if (canvas.reveal_caret && !canvas.drag_selecting) {
        reveal = toolkit::Rect{x - 40, y - 60, x + std::max(caret->width * strip.scale, 2.0F) + 40,
                               y + caret->height * strip.scale + 60};
        if (canvas.keep_caret_at) {
          const float room = std::max(60.0F, rect.height() - 60 - caret->height * strip.scale);
          pinned_offset = y - std::clamp(*canvas.keep_caret_at, std::min(60.0F, room), room);
        }
      }
    }
  }
  canvas.reveal_caret = false;
  canvas.keep_caret_at.reset();

  // 6. Header and footer editing.
  const bool header_footer = editing_header_footer(app, layout);

  // 8. This frame's scroll change: the edge auto-scroll of a selection drag, or the wheel.
  toolkit::Point change;
  float auto_change = 0;
  if (canvas.drag_selecting && !canvas.column_drag && !app.dialog && !canvas.context_menu_open && canvas.primary_down) {
    canvas.smooth_scroll = {};
    if (canvas.pointer) auto_change = auto_scroll_change(rect, *canvas.pointer, dt);
  } else {
    const float line = wheel_line_step(canvas.view_scale);
    const float page_step = finite(rect.height()) ? clampf(rect.height(), 0, 100000) : 0;
    for (const toolkit::Event& e : input.events) {
      const bool clears = std::holds_alternative<toolkit::event::Text>(e) ||
                          (std::holds_alternative<toolkit::event::Key>(e) && std::get<toolkit::event::Key>(e).pressed) ||
                          (std::holds_alternative<toolkit::event::PointerButton>(e) &&
                           std::get<toolkit::event::PointerButton>(e).pressed);
      if (clears) canvas.smooth_scroll = {};
      const auto* wheel = std::get_if<toolkit::event::Wheel>(&e);
      if (wheel == nullptr || !over || wheel->modifiers.ctrl) continue;
      toolkit::Point d{finite(wheel->delta.x) ? wheel->delta.x : 0, finite(wheel->delta.y) ? wheel->delta.y : 0};
      if (wheel->modifiers.shift) d = {d.x + d.y, 0};
      switch (wheel->unit) {
        case toolkit::event::WheelUnit::Point:
          change.x += d.x;
          change.y += d.y;
          break;
        case toolkit::event::WheelUnit::Line:
          if (d.x == std::trunc(d.x) && d.y == std::trunc(d.y)) {
            canvas.smooth_scroll.x += d.x * line;
            canvas.smooth_scroll.y += d.y * line;
          } else {
            change.x += d.x * line;
            change.y += d.y * line;
          }
          break;
        case toolkit::event::WheelUnit::Page:
          canvas.smooth_scroll.x += d.x * page_step;
          canvas.smooth_scroll.y += d.y * page_step;
          break;
      }
    }
    if (!canvas.smooth_scroll.is_zero()) {
      const toolkit::Point step = take_smooth_step(canvas.smooth_scroll, dt);
      change.x += step.x;
      change.y += step.y;
    }
  }
  // The largest offsets of this frame's content.
  const float viewport_w = rect.width() - kScrollbarRoom;
  const float viewport_h = rect.height();
  canvas.max_scroll_offset = {std::max(0.0F, strip.content_width - viewport_w),
                              std::max(0.0F, strip.content_height - viewport_h)};
  toolkit::Point offset = canvas.scroll_offset;
  if (change.x != 0 || change.y != 0 || auto_change != 0) {
    const toolkit::Point next{clampf(offset.x - change.x, 0, canvas.max_scroll_offset.x),
                              clampf(offset.y - change.y + auto_change, 0, canvas.max_scroll_offset.y)};
    if (next == offset) {
      canvas.smooth_scroll = {};
    } else if (auto_change != 0) {
      ctx.request_repaint();
    }
    offset = next;
  }
  offset = {clampf(offset.x, 0, canvas.max_scroll_offset.x), clampf(offset.y, 0, canvas.max_scroll_offset.y)};
  if (!canvas.smooth_scroll.is_zero()) ctx.request_repaint();

  // The scroll bars' thumbs follow the pointer that took them: the vertical one in the room kept
  // at the right, the horizontal one along the bottom edge while the content is wider than the
  // view (a page wider than a narrow window).
  const ScrollBar vertical =
      scroll_bar(rect.top + 2, viewport_h - 4, viewport_h, strip.content_height, offset.y, canvas.max_scroll_offset.y);
  const ScrollBar horizontal = scroll_bar(rect.left + 2, viewport_w - 4, viewport_w, strip.content_width, offset.x,
                                          canvas.max_scroll_offset.x);
  const toolkit::Rect bar{rect.right - kScrollbarRoom, rect.top, rect.right, rect.bottom};
  const toolkit::Rect hbar{rect.left, rect.bottom - kScrollbarRoom, rect.right - kScrollbarRoom, rect.bottom};
  const bool vertical_shown = canvas.max_scroll_offset.y > 0;
  const bool horizontal_shown = canvas.max_scroll_offset.x > 0;
  bool on_bar = canvas.pointer && ((vertical_shown && contains(bar, *canvas.pointer)) ||
                                   (horizontal_shown && contains(hbar, *canvas.pointer)));
  for (const toolkit::Event& e : input.events) {
    const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
    if (b == nullptr || b->button != toolkit::event::Button::Primary) continue;
    if (!b->pressed) {
      canvas.scrollbar_grab.reset();
      canvas.hscrollbar_grab.reset();
    } else if (over && vertical_shown && contains(bar, b->pos)) {
      canvas.scrollbar_grab = vertical.grab_at(b->pos.y);
    } else if (over && horizontal_shown && contains(hbar, b->pos)) {
      canvas.hscrollbar_grab = horizontal.grab_at(b->pos.x);
    }
  }
  if (canvas.scrollbar_grab && canvas.pointer && vertical.movable()) {
    offset.y = vertical.offset_for(canvas.pointer->y, *canvas.scrollbar_grab, canvas.max_scroll_offset.y);
    canvas.smooth_scroll = {};
    on_bar = true;
  }
  if (canvas.hscrollbar_grab && canvas.pointer && horizontal.movable()) {
    offset.x = horizontal.offset_for(canvas.pointer->x, *canvas.hscrollbar_grab, canvas.max_scroll_offset.x);
    canvas.smooth_scroll = {};
    on_bar = true;
  }

  // 9. The pages, from the content's origin; the reveal rectangle moves the offset first.
  if (reveal) {
    offset.x = clampf(reveal_axis(offset.x, viewport_w, reveal->left, reveal->right), 0, canvas.max_scroll_offset.x);
    offset.y = clampf(pinned_offset ? *pinned_offset : reveal_axis(offset.y, viewport_h, reveal->top, reveal->bottom), 0,
                      canvas.max_scroll_offset.y);
  }
  canvas.scroll_offset = offset;
  canvas.caret_view_top = caret_top ? std::optional<float>(*caret_top - offset.y) : std::nullopt;
  PaintInputs inputs;
  inputs.strip = &strip;
  inputs.origin = {rect.left - offset.x, rect.top - offset.y};
  inputs.clip = toolkit::Rect{rect.left, rect.top, rect.right - kScrollbarRoom, rect.bottom};
  inputs.layout = &layout;
  inputs.editing_header_footer = header_footer;
  inputs.palette = &palette;
  inputs.dark_page = view.darkMode;
  inputs.caret_colour = view.darkMode ? toolkit::Color{255, 255, 255, 255} : palette.black;
  toolkit::Painter& painter = ctx.painter();
  painter.push_clip(rect);
  paint_pages(app, ctx, inputs);
  // The scroll bars' thumbs, where the offsets put them.
  if (vertical_shown && strip.content_height > 0) {
    const ScrollBar at = scroll_bar(rect.top + 2, viewport_h - 4, viewport_h, strip.content_height, offset.y,
                                    canvas.max_scroll_offset.y);
    const toolkit::Rect thumb{rect.right - 10, at.thumb_start, rect.right - 4, at.thumb_start + at.thumb_length};
    painter.rounded_rect(thumb, 3, canvas.scrollbar_grab ? palette.text_secondary : palette.text_disabled,
                         toolkit::Stroke{});
    widgets::record(ctx, "scrollbar", "vertical", thumb);
  }
  if (horizontal_shown && strip.content_width > 0) {
    const ScrollBar at = scroll_bar(rect.left + 2, viewport_w - 4, viewport_w, strip.content_width, offset.x,
                                    canvas.max_scroll_offset.x);
    const toolkit::Rect thumb{at.thumb_start, rect.bottom - 10, at.thumb_start + at.thumb_length, rect.bottom - 4};
    painter.rounded_rect(thumb, 3, canvas.hscrollbar_grab ? palette.text_secondary : palette.text_disabled,
                         toolkit::Stroke{});
    widgets::record(ctx, "scrollbar", "horizontal", thumb);
  }
  painter.pop_clip();
  // 10. The mini toolbar above the selection the painter recorded.
  if (canvas.selection_top_rect) {
    (void)mini_toolbar::show(app, ctx, toolkit::Point{canvas.selection_top_rect->left, canvas.selection_top_rect->top}, rect);
  }

  // 11. Pointer input, then 12. the keyboard.
  // The scroll bar's strip is not the pages'.
  handle_pointer(app, ctx, shared ? shared.get() : nullptr, over && !on_bar);
  // The frame lets go of its layout before the keys: the next layout, after a keystroke, then
  // takes the one nobody holds apart instead of copying it (and freeing it here after).
  shared.reset();
  const bool modal = app.dialog.has_value();
  if (canvas.canvas_focused && !modal) keys::handle_canvas_keys(app, ctx);
  // 13. The rulers, over the band the canvas left free, for the layout as the keys left it.
  if (rulers_shown) {
    const engine::session::SharedLayout current = app.session.layout();
    rulers::draw(app, ctx, free, current ? *current : kEmpty, palette);
  }
}

namespace {

// A header or footer filled with a blank preset: its first "[Type here]" is selected, so that
// what is typed next takes the placeholder's place.
void select_placeholder(App& app, Ran& ran) {
  constexpr std::string_view kPlaceholder = "[Type here]";
  if (!ran.result) return;
  const doc::Pos& caret = app.session.selection.focus;
  if (!caret.story.part || caret.off != 0) return;
  const doc::Paragraph* p = app.session.doc.para_at(caret.story, caret.path);
  if (p == nullptr || !std::string_view(p->text).starts_with(kPlaceholder)) return;
  doc::Pos end = caret;
  end.off = kPlaceholder.size();
  app.session.selection = engine::session::Selection{caret, end};
}

}  // namespace

std::vector<CommandRow> command_rows() {
  // The view settings and the queries leave the page where it is: the caret is not scrolled
  // into view after them.
  return {
      {.id = "view.*", .road = Road::Every, .keeps_view = true},
      {.id = "document.*", .road = Road::Every, .keeps_view = true},
      {.id = "format.state*", .road = Road::Every, .keeps_view = true},
      {.id = "insert.header", .road = Road::Asked, .after = &select_placeholder},
      {.id = "insert.footer", .road = Road::Asked, .after = &select_placeholder},
  };
}

}  // namespace ui::canvas
