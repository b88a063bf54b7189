// The rulers: bands, marks, margin and indent markers, tab stops, and the drags that send
// "layout.margins" and "para.indents".
#include "ui/page_view/rulers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "doc/document.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/canvas.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::rulers {
namespace {

using base::Json;
using toolkit::Stroke;

// Each frame, draw paints the bands, picks the caret's page and hands it to draw_horizontal and
// draw_vertical, which place marks and handles on screen through OnScreen. Each margin or indent
// handle passes its response to follow_drag, which turns the pointer into a page value through the
// pure functions at the end and runs a command when that value changes. Two records live in
// toolkit memory between frames: the active drag, and the sections of one document revision. The
// drawing order matters, because a handle drawn later takes a press that several handles share.
constexpr Color kNoFill{0, 0, 0, 0};
constexpr float kNumberSize = 9.5F;

// Rounds to the nearest multiple of kSnap, halves away from zero: 70 / 4.5 is 15.56, which rounds
// to 16 and gives 72. NaN and infinity pass through, so callers test for them before or after the
// call.
float snap(float v) { return std::round(v / kSnap) * kSnap; }

// The ruler colours, by what they paint.
struct RulerColours {
  Color band;       // the bands around the rulers
  Color tab;        // tab stops
  Color marker;     // indent markers
  Color text_area;  // the part between the margins, and the markers' outline
  Color page;       // the page strip
  Color marks;      // marks and numbers
};
RulerColours colours_of(const theme::InterfacePalette& p) {
  // Filled by position, so this list must keep the order of the fields in RulerColours; all of
  // them are colours and a swap would still compile.
  return {p.canvas_bg, p.text, p.text_secondary, p.card, p.card_border, p.text_muted};
}

void line(toolkit::Painter& painter, Point a, Point b, float width, Color colour) {
  const std::array<Point, 2> points{a, b};
  painter.path(points, false, kNoFill, Stroke{width, colour});
}

void triangle(toolkit::Painter& painter, Point a, Point b, Point c, const RulerColours& colours) {
  const std::array<Point, 3> points{a, b, c};
  painter.path(points, true, colours.marker, Stroke{1, colours.text_area});
}

// The one handle being dragged, as the toolkit remembers it while the button is down.
struct ActiveDrag {
  std::uint64_t id = 0;
  Point press;
  std::uint64_t claimed = 0;  // the frame of the press
  std::uint64_t seen = 0;     // the last frame its handle was drawn
  bool dragging = false;      // the press has travelled kDragStart
  bool sent = false;          // a command of this drag has succeeded
  // The last value handed to the command, whether or not the command succeeded; empty until the
  // drag sends its first one.
  std::optional<float> last;
};
const std::uint64_t kActiveDragId = toolkit::memory_id("ruler_drag");

std::uint64_t handle_id(std::string_view name, std::uint64_t value) {
  // A value of 0 leaves the id of the name itself. The multiplier is odd, so different values
  // under one name can't collide in 64 bits.
  return toolkit::memory_id(name) ^ (value * 0x9E3779B97F4A7C15ULL);
}

// Follows a dragged handle. A press claims the handle it lands on (the one drawn last where
// handles overlap) and keeps it while the button stays down, wherever the handle moves; once
// the press has travelled far enough every new value is sent, and the commands after the first
// that succeeded join its undo step.
void follow_drag(App& app, toolkit::Context& ctx, const widgets::Response& response, std::string_view command,
                 std::string_view key, const std::function<std::optional<float>(Point)>& value_at) {
  toolkit::Memory& memory = ctx.memory();
  const std::uint64_t frame = ctx.frame_number();
  std::optional<ActiveDrag> active = memory.get<ActiveDrag>(kActiveDragId);
  // The owner renews `seen` each frame it is drawn, so a gap means it was skipped: last seen in
  // frame 10, the drag survives into frame 11 but is dropped in frame 12.
  if (active && active->seen + 1 < frame) active.reset();  // its handle is gone
  if (!app.canvas.primary_down || !app.canvas.pointer) {
    // Every handle passes through here in a frame without the button or the pointer, but just the
    // owner deletes the record.
    if (active && active->id == response.id) memory.remove<ActiveDrag>(kActiveDragId);
    return;
  }
  const Point pointer = *app.canvas.pointer;
  // During the frame of the press a later handle may still take the claim from an earlier one;
  // from the next frame on `claimed` differs from `frame` and the owner is fixed. With a zero left
  // indent, a press at the text edge can hit both the margin handle and the indent marker, and the
  // marker, drawn later, keeps it.
  if (response.held && (!active || (active->claimed == frame && !active->dragging))) {
    if (!active || active->id != response.id) {
      active = ActiveDrag{};
      active->id = response.id;
      active->press = pointer;
      active->claimed = frame;
    }
  }
  if (!active || active->id != response.id) return;
  active->seen = frame;
  // Measured in a straight line on screen: a press at (100, 50) moved to (102, 52) has travelled
  // 2.83 and stays a click, while (103, 50) reaches 3 and drags. Once set, `dragging` stays true
  // even if the pointer comes back to the press.
  if (!active->dragging && std::hypot(pointer.x - active->press.x, pointer.y - active->press.y) >= kDragStart) {
    active->dragging = true;
  }
  if (active->dragging) {
    // The value follows from where the pointer is now, not from how far it has moved since the
    // press.
    const std::optional<float> value = value_at(pointer);
    if (value && value != active->last) {
      // Stored before the command runs, so a value that fails is not sent again each frame while
      // the pointer rests; the next different value is.
      active->last = value;
      if (active->sent) app.session.skip_next_undo = true;
      const UiResult result = app.run_command(command, Json{{std::string(key), *value}});
      // After a failure `sent` keeps its state, so if the first command fails, the next one still
      // opens the undo step of the drag.
      if (result) active->sent = true;
    }
  }
  // `active` is a local copy, so it has to be written back each frame, even when nothing was sent;
  // otherwise `seen` would fall behind and the drag would be dropped.
  memory.set(kActiveDragId, *active);
}

// The document's sections as of one revision: the session finds them again only where the
// body changed, and the rulers ask once a revision rather than every frame.
struct SectionsSeen {
  std::uint64_t generation = 0;
  std::uint64_t revision = 0;
  std::vector<doc::SectionProps> sections;
};
const std::uint64_t kSectionsId = toolkit::memory_id("ruler_sections");

// The properties of the page's section, or the defaults.
doc::SectionProps section_of(const App& app, toolkit::Context& ctx, std::size_t index) {
  std::optional<SectionsSeen> seen = ctx.memory().get<SectionsSeen>(kSectionsId);
  // Both numbers must match, since a revision only identifies a state within its own document
  // generation.
  if (!seen || seen->generation != app.session.doc_generation || seen->revision != app.session.revision) {
    seen = SectionsSeen{app.session.doc_generation, app.session.revision, {}};
    for (const doc::SectionEntry& entry : app.session.sections()) seen->sections.push_back(entry.props);
    ctx.memory().set(kSectionsId, *seen);
  }
  return index < seen->sections.size() ? seen->sections[index] : doc::SectionProps{};
}

// The page's geometry on screen.
struct OnScreen {
  Rect page;   // the page's rectangle
  float scale = 1;
  // Page points to screen: with the page's left edge at 50 and a scale of 1.5, 72 points land at
  // 158. The handles apply the inverse, (x - left) / scale, to the pointer.
  float sx(float p) const { return page.left + p * scale; }
  float sy(float p) const { return page.top + p * scale; }
};

// The marks of a ruler whose strip has its middle at `mid` (a y for the horizontal ruler, an
// x for the vertical one): numbers centred on their place, lines across the middle.
void paint_marks(toolkit::Painter& painter, const std::vector<Mark>& marks, const OnScreen& on, float mid,
                 bool horizontal, Color colour) {
  for (const Mark& m : marks) {
    // Only the position is scaled. `half_length` is used as screen points, so the lines keep their
    // length at every zoom.
    const float at = horizontal ? on.sx(m.pos) : on.sy(m.pos);
    const Point centre = horizontal ? Point{at, mid} : Point{mid, at};
    if (m.number) {
      painter.text(centre, toolkit::Align::Center, toolkit::Align::Center, std::to_string(*m.number), kNumberSize,
                   toolkit::FontFamily::Proportional, colour);
    } else if (horizontal) {
      line(painter, Point{at, mid - m.half_length}, Point{at, mid + m.half_length}, 1, colour);
    } else {
      line(painter, Point{mid - m.half_length, at}, Point{mid + m.half_length, at}, 1, colour);
    }
  }
}

void margin_handle(App& app, toolkit::Context& ctx, const Rect& rect, MarginKind kind, const OnScreen& on,
                   const doc::SectionProps& section) {
  // This table and kKeys below are indexed by the numeric value of MarginKind, so both must keep
  // the order left, right, top, bottom.
  static constexpr std::array<std::string_view, 4> kTips{"Left Margin", "Right Margin", "Top Margin", "Bottom Margin"};
  const auto k = static_cast<std::size_t>(kind);
  const widgets::Response r = widgets::interact(ctx, rect, handle_id("ruler_margin", k));
  const std::string tip = i18n::tr(kTips[k]);
  widgets::record(ctx, "ruler", tip, rect, tip);
  const bool horizontal = kind == MarginKind::Left || kind == MarginKind::Right;
  if (r.hovered || r.held) {
    ctx.set_cursor(horizontal ? toolkit::Cursor::ResizeHorizontal : toolkit::Cursor::ResizeVertical);
  }
  // The tip is left out while the handle is held, so it does not cover the drag.
  if (!r.held) widgets::hover_text(ctx, r, {tip});
  static constexpr std::array<std::string_view, 4> kKeys{"left", "right", "top", "bottom"};
  // Turns the pointer back into page points before margin_value limits it. The division relies on
  // draw having checked that the scale is positive and finite.
  follow_drag(app, ctx, r, "layout.margins", kKeys[k], [&](Point p) -> std::optional<float> {
    const float at = horizontal ? (p.x - on.page.left) / on.scale : (p.y - on.page.top) / on.scale;
    return margin_value(kind, at, section);
  });
}

void draw_horizontal(App& app, toolkit::Context& ctx, const Rect& area, const layout::PageLayout& page,
                     const OnScreen& on, const doc::SectionProps& section, const RulerColours& colours) {
  toolkit::Painter& painter = ctx.painter();
  const float y0 = area.top;
  const float mid = y0 + 11.5F;
  const float text_left = page.text_area.x;
  const float text_right = page.text_area.x + page.text_area.w;
  // The page strip goes first and the text area over its middle, so what stays visible of the
  // strip on either side is the margins.
  painter.fill_rect(Rect{on.sx(0), y0 + 4, on.sx(page.width), y0 + 19}, colours.page);
  painter.fill_rect(Rect{on.sx(text_left), y0 + 4, on.sx(text_right), y0 + 19}, colours.text_area);

  // The sensitive zone reaches 10 screen points into the margin but just 3 into the text; the
  // right margin's zone mirrors it.
  margin_handle(app, ctx, Rect{on.sx(text_left) - 10, y0 + 4, on.sx(text_left) + 3, y0 + 19}, MarginKind::Left, on,
                section);
  margin_handle(app, ctx, Rect{on.sx(text_right) - 3, y0 + 4, on.sx(text_right) + 10, y0 + 19}, MarginKind::Right,
                on, section);

  paint_marks(painter, horizontal_marks(text_left, page.width, on.scale), on, mid, true, colours.marks);

  // The caret paragraph's indents and tab stops.
  const engine::session::Selection& selection = app.session.selection;
  // Looked up after the margin handles, which may have run a command, and read no further than the
  // next few lines, before the tab stops and indent handles can run theirs.
  const doc::Paragraph* para = app.session.doc.para_at(selection.focus.story, selection.focus.path);
  // Without a paragraph at the caret the strip, the marks and the margin handles are still there;
  // just the indents and tab stops are left out.
  if (para == nullptr) return;
  const doc::EffectiveParaFormat format = app.session.doc.styles.resolve_para(para->props);
  const bool rtl = format.bidi;
  const IndentMarkers at =
      indent_markers(text_left, text_right, format.indentLeft, format.indentFirst, format.indentRight, rtl);
  const float first = on.sx(at.first_line);
  const float left = on.sx(at.left);
  const float right = on.sx(at.right);
  triangle(painter, Point{first - 4.5F, y0 + 4}, Point{first + 4.5F, y0 + 4}, Point{first, y0 + 9}, colours);
  triangle(painter, Point{left - 4.5F, y0 + 16}, Point{left + 4.5F, y0 + 16}, Point{left, y0 + 11}, colours);
  // The box under the left triangle belongs to the same marker: the "ruler_left" handle below
  // senses both.
  const std::array<Point, 4> box{Point{left - 4.5F, y0 + 16}, Point{left + 4.5F, y0 + 16}, Point{left + 4.5F, y0 + 20},
                                 Point{left - 4.5F, y0 + 20}};
  painter.path(box, true, colours.marker, Stroke{1, colours.text_area});
  triangle(painter, Point{right - 4.5F, y0 + 18}, Point{right + 4.5F, y0 + 18}, Point{right, y0 + 13}, colours);

  bool open_tabs = false;
  for (std::size_t i = 0; i < format.tabs.size(); ++i) {
    const float t = format.tabs[i].pos;
    // Tab positions count from the start edge of the text, so they run leftwards in a
    // right-to-left paragraph, and the foot of the stop points the same way.
    const float x = on.sx(rtl ? text_right - t : text_left + t);
    line(painter, Point{x, y0 + 13}, Point{x, y0 + 18}, 1.5F, colours.tab);
    line(painter, Point{x, y0 + 18}, Point{rtl ? x - 4 : x + 4, y0 + 18}, 1.5F, colours.tab);
    const Rect sense{x - 4, y0 + 10.5F, x + 4, y0 + 19.5F};
    const widgets::Response r = widgets::interact(ctx, sense, handle_id("ruler_tab", i));
    widgets::record(ctx, "ruler", "ruler_tab", sense);
    open_tabs = open_tabs || r.double_clicked;
  }
  // Run once after the loop, so stops lying close enough to share a double click open the dialog a
  // single time and every stop is drawn first.
  if (open_tabs) (void)app.run_command("para.tabs", Json::object());

  const float text_width = page.text_area.w;
  const auto into = [&](Point p) { return into_text((p.x - on.page.left) / on.scale, text_left, text_right, rtl); };
  const auto indent_handle = [&](std::string_view name, float x, float top, float bottom, std::string_view key,
                                 const std::function<std::optional<float>(float)>& value) {
    const Rect sense{x - 6, y0 + top, x + 6, y0 + bottom};
    const widgets::Response r = widgets::interact(ctx, sense, handle_id(name, 0));
    widgets::record(ctx, "ruler", std::string(name), sense);
    if (r.held) ctx.set_cursor(toolkit::Cursor::ResizeHorizontal);
    follow_drag(app, ctx, r, "para.indents", key, [&](Point p) { return value(into(p)); });
  };
  // The order of these three calls settles overlaps. The left marker senses y0 + 10 to y0 + 22 and
  // the first-line marker y0 + 2 to y0 + 12, so in the shared strip the first-line marker, drawn
  // later, takes the press; where the left and right markers meet, the right one does.
  indent_handle("ruler_left", left, 10, 22, "left",
                [&](float p) { return left_indent_value(p, text_left, text_width); });
  indent_handle("ruler_first", first, 2, 12, "firstLine",
                [&](float p) { return first_line_value(p, format.indentLeft); });
  indent_handle("ruler_right", right, 10, 22, "right", [&](float p) { return right_indent_value(p, text_width); });
}

void draw_vertical(App& app, toolkit::Context& ctx, const Rect& area, const layout::PageLayout& page,
                   const OnScreen& on, const doc::SectionProps& section, const RulerColours& colours) {
  toolkit::Painter& painter = ctx.painter();
  const float x0 = area.left;
  const float mid = x0 + 11.5F;
  const float text_top = page.text_area.y;
  const float text_bottom = page.text_area.y + page.text_area.h;
  // The same limit as in vertical_marks, so strip and marks end together: a page 30000 points high
  // shows 20000 of them.
  const float shown = std::min(page.height, kTallestRuler);
  painter.fill_rect(Rect{x0 + 4, on.sy(0), x0 + 19, on.sy(shown)}, colours.page);
  painter.fill_rect(Rect{x0 + 4, on.sy(text_top), x0 + 19, on.sy(text_bottom)}, colours.text_area);
  margin_handle(app, ctx, Rect{x0 + 4, on.sy(text_top) - 4, x0 + 19, on.sy(text_top) + 4}, MarginKind::Top, on,
                section);
  margin_handle(app, ctx, Rect{x0 + 4, on.sy(text_bottom) - 4, x0 + 19, on.sy(text_bottom) + 4}, MarginKind::Bottom,
                on, section);
  paint_marks(painter, vertical_marks(text_top, page.height), on, mid, false, colours.marks);
}

}  // namespace

