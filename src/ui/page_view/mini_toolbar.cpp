/*
 * Places and draws a small formatting bar beside the current selection, rebuilt from scratch each
 * frame it is shown. Showing it starts with the app-state test and the placement, and stops
 * without painting if either fails; then come the background, the scroll offset, the clipped row
 * of controls and the scroll bar on top. The controls take their state from a "format.state" query
 * and the document, and act by running commands through the App. Between frames only the scroll
 * offset is kept here, in the toolkit's memory; the two colours offered come from the canvas
 * state.
 */
#include "ui/page_view/mini_toolbar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/previews.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_fields.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::mini_toolbar {
namespace {

using base::Json;

constexpr double kSizes[] = {8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr float kSpacing = 1;
constexpr float kSeparatorWidth = 9;

bool finite(float v) { return std::isfinite(v); }

// Built on the first call and kept for the rest of the process, so the returned reference stays
// valid from frame to frame.
const std::vector<std::string>& size_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (const double s : kSizes) out.push_back(ribbon::size_text(s));
    return out;
  }();
  return texts;
}

// The family list is read once: `cache` lives only during that first call, and the static keeps
// the result, so later frames don't ask for the fonts again.
const std::vector<std::string>& font_names() {
  static const std::vector<std::string> names = [] {
    std::optional<std::vector<std::string>> cache;
    return widgets::font_family_names(cache);
  }();
  return names;
}

// A missing key or a value that is not a boolean counts as false, so the button is drawn
// unpressed.
bool flag(const Json& state, std::string_view key) {
  if (!state.is_object()) return false;
  const auto it = state.find(key);
  return it != state.end() && it->is_boolean() && it->get<bool>();
}

// The alignment of the paragraph at the selection's focus; left without one.
doc::Align focus_alignment(const App& app) {
  const doc::Pos& focus = app.session.selection.focus;
  const doc::Paragraph* paragraph = app.session.doc.para_at(focus.story, focus.path);
  if (paragraph == nullptr) return doc::Align::Left;
  return app.session.doc.styles.resolve_para(paragraph->props).align;
}

// Returns where the next control starts: the 9-point slot plus the 1-point gap, so x = 100 gives
// 110. The line is 1 point wide in the middle of the slot and runs from 4 to 16 points below
// `top`.
float separator(toolkit::Context& ctx, float x, float top, const theme::InterfacePalette& palette) {
  const float mid = x + kSeparatorWidth / 2;
  ctx.painter().fill_rect(Rect{mid - 0.5F, top + 4, mid + 0.5F, top + 20 - 4}, palette.border);
  return x + kSeparatorWidth + kSpacing;
}

