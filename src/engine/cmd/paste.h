// Helpers of the paste commands.
#pragma once

#include <span>
#include <vector>

#include "doc/block.h"

namespace engine::cmd::paste {

// The blocks as copies that share nothing with the originals: a paragraph as a paragraph, a
// table with its rows, cells and nested blocks as a table; a null block as an empty paragraph.
std::vector<doc::Block> owned_blocks(std::span<const doc::BlockPtr> blocks);

}  // namespace engine::cmd::paste