std::vector<Mark> horizontal_marks(float text_left, float page_width, float scale) {
  std::vector<Mark> marks;
  // NaN would pass through the clamp below, and converting it to int is undefined.
  if (!std::isfinite(text_left) || !std::isfinite(page_width)) return marks;
  // At a scale of 0.5 the eighths are 4.5 screen points apart and show; at 0.44 they are 3.96
  // apart and are left out.
  const bool eighths = kMarkStep * scale > 4;
  // `k` counts eighths of an inch from the text edge, starting at a whole inch on or before the
  // page edge. For a text edge at 90, ceil(1.25) is 2 and k starts at -16, which is 54 points off
  // the page; the loop skips ahead to k = -10, at 0. The clamp bounds the loop for extreme
  // margins.
  const int first = -8 * static_cast<int>(std::clamp(std::ceil(text_left / 72), -1000.0F, 1000.0F));
  for (int k = first; k <= 400; ++k) {
    const float p = text_left + static_cast<float>(k) * kMarkStep;
    if (p > page_width) break;
    // Drops marks left of the page, and the zero at the text edge, which the change of colour
    // already shows.
    if (p < 0 || k == 0) continue;
    if (k % 8 == 0) {
      // The absolute value makes the numbers grow outwards on both sides: k = -8 and k = 8 both
      // show 1.
      marks.push_back(Mark{p, std::abs(k / 8), 0});
    } else if (k % 4 == 0) {
      marks.push_back(Mark{p, std::nullopt, 2.5F});
    } else if (k % 2 == 0) {
      marks.push_back(Mark{p, std::nullopt, 1.5F});
    } else if (eighths) {
      marks.push_back(Mark{p, std::nullopt, 0.75F});
    }
  }
  return marks;
}

