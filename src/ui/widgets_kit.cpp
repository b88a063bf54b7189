/*
 * Turns the frame's raw input events into per-rectangle responses, and draws pop-ups, hover texts,
 * menu rows and a colour grid from them. Controls are sensed while the frame is built, but
 * show_popup and hover_text only queue work in a per-thread list; finish_frame draws that queue,
 * so it has to run after them in the same frame. What must outlive a frame, the pointer's state
 * and the one open pop-up, is kept in the context's memory under two fixed ids. Tinting, name
 * ranking and the row range are plain calculations that need no context.
 */
#include "ui/widgets_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include <spdlog/spdlog.h>

#include "base/log_target.h"
#include "engine/cmd/mod.h"
#include "ui/i18n.h"
#include "ui/palette.h"

namespace ui::widgets {
namespace {

using theme::InterfacePalette;
using theme::interface_palette;

namespace ev = toolkit::event;
using toolkit::Point;
using toolkit::Rect;

// Where the pointer stood and where the primary button went down, carried between frames.
struct PointerCarry {
  std::optional<Point> pos;
  // Set from the primary press until its release, so a press in frame 10 and a release in frame 12
  // still make a click.
  std::optional<Point> press;
};

// The open pop-up: its owner's id, the frame it opened in and where it was last drawn.
struct OpenPopup {
  std::uint64_t id = 0;
  // Lets finish_frame ignore outside presses in the opening frame, whose events may still include
  // the press that opened the pop-up.
  std::uint64_t opened_frame = 0;
  // Empty until the body has been drawn once, because only the body knows its size. Until then the
  // pop-up blocks no controls and no press counts as outside it.
  std::optional<Rect> rect;
  std::optional<Rect> anchor;     // the opener: a press there toggles, it does not close
  std::uint64_t shown_frame = 0;  // the last frame its opener showed it
};

// Queued by show_popup and run in finish_frame, so whatever the body captures by reference must
// live until then.
struct PendingPopup {
  std::uint64_t id = 0;
  Rect anchor;
  std::string owner;
  PopupBody body;
};

// The frame's own lists, reset when a new frame number is seen.
struct FrameLists {
  // Starts at all ones, so that frame 0 is also seen as new.
  std::uint64_t frame = ~std::uint64_t{0};
  std::vector<PendingPopup> popups;
  // There is one slot for the whole frame: a later hovered control replaces the text of an earlier
  // one.
  std::vector<std::string> tooltip;
  Point tooltip_at;
  // True only while finish_frame runs a pop-up's body; interact reads it to let the pop-up's own
  // controls through.
  bool in_popup = false;
};

// Both names are swapped by Scope and copied by record; they are empty while no Scope lives.
thread_local std::string g_area;
thread_local std::string g_group;
thread_local FrameLists g_frame;

const std::uint64_t kPointerId = toolkit::memory_id("widgets.pointer");
const std::uint64_t kPopupId = toolkit::memory_id("widgets.popup");

// Resets lazily: the first caller in a new frame clears what the last one left. The reference is
// always to the same thread-local object, so its contents do not survive into the next frame.
FrameLists& frame_lists(toolkit::Context& ctx) {
  if (g_frame.frame != ctx.frame_number()) {
    g_frame = FrameLists{};
    g_frame.frame = ctx.frame_number();
  }
  return g_frame;
}

// The pointer at the start of this frame, and (stored once per frame) at its end.
PointerCarry frame_start(toolkit::Context& ctx) {
  // Keeps the start as well as the end, because each control of the frame replays the same events
  // from the same start.
  struct Stored {
    std::uint64_t frame = 0;
    PointerCarry start, end;
  };
  toolkit::Memory& memory = ctx.memory();
  Stored stored = memory.get<Stored>(kPointerId).value_or(Stored{~std::uint64_t{0}, {}, {}});
  // Without this early return, the second control of a frame would begin from the end state and
  // apply the frame's events twice.
  if (stored.frame == ctx.frame_number()) return stored.start;
  PointerCarry start = stored.end;
  PointerCarry end = start;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* moved = std::get_if<ev::PointerMoved>(&e)) end.pos = moved->pos;
    if (const auto* button = std::get_if<ev::PointerButton>(&e)) {
      end.pos = button->pos;
      if (button->button == ev::Button::Primary) end.press = button->pressed ? std::optional(button->pos) : std::nullopt;
    }
  }
  memory.set(kPointerId, Stored{ctx.frame_number(), start, end});
  return start;
}

