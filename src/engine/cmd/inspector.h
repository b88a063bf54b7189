// The Style Inspector commands: its pane, the styles at the selection and clearing one level of
// formatting.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::inspector {

// The 3 rows of the style-inspector table, in table order.
std::vector<CommandSpec> commands();

}  // namespace engine::cmd::inspector