std::vector<Mark> vertical_marks(float text_top, float page_height) {
  std::vector<Mark> marks;
  if (!std::isfinite(text_top) || !std::isfinite(page_height)) return marks;
  const float bottom = std::min(page_height, kTallestRuler);
  const int first = -8 * static_cast<int>(std::clamp(std::ceil(text_top / 72), -1000.0F, 1000.0F));
  for (int k = first; k <= 2000; ++k) {
    const float p = text_top + static_cast<float>(k) * kMarkStep;
    if (p > bottom) break;
    if (p < 0) continue;
    // At k = 0 no number is written, but the next branch still draws a half-inch line at the top
    // of the text, where the horizontal ruler leaves a gap.
    if (k % 8 == 0 && k != 0) {
      marks.push_back(Mark{p, std::abs(k / 8), 0});
    } else if (k % 4 == 0) {
      marks.push_back(Mark{p, std::nullopt, 2.5F});
    }
  }
  return marks;
}

float margin_value(MarginKind kind, float pointer, const doc::SectionProps& s) {
  float raw = 0;
  float upper = 0;
  float current = 0;
  switch (kind) {
    case MarginKind::Left:
      // The gutter is counted on the left side, so it is taken off the pointer here: with a gutter
      // of 18, a pointer at 108 means a margin of 90. The right margin needs it just in its upper
      // limit.
      raw = pointer - s.gutter;
      upper = s.pageW - s.marginRight - s.gutter - kMinTextWidth;
      current = s.marginLeft;
      break;
    case MarginKind::Right:
      raw = s.pageW - pointer;
      upper = s.pageW - s.marginLeft - s.gutter - kMinTextWidth;
      current = s.marginRight;
      break;
    case MarginKind::Top:
      raw = pointer;
      upper = s.pageH - s.marginBottom - kMinTextWidth;
      current = s.marginTop;
      break;
    case MarginKind::Bottom:
      raw = s.pageH - pointer;
      upper = s.pageH - s.marginTop - kMinTextWidth;
      current = s.marginBottom;
      break;
  }
  if (!std::isfinite(raw) || !std::isfinite(upper)) return current;
  // Snaps first and limits last, so the limit itself may lie off the grid. On a page 612 wide with
  // a right margin of 70 and no gutter the left limit is 470: a pointer at 100 gives 99, and one
  // at 500 gives 470. A negative limit, on a page too small for the text, gives 0.
  return std::min(std::max(upper, 0.0F), std::max(0.0F, snap(raw)));
}

