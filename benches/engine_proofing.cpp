// The proofing commands and "select.similar" on the generated document of 1,000 pages:
// listing the issues (the list stops at 500), the spelling pass from the last paragraph
// wrapping to the first, the same pass through a document whose sentences raise no issue (a
// walk over every paragraph), and selecting the runs formatted like the caret's.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string_view>

#include "base/json.h"
#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"

namespace {

constexpr std::size_t kPages = 1000;

doc::Pos end_of_last_paragraph(const doc::Document& d) {
  const std::vector<doc::Path> paths = d.para_paths(doc::StoryRef::body());
  const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), paths.back());
  return doc::Pos{doc::StoryRef::body(), paths.back(), p->text.size()};
}

// The generated document with every paragraph's first letter in upper case, so that no
// sentence start is marked.
doc::Document capitalised(doc::Document d) {
  for (std::size_t i = 0; i < d.body.size(); ++i) {
    doc::Paragraph* p = d.body.make_mut(i).para();
    if (p != nullptr && !p->text.empty()) p->text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p->text[0])));
  }
  return d;
}

void run_command(benchmark::State& state, engine::session::Session& s, std::string_view id, const doc::Pos& caret) {
  std::size_t answered = 0;
  for (auto _ : state) {
    s.selection = engine::session::Selection::caret(caret);
    const engine::session::Reply r = s.execute(id, base::Json::object());
    if (!r) {
      state.SkipWithError(r.error().fmt().c_str());
      break;
    }
    answered = r->is_array() ? r->size() : r->contains("runs") ? (*r)["runs"].get<std::size_t>() : 1;
    benchmark::DoNotOptimize(answered);
  }
  state.counters["answered"] = static_cast<double>(answered);
  state.counters["paragraphs"] = static_cast<double>(s.doc.para_paths(doc::StoryRef::body()).size());
}

void BM_ReviewIssues(benchmark::State& state) {
  engine::session::Session s(bench_documents::make_document(kPages));
  run_command(state, s, "review.issues", s.doc.story_start(doc::StoryRef::body()));
}
BENCHMARK(BM_ReviewIssues)->Unit(benchmark::kMillisecond);

void BM_SpellingFromLastPageWraps(benchmark::State& state) {
  engine::session::Session s(bench_documents::make_document(kPages));
  run_command(state, s, "review.spelling", end_of_last_paragraph(s.doc));
}
BENCHMARK(BM_SpellingFromLastPageWraps)->Unit(benchmark::kMillisecond);

void BM_SpellingThroughADocumentWithoutIssues(benchmark::State& state) {
  engine::session::Session s(capitalised(bench_documents::make_document(kPages)));
  run_command(state, s, "review.spelling", end_of_last_paragraph(s.doc));
}
BENCHMARK(BM_SpellingThroughADocumentWithoutIssues)->Unit(benchmark::kMillisecond);

void BM_SelectSimilar(benchmark::State& state) {
  engine::session::Session s(bench_documents::make_document(kPages));
  const doc::Pos middle{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(s.doc.body.size() / 2)}, 0};
  run_command(state, s, "select.similar", s.doc.clamp_pos(middle));
}
BENCHMARK(BM_SelectSimilar)->Unit(benchmark::kMillisecond);

}  // namespace
