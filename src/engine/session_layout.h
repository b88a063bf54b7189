// How a session reaches the layout engine.
//
// The layout module sits above this one, so the session does not call it directly: the
// program's services carry a factory of `LayoutEngine`s (session_services.h), and each
// session takes a fresh engine from it. An engine holds the per-paragraph layout cache and
// lays documents out with it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/session_state.h"

namespace doc {
struct Document;
}
namespace layout {
struct DocumentLayout;
}

namespace engine::session {

// A laid-out document, read only once built and shared.
using SharedLayout = std::shared_ptr<const layout::DocumentLayout>;

// The options the session lays a document out with.
struct LayoutSettings {
  float width = 0;  // layout width in points for the web and draft views
  ViewMode mode = ViewMode::Print;
  bool marks = false;           // formatting marks shown
  bool hide_deletions = false;  // deleted text not shown
  bool proofing = false;        // spelling and grammar marks

  friend bool operator==(const LayoutSettings&, const LayoutSettings&) = default;
};

// What a cached layout was made for.
struct LayoutKey {
  std::uint64_t revision = 0;
  float width = 0;
  ViewMode mode = ViewMode::Print;
  bool proofing = false;

  // Whether a layout made for this key serves `wanted`: same revision, view mode and
  // proofing flag, and, outside the print view, the same width.
  bool serves(const LayoutKey& wanted) const {
    return revision == wanted.revision && mode == wanted.mode && proofing == wanted.proofing &&
           (mode == ViewMode::Print || width == wanted.width);
  }
};

class LayoutEngine {
 public:
  virtual ~LayoutEngine() = default;
  // Lays the document out, reusing and refilling the per-paragraph cache. Never fails.
  virtual SharedLayout lay_out(const doc::Document& doc, const LayoutSettings& settings) = 0;
  // Empties the cache and gives back what it held, the last layout included.
  virtual void clear_cache() = 0;
};

// A new engine with an empty cache.
using LayoutEngineFactory = std::unique_ptr<LayoutEngine> (*)();

}  // namespace engine::session