IndentMarkers indent_markers(float text_left, float text_right, float indent_left, float indent_first,
                             float indent_right, bool right_to_left) {
  // With text from 72 to 540, a left indent of 36 and a first-line indent of -18, the markers
  // stand at 108 and 90 from left to right, and at 504 and 522 from right to left. The first-line
  // indent is relative to the left one, so its marker moves along with it.
  if (right_to_left) {
    return {text_right - indent_left, text_right - (indent_left + indent_first), text_left + indent_right};
  }
  return {text_left + indent_left, text_left + indent_left + indent_first, text_right - indent_right};
}

float into_text(float pointer_x, float text_left, float text_right, bool right_to_left) {
  return right_to_left ? text_right - pointer_x : pointer_x - text_left;
}

std::optional<float> left_indent_value(float into, float text_left, float text_width) {
  // Tested before the limits, which would turn an infinite pointer into an ordinary value. The
  // test at the end catches a text edge or width that is not finite.
  if (!std::isfinite(into)) return std::nullopt;
  const float lower = -text_left;
  const float upper = text_width - kMinIndentRoom;
  // Limits first and snaps last, the reverse of margin_value. With text_left 72 and a width of 468
  // the range is -72 to 450, so 460 gives 450 and 50 gives 49.5; negative values reach into the
  // margin.
  const float n = snap(std::max(lower, std::min(into, upper)));
  return std::isfinite(n) ? std::optional<float>(n) : std::nullopt;
}

