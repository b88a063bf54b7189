// The status bar: where the caret is and what the document holds on the left, notices after
// them, and the zoom and view controls on the right.
#include <algorithm>
#include <cmath>
#include <utility>

#include "doc/para.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "layout/query/caret.h"
#include "layout/result.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/shell/chrome.h"
#include "ui/shell/spaced_label.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::chrome {
namespace {

using engine::session::ViewMode;
using theme::InterfacePalette;

// The gap between neighbouring items on the left side, in the same units as the bar's rectangle.
constexpr float kItemSpacing = 14;
constexpr float kLetterSpacing = 0.198F;
// The view_scale that reads as 100%: a scale of 2.0 is shown as 150%.
constexpr double kFullScale = 1.3333334;
// The ends of the zoom slider as fractions, so it runs from 10% to 500%.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5.0;
constexpr double kNoticeMs = 6000;

// A status text from the top-left corner of its clickable rectangle at `x`.
widgets::Response status_item(toolkit::Context& ctx, float x, float cy, std::string_view text, toolkit::Color colour,
                              std::string_view id) {
  toolkit::Painter& painter = ctx.painter();
  const theme::FontId font{11, FontFamily::Proportional};
  // The extra 1 widens the clickable rectangle past the text. status_bar adds the same 1 when it
  // right-aligns the zoom percentage, so the two have to change together.
  const float width = widgets::spaced_label_width(painter, text, font, kLetterSpacing, colour) + 1;
  const Rect rect{x, cy - 8.25F, x + width, cy + 8.25F};
  widgets::paint_spaced_label(painter, Point{rect.left, rect.top}, Align::Min, Align::Min, text, font, kLetterSpacing,
                              colour);
  // The id mixes a common prefix with the item's own id, so two items of the bar must not share
  // one.
  return widgets::interact(ctx, rect, toolkit::memory_id("status") ^ toolkit::memory_id(id));
}

// An 18 by 18 button around centre, with the icon inset by 3 on each side. Its id comes from the
// icon name, so a second button with the same icon would answer to the same id.
widgets::Response status_icon_button(toolkit::Context& ctx, const InterfacePalette& palette, Point centre,
                                     std::string_view icon, const std::string& tip) {
  const Rect rect{centre.x - 9, centre.y - 9, centre.x + 9, centre.y + 9};
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("status.icon") ^ toolkit::memory_id(icon));
  // Painted before the icon so that the highlight lies beneath it.
  if (r.hovered) ctx.painter().rounded_rect(rect, 3, palette.hover, {});
  icons::paint_icon(ctx.painter(), Rect{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3}, icon,
                    palette.icon, palette.accent);
  widgets::hover_text(ctx, r, {tip});
  widgets::record(ctx, "button", tip, rect, tip);
  return r;
}

}  // namespace

// The bar asks for the count whenever it is drawn, so the count is kept until its key changes. The
// key packs the revision and the count_all_stories flag into one number: revision 7 gives 14
// without the flag and 15 with it, so switching the flag alone also forces a new count.
std::size_t cached_word_count(App& app) {
  const engine::session::Session& s = app.session;
  const App::WordCountKey key{s.doc_generation, s.revision * 2 + (s.count_all_stories ? 1 : 0)};
  if (!app.word_count_cache || app.word_count_cache->first != key) app.word_count_cache.emplace(key, s.word_count());
  return app.word_count_cache->second;
}

// Gives the total alone for a bare caret or for one selected object in the body, and "selected of
// total" otherwise. Only the total is cached: the selected text is fetched and counted again on
// each call.
std::string words_text(App& app) {
  const std::string total = std::to_string(cached_word_count(app));
  const engine::session::Session& s = app.session;
  const bool one_object = commands::objects::selected_object(s).has_value() && s.selection.focus.story.is_body();
  if (s.selection.is_collapsed() || one_object) return i18n::fill(i18n::tr("{words} words"), {{"words", total}});
  const std::string selected = std::to_string(doc::word_count(s.selected_text()));
  return i18n::fill(i18n::tr("{selected} of {words} words"), {{"selected", selected}, {"words", total}});
}

// Falls back to page 1 when the layout finds no place for the caret, and reads "Page 1 of 0" while
// there is no layout at all.
std::string page_text(App& app) {
  const engine::session::SharedLayout layout = app.session.layout();
  std::size_t page = 1, pages = 0;
  if (layout) {
    pages = layout->pages.size();
    if (const std::optional<layout::CaretRect> caret = layout->caret_at(app.session.selection.focus, app.canvas.caret_page_hint)) {
      // The layout numbers pages from 0, the reader from 1.
      page = static_cast<std::size_t>(caret->page) + 1;
    }
  }
  return i18n::fill(i18n::tr("Page {page} of {pages}"), {{"page", std::to_string(page)}, {"pages", std::to_string(pages)}});
}

