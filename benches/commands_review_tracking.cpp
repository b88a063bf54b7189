// The formatting-change pass after one editing command on generated documents of 100 to 1,000
// pages with tracking on: after "format.bold" on one word (one record made) and after a
// "text.insert" (nothing recorded). Only the pass is timed; its cost should follow the edited
// paragraph and stay flat as the document grows.
#include <benchmark/benchmark.h>

#include <string_view>

#include "base/json.h"
#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "commands/review/fmt_revisions.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

void run_pass(benchmark::State& state, std::string_view id, const base::Json& params, bool select_word) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  const doc::Document d = bench_documents::make_document(pages);
  // A paragraph in the middle of the body with a word at its start.
  std::size_t index = d.body.size() / 2;
  while (index < d.body.size() && (!d.body[index]->is_para() || d.body[index]->para()->text.size() < 8)) ++index;
  engine::session::Session s(d, program_services());
  const engine::session::CommandSpec* spec = s.registry().find(id);
  if (spec == nullptr) {
    state.SkipWithError("no such command");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.replace_document(d);
    const doc::Pos start{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(index)}, 0};
    doc::Pos end = start;
    if (select_word) end.off = 4;
    s.selection = {start, end};
    const engine::session::Reply r = s.execute(id, params);  // tracking is off: nothing recorded yet
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    s.doc.settings.trackChanges = true;
    state.ResumeTiming();
    commands::fmt_revisions::record_format_changes(s, *spec, d);
    benchmark::DoNotOptimize(s.doc.revisions.data());
  }
  state.counters["paragraphs"] = static_cast<double>(d.body.size());
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_RecordAfterBold(benchmark::State& state) {
  run_pass(state, "format.bold", base::Json::object(), true);
}
BENCHMARK(BM_RecordAfterBold)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RecordAfterInsert(benchmark::State& state) {
  run_pass(state, "text.insert", base::Json{{"text", "typed"}}, false);
}
BENCHMARK(BM_RecordAfterInsert)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
