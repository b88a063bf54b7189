// The document model's own compact JSON writers, as the layout key hashes them: what a run
// started by this module's own entry points (document_layout.h, engine_adapter.h) passes down.
// Plain functions; any thread.
#pragma once

#include "layout/cache/paragraph_cache.h"

namespace layout {

// The compact JSON writers of the style sheet and the numbering that the layout key hashes.
ModelJsonWriters model_json_writers();

}  // namespace layout
