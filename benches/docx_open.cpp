// Opening a large generated package (about 1,000 pages of text) against the floor of only
// inflating its parts and tokenising their XML.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doc/document.h"
#include "docx/package.h"
#include "docx/read.h"
#include "docx/xml.h"
#include "docx_bench_util.h"

namespace {

using docx_bench::generated;
using docx_bench::kPages;
using docx_bench::kParagraphsPerPage;

// The floor: open the archive (inflating every part) and tokenise every XML part.
void BM_InflateAndTokenise(benchmark::State& state) {
  const auto& bytes = generated().bytes;
  for (auto _ : state) {
    auto pkg = docx::package::open(bytes);
    if (!pkg) {
      state.SkipWithError("open failed");
      break;
    }
    for (const auto& [name, data] : pkg->parts()) {
      if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
      auto tree = docx::parse_xml_part(*data);
      benchmark::DoNotOptimize(tree);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * generated().inflated);
}
BENCHMARK(BM_InflateAndTokenise)->Unit(benchmark::kMillisecond);

void BM_OpenDocx(benchmark::State& state) {
  const auto& bytes = generated().bytes;
  for (auto _ : state) {
    auto doc = docx::read_docx(bytes);
    if (!doc || doc->body.size() != kPages * kParagraphsPerPage) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * generated().inflated);
}
BENCHMARK(BM_OpenDocx)->Unit(benchmark::kMillisecond);

}  // namespace