// The controls from left to right from `at`; the x after the last one.
float row(App& app, toolkit::Context& ctx, Point at, const theme::InterfacePalette& palette) {
  // A failed query shows every button unpressed and both boxes empty.
  engine::session::Reply reply = app.session.execute("format.state", Json::object());
  const Json state = reply ? std::move(*reply) : Json::object();
  float x = at.x;

  std::string font;
  if (state.is_object() && state.contains("font") && state["font"].is_string()) font = state["font"].get<std::string>();
  // Draws through the captured context rather than the painter it is given, so the callback must
  // not outlive `ctx`.
  const widgets::RowPainter preview = [&ctx](toolkit::Painter&, const Rect& rect, std::string_view family) {
    (void)previews::font_preview_row(ctx, rect, std::string(family));
  };
  // The width 150 is repeated in the step that advances x below; change both together, and
  // likewise the 52 of the size box. The scrolling in show() measures overflow by kRowWidth, not
  // by what this function returns, so that constant has to follow too.
  if (const std::optional<std::string> name =
          widgets::search_combo(ctx, Point{x, at.y}, "mini_font", 150, font, font_names(), preview, true)) {
    (void)app.run_command("format.font", Json{{"name", *name}});
  }
  x += 150 + kSpacing;
  std::string size;
  if (state.is_object() && state.contains("size") && state["size"].is_number())
    size = ribbon::size_text(state["size"].get<double>());
  if (const std::optional<std::string> chosen =
          widgets::search_combo(ctx, Point{x, at.y}, "mini_size", 52, size, size_texts(), {}, false)) {
    // Text that is not a number sends nothing.
    if (std::optional<Json> value = ribbon::size_box_value(*chosen)) {
      (void)app.run_command("format.size", Json{{"size", std::move(*value)}});
    }
  }
  x += 52 + kSpacing;
  x = separator(ctx, x, at.y, palette);

  // Each call moves the shared x past the button it drew, so the order of the calls is the order
  // on screen.
  const auto button = [&](std::string_view icon, std::string_view tip, std::string_view command, bool pressed) {
    x = ribbon::small_button(ctx, app, Point{x, at.y}, icon, std::nullopt, tip, command, Json::object(), pressed)
            .rect.right +
        kSpacing;
  };
  button("bold", "Bold", "format.bold", flag(state, "bold"));
  button("italic", "Italic", "format.italic", flag(state, "italic"));
  button("underline", "Underline", "format.underline", flag(state, "underline"));
  button("strike", "Strikethrough", "format.strikethrough", flag(state, "strike"));
  x = separator(ctx, x, at.y, palette);

  x = ribbon::split_colour_button(ctx, app, Point{x, at.y}, "highlight", "Text Highlight Color", "format.highlight",
                                  Json{{"color", app.canvas.highlight_color}}, false, std::nullopt,
                                  menus::body(kHighlightMenuId), "miniToolbar")
          .second.rect.right +
      kSpacing;
  x = ribbon::split_colour_button(
          ctx, app, Point{x, at.y}, "fontcolor", "Font Color", "format.color", Json{{"color", app.canvas.font_color}},
          false, ribbon::hex_colour(app.canvas.font_color), menus::body(kFontColorMenuId), "miniToolbar")
          .second.rect.right +
      kSpacing;
  x = separator(ctx, x, at.y, palette);

  // Read once for all four buttons, so at most one is pressed. A selection across several
  // paragraphs shows the alignment of the one holding the focus.
  const doc::Align align = focus_alignment(app);
  button("alignLeft", "Align Left", "para.alignLeft", align == doc::Align::Left);
  button("alignCenter", "Center", "para.alignCenter", align == doc::Align::Center);
  button("alignRight", "Align Right", "para.alignRight", align == doc::Align::Right);
  button("justify", "Justify", "para.justify", align == doc::Align::Justify);
  // Takes off the gap added after the last button, leaving its right edge.
  return x - kSpacing;
}

}  // namespace

std::optional<Rect> place(Point anchor, const Rect& area) {
  if (!finite(anchor.x) || !finite(anchor.y) || !finite(area.left) || !finite(area.top) || !finite(area.right) ||
      !finite(area.bottom)) {
    return std::nullopt;
  }
  const float area_width = area.right - area.left;
  const float area_height = area.bottom - area.top;
  // An area inset past its own size, or from rectangles that don't overlap, has no positive
  // extent. Stopping here also keeps the bounds of the clamps below in order.
  if (!(area_width > 0) || !(area_height > 0)) return std::nullopt;
  const float width = std::min(area_width, kFullWidth);
  // The exact comparison works because std::min returns one of its arguments unchanged: any cut in
  // width selects kNarrowHeight.
  const float height = std::min(width == kFullWidth ? kHeight : kNarrowHeight, area_height);
  float top = anchor.y - kGap - height;
  if (top < area.top) top = anchor.y + kGap;  // no room above: below the anchor line
  float left = std::min(area.right, std::max(area.left, anchor.x + kCentreOffset)) - width / 2;
  left = std::clamp(left, area.left, area.right - width);
  // A bar moved below the anchor may run past the bottom; this pushes it back up, even over the
  // anchor line if the area is short.
  top = std::clamp(top, area.top, area.bottom - height);
  return Rect{left, top, left + width, top + height};
}

bool may_show(const App& app) {
  if (app.dialog || app.ui.backstage || app.canvas.context_menu_open || app.canvas.drag_selecting) return false;
  if (app.ui.keytip_mode != 0) return false;
  return !app.session.selection.is_collapsed();
}

