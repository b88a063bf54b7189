// Helpers of the paste commands.
#pragma once

#include <span>
#include <vector>

#include "doc/block.h"
#include "doc/fragment.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::paste {

// The blocks as copies that share nothing with the originals: a paragraph as a paragraph, a
// table with its rows, cells and nested blocks as a table; a null block as an empty paragraph.
std::vector<doc::Block> owned_blocks(std::span<const doc::BlockPtr> blocks);

// Inserts the fragment over the selection: the selection is removed first, the pasted runs
// become tracked insertions while tracking is on, and the caret ends after the content.
CommandResult<void> paste_fragment(Session& s, doc::Fragment fragment);

}  // namespace engine::cmd::paste
