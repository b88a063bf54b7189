// "references.updateFields" on a generated document of about 1,000 pages holding a table of
// contents over 300 headings, 300 figure captions with a table of figures, an index of 500
// marked terms and 200 citations with a bibliography. The session's layout engine is wrapped
// so that the counters split the time between laying out and the refresh passes.
//
// "Warm" updates the same session again and again (the paragraph cache holds the unchanged
// paragraphs, as when a user presses F9 twice); "Cold" starts each update in a new session,
// so its first layout fills the cache.
//
// "AddFootnote" adds one note of about a kilobyte to a document of 3,000 paragraphs that
// already holds 10 or 3,000 of them, added one by one through the command as an agent adds
// them (so the undo history is full as well): the cost of one more note does not grow with
// the notes there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "base/json.h"
#include "bench_documents.h"
#include "doc/document.h"
#include "engine/session.h"
#include "engine/session_layout.h"
#include "layout/result.h"
#include "program_services.h"

namespace {

using engine::session::LayoutEngine;
using engine::session::LayoutSettings;
using engine::session::Session;
using engine::session::SharedLayout;

constexpr std::size_t kPages = 1090;  // units of about one page: 1,000 pages with the lists
constexpr std::size_t kHeadings = 300;
constexpr std::size_t kCaptions = 300;
constexpr std::size_t kIndexTerms = 500;
constexpr std::size_t kCitations = 200;
constexpr std::size_t kSources = 40;

// Time spent in layout, over every engine the sessions made.
struct LayoutClock {
  double seconds = 0;
  std::size_t layouts = 0;
};
LayoutClock g_clock;

class TimedEngine : public LayoutEngine {
 public:
  explicit TimedEngine(std::unique_ptr<LayoutEngine> inner) : inner_(std::move(inner)) {}
  SharedLayout lay_out(const doc::Document& d, const LayoutSettings& settings) override {
    const auto start = std::chrono::steady_clock::now();
    SharedLayout made = inner_->lay_out(d, settings);
    g_clock.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++g_clock.layouts;
    return made;
  }
  void clear_cache() override { inner_->clear_cache(); }

 private:
  std::unique_ptr<LayoutEngine> inner_;
};

std::unique_ptr<LayoutEngine> timed_engine() {
  return std::make_unique<TimedEngine>(program_services().layout_engine());
}

// The program's services with the timed layout engine.
const engine::session::Services& timed_services() {
  static const engine::session::Services services = services_with(&timed_engine);
  return services;
}

doc::Paragraph with_field(std::string text, const std::string& instr, const doc::CharProps& font,
                          std::string_view after = "") {
  doc::Paragraph p = doc::Paragraph::from_text(text, font);
  (void)p.insert_object(p.text.size(), doc::obj::Field{instr, "", false}, font);
  if (!after.empty()) (void)p.insert_text(p.text.size(), after, font);
  return p;
}

// The body content: about one page of prose per unit, with the headings, captions, marked
// terms and citations spread evenly over it; empty paragraphs at both ends for the lists.
doc::Document make_document() {
  bench_documents::Words words;
  const doc::CharProps font = bench_documents::body_font();
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < kSources; ++i) {
    doc::Source src;
    src.tag = "Src" + std::to_string(i);
    src.kind = i % 2 == 0 ? "book" : "article";
    src.author = "Author" + std::to_string(i) + ", Ann; Writer, Bo";
    src.title = "Title of work " + std::to_string(i);
    src.year = std::to_string(1990 + i % 30);
    src.publisher = "Press";
    src.city = "City";
    src.journal = "Journal";
    d.sources.push_back(std::move(src));
  }
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", font)));  // table of contents
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", font)));  // table of figures
  // Paragraph slots over the whole document: 8 per page.
  const std::size_t slots = kPages * 8;
  for (std::size_t k = 0; k < slots; ++k) {
    if (k * kHeadings % slots < kHeadings) {
      doc::Paragraph h = doc::Paragraph::from_text("Heading " + std::to_string(k * kHeadings / slots), font);
      h.props.style = (k * kHeadings / slots) % 3 == 0 ? "Heading1" : "Heading2";
      d.body.push_back(doc::share_block(std::move(h)));
    }
    const std::size_t term = k * kIndexTerms / slots;
    const std::size_t cite = k * kCitations / slots;
    std::string text = words.sentence(k % 8 < 4 ? 560 : 60);
    doc::Paragraph p = doc::Paragraph::from_text(text, font);
    if (k * kIndexTerms % slots < kIndexTerms) {
      (void)p.insert_object(p.text.size(), doc::obj::Field{"XE \"term" + std::to_string(term % 250) + "\"", "", false},
                            font);
    }
    if (k * kCitations % slots < kCitations) {
      (void)p.insert_text(p.text.size(), " ", font);
      (void)p.insert_object(p.text.size(),
                            doc::obj::Field{"CITATION Src" + std::to_string(cite % kSources), "", false}, font);
    }
    d.body.push_back(doc::share_block(std::move(p)));
    if (k * kCaptions % slots < kCaptions) {
      doc::Paragraph cap = with_field("Figure ", "SEQ Figure \\* ARABIC", font, ": chart " + std::to_string(k));
      cap.props.style = "Caption";
      d.body.push_back(doc::share_block(std::move(cap)));
    }
  }
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", font)));  // index
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", font)));  // bibliography
  return d;
}

