// The JSON form of a generated document (prose, numbered lists, a table every third page)
// at 100 and 1,000 pages: writing it as a save does, and reading the text back. Cost should
// grow linearly with pages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "bench_documents.h"
#include "engine/io.h"
#include "engine/json/doc_reader.h"

namespace {

void BM_WriteJsonDocument(benchmark::State& state) {
  const doc::Document d = bench_documents::make_document(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = engine::io::serialize(engine::io::Codecs{}, "bench.json", d);
    if (!text) {
      state.SkipWithError(text.error().text.c_str());
      break;
    }
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteJsonDocument)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadJsonDocument(benchmark::State& state) {
  const doc::Document d = bench_documents::make_document(static_cast<std::size_t>(state.range(0)));
  const auto text = engine::io::serialize(engine::io::Codecs{}, "bench.json", d);
  if (!text) {
    state.SkipWithError(text.error().text.c_str());
    return;
  }
  const std::string_view view(reinterpret_cast<const char*>(text->data()), text->size());
  for (auto _ : state) {
    auto read = json::from_text_document(view);
    if (!read || read->body.size() != d.body.size()) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_ReadJsonDocument)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
