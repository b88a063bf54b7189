// The keyboard of the page view: typing, clipboard events, input-method text and key presses
// turned into commands run through the App. A few keys are fixed here (the clipboard, the
// equation-editing keys, Escape); every other key press becomes a shortcut text such as
// "Mod+Shift+E" and runs the command the registry lists with it. Interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::keys {

// The name a toolkit key has in shortcut texts; none for keys that take part in none.
std::optional<std::string_view> key_name(std::string_view key);

// "Mod+" (command key) or "Ctrl+", then "Alt+", then "Shift+" when `with_shift`, then the name.
std::string shortcut_text(const toolkit::Modifiers& modifiers, std::string_view name, bool with_shift);

// Runs the command listed under the key's shortcut; Shift falls back to the shortcut without
// it for "caret." commands, which then extend the selection. Whether a command ran.
bool run_shortcut(App& app, std::string_view key, const toolkit::Modifiers& modifiers);

// The frame's events while the page view has keyboard focus.
void handle_canvas_keys(App& app, toolkit::Context& ctx);

// Shortcuts with the command key and a few function keys while the focus is elsewhere.
void handle_global_shortcuts(App& app, toolkit::Context& ctx);

}  // namespace ui::keys
