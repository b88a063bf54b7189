// Searching and replacing in a generated 1,000-page document through the session: "edit.find"
// of one common letter (the list stops at 100,000 matches) and "edit.replaceAll" of a word.
#include <benchmark/benchmark.h>

#include "base/json.h"
#include "bench_documents.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

// The document and session are built once, before the timed loop, and the same session answers
// each search.
void BM_FindCommonLetter(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  engine::session::Session s(bench_documents::make_document(pages), program_services());
  const base::Json params{{"text", "e"}};
  std::size_t count = 0;
  for (auto _ : state) {
    auto reply = s.execute("edit.find", params);
    // A failed search leaves the function at once, so neither counter is set for that run.
    if (!reply) {
      state.SkipWithError(reply.error().fmt().c_str());
      return;
    }
    // Overwritten in each round, so the counter shows the matches of one search, not a sum over
    // the iterations.
    count = (*reply)["count"].get<std::size_t>();
  }
  state.counters["matches"] = static_cast<double>(count);
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FindCommonLetter)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Replacing changes the session's document, so each round starts from a new session made from `d`;
// otherwise later rounds would search text already replaced.
void BM_ReplaceAllWord(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  const doc::Document d = bench_documents::make_document(pages);
  const base::Json params{{"text", "cache"}, {"with", "store"}, {"wholeWord", true}};
  std::size_t replaced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that the session can be destroyed below while the clock is paused; a
    // plain local would be destroyed at the end of the loop body, with the clock running.
    auto s = std::make_unique<engine::session::Session>(d, program_services());
    state.ResumeTiming();
    auto reply = s->execute("edit.replaceAll", params);
    if (!reply) {
      state.SkipWithError(reply.error().fmt().c_str());
      return;
    }
    replaced = (*reply)["replaced"].get<std::size_t>();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["replaced"] = static_cast<double>(replaced);
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ReplaceAllWord)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
