// The command wrapper sits on every command's path: a cheap read-only command with no block
// and with a current block of 10,000 rows (the wrapper's own cost must stay a comparison),
// and copying and deleting a block of 1,000 and 10,000 rows (linear in rows).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string_view>

#include "base/json.h"
#include "doc/document.h"
#include "engine/session.h"

namespace {

// One paragraph per row with a block over bytes 2..6 of each.
engine::session::Session blocked_session(std::size_t rows, bool with_block) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < rows; ++i) {
    d.body.push_back(doc::share_block(doc::Paragraph::from_text("row text " + std::to_string(i), {})));
  }
  engine::session::Session s(std::move(d));
  const doc::Pos anchor{doc::StoryRef::body(), doc::Path{0}, 2};
  const doc::Pos focus{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(rows - 1)}, 6};
  s.selection = engine::session::Selection{anchor, focus};
  if (with_block) {
    std::vector<engine::session::RowRange> block_rows;
    block_rows.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      const doc::Path path{static_cast<std::uint32_t>(i)};
      block_rows.push_back({doc::Pos{doc::StoryRef::body(), path, 2}, doc::Pos{doc::StoryRef::body(), path, 6}});
    }
    s.column_selection = engine::session::ColumnSelection{anchor, focus, std::move(block_rows), 10, 40};
  }
  return s;
}

void run_cheap(benchmark::State& state, bool with_block) {
  engine::session::Session s = blocked_session(10000, with_block);
  const base::Json params = base::Json::object();
  for (auto _ : state) {
    const engine::session::Reply r = s.execute("layout.section", params);
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    benchmark::DoNotOptimize(r);
  }
}

void BM_CheapCommandNoBlock(benchmark::State& state) { run_cheap(state, false); }
BENCHMARK(BM_CheapCommandNoBlock)->Unit(benchmark::kMicrosecond);

void BM_CheapCommandWithBlockOf10000Rows(benchmark::State& state) { run_cheap(state, true); }
BENCHMARK(BM_CheapCommandWithBlockOf10000Rows)->Unit(benchmark::kMicrosecond);

void run_over_block(benchmark::State& state, std::string_view id) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const engine::session::Session model = blocked_session(rows, true);
  engine::session::Session s = blocked_session(rows, true);
  for (auto _ : state) {
    state.PauseTiming();
    // The previous round's document and clipboard are freed here, outside the timing.
    s.replace_document(model.doc);
    s.clipboard.reset();
    s.selection = model.selection;
    s.column_selection = model.column_selection;
    state.ResumeTiming();
    const engine::session::Reply r = s.execute(id, base::Json::object());
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    benchmark::DoNotOptimize(s.doc.body.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_CopyBlock(benchmark::State& state) { run_over_block(state, "edit.copy"); }
BENCHMARK(BM_CopyBlock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DeleteBlock(benchmark::State& state) { run_over_block(state, "text.delete"); }
BENCHMARK(BM_DeleteBlock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
