// One headless frame of the Home row on a long document (about 1,000 pages) with the caret
// at its end: the "format.state" snapshot and the groups drawn from it, and the snapshot with
// the resolved paragraph at the focus alone. "moved" puts the caret at another place before
// every frame; otherwise nothing changes between frames.
#include <benchmark/benchmark.h>

#include "bench_documents.h"
#include "engine/session.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"
#include "program_services.h"

namespace {

void BM_HomeRowLongDocument(benchmark::State& state) {
  ui::App app(engine::session::Session(bench_documents::make_document(1000), program_services()), ui::AppHost{});
  app.ui.tab = "Home";
  const auto last = static_cast<std::uint32_t>(app.session.doc.body.size() - 2);
  const doc::Pos end{doc::StoryRef::body(), doc::Path{last}, 0};
  const doc::Pos before{doc::StoryRef::body(), doc::Path{last - 1}, 3};
  app.session.set_focus(end, false);
  ui::toolkit::HeadlessContext ctx;
  const ui::toolkit::Rect area{0, 0, 1440, 920};
  bool flip = false;
  for (auto _ : state) {
    if (state.range(0) != 0) app.session.set_focus((flip = !flip) ? before : end, false);
    ctx.begin_bare_frame();
    benchmark::DoNotOptimize(ui::ribbon::draw_ribbon(app, ctx, area));
    ui::widgets::finish_frame(ctx);
  }
}

BENCHMARK(BM_HomeRowLongDocument)->Arg(0)->Arg(1)->ArgNames({"moved"})->Unit(benchmark::kMicrosecond);

// What the Home row reads once per frame: the formatting snapshot and the paragraph at the
// focus resolved through its style chain.
void BM_HomeRowSnapshot(benchmark::State& state) {
  ui::App app(engine::session::Session(bench_documents::make_document(1000), program_services()), ui::AppHost{});
  const auto last = static_cast<std::uint32_t>(app.session.doc.body.size() - 2);
  const doc::Pos end{doc::StoryRef::body(), doc::Path{last}, 0};
  const doc::Pos before{doc::StoryRef::body(), doc::Path{last - 1}, 3};
  app.session.set_focus(end, false);
  bool flip = false;
  for (auto _ : state) {
    if (state.range(0) != 0) app.session.set_focus((flip = !flip) ? before : end, false);
    const engine::session::Reply reply = app.session.execute("format.state", base::Json::object());
    const base::Json format_state = reply ? *reply : base::Json();
    benchmark::DoNotOptimize(ui::ribbon::frame_values(app, "Home", &format_state));
  }
}

BENCHMARK(BM_HomeRowSnapshot)->Arg(0)->Arg(1)->ArgNames({"moved"})->Unit(benchmark::kMicrosecond);

}  // namespace
