// Paragraph layout of a generated 1,000-page text document: every paragraph laid out from
// an empty cache, and the run after a one-paragraph edit, where all other paragraphs come
// from the cache.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"
#include "layout_bench_util.h"

namespace {

using layout_bench::lay_out;

// Deterministic prose: words of varied length with punctuation, paragraphs of about seven
// lines at the text width.
doc::Document make_document(std::size_t paragraphs) {
  static const char* const kWords[] = {
      "the",     "layout",  "engine",    "breaks",  "paragraphs", "into",     "lines",  "and",
      "pages",   "while",   "shaping",   "every",   "run",        "of",       "text",   "with",
      "fonts",   "found",   "through",   "family",  "resolution", "fallback", "kerning", "a",
      "document", "opens",  "quickly",   "editing", "one",        "word",     "re-lays", "only",
      "its",     "own",     "paragraph", "because", "the",        "cache",    "keeps",  "others"};
  constexpr std::size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
  doc::Document d = doc::Document::create();
  d.body.clear();
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < paragraphs; ++i) {
    std::string text;
    while (text.size() < 560) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      if (!text.empty()) text += seed % 11 == 0 ? ", " : " ";
      text += kWords[seed % kCount];
    }
    text += ".";
    d.body.push_back(doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{})));
  }
  return d;
}

// 6,600 paragraphs of seven lines fill about 1,000 pages of 46 lines.
constexpr std::size_t kParagraphs = 6600;

void BM_LayoutThousandPages(benchmark::State& state) {
  const doc::Document d = make_document(kParagraphs);
  {
    layout::LayoutCache warm;  // the font catalogue and faces load once per process
    lay_out(d, warm);
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    layout::LayoutCache cache;
    lines = lay_out(d, cache);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["pages_at_46_lines"] = static_cast<double>(lines) / 46.0;
}
BENCHMARK(BM_LayoutThousandPages)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterOneParagraphEdit(benchmark::State& state) {
  doc::Document d = make_document(kParagraphs);
  layout::LayoutCache cache;
  lay_out(d, cache);
  std::size_t edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc::Paragraph* p = d.body.make_mut(edit % d.body.size()).para();
    (void)p->insert_text(p->text.size() / 2, "x", doc::CharProps{});
    ++edit;
    state.ResumeTiming();
    benchmark::DoNotOptimize(lay_out(d, cache));
  }
  state.counters["misses"] = static_cast<double>(cache.misses);
}
BENCHMARK(BM_RelayoutAfterOneParagraphEdit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