std::optional<Rect> show(App& app, toolkit::Context& ctx, Point anchor, const Rect& page_view) {
  if (!may_show(app)) return std::nullopt;
  // A zero, negative or non-finite scale falls back to 1, so the division below is defined. At 2
  // pixels per point the area is inset by half a point on each side.
  const float ppp = ctx.pixels_per_point() > 0 && std::isfinite(ctx.pixels_per_point()) ? ctx.pixels_per_point() : 1.0F;
  const float pixel = 1 / ppp;
  const Rect screen = ctx.screen_rect();
  const Rect area{std::max(page_view.left, screen.left) + pixel, std::max(page_view.top, screen.top) + pixel,
                  std::min(page_view.right, screen.right) - pixel, std::min(page_view.bottom, screen.bottom) - pixel};
  const std::optional<Rect> placed = place(anchor, area);
  if (!placed) return std::nullopt;
  const Rect rect = *placed;
  widgets::claim_area(ctx, rect);

  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // Painted before the bar and 2 points lower, so the bar covers all but its lower edge.
  painter.rounded_rect(Rect{rect.left, rect.top + 2, rect.right, rect.bottom + 2}, 6, palette.shadow_soft, {});
  painter.rounded_rect(rect, 6, palette.window, {1, palette.field_border});

  const widgets::Scope scope("miniToolbar", "");
  widgets::record(ctx, "toolbar", "Mini Toolbar", rect);
  // A row wider than the bar scrolls sideways under a solid bar at the bottom.
  const Rect content{rect.left + 4, rect.top, rect.right - 4, rect.bottom};
  const float visible = content.right - content.left;
  const bool scrolls = visible < kRowWidth;
  const std::uint64_t scroll_id = toolkit::memory_id("mini_overflow");
  // When the whole row fits, the stored offset is ignored but not cleared; a later narrow bar
  // starts from it, clamped to the new range.
  float offset = scrolls ? ui_memory::get_number(ctx, scroll_id).value_or(0) : 0;
  if (scrolls) {
    float wheel = 0;
    for (const toolkit::Event& e : ctx.input().events) {
      if (const auto* w = std::get_if<toolkit::event::Wheel>(&e)) {
        const float step = w->unit == toolkit::event::WheelUnit::Point ? 1.0F : 40.0F;
        // Sideways movement wins over vertical within an event. One unit other than points counts
        // as 40 points: a delta.y of -1 gives -40, which moves the offset 40 further right.
        wheel += (w->delta.x != 0 ? w->delta.x : w->delta.y) * step;
      }
    }
    if (wheel != 0 && widgets::interact(ctx, rect, scroll_id).hovered) offset -= wheel;
    offset = std::clamp(offset, 0.0F, kRowWidth - visible);
    // Stored after clamping, so wheel turns past an end don't pile up and have to be undone.
    ui_memory::set_number(ctx, scroll_id, offset);
  }
  painter.push_clip(content);
  (void)row(app, ctx, Point{content.left - offset, rect.top + 4}, palette);
  painter.pop_clip();
  if (scrolls) {
    const float track = visible - 8;
    const float thumb = std::max(track * visible / kRowWidth, 12.0F);
    // Offset 0 puts the thumb 4 points inside the left edge, the largest offset 4 points inside
    // the right one. The divisor is positive because `scrolls` means visible < kRowWidth.
    const float left = content.left + 4 + (track - thumb) * (offset / (kRowWidth - visible));
    painter.rounded_rect(Rect{left, rect.bottom - 4 - 6, left + thumb, rect.bottom - 4}, 3, palette.text_disabled, {});
  }
  return rect;
}

menus::Menu highlight_menu(const App&, const Json&) {
  menus::Menu menu;
  menu.min_width = menus::kSmallMenuWidth;
  menu.entries = ribbon::highlight_swatches("mini_hl");
  // The bar's own entries are not translated.
  menu.entries.push_back(menus::button("No Color", false, "format.highlight", Json{{"color", "none"}}));
  return menu;
}

// The grid takes the document's theme colours at the time the menu is built, while "Automatic"
// sends the word "auto" in place of a colour.
menus::Menu font_color_menu(const App& app, const Json&) {
  menus::Menu menu;
  menu.min_width = menus::kSmallMenuWidth;
  menu.max_height = 280;
  menu.entries.push_back(menus::button("Automatic", false, "format.color", Json{{"color", "auto"}}));
  menu.entries.push_back(menus::colour_grid(ribbon::document_theme_colours(app), ribbon::pick_font_colour));
  return menu;
}

}  // namespace ui::mini_toolbar
