// What an opened document's model holds and what copying it costs: the heap bytes a read
// leaves behind once the reader's own state is gone (counter "model_bytes"), and a deep copy
// of every body paragraph, as undo snapshots and column edits make of the paragraphs they
// touch. The package is the file named by HALCYON_BENCH_DOCX (for instance a document that
// benches/end_to_end.py kept with --keep), else the generated 1,000-page package.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "docx/read.h"
#include "docx_bench_util.h"

namespace {

const std::vector<std::uint8_t>& package() {
  static const std::vector<std::uint8_t> bytes = [] {
    if (const char* path = std::getenv("HALCYON_BENCH_DOCX")) {
      std::ifstream in(path, std::ios::binary);
      return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return docx_bench::generated().bytes;
  }();
  return bytes;
}

std::size_t heap_in_use() {
  malloc_trim(0);
  // Chunks the allocator maps on their own (large vectors and strings) count too.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_ModelBytes(benchmark::State& state) {
  std::size_t model = 0;
  std::size_t paragraphs = 0;
  std::size_t runs = 0;
  for (auto _ : state) {
    const std::size_t before = heap_in_use();
    auto document = docx::read_docx(package());
    if (!document) {
      state.SkipWithError("the package did not open");
      return;
    }
    model = heap_in_use() - before;
    paragraphs = 0;
    runs = 0;
    for (const doc::BlockPtr& b : document->body) {
      if (!b) continue;
      doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) {
        ++paragraphs;
        runs += p.runs.size();
      });
    }
  }
  state.counters["model_bytes"] = static_cast<double>(model);
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["bytes_per_paragraph"] = paragraphs > 0 ? static_cast<double>(model) / static_cast<double>(paragraphs) : 0;
}
BENCHMARK(BM_ModelBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopyEveryParagraph(benchmark::State& state) {
  auto document = docx::read_docx(package());
  if (!document) {
    state.SkipWithError("the package did not open");
    return;
  }
  std::vector<const doc::Paragraph*> paragraphs;
  for (const doc::BlockPtr& b : document->body) {
    if (b) doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) { paragraphs.push_back(&p); });
  }
  std::vector<doc::Paragraph> copies;
  copies.reserve(paragraphs.size());
  for (auto _ : state) {
    for (const doc::Paragraph* p : paragraphs) copies.push_back(*p);
    benchmark::DoNotOptimize(copies.data());
    state.PauseTiming();
    copies.clear();
    state.ResumeTiming();
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs.size());
}
BENCHMARK(BM_CopyEveryParagraph)->Unit(benchmark::kMillisecond);

}  // namespace
