// The one entry point that lays a document out: sections and body blocks page by page,
// endnotes and the notes left over, headers and footers, and the index of body fragments.
#pragma once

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

}  // namespace layout
