// The pane host: the open panes' panels at the window's sides, their widths and inner-edge
// drags, the shared header row, and the small layout pieces the bodies use.
#include "ui/panes/panes.h"

#include <algorithm>
#include <cmath>

#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"

namespace ui::panes {
namespace {

using theme::InterfacePalette;

// Lays the open panes out along the sides of the window and gives back the area left for the page.
// draw_panes takes each pane's strip off the remaining rectangle, draws its frame and edge, and
// passes a Column to its body. Bodies draw from the top down through the helpers here, which
// advance column.y by what they used. Pane widths and scroll offsets are kept in the context's
// memory under ids made from names, so those names must stay distinct and stable between frames.
constexpr float kMargin = 10;
constexpr float kEdgeGrab = 4;
// Shown by the App's offer rather than by the session's view; closed from its own header.
constexpr PaneSpec kRecoveryPane{"recovery_pane", Side::Left, 260, "Document Recovery", ""};

// The default holds until an edge drag stores a width under the pane's id. The result isn't
// bounded here; draw_panes clamps it to the current room.
float kept_width(toolkit::Context& ctx, const PaneSpec& spec) {
  return ctx.memory().get<float>(toolkit::memory_id(spec.id)).value_or(spec.default_width);
}

// The inner edge's drag: the new width while it is held.
void drag_edge(toolkit::Context& ctx, const PaneSpec& spec, const Rect& panel, float max_width) {
  const float edge = spec.side == Side::Left ? panel.right : panel.left;
  // The strip reaches 4 to each side of the edge, so it can be grabbed from just outside the panel
  // too.
  const Rect grab{edge - kEdgeGrab, panel.top, edge + kEdgeGrab, panel.bottom};
  const widgets::Response r =
      widgets::interact(ctx, grab, toolkit::memory_id("pane_edge") ^ toolkit::memory_id(spec.id));
  if (r.hovered || r.held) ctx.set_cursor(toolkit::Cursor::ResizeHorizontal);
  if (!r.held || !r.pointer) return;
  // The width is measured from the panel's fixed outer side: with a left panel starting at 50 and
  // the pointer at 310, it is 260.
  const float wanted = spec.side == Side::Left ? r.pointer->x - panel.left : panel.right - r.pointer->x;
  // std::clamp needs its upper bound to be no less than its lower one, which the inner max
  // ensures. The panel is already laid out by now, so the new width shows in the next frame.
  ctx.memory().set(toolkit::memory_id(spec.id), std::clamp(wanted, kMinPaneWidth, std::max(kMinPaneWidth, max_width)));
}

// The cases must follow the order of kPanes and of pane_open. A mismatch would draw one pane's
// body under another's title.
void run_body(App& app, toolkit::Context& ctx, std::size_t index, Column& column) {
  switch (index) {
    case 0: navigation_pane(app, ctx, column); break;
    case 1: clipboard_pane(app, ctx, column); break;
    case 2: draw_styles_pane(app, ctx, column); break;
    case 3: draw_style_inspector(app, ctx, column); break;
    default: comments_pane(app, ctx, column); break;
  }
}

}  // namespace

bool pane_open(const engine::session::Session& session, std::size_t index) {
  const engine::session::ViewState& v = session.view;
  switch (index) {
    case 0: return v.navPane;
    case 1: return v.clipboardPane;
    case 2: return v.stylesPane;
    case 3: return v.styleInspector;
    case 4: return v.commentsPane;
    // An index without a view flag counts as closed.
    default: return false;
  }
}

Rect draw_panes(App& app, toolkit::Context& ctx, const Rect& area) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // Comes before the loop, since settling a copy can empty the list that decides whether the
  // recovery pane is open.
  settle_recovered_copy(app);
  Rect left = area;
  // Document Recovery comes last, the left pane nearest the page, while it offers copies.
  for (std::size_t i = 0; i <= kPanes.size(); ++i) {
    const bool recovery = i == kPanes.size();
    if (recovery ? !recovery_pane_open(app) : !pane_open(app.session, i)) continue;
    const PaneSpec& spec = recovery ? kRecoveryPane : kPanes[i];
    // A pane never takes more than the room the others leave.
    const float room = std::max(kMinPaneWidth, left.width());
    // A window made smaller narrows the pane just for drawing; the stored width stays and returns
    // when there is room again.
    const float width = std::clamp(kept_width(ctx, spec), kMinPaneWidth, room);
    Rect panel = left;
    // In an area from 0 to 1000, a left pane of 260 leaves 260 to 1000, and a right pane of 200
    // after it leaves 260 to 800. Earlier panes therefore lie further out.
    if (spec.side == Side::Left) {
      panel.right = panel.left + width;
      left.left = panel.right;
    } else {
      panel.left = panel.right - width;
      left.right = panel.left;
    }
    painter.fill_rect(panel, palette.pane);
    painter.rounded_rect(panel, 0, {0, 0, 0, 0}, {1, palette.separator});
    drag_edge(ctx, spec, panel, room);

    const std::string title = i18n::tr(spec.title);
    const widgets::Scope scope("pane", title);
    Column column{Rect{panel.left + kMargin, panel.top + kMargin, panel.right - kMargin, panel.bottom - kMargin},
                  panel.top + kMargin};
    // Keeps a body that is longer or wider than its panel from painting over the page or the other
    // panes.
    painter.push_clip(panel);
    if (recovery) {
      recovery_pane(app, ctx, column);
    } else {
      run_body(app, ctx, i, column);
    }
    painter.pop_clip();
  }
  // Each pane gets at least kMinPaneWidth even when less is left, so the sides can cross. The page
  // then gets an area of no width instead of a negative one.
  if (left.right < left.left) left.right = left.left;
  return left;
}

