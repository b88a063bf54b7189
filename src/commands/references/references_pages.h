// Page numbers for the field refresh and the generated lists, read from the session's layout:
// the page that the caret rectangle of a position lies on and the number layout gave it.
// Session thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "doc/paths.h"
#include "engine/session.h"
#include "layout/query/caret.h"
#include "layout/result.h"

namespace commands::references {

// Reads page numbers from the session's layout, laying the document out again whenever it
// changed since the last read. Unless the command says it has not changed the document yet,
// the first read raises the revision counter; unchanged paragraphs keep their cached layout.
class PageFinder {
 public:
  explicit PageFinder(Session& s, bool document_unchanged = false) : session_(s), fresh_(document_unchanged) {}

  // The next read lays the document out again (the revision counter is raised then).
  void document_changed() { stale_ = true; }

  // The page number of the position; 1 when it has no caret rectangle or no layout.
  std::uint32_t page_of(const doc::Pos& pos) {
    if (stale_) load();
    if (!layout_) return 1;
    const std::optional<layout::CaretRect> box = layout_->caret_at(pos, hint_);
    if (!box || box->page >= layout_->pages.size()) return 1;
    hint_ = static_cast<std::size_t>(box->page);
    return layout_->pages[hint_].number;
  }

 private:
  void load() {
    if (!fresh_) ++session_.revision;
    fresh_ = false;
    stale_ = false;
    layout_ = session_.layout();
  }

  Session& session_;
  engine::session::SharedLayout layout_;
  std::size_t hint_ = 0;
  bool fresh_ = false;
  bool stale_ = true;
};

}  // namespace commands::references