// The rectangle is the one stored when the pop-up was last drawn, at the end of an earlier frame,
// since controls are sensed before this frame's pop-up is laid out.
std::optional<Rect> blocking_popup(toolkit::Context& ctx) {
  const std::optional<OpenPopup> open = ctx.memory().get<OpenPopup>(kPopupId);
  return open ? open->rect : std::nullopt;
}

toolkit::Color weak(const InterfacePalette& p) { return p.text_secondary; }

}  // namespace

bool contains(const Rect& rect, Point p) {
  // Right and bottom edges are excluded, so touching rectangles never share a point: with rows at
  // 0 to 22 and 22 to 44, y = 22 belongs to the second only.
  return p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
}

// Replays the frame's events in order from the carried start state, so a press and a release that
// arrive in one frame still give a click. The id is only passed through to the response; sensing
// depends on the rectangle alone.
Response interact(toolkit::Context& ctx, const Rect& rect, std::uint64_t id) {
  Response r;
  r.rect = rect;
  r.id = id;
  const PointerCarry start = frame_start(ctx);
  const bool popup_layer = frame_lists(ctx).in_popup;
  // A pop-up's own controls lie inside the blocking rectangle, so they must be tested without it.
  const std::optional<Rect> blocker = popup_layer ? std::nullopt : blocking_popup(ctx);
  const auto reaches = [&](Point p) { return contains(rect, p) && !(blocker && contains(*blocker, p)); };
  std::optional<Point> pos = start.pos;
  std::optional<Point> press = start.press;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* moved = std::get_if<ev::PointerMoved>(&e)) pos = moved->pos;
    const auto* button = std::get_if<ev::PointerButton>(&e);
    if (button == nullptr) continue;
    pos = button->pos;
    const bool inside = reaches(button->pos);
    switch (button->button) {
      case ev::Button::Primary:
        if (button->pressed) {
          press = button->pos;
          if (inside && button->clicks >= 2) r.double_clicked = true;
        } else {
          // Both ends of the click must reach this rectangle: a press on a neighbour released
          // here, or a press here released elsewhere, does nothing. The test must come before the
          // reset below, which forgets the press.
          if (press && reaches(*press) && inside) r.clicked = true;
          press.reset();
        }
        break;
      case ev::Button::Secondary:
        // Secondary and middle clicks are judged by the release alone, as the carried press
        // belongs to the primary button.
        if (!button->pressed && inside) r.secondary_clicked = true;
        break;
      case ev::Button::Middle:
        if (!button->pressed && inside) r.middle_clicked = true;
        break;
    }
  }
  r.hovered = pos && reaches(*pos);
  // Depends on where the press began, not on where the pointer is now, so it stays true while the
  // pointer is dragged off the rectangle.
  r.held = press && reaches(*press);
  return r;
}

bool key_pressed(toolkit::Context& ctx, std::string_view name) {
  for (const toolkit::Event& e : ctx.input().events) {
    // The event is not consumed: every caller that asks for the same key in this frame gets true.
    if (const auto* key = std::get_if<ev::Key>(&e); key != nullptr && key->pressed && key->name == name) return true;
  }
  return false;
}

// The exchange installs the new names and keeps the old ones in the members, so scopes can nest.
// They must end in reverse order of creation, as block locals do, or the wrong names are restored.
Scope::Scope(std::string area, std::string group)
    : area_(std::exchange(g_area, std::move(area))), group_(std::exchange(g_group, std::move(group))) {}
