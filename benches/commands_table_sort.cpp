// "table.sort" on tables of 1,000 to 30,000 rows: a stable merge sort of the rows by one column's
// numbers, each key read once (n log n comparisons, no quadratic copying); and
// "table.deleteColumn" on the same tables (linear).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "base/json.h"
#include "doc/document.h"
#include "doc/table.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

// The generator's seed is fixed, so two calls with the same row count build the same table, which
// is what lets the benchmarks below pair a model session with a working one. Column 0 holds the
// random numbers as text, which may repeat, and column 1 holds each row's starting position.
engine::session::Session table_session(std::size_t rows) {
  doc::Document d = doc::Document::create();
  doc::Table t = doc::Table::create(rows, 2, 400);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> number(0, 1'000'000);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string key = std::to_string(number(random));
    t.rows[r].cells[0].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text(key, {}))};
    t.rows[r].cells[1].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text("row " + std::to_string(r), {}))};
  }
  // The table goes in front of whatever the new document already holds, so body index 0 in the
  // caret path below is the table.
  d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
  engine::session::Session s(std::move(d), program_services());
  s.selection = engine::session::Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0, 0, 0, 0}, 0});
  return s;
}

void BM_TableSort(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const engine::session::Session model = table_session(rows);
  engine::session::Session s = table_session(rows);
  const base::Json params{{"column", 0}};
  for (auto _ : state) {
    state.PauseTiming();
    // The last iteration left the rows sorted, so without this copy every later one would time
    // sorting rows already in order. Clearing the undo stack keeps entries from piling up across
    // iterations.
    s.doc = model.doc;
    s.selection = model.selection;
    s.history.undo_stack.clear();
    state.ResumeTiming();
    const engine::session::Reply r = s.execute("table.sort", params);
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    benchmark::DoNotOptimize(r);
  }
  // The row count is the n against which Complexity fits the times of the six sizes.
  state.SetComplexityN(static_cast<std::int64_t>(rows));
}
BENCHMARK(BM_TableSort)->Arg(1000)->Arg(2000)->Arg(3000)->Arg(10000)->Arg(20000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_TableDeleteColumn(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const engine::session::Session model = table_session(rows);
  engine::session::Session s = table_session(rows);
  for (auto _ : state) {
    state.PauseTiming();
    // The table has only two columns and each iteration deletes one, so the full table must come
    // back before the next. The command gets no parameters, so the restored caret inside the table
    // matters too.
    s.doc = model.doc;
    s.selection = model.selection;
    s.history.undo_stack.clear();
    state.ResumeTiming();
    const engine::session::Reply r = s.execute("table.deleteColumn", base::Json::object());
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(static_cast<std::int64_t>(rows));
}
BENCHMARK(BM_TableDeleteColumn)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
