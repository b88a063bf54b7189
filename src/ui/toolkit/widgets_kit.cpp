/*
 * Draws the interface's own controls in immediate mode: a call tests its rectangle against the
 * frame's events, paints, records a widget where the control has one to list, and returns what
 * happened. State that outlives a frame lies in the context's memory under hashed ids, while
 * requests for the current frame gather in a thread-local list. Pop-ups, overlays and tooltips are
 * merely queued by their callers; finish_frame runs them after the ordinary controls, so that they
 * paint on top. Hit testing goes through interact, which uses the pop-up rectangles of the last
 * drawing to block what lies beneath them.
 */
#include "ui/toolkit/widgets_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "base/ascii.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/unicode_case.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"

namespace ui::widgets {
namespace {

using theme::InterfacePalette;
using theme::interface_palette;

namespace ev = toolkit::event;

// Where the pointer stood and where the primary button went down, carried between frames.
struct PointerCarry {
  // Empty until the first pointer event; `press` is filled while the primary button is down and
  // cleared by its release.
  std::optional<Point> pos;
  std::optional<Point> press;
};

// The open pop-up: its owner's id, the frame it opened in and where it was last drawn.
struct OpenPopup {
  std::uint64_t id = 0;
  std::uint64_t opened_frame = 0;
  // Empty until the pop-up has been laid out once; until then it blocks no input and is drawn
  // unseen.
  std::optional<Rect> rect;
  std::optional<Rect> anchor;     // the opener: a press there toggles, it does not close
  std::uint64_t shown_frame = 0;  // the last frame its opener showed it
  bool beside = false;            // a submenu: placed right of its entry
};

// The open pop-ups, outermost first: a menu and the submenus opened from it.
struct PopupStack {
  std::vector<OpenPopup> open;
};

// A request to draw an open pop-up, queued by show_popup and run later in the same frame by
// finish_frame. Whatever the body captured by reference must therefore outlive the call that
// queued it.
struct PendingPopup {
  std::uint64_t id = 0;
  Rect anchor;
  std::string owner;
  PopupBody body;
};

// The frame's own lists, reset when a new frame number is seen.
struct FrameLists {
  // The largest value stands for no frame yet, so that the first real frame number differs from it
  // and starts fresh lists.
  std::uint64_t frame = ~std::uint64_t{0};
  std::vector<PendingPopup> popups;
  std::vector<std::string> tooltip;
  Point tooltip_at;
  bool tooltip_in_popup = false;  // asked for by a control inside a pop-up
  bool in_popup = false;
  std::vector<std::pair<std::string, std::function<void()>>> overlays;  // (owner, drawing)
  // The keyboard in the innermost pop-up: whether its body is running, the entries it drew
  // (submenu entries marked), the entry the arrows stand on and whether Enter chose it.
  bool in_innermost = false;
  std::vector<Rect> entries;
  std::vector<bool> submenus;
  // A rectangle from the last frame, not an index, because interact knows its control by rectangle
  // alone; it is matched through same_rect.
  std::optional<Rect> key_cursor;
  bool key_choose = false;
};

// The entries the innermost pop-up drew in the last frame and the one the arrow keys reached.
struct MenuKeys {
  // The pop-up the entries belong to. When another pop-up becomes the innermost, its id differs
  // and the old entries and cursor are thrown away.
  std::uint64_t popup = 0;
  std::vector<Rect> entries;
  std::vector<bool> submenus;
  std::optional<std::size_t> cursor;
};
const std::uint64_t kMenuKeysId = toolkit::memory_id("widgets.menuKeys");

// The area and group that record stamps on widgets; Scope sets and restores them.
thread_local std::string g_area;
thread_local std::string g_group;
thread_local FrameLists g_frame;

// Whether two rectangles share some area.
bool meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const std::uint64_t kPointerId = toolkit::memory_id("widgets.pointer");
const std::uint64_t kPopupId = toolkit::memory_id("widgets.popup");

// Resetting on a changed frame number also drops requests left over from a frame that did not
// reach finish_frame.
FrameLists& frame_lists(toolkit::Context& ctx) {
  if (g_frame.frame != ctx.frame_number()) {
    g_frame = FrameLists{};
    g_frame.frame = ctx.frame_number();
  }
  return g_frame;
}

// The pointer at the start of this frame, and (stored once per frame) at its end.
PointerCarry frame_start(toolkit::Context& ctx) {
  struct Stored {
    std::uint64_t frame = 0;
    PointerCarry start, end;
  };
  toolkit::Memory& memory = ctx.memory();
  Stored stored = memory.get<Stored>(kPointerId).value_or(Stored{~std::uint64_t{0}, {}, {}});
  // Later calls in a frame get the same start. If they got the end, the next control would replay
  // this frame's events on top of positions that already include them, and a press carried over
  // from an earlier frame would be gone before its release was seen.
  if (stored.frame == ctx.frame_number()) return stored.start;
  PointerCarry start = stored.end;
  PointerCarry end = start;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* moved = std::get_if<ev::PointerMoved>(&e)) end.pos = moved->pos;
    if (const auto* button = std::get_if<ev::PointerButton>(&e)) {
      end.pos = button->pos;
      // A press stays across frames until its release: down in frame 10 and up in frame 14 gives
      // frames 11 to 14 a start with `press` set, so frame 14 can still tell where the click
      // began.
      if (button->button == ev::Button::Primary) end.press = button->pressed ? std::optional(button->pos) : std::nullopt;
    }
  }
  memory.set(kPointerId, Stored{ctx.frame_number(), start, end});
  return start;
}

// Returns a copy; a change takes effect when it is handed back to store.
PopupStack popup_stack(toolkit::Context& ctx) { return ctx.memory().get<PopupStack>(kPopupId).value_or(PopupStack{}); }

// An empty stack is removed rather than kept, so no pop-up is open exactly when the memory has no
// entry.
void store(toolkit::Context& ctx, PopupStack stack) {
  if (stack.open.empty()) ctx.memory().remove<PopupStack>(kPopupId);
  else ctx.memory().set(kPopupId, std::move(stack));
}

// The rectangles come from the last drawing, as the pop-ups of this frame are drawn after the
// controls that ask. One that has not been measured yet is left out.
std::vector<Rect> blocking_popups(toolkit::Context& ctx) {
  std::vector<Rect> rects;
  for (const OpenPopup& p : popup_stack(ctx).open) {
    if (p.rect) rects.push_back(*p.rect);
  }
  return rects;
}

toolkit::Color weak(const InterfacePalette& p) { return p.text_secondary; }

// Half a point of tolerance lets an entry laid out again in a new frame match its old rectangle
// despite rounding.
bool same_rect(const Rect& a, const Rect& b) {
  return std::abs(a.left - b.left) < 0.5F && std::abs(a.top - b.top) < 0.5F && std::abs(a.right - b.right) < 0.5F &&
         std::abs(a.bottom - b.bottom) < 0.5F;
}

