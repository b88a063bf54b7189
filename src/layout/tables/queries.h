// The table services of a laid-out document as the table commands reach them through the
// installed codecs table (the engine sits below this module).
#pragma once

#include "engine/io_codecs.h"

namespace layout {

// Column measuring and fitting, and the table cells laid out on a page.
engine::io::TableQueries table_queries();

}  // namespace layout
