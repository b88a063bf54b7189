/*
 * Wraps two toolkit services in plain functions: typed reads and writes of the context's per-id
 * memory, and questions about the current frame's input. The memory half holds no state of its
 * own; a getter and its setter meet because they name the same value type, which is part of the
 * key under which the toolkit stores an entry. The input half scans the frame's event list afresh
 * on every call and consumes nothing, so several callers can see the same key or click in one
 * frame.
 */
#include "ui/toolkit/ui_memory.h"

namespace ui::ui_memory {

// Empty when nothing was stored under the id, which callers can tell apart from a stored false. A
// string or number under the same id is a separate entry and does not disturb this one.
std::optional<bool> get_bool(toolkit::Context& ctx, std::uint64_t id) { return ctx.memory().get<bool>(id); }
void set_bool(toolkit::Context& ctx, std::uint64_t id, bool value) { ctx.memory().set(id, value); }
void remove_bool(toolkit::Context& ctx, std::uint64_t id) { ctx.memory().remove<bool>(id); }

std::optional<std::string> get_string(toolkit::Context& ctx, std::uint64_t id) {
  return ctx.memory().get<std::string>(id);
}
void set_string(toolkit::Context& ctx, std::uint64_t id, std::string value) { ctx.memory().set(id, std::move(value)); }
void remove_string(toolkit::Context& ctx, std::uint64_t id) { ctx.memory().remove<std::string>(id); }

std::optional<std::size_t> get_index(toolkit::Context& ctx, std::uint64_t id) {
  return ctx.memory().get<std::size_t>(id);
}
// The entry is typed as std::size_t, so an index written elsewhere as another integer type would
// not be found by get_index.
void set_index(toolkit::Context& ctx, std::uint64_t id, std::size_t value) { ctx.memory().set(id, value); }

std::optional<float> get_number(toolkit::Context& ctx, std::uint64_t id) { return ctx.memory().get<float>(id); }
void set_number(toolkit::Context& ctx, std::uint64_t id, float value) { ctx.memory().set(id, value); }
void remove_number(toolkit::Context& ctx, std::uint64_t id) { ctx.memory().remove<float>(id); }

std::optional<std::pair<std::uint32_t, std::uint32_t>> get_counts(toolkit::Context& ctx, std::uint64_t id) {
  return ctx.memory().get<std::pair<std::uint32_t, std::uint32_t>>(id);
}
void set_counts(toolkit::Context& ctx, std::uint64_t id, std::pair<std::uint32_t, std::uint32_t> value) {
  ctx.memory().set(id, value);
}

std::optional<std::int32_t> get_view(toolkit::Context& ctx, std::uint64_t id) {
  return ctx.memory().get<std::int32_t>(id);
}
void set_view(toolkit::Context& ctx, std::uint64_t id, std::int32_t value) { ctx.memory().set(id, value); }

std::optional<theme::ThemeChoice> theme_choice(toolkit::Context& ctx) {
  return ctx.memory().get<theme::ThemeChoice>(toolkit::memory_id("interface_palette"));
}
void set_theme_choice(toolkit::Context& ctx, theme::ThemeChoice choice) {
  ctx.memory().set(toolkit::memory_id("interface_palette"), choice);
}

std::optional<std::array<bool, 2>> crystal_preferences(toolkit::Context& ctx) {
  return ctx.memory().get<std::array<bool, 2>>(toolkit::memory_id("crystal_preferences"));
}
void set_crystal_preferences(toolkit::Context& ctx, std::array<bool, 2> flags) {
  ctx.memory().set(toolkit::memory_id("crystal_preferences"), flags);
}

}  // namespace ui::ui_memory

namespace ui::ui_input {
namespace {

// Auto-repeated presses count, since `repeat` is not looked at; releases do not. The name is
// compared exactly, in the toolkit's own spelling.
bool key_pressed(const toolkit::Context& ctx, std::string_view name) {
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* key = std::get_if<toolkit::event::Key>(&e);
    if (key != nullptr && key->pressed && key->name == name) return true;
  }
  return false;
}

// Both click bounds are inclusive, and a release does not match. The test is on the press, so the
// answer comes in the frame the button goes down.
bool pressed_with_clicks(const toolkit::Context& ctx, toolkit::event::Button button, int min_clicks, int max_clicks) {
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
    if (b != nullptr && b->pressed && b->button == button && b->clicks >= min_clicks && b->clicks <= max_clicks) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool escape_pressed(const toolkit::Context& ctx) { return key_pressed(ctx, "Escape"); }
bool enter_pressed(const toolkit::Context& ctx) { return key_pressed(ctx, "Enter"); }
bool escape_or_tab_pressed(const toolkit::Context& ctx) { return key_pressed(ctx, "Escape") || key_pressed(ctx, "Tab"); }

// Each direction counts once a frame however many presses arrived, and the two cancel out: from 3,
// two ArrowDown events give 4, and Down with Up gives 3. Nothing is clamped here, so Up from 0
// gives -1 and the caller must bring the result into range.
std::ptrdiff_t arrow_steps(const toolkit::Context& ctx, std::ptrdiff_t index) {
  if (key_pressed(ctx, "ArrowDown")) ++index;
  if (key_pressed(ctx, "ArrowUp")) --index;
  return index;
}

bool clicked(const toolkit::Context& ctx, toolkit::event::Button button) {
  // 255 is the largest value the 8-bit click count can hold, so the upper bound excludes nothing;
  // a press with a count of 0 does not match.
  return pressed_with_clicks(ctx, button, 1, 255);
}
bool double_clicked(const toolkit::Context& ctx, toolkit::event::Button button) {
  return pressed_with_clicks(ctx, button, 2, 2);
}
bool triple_clicked(const toolkit::Context& ctx, toolkit::event::Button button) {
  return pressed_with_clicks(ctx, button, 3, 3);
}
bool primary_pressed(const toolkit::Context& ctx) { return clicked(ctx, toolkit::event::Button::Primary); }

// Events are in order of arrival, so the last one with a position wins. A pointer that did not
// move or press in this frame gives none, even while it rests over the window.
std::optional<toolkit::Point> pointer_pos(const toolkit::Context& ctx) {
  std::optional<toolkit::Point> latest;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* move = std::get_if<toolkit::event::PointerMoved>(&e)) latest = move->pos;
    if (const auto* b = std::get_if<toolkit::event::PointerButton>(&e)) latest = b->pos;
  }
  return latest;
}

// A window system that does not tell whether the window is maximised counts as not maximised.
bool window_maximized(const toolkit::Context& ctx) { return ctx.window_info().maximized.value_or(false); }
float pixels_per_point(const toolkit::Context& ctx) { return ctx.pixels_per_point(); }

std::vector<std::filesystem::path> dropped_files(const toolkit::Context& ctx) {
  std::vector<std::filesystem::path> out;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* dropped = std::get_if<toolkit::event::DroppedFile>(&e)) out.push_back(dropped->path);
  }
  return out;
}

// Returns a copy, which stays valid after the frame's input is replaced.
std::vector<toolkit::Event> events(const toolkit::Context& ctx) { return ctx.input().events; }

}  // namespace ui::ui_input