bool run(Session& s, std::string_view id, std::size_t block) {
  s.selection = engine::session::Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(block)}, 0});
  return s.execute(id, base::Json::object()).has_value();
}

// The document with its four lists inserted and filled once.
const doc::Document& prepared() {
  static const doc::Document d = [] {
    Session s(make_document(), program_services());
    const std::size_t last = s.doc.body.size() - 1;
    if (!run(s, "references.bibliography", last) || !run(s, "references.index", last - 1) ||
        !run(s, "references.tableOfFigures", 1) || !run(s, "references.toc", 0)) {
      return doc::Document::create();
    }
    return s.doc;
  }();
  return d;
}

void report(benchmark::State& state, const LayoutClock& before, double total_seconds, std::size_t pages) {
  const double n = static_cast<double>(state.iterations());
  const double layout_ms = (g_clock.seconds - before.seconds) * 1000.0 / n;
  state.counters["layout_ms"] = layout_ms;
  state.counters["passes_ms"] = total_seconds * 1000.0 / n - layout_ms;
  state.counters["layouts"] = static_cast<double>(g_clock.layouts - before.layouts) / n;
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["blocks"] = static_cast<double>(prepared().body.size());
}

std::size_t page_count(Session& s) {
  const SharedLayout layout = s.layout();
  return layout ? layout->pages.size() : 0;
}

void BM_UpdateFieldsWarm(benchmark::State& state) {
  Session s{doc::Document(prepared()), timed_services()};
  if (!s.execute("references.updateFields", base::Json::object())) state.SkipWithError("update failed");
  const LayoutClock before = g_clock;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!s.execute("references.updateFields", base::Json::object())) state.SkipWithError("update failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report(state, before, total, page_count(s));
}
BENCHMARK(BM_UpdateFieldsWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UpdateFieldsCold(benchmark::State& state) {
  (void)prepared();
  LayoutClock before = g_clock;
  double total = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Session s{doc::Document(prepared()), timed_services()};
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!s.execute("references.updateFields", base::Json::object())) state.SkipWithError("update failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    const LayoutClock mark = g_clock;
    pages = page_count(s);
    before.seconds += g_clock.seconds - mark.seconds;  // the page count's layout is not the update's
    before.layouts += g_clock.layouts - mark.layouts;
    state.ResumeTiming();
  }
  report(state, before, total, pages);
}
BENCHMARK(BM_UpdateFieldsCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A session on a document of 3,000 paragraphs whose first `notes` paragraphs end with a
// footnote of about a kilobyte, every note added by "references.footnote".
constexpr std::size_t kNoteParagraphs = 3000;

Session session_with_notes(std::size_t notes) {
  bench_documents::Words words;
  const doc::CharProps font = bench_documents::body_font();
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::size_t i = 0; i < kNoteParagraphs; ++i) {
    d.body.push_back(doc::share_block(doc::Paragraph::from_text(words.sentence(200), font)));
  }
  Session s{std::move(d), program_services()};
  for (std::size_t i = 0; i < notes; ++i) {
    const doc::Path path{static_cast<std::uint32_t>(i)};
    s.selection = engine::session::Selection::caret(
        doc::Pos{doc::StoryRef::body(), path, s.doc.para_at(doc::StoryRef::body(), path)->text.size()});
    if (!s.execute("references.footnote", base::Json{{"text", words.sentence(1000)}})) {
      return Session{doc::Document::create(), program_services()};
    }
  }
  return s;
}

void BM_AddFootnote(benchmark::State& state) {
  Session s = session_with_notes(static_cast<std::size_t>(state.range(0)));
  bench_documents::Words words;
  const std::string text = words.sentence(1000);
  const doc::Pos caret{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(kNoteParagraphs - 1)}, 0};
  for (auto _ : state) {
    s.selection = engine::session::Selection::caret(caret);
    if (!s.execute("references.footnote", base::Json{{"text", text}})) state.SkipWithError("footnote failed");
    state.PauseTiming();
    (void)s.undo();  // back to the same number of notes
    state.ResumeTiming();
  }
  state.counters["notes"] = static_cast<double>(s.doc.parts.size());
}
BENCHMARK(BM_AddFootnote)->Arg(10)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
