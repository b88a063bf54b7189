// The layout engine as the editing session sees it: a factory of engines that each keep a
// paragraph cache and lay documents out with it, and a document laid out once.
#pragma once

#include "engine/session_layout.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"

namespace layout {

// The compact JSON writers of the style sheet and the numbering that the layout key hashes.
ModelJsonWriters model_json_writers();

// The layout options of the session's settings.
LayoutOptions options_of(const engine::session::LayoutSettings& settings);

// A factory of session layout engines.
engine::session::LayoutEngineFactory make_layout_engine();

// The document laid out once with a fresh cache and all-default settings (print view, width 0,
// every flag off), kept nowhere: a file's first page as a picture, the interface's previews.
engine::session::SharedLayout layout_once(const doc::Document& document);

}  // namespace layout