// The entry an arrow key moves to from `from`: Down and Up to the nearest entry in the next row
// below or above (wrapping round), Right and Left to the neighbour in the same row, going on
// into the next or previous row of a grid. Nothing when the arrow leads nowhere.
std::optional<std::size_t> arrow_step(const std::vector<Rect>& entries, std::optional<std::size_t> from,
                                      std::string_view key) {
  if (entries.empty()) return std::nullopt;
  // With no cursor, or one past the end of a list that has shrunk, Down and Right enter at the
  // first entry, Up and Left at the last.
  if (!from || *from >= entries.size()) {
    if (key == "ArrowDown" || key == "ArrowRight") return 0;
    return entries.size() - 1;
  }
  const Rect& c = entries[*from];
  const float cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  const bool down = key == "ArrowDown", up = key == "ArrowUp", right = key == "ArrowRight";
  std::optional<std::size_t> best;
  float best_score = 0;
  bool row_has_others = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == *from) continue;
    const Rect& r = entries[i];
    const float dx = (r.left + r.right) / 2 - cx, dy = (r.top + r.bottom) / 2 - cy;
    // Rectangles must overlap by more than a point to share a row. Menu entries at 0 to 22 and 22
    // to 44 touch but do not overlap: 22 is not below 22 - 1, so they count as two rows.
    const bool same_row = r.top < c.bottom - 1 && r.bottom > c.top + 1;
    if (same_row) row_has_others = true;
    float score = 0;
    if (down || up) {
      if (same_row || (down ? dy <= 0 : dy >= 0)) continue;
      // The factor makes the row distance outweigh the sideways one. An entry 22 below and 40
      // aside scores 220040 and beats one 44 below in the same column, at 440000; within a row the
      // closest column wins, and on a tie the earlier entry stays.
      score = std::abs(dy) * 10000 + std::abs(dx);
    } else {
      if (!same_row || (right ? dx <= 0 : dx >= 0)) continue;
      score = std::abs(dx);
    }
    if (!best || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  if (best) return best;
  // Nothing lies further that way, so Down wraps to the first entry and Up to the last, whatever
  // the column.
  if (down) return 0;
  if (up) return entries.size() - 1;
  if (!row_has_others) return std::nullopt;  // a list: Right and Left lead out of it
  // At the end of a grid row the drawing order leads on: in rows of ten, Right from index 9 goes
  // to 10, and from the last entry to 0.
  if (right) return *from + 1 < entries.size() ? *from + 1 : 0;
  return *from > 0 ? *from - 1 : entries.size() - 1;
}

// The areas windows of the interface's own claimed, by frame.
struct Claims {
  // Two generations are kept because covered may be asked both before and after the first claim of
  // a frame, and in both cases it needs what the frame before had drawn.
  std::uint64_t frame = 0;
  std::vector<Rect> current;
  std::uint64_t previous_frame = 0;
  std::vector<Rect> previous;
};
const std::uint64_t kClaimsId = toolkit::memory_id("widgets.claims");

}  // namespace

// A window must claim its area again in each frame it is drawn. The first claim of a new frame
// moves the older ones to `previous`; a claim made in frame 7 covers points in frame 8 and has
// lapsed by frame 9.
void claim_area(toolkit::Context& ctx, const Rect& rect) {
  Claims claims = ctx.memory().get<Claims>(kClaimsId).value_or(Claims{});
  if (claims.frame != ctx.frame_number()) {
    claims.previous_frame = claims.frame;
    claims.previous = std::move(claims.current);
    claims.current.clear();
    claims.frame = ctx.frame_number();
  }
  claims.current.push_back(rect);
  ctx.memory().set(kClaimsId, std::move(claims));
}

// Tells whether a point lies under an open pop-up or a window claimed in the last frame, for code
// that reads the pointer without going through interact.
bool covered(toolkit::Context& ctx, Point p) {
  const std::vector<Rect> popups = blocking_popups(ctx);
  if (std::any_of(popups.begin(), popups.end(), [p](const Rect& r) { return contains(r, p); })) return true;
  const std::optional<Claims> claims = ctx.memory().get<Claims>(kClaimsId);
  if (!claims) return false;
  const std::uint64_t now = ctx.frame_number();
  // What the last frame drew: this frame has not drawn its windows yet when input is read.
  const std::vector<Rect>* last = claims->frame + 1 == now                                  ? &claims->current
                                  : claims->frame == now && claims->previous_frame + 1 == now ? &claims->previous
                                                                                             : nullptr;
  return last != nullptr && std::any_of(last->begin(), last->end(), [p](const Rect& r) { return contains(r, p); });
}

// Controls drawn in the pop-up layer or in the "dialog" area are exempt, since they lie on top of
// or within the toolkit's windows themselves. The list is read directly with its frame number
// checked, because frame_lists needs a context it may change, and a list left from an older frame
// must not count.
bool pointer_behind_window(const toolkit::Context& ctx) {
  const bool popup_layer = g_frame.frame == ctx.frame_number() && g_frame.in_popup;
  return !popup_layer && current_area() != "dialog" && ctx.pointer_on_widgets();
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border between two adjoining controls hits just one of them.
bool contains(const Rect& rect, Point p) {
  return p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
}

// Replays the frame's events in order from the carried start, so a press and its release within
// one frame are both noticed and every control gets its answer independently of the order of
// calls. Position, press and hover in the result are those after the last event.
Response interact(toolkit::Context& ctx, const Rect& rect, std::uint64_t id) {
  Response r;
  r.rect = rect;
  r.id = id;
  const PointerCarry start = frame_start(ctx);
  const bool popup_layer = frame_lists(ctx).in_popup;
  // Controls in the pop-up layer skip the blocking test; otherwise a pop-up's own rectangle would
  // shut out the entries inside it.
  const std::vector<Rect> blockers = popup_layer ? std::vector<Rect>{} : blocking_popups(ctx);
  const bool behind_window = pointer_behind_window(ctx);
  const auto reaches = [&](Point p) {
    return !behind_window && contains(rect, p) &&
           std::none_of(blockers.begin(), blockers.end(), [&](const Rect& b) { return contains(b, p); });
  };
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
          // A double click is reported on the second press, while `clicked` waits for the release,
          // so the two can arrive in different frames.
          if (inside && button->clicks >= 2) r.double_clicked = true;
        } else {
          // A click needs both ends on this control: dragging in from elsewhere, or leaving before
          // the release, gives none. The press may come from an earlier frame through the carried
          // start.
          if (press && reaches(*press) && inside) r.clicked = true;
          press.reset();
        }
        break;
      case ev::Button::Secondary:
        // The secondary and middle buttons act on release and do not ask where the press was;
        // their press is not carried between frames.
        if (!button->pressed && inside) r.secondary_clicked = true;
        break;
      case ev::Button::Middle:
        if (!button->pressed && inside) r.middle_clicked = true;
        break;
    }
  }
  r.hovered = pos && reaches(*pos);
  FrameLists& lists = frame_lists(ctx);
  // The entry the arrow keys stand on behaves as if the pointer were over it. Taking the choice
  // with exchange gives it to the first matching control alone, even if a second one has the same
  // rectangle.
  if (lists.in_innermost && lists.key_cursor && same_rect(*lists.key_cursor, rect)) {
    r.hovered = true;
    if (std::exchange(lists.key_choose, false)) r.clicked = true;
  }
  // Held goes by where the press began, not by where the pointer is now, so a drag that leaves the
  // control keeps it held. `press` is passed on just in that case.
  r.held = press && reaches(*press);
  r.pointer = pos;
  if (r.held) r.press = press;
  return r;
}

bool key_pressed(toolkit::Context& ctx, std::string_view name) {
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* key = std::get_if<ev::Key>(&e); key != nullptr && key->pressed && key->name == name) return true;
  }
  return false;
}

// Exchanging keeps the enclosing names in the object and the destructor puts them back, so scopes
// nest. They must end in the reverse order of their making, as local variables do.
Scope::Scope(std::string area, std::string group)
    : area_(std::exchange(g_area, std::move(area))), group_(std::exchange(g_group, std::move(group))) {}
Scope::~Scope() {
  g_area = std::move(area_);
  g_group = std::move(group_);
}
const std::string& current_area() { return g_area; }
const std::string& current_group() { return g_group; }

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
  FrameLists& lists = frame_lists(ctx);
  // Enabled menu items and list rows of the innermost pop-up become stops for the arrow keys;
  // disabled ones are passed over. The two lists grow together, so an index into one is valid in
  // the other; submenu_entry corrects the false afterwards.
  if (lists.in_innermost && w.enabled && (w.kind == "menuItem" || w.kind == "listRow")) {
    lists.entries.push_back(rect);
    lists.submenus.push_back(false);
  }
  ctx.record_widget(std::move(w));
}

