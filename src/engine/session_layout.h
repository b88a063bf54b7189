// How a session reaches the layout engine.
//
// The layout module sits above this one, so the session does not call it directly: the
// program installs a factory of `LayoutEngine`s once at start-up (`install_layout_engine`),
// and each session and `layout_once` take a fresh engine from it. An engine holds the
// per-paragraph layout cache and lays documents out with it. Until a factory is installed a
// session has no layout to give: `Session::layout` and `layout_once` answer null.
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
  // Removes every per-paragraph entry of the cache.
  virtual void clear_cache() = 0;
};

using LayoutEngineFactory = std::unique_ptr<LayoutEngine> (*)();

// Sets the factory for sessions made from now on (null removes it). Thread-safe.
void install_layout_engine(LayoutEngineFactory factory);
// A new engine with an empty cache, or null when no factory is installed.
std::unique_ptr<LayoutEngine> new_layout_engine();

// Lays the document out once with a fresh cache and all-default settings (print view, width
// 0, every flag off), without caching; null when no layout engine is installed.
SharedLayout layout_once(const doc::Document& doc);

}  // namespace engine::session
