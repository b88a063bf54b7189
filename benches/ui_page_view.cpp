// The page view's frame budget on a 1,000-page document: a frame whose page pictures are all
// current (strip geometry, the keys of the pages in view, painting), and a keystroke carried
// through to the repainted page ("text.insert", the incremental re-layout, one page rendered
// at 4/3 and uploaded). Both have to fit in one 16 ms frame.
#include <benchmark/benchmark.h>

#include "bench_documents.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

struct View {
  View() : app(make_app()) {
    for (int i = 0; i < 20; ++i) frame();
  }
  static ui::App make_app() {
    return ui::App(engine::session::Session(bench_documents::make_document(1000), program_services()), ui::AppHost{});
  }
  void frame() {
    time += 1.0 / 60;
    ctx.next_input.time = time;
    ctx.run_frame(app);
  }
  ui::App app;
  ui::toolkit::HeadlessContext ctx;
  double time = 0;
};

void BM_FrameWithCurrentTextures(benchmark::State& state) {
  View view;
  const int uploads = view.ctx.texture_uploads;
  for (auto _ : state) view.frame();
  if (view.ctx.texture_uploads != uploads) state.SkipWithError("a page was rendered again");
  state.counters["pages"] = static_cast<double>(view.app.canvas.page_rects.size());
}
BENCHMARK(BM_FrameWithCurrentTextures)->Unit(benchmark::kMillisecond);

// The strip geometry and the key of every page, visible or not: what a frame would cost if it
// checked every page's picture.
void BM_StripAndEveryPageKey(benchmark::State& state) {
  View view;
  const engine::session::SharedLayout layout = view.app.session.layout();
  for (auto _ : state) {
    const ui::canvas::StripLayout strip =
        ui::canvas::strip_layout(layout->pages, 1404, 898, view.app.session.view, 0);
    std::uint64_t keys = 0;
    for (const layout::PageLayout& page : layout->pages) keys ^= ui::canvas::page_key(view.app, page, strip.scale, false);
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_StripAndEveryPageKey)->Unit(benchmark::kMillisecond);

void BM_KeystrokeToRepaintedPage(benchmark::State& state) {
  View view;
  for (auto _ : state) {
    (void)view.app.run_command("text.insert", base::Json{{"text", "x"}});
    view.frame();
  }
  state.counters["uploads"] = static_cast<double>(view.ctx.texture_uploads);
}
BENCHMARK(BM_KeystrokeToRepaintedPage)->Unit(benchmark::kMillisecond);

}  // namespace