void hover_text(toolkit::Context& ctx, const Response& response, std::vector<std::string> lines) {
  if (!response.hovered || lines.empty()) return;
  // The text shows once the pointer has rested on the control for the style's delay.
  struct HoverSince {
    std::uint64_t id = 0;
    double since = 0;
  };
  const std::uint64_t key = toolkit::memory_id("widgets.hoverSince");
  const double now = ctx.input().time;
  std::optional<HoverSince> rest = ctx.memory().get<HoverSince>(key);
  // Resting starts anew when another control is hovered, or when the stored time lies ahead of the
  // clock.
  if (!rest || rest->id != response.id || rest->since > now) {
    rest = HoverSince{response.id, now};
    ctx.memory().set(key, *rest);
  }
  const double delay = toolkit::default_style(false).spacing.tooltip_delay;
  if (now - rest->since < delay) {
    // A pointer at rest sends no events, so the frame that will show the text has to be asked for.
    // With a delay of 0.5 s and 0.2 s rested, that is in 300 ms.
    ctx.request_repaint_after((delay - (now - rest->since)) * 1000);
    return;
  }
  FrameLists& lists = frame_lists(ctx);
  // There is one tooltip a frame: the last control to ask replaces an earlier one.
  lists.tooltip = std::move(lines);
  lists.tooltip_at = Point{response.rect.left, response.rect.bottom + 4};
  lists.tooltip_in_popup = lists.in_popup;
}

bool popup_open(toolkit::Context& ctx, std::uint64_t id) {
  const PopupStack stack = popup_stack(ctx);
  return std::any_of(stack.open.begin(), stack.open.end(), [id](const OpenPopup& p) { return p.id == id; });
}

// Opens or closes the pop-up at once in the stored stack; nothing is drawn until its opener also
// calls show_popup.
void toggle_popup(toolkit::Context& ctx, std::uint64_t id) {
  PopupStack stack = popup_stack(ctx);
  const auto it = std::find_if(stack.open.begin(), stack.open.end(), [id](const OpenPopup& p) { return p.id == id; });
  if (it != stack.open.end()) {
    stack.open.erase(it, stack.open.end());  // with the submenus opened from it
  } else {
    // From inside a pop-up it opens a submenu above it; from anywhere else it replaces them all.
    const bool submenu = frame_lists(ctx).in_popup && !stack.open.empty();
    if (!submenu) stack.open.clear();
    OpenPopup p;
    p.id = id;
    // Counting the opening as a showing keeps the close rule for lost openers from removing the
    // pop-up before its opener has had a chance to show it.
    p.opened_frame = p.shown_frame = ctx.frame_number();
    p.beside = submenu;
    stack.open.push_back(p);
  }
  store(ctx, std::move(stack));
}

Point place_popup(const Rect& anchor, Point size, bool beside, const Rect& screen) {
  // Along the anchor: from its start, moved back so that the far edge stays on the screen.
  const auto along = [](float start, float length, float low, float high) {
    // A start of 700 and a length of 200 on a screen ending at 800 give 600. When the length
    // exceeds the screen, the near edge wins and the far end runs out.
    return std::max(low, std::min(start, high - length));
  };
  // Across it: after the anchor, else before it, else as far in as the screen allows.
  const auto across = [](float before, float after, float length, float low, float high) {
    if (after + length <= high) return after;
    if (before - length >= low) return before - length;
    // With an anchor from 100 to 122, a length of 300 and a screen from 0 to 400, after fails (422
    // > 400) and before fails (-200 < 0), so the pop-up starts at 100 and covers its anchor.
    return std::max(low, high - length);
  };
  if (beside) {
    return Point{across(anchor.left, anchor.right, size.x, screen.left, screen.right),
                 along(anchor.top, size.y, screen.top, screen.bottom)};
  }
  return Point{along(anchor.left, size.x, screen.left, screen.right),
               across(anchor.top, anchor.bottom, size.y, screen.top, screen.bottom)};
}

// The opener calls this in each frame while it is drawn; for a closed pop-up it does nothing. The
// body does not run here but in finish_frame, so its captures must last until then.
void show_popup(toolkit::Context& ctx, std::uint64_t id, const Rect& anchor, std::string owner, PopupBody body) {
  if (!popup_open(ctx, id)) return;
  frame_lists(ctx).popups.push_back(PendingPopup{id, anchor, std::move(owner), std::move(body)});
}

void close_innermost(toolkit::Context& ctx) {
  PopupStack stack = popup_stack(ctx);
  if (stack.open.empty()) {
    base::target_logger("scrivano::ui")->warn("a menu entry asked to close its menu, but no menu is open");
    return;
  }
  // A pick closes the menu it was made in; in a submenu that is the whole chain of menus
  // that led to it.
  stack.open.clear();
  store(ctx, std::move(stack));
}

// Queues a drawing that finish_frame runs before the pop-ups, which therefore paint over it. What
// `draw` captures by reference must still exist at that point.
void overlay(toolkit::Context& ctx, std::string owner, std::function<void()> draw) {
  frame_lists(ctx).overlays.emplace_back(std::move(owner), std::move(draw));
}

bool popup_takes_keys(toolkit::Context& ctx) { return !popup_stack(ctx).open.empty(); }

