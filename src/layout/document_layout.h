// The one entry point that lays a document out: sections and body blocks page by page,
// endnotes and the notes left over, headers and footers, and the index of body fragments.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"

namespace doc {
struct Document;
}

namespace layout {

// Lays the document out with the caller's cache and view options. Never fails; changes only
// the cache. The writers give the JSON text the run-wide layout key hashes.
DocumentLayout layout_document(const doc::Document& document, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers);

// The same after an edit: `previous` is a layout of an earlier state of the document made
// with the same cache (or null). Pagination resumes at the first page the changes can reach
// and takes the earlier run's later pages once a page starts as it did then; the result is
// the one a run from scratch gives.
DocumentLayout layout_document(const doc::Document& document, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers, const DocumentLayout* previous);

// The same, free to take the earlier layout apart (its pages, fragment index and record) instead
// of copying from it: for a caller that holds the only reference to `previous` and drops it
// afterwards. The result is the same.
DocumentLayout layout_document(const doc::Document& document, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers, DocumentLayout&& previous);

// The same with the document model's own JSON writers (model_json_writers()).
DocumentLayout layout_document(const doc::Document& document, LayoutCache& cache, const LayoutOptions& options);

// ---- Runs that nobody keeps (an export) ----
// Such a run lets go of each page once pagination has left it (a page is left when a block
// begins on a later page: nothing placed afterwards changes it) and lays the body out ahead
// a stretch at a time, so that it holds the paragraph layouts of a window of pages rather
// than of the whole document. It keeps nothing for a later run.

// The pages layout_document gives from scratch, with their headers and footers, but with
// bodies that keep only the line fragments of the paragraphs `keep` accepts, and those
// without their paragraph layouts; the fragment index holds only theirs. Each page's body is
// cut down as pagination leaves it.
DocumentLayout layout_positions(const doc::Document& document, LayoutCache& cache, const LayoutOptions& options,
                                const ModelJsonWriters& writers, const std::function<bool(const ParagraphRef&)>& keep);

// The same keeping no fragment but those of page `page` (from 0), whose body stays complete:
// that page as layout_document gives it from scratch, from a run that holds no other body.
DocumentLayout layout_positions_and_page(const doc::Document& document, LayoutCache& cache,
                                         const LayoutOptions& options, const ModelJsonWriters& writers,
                                         std::size_t page);

// Whether a run that lets its pages go holds much less than one that keeps them: not when the
// document's paragraph layouts all together take little, nor when one paragraph takes most of
// them (a window holds its paragraphs whole).
bool worth_windows(const doc::Document& document);

// Takes pages [first, first + pages.size()) of a run, bodies complete; false stops the run.
using PageWindowTaker = std::function<bool(std::size_t first, std::vector<PageLayout>&& pages)>;

// The pages layout_document gives from scratch, without headers and footers, handed to `take`
// in order as pagination leaves them, at least `window` pages at a time but for the last
// ones; the run keeps none. False when `take` stopped it.
bool layout_in_windows(const doc::Document& document, LayoutCache& cache, const LayoutOptions& options,
                       const ModelJsonWriters& writers, std::size_t window, const PageWindowTaker& take);

}  // namespace layout
