// The services of a real export for the PDF tests: the layout engine's document layout and
// page painter and the commands' bookmark lookup, and, for a windowed export, its two layout
// runs, windows taken whatever the document's size.
#pragma once

#include <functional>

#include "commands/command_kit_lookup.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/paint/page.h"
#include "pdf/export.h"

namespace pdf_test {

inline pdf::PdfServices layout_services() {
  pdf::PdfServices s;
  s.layout_document = [](const doc::Document& d, layout::LayoutCache& cache, const layout::LayoutOptions& o) {
    return layout::layout_document(d, cache, o);
  };
  s.paint_page = layout::paint_page;
  s.find_bookmark = [](std::span<const pdf::BookmarkEntry> entries, std::string_view name) {
    return commands::find_bookmark(entries, name);
  };
  return s;
}

inline pdf::PdfServices windowed_layout_services() {
  pdf::PdfServices s = layout_services();
  s.layout_positions = [](const doc::Document& d, const layout::LayoutOptions& o,
                          const std::function<bool(const layout::ParagraphRef&)>& keep) {
    layout::LayoutCache cache;
    return layout::layout_positions(d, cache, o, layout::model_json_writers(), keep);
  };
  s.layout_in_windows = [](const doc::Document& d, const layout::LayoutOptions& o, std::size_t window,
                           const layout::PageWindowTaker& take) {
    layout::LayoutCache cache;
    return layout::layout_in_windows(d, cache, o, layout::model_json_writers(), window, take);
  };
  s.worth_windows = [](const doc::Document&) { return true; };
  return s;
}

}  // namespace pdf_test
