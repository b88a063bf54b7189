// The Design tab commands: themes, style sets, paragraph spacing, watermark, page colour and
// page borders.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::design {

// The 10 rows of the design table, in table order.
std::vector<CommandSpec> commands();

}  // namespace engine::cmd::design