// Sets `close` on a click and never clears it, so the caller must start it at false.
void pane_header(toolkit::Context& ctx, Column& column, std::string_view title, bool& close) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  const std::string shown = i18n::tr(title);
  const float height = 22;
  const float cy = column.y + height / 2;
  ctx.painter().text(Point{column.rect.left, cy}, Align::Min, Align::Center, shown, 15, FontFamily::Semibold,
                     palette.text);
  widgets::record(ctx, "text", shown,
                  Rect{column.rect.left, column.y,
                       column.rect.left + ctx.painter().text_width(shown, 15, FontFamily::Semibold), column.y + height});
  const widgets::Response r = widgets::icon_button(ctx, Point{column.rect.right - 22, column.y}, "close", i18n::tr("Close"));
  if (r.clicked) close = true;
  column.y += height + 3;
}

// Runs the pane's own view command with the value false. A true result tells the body to stop,
// whatever the command returned.
bool header_closes(App& app, toolkit::Context& ctx, Column& column, std::string_view title,
                   std::string_view close_command) {
  bool close = false;
  pane_header(ctx, column, title, close);
  column.space(4);
  if (close) (void)app.run_command(close_command, base::Json{{"value", false}});
  return close;
}

float plain_button_width(toolkit::Painter& painter, std::string_view text) {
  // The text is centred, so the 16 leaves 8 on each side. Callers use this width to place the next
  // button or tab.
  return painter.text_width(text, 12.5F, FontFamily::Proportional) + 16;
}

widgets::Response plain_button(toolkit::Context& ctx, Point at, std::string_view text, bool enabled,
                               std::string_view id, float width) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  // A width of zero or less asks for one that fits the text.
  if (width <= 0) width = plain_button_width(ctx.painter(), text);
  const Rect rect{at.x, at.y, at.x + width, at.y + kButtonHeight};
  widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("pane_button") ^ toolkit::memory_id(id));
  const toolkit::Color fill = !enabled ? palette.field : r.held ? palette.pressed : r.hovered ? palette.hover : palette.field;
  ctx.painter().rounded_rect(rect, 4, fill, {1, palette.border});
  ctx.painter().text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, Align::Center, Align::Center, text,
                     12.5F, FontFamily::Proportional, enabled ? palette.text : palette.text_disabled);
  widgets::record(ctx, "button", std::string(text), rect, "", enabled);
  // A disabled button still reports hovering and holding, but none of its clicks reach the caller.
  if (!enabled) r.clicked = r.double_clicked = r.secondary_clicked = false;
  return r;
}

