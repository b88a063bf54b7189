// The caret queries of a laid-out document as the editing session reaches them through the
// installed codecs table (the engine sits below this module).
#pragma once

#include "engine/io_codecs.h"

namespace layout {

// The queries over `DocumentLayout`: caret rectangles, hit tests and caret neighbours.
engine::io::CaretQueries caret_queries();

}  // namespace layout
