// The citation, bibliography, index, table-of-authorities and cross-reference commands.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::citations {

// The 14 rows of the citations table, in table order.
std::vector<CommandSpec> commands();

}  // namespace engine::cmd::citations
