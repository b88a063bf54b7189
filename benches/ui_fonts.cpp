// Rebuilding the interface fonts: the definitions and the baked glyph atlas, with and without
// the system's CJK face. The atlas size is reported as counters.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "ui/toolkit/font_atlas.h"
#include "ui/toolkit/interface_fonts.h"

namespace {

void rebuild(benchmark::State& state, bool cjk) {
  ImFontAtlas atlas;
  ui::toolkit::FontAtlasBuilder builder;
  ui::toolkit::BakedFonts baked;
  for (auto _ : state) {
    const auto fonts = ui::theme::interface_fonts(false, cjk);
    auto result = builder.bake(atlas, fonts);
    if (!result) {
      state.SkipWithError(result.error().text.c_str());
      return;
    }
    baked = *result;
    benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
  }
  state.counters["atlas_width"] = baked.atlas_width;
  state.counters["atlas_height"] = baked.atlas_height;
  state.counters["atlas_MB"] = static_cast<double>(baked.atlas_width) * baked.atlas_height * 4 / 1e6;
}

void BM_InterfaceFontsLatin(benchmark::State& state) { rebuild(state, false); }
void BM_InterfaceFontsWithCjk(benchmark::State& state) { rebuild(state, true); }

BENCHMARK(BM_InterfaceFontsLatin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterfaceFontsWithCjk)->Unit(benchmark::kMillisecond);

}  // namespace
