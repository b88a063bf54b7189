#include "layout/engine_adapter.h"

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "layout/document_layout.h"

namespace layout {

namespace {

// A session's engine: the paragraph cache and the last layout live as long as the session;
// each run resumes from the last one's pages where the edit allows.
class SessionEngine final : public engine::session::LayoutEngine {
 public:
  engine::session::SharedLayout lay_out(const doc::Document& d,
                                        const engine::session::LayoutSettings& settings) override {
    // When nobody else holds the last layout any more, this run takes it apart instead of
    // copying the pages and records it keeps.
    auto made = std::make_shared<DocumentLayout>(
        previous_ && previous_.use_count() == 1
            ? layout_document(d, cache_, options_of(settings), writers_, std::move(*previous_))
            : layout_document(d, cache_, options_of(settings), writers_, previous_.get()));
    previous_ = made;
    return made;
  }

  // Everything goes with its storage, the shared formats and labels too: the cache may have
  // held a long document that is gone now.
  void clear_cache() override {
    cache_ = LayoutCache{};
    previous_.reset();
  }

 private:
  LayoutCache cache_;
  ModelJsonWriters writers_ = model_json_writers();
  std::shared_ptr<DocumentLayout> previous_;  // handed out read-only
};

std::unique_ptr<engine::session::LayoutEngine> new_engine() { return std::make_unique<SessionEngine>(); }

}  // namespace

LayoutOptions options_of(const engine::session::LayoutSettings& s) {
  LayoutOptions o;
  o.width = s.width;
  o.mode = static_cast<std::uint8_t>(s.mode);
  o.marks = s.marks;
  o.no_markup = s.hide_deletions;
  o.proofing = s.proofing;
  return o;
}

engine::session::LayoutEngineFactory make_layout_engine() { return &new_engine; }

engine::session::SharedLayout layout_once(const doc::Document& document) {
  return new_engine()->lay_out(document, engine::session::LayoutSettings{});
}

std::optional<PageLayout> page_once(const doc::Document& document, std::size_t index) {
  if (!worth_windows(document)) {
    const engine::session::SharedLayout laid_out = layout_once(document);
    if (index >= laid_out->pages.size()) return std::nullopt;
    return laid_out->pages[index];
  }
  const LayoutOptions options = options_of(engine::session::LayoutSettings{});
  const ModelJsonWriters writers = model_json_writers();
  LayoutCache cache;
  if (document.has_header_or_footer()) {
    DocumentLayout run = layout_positions_and_page(document, cache, options, writers, index);
    if (index >= run.pages.size()) return std::nullopt;
    return std::move(run.pages[index]);
  }
  std::optional<PageLayout> found;
  layout_in_windows(document, cache, options, writers, 1, [&](std::size_t first, std::vector<PageLayout>&& pages) {
    if (index >= first + pages.size()) return true;
    found = std::move(pages[index - first]);
    return false;
  });
  return found;
}

PageTally count_pages(const doc::Document& document, const engine::session::LayoutSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  PageTally tally;
  LayoutCache cache;
  layout_in_windows(document, cache, options_of(settings), model_json_writers(), 1,
                    [&](std::size_t, std::vector<PageLayout>&& pages) {
                      tally.pages += pages.size();
                      return true;
                    });
  tally.layout_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return tally;
}

}  // namespace layout
