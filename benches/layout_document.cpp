// Whole-document layout of generated documents of text, numbered lists and tables: from an
// empty cache at 250, 500 and 1,000 pages (the cost per page should stay flat), and the run
// after a one-paragraph edit, where every other paragraph comes from the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/document_layout.h"
#include "layout/result.h"

namespace {

// Deterministic prose from a small word list.
class Words {
 public:
  std::string sentence(std::size_t min_bytes) {
    static const char* const kWords[] = {
        "the",      "layout",  "engine",    "breaks",  "paragraphs", "into",     "lines",   "and",
        "pages",    "while",   "shaping",   "every",   "run",        "of",       "text",    "with",
        "fonts",    "found",   "through",   "family",  "resolution", "fallback", "tables",  "a",
        "document", "opens",   "quickly",   "editing", "one",        "word",     "headers", "only",
        "its",      "own",     "paragraph", "because", "the",        "cache",    "keeps",   "others"};
    constexpr std::size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
    std::string text;
    while (text.size() < min_bytes) {
      seed_ ^= seed_ << 13;
      seed_ ^= seed_ >> 7;
      seed_ ^= seed_ << 17;
      if (!text.empty()) text += seed_ % 11 == 0 ? ", " : " ";
      text += kWords[seed_ % kCount];
    }
    return text + ".";
  }

 private:
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

doc::CharProps body_font() {
  doc::CharProps p;
  p.font = "DejaVu Sans";
  p.size = 11;
  return p;
}

// One "page" of content: prose, a numbered list of four items and, every third page, a
// table of six rows with a repeated header row. About one page of US Letter each.
doc::Document make_document(std::size_t pages) {
  Words words;
  doc::Document d = doc::Document::create();
  d.body.clear();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  const doc::CharProps font = body_font();
  for (std::size_t page = 0; page < pages; ++page) {
    for (int k = 0; k < 4; ++k) d.body.push_back(doc::share_block(doc::Paragraph::from_text(words.sentence(560), font)));
    for (int k = 0; k < 4; ++k) {
      doc::Paragraph item = doc::Paragraph::from_text(words.sentence(60), font);
      item.props.numbering = doc::NumRef{list, 0};
      d.body.push_back(doc::share_block(std::move(item)));
    }
    if (page % 3 == 2) {
      doc::Table t = doc::Table::create(6, 3, 468);
      t.props.style.reset();
      t.rows[0].props.header = true;
      for (auto& row : t.rows) {
        for (auto& cell : row.cells) {
          cell.blocks.clear();
          cell.blocks.push_back(doc::share_block(doc::Paragraph::from_text(words.sentence(30), font)));
        }
      }
      d.body.push_back(doc::share_block(std::move(t)));
    }
  }
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", font)));
  return d;
}

void BM_LayoutDocumentFromScratch(benchmark::State& state) {
  const doc::Document d = make_document(static_cast<std::size_t>(state.range(0)));
  {
    layout::LayoutCache warm;  // the font catalogue and faces load once per process
    layout::layout_document(d, warm, layout::LayoutOptions{});
  }
  std::size_t pages = 0;
  for (auto _ : state) {
    layout::LayoutCache cache;
    const layout::DocumentLayout l = layout::layout_document(d, cache, layout::LayoutOptions{});
    pages = l.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutDocumentFromScratch)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RelayoutDocumentAfterEdit(benchmark::State& state) {
  doc::Document d = make_document(1000);
  layout::LayoutCache cache;
  layout::layout_document(d, cache, layout::LayoutOptions{});
  const std::uint64_t initial = cache.misses;
  std::size_t edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t at = (edit * 7919) % d.body.size();
    while (!d.body[at]->is_para()) at = (at + 1) % d.body.size();
    doc::Paragraph* p = d.body.make_mut(at).para();
    (void)p->insert_text(p->text.size() / 2, "x", body_font());
    ++edit;
    state.ResumeTiming();
    benchmark::DoNotOptimize(layout::layout_document(d, cache, layout::LayoutOptions{}).pages.size());
  }
  state.counters["misses_per_run"] =
      static_cast<double>(cache.misses - initial) / static_cast<double>(std::max<std::size_t>(edit, 1));
}
BENCHMARK(BM_RelayoutDocumentAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
