// One frame of the ribbon on the headless window: the tab strip and the group row of Home
// (which also reads the formatting at the caret) or of Review, the longest standard row; the
// recorded painting is cleared each frame as the window would.
#include <benchmark/benchmark.h>

#include "engine/sample.h"
#include "ui/ribbon/ribbon.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"
#include "program_services.h"

namespace {

void BM_RibbonFrame(benchmark::State& state) {
  ui::App app(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  app.ui.tab = state.range(0) == 0 ? "Home" : "Review";
  ui::toolkit::HeadlessContext ctx;
  const ui::toolkit::Rect area{0, 0, 1440, 920};
  for (auto _ : state) {
    ctx.recorded().calls.clear();
    benchmark::DoNotOptimize(ui::ribbon::draw_ribbon(app, ctx, area));
    ui::widgets::finish_frame(ctx);
  }
}

BENCHMARK(BM_RibbonFrame)->Arg(0)->Arg(1)->ArgNames({"review"})->Unit(benchmark::kMicrosecond);

}  // namespace