// Runs after the frame's last control. The order matters: keys are resolved against the entries of
// the last frame, then overlays and pop-ups run and may change the stack, then the close rules
// apply to the result, and the tooltip is painted last, over everything. Calling it earlier would
// leave later controls painting on top of the pop-ups.
void finish_frame(toolkit::Context& ctx) {
  FrameLists& lists = frame_lists(ctx);
  // The arrows, Enter and Space work the innermost pop-up; Left leaves a submenu.
  MenuKeys keys;
  bool leave_submenu = false;
  if (const PopupStack before = popup_stack(ctx); !before.open.empty()) {
    keys = ctx.memory().get<MenuKeys>(kMenuKeysId).value_or(MenuKeys{});
    if (keys.popup != before.open.back().id) keys = MenuKeys{before.open.back().id, {}, {}, std::nullopt};
    for (const toolkit::Event& e : ctx.input().events) {
      // Moving the pointer takes the menu back from the keyboard; otherwise two entries would look
      // hovered. As events are handled in order, an arrow pressed after the move sets a new
      // cursor.
      if (std::holds_alternative<ev::PointerMoved>(e)) keys.cursor.reset();
      const auto* key = std::get_if<ev::Key>(&e);
      if (key == nullptr || !key->pressed) continue;
      const std::string& k = key->name;
      if (k == "ArrowDown" || k == "ArrowUp" || k == "ArrowLeft" || k == "ArrowRight") {
        const bool on_submenu = keys.cursor && *keys.cursor < keys.submenus.size() && keys.submenus[*keys.cursor];
        // On a submenu entry Right acts as a choice, which opens it, instead of moving the cursor.
        if (k == "ArrowRight" && on_submenu) {
          lists.key_choose = true;
          continue;
        }
        const std::optional<std::size_t> next = arrow_step(keys.entries, keys.cursor, k);
        if (next) keys.cursor = next;
        else if (k == "ArrowLeft" && before.open.size() > 1) leave_submenu = true;
      } else if ((k == "Enter" || k == "Space") && keys.cursor) {
        lists.key_choose = true;
      }
    }
    // The cursor becomes the rectangle that interact will compare. Without an entry under it the
    // choice is dropped, so that Enter cannot fall on something unrelated.
    if (keys.cursor && *keys.cursor < keys.entries.size()) lists.key_cursor = keys.entries[*keys.cursor];
    else lists.key_choose = false;
  }
  // Fixed before the bodies run. If one of them opens a submenu, that becomes the innermost for
  // the next frame, and the entries gathered in this one are not taken for its own.
  const std::uint64_t innermost = keys.popup;
  for (std::size_t i = 0; i < lists.overlays.size(); ++i) {
    const Scope scope("popup", lists.overlays[i].first);
    // Marks the overlay's controls as part of the pop-up layer, so that open pop-ups and toolkit
    // windows do not block them.
    lists.in_popup = true;
    lists.overlays[i].second();
    lists.in_popup = false;
  }
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // The open pop-ups in stacking order; a submenu's body is registered while its parent runs.
  std::vector<bool> drawn(popup_stack(ctx).open.size(), false);
  // The stack is read again in every round because a body may open a submenu or close the chain. A
  // submenu opened while its parent runs is reached at the next level of this same loop.
  for (std::size_t level = 0; level < popup_stack(ctx).open.size(); ++level) {
    const OpenPopup open = popup_stack(ctx).open[level];
    const auto pending = std::find_if(lists.popups.begin(), lists.popups.end(),
                                      [&](const PendingPopup& p) { return p.id == open.id; });
    // Its opener did not ask for it in this frame. It is skipped, and the close rules below decide
    // whether it stays in the stack.
    if (pending == lists.popups.end()) continue;
    // Copied, because a body that shows a submenu appends to this same list and may move its
    // elements in memory.
    const PendingPopup popup = *pending;
    if (level < drawn.size()) drawn[level] = true;
    Point origin = open.beside ? Point{popup.anchor.right, popup.anchor.top} : Point{popup.anchor.left, popup.anchor.bottom};
    // Kept inside the window by its size in the last frame. In its first frame that size is not
    // known yet: the pop-up is laid out unseen, and shown in its place from the next frame on.
    const bool measured = open.rect.has_value();
    if (measured) {
      origin = place_popup(popup.anchor, Point{open.rect->width(), open.rect->height()}, open.beside, ctx.screen_rect());
      painter.rounded_rect(Rect{origin.x, origin.y, origin.x + open.rect->width(), origin.y + open.rect->height()}, 6,
                           palette.window, {1, palette.border});
    } else {
      // The clip has no area, so nothing is seen, yet the body runs and returns the size needed
      // for placing it. The repaint makes the visible frame follow without waiting for input.
      painter.push_clip(Rect{origin.x, origin.y, origin.x, origin.y});
      ctx.request_repaint();
    }
    lists.in_popup = true;
    lists.in_innermost = open.id == innermost;
    Point size;
    {
      const Scope scope("popup", popup.owner);
      // The body starts 6 points inside the frame and returns the size of its content alone; the
      // stored rectangle adds 12 for both sides, so a body of 100 by 66 gives a pop-up of 112 by
      // 78.
      size = popup.body(ctx, Point{origin.x + 6, origin.y + 6});
    }
    if (!measured) painter.pop_clip();
    lists.in_popup = false;
    lists.in_innermost = false;
    // Loaded after the body has run, since writing back an older copy would undo what the body
    // opened or closed.
    PopupStack stack = popup_stack(ctx);
    const auto it = std::find_if(stack.open.begin(), stack.open.end(), [&](const OpenPopup& p) { return p.id == open.id; });
    // The body closed its own pop-up, for example after a pick, so there is no entry left to
    // update.
    if (it == stack.open.end()) continue;
    it->rect = Rect{origin.x, origin.y, origin.x + size.x + 12, origin.y + size.y + 12};
    it->anchor = popup.anchor;
    it->shown_frame = ctx.frame_number();
    store(ctx, std::move(stack));
  }
  PopupStack stack = popup_stack(ctx);
  if (!stack.open.empty()) {
    // The close rules. A pop-up whose opener showed it neither in this frame nor in the one
    // before has lost its opener, and its submenus go with it.
    for (std::size_t level = 0; level < stack.open.size(); ++level) {
      const bool shown = level < drawn.size() && drawn[level];
      // Shown last in frame 20, a pop-up survives frame 21 and goes in frame 22. Cutting the stack
      // at its level takes its submenus along.
      if (!shown && ctx.frame_number() > stack.open[level].shown_frame + 1) {
        stack.open.resize(level);
        break;
      }
    }
    // Escape closes the innermost.
    if (!stack.open.empty() && (key_pressed(ctx, "Escape") || leave_submenu)) stack.open.pop_back();
    // A press closes the pop-ups above the one it lands in (or on whose opener it lands), and
    // all of them when it lands outside every one; never in the frame a pop-up opened.
    for (const toolkit::Event& e : ctx.input().events) {
      const auto* button = std::get_if<ev::PointerButton>(&e);
      if (button == nullptr || !button->pressed || stack.open.empty()) continue;
      if (stack.open.back().opened_frame == ctx.frame_number()) continue;
      std::size_t keep = 0;
      // Searched from the top, so the innermost pop-up under the press decides: with three open, a
      // press in the outermost keeps one. The opener counts as a hit because its release toggles
      // the pop-up; if the press had closed it already, the release would open it again.
      for (std::size_t level = stack.open.size(); level-- > 0;) {
        const OpenPopup& p = stack.open[level];
        if ((p.rect && contains(*p.rect, button->pos)) || (p.anchor && contains(*p.anchor, button->pos))) {
          keep = level + 1;
          break;
        }
      }
      stack.open.resize(keep);
    }
    store(ctx, std::move(stack));
  }
  // What the innermost pop-up drew is where the arrows move next frame.
  if (const PopupStack after = popup_stack(ctx); !after.open.empty() && after.open.back().id == innermost) {
    keys.entries = std::move(lists.entries);
    keys.submenus = std::move(lists.submenus);
    // A list that became shorter than the cursor's index loses the cursor.
    if (keys.cursor && *keys.cursor >= keys.entries.size()) keys.cursor.reset();
    ctx.memory().set(kMenuKeysId, std::move(keys));
  } else {
    ctx.memory().remove<MenuKeys>(kMenuKeysId);
  }
  if (!lists.tooltip.empty()) {
    const Point at = lists.tooltip_at;
    float width = 0;
    for (std::size_t i = 0; i < lists.tooltip.size(); ++i) {
      const float size = i == 0 ? 12.0F : 11.5F;
      width = std::max(width, painter.text_width(lists.tooltip[i], size, toolkit::FontFamily::Proportional));
    }
    // The text gets 8 points on either side, with the box limited to 260: a widest line of 100
    // gives 116. Two lines make it 8 + 2 * 18 = 44 high.
    width = std::min(width + 16, 260.0F);
    const float height = 8 + 18 * static_cast<float>(lists.tooltip.size());
    const Rect tip{at.x, at.y, at.x + width, at.y + height};
    // A control outside the pop-ups, such as the button that opened one, keeps its text to
    // itself while it would cover an open pop-up.
    const auto covers = [&](const OpenPopup& p) { return p.rect && meets(*p.rect, tip); };
    const PopupStack shown = popup_stack(ctx);
    if (lists.tooltip_in_popup || std::none_of(shown.open.begin(), shown.open.end(), covers)) {
      painter.rounded_rect(tip, 4, palette.window, {1, palette.border});
      for (std::size_t i = 0; i < lists.tooltip.size(); ++i) {
        painter.text(Point{at.x + 8, at.y + 4 + 18 * static_cast<float>(i)}, toolkit::Align::Min, toolkit::Align::Min,
                     lists.tooltip[i], i == 0 ? 12.0F : 11.5F,
                     i == 0 ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional,
                     i == 0 ? palette.text : weak(palette));
      }
      const Scope scope("tooltip", "");
      record(ctx, "tooltip", lists.tooltip.front(), tip);
    }
  }
  // Frees the queued bodies with all they captured, so that none can run after the frame's data is
  // gone. The frame number stays, and a further call in this frame starts with empty lists.
  g_frame = FrameLists{};
  g_frame.frame = ctx.frame_number();
}

