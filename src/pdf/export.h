// The front door of PDF output: a document (laid out here, or already laid out) and the
// export options in, the bytes of a PDF file or a failure with its display text out. A face
// that cannot be embedded is retried with its text drawn as outlines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/failure.h"
#include "doc/document_fwd.h"
#include "layout/display_list.h"
#include "layout/result.h"

namespace pdf {

struct PdfExportOptions {
  std::optional<std::vector<std::size_t>> pages;  // output order; absent: every page
  std::optional<std::string> title;               // absent: the core title
  std::optional<std::string> author;              // absent: the core creator
  bool tagged = true;
  bool show_markup = false;
  bool compress = true;
};

struct PdfExportError {
  struct NoPages {
    friend bool operator==(const NoPages&, const NoPages&) = default;
  };
  struct PageOutOfRange {
    std::uint64_t page = 0;  // 1-based
    friend bool operator==(const PageOutOfRange&, const PageOutOfRange&) = default;
  };
  struct Failed {
    std::string message;
    friend bool operator==(const Failed&, const Failed&) = default;
  };

  std::variant<NoPages, PageOutOfRange, Failed> value;

  // "the document has no pages to export", "page {} does not exist", "PDF writing failed: {}".
  std::string text() const;
  base::Failure to_failure() const { return base::Failure(text()); }

  friend bool operator==(const PdfExportError&, const PdfExportError&) = default;
};

using PdfResult = std::expected<std::vector<std::uint8_t>, PdfExportError>;

// One entry of Document::bookmarks.
using BookmarkEntry = std::pair<std::string, doc::Pos>;

// The services of the layers above and beside PDF output that an export calls: the layout
// engine's document layout and page painter, and the command runtime's bookmark lookup.
struct PdfServices {
  // layout::layout_document: lays the document out with the cache and options.
  std::function<layout::DocumentLayout(const doc::Document&, layout::LayoutCache&, const layout::LayoutOptions&)>
      layout_document;
  // layout::layout_positions, layout::layout_in_windows (each from a cache of its own) and
  // layout::worth_windows: an export of every page of a document for which windows are worth
  // it lays the document out once for its pages' headers and footers and the places links
  // lead to (the fragments of the paragraphs the predicate accepts), and once more as it
  // writes them, a window at a time, so that only a few pages' paragraph layouts are held at
  // once. Otherwise, or without them, it lays the document out whole with layout_document.
  std::function<layout::DocumentLayout(const doc::Document&, const layout::LayoutOptions&,
                                       const std::function<bool(const layout::ParagraphRef&)>&)>
      layout_positions;
  std::function<bool(const doc::Document&, const layout::LayoutOptions&, std::size_t window,
                     const std::function<bool(std::size_t first, std::vector<layout::PageLayout>&& pages)>& take)>
      layout_in_windows;
  std::function<bool(const doc::Document&)> worth_windows;
  // layout::paint_page: the display list of a page in drawing order.
  std::function<layout::DisplayList(const doc::Document&, const layout::PageLayout&, const layout::PaintOptions&)>
      paint_page;
  // The bookmark lookup of the command modules: the first entry with the name, or null.
  std::function<const BookmarkEntry*(std::span<const BookmarkEntry>, std::string_view)> find_bookmark;
};

// Lays the document out (the layout lives for this call only) and exports it.
PdfResult export_pdf(const doc::Document& document, const PdfExportOptions& options, const PdfServices& services);

// Where an export streams the file as its pages are finished: `write` takes the next piece
// and `restart` drops what was written (a retry writes the file again). Each answers false
// when the output failed.
struct PdfSink {
  std::function<bool(std::string_view)> write;
  std::function<bool()> restart;
  // Told how many pages the file holds once it is whole (optional).
  std::function<void(std::size_t pages)> finished = {};
};

using PdfStatus = std::expected<void, PdfExportError>;

// export_pdf into the sink; a sink that fails gives "PDF writing failed: the output could
// not be written".
PdfStatus export_pdf_to(const doc::Document& document, const PdfExportOptions& options, const PdfServices& services,
                        const PdfSink& sink);

// Exports an existing layout of the same document.
PdfResult build_pdf_for_pages(const doc::Document& document, const layout::DocumentLayout& layout,
                              const PdfExportOptions& options, const PdfServices& services);

}  // namespace pdf