Scope::~Scope() {
  g_area = std::move(area_);
  g_group = std::move(group_);
}
const std::string& current_area() { return g_area; }
const std::string& current_group() { return g_group; }

// Area and group are read at the moment of the call, so it must be made while the intended Scope
// is alive.
void record(toolkit::Context& ctx, std::string kind, std::string label, const Rect& rect, std::string hover,
            bool enabled, bool selected, std::optional<std::string> value) {
  toolkit::Widget w;
  w.kind = std::move(kind);
  w.label = std::move(label);
  w.rect = rect;
  w.hover = std::move(hover);
  w.value = std::move(value);
  w.enabled = enabled;
  w.selected = selected;
  w.area = g_area;
  w.group = g_group;
  ctx.record_widget(std::move(w));
}

void hover_text(toolkit::Context& ctx, const Response& response, std::vector<std::string> lines) {
  if (!response.hovered || lines.empty()) return;
  FrameLists& lists = frame_lists(ctx);
  lists.tooltip = std::move(lines);
  // Placed 4 below the control's left edge rather than at the pointer, so the text stays put while
  // the pointer moves within the control.
  lists.tooltip_at = Point{response.rect.left, response.rect.bottom + 4};
}

bool popup_open(toolkit::Context& ctx, std::uint64_t id) {
  const std::optional<OpenPopup> open = ctx.memory().get<OpenPopup>(kPopupId);
  return open && open->id == id;
}

void toggle_popup(toolkit::Context& ctx, std::uint64_t id) {
  if (popup_open(ctx, id)) {
    ctx.memory().remove<OpenPopup>(kPopupId);
  } else {
    // Memory holds a single pop-up, so this also replaces any other that was open. Setting the
    // shown frame to the current one gives the opener until the next frame to show it.
    ctx.memory().set(kPopupId, OpenPopup{id, ctx.frame_number(), std::nullopt, std::nullopt, ctx.frame_number()});
  }
}

// An opener can call this in every frame, and must keep doing so while its pop-up is open:
// finish_frame closes one that goes unshown. For an id that is not open, the body is dropped.
void show_popup(toolkit::Context& ctx, std::uint64_t id, const Rect& anchor, std::string owner, PopupBody body) {
  if (!popup_open(ctx, id)) return;
  frame_lists(ctx).popups.push_back(PendingPopup{id, anchor, std::move(owner), std::move(body)});
}

void close_innermost(toolkit::Context& ctx) {
  if (!ctx.memory().get<OpenPopup>(kPopupId)) {
    base::target_logger("scrivano::ui")->warn("a menu entry asked to close its menu, but no menu is open");
    return;
  }
  // A body may get here while finish_frame is running it, which is why finish_frame reads the
  // memory again afterwards.
  ctx.memory().remove<OpenPopup>(kPopupId);
}

