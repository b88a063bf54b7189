/*
 * Draws the floating Read Aloud player and keeps the caret and the highlight in step with the
 * sentence being spoken. Drawing works from a copy of the shared speech state taken under its
 * lock, and the controls change playback only through commands. A pass collects at most one
 * command, runs it after everything is drawn, and then copies the resulting speed and citation
 * setting to the interface state. Positions, drags and half-typed values live in the context's
 * memory between passes, because the drawing function keeps nothing itself. Separately, polling
 * moves the caret when the sentence changes and reports new errors.
 */
#include "ui/page_view/read_aloud.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/session.h"
#include "engine/speech.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::read_aloud {
namespace {

using engine::speech::ReadAloudState;
using theme::InterfacePalette;

constexpr float kMargin = 8;
constexpr float kTitleHeight = 26;
constexpr float kSliderWidth = 110;
constexpr double kMinSpeed = 0.5;
constexpr double kMaxSpeed = 3.0;
constexpr double kSpeedStep = 0.05;

// A copy of the shared state, so that one pass draws from values that belong together. The index
// counts from zero.
struct Snapshot {
  ReadAloudState state = ReadAloudState::Stopped;
  std::size_t count = 0;
  std::uint64_t index = 0;
  float speed = 1;
};

// The lock is held only while copying and is released on return, so drawing and commands run
// without it.
Snapshot snapshot(const App& app) {
  Snapshot s;
  engine::speech::ReadAloudShared& shared = *app.session.read_aloud.shared();
  const std::lock_guard lock(shared.lock);
  s.state = shared.state;
  s.count = shared.sentences.size();
  s.index = shared.index;
  s.speed = shared.speed;
  return s;
}

std::uint64_t memory(std::string_view name) { return toolkit::memory_id(name); }

// A 30 by 30 transport button; clicks count only when enabled.
bool transport_button(toolkit::Context& ctx, const InterfacePalette& palette, Point at, std::string_view icon,
                      const std::string& tip, bool enabled) {
  const Rect rect{at.x, at.y, at.x + 30, at.y + 30};
  // The id is mixed with the icon's name to keep the buttons apart. The play button therefore has
  // another id once it shows the pause icon.
  const widgets::Response r = widgets::interact(ctx, rect, memory("read_aloud_button") ^ memory(icon));
  if (enabled && (r.hovered || r.held)) ctx.painter().rounded_rect(rect, 4, r.held ? palette.pressed : palette.hover, {});
  const Rect square{at.x + 5, at.y + 5, at.x + 25, at.y + 25};
  icons::paint_icon(ctx.painter(), square, icon, enabled ? palette.icon : palette.text_disabled,
                    enabled ? palette.accent : toolkit::Color{0, 0, 0, 0});
  widgets::hover_text(ctx, r, {tip});
  widgets::record(ctx, "button", "", rect, tip, enabled);
  // A disabled button still shows its tip and is still recorded; only its click is dropped.
  return enabled && r.clicked;
}

// Clamps first and then rounds to the nearest step: 1.37 is 27.4 steps and becomes 27 steps, or
// 1.35, and 5 becomes 3.
double snap_speed(double v) {
  v = std::clamp(v, kMinSpeed, kMaxSpeed);
  return std::round(v / kSpeedStep) * kSpeedStep;
}

}  // namespace

// While playing, the zero-based index is shown counting from one, so index 4 of 12 reads "Sentence
// 5 / 12". The minimum keeps the number from passing the count.
std::string status_text(int state, std::uint64_t index, std::size_t count) {
  switch (static_cast<ReadAloudState>(state)) {
    case ReadAloudState::Playing:
      return i18n::tr("Sentence") + " " + std::to_string(std::min<std::uint64_t>(index + 1, count)) + " / " +
             std::to_string(count);
    case ReadAloudState::Paused: return i18n::tr("Paused");
    case ReadAloudState::Stopped: break;
  }
  // An index at or past the end means the last sentence was passed, which tells "Finished" from a
  // stop in the middle. With no sentences it is always "Stopped".
  return i18n::tr(count > 0 && index >= count ? "Finished" : "Stopped");
}