// One row 22 points high; the caller advances by that much itself. `lead` pushes the label to the
// right. A disabled entry is drawn and recorded but reports no click, and a click does not close
// the menu: the caller does that with close_innermost.
bool menu_entry(toolkit::Context& ctx, Point origin, float width, std::string_view label, std::string_view right,
                bool enabled, bool selected, float lead) {
  const InterfacePalette palette = interface_palette(ctx);
  const Rect rect{origin.x, origin.y, origin.x + width, origin.y + 22};
  const Response r = interact(ctx, rect, toolkit::memory_id(label));
  toolkit::Painter& painter = ctx.painter();
  if (selected) painter.rounded_rect(rect, 4, palette.accent_soft, {});
  else if (r.hovered && enabled) painter.rounded_rect(rect, 4, palette.hover, {});
  const toolkit::Color colour = enabled ? palette.text : palette.text_disabled;
  painter.text(Point{rect.left + 6 + lead, (rect.top + rect.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center,
               label, 12.5F, toolkit::FontFamily::Proportional, colour);
  if (!right.empty()) {
    painter.text(Point{rect.right - 6, (rect.top + rect.bottom) / 2}, toolkit::Align::Max, toolkit::Align::Center, right,
                 12.5F, toolkit::FontFamily::Proportional, palette.text_secondary);
  }
  record(ctx, "menuItem", std::string(label), rect, "", enabled, selected);
  return enabled && r.clicked;
}

// The submenu's id comes from the label, so two entries with the same label, even in different
// menus, refer to one submenu.
float submenu_entry(toolkit::Context& ctx, Point origin, float width, std::string_view label, PopupBody body) {
  const std::uint64_t id = toolkit::memory_id("submenu") ^ toolkit::memory_id(label);
  const Rect rect{origin.x, origin.y, origin.x + width, origin.y + 22};
  const bool open = popup_open(ctx, id);
  if (menu_entry(ctx, origin, width, label, "\u203A", true, open)) toggle_popup(ctx, id);
  // menu_entry has just recorded this row as the last stop, so the last mark is the one to set. It
  // is what makes the Right arrow open the entry instead of moving on.
  if (FrameLists& lists = frame_lists(ctx); lists.in_innermost && !lists.submenus.empty()) lists.submenus.back() = true;
  // Queued while the parent's body runs, which is early enough for finish_frame to find it at the
  // next level. The entry's own rectangle is the anchor that the submenu opens beside.
  show_popup(ctx, id, rect, std::string(label), std::move(body));
  return 22;
}

// A factor from 0 to 1 moves the channel towards 255, one from -1 to 0 towards 0: 100 becomes 177
// with 0.5 (177.5 cut off) and 75 with -0.25.
std::uint8_t tint_channel(std::uint8_t c, float factor) {
  const double v = static_cast<double>(c);
  const double f = static_cast<double>(factor);
  const double out = f >= 0 ? v + (255.0 - v) * f : v * (1.0 + f);
  return static_cast<std::uint8_t>(std::clamp(out, 0.0, 255.0));  // the fraction is cut off
}

Rgb tint(Rgb colour, float factor) {
  return Rgb{tint_channel(colour.r, factor), tint_channel(colour.g, factor), tint_channel(colour.b, factor)};
}

std::string hex_text(Rgb colour) {
  // Six digits and the terminating zero fit in the 8 bytes.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", colour.r, colour.g, colour.b);
  return buffer;
}

// Red is in the lowest byte, so 0x0000FF reads "#FF0000".
std::string swatch_tooltip(std::uint32_t bgr) {
  return "#" + hex_text(Rgb{static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)});
}

namespace {
std::optional<Rgb> parse_hex(std::string_view text) {
  // Takes exactly six digits in either case, without a leading "#". Anything else gives none.
  if (text.size() != 6) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
  }
  // The casts keep the low byte of each shift: "1F497D" shifted by 8 is 0x1F49, of which 0x49
  // remains for green.
  return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// One 15 by 15 swatch; whether it was clicked.
bool swatch(toolkit::Context& ctx, const InterfacePalette& palette, Point at, Rgb colour) {
  const Rect rect{at.x, at.y, at.x + 15, at.y + 15};
  const std::uint32_t bgr = colour.r | (colour.g << 8) | (static_cast<std::uint32_t>(colour.b) << 16);
  const std::string tip = swatch_tooltip(bgr);
  // The id comes from the colour, so swatches of equal colour share it.
  const Response r = interact(ctx, rect, toolkit::memory_id(tip));
  toolkit::Painter& painter = ctx.painter();
  painter.fill_rect(rect, toolkit::Color{colour.r, colour.g, colour.b, 255});
  const float w = r.hovered ? 1.5F : 0.5F;
  // Strokes are centred on their path; pulling the path in by half the width keeps the outline
  // inside the 15 points.
  const Rect inner{rect.left + w / 2, rect.top + w / 2, rect.right - w / 2, rect.bottom - w / 2};
  painter.rounded_rect(inner, 0, toolkit::Color{0, 0, 0, 0}, {w, r.hovered ? palette.accent : palette.border});
  hover_text(ctx, r, {tip});
  record(ctx, "menuItem", tip, rect, tip);
  return r.clicked;
}
}  // namespace

// Returns the picked colour as six hex digits without "#", and the size of the grid for the pop-up
// that holds it. It leaves closing the pop-up to the caller.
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
      // A theme with too few colours leaves this column empty; the others keep their places.
      if (slot >= theme_colours.size()) continue;
      const Rgb c = tint(theme_colours[slot], kTintFactors[row]);
      if (swatch(ctx, palette, Point{origin.x + 18 * static_cast<float>(col), y}, c)) picked = hex_text(c);
    }
    // The first row is set apart by 6 points, while the rows below it join without a gap.
    y += 15 + (row == 0 ? 6.0F : 0.0F);
  }
  y += 4;
  painter.text(Point{origin.x, y}, toolkit::Align::Min, toolkit::Align::Min, i18n::tr("Standard Colors"), 11.5F,
               toolkit::FontFamily::Proportional, weak(palette));
  y += 18;
  for (std::size_t col = 0; col < std::size(kStandardColours); ++col) {
    // The result is used unchecked, so an entry of kStandardColours must be six hex digits;
    // another form would read an empty optional.
    const Rgb c = *parse_hex(kStandardColours[col]);
    if (swatch(ctx, palette, Point{origin.x + 18 * static_cast<float>(col), y}, c)) picked = std::string(kStandardColours[col]);
  }
  y += 15;
  // Ten columns at a pitch of 18, less the 3-point gap after the last one, make 177.
  return {std::move(picked), Point{18 * 10 - 3, y - origin.y}};
}

// Returns indices into `names`: exact matches, then names that start with the query, then names
// that contain it, ignoring case and keeping the given order within each group. "ar" against Star,
// Arial, AR, Bar gives 2, 1, 0, 3. A blank query returns every index in order.
std::vector<std::size_t> rank_matches(std::string_view query, const std::vector<std::string>& names) {
  while (!query.empty() && (query.front() == ' ' || query.front() == '\t' || query.front() == '\n' || query.front() == '\r')) {
    query.remove_prefix(1);
  }
  while (!query.empty() && (query.back() == ' ' || query.back() == '\t' || query.back() == '\n' || query.back() == '\r')) {
    query.remove_suffix(1);
  }
  std::vector<std::size_t> out;
  if (query.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) out.push_back(i);
    return out;
  }
  const std::string q = base::unicode_lowered(query);
  std::vector<std::size_t> starts, inside;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = base::unicode_lowered(names[i]);
    if (name == q) out.push_back(i);
    else if (name.starts_with(q)) starts.push_back(i);
    else if (name.find(q) != std::string::npos) inside.push_back(i);
  }
  out.insert(out.end(), starts.begin(), starts.end());
  out.insert(out.end(), inside.begin(), inside.end());
  return out;
}

