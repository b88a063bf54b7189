// Writing a generated document (prose, numbered lists, a table every third page) as an
// OpenDocument text package at 100 and 1,000 pages: every part built and compressed. Cost
// should grow linearly with pages, and stay within a small multiple of the .docx writer's
// (bench_docx_write) on the same documents.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_documents.h"
#include "odt/write.h"

namespace {

void BM_WriteOdt(benchmark::State& state) {
  const doc::Document d = bench_documents::make_document(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto package = odt::write_odt(d);
    if (!package) {
      state.SkipWithError(package.error().text.c_str());
      break;
    }
    bytes = package->size();
    benchmark::DoNotOptimize(package);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteOdt)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
