// Pixel edits of a selected picture through the session: sharpening, blurring and the shadow
// style on a 4000 × 3000 picture, background removal on an 8000 × 10,000 one. Each reports
// the process's peak resident size and how far it rose above the size before the first edit
// (run one benchmark per process, --benchmark_filter, for a clean peak).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "picture/codec.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE))) / (1024.0 * 1024.0);
}

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// An RGB picture with gradients and a pattern, so that filters have work to do; `border`
// makes a white frame around it for background removal.
std::vector<std::uint8_t> picture_png(std::uint32_t w, std::uint32_t h) {
  picture::Image image = *picture::blank_image(w, h, picture::PixelFormat::Rgb8);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* px = image.data.data() + (std::size_t{y} * w + x) * 3;
      const bool frame = x < w / 10 || y < h / 10 || x >= w - w / 10 || y >= h - h / 10;
      px[0] = frame ? 255 : static_cast<std::uint8_t>(x * 255 / w);
      px[1] = frame ? 255 : static_cast<std::uint8_t>(y * 255 / h);
      px[2] = frame ? 255 : static_cast<std::uint8_t>(((x / 16 + y / 16) % 2) * 200);
    }
  }
  return *picture::encode_png(image);
}

// A one-paragraph document holding the picture, selected as an object.
engine::session::Session session_with(const std::vector<std::uint8_t>& png) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  doc::InlineObject::Image image;
  image.media = d.add_media(png, "png");
  image.w = 400;
  image.h = 300;
  doc::Paragraph p = doc::Paragraph::from_text("ab", {});
  (void)p.insert_object(1, doc::InlineObject(image), {});
  d.body.push_back(doc::share_block(std::move(p)));
  engine::session::Session s(std::move(d), program_services());
  (void)s.execute("select.objects", base::Json::object());
  return s;
}

void run_edit(benchmark::State& state, std::uint32_t w, std::uint32_t h, const char* id, const char* params) {
  const std::vector<std::uint8_t> png = picture_png(w, h);
  const double before = resident_mb();
  for (auto _ : state) {
    state.PauseTiming();
    engine::session::Session s = session_with(png);
    state.ResumeTiming();
    const engine::session::Reply r = s.execute(id, base::Json::parse(params));
    if (!r) state.SkipWithError(r.error().fmt().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["peak_rss_MB"] = peak_mb();
  state.counters["rise_MB"] = peak_mb() - before;
  state.counters["rgba_MB"] = static_cast<double>(std::uint64_t{w} * h * 4) / (1024.0 * 1024.0);
}

void BM_Sharpen4000x3000(benchmark::State& state) {
  run_edit(state, 4000, 3000, "picture.corrections", R"({"sharpen": 100})");
}
void BM_Blur4000x3000(benchmark::State& state) { run_edit(state, 4000, 3000, "picture.effects", R"({"effect": "blur"})"); }
void BM_Shadow4000x3000(benchmark::State& state) {
  run_edit(state, 4000, 3000, "picture.style", R"({"style": "shadow"})");
}
void BM_RemoveBackground8000x10000(benchmark::State& state) {
  run_edit(state, 8000, 10000, "picture.removeBackground", "{}");
}

BENCHMARK(BM_Sharpen4000x3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Blur4000x3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Shadow4000x3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RemoveBackground8000x10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
