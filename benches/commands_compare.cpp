// "review.compare" of two generated documents of 4,000 paragraphs each, one paragraph in ten
// changed by one word: one paragraph diff at the full 4,000 by 4,000 table, then a word diff
// per changed pair. The peak resident size is reported as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "base/json.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

constexpr int kParagraphs = 4000;

std::string text(bool revised) {
  std::string out;
  for (int i = 0; i < kParagraphs; ++i) {
    out += "Paragraph " + std::to_string(i) + " of the generated report says what it says";
    if (i % 10 == 5) out += revised ? " today" : " yesterday";
    out += '\n';
  }
  out.pop_back();
  return out;
}

void BM_Compare4000Paragraphs(benchmark::State& state) {
  const doc::Document current = doc::Document::from_text(text(false));
  const base::Json params{{"text", text(true)}};
  for (auto _ : state) {
    state.PauseTiming();
    engine::session::Session s{doc::Document(current), program_services()};
    state.ResumeTiming();
    auto reply = s.execute("review.compare", params);
    if (!reply || (*reply)["changes"] != kParagraphs / 10) state.SkipWithError("compare failed");
    benchmark::DoNotOptimize(s.doc.body.size());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Compare4000Paragraphs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
