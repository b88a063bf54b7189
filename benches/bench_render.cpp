// Rasterising and PNG-encoding a text-heavy letter page at scale 2, the page export path.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "doc/document.h"
#include "fonts/fontdb.h"
#include "layout/display_list.h"
#include "render/page.h"
#include "render/png.h"

namespace {

// Measures page rasterising, PNG encoding and the two together on one synthetic page. The display
// list is built on first use and shared by all three benchmarks, each of which fetches it before
// its timed loop, so font lookup and glyph placement are not measured.
constexpr std::string_view kText =
    "The quick brown fox jumps over the lazy dog while the committee reviews seventeen amended "
    "paragraphs of the draft, ";

// 56 lines of about 95 glyphs in 10-point type with a heading, rules and a shaded box.
layout::DisplayList text_page() {
  const fonts::fontdb::Face* face = fonts::fontdb::resolve_family("Source Serif 4", false, false).face;
  layout::DisplayList items;
  // The box is listed ahead of the text that overlaps it, from y 640 to 700.
  layout::DisplayItem::FillRect shade;
  shade.x = 72, shade.y = 640, shade.width = 468, shade.height = 60, shade.color = {230, 236, 245};
  items.push_back(shade);
  std::size_t at = 0;
  for (int line = 0; line < 56; ++line) {
    layout::DisplayItem::GlyphRun run;
    run.face = face;
    run.size = line == 0 ? 18 : 10;
    run.color = {20, 20, 20};
    const float y = 90 + 12.5f * line + (line > 0 ? 12 : 0);
    float x = 72;
    // Tested before a glyph is placed, so the last one may extend past 530.
    while (x < 530) {
      // The position carries over between lines and wraps at the end of the text, so successive
      // lines start at different places in it.
      const char c = kText[at++ % kText.size()];
      // Each character maps straight to one glyph, with no shaping or kerning.
      const std::uint32_t g = face->glyph_id(static_cast<unsigned char>(c));
      run.glyphs.push_back({g, x, y});
      run.text.push_back(c);
      x += static_cast<float>(face->advance(g) * run.size / face->units_per_em);
    }
    items.push_back(std::move(run));
  }
  for (float y : {100.0f, 720.0f}) {
    layout::DisplayItem::Line rule;
    rule.x0 = 72, rule.x1 = 540, rule.y0 = rule.y1 = y, rule.width = 0.75f;
    items.push_back(rule);
  }
  return items;
}

const layout::DisplayList& page() {
  static const layout::DisplayList items = text_page();
  return items;
}

void BM_RasterisePage(benchmark::State& state) {
  const doc::Document document;
  const render::PageContent content{page(), 612, 792};
  for (auto _ : state) {
    render::PagePixmap pixmap = render::render_page_at_scale(document, content, 2, {});
    benchmark::DoNotOptimize(pixmap.data.data());
  }
}
BENCHMARK(BM_RasterisePage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePagePng(benchmark::State& state) {
  // Rendered once ahead of the loop, so only the encoding is timed.
  const render::PagePixmap pixmap = render::render_page_at_scale(doc::Document{}, {page(), 612, 792}, 2, {});
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = render::encode_page_png(pixmap);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePagePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPagePng(benchmark::State& state) {
  const doc::Document document;
  const render::PageContent content{page(), 612, 792};
  for (auto _ : state) {
    // A new pixmap is made and released in each pass, so its allocation counts towards the time.
    const auto png = render::encode_page_png(render::render_page_at_scale(document, content, 2, {}));
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_ExportPagePng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
