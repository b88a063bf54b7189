// The references commands of tables of contents, notes, captions and field updates.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::references {

// The 10 rows of the table-of-contents, notes and captions table, in table order.
std::vector<CommandSpec> commands();

}  // namespace engine::cmd::references
