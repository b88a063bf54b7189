// Typing one character into a paragraph of a 1,000-page document through the session
// ("text.insert", the same path as a keystroke) and laying the document out again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "engine/session.h"
#include "layout/result.h"
#include "program_services.h"

namespace {

using bench_documents::make_document;

void BM_TypeCharacterAndRelayout(benchmark::State& state) {
  engine::session::Session s(make_document(1000), program_services());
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
}
BENCHMARK(BM_TypeCharacterAndRelayout)->Unit(benchmark::kMillisecond);

// A one-paragraph edit in the middle of the 1,000-page document: each keystroke goes into one
// of a few paragraphs around the middle, and every edit is timed alone (the command and the
// re-layout) so that the median and the worst edit can be read besides the mean; the
// "relayout" counters are the layout run's own share.
void BM_MidDocumentEdit(benchmark::State& state) {
  engine::session::Session s(make_document(1000), program_services());
  benchmark::DoNotOptimize(s.layout());
  std::vector<std::size_t> paragraphs;
  for (std::size_t at = s.doc.body.size() / 2; paragraphs.size() < 8 && at < s.doc.body.size(); at += 3) {
    if (s.doc.body[at]->is_para()) paragraphs.push_back(at);
  }
  std::vector<double> times;
  std::vector<double> relayout;
  std::size_t edit = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    const std::size_t at = paragraphs[edit++ % paragraphs.size()];
    const std::uint64_t middle = s.doc.body[at]->para()->text.size() / 2;
    s.selection = engine::session::Selection::caret(
        s.doc.clamp_pos(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(at)}, middle}));
    const auto started = std::chrono::steady_clock::now();
    const engine::session::Reply r = s.execute("text.insert", base::Json{{"text", "x"}});
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    const engine::session::SharedLayout laid_out = s.layout();
    pages = laid_out->pages.size();
    relayout.push_back(laid_out->layout_ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1e3);
    benchmark::DoNotOptimize(pages);
  }
  std::sort(times.begin(), times.end());
  std::sort(relayout.begin(), relayout.end());
  state.counters["pages"] = static_cast<double>(pages);
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
    state.counters["relayout_median_ms"] = relayout[relayout.size() / 2];
    state.counters["relayout_worst_ms"] = relayout.back();
  }
}
BENCHMARK(BM_MidDocumentEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