// Gives a half-open range that includes rows cut by either edge. Offset 50, viewport 100 and
// stride 20 give floor(2.5) = 2 and ceil(7.5) = 8, so rows 2 to 7 are drawn.
RowRange visible_rows(float offset, float viewport, float stride, std::size_t count) {
  if (count == 0 || stride <= 0 || viewport <= 0) return {};
  const auto clamp_row = [&](double row) {
    // Clamped while still a double, because converting a value too large for the integer type is
    // undefined.
    return static_cast<std::size_t>(std::clamp(row, 0.0, static_cast<double>(count)));
  };
  const std::size_t first = clamp_row(std::floor(std::max(offset, 0.0F) / stride));
  const std::size_t last = clamp_row(std::ceil((std::max(offset, 0.0F) + viewport) / stride));
  return {first, std::max(first, last)};
}

}  // namespace ui::widgets

namespace ui::widgets {
namespace {

using theme::InterfacePalette;
using theme::interface_palette;
namespace ev = toolkit::event;

// The frame in which one of the interface's own text fields last held the keyboard.
struct FieldFocus {
  std::uint64_t frame = 0;
};
const std::uint64_t kFieldFocusId = toolkit::memory_id("widgets.field_focus");

// The frame in which the fields were told to give the keyboard up (the page view takes it).
struct FieldRelease {
  std::uint64_t frame = 0;
};
const std::uint64_t kFieldReleaseId = toolkit::memory_id("widgets.field_release");
// A field left by Escape or Enter hands the keyboard back to the page view.
const std::uint64_t kKeyboardBackId = toolkit::memory_id("widgets.keyboard_back");

// What a combo keeps between frames while the user works in it.
struct ComboState {
  // Stored while the field has the keyboard or its list is open. Once the entry is removed, the
  // next frame builds the text from the current value again.
  LineEdit edit;
  bool focused = false;
  bool open = false;  // the match list
  std::size_t highlight = 0;
  std::string query{};
  // The query and item count the matches were made for. A change in either ranks them anew, which
  // keeps the stored indices within the items.
  std::size_t count = 0;
  std::vector<std::size_t> matches{};
  std::optional<ListScroll> scroll{};
};

}  // namespace

ScrollListResult scroll_list(toolkit::Context& ctx, Point origin, float width, const std::vector<std::string>& items,
                             bool highlight_mode, std::size_t highlight, bool scroll_to_highlight,
                             std::string_view current, std::optional<ListScroll> previous, const RowPainter& preview) {
  const InterfacePalette palette = interface_palette(ctx);
  const toolkit::Spacing spacing = toolkit::default_style(false).spacing;
  const float row_height = preview ? 24.0F : spacing.interact_size.y;
  const float stride = row_height + spacing.item_spacing.y;
  // No spacing follows the last row: ten rows of 18 with 3 between them take 10 * 21 - 3 = 207.
  const float content = items.empty() ? 0.0F : stride * static_cast<float>(items.size()) - spacing.item_spacing.y;
  const float viewport = std::min(content, kListMaxHeight);
  float offset = previous ? previous->offset : 0.0F;
  // Scrolls just far enough to show the whole highlighted row, and needs the last viewport to
  // judge that. Row 12 at a stride of 21 starts at 252 and ends at 270; with a viewport of 200 at
  // offset 0, the offset becomes 70.
  if (scroll_to_highlight && previous && previous->viewport > 0) {
    const float top = stride * static_cast<float>(highlight);
    if (offset > top) offset = top;
    else if (offset + previous->viewport < top + row_height) offset = top + row_height - previous->viewport;
  }
  const Rect view{origin.x, origin.y, origin.x + width + 60, origin.y + viewport};
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* wheel = std::get_if<ev::Wheel>(&e);
    if (wheel != nullptr && interact(ctx, view, 0).hovered) offset -= wheel->delta.y * stride;
  }
  // Comes after both the highlight and the wheel, either of which may overshoot. The inner maximum
  // keeps the upper bound at 0 when the content fits.
  offset = std::clamp(offset, 0.0F, std::max(content - viewport, 0.0F));
  toolkit::Painter& painter = ctx.painter();
  painter.push_clip(view);
  ScrollListResult result;
  // Rows outside the view are neither tested nor recorded, so the cost follows the viewport and
  // not the length of the list.
  const RowRange rows = visible_rows(offset, viewport, stride, items.size());
  for (std::size_t i = rows.first; i < rows.last; ++i) {
    const float top = origin.y + stride * static_cast<float>(i) - offset;
    const Rect rect{view.left, top, view.right, top + row_height};
    // In highlight mode the row is marked by its index; otherwise by equality with the current
    // value, and then just in lists without a preview painter.
    const bool selected = highlight_mode ? i == highlight : (!preview && items[i] == current);
    const Response r = interact(ctx, rect, toolkit::memory_id(items[i]));
    if (selected) painter.rounded_rect(rect, 3, palette.accent_soft, {});
    else if (r.hovered) painter.rounded_rect(rect, 3, palette.hover, {});
    if (preview) {
      preview(painter, rect, items[i]);
    } else {
      painter.text(Point{rect.left + 4, (rect.top + rect.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center,
                   items[i], 12.5F, toolkit::FontFamily::Proportional, palette.text);
    }
    record(ctx, "listRow", items[i], rect, "", true, selected);
    if (r.clicked) result.clicked = items[i];
  }
  painter.pop_clip();
  result.scroll = ListScroll{offset, viewport};
  result.size = Point{width + 60, viewport};
  return result;
}

ScrollListResult search_combo_list(toolkit::Context& ctx, Point origin, float width,
                                   const std::vector<std::string>& items, bool highlight_mode, std::size_t highlight,
                                   bool scroll_to_highlight, std::string_view current,
                                   std::optional<ListScroll> previous, const RowPainter& preview) {
  return scroll_list(ctx, origin, width, items, highlight_mode, highlight, scroll_to_highlight, current, previous,
                     preview);
}

// An editable field with an arrow that opens the full list; typing opens a list of matches if
// `search` is set. A value is returned in the frame it is chosen, and the caller must store it,
// since the field falls back to `current` afterwards. The memory ids derive from `id`, so two
// boxes with the same id would share their text and lists.
std::optional<std::string> search_combo(toolkit::Context& ctx, Point origin, std::string_view id, float width,
                                        std::string_view current, const std::vector<std::string>& items,
                                        const RowPainter& preview, bool search) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::uint64_t text_id = toolkit::memory_id(std::string(id) + "/combo_text");
  const std::uint64_t full_id = toolkit::memory_id(std::string(id) + "/combo_list");
  const std::uint64_t pick_id = toolkit::memory_id(std::string(id) + "/combo_pick");
  const std::uint64_t rect_id = toolkit::memory_id(std::string(id) + "/combo_rect");
  // Where the match list was drawn in the last frame, which is what the user saw when pressing.
  const std::optional<Rect> list_rect = ctx.memory().get<Rect>(rect_id);
  ComboState state = ctx.memory().get<ComboState>(text_id).value_or(ComboState{LineEdit(std::string(current))});
  if (!search) {
    state.open = false;
    state.matches.clear();
  }
  const Rect field{origin.x, origin.y, origin.x + width - 16, origin.y + 22};
  const Rect arrow{field.right, field.top, field.right + 16, field.bottom};
  const Response field_r = interact(ctx, field, text_id);
  constexpr float kPadding = 4;
  constexpr float kTextSize = 12.5F;

  // Focus: a press in the field takes it, selecting the whole text (typing replaces it), and a
  // press in the field that has it places the caret; a press elsewhere (but in the match list)
  // drops it, and so does the page view taking the keyboard.
  bool pressed_in_list = false;
  bool taken = false;
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* button = std::get_if<ev::PointerButton>(&e);
    if (button == nullptr || !button->pressed || button->button != ev::Button::Primary) continue;
    if (contains(field, button->pos)) {
      if (!state.focused) {
        state.edit.select_all();
        taken = true;
      }
      state.focused = true;
    }
    else if (list_rect && contains(*list_rect, button->pos)) pressed_in_list = true;
    else state.focused = false;
  }
  // The press that took the keyboard is left out, as placing the caret would undo the selection
  // just made.
  if (state.focused && !taken) point_line(ctx, state.edit, field, kPadding, kTextSize);
  if (fields_released(ctx)) state.focused = false;
  bool changed = false, enter = false, escape = false, tab = false;
  int moves = 0;
  if (state.focused && !ctx.widget_has_keyboard()) {
    const LineKeys keys = edit_line(ctx, state.edit);
    changed = keys.changed;
    enter = keys.enter;
    escape = keys.escape;
    tab = keys.tab;
    // The up and down steps count while the match list is open; without it there is nothing to
    // move through.
    if (state.open) moves = keys.moves;
  }
  // Escape closes the match list first; with no list open it leaves the field, which shows the
  // current value again, and the keyboard goes back to the page.
  const bool leave = escape && !state.open;
  if (leave) {
    state.focused = false;
    give_keyboard_back(ctx);
  }
  if (search && changed) {
    state.open = true;
    state.highlight = 0;
  }
  std::optional<std::string> chosen;
  if (state.open) {
    if (state.edit.text != state.query || state.count != items.size()) {
      state.matches = rank_matches(state.edit.text, items);
      state.query = state.edit.text;
      state.count = items.size();
    }
    for (; moves < 0; ++moves) state.highlight = state.highlight > 0 ? state.highlight - 1 : 0;
    for (; moves > 0; --moves) ++state.highlight;
    // The steps down are not bounded one by one, so the highlight is brought back to the last
    // match here, and also when typing has shortened the list.
    if (!state.matches.empty()) state.highlight = std::min(state.highlight, state.matches.size() - 1);
    if (enter) {
      // Enter takes the highlighted match; with blank text, or when nothing matches, it takes the
      // text as typed. Blank text matches every item, and without this test an emptied field would
      // turn into the first of them.
      chosen = state.highlight < state.matches.size() && !base::trim_ascii_space(state.edit.text, " \t").empty()
                   ? items[state.matches[state.highlight]]
                   : state.edit.text;
      state.open = false;
    } else if (escape || tab) {
      state.open = false;
    } else if (!state.focused && !pressed_in_list) {
      state.open = false;
    }
  } else if (enter) {
    chosen = state.edit.text;
  }
  if (enter) state.focused = false;
  // Repeated in each frame with focus, because the note expires after the next one.
  if (state.focused) note_field_keyboard(ctx);

