// One headless frame of the window chrome on a 1,000-page document: the title bar, the status
// bar and an open Navigation pane with its heading outline (a heading opens every page).
// Idle, the word count comes from its cache; after a one-paragraph edit it is counted again
// and the layout the page label reads is brought up to date.
#include <benchmark/benchmark.h>

#include "bench_documents.h"
#include "engine/session.h"
#include "ui/panes/panes.h"
#include "ui/shell/app.h"
#include "ui/shell/chrome.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"
#include "program_services.h"

namespace {

doc::Document with_headings(std::size_t pages) {
  doc::Document d = bench_documents::make_document(pages);
  std::size_t n = 0;
  for (doc::BlockPtr& block : d.body) {
    if (const doc::Paragraph* p = block->para(); p != nullptr && n++ % 8 == 0) {
      doc::Paragraph heading = *p;
      heading.props.style = "Heading1";
      block = doc::share_block(std::move(heading));
    }
  }
  return d;
}

struct Chrome {
  Chrome() : app(make_app()) {
    app.session.view.navPane = true;
    draw();
  }
  static ui::App make_app() {
    return ui::App(engine::session::Session(with_headings(1000), program_services()), ui::AppHost{});
  }
  void draw() {
    ctx.begin_bare_frame();
    ui::toolkit::Rect area{0, 0, 1440, 920};
    area.top += ui::chrome::title_bar(app, ctx, area);
    area.bottom -= ui::chrome::status_bar(app, ctx, area);
    benchmark::DoNotOptimize(ui::panes::draw_panes(app, ctx, area));
    ui::widgets::finish_frame(ctx);
  }
  ui::App app;
  ui::toolkit::HeadlessContext ctx;
};

void BM_ChromeIdleFrame(benchmark::State& state) {
  Chrome c;
  for (auto _ : state) c.draw();
}
BENCHMARK(BM_ChromeIdleFrame)->Unit(benchmark::kMillisecond);

void BM_ChromeFrameAfterEdit(benchmark::State& state) {
  Chrome c;
  for (auto _ : state) {
    if (!c.app.session.execute("text.insert", base::Json{{"text", "x"}})) state.SkipWithError("the edit failed");
    c.draw();
  }
}
BENCHMARK(BM_ChromeFrameAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
