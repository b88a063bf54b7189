// Equation layout in paragraphs: a document of display equations (fourteen common formulas
// repeated) laid out from an empty cache at several sizes, which must grow linearly, and the
// run after one equation paragraph is edited, where every other paragraph comes from the cache.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/math.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"
#include "layout_bench_util.h"

namespace {

using layout_bench::lay_out;

// Both benchmarks pick entries by index modulo the array size, so formulas can be added or removed
// freely, but the mix of the documents and their timings then changes.
constexpr std::array<std::string_view, 14> kFormulas{
    "a^2+b^2=c^2",
    "A=πr^2",
    "x=(−b±√(b^2−4ac))/2a",
    "(x+a)^n=∑_(k=0)^n▒〖(n¦k) x^k a^(n−k)〗",
    "(1+x)^n=1+nx/1!+(n(n−1)x^2)/2!+⋯",
    "e^(iπ)+1=0",
    "f'(x)=lim┬(h→0)〖(f(x+h)−f(x))/h〗",
    "e^x=1+x/1!+x^2/2!+x^3/3!+⋯,  −∞<x<∞",
    "∫_(−∞)^∞▒e^(−x^2) dx=√π",
    "f(x)=a_0+∑_(n=1)^∞▒〖(a_n cos⁡〖nπx/L〗+b_n sin⁡〖nπx/L〗)〗",
    "sin⁡α±sin⁡β=2 sin⁡〖1/2(α±β)〗 cos⁡〖1/2(α∓β)〗",
    "cos⁡α+cos⁡β=2 cos⁡〖1/2(α+β)〗 cos⁡〖1/2(α−β)〗",
    "f(x)=1/(σ√(2π)) e^(−(x−μ)^2/(2σ^2))",
    "P(A|B)=(P(B|A)P(A))/P(B)",
};

// Builds a paragraph holding a single display equation. The equation carries its linear text and
// the nodes parsed from it, so both must come from the same string.
doc::Paragraph equation_paragraph(std::string_view linear) {
  doc::Paragraph p = doc::Paragraph::from_text("", doc::CharProps{});
  doc::InlineObject::Equation eq;
  // Copied into an owned string, since the edit benchmark passes a view of a temporary.
  eq.linear = std::string(linear);
  eq.display = true;
  doc::Math m;
  m.nodes = doc::MNode::parse_linear(linear);
  eq.math = std::move(m);
  (void)p.insert_object(0, eq, doc::CharProps{});
  return p;
}

// The body is cleared first so that it holds exactly one block for each equation. Index 14 wraps
// to formula 0; with 500 equations the first ten formulas occur 36 times and the other four 35
// times.
doc::Document make_document(std::size_t equations) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < equations; ++i) {
    d.body.push_back(doc::share_block(equation_paragraph(kFormulas[i % kFormulas.size()])));
  }
  return d;
}

void BM_LayoutEquationDocument(benchmark::State& state) {
  const doc::Document d = make_document(static_cast<std::size_t>(state.range(0)));
  {
    layout::LayoutCache warm;  // fonts and math tables load once per process
    lay_out(d, warm);
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    // A new cache for every iteration keeps results of the previous one from being reused.
    layout::LayoutCache cache;
    lines = lay_out(d, cache);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["per_equation_us"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutEquationDocument)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterOneEquationEdit(benchmark::State& state) {
  doc::Document d = make_document(2000);
  layout::LayoutCache cache;
  lay_out(d, cache);
  std::size_t edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Steps of 7 share no factor with 2,000, so every paragraph is edited once before one comes
    // round again: edit 286 lands on 2002 % 2000 = 2. The appended edit number keeps the texts
    // distinct, as edits 0 and 14 both take formula 0 but end in "+0" and "+14".
    const std::size_t i = (edit * 7) % d.body.size();
    *d.body.make_mut(i).para() = equation_paragraph(std::string(kFormulas[edit % kFormulas.size()]) + "+" +
                                                    std::to_string(edit));
    ++edit;
    state.ResumeTiming();
    // The timed run still walks all 2,000 paragraphs, so it includes the cache lookups as well as
    // the one new equation.
    benchmark::DoNotOptimize(lay_out(d, cache));
  }
  state.counters["misses"] = static_cast<double>(cache.misses);
}
BENCHMARK(BM_RelayoutAfterOneEquationEdit)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so another file linked into the same executable must not define one too.
BENCHMARK_MAIN();