// Two decimals and a multiplication sign, so 1.5 reads "1.50×". The parser below accepts this form
// again.
std::string speed_value_text(double speed) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f\u00D7", speed);
  return buffer;
}

// Accepts a number with optional spaces and trailing multiplication signs, such as "1.5", "1.5x"
// or " 1.5 × ". No range is checked here, and "inf" and "nan" parse as numbers, so callers test
// for a finite value themselves.
std::optional<double> parse_speed(std::string_view text) {
  const auto trim = [](std::string_view& t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())) != 0) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())) != 0) t.remove_suffix(1);
  };
  trim(text);
  // Repeats until neither sign is left, so mixed endings such as "x×" go too. An upper case "X" is
  // not removed and makes the parse fail.
  for (bool cut = true; cut;) {
    cut = false;
    if (text.ends_with("x")) {
      text.remove_suffix(1);
      cut = true;
    } else if (text.ends_with("\u00D7")) {
      // The sign takes two bytes in UTF-8.
      text.remove_suffix(2);
      cut = true;
    }
  }
  // Trims again because cutting the sign can expose a space, as in "1.5 x".
  trim(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "1.5abc" is refused and not read as 1.5.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Runs once per pass while the player is open, handling input and painting together. Each control
// that was used puts its command in one slot, where a later one replaces an earlier one.
void draw_player(App& app, toolkit::Context& ctx) {
  engine::speech::ReadAloud& engine = app.session.read_aloud;
  if (!engine.player_open) return;
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Snapshot now = snapshot(app);
  const std::optional<std::string> error = engine.last_error();

  // The window's place: remembered once shown, else near the page view's top-right corner.
  const Rect screen = ctx.screen_rect();
  const std::uint64_t place_id = memory("read-aloud-player");
  const float width = kPlayerWidth + 2 * kMargin;
  Point corner = app.canvas.canvas_rect ? Point{app.canvas.canvas_rect->right - 24, app.canvas.canvas_rect->top + 16}
                                        : Point{screen.right - 24, screen.top + 160};
  Point origin = ctx.memory().get<Point>(place_id).value_or(Point{corner.x - width, corner.y});
  // The sum of the rows laid out below: 124 without an error and 146 with one. A change to a row's
  // height or gap must be made here too.
  const float height = kTitleHeight + kMargin + 30 + 6 + 22 + 4 + 20 + (error ? 22 : 0) + kMargin;

  // Dragging the title bar moves it.
  const Rect title{origin.x, origin.y, origin.x + width, origin.y + kTitleHeight};
  // The rightmost 26 pixels are left out of the drag area so that the close button gets its own
  // clicks.
  const widgets::Response drag = widgets::interact(ctx, Rect{title.left, title.top, title.right - 26, title.bottom},
                                                   memory("read-aloud-title"));
  if (drag.held && drag.press && drag.pointer) {
    const std::uint64_t grab_id = memory("read-aloud-grab");
    // The distance from the window's corner to the press is fixed when the drag starts. Pressed at
    // 210 with the corner at 200, it stays 10, so a pointer at 250 puts the corner at 240. Working
    // it out anew each pass would use the corner that has already moved.
    const Point grab = ctx.memory().get<Point>(grab_id).value_or(Point{drag.press->x - origin.x, drag.press->y - origin.y});
    ctx.memory().set(grab_id, grab);
    origin = Point{drag.pointer->x - grab.x, drag.pointer->y - grab.y};
  } else {
    // Forgetting the distance at the end of a drag lets the next one measure its own.
    ctx.memory().remove<Point>(memory("read-aloud-grab"));
  }
  // Stored on every pass, so after the first showing the window no longer follows the page view's
  // corner.
  ctx.memory().set(place_id, origin);

  const widgets::Scope scope("window", "Read Aloud");
  const Rect window{origin.x, origin.y, origin.x + width, origin.y + height};
  widgets::claim_area(ctx, window);
  painter.rounded_rect(window, 6, palette.window, {1, palette.border});
  const std::string title_text = i18n::tr("Read Aloud");
  painter.text(Point{window.left + kMargin, origin.y + kTitleHeight / 2}, Align::Min, Align::Center, title_text, 12.5F,
               FontFamily::Semibold, palette.text);
  widgets::record(ctx, "text", title_text, title);
  const widgets::Response close = widgets::icon_button(ctx, Point{window.right - 24, origin.y + 2}, "close", i18n::tr("Close"));

  // Nothing runs while the controls are being drawn, so the whole pass shows one state.
  std::optional<std::pair<std::string_view, base::Json>> command;
  float x = window.left + kMargin;
  float y = origin.y + kTitleHeight + kMargin;
  const bool playing = now.state == ReadAloudState::Playing;
  // At the first sentence there is nothing to go back to, so the button is disabled.
  if (transport_button(ctx, palette, Point{x, y}, "mediaPrev", i18n::tr("Previous sentence"), now.count > 0 && now.index > 0)) {
    command.emplace("readAloud.previous", base::Json::object());
  }
  x += 36;
  if (transport_button(ctx, palette, Point{x, y}, playing ? "mediaPause" : "mediaPlay", i18n::tr(playing ? "Pause" : "Play"),
                       true)) {
    command.emplace("readAloud.playPause", base::Json::object());
  }
  x += 36;
  // One is added to the index instead of taken from the count, because an unsigned count of zero
  // would wrap around.
  if (transport_button(ctx, palette, Point{x, y}, "mediaNext", i18n::tr("Next sentence"), now.index + 1 < now.count)) {
    command.emplace("readAloud.next", base::Json::object());
  }
  x += 36;
  if (transport_button(ctx, palette, Point{x, y}, "mediaStop", i18n::tr("Stop"), true)) {
    command.emplace("readAloud.stop", base::Json::object());
  }
  x += 30 + 4;
  const std::string status = status_text(static_cast<int>(now.state), now.index, now.count);
  painter.text(Point{x, y + 15}, Align::Min, Align::Center, status, 12, FontFamily::Proportional, palette.text_secondary);
  widgets::record(ctx, "text", status, Rect{x, y, window.right - kMargin, y + 30});
  y += 30 + 6;

  // Speed: a slider that sends its value when a drag ends, a typed value, and "1×".
  x = window.left + kMargin;
  const std::string speed_label = i18n::tr("Speed");
  painter.text(Point{x, y + 11}, Align::Min, Align::Center, speed_label, 12, FontFamily::Proportional, palette.text);
  x += painter.text_width(speed_label, 12, FontFamily::Proportional) + 6;
  const std::uint64_t rate_id = memory("read-aloud-rate");
  // A stored value means a slider drag is under way or has just ended. It is shown in place of the
  // engine's speed, which doesn't change until the command runs.
  const std::optional<double> dragged = ctx.memory().get<double>(rate_id);
  double shown = dragged.value_or(now.speed);
  const Rect slider{x, y + 3, x + kSliderWidth, y + 19};
  const widgets::Response sr = widgets::interact(ctx, slider, memory("read-aloud-slider"));
  // Maps the speed range onto the track: speed 1 is a fifth of the way from 0.5 to 3, or 22 of the
  // 110 pixels.
  const float knob = slider.left + static_cast<float>((shown - kMinSpeed) / (kMaxSpeed - kMinSpeed)) * slider.width();
  painter.rounded_rect(Rect{slider.left, y + 9.5F, slider.right, y + 12.5F}, 1.5F, palette.border, {});
  painter.rounded_rect(Rect{slider.left, y + 9.5F, knob, y + 12.5F}, 1.5F, palette.accent, {});
  painter.circle(Point{knob, y + 11}, 6, palette.accent, {});
  // While held, the value is only remembered and shown. The middle of the track gives 1.75, and a
  // pointer beyond either end is clamped to the limits.
  if (sr.held && sr.pointer) {
    shown = snap_speed(kMinSpeed + (sr.pointer->x - slider.left) / slider.width() * (kMaxSpeed - kMinSpeed));
    ctx.memory().set(rate_id, shown);
  } else if (dragged) {
    ctx.memory().remove<double>(rate_id);
    command.emplace("readAloud.speed", base::Json{{"value", std::isfinite(*dragged) ? base::Json(*dragged) : base::Json()}});
  }
  widgets::record(ctx, "slider", speed_label, slider, "", true, false, speed_value_text(shown));
  x = slider.right + 4;

  // The value box: a click starts typing; Enter takes the value.
  const Rect value_box{x, y, x + 46, y + 22};
  const std::uint64_t typing_id = memory("read-aloud-typing");
  // Having a string, even an empty one, means typing is on; having none means the box shows the
  // current speed.
  std::optional<std::string> typing = ui_memory::get_string(ctx, typing_id);
  const widgets::Response vr = widgets::interact(ctx, value_box, typing_id);
  // Typing starts from an empty box and not from the current value. A second click while typing
  // keeps what was typed.
  if (vr.clicked && !typing) typing = std::string();
  if (typing) {
    for (const toolkit::Event& e : ctx.input().events) {
      if (const auto* t = std::get_if<toolkit::event::Text>(&e)) *typing += t->text;
      const auto* k = std::get_if<toolkit::event::Key>(&e);
      if (k == nullptr || !k->pressed) continue;
      // Removes one whole UTF-8 character: continuation bytes go first, then the lead byte. For
      // "×" that is two bytes, and stopping halfway would leave invalid text.
      if (k->name == "Backspace" && !typing->empty()) {
        while (!typing->empty() && (static_cast<unsigned char>(typing->back()) & 0xC0) == 0x80) typing->pop_back();
        if (!typing->empty()) typing->pop_back();
      } else if (k->name == "Enter") {
        // Text that isn't a number sends no command, but Enter closes the box either way. A value
        // such as "inf" is sent as null.
        if (const std::optional<double> v = parse_speed(*typing)) {
          command.emplace("readAloud.speed", base::Json{{"value", std::isfinite(*v) ? base::Json(*v) : base::Json()}});
        }
        typing.reset();
        // Typing has ended, so the later events of this pass must not reach the string that was
        // just reset.
        break;
      } else if (k->name == "Escape") {
        typing.reset();
        break;
      }
    }
  }
  // Written back on every pass, since the local string is gone when the function returns.
  if (typing) {
    ui_memory::set_string(ctx, typing_id, *typing);
  } else {
    ui_memory::remove_string(ctx, typing_id);
  }
  painter.rounded_rect(value_box, 3, palette.field, {1, typing ? palette.accent : palette.border});
  const std::string value_text = typing ? *typing : speed_value_text(shown);
  painter.text(Point{value_box.left + 4, y + 11}, Align::Min, Align::Center, value_text, 11.5F, FontFamily::Proportional,
               palette.text);
  widgets::record(ctx, "field", speed_label, value_box, "", true, typing.has_value(), value_text);
  x = value_box.right + 4;
  const Rect normal{x, y, x + 26, y + 22};
  const widgets::Response nr = widgets::interact(ctx, normal, memory("read-aloud-normal"));
  painter.rounded_rect(normal, 3, nr.hovered ? palette.hover : palette.field, {1, palette.border});
  painter.text(Point{(normal.left + normal.right) / 2, y + 11}, Align::Center, Align::Center, "1\u00D7", 11.5F,
               FontFamily::Proportional, palette.text);
  const std::string normal_tip = i18n::tr("Normal speed");
  widgets::hover_text(ctx, nr, {normal_tip});
  widgets::record(ctx, "button", "1\u00D7", normal, normal_tip);
  // Sends exactly 1, whatever the slider or the box shows.
  if (nr.clicked) command.emplace("readAloud.speed", base::Json{{"value", 1.0}});
  y += 22 + 4;

  // Skip citations.
  x = window.left + kMargin;
  const Rect check{x, y + 2, x + 16, y + 18};
  const std::string skip = i18n::tr("Skip citations & bibliography");
  const Rect check_row{x, y, window.right - kMargin, y + 20};
  // The whole row takes the click, not just the small square.
  const widgets::Response cr = widgets::interact(ctx, check_row, memory("read-aloud-skip"));
  painter.rounded_rect(check, 3, engine.skip_citations ? palette.accent : palette.field,
                       {1, engine.skip_citations ? palette.accent : palette.border});
  if (engine.skip_citations) {
    const Point tick[] = {{check.left + 3.5F, check.top + 8}, {check.left + 6.5F, check.top + 11.5F},
                          {check.left + 12.5F, check.top + 4.5F}};
    painter.path(tick, false, {0, 0, 0, 0}, {1.8F, palette.on_accent});
  }
  painter.text(Point{check.right + 6, y + 10}, Align::Min, Align::Center, skip, 12, FontFamily::Proportional, palette.text);
  const std::string skip_tip = i18n::tr("Don't read Zotero, Mendeley or EndNote citations and bibliographies");
  widgets::hover_text(ctx, cr, {skip_tip});
  widgets::record(ctx, "checkbox", skip, check_row, skip_tip, true, engine.skip_citations);
  // Sends the opposite of the current setting. The tick changes only once the command has changed
  // the engine's value.
  if (cr.clicked) command.emplace("readAloud.skipCitations", base::Json{{"value", !engine.skip_citations}});
  y += 20;

  // This row has no place of its own unless there is an error, which is why the height above
  // depends on it.
  if (error) {
    painter.text(Point{window.left + kMargin, y + 11}, Align::Min, Align::Center, *error, 12, FontFamily::Proportional,
                 palette.red);
    widgets::record(ctx, "text", *error, Rect{window.left + kMargin, y, window.right - kMargin, y + 22});
  }

  // Comes last so that closing wins over any other command of the same pass. It sends the same
  // command as the stop button.
  if (close.clicked) command.emplace("readAloud.stop", base::Json::object());
  if (!command) return;
  (void)app.run_command(command->first, std::move(command->second));
  // The speed is read again after the command, because the earlier copy still holds the old one.
  // What gets kept is the value the engine ended up with, not the one that was asked for.
  app.ui.read_aloud_rate = snapshot(app).speed;
  app.ui.read_aloud_skip_citations = app.session.read_aloud.skip_citations;
  // The window was painted before the command ran, so another pass is needed to show the result.
  ctx.request_repaint();
}

// Follows the engine without any user input. It must be called repeatedly, since it notices a new
// sentence only by comparing it with the last one it handled.
void poll(App& app, toolkit::Context& ctx) {
  engine::speech::ReadAloud& engine = app.session.read_aloud;
  if (!engine.player_open) {
    // Forgetting the last sentence means that reopening the player moves the caret again, even to
    // the same sentence.
    app.read_aloud_caret.reset();
    return;
  }
  // Playback moves on without input events, so repaints are requested for as long as it plays.
  if (snapshot(app).state == ReadAloudState::Playing) ctx.request_repaint_after(120);
  // An error that stays set is announced once and not on every poll; a different text is announced
  // again.
  if (const std::optional<std::string> error = engine.last_error(); error && error != app.read_aloud_last_error) {
    app.read_aloud_last_error = error;
    app.set_notice(*error);
  }
  const std::optional<engine::speech::ReadAloudSentence> sentence = engine.current_sentence();
  if (!sentence) {
    app.read_aloud_caret.reset();
    return;
  }
  // The caret moves only when the sentence changes, so the user can place it elsewhere while a
  // sentence is being read.
  if (app.read_aloud_caret == sentence->start) return;
  // The document may have become shorter since the sentence was recorded, so the position is
  // brought back inside it.
  const doc::Pos at = app.session.doc.clamp_pos(sentence->start);
  app.session.selection = engine::session::Selection::caret(at);
  app.session.goal_x.reset();
  app.canvas.reveal_caret = true;
  // Keeps the position as the engine gave it, not the clamped one. If the two differed, the
  // clamped one would never match above and the caret would be reset on every poll.
  app.read_aloud_caret = sentence->start;
}

// Gives the current sentence's range, or none when the player is closed or no sentence is current.
// Both ends are clamped, since either may lie beyond the text after an edit.
std::optional<std::pair<doc::Pos, doc::Pos>> paint_highlight(const App& app) {
  const engine::speech::ReadAloud& engine = app.session.read_aloud;
  if (!engine.player_open) return std::nullopt;
  const std::optional<engine::speech::ReadAloudSentence> sentence = engine.current_sentence();
  if (!sentence) return std::nullopt;
  return std::pair{app.session.doc.clamp_pos(sentence->start), app.session.doc.clamp_pos(sentence->end)};
}

}  // namespace ui::read_aloud