std::optional<float> first_line_value(float into, float indent_left) {
  // Negative for a hanging indent: with a left indent of 36, a pointer 20 into the text gives -16,
  // which snaps to -18. No range is applied here or to the right indent.
  const float n = snap(into - indent_left);
  return std::isfinite(n) ? std::optional<float>(n) : std::nullopt;
}

std::optional<float> right_indent_value(float into, float text_width) {
  // A pointer beyond the end of the text gives a negative indent: 468 - 480 is -12, which snaps to
  // -13.5.
  const float n = snap(text_width - into);
  return std::isfinite(n) ? std::optional<float>(n) : std::nullopt;
}

void draw(App& app, toolkit::Context& ctx, const Rect& area, const layout::DocumentLayout& layout,
          const theme::InterfacePalette& palette) {
  toolkit::Painter& painter = ctx.painter();
  const RulerColours colours = colours_of(palette);
  // Paired with the pop_clip at the end, so nothing in between may return early.
  painter.push_clip(area);
  painter.fill_rect(Rect{area.left, area.top, area.left + kBand, area.top + kBand}, colours.band);
  painter.fill_rect(Rect{area.left + kBand, area.top, area.right, area.top + kBand}, colours.band);
  painter.fill_rect(Rect{area.left, area.top + kBand, area.left + kBand, area.bottom}, colours.band);
  const widgets::Scope scope("rulers", "");
  if (!layout.pages.empty()) {
    // The hint can lie past the last page, so it is limited to it; the check for an empty layout
    // keeps size() - 1 from wrapping around.
    const std::size_t index = std::min(app.canvas.caret_page_hint, layout.pages.size() - 1);
    // The rectangles on screen and the pages of the layout are separate lists, and the index has
    // to be valid in both.
    if (index < app.canvas.page_rects.size()) {
      const layout::PageLayout& page = layout.pages[index];
      const OnScreen on{app.canvas.page_rects[index], canvas::page_scale(app, index)};
      if (on.scale > 0 && std::isfinite(on.scale)) {
        // Copied once for both rulers, so a command run by a horizontal handle does not change the
        // margins the vertical one works from in this frame.
        const doc::SectionProps section = section_of(app, ctx, page.section);
        draw_horizontal(app, ctx, area, page, on, section, colours);
        draw_vertical(app, ctx, area, page, on, section, colours);
      }
    }
  }
  painter.pop_clip();
}

}  // namespace ui::rulers