// The id tells rows apart, not the text, so two headings with the same words still need different
// ids, such as "heading3" and "heading7".
widgets::Response selectable(toolkit::Context& ctx, const Rect& rect, std::string_view text, bool selected, float size,
                             FontFamily family, std::string_view id, std::string_view kind) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("pane_select") ^ toolkit::memory_id(id));
  if (selected) {
    ctx.painter().rounded_rect(rect, 3, palette.accent_soft, {});
  } else if (r.hovered) {
    ctx.painter().rounded_rect(rect, 3, palette.hover, {});
  }
  // A text too long for its row is cut at the row's edge instead of wrapping.
  ctx.painter().push_clip(rect);
  ctx.painter().text(Point{rect.left + 4, (rect.top + rect.bottom) / 2}, Align::Min, Align::Center, text, size, family,
                     palette.text);
  ctx.painter().pop_clip();
  widgets::record(ctx, std::string(kind), std::string(text), rect, "", true, selected);
  return r;
}

// Each wrapped line moves the column by 16.25, and 3 more follow the last: a label of two lines
// takes 35.5.
void weak_label(toolkit::Context& ctx, Column& column, std::string_view text) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  const float size = 12.5F;
  for (const std::string& line : widgets::wrap_lines(ctx.painter(), text, size, FontFamily::Proportional, column.width())) {
    ctx.painter().text(Point{column.rect.left, column.y}, Align::Min, Align::Min, line, size, FontFamily::Proportional,
                       palette.text_secondary);
    column.y += size * 1.3F;
  }
  widgets::record(ctx, "text", std::string(text), Rect{column.rect.left, column.y - size, column.rect.right, column.y});
  column.y += 3;
}

// Takes 7 in all: 3 above the line, 1 for the line and 3 below it.
void separator(toolkit::Context& ctx, Column& column) {
  column.y += 3;
  ctx.painter().fill_rect(Rect{column.rect.left, column.y, column.rect.right, column.y + 1},
                          theme::interface_palette(ctx).separator);
  column.y += 4;
}

// Callers draw into `inner`, which starts above the view by the scrolled distance. The object must
// end before anything is drawn outside the area, as its clip lasts until the destructor. The outer
// column isn't advanced, so the area suits the last part of a pane.
ScrollArea::ScrollArea(toolkit::Context& ctx, Column& outer, std::string_view id)
    : ctx_(ctx), id_(toolkit::memory_id("pane_scroll") ^ toolkit::memory_id(id)) {
  // When the outer column has already run past its bottom, the view gets no height rather than a
  // negative one.
  view_ = Rect{outer.rect.left, outer.y, outer.rect.right, std::max(outer.y, outer.rect.bottom)};
  offset_ = ctx.memory().get<float>(id_).value_or(0);
  const widgets::Response r = widgets::interact(ctx, view_, id_);
  if (r.hovered) {
    for (const toolkit::Event& e : ctx.input().events) {
      // A delta that isn't finite is ignored, as it would otherwise be stored and spoil the offset
      // for later frames.
      if (const auto* wheel = std::get_if<toolkit::event::Wheel>(&e); wheel != nullptr && std::isfinite(wheel->delta.y)) {
        // Points are used as they are, a line counts as 40, and the remaining unit moves by a
        // whole view. A delta of -2 lines scrolls 80 down.
        const float step = wheel->unit == toolkit::event::WheelUnit::Point ? 1.0F
                           : wheel->unit == toolkit::event::WheelUnit::Line ? 40.0F
                                                                           : view_.height();
        offset_ -= wheel->delta.y * step;
      }
    }
  }
  // The top can be bounded now, but the bottom can't: the content's height isn't known until the
  // caller has drawn it.
  offset_ = std::max(0.0F, offset_);
  // With the view's top at 100 and an offset of 40, content starts at 60 and its first 40 are
  // clipped away.
  start_ = view_.top - offset_;
  inner = Column{view_, start_};
  ctx.painter().push_clip(view_);
}

ScrollArea::~ScrollArea() {
  ctx_.painter().pop_clip();
  // How far the caller moved inner.y is the content's height, so rows that aren't painted must
  // still advance it.
  const float content = inner.y - start_;
  const float max_offset = std::max(0.0F, content - view_.height());
  // With 900 of content in a view of 300 the limit is 600, so an offset of 650 is stored as 600
  // for the next frame. Content shorter than the view goes back to 0.
  ctx_.memory().set(id_, std::min(offset_, max_offset));
}

}  // namespace ui::panes
