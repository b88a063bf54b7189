// The recent-symbol list of the interface state: the symbols inserted last, newest first, at
// most 20, no two with the same character and font. The Symbol drop-down and the Symbol dialog
// both add to it, and only after "insert.symbol" succeeded. Interface thread.
#pragma once

#include <string_view>
#include <vector>

#include "ui/ui_state.h"

namespace ui {
class App;
}

namespace ui::dialogs_insert {

// Moves (ch, font) to the front of `recent`, or adds it there, and keeps at most 20 entries.
void push_recent_symbol(std::vector<RecentSymbol>& recent, std::string_view ch, std::string_view font);

// The same on the `App`'s interface state, which the settings file keeps.
void remember_recent_symbol(App& app, std::string_view ch, std::string_view font);

}  // namespace ui::dialogs_insert
