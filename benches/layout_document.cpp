// Whole-document layout of generated documents of text, numbered lists and tables: from an
// empty cache at 250, 500 and 1,000 pages (the cost per page should stay flat), and the run
// after a one-paragraph edit, where every other paragraph comes from the cache: paginated
// from the start, and resumed from the previous layout (edits in the middle and at the end,
// with the median and the slowest run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdint>
#include <string>

#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"

namespace {

using bench_documents::body_font;
using bench_documents::make_document;

void BM_LayoutDocumentFromScratch(benchmark::State& state) {
  const doc::Document d = make_document(static_cast<std::size_t>(state.range(0)));
  {
    layout::LayoutCache warm;  // the font catalogue and faces load once per process
    layout::layout_document(d, warm, layout::LayoutOptions{});
  }
  std::size_t pages = 0;
  for (auto _ : state) {
    layout::LayoutCache cache;
    const layout::DocumentLayout l = layout::layout_document(d, cache, layout::LayoutOptions{});
    pages = l.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutDocumentFromScratch)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RelayoutDocumentAfterEdit(benchmark::State& state) {
  doc::Document d = make_document(1000);
  layout::LayoutCache cache;
  layout::layout_document(d, cache, layout::LayoutOptions{});
  const std::uint64_t initial = cache.misses;
  std::size_t edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t at = (edit * 7919) % d.body.size();
    while (!d.body[at]->is_para()) at = (at + 1) % d.body.size();
    doc::Paragraph* p = d.body.make_mut(at).para();
    (void)p->insert_text(p->text.size() / 2, "x", body_font());
    ++edit;
    state.ResumeTiming();
    benchmark::DoNotOptimize(layout::layout_document(d, cache, layout::LayoutOptions{}).pages.size());
  }
  state.counters["misses_per_run"] =
      static_cast<double>(cache.misses - initial) / static_cast<double>(std::max<std::size_t>(edit, 1));
}
BENCHMARK(BM_RelayoutDocumentAfterEdit)->Unit(benchmark::kMillisecond);

// Arg 0: one character typed into a paragraph in the middle of the document (a different
// one each run); arg 1: typed into the last paragraph; arg 2: a paragraph in the middle split
// in two (every later block moves by one).
void BM_ResumeLayoutAfterEdit(benchmark::State& state) {
  doc::Document d = make_document(1000);
  layout::LayoutCache cache;
  const auto writers = layout::model_json_writers();
  layout::DocumentLayout previous = layout::layout_document(d, cache, layout::LayoutOptions{}, writers, nullptr);
  std::vector<double> ms;
  std::size_t edit = 0;
  std::size_t reused = 0;
  for (auto _ : state) {
    std::size_t at = state.range(0) == 0 ? d.body.size() / 2 - 20 + (edit * 7) % 40 : d.body.size() - 1;
    while (!d.body[at]->is_para()) at = (at + d.body.size() - 1) % d.body.size();
    doc::Paragraph* p = d.body.make_mut(at).para();
    if (state.range(0) == 2) {
      auto tail = p->split_off(p->text.rfind(' ', p->text.size() / 2) + 1);
      if (tail) d.body.insert(d.body.begin() + static_cast<std::ptrdiff_t>(at) + 1, doc::share_block(std::move(*tail)));
    } else {
      (void)p->insert_text(p->text.size() / 2, "x", body_font());
    }
    ++edit;
    const auto started = std::chrono::steady_clock::now();
    layout::DocumentLayout next = layout::layout_document(d, cache, layout::LayoutOptions{}, writers, &previous);
    const auto took = std::chrono::steady_clock::now() - started;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    ms.push_back(std::chrono::duration<double, std::milli>(took).count());
    reused += next.pages_reused;
    previous = std::move(next);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
  state.counters["pages"] = static_cast<double>(previous.pages.size());
  state.counters["reused_per_run"] = static_cast<double>(reused) / static_cast<double>(std::max<std::size_t>(edit, 1));
}
BENCHMARK(BM_ResumeLayoutAfterEdit)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