  // The field and its arrow.
  painter.rounded_rect(field, 2, palette.field, {1, state.focused ? palette.accent : palette.field_border});
  paint_line(painter, state.edit, field, kPadding, kTextSize, LineLook{palette.text, palette.accent_soft, palette.text},
             state.focused);
  const Response arrow_r = interact(ctx, arrow, full_id);
  painter.fill_rect(arrow, arrow_r.hovered ? palette.hover : palette.field);
  painter.rounded_rect(Rect{arrow.left + 0.5F, arrow.top + 0.5F, arrow.right - 0.5F, arrow.bottom - 0.5F}, 0,
                       toolkit::Color{0, 0, 0, 0}, {1, palette.field_border});
  const float ax = (arrow.left + arrow.right) / 2, ay = (arrow.top + arrow.bottom) / 2;
  icons::paint_icon(painter, Rect{ax - 4.5F, ay - 4.5F, ax + 4.5F, ay + 4.5F}, "dropdown", palette.icon, palette.accent);
  record(ctx, "combo", std::string(id), Rect{field.left, field.top, arrow.right, arrow.bottom}, "", true, state.focused,
         state.edit.text);
  (void)field_r;

  // The full list under the arrow.
  if (arrow_r.clicked) toggle_popup(ctx, full_id);
  const std::string owner(id);
  // `items` is captured by reference and read when finish_frame runs the body, so the caller's
  // vector must live until then. The other captures are copies.
  show_popup(ctx, full_id, Rect{field.left, field.top, arrow.right, arrow.bottom}, owner,
             [&items, current = std::string(current), preview, width](toolkit::Context& c, Point at) {
               const ScrollListResult list =
                   search_combo_list(c, at, width, items, false, 0, false, current, std::nullopt, preview);
               if (list.clicked) {
                 c.memory().set(toolkit::memory_id("widgets.comboChoice"), *list.clicked);
                 close_innermost(c);
               }
               return list.size;
             });
  const std::uint64_t choice_id = toolkit::memory_id("widgets.comboChoice");
  if (const std::optional<std::string> picked = ctx.memory().get<std::string>(choice_id)) {
    ctx.memory().remove<std::string>(choice_id);
    chosen = *picked;
  }

  // The match list under the field, drawn over everything else at the end of the frame; a
  // row clicked there is chosen in the next frame.
  if (const std::optional<std::string> picked = ctx.memory().get<std::string>(pick_id)) {
    ctx.memory().remove<std::string>(pick_id);
    if (!chosen) chosen = *picked;
    state.open = false;
    state.focused = false;
  }
  if (state.open && !state.matches.empty()) {
    std::vector<std::string> shown;
    shown.reserve(state.matches.size());
    for (const std::size_t i : state.matches) shown.push_back(items[i]);
    // The list follows the highlight just when it moved or the text changed; following in every
    // frame would pull a list scrolled by the wheel straight back.
    const bool follow = moves != 0 || changed;
    const Point at{field.left, field.bottom};
    overlay(ctx, std::string(id),
            [&ctx, shown = std::move(shown), at, width, highlight = state.highlight, follow, previous = state.scroll,
             preview, pick_id, rect_id, text_id] {
              const ScrollListResult list =
                  search_combo_list(ctx, at, width, shown, true, highlight, follow, "", previous, preview);
              ctx.memory().set(rect_id, Rect{at.x, at.y, at.x + list.size.x, at.y + list.size.y});
              // By now the call that queued this has stored its state, so it is loaded again and
              // only the scroll is changed. If the field has been left, there is no state and none
              // is created.
              if (std::optional<ComboState> kept = ctx.memory().get<ComboState>(text_id)) {
                kept->scroll = list.scroll;
                ctx.memory().set(text_id, std::move(*kept));
              }
              if (list.clicked) ctx.memory().set(pick_id, *list.clicked);
            });
  } else {
    // Without a list, a press where it used to be must count as outside the box.
    ctx.memory().remove<Rect>(rect_id);
  }
  if (!chosen && !leave && (state.open || state.focused)) {
    ctx.memory().set(text_id, std::move(state));
  } else {
    ctx.memory().remove<ComboState>(text_id);
  }
  return chosen;
}

