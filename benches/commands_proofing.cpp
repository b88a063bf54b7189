// The proofing commands and "select.similar" on the generated document of 1,000 pages:
// listing the issues (the list stops at 500), the spelling pass from the last paragraph
// wrapping to the first, the same pass through as many paragraphs that raise no issue (a
// walk over every paragraph), and selecting the runs formatted like the caret's.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "base/json.h"
#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

constexpr std::size_t kPages = 1000;

doc::Pos end_of_last_paragraph(const doc::Document& d) {
  const std::vector<doc::Path> paths = d.para_paths(doc::StoryRef::body());
  const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), paths.back());
  return doc::Pos{doc::StoryRef::body(), paths.back(), p->text.size()};
}

// As many paragraphs as the generated document has, each of seven clean sentences (about
// 560 bytes), so that the spelling pass walks every paragraph and finds nothing.
doc::Document without_issues(std::size_t paragraphs) {
  std::string text;
  for (int i = 0; i < 7; ++i) text += "The engine breaks paragraphs into lines and pages while shaping every run. ";
  text.pop_back();
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < paragraphs; ++i) {
    d.body.push_back(doc::share_block(doc::Paragraph::from_text(text, bench_documents::body_font())));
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
    answered = r->is_array()          ? r->size()
               : r->contains("runs") ? (*r)["runs"].get<std::size_t>()
               : r->contains("done") ? 0
                                     : 1;
    benchmark::DoNotOptimize(answered);
  }
  state.counters["answered"] = static_cast<double>(answered);  // issues, runs, or 0 when the pass is complete
  state.counters["paragraphs"] = static_cast<double>(s.doc.para_paths(doc::StoryRef::body()).size());
}

void BM_ReviewIssues(benchmark::State& state) {
  engine::session::Session s(bench_documents::make_document(kPages), program_services());
  run_command(state, s, "review.issues", s.doc.story_start(doc::StoryRef::body()));
}
BENCHMARK(BM_ReviewIssues)->Unit(benchmark::kMillisecond);

void BM_SpellingFromLastPageWraps(benchmark::State& state) {
  engine::session::Session s(bench_documents::make_document(kPages), program_services());
  run_command(state, s, "review.spelling", end_of_last_paragraph(s.doc));
}
BENCHMARK(BM_SpellingFromLastPageWraps)->Unit(benchmark::kMillisecond);

void BM_SpellingThroughADocumentWithoutIssues(benchmark::State& state) {
  const std::size_t paragraphs = bench_documents::make_document(kPages).para_paths(doc::StoryRef::body()).size();
  engine::session::Session s(without_issues(paragraphs), program_services());
  run_command(state, s, "review.spelling", end_of_last_paragraph(s.doc));
}
BENCHMARK(BM_SpellingThroughADocumentWithoutIssues)->Unit(benchmark::kMillisecond);

void BM_SelectSimilar(benchmark::State& state) {
  engine::session::Session s(bench_documents::make_document(kPages), program_services());
  const doc::Pos middle{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(s.doc.body.size() / 2)}, 0};
  run_command(state, s, "select.similar", s.doc.clamp_pos(middle));
}
BENCHMARK(BM_SelectSimilar)->Unit(benchmark::kMillisecond);

}  // namespace
