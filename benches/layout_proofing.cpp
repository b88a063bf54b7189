// Proofing costs: the first use of the built-in dictionary and patterns, spelling and grammar
// marks over every paragraph of the 1,000-page benchmark document (alone and inside a whole
// layout with proofing on), that layout with automatic hyphenation, and the suggestions for one misspelling, which answer a right
// click and must stay well within a 16 ms frame.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "doc/walk.h"
#include "layout/document_layout.h"
#include "layout/result.h"
#include "proof/dict.h"
#include "proof/hyphen.h"

namespace {

std::vector<std::string> paragraph_texts(const doc::Document& d) {
  std::vector<std::string> out;
  for (const auto& block : d.body) {
    if (block) doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) { out.push_back(p.text); });
  }
  return out;
}

void BM_DictionaryFirstUse(benchmark::State& state) {
  std::size_t entries = 0;
  for (auto _ : state) {
    const auto dict = proof::dict::load_hyphenation_dictionary(proof::hyphen::stored_dictionary());
    entries = dict ? dict->count() : 0;
    benchmark::DoNotOptimize(entries);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_DictionaryFirstUse)->Unit(benchmark::kMillisecond);

void BM_PatternsFirstUse(benchmark::State& state) {
  for (auto _ : state) {
    const auto set = proof::patterns::HyphenPatterns::parse(proof::hyphen::stored_patterns());
    benchmark::DoNotOptimize(set.patterns.size());
  }
}
BENCHMARK(BM_PatternsFirstUse)->Unit(benchmark::kMillisecond);

void BM_SpellingAndGrammarOfThousandPages(benchmark::State& state) {
  const auto texts = paragraph_texts(bench_documents::make_document(1000));
  (void)proof::hyphen::dictionary();
  std::size_t bytes = 0, marks = 0;
  for (const auto& t : texts) bytes += t.size();
  for (auto _ : state) {
    marks = 0;
    for (const auto& t : texts) marks += proof::dict::check_spelling(t).size() + proof::dict::check_grammar(t).size();
    benchmark::DoNotOptimize(marks);
  }
  state.counters["paragraphs"] = static_cast<double>(texts.size());
  state.counters["marks"] = static_cast<double>(marks);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_SpellingAndGrammarOfThousandPages)->Unit(benchmark::kMillisecond);

// The whole layout of the same document: plain, with proofing marks, with automatic
// hyphenation.
void BM_LayoutThousandPages(benchmark::State& state) {
  doc::Document d = bench_documents::make_document(1000);
  layout::LayoutOptions options;
  options.proofing = state.range(0) == 1;
  d.settings.autoHyphenation = state.range(0) == 2;
  {
    layout::LayoutCache warm;
    layout::layout_document(d, warm, options);
  }
  for (auto _ : state) {
    layout::LayoutCache cache;
    benchmark::DoNotOptimize(layout::layout_document(d, cache, options).pages.size());
  }
}
BENCHMARK(BM_LayoutThousandPages)->ArgName("plain_marks_hyphens")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SuggestTenLetters(benchmark::State& state) {
  (void)proof::hyphen::dictionary();
  std::size_t found = 0;
  for (auto _ : state) {
    found = proof::dict::suggest("Definately", 6).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["suggestions"] = static_cast<double>(found);
}
BENCHMARK(BM_SuggestTenLetters)->Unit(benchmark::kMillisecond);

}  // namespace
