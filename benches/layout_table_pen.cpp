// The page view's pen and eraser previews: `stroke_target` and `border_at` on a page holding
// a table of 63 columns and 40 rows (2,520 cell boxes), as they run on every preview frame.
// Each builds the page's cell-box list once; `border_at` then searches one row neighbour per
// box near the point.
#include <benchmark/benchmark.h>

#include <vector>

#include "doc/document.h"
#include "doc/table.h"
#include "commands/table/table_draw.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/document_layout.h"
#include "layout/result.h"

namespace {

namespace draw = engine::cmd::table_draw;

struct Page {
  layout::DocumentLayout laid_out;
  draw::CellBox middle;
};

const Page& page() {
  static const Page p = [] {
    doc::Document d = doc::Document::create();
    d.body.insert(d.body.begin(), doc::share_block(doc::Table::create(40, 63, 468)));
    layout::LayoutCache cache;
    Page out{layout::layout_document(d, cache, layout::LayoutOptions{}), {}};
    for (const draw::CellBox& b : draw::page_cell_boxes(out.laid_out, 0)) {
      if (b.row == 20 && b.cell == 31) out.middle = b;
    }
    return out;
  }();
  return p;
}

void BM_StrokeTarget(benchmark::State& state) {
  const Page& p = page();
  const float x = p.middle.x + p.middle.w / 2;
  const float y = p.middle.y + p.middle.h / 2;
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto target = draw::stroke_target(p.laid_out, 0, x, y - 100, x + 1, y + 100);
    lines += target.has_value() ? 1 : 0;
    benchmark::DoNotOptimize(target);
  }
  if (lines == 0) state.SkipWithError("the stroke over the table was not a line");
  state.counters["boxes"] = static_cast<double>(draw::page_cell_boxes(p.laid_out, 0).size());
}
BENCHMARK(BM_StrokeTarget)->Unit(benchmark::kMicrosecond);

void BM_BorderAt(benchmark::State& state) {
  const Page& p = page();
  const float x = p.middle.x + p.middle.w + 1;
  const float y = p.middle.y + p.middle.h / 2;
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto hit = draw::border_at(p.laid_out, 0, x, y);
    hits += hit.has_value() ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  if (hits == 0) state.SkipWithError("no border found beside the middle cell");
}
BENCHMARK(BM_BorderAt)->Unit(benchmark::kMicrosecond);

}  // namespace
