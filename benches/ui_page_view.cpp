// The page view's frame budget on a 1,000-page document: a frame whose page pictures are all
// current (strip geometry, the keys of the pages in view, painting), and a keystroke carried
// through to the repainted page ("text.insert", the incremental re-layout, one page rendered
// at 4/3 and uploaded). Both have to fit in one 16 ms frame. And the memory of paging through
// an 821-page document to its end and of a new document after it, beside a fresh start. And
// keystrokes on a page of a document opened from a file (HALCYON_BENCH_DOCUMENT, the page in
// HALCYON_BENCH_PAGE, else the middle one) beside the same keystrokes on a one-page document.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/memory.h"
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

// One typed character and the two frames after it: the one that takes it and the one that
// draws the page again. Not inlined, so that a profiler can collect from it alone.
template <class Frames>
[[gnu::noinline]] void type_one_key(ui::App& app, Frames& frames, std::size_t& keys) {
  (void)app.run_command("text.insert", base::Json{{"text", keys++ % 8 ? "x" : " "}});
  frames(2);
}

// Keystrokes carried through to the repainted page, each a command and the frames after it
// until the page's picture is current again: on page HALCYON_BENCH_PAGE (1-based; the middle
// page when unset) of the file HALCYON_BENCH_DOCUMENT (argument 1), or on a one-page document
// (argument 0) for the ratio between the two.
void BM_KeystrokeOnAnOpenedDocument(benchmark::State& state) {
  const char* path = std::getenv("HALCYON_BENCH_DOCUMENT");
  if (state.range(0) == 1 && path == nullptr) {
    state.SkipWithError("HALCYON_BENCH_DOCUMENT names no document");
    return;
  }
  ui::toolkit::HeadlessContext ctx;
  double time = 0;
  ui::App app(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      time += 1.0 / 60;
      ctx.next_input.time = time;
      ctx.run_frame(app);
    }
  };
  if (state.range(0) == 1) {
    if (const ui::UiResult opened = app.run_command("file.open", base::Json{{"path", path}}); !opened) {
      state.SkipWithError(opened.error().text.c_str());
      return;
    }
  } else {
    app.session.replace_document(bench_documents::make_document(1));
  }
  frames(10);
  const std::size_t pages = app.session.layout()->pages.size();
  std::size_t page = pages / 2 + 1;
  if (const char* wanted = std::getenv("HALCYON_BENCH_PAGE"); wanted != nullptr && state.range(0) == 1) {
    page = static_cast<std::size_t>(std::strtoull(wanted, nullptr, 10));
  }
  (void)app.run_command("edit.goto", base::Json{{"page", page}});
  frames(10);
  std::size_t keys = 0;
  for (int i = 0; i < 8; ++i) type_one_key(app, frames, keys);  // caches warmed up
  const int uploads = ctx.texture_uploads + ctx.texture_row_updates;
  keys = 0;
  for (auto _ : state) type_one_key(app, frames, keys);
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["page"] = static_cast<double>(page);
  state.counters["uploads_per_key"] =
      keys ? static_cast<double>(ctx.texture_uploads + ctx.texture_row_updates - uploads) / static_cast<double>(keys) : 0;
}
BENCHMARK(BM_KeystrokeOnAnOpenedDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The resident memory of the process, in MiB.
double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A context whose textures live only as long as the page view holds them, as a window's do:
// the test context keeps every picture it was given.
class WindowLikeContext : public ui::toolkit::HeadlessContext {
 public:
  ui::toolkit::TextureHandle load_texture(const std::string&, const ui::toolkit::Image& image) override {
    ++texture_uploads;
    return std::make_shared<ui::toolkit::HeadlessTexture>(image);
  }
};

// Page Down from the first page to the last of an 821-page document, then a new document:
// the memory after opening, the most the page pictures held, the memory at the end and after
// the new document, and a fresh start's for comparison (the program's allocator settings).
void BM_PagingThroughAn821PageDocument(benchmark::State& state) {
  base::map_large_blocks_apart();
  for (auto _ : state) {
    WindowLikeContext ctx;
    double time = 0;
    ui::App app(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        time += 1.0 / 60;
        ctx.next_input.time = time;
        ctx.run_frame(app);
      }
    };
    frames(10);
    const double fresh = resident_mib();
    app.session.replace_document(bench_documents::make_document(820));
    frames(10);
    const double opened = resident_mib();
    const std::size_t pages = app.session.layout()->pages.size();
    std::size_t most = 0;
    for (std::size_t step = 0; step < 4 * pages; ++step) {
      const doc::Pos before = app.session.selection.focus;
      (void)app.run_command("caret.pageDown", base::Json::object());
      frames(1);
      std::size_t held = 0;
      for (const auto& [page, picture] : app.canvas.page_textures) {
        const auto [w, h] = picture.texture->size();
        held += std::size_t{w} * h * 4;
      }
      most = std::max(most, held);
      if (app.session.selection.focus == before) break;
    }
    frames(10);
    const double end = resident_mib();
    (void)app.run_command("file.new", base::Json::object());
    frames(10);
    const double after_new = resident_mib();
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["fresh_MiB"] = fresh;
    state.counters["opened_MiB"] = opened;
    state.counters["pictures_most_MiB"] = static_cast<double>(most) / (1024.0 * 1024.0);
    state.counters["paged_MiB"] = end;
    state.counters["paging_growth_MiB"] = end - opened;  // budget: 150
    state.counters["new_MiB"] = after_new;
    state.counters["new_over_fresh_MiB"] = after_new - fresh;  // budget: 50
  }
}
BENCHMARK(BM_PagingThroughAn821PageDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
