// Typing one character into a paragraph of a 1,000-page document through the session
// ("text.insert", the same path as a keystroke) and laying the document out again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_documents.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"

namespace {

using bench_documents::make_document;

void BM_TypeCharacterAndRelayout(benchmark::State& state) {
  engine::session::install_layout_engine(layout::make_layout_engine());
  engine::session::Session s(make_document(1000));
  benchmark::DoNotOptimize(s.layout());
  std::size_t edit = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t at = (edit * 7919) % s.doc.body.size();
    while (!s.doc.body[at]->is_para()) at = (at + 1) % s.doc.body.size();
    const std::uint64_t middle = s.doc.body[at]->para()->text.size() / 2;
    s.selection = engine::session::Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(at)}, middle});
    s.selection = engine::session::Selection::caret(s.doc.clamp_pos(s.selection.focus));
    ++edit;
    state.ResumeTiming();
    const engine::session::Reply r = s.execute("text.insert", base::Json{{"text", "x"}});
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    pages = s.layout()->pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
  engine::session::install_layout_engine(nullptr);
}
BENCHMARK(BM_TypeCharacterAndRelayout)->Unit(benchmark::kMillisecond);

}  // namespace
