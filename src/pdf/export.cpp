#include "pdf/export.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <new>
#include <unordered_set>

#include "doc/document.h"
#include "pdf/builder.h"
#include "pdf/log.h"
#include "pdf/page_feed.h"

namespace pdf {
namespace {

constexpr std::size_t kMaxOutlineFaces = 32;
// Pages a windowed export's second layout run hands over at a time.
constexpr std::size_t kWindowPages = 16;

PdfResult failed(std::string message) {
  return std::unexpected(PdfExportError{PdfExportError::Failed{std::move(message)}});
}

// Makes the page feed of one build from its selection; `retry` is set for every build after
// the first. Null: the layout's pages by selection.
using FeedMaker = std::function<std::unique_ptr<PageFeed>(std::span<const std::size_t> selection, bool retry)>;

// Builds the file, in memory or into the sink, drawing the text of faces that cannot be
// embedded as outlines. With `every_page_fed` the pages are all those the feed gives, however
// many; else the selection is of the layout's pages.
PdfResult build_with_retries(const doc::Document& document, const layout::DocumentLayout& layout,
                             const PdfExportOptions& options, const PdfServices& services, const PdfSink* sink,
                             const FeedMaker& make_feed = {}, bool every_page_fed = false) {
  std::vector<std::size_t> selection;
  if (every_page_fed) {
    // No selection: the build takes the feed's pages as they come.
  } else if (options.pages) {
    for (std::size_t index : *options.pages) {
      if (index >= layout.pages.size()) {
        return std::unexpected(PdfExportError{PdfExportError::PageOutOfRange{index + 1ull}});
      }
    }
    selection = *options.pages;
  } else {
    selection.reserve(layout.pages.size());
    for (std::size_t i = 0; i < layout.pages.size(); ++i) selection.push_back(i);
  }
  if (selection.empty() && !every_page_fed) return std::unexpected(PdfExportError{PdfExportError::NoPages{}});
  if (!services.paint_page) return failed("no page painter was given");
  if (!services.find_bookmark) return failed("no bookmark lookup was given");

  OutlineFaces outline_faces;
  for (bool first = true;; first = false) {
    gen::ByteSink pieces;
    if (sink != nullptr) {
      if (!first && !sink->restart()) return failed("the output could not be written");
      pieces = sink->write;
    }
    const std::unique_ptr<PageFeed> feed = make_feed ? make_feed(selection, !first) : nullptr;
    BuildOutcome outcome = build_pdf_document(document, layout, options, selection, outline_faces, services,
                                              std::move(pieces), feed.get());
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&outcome.value)) {
      if (sink != nullptr && sink->finished) sink->finished(outcome.pages);
      return std::move(*bytes);
    }
    if (auto* error = std::get_if<PdfExportError>(&outcome.value)) return std::unexpected(std::move(*error));
    if (auto* final_failure = std::get_if<BuildOutcome::FinalFailure>(&outcome.value)) {
      return failed(std::move(final_failure->message));
    }
    auto& font_failure = std::get<BuildOutcome::FontFailure>(outcome.value);
    if (outline_faces.size() >= kMaxOutlineFaces || !outline_faces.insert(font_failure.face_id).second) {
      return failed(std::move(font_failure.message));
    }
    log::warn(fmt::format("PDF: {}; its text is drawn as outlines", font_failure.message));
  }
}

// What `run` returns, or a failure telling what it threw.
template <class Run>
PdfResult failing_as_value(Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return failed("out of memory");
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (...) {
    return failed("unexpected error");
  }
}

}  // namespace

std::string PdfExportError::text() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, NoPages>) {
          return "the document has no pages to export";
        } else if constexpr (std::is_same_v<T, PageOutOfRange>) {
          return fmt::format("page {} does not exist", v.page);
        } else {
          return fmt::format("PDF writing failed: {}", v.message);
        }
      },
      value);
}

PdfResult build_pdf_for_pages(const doc::Document& document, const layout::DocumentLayout& layout,
                              const PdfExportOptions& options, const PdfServices& services) {
  return failing_as_value([&] { return build_with_retries(document, layout, options, services, nullptr); });
}

