// The view commands (formatting marks, document views, ruler, gridlines, panes, zoom, windows,
// the view state) and the Read Aloud commands that drive the speech engine.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::view {

// The 24 rows of the view table, in table order.
std::vector<CommandSpec> commands();

// The 9 rows of the Read Aloud table, in table order; the last table of the
// registry.
std::vector<CommandSpec> read_aloud_commands();

}  // namespace engine::cmd::view
