// The edit commands: undo and redo, the clipboard and the Clipboard pane, find and replace,
// go to and the format painter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::edit {

// The 23 rows of the edit table, in table order.
std::vector<CommandSpec> commands();

// "nothing is selected" while the selection is collapsed (same story, path and offset).
std::optional<std::string> need_selection(const Session& s);
// "the Clipboard pane is empty" while the clipboard ring holds no item.
std::optional<std::string> need_clipboard_items(const Session& s);

}  // namespace engine::cmd::edit
