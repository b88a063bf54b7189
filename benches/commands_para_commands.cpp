// Paragraph commands over whole generated documents of 100 to 1,000 pages: sorting every
// body paragraph (tables taken out), applying a style to every paragraph and toggling bullets over all of them
// (each run on a fresh copy; the cost per page should stay flat).
#include <benchmark/benchmark.h>

#include <string_view>

#include "base/json.h"
#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

void run_over_body(benchmark::State& state, std::string_view id, const base::Json& params,
                   bool paragraphs_only = false) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  doc::Document d = bench_documents::make_document(pages);
  if (paragraphs_only) std::erase_if(d.body, [](const doc::BlockPtr& b) { return b->is_table(); });
  engine::session::Session s(d, program_services());
  for (auto _ : state) {
    state.PauseTiming();
    s.replace_document(d);
    s.selection = {d.story_start(doc::StoryRef::body()), d.story_end(doc::StoryRef::body())};
    state.ResumeTiming();
    const engine::session::Reply r = s.execute(id, params);
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    benchmark::DoNotOptimize(s.doc.body.data());
  }
  state.counters["paragraphs"] = static_cast<double>(d.body.size());
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_SortParagraphs(benchmark::State& state) { run_over_body(state, "para.sort", base::Json::object(), true); }
BENCHMARK(BM_SortParagraphs)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ApplyHeadingStyle(benchmark::State& state) {
  run_over_body(state, "para.style", base::Json{{"style", "Heading 2"}});
}
BENCHMARK(BM_ApplyHeadingStyle)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ToggleBullets(benchmark::State& state) { run_over_body(state, "para.bullets", base::Json::object()); }
BENCHMARK(BM_ToggleBullets)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
