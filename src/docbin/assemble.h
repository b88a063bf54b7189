// Block assembly: a story's flat paragraph list becomes its block list, runs of table
// paragraphs becoming tables with rows and cells (fitted to the model's limits, which the read
// is told of: base::note_read_change). Any thread.
#pragma once

#include <vector>

#include "doc/blocks.h"
#include "docbin/story.h"

namespace docbin {

doc::Blocks assemble_blocks(std::vector<StoryParagraph> paragraphs);

}  // namespace docbin
