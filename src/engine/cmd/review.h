// The review commands: comments, change tracking and its display options, word count and
// proofing.
#pragma once

#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::review {

// The 27 rows of the review table, in table order.
std::vector<CommandSpec> commands();

}  // namespace engine::cmd::review
