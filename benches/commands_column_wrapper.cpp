// The command wrapper sits on every command's path: a cheap read-only command with no block
// and with a current block of 10,000 rows (the wrapper's own cost must stay a comparison),
// and copying and deleting a block of 1,000 and 10,000 rows (linear in rows). The block
// commands run warm (the same rows again and again, so 1,000 rows stay in the core's cache
// and 10,000 do not) and side by side from swept caches, as when a command follows other
// work: the fair ratio of the two sizes, and one that a busy machine moves little.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

// One paragraph per row with a block over bytes 2..6 of each.
engine::session::Session blocked_session(std::size_t rows, bool with_block) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < rows; ++i) {
    d.body.push_back(doc::share_block(doc::Paragraph::from_text("row text " + std::to_string(i), {})));
  }
  engine::session::Session s(std::move(d), program_services());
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

// A block command over a copy of `model`, made ready outside the timing: the previous
// round's document and clipboard are freed there.
struct BlockRound {
  engine::session::Session model;
  engine::session::Session s;

  explicit BlockRound(std::size_t rows) : model(blocked_session(rows, true)), s(blocked_session(rows, true)) {}

  void reset() {
    s.replace_document(model.doc);
    s.clipboard.reset();
    s.selection = model.selection;
    s.column_selection = model.column_selection;
  }
  bool run(std::string_view id) {
    const engine::session::Reply r = s.execute(id, base::Json::object());
    benchmark::DoNotOptimize(s.doc.body.data());
    return static_cast<bool>(r);
  }
};

void run_over_block(benchmark::State& state, std::string_view id) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  BlockRound round(rows);
  for (auto _ : state) {
    state.PauseTiming();
    round.reset();
    state.ResumeTiming();
    if (!round.run(id)) state.SkipWithError("the block command failed");
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_CopyBlock(benchmark::State& state) { run_over_block(state, "edit.copy"); }
BENCHMARK(BM_CopyBlock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DeleteBlock(benchmark::State& state) { run_over_block(state, "text.delete"); }
BENCHMARK(BM_DeleteBlock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Writes a buffer larger than the last-level cache, so what a command reads next comes from memory.
void sweep_caches() {
  static std::vector<unsigned char> buffer(std::size_t{64} << 20);
  for (std::size_t i = 0; i < buffer.size(); i += 64) ++buffer[i];
  benchmark::ClobberMemory();
}

// The cost per 10x rows: each round runs the command on 1,000 and on 10,000 rows, each after
// a cache sweep, so both sizes meet the same machine; "per10xRows" is the time ratio.
void run_per_10x_rows(benchmark::State& state, std::string_view id) {
  BlockRound small(1000);
  BlockRound large(10000);
  using Clock = std::chrono::steady_clock;
  Clock::duration small_time{};
  Clock::duration large_time{};
  for (auto _ : state) {
    for (BlockRound* round : {&small, &large}) {
      round->reset();
      sweep_caches();
      const Clock::time_point start = Clock::now();
      if (!round->run(id)) state.SkipWithError("the block command failed");
      (round == &small ? small_time : large_time) += Clock::now() - start;
    }
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["ms1000"] = ms(small_time);
  state.counters["ms10000"] = ms(large_time);
  state.counters["per10xRows"] = ms(large_time) / ms(small_time);
}

void BM_CopyBlockPer10xRows(benchmark::State& state) { run_per_10x_rows(state, "edit.copy"); }
BENCHMARK(BM_CopyBlockPer10xRows)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_DeleteBlockPer10xRows(benchmark::State& state) { run_per_10x_rows(state, "text.delete"); }
BENCHMARK(BM_DeleteBlockPer10xRows)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
