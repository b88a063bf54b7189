// LaTeX both ways on the generated document of the benchmarks (about one page per unit), and
// the reader on hostile inputs at two sizes each: nested braces, "\item[" without its "]",
// nested environments and an input beyond the 32 MiB cut. Each hostile input should cost a
// small multiple of BM_ReadLatexOrdinary at a similar size.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench_documents.h"
#include "formats/latex.h"

namespace {

// Made once per size and kept, so the writing benchmark and written() use the same document.
// References survive later insertions into the map.
const doc::Document& document(std::size_t pages) {
  static std::map<std::size_t, doc::Document> made;
  auto found = made.find(pages);
  if (found == made.end()) found = made.emplace(pages, bench_documents::make_document(pages)).first;
  return found->second;
}

const std::string& written(std::size_t pages) {
  static std::map<std::size_t, std::string> made;
  auto found = made.find(pages);
  if (found == made.end()) found = made.emplace(pages, formats::latex::write_latex(document(pages))).first;
  return found->second;
}

// Only a view: the string must outlive the span, so a temporary may be passed only within a single
// expression.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void BM_WriteLatex(benchmark::State& state) {
  const doc::Document& d = document(static_cast<std::size_t>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string latex = formats::latex::write_latex(d);
    size = latex.size();
    benchmark::DoNotOptimize(latex.data());
  }
  state.counters["MB"] = static_cast<double>(size) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteLatex)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReadLatex(benchmark::State& state) {
  const std::string& latex = written(static_cast<std::size_t>(state.range(0)));
  // The result is a temporary destroyed at the end of the statement, so freeing it is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(formats::latex::read_latex(bytes_of(latex)));
  state.counters["MB"] = static_cast<double>(latex.size()) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * latex.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLatex)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// All the pieces come first, then equally many tails, which nests them: repeated("{", 3, "}")
// gives "{{{}}}". The doubled reserve is an estimate that suffices while the tail is no longer
// than the piece.
std::string repeated(std::string_view piece, std::size_t count, std::string_view tail = {}) {
  std::string out;
  out.reserve(piece.size() * count * (tail.empty() ? 1 : 2));
  for (std::size_t i = 0; i < count; ++i) out += piece;
  for (std::size_t i = 0; i < (tail.empty() ? 0 : count); ++i) out += tail;
  return out;
}

// Ordinary prose of about the given size, for comparison.
std::string ordinary(std::size_t bytes) {
  std::string out;
  bench_documents::Words words;
  while (out.size() < bytes) out += words.sentence(400) + " \\textbf{bold} $x^2$\n\n";
  return out;
}

// Shared by the ordinary and the hostile inputs, so their figures are computed alike and can be
// compared. The input is built before the call and stays outside the timing.
void run_reader(benchmark::State& state, const std::string& input) {
  for (auto _ : state) benchmark::DoNotOptimize(formats::latex::read_latex(bytes_of(input)));
  state.counters["MB"] = static_cast<double>(input.size()) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_ReadLatexOrdinary(benchmark::State& state) {
  static std::map<std::int64_t, std::string> inputs;
  auto& input = inputs[state.range(0)];
  // An empty string marks a size not made yet; operator[] has just created it on first use.
  if (input.empty()) input = ordinary(static_cast<std::size_t>(state.range(0)));
  run_reader(state, input);
}
BENCHMARK(BM_ReadLatexOrdinary)->Arg(200'000)->Arg(2'000'000)->Arg(33'554'432)->Unit(benchmark::kMillisecond);

void BM_ReadLatexNestedBraces(benchmark::State& state) {
  // Two bytes per level: 100,000 levels make 200,000 bytes, the same as the smallest ordinary
  // input, and 1,000,000 match the middle one.
  const std::string input = repeated("{", static_cast<std::size_t>(state.range(0)), "}");
  run_reader(state, input);
}
BENCHMARK(BM_ReadLatexNestedBraces)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ReadLatexOpenItemOptions(benchmark::State& state) {
  // Six bytes per item after a 15-byte opening, so 600,015 bytes at the smaller size. The list
  // itself is left open as well.
  const std::string input = "\\begin{itemize}" + repeated("\\item[", static_cast<std::size_t>(state.range(0)));
  run_reader(state, input);
}
BENCHMARK(BM_ReadLatexOpenItemOptions)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ReadLatexNestedEnvironments(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  // A level takes 25 bytes, 2.5 and 25 million in total, both below 32 MiB.
  const std::string input = repeated("\\begin{quote}x", n, "\\end{quote}");
  run_reader(state, input);
}
BENCHMARK(BM_ReadLatexNestedEnvironments)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ReadLatexNestedTables(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  // Each table holds the next one in the cell after "a&". At 35 bytes a level the larger input is
  // 35,000,000 bytes, slightly more than 32 MiB (33,554,432).
  const std::string input = repeated("\\begin{tabular}{l}a&", n, "\\\\\\end{tabular}");
  run_reader(state, input);
}
BENCHMARK(BM_ReadLatexNestedTables)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Beyond 32 MiB the input is cut: 40 MiB reads like 32 MiB.
void BM_ReadLatexBeyondCut(benchmark::State& state) {
  static std::string input;
  if (input.empty()) input = ordinary(40u << 20);
  // The counters use the full 40 MiB length, so compare the time per iteration, not the byte rate,
  // with BM_ReadLatexOrdinary at 33,554,432.
  run_reader(state, input);
}
BENCHMARK(BM_ReadLatexBeyondCut)->Unit(benchmark::kMillisecond);

}  // namespace
