// Moving a floating picture to a paragraph on another page of a 500- or 1,000-page document
// with "arrange.bounds", between a page near the start and one in the middle: the command reads
// the layout, moves the placeholder, lays the document out again to measure the new anchor and
// stores the offsets; the layout after the command is included, as the page view would ask for
// it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_documents.h"
#include "engine/session.h"
#include "layout/result.h"
#include "program_services.h"

namespace {

using bench_documents::make_document;

void BM_MovePictureToAnotherPage(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  doc::Document d = make_document(length);
  std::size_t block = 0;
  while (!d.body[block]->is_para()) ++block;
  doc::InlineObject::Image picture;
  picture.w = 120;
  picture.h = 80;
  picture.float_.wrap = doc::Wrap::Square;
  doc::Paragraph p = *d.body[block]->para();
  (void)p.insert_object(0, doc::InlineObject(picture), {});
  d.body[block] = doc::share_block(std::move(p));
  engine::session::Session s(std::move(d), program_services());
  const doc::Pos at{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(block)}, 0};
  s.selection = engine::session::Selection{at, doc::Pos{at.story, at.path, 3}};
  benchmark::DoNotOptimize(s.layout());

  std::size_t move = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    const std::size_t page = move++ % 2 == 0 ? length / 2 : 20;
    base::Json params{{"x", 150}, {"y", 300}, {"page", page}};
    const engine::session::Reply r = s.execute("arrange.bounds", params);
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    pages = s.layout()->pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_MovePictureToAnotherPage)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
