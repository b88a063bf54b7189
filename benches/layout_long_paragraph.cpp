// One paragraph of 1 and 4 MB of prose laid out from scratch, shaped on one thread and on
// every core (the time a byte of text; peak memory is measured on the program by
// hostile_inputs.py).
#include <benchmark/benchmark.h>
#include <oneapi/tbb/task_arena.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "doc/document.h"
#include "doc/para.h"
#include "layout/inline/para_layout.h"
#include "layout/inline/paragraph.h"

namespace {

// The first argument is the text size in units of 2^20 bytes, the second the thread limit, where 0
// leaves the number to TBB. {4, 1} therefore lays out at least 4,194,304 bytes on one thread.
void BM_LayOutOneLongParagraph(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const int threads = state.range(1) == 0 ? tbb::task_arena::automatic : static_cast<int>(state.range(1));
  doc::Document d;
  d.styles = doc::StyleSheet::empty();
  doc::Paragraph p;
  const char* words[] = {"layout ", "shapes ", "every ", "run, ", "then ", "breaks ", "lines. ", "AVATAR "};
  // Whole words are added until the size is reached, so the text may run up to 6 bytes over. The i
  // / 5 term shifts the word order every five words: i = 5 picks word 4 instead of 3, and the
  // sequence repeats after 40 words rather than 8.
  for (std::size_t i = 0; p.text.size() < bytes; ++i) p.text += words[(i * 7 + i / 5) % 8];
  // Added after the text is complete, because the single run takes its final size.
  p.runs.push_back({p.text.size(), bench_documents::body_font()});
  p.mark = bench_documents::body_font();
  const layout::FieldContext fields;
  const std::vector<layout::Exclusion> none;
  const layout::ParagraphContext ctx{.label = nullptr,
                                     .document = d,
                                     .fields = fields,
                                     .exclusions = none,
                                     .cell_text = nullptr,
                                     .width = 450,
                                     .equation_number_start = 0,
                                     .show_hidden = false,
                                     .hide_deleted = false,
                                     .proofing = false};
  // Parallel TBB work started inside execute keeps to this arena's limit, which is how the thread
  // argument reaches the layout code.
  tbb::task_arena arena(threads);
  std::size_t clusters = 0;
  std::size_t glyphs = 0;
  for (auto _ : state) {
    arena.execute([&] {
      // Called directly, with no layout cache passed in.
      const layout::ParagraphLayout l = layout::layout_paragraph(p, ctx);
      clusters = l.clusters.size();
      glyphs = l.glyphs.size();
      benchmark::DoNotOptimize(l.lines.size());
    });
  }
  // Uses the real text size, not the requested one, which it can slightly exceed.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.text.size()));
  state.counters["clusters"] = static_cast<double>(clusters);
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_LayOutOneLongParagraph)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
