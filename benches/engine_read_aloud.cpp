// Collecting the sentences Read Aloud starts with, from the top of generated documents of 100
// and 1,000 pages (the cost per page should stay flat; the list stops at 20,000 sentences).
#include <benchmark/benchmark.h>

#include <optional>

#include "bench_documents.h"
#include "doc/document.h"
#include "engine/speech.h"

namespace {

void BM_CollectSentences(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  const doc::Document d = bench_documents::make_document(pages);
  const doc::Pos start = d.story_start(doc::StoryRef::body());
  std::size_t count = 0;
  for (auto _ : state) {
    const auto list = engine::speech::collect_sentences(d, start, std::nullopt, true);
    count = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["sentences"] = static_cast<double>(count);
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_CollectSentences)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
