// The layout engine as the editing session sees it: a factory of engines that each keep a
// paragraph cache and lay documents out with it, and a document laid out once.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/session_layout.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/model_writers.h"
#include "layout/result.h"

namespace layout {

// The layout options of the session's settings.
LayoutOptions options_of(const engine::session::LayoutSettings& settings);

// A factory of session layout engines.
engine::session::LayoutEngineFactory make_layout_engine();

// The document laid out once with a fresh cache and all-default settings (print view, width 0,
// every flag off), kept nowhere: a file's first page as a picture, the interface's previews.
engine::session::SharedLayout layout_once(const doc::Document& document);

// Page `index` (from 0) of layout_once's layout, headers and footers included; none past the
// last page. A long document (worth_windows) is laid out by a run that lets every other page's
// body go: as far as that page, or to the end when the pages have headers or footers (whose
// fields count later pages). The run never holds the whole layout.
std::optional<PageLayout> page_once(const doc::Document& document, std::size_t index);

// The page count of the session's layout with these settings and the time the run took.
struct PageTally {
  std::size_t pages = 0;
  double layout_ms = 0;
};

// The pages of the document laid out with the settings, counted by a run that lets each page
// go as pagination leaves it: for a long document nobody keeps the layout of.
PageTally count_pages(const doc::Document& document, const engine::session::LayoutSettings& settings);

}  // namespace layout