void finish_frame(toolkit::Context& ctx) {
  FrameLists& lists = frame_lists(ctx);
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  std::optional<OpenPopup> open = ctx.memory().get<OpenPopup>(kPopupId);
  bool drawn = false;
  for (PendingPopup& popup : lists.popups) {
    // A pop-up queued earlier in the frame may have been closed or replaced since; its body is
    // then not run.
    if (!open || open->id != popup.id) continue;
    drawn = true;
    const Point origin{popup.anchor.left, popup.anchor.bottom};
    // The body runs twice only in its first frame: once to learn its size for the frame.
    const Rect last = open->rect.value_or(Rect{origin.x, origin.y, origin.x + 200, origin.y + 100});
    // The background has to be painted before the body, whose size is known only afterwards, so it
    // uses the size of the previous drawing, or 200 by 100 the first time.
    painter.rounded_rect(Rect{last.left, last.top, last.right, last.bottom}, 6, palette.window, {1, palette.border});
    lists.in_popup = true;
    Point size;
    {
      const Scope scope("popup", popup.owner);
      size = popup.body(ctx, Point{origin.x + 6, origin.y + 6});
    }
    lists.in_popup = false;
    std::optional<OpenPopup> still = ctx.memory().get<OpenPopup>(kPopupId);
    if (still && still->id == popup.id) {
      // The body starts 6 in from the corner and gets the same margin on the far sides, hence 12:
      // a body of 180 by 66 gives 192 by 78.
      still->rect = Rect{origin.x, origin.y, origin.x + size.x + 12, origin.y + size.y + 12};
      still->anchor = popup.anchor;
      still->shown_frame = ctx.frame_number();
      ctx.memory().set(kPopupId, *still);
      open = still;
    } else {
      // The body closed its pop-up or opened another one. Clearing the local copy skips the close
      // rules below, so a newly opened pop-up is left alone.
      open.reset();
    }
    break;
  }
  if (open) {
    // The close rules: Escape, or a press outside it and its opener after the frame it opened
    // in. A pop-up whose opener showed it neither in this frame nor in the one before has
    // lost its opener.
    bool close = (!drawn && ctx.frame_number() > open->shown_frame + 1) || key_pressed(ctx, "Escape");
    if (!close && ctx.frame_number() != open->opened_frame) {
      for (const toolkit::Event& e : ctx.input().events) {
        const auto* button = std::get_if<ev::PointerButton>(&e);
        if (button == nullptr || !button->pressed || !open->rect) continue;
        // A press on the opener is left to toggle_popup. If it closed the pop-up here, the click
        // that follows on release would open it again.
        if (!contains(*open->rect, button->pos) && !(open->anchor && contains(*open->anchor, button->pos))) close = true;
      }
    }
    // Closing comes after the drawing, so the pop-up is still visible in this frame and gone in
    // the next.
    if (close) ctx.memory().remove<OpenPopup>(kPopupId);
  }
  if (!lists.tooltip.empty()) {
    const Point at = lists.tooltip_at;
    float width = 0;
    for (std::size_t i = 0; i < lists.tooltip.size(); ++i) {
      // Sizes are repeated in the drawing loop below and must stay equal there, or the measured
      // width no longer fits the text.
      const float size = i == 0 ? 12.0F : 11.5F;
      width = std::max(width, painter.text_width(lists.tooltip[i], size, toolkit::FontFamily::Proportional));
    }
    // Adds 8 of padding on each side, then caps: a text 100 wide gives a box of 116, one of 300
    // gives 260.
    width = std::min(width + 16, 260.0F);
    const float height = 8 + 18 * static_cast<float>(lists.tooltip.size());
    painter.rounded_rect(Rect{at.x, at.y, at.x + width, at.y + height}, 4, palette.window, {1, palette.border});
    for (std::size_t i = 0; i < lists.tooltip.size(); ++i) {
      painter.text(Point{at.x + 8, at.y + 4 + 18 * static_cast<float>(i)}, toolkit::Align::Min, toolkit::Align::Min,
                   lists.tooltip[i], i == 0 ? 12.0F : 11.5F,
                   i == 0 ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional,
                   i == 0 ? palette.text : weak(palette));
    }
  }
  // Dropping the lists now frees the queued bodies and their captures at once instead of in the
  // next frame.
  g_frame = FrameLists{};
  g_frame.frame = ctx.frame_number();
}

