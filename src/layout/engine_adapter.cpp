#include "layout/engine_adapter.h"

#include <memory>

#include "engine/json/compact_text.h"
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

  void clear_cache() override {
    cache_.paragraphs.clear();
    previous_.reset();
  }

 private:
  LayoutCache cache_;
  ModelJsonWriters writers_ = model_json_writers();
  std::shared_ptr<DocumentLayout> previous_;  // handed out read-only
};

std::unique_ptr<engine::session::LayoutEngine> new_engine() { return std::make_unique<SessionEngine>(); }

}  // namespace

ModelJsonWriters model_json_writers() {
  ModelJsonWriters w;
  w.style_sheet = [](const doc::StyleSheet& s, std::string& out) {
    json::compact_style_sheet(out, s);
    return true;
  };
  w.numbering = [](const doc::Numbering& n, std::string& out) {
    json::compact_numbering(out, n);
    return true;
  };
  return w;
}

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

}  // namespace layout