namespace {

// Whether a paragraph holds a bookmark, which links may lead to.
std::function<bool(const layout::ParagraphRef&)> bookmarked_paragraphs(const doc::Document& document) {
  auto refs = std::make_shared<std::unordered_set<layout::ParagraphRef, layout::ParagraphRefHash>>();
  for (const auto& [name, pos] : document.bookmarks()) {
    layout::ParagraphRef ref{pos.story, pos.path};
    if (ref.path.empty()) ref.path = doc::Path{0};
    refs->insert(std::move(ref));
  }
  return [refs](const layout::ParagraphRef& ref) { return refs->contains(ref); };
}

// Whether no page needs what the pages after it settle: no header or footer (whose fields
// count the pages of the document and of the section) and no bookmark (a place links lead
// to, ahead as well as back). The pages are then written as one layout run hands them over.
bool pages_stand_alone(const doc::Document& document) {
  return !document.has_header_or_footer() && document.bookmarks().empty();
}

// Every page in order, laid out a window at a time. With `places`, the places of the whole
// document first (its pages need what later pages settle: see pages_stand_alone), then the
// pages again a window at a time; without, one layout run hands every page over as it goes.
PdfResult build_in_windows(const doc::Document& document, const PdfExportOptions& options,
                           const PdfServices& services, const PdfSink* sink, const layout::LayoutOptions& layout_options,
                           bool places) {
  const layout::DocumentLayout positions =
      places ? services.layout_positions(document, layout_options, bookmarked_paragraphs(document))
             : layout::DocumentLayout{};
  const FeedMaker windows = [&](std::span<const std::size_t>, bool) {
    return std::make_unique<WindowFeed>(
        places ? &positions : nullptr,
        [&](const PageWindowTaker& take) {
          return services.layout_in_windows(document, layout_options, kWindowPages, take);
        },
        kWindowPages);
  };
  return build_with_retries(document, positions, options, services, sink, windows, !places);
}

// The whole document laid out at once. When every page is exported in order, each is written
// once: its paragraph layouts go once it is written, and a retry lays the document out again.
PdfResult build_whole(const doc::Document& document, const PdfExportOptions& options, const PdfServices& services,
                      const PdfSink* sink, const layout::LayoutOptions& layout_options) {
  const auto lay_out = [&] {
    layout::LayoutCache cache;
    return services.layout_document(document, cache, layout_options);
  };
  layout::DocumentLayout laid_out = lay_out();
  const FeedMaker dropping = [&](std::span<const std::size_t> selection, bool retry) -> std::unique_ptr<PageFeed> {
    if (options.pages) return nullptr;
    if (retry) laid_out = lay_out();
    return std::make_unique<LayoutFeed>(laid_out, selection, &laid_out);
  };
  return build_with_retries(document, laid_out, options, services, sink, dropping);
}

PdfResult lay_out_and_build(const doc::Document& document, const PdfExportOptions& options,
                            const PdfServices& services, const PdfSink* sink) {
  if (!services.layout_document) return failed("no layout engine was given");
  layout::LayoutOptions layout_options;
  layout_options.width = 0;
  layout_options.no_markup = !options.show_markup;
  const bool windows = !options.pages && services.layout_positions && services.layout_in_windows &&
                       services.worth_windows && services.worth_windows(document);
  return failing_as_value([&] {
    if (!windows) return build_whole(document, options, services, sink, layout_options);
    return build_in_windows(document, options, services, sink, layout_options, !pages_stand_alone(document));
  });
}

}  // namespace

PdfResult export_pdf(const doc::Document& document, const PdfExportOptions& options, const PdfServices& services) {
  return lay_out_and_build(document, options, services, nullptr);
}

PdfStatus export_pdf_to(const doc::Document& document, const PdfExportOptions& options, const PdfServices& services,
                        const PdfSink& sink) {
  if (!sink.write || !sink.restart) return std::unexpected(PdfExportError{PdfExportError::Failed{"no output was given"}});
  PdfResult made = lay_out_and_build(document, options, services, &sink);
  if (!made) return std::unexpected(std::move(made.error()));
  return {};
}

}  // namespace pdf