bool menu_entry(toolkit::Context& ctx, Point origin, float width, std::string_view label, std::string_view right,
                bool enabled, bool selected) {
  const InterfacePalette palette = interface_palette(ctx);
  const Rect rect{origin.x, origin.y, origin.x + width, origin.y + 22};
  const Response r = interact(ctx, rect, toolkit::memory_id(label));
  toolkit::Painter& painter = ctx.painter();
  // Selection wins over hover: a selected entry keeps its fill under the pointer.
  if (selected) painter.rounded_rect(rect, 4, palette.accent_soft, {});
  else if (r.hovered && enabled) painter.rounded_rect(rect, 4, palette.hover, {});
  const toolkit::Color colour = enabled ? palette.text : palette.text_disabled;
  painter.text(Point{rect.left + 6, (rect.top + rect.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center, label,
               12.5F, toolkit::FontFamily::Proportional, colour);
  if (!right.empty()) {
    painter.text(Point{rect.right - 6, (rect.top + rect.bottom) / 2}, toolkit::Align::Max, toolkit::Align::Center, right,
                 12.5F, toolkit::FontFamily::Proportional, palette.text_secondary);
  }
  record(ctx, "menuItem", std::string(label), rect, "", enabled, selected);
  // A disabled entry is still recorded but never chosen. Choosing does not close the pop-up; the
  // caller does that, for instance with close_innermost.
  return enabled && r.clicked;
}

std::uint8_t tint_channel(std::uint8_t c, float factor) {
  const double v = static_cast<double>(c);
  const double f = static_cast<double>(factor);
  // With factor 0.6 a channel of 68 becomes 68 + 187 * 0.6 = 180.2, stored as 180; with -0.25 a
  // channel of 101 becomes 75.75, stored as 75. Factor 0 changes nothing.
  const double out = f >= 0 ? v + (255.0 - v) * f : v * (1.0 + f);
  // The clamp must precede the cast, since converting a floating value outside the target's range
  // is undefined.
  return static_cast<std::uint8_t>(std::clamp(out, 0.0, 255.0));  // the fraction is cut off
}

Rgb tint(Rgb colour, float factor) {
  return Rgb{tint_channel(colour.r, factor), tint_channel(colour.g, factor), tint_channel(colour.b, factor)};
}

std::string hex_text(Rgb colour) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", colour.r, colour.g, colour.b);
  return buffer;
}

std::string swatch_tooltip(std::uint32_t bgr) {
  // Red sits in the lowest byte, so 0x000000FF gives "#FF0000".
  return "#" + hex_text(Rgb{static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)});
}

namespace {
// Accepts exactly six hex digits of either case, without a leading "#"; anything else gives an
// empty result.
std::optional<Rgb> parse_hex(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
  }
  // Each cast keeps the low eight bits: "FFC000" is read as 0xFFC000 and splits into FF, C0 and
  // 00.
  return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// One 15 by 15 swatch; whether it was clicked.
bool swatch(toolkit::Context& ctx, const InterfacePalette& palette, Point at, Rgb colour) {
  const Rect rect{at.x, at.y, at.x + 15, at.y + 15};
  const std::uint32_t bgr = colour.r | (colour.g << 8) | (static_cast<std::uint32_t>(colour.b) << 16);
  const std::string tip = swatch_tooltip(bgr);
  // Swatches of equal colour share this id, which does not mix up their clicks because interact
  // tests only the rectangle.
  const Response r = interact(ctx, rect, toolkit::memory_id(tip));
  toolkit::Painter& painter = ctx.painter();
  painter.fill_rect(rect, toolkit::Color{colour.r, colour.g, colour.b, 255});
  const float w = r.hovered ? 1.5F : 0.5F;
  // Insets the outline by half its width, so that a stroke centred on the edge stays within the 15
  // by 15 square.
  const Rect inner{rect.left + w / 2, rect.top + w / 2, rect.right - w / 2, rect.bottom - w / 2};
  painter.rounded_rect(inner, 0, toolkit::Color{0, 0, 0, 0}, {w, r.hovered ? palette.accent : palette.border});
  hover_text(ctx, r, {tip});
  record(ctx, "menuItem", tip, rect, tip);
  return r.clicked;
}
}  // namespace