// True only when the focus lies in a part that the document still lists as a header or footer. A
// story without a part, or a part id that is not found, gives false.
bool editing_header_footer(const engine::session::Session& session) {
  const std::optional<std::uint32_t> part = session.selection.focus.story.part;
  if (!part) return false;
  const auto it = session.doc.parts.find(*part);
  return it != session.doc.parts.end() &&
         (it->second.kind == doc::PartKind::Header || it->second.kind == doc::PartKind::Footer);
}

// Maps a zoom fraction to 0..1 on a logarithmic scale, so equal distances on the slider multiply
// the zoom equally. A fraction of 1 lands at ln 10 / ln 50, about 0.59. A non-finite fraction is
// treated as 1, and one out of range sits at the nearer end.
float zoom_slider_position(double fraction) {
  if (!std::isfinite(fraction)) fraction = 1;
  fraction = std::clamp(fraction, kMinZoom, kMaxZoom);
  return static_cast<float>(std::log(fraction / kMinZoom) / std::log(kMaxZoom / kMinZoom));
}

// The inverse of zoom_slider_position within the slider's range: 0.5 gives 0.1 × √50, about 0.71.
// Positions beyond the ends are clamped.
double zoom_slider_fraction(float position) {
  const double p = std::clamp(static_cast<double>(position), 0.0, 1.0);
  return kMinZoom * std::exp(p * std::log(kMaxZoom / kMinZoom));
}

