// Whole-document layout of generated documents of text, numbered lists and tables: from an
// empty cache at 250, 500 and 1,000 pages (the cost per page should stay flat), and the run
// after a one-paragraph edit, where every other paragraph comes from the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "layout/document_layout.h"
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

}  // namespace