namespace {

// t = 0 gives `a` and t = 1 gives `b`; alpha is mixed like the other channels, and the result is
// rounded: 0 to 200 at 0.25 is 50.
toolkit::Color blend(toolkit::Color a, toolkit::Color b, float t) {
  const auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// A value moving towards `target` over `duration` seconds of the input's clock.
float animate(toolkit::Context& ctx, std::uint64_t id, bool target, float duration) {
  struct Animated {
    float value = 0;
    double time = 0;
  };
  const float goal = target ? 1.0F : 0.0F;
  const double now = ctx.input().time;
  // A control met for the first time starts at its goal, so nothing fades in when it first
  // appears.
  Animated a = ctx.memory().get<Animated>(id).value_or(Animated{goal, now});
  // The step follows the time since the last call and not the number of frames: 0.025 s of a 0.1 s
  // duration moves it by 0.25. A clock that went back gives no step. The duration must be above 0,
  // which the caller checks.
  const float step = static_cast<float>(std::max(now - a.time, 0.0)) / duration;
  a.value = a.value < goal ? std::min(goal, a.value + step) : std::max(goal, a.value - step);
  a.time = now;
  ctx.memory().set(id, a);
  // The steps are cut off exactly at the goal, so this comparison does become false and the
  // repaints end. Until then they have to be requested, or the fade would stop as soon as input
  // does.
  if (a.value != goal) ctx.request_repaint();
  return a.value;
}

}  // namespace

// Blends the resting look towards the hovered one, and that result towards the pressed one. A held
// control counts as hovered, so dragging off it does not fade the hover. The two values are kept
// under ids made from the response's id, so controls with the same id share their animation.
Visuals animated_visuals(toolkit::Context& ctx, const Response& response, bool toolkit_visuals) {
  const toolkit::Style style = toolkit::default_style(interface_palette(ctx).dark);
  const float duration = style.spacing.animation_time;
  const bool hovering = response.hovered || response.held;
  float h = hovering ? 1.0F : 0.0F;
  float p = response.held ? 1.0F : 0.0F;
  if (duration > 0) {
    h = animate(ctx, response.id ^ toolkit::memory_id("hover"), hovering, duration);
    p = animate(ctx, response.id ^ toolkit::memory_id("press"), response.held, duration);
  }
  Visuals v;
  if (toolkit_visuals) {
    const toolkit::WidgetLook& a = style.visuals.inactive;
    const toolkit::WidgetLook& b = style.visuals.hovered;
    const toolkit::WidgetLook& c = style.visuals.active;
    const auto lerp = [](float x, float y, float t) { return x + (y - x) * t; };
    v.fill = blend(blend(a.fill, b.fill, h), c.fill, p);
    v.border = blend(blend(a.border.color, b.border.color, h), c.border.color, p);
    v.text = blend(blend(a.foreground.color, b.foreground.color, h), c.foreground.color, p);
    v.border_width = lerp(lerp(a.border.width, b.border.width, h), c.border.width, p);
    v.expansion = 0;
  } else {
    const InterfacePalette palette = interface_palette(ctx);
    v.fill = blend(blend(toolkit::Color{0, 0, 0, 0}, palette.hover, h), palette.pressed, p);
    v.text = palette.text;
  }
  return v;
}

// `at` is the top left corner of a 22-point square with the icon inset by 4. The tooltip also
// serves as the recorded label and as part of the id.
Response icon_button(toolkit::Context& ctx, Point at, std::string_view icon, std::string_view tooltip) {
  const InterfacePalette palette = interface_palette(ctx);
  const Rect rect{at.x, at.y, at.x + 22, at.y + 22};
  const Response r = interact(ctx, rect, toolkit::memory_id(icon) ^ toolkit::memory_id(tooltip));
  const Visuals v = animated_visuals(ctx, r, false);
  ctx.painter().rounded_rect(rect, 4, v.fill, {});
  icons::paint_icon(ctx.painter(), Rect{at.x + 4, at.y + 4, at.x + 18, at.y + 18}, icon, palette.icon, palette.accent);
  hover_text(ctx, r, {std::string(tooltip)});
  record(ctx, "button", std::string(tooltip), rect, std::string(tooltip));
  return r;
}

float icon_text_button_width(toolkit::Painter& painter, std::string_view text, float text_size) {
  const toolkit::Spacing spacing = toolkit::default_style(false).spacing;
  // The 20 points are the 16 of the icon and a gap of 4. icon_text_button uses the same function,
  // so a row laid out with this width matches what is drawn.
  return painter.text_width(text, text_size, toolkit::FontFamily::Proportional) + 2 * spacing.button_padding.x + 20;
}

// `at.y` is the vertical centre of the button, not its top as in icon_button. It records no widget
// and shows no tooltip; the caller can do both from the response.
Response icon_text_button(toolkit::Context& ctx, Point at, std::string_view icon, std::string_view text,
                          float text_size) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const toolkit::Spacing spacing = toolkit::default_style(false).spacing;
  const float px = spacing.button_padding.x;
  // The icon sets the least height: with text of 12.5 and a vertical padding of 1 the button is 16
  // + 2 = 18 high.
  const float height = std::max(text_size, 16.0F) + 2 * spacing.button_padding.y;
  const Rect rect{at.x, at.y - height / 2, at.x + icon_text_button_width(painter, text, text_size), at.y + height / 2};
  const Response r = interact(ctx, rect, toolkit::memory_id(icon) ^ toolkit::memory_id(text));
  const Visuals v = animated_visuals(ctx, r, true);
  const Rect grown{rect.left - v.expansion, rect.top - v.expansion, rect.right + v.expansion, rect.bottom + v.expansion};
  painter.rounded_rect(grown, toolkit::default_style(false).visuals.inactive.rounding, v.fill, {v.border_width, v.border});
  const float cy = (rect.top + rect.bottom) / 2;
  icons::paint_icon(painter, Rect{rect.left + px, cy - 8, rect.left + px + 16, cy + 8}, icon, palette.icon, palette.accent);
  painter.text(Point{rect.left + px + 20, cy}, toolkit::Align::Min, toolkit::Align::Center, text, text_size,
               toolkit::FontFamily::Proportional, v.text);
  return r;
}

void note_field_keyboard(toolkit::Context& ctx) {
  ctx.memory().set<FieldFocus>(kFieldFocusId, FieldFocus{ctx.frame_number()});
}

// Also true for the frame after the note, so code that runs before the field is drawn gets the
// right answer: noted in frame 9, it holds in 9 and 10 and ends in 11.
bool own_field_has_keyboard(toolkit::Context& ctx) {
  const std::optional<FieldFocus> focus = ctx.memory().get<FieldFocus>(kFieldFocusId);
  return focus && focus->frame + 1 >= ctx.frame_number();
}

// True just after the field has run in this frame; asked earlier, it says no.
bool own_field_has_keyboard_now(toolkit::Context& ctx) {
  const std::optional<FieldFocus> focus = ctx.memory().get<FieldFocus>(kFieldFocusId);
  return focus && focus->frame == ctx.frame_number();
}

// Holds for the current frame alone, so it must come before the fields are drawn; one drawn
// earlier in the frame does not notice it.
void release_fields(toolkit::Context& ctx) {
  ctx.memory().set<FieldRelease>(kFieldReleaseId, FieldRelease{ctx.frame_number()});
}

bool fields_released(toolkit::Context& ctx) {
  const std::optional<FieldRelease> release = ctx.memory().get<FieldRelease>(kFieldReleaseId);
  return release && release->frame == ctx.frame_number();
}

// The flag waits, across frames if need be, until take_keyboard_back reads it.
void give_keyboard_back(toolkit::Context& ctx) { ctx.memory().set(kKeyboardBackId, true); }

// Reading clears the flag, so one caller gets the answer and a second gets false.
bool take_keyboard_back(toolkit::Context& ctx) {
  const bool back = ctx.memory().get<bool>(kKeyboardBackId).value_or(false);
  if (back) ctx.memory().remove<bool>(kKeyboardBackId);
  return back;
}

// Fills lines greedily, word by word, and starts a new one at each line break. Empty lines are
// kept: "a\n\nb" gives three lines, and an empty text gives one empty line.
std::vector<std::string> wrap_lines(toolkit::Painter& painter, std::string_view text, float size, toolkit::FontFamily family,
                              float width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
      std::size_t j = para.find(' ', i);
      if (j == std::string_view::npos) j = para.size();
      const std::string word(para.substr(i, j - i));
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A first word is accepted whatever its width, so a word wider than the limit stands
      // unbroken on a line of its own and the loop still advances.
      if (!line.empty() && painter.text_width(candidate, size, family) > width) {
        lines.push_back(std::move(line));
        line = word;
      } else {
        line = candidate;
      }
      i = j + 1;
    }
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace ui::widgets
