// The read-aloud player: a small floating window over the page view with the transport
// buttons, the status, the speed and the citation switch, and the per-frame poll that keeps
// the caret at the sentence being read. It reads the session's Read Aloud engine under its
// lock and changes it only through the read-aloud commands. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "doc/paths.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::read_aloud {

inline constexpr float kPlayerWidth = 236;

// Draws the player while the engine's player is open.
void draw_player(App& app, toolkit::Context& ctx);
// Follows the engine: repaints while playing, notices of new errors, the caret at each new
// sentence.
void poll(App& app, toolkit::Context& ctx);
// The sentence being read, both ends clamped to the document; none while the player is
// closed or nothing is being read.
std::optional<std::pair<doc::Pos, doc::Pos>> paint_highlight(const App& app);

// The status line: "Stopped", "Finished", "Sentence 3 / 12" or "Paused".
std::string status_text(int state, std::uint64_t index, std::size_t count);
// The speed slider's value text: two decimals and "×" ("1.00×").
std::string speed_value_text(double speed);
// A typed speed: blanks, then trailing "x" and "×" removed; none when not a number.
std::optional<double> parse_speed(std::string_view text);

}  // namespace ui::read_aloud