// Draws the bar along the bottom edge of area and returns its height. Clicks are only noted in
// dialog and command while drawing and are run at the end, so that a command can't change the
// session behind the reference s halfway through the bar.
float status_bar(App& app, toolkit::Context& ctx, const Rect& area) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect bar{area.left, area.bottom - kStatusBarHeight, area.right, area.bottom};
  painter.fill_rect(bar, palette.status_bar);
  painter.rounded_rect(bar, 0, {0, 0, 0, 0}, {1, palette.separator});
  const widgets::Scope scope("statusBar", "");
  const float cy = (bar.top + bar.bottom) / 2;
  const engine::session::Session& s = app.session;
  std::optional<std::string> dialog;

  // The status items, left to right.
  float x = bar.left + 12;
  // Draws one item at x and moves x past it, so the order of the calls is the order on screen, and
  // an item that is left out leaves no gap.
  const auto item = [&](const std::string& text, std::string_view id, toolkit::Color colour, std::string tip = {}) {
    const widgets::Response r = status_item(ctx, x, cy, text, colour, id);
    if (!tip.empty()) widgets::hover_text(ctx, r, {tip});
    widgets::record(ctx, "text", text, r.rect, tip);
    x = r.rect.right + kItemSpacing;
    return r;
  };
  const std::string go_to = i18n::fill(i18n::tr("Go To ({key})"), {{"key", app.shortcut_text("edit.goto")}});
  if (item(page_text(app), "page", palette.text_secondary, go_to).clicked) dialog = "goto";
  if (item(words_text(app), "words", palette.text_secondary).clicked) dialog = "wordCount";
  if (editing_header_footer(s)) item(i18n::tr("Editing header/footer"), "headerFooter", palette.text_secondary);
  item(i18n::tr("English (United States)"), "language", palette.text_secondary);
  if (s.doc.settings.trackChanges) item(i18n::tr("Track Changes: On"), "tracking", palette.text_secondary);
  // A notice is shown for its time from the first frame that shows it: one set while the window
  // was still starting is not gone before it appears.
  if (app.notice && !std::exchange(app.notice->shown, true)) app.notice->set_ms = app.now_ms();
  // Expiry is tested at drawing time and only hides the notice; app.notice itself is left in
  // place. The start time must already have been set above, or the age would be measured from when
  // the notice was made.
  if (app.notice && app.now_ms() - app.notice->set_ms < kNoticeMs) item(app.notice->text, "notice", palette.accent_text);

  // The zoom and view group, right to left.
  float right = bar.right - 12;
  const double fraction = app.canvas.view_scale / kFullScale;
  const std::string percent = std::to_string(std::lround(fraction * 100)) + "%";
  // status_item places text by its left edge, so the width is measured first with the same font
  // size and spacing. The percentage then ends at right.
  const float percent_width =
      widgets::spaced_label_width(painter, percent, theme::FontId{11, FontFamily::Proportional}, kLetterSpacing,
                                  palette.text_secondary) + 1;
  const widgets::Response percent_r = status_item(ctx, right - percent_width, cy, percent, palette.text_secondary, "zoom");
  widgets::record(ctx, "text", percent, percent_r.rect);
  if (percent_r.clicked) dialog = "zoom";
  right = percent_r.rect.left - 4;

  // Holds at most one command per frame: a later emplace replaces an earlier one.
  std::optional<std::pair<std::string_view, base::Json>> command;
  if (status_icon_button(ctx, palette, Point{right - 9, cy}, "plus", i18n::tr("Zoom In")).clicked) {
    command.emplace("view.zoomIn", base::Json::object());
  }
  // Steps past the button's 18 and a gap of 4.
  right -= 18 + 4;

  // The logarithmic zoom slider: it only asks for the zoom.
  const Rect slider{right - 110, cy - 8, right, cy + 8};
  const widgets::Response slider_r = widgets::interact(ctx, slider, toolkit::memory_id("status.zoomSlider"));
  const float position = zoom_slider_position(fraction);
  painter.rounded_rect(Rect{slider.left, cy - 1.5F, slider.right, cy + 1.5F}, 1.5F, palette.border, {});
  painter.rounded_rect(Rect{slider.left, cy - 1.5F, slider.left + position * slider.width(), cy + 1.5F}, 1.5F,
                       palette.accent, {});
  // The knob shares its x with the end of the filled track, so both show the current zoom and not
  // the pointer's place.
  painter.circle(Point{slider.left + position * slider.width(), cy}, 6, slider_r.hovered ? palette.accent_text : palette.accent, {});
  widgets::record(ctx, "slider", i18n::tr("Zoom"), slider, "", true, false, percent);
  if (slider_r.held && slider_r.pointer) {
    // The pointer may be dragged beyond the slider; zoom_slider_fraction clamps the position,
    // which holds the zoom at 10% or 500%. On this slider, 110 wide, a pointer 55 from the left
    // gives 0.5 and asks for 71%.
    const float p = (slider_r.pointer->x - slider.left) / slider.width();
    const long wanted = std::lround(zoom_slider_fraction(p) * 100);
    // Compared in whole percent, so holding the pointer still on the current zoom doesn't send the
    // same command every frame.
    if (wanted != std::lround(fraction * 100)) command.emplace("view.zoom", base::Json{{"value", wanted}});
  }
  right = slider.left - 4;

  if (status_icon_button(ctx, palette, Point{right - 9, cy}, "minus", i18n::tr("Zoom Out")).clicked) {
    command.emplace("view.zoomOut", base::Json::object());
  }
  // The button and its gap, plus 10 to set the zoom group apart from the view buttons.
  right -= 18 + 4 + 10;

  // The view buttons, right to left: web layout, print layout, read mode.
  const bool web = s.view.mode == ViewMode::Web;
  // Read mode is a flag beside the view mode, not one of its values, so web layout and read mode
  // can both show as active. Print layout shows as active only when neither is on.
  const bool read = s.view.readMode;
  struct ViewButton {
    std::string_view icon;
    std::string_view command;
    bool active;
    const char* name;
  };
  const ViewButton views[] = {{"webLayout", "view.webLayout", web, "Web Layout"},
                              {"printLayout", "view.printLayout", !web && !read, "Print Layout"},
                              {"readMode", "view.readMode", read, "Read Mode"}};
  for (const ViewButton& v : views) {
    const Rect rect{right - 22, cy - 10, right, cy + 10};
    const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("status.view") ^ toolkit::memory_id(v.icon));
    // The active fill takes precedence over the hover fill, so pointing at the current view
    // doesn't hide that it is active.
    if (v.active) {
      painter.rounded_rect(rect, 3, palette.accent_soft, {});
    } else if (r.hovered) {
      painter.rounded_rect(rect, 3, palette.hover, {});
    }
    icons::paint_icon(painter, Rect{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3}, v.icon, palette.icon,
                      palette.accent);
    // The table holds the untranslated name and the lookup happens here, so the tip follows the
    // active language.
    const std::string tip = i18n::tr(v.name);
    widgets::hover_text(ctx, r, {tip});
    widgets::record(ctx, "button", tip, rect, tip, true, v.active);
    if (r.clicked) command.emplace(v.command, base::Json::object());
    right = rect.left - 4;
  }
  // The loop has already left a gap of 4 after the last button; this brings it to 8.
  right -= 8 - 4;

  const std::string focus = i18n::tr("Focus");
  // The 26 covers the 22 before the text, where the icon sits, and 4 after it. A text 40 wide
  // makes the button 66 wide, while one of 30 or less gets the minimum of 56.
  const float focus_width = std::max(56.0F, painter.text_width(focus, 11.5F, FontFamily::Proportional) + 26);
  const Rect focus_rect{right - focus_width, cy - 10, right, cy + 10};
  const widgets::Response focus_r = widgets::interact(ctx, focus_rect, toolkit::memory_id("status.focus"));
  if (focus_r.hovered) painter.rounded_rect(focus_rect, 3, palette.hover, {});
  icons::paint_icon(painter, Rect{focus_rect.left + 2, focus_rect.top + 2, focus_rect.left + 18, focus_rect.top + 18},
                    "focus", palette.icon, palette.accent);
  widgets::paint_spaced_label(painter, Point{focus_rect.left + 22, cy - 8.25F}, Align::Min, Align::Min, focus,
                              theme::FontId{11, FontFamily::Proportional}, kLetterSpacing, palette.text_secondary);
  widgets::record(ctx, "button", focus, focus_rect);
  if (focus_r.clicked) command.emplace("view.focus", base::Json::object());

  // Runs after the last item is drawn. A dialog and a command noted in the same frame both run,
  // the dialog first; their results are not used here.
  if (dialog) (void)app.run_command("ui.dialog", base::Json{{"name", *dialog}});
  if (command) (void)app.run_command(command->first, std::move(command->second));
  return kStatusBarHeight;
}

}  // namespace ui::chrome