std::pair<std::optional<std::string>, Point> colour_grid(toolkit::Context& ctx, Point origin,
                                                         const std::vector<Rgb>& theme_colours) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  std::optional<std::string> picked;
  float y = origin.y;
  painter.text(Point{origin.x, y}, toolkit::Align::Min, toolkit::Align::Min, i18n::tr("Theme Colors"), 11.5F,
               toolkit::FontFamily::Proportional, weak(palette));
  y += 18;
  for (std::size_t row = 0; row < std::size(kTintFactors); ++row) {
    for (std::size_t col = 0; col < std::size(kThemeColumns); ++col) {
      const std::size_t slot = kThemeColumns[col];
      // A short theme list leaves a gap in the column instead of moving later colours over: with
      // two colours only the first two columns are filled.
      if (slot >= theme_colours.size()) continue;
      const Rgb c = tint(theme_colours[slot], kTintFactors[row]);
      // Returns the tinted colour, not the theme's base colour or slot.
      if (swatch(ctx, palette, Point{origin.x + 18 * static_cast<float>(col), y}, c)) picked = hex_text(c);
    }
    // Theme rows touch each other, except for a gap of 6 that sets the untinted first row apart.
    y += 15 + (row == 0 ? 6.0F : 0.0F);
  }
  y += 4;
  painter.text(Point{origin.x, y}, toolkit::Align::Min, toolkit::Align::Min, i18n::tr("Standard Colors"), 11.5F,
               toolkit::FontFamily::Proportional, weak(palette));
  y += 18;
  for (std::size_t col = 0; col < std::size(kStandardColours); ++col) {
    // Dereferenced without a check, so every entry of kStandardColours must be six hex digits.
    const Rgb c = *parse_hex(kStandardColours[col]);
    if (swatch(ctx, palette, Point{origin.x + 18 * static_cast<float>(col), y}, c)) picked = std::string(kStandardColours[col]);
  }
  y += 15;
  // Ten columns 18 apart, less the gap of 3 after the last, give a width of 177; the height comes
  // to 151.
  return {std::move(picked), Point{18 * 10 - 3, y - origin.y}};
}

std::vector<std::size_t> rank_matches(std::string_view query, const std::vector<std::string>& names) {
  while (!query.empty() && (query.front() == ' ' || query.front() == '\t' || query.front() == '\n' || query.front() == '\r')) {
    query.remove_prefix(1);
  }
  while (!query.empty() && (query.back() == ' ' || query.back() == '\t' || query.back() == '\n' || query.back() == '\r')) {
    query.remove_suffix(1);
  }
  std::vector<std::size_t> out;
  // A query of nothing but blanks ends up here too, after the trimming.
  if (query.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) out.push_back(i);
    return out;
  }
  const std::string q = engine::cmd::lower_case(query);
  std::vector<std::size_t> starts, inside;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = engine::cmd::lower_case(names[i]);
    // The chain puts each index into one group at most. For "ari" and the names "Arial", "Ari",
    // "Clarion" the result is 1, 0, 2.
    if (name == q) out.push_back(i);
    else if (name.starts_with(q)) starts.push_back(i);
    else if (name.find(q) != std::string::npos) inside.push_back(i);
  }
  out.insert(out.end(), starts.begin(), starts.end());
  out.insert(out.end(), inside.begin(), inside.end());
  return out;
}

RowRange visible_rows(float offset, float viewport, float stride, std::size_t count) {
  // Rules out a division by zero below and gives an empty range for a list without rows or height.
  if (count == 0 || stride <= 0 || viewport <= 0) return {};
  const auto clamp_row = [&](double row) {
    // Clamped while still a double, because a large offset could otherwise exceed what the cast
    // can hold.
    return static_cast<std::size_t>(std::clamp(row, 0.0, static_cast<double>(count)));
  };
  const std::size_t first = clamp_row(std::floor(std::max(offset, 0.0F) / stride));
  // Rounding down for the first row and up for the last includes rows cut by an edge: offset 50,
  // viewport 100 and stride 22 give rows 2 to 6, returned as [2, 7). An offset past the end puts
  // both at count, an empty range.
  const std::size_t last = clamp_row(std::ceil((std::max(offset, 0.0F) + viewport) / stride));
  return {first, std::max(first, last)};
}

}  // namespace ui::widgets
