// Writing a generated document (prose, numbered lists, a table every third page) as a
// package at 100 and 1,000 pages: building every part and compressing it. Cost should grow
// linearly with pages.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_documents.h"
#include "docx/write.h"

namespace {

void BM_WriteDocx(benchmark::State& state) {
  const doc::Document d = bench_documents::make_document(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto package = docx::write_docx(d, docx::DocxKind::Document);
    if (!package) {
      state.SkipWithError(package.error().fmt().c_str());
      break;
    }
    bytes = package->size();
    benchmark::DoNotOptimize(package);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteDocx)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
