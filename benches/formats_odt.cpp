// Opening and saving a large OpenDocument text package: LibreOffice's conversion of the
// generated 1,000-page package of bench_docx_open, made once per run in a temporary folder
// (soffice must be on the path). BM_OdtFloor only inflates the parts opening reads (the
// manifest, content, styles and meta data) and tokenises them; BM_OpenOdt reads the whole
// document, its freeing outside the timing; BM_OpenOdtPerFloor times opening against the
// floor side by side; BM_SaveOdt writes the opened document back. BM_OpenAndLayOutOdtFile
// opens the package HALCYON_BENCH_ODT names (a long real document, such as the 636-page
// OpenDocument 1.2 specification) and lays it out, counting its pages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "container/zip.h"
#include "doc/document.h"
#include "docx_bench_util.h"
#include "formats/xml_pull.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"
#include "odt/read.h"
#include "odt/write.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxEntryBytes = 268'435'456;

struct Converted {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

const Converted& converted() {
  static const Converted c = [] {
    Converted out;
    char folder_template[] = "/tmp/bench-odt-XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (!folder) {
      out.error = "cannot make a temporary folder";
      return out;
    }
    const fs::path dir(folder);
    const auto& docx = docx_bench::generated().bytes;
    std::ofstream(dir / "generated.docx", std::ios::binary)
        .write(reinterpret_cast<const char*>(docx.data()), static_cast<std::streamsize>(docx.size()));
    const std::string command = "cd " + dir.string() + " && HOME=" + dir.string() +
                                " timeout 900 soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                " --headless --norestore --convert-to odt generated.docx >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(dir / "generated.odt")) {
      out.error = "LibreOffice (soffice) could not convert the generated package";
    } else {
      std::ifstream in(dir / "generated.odt", std::ios::binary);
      out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return out;
  }();
  return c;
}

// The floor: inflates the parts that opening reads and tokenises them; the bytes inflated.
std::size_t tokenise_parts(const std::vector<std::uint8_t>& bytes) {
  auto archive = container::zip::Archive::open(bytes);
  std::size_t inflated = 0;
  std::size_t items = 0;
  for (const char* name : {"META-INF/manifest.xml", "content.xml", "styles.xml", "meta.xml"}) {
    auto part = archive->read(name, kMaxEntryBytes);
    if (!part) continue;
    inflated += part->size();
    formats::xml::PullReader reader({reinterpret_cast<const char*>(part->data()), part->size()});
    for (auto item = reader.next();
         item.kind != formats::xml::ItemKind::eof && item.kind != formats::xml::ItemKind::error; item = reader.next())
      ++items;
  }
  benchmark::DoNotOptimize(items);
  return inflated;
}

// Opens the package whole; false when it did not.
bool open_whole(const std::vector<std::uint8_t>& bytes, std::optional<doc::Document>& out) {
  auto read = odt::read_odt(bytes);
  if (!read || read->doc.body.size() < std::size_t{docx_bench::kPages} * docx_bench::kParagraphsPerPage) {
    return false;
  }
  out = std::move(read->doc);
  benchmark::DoNotOptimize(out);
  return true;
}

void BM_OdtFloor(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  std::size_t inflated = 0;
  for (auto _ : state) inflated = tokenise_parts(c.bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * inflated));
}
BENCHMARK(BM_OdtFloor)->Unit(benchmark::kMillisecond);

void BM_OpenOdt(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  std::optional<doc::Document> document;
  for (auto _ : state) {
    if (!open_whole(c.bytes, document)) {
      state.SkipWithError("the package did not open whole");
      return;
    }
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenOdt)->Unit(benchmark::kMillisecond);

// Opening against its floor side by side: each round runs both, so a busy machine moves the
// ratio ("perFloor") little.
void BM_OpenOdtPerFloor(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration floor_time{};
  Clock::duration open_time{};
  std::optional<doc::Document> document;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    tokenise_parts(c.bytes);
    floor_time += Clock::now() - start;
    start = Clock::now();
    if (!open_whole(c.bytes, document)) {
      state.SkipWithError("the package did not open whole");
      return;
    }
    open_time += Clock::now() - start;
    document.reset();
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["floorMs"] = ms(floor_time);
  state.counters["openMs"] = ms(open_time);
  state.counters["perFloor"] = ms(open_time) / ms(floor_time);
}
BENCHMARK(BM_OpenOdtPerFloor)->Unit(benchmark::kMillisecond);

void BM_SaveOdt(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  const auto read = odt::read_odt(c.bytes);
  if (!read) {
    state.SkipWithError(read.error().text.c_str());
    return;
  }
  for (auto _ : state) {
    auto package = odt::write_odt(read->doc);
    benchmark::DoNotOptimize(package);
  }
}
BENCHMARK(BM_SaveOdt)->Unit(benchmark::kMillisecond);

// A long real document read and laid out: the pages it lays out to are counted.
void BM_OpenAndLayOutOdtFile(benchmark::State& state) {
  const char* path = std::getenv("HALCYON_BENCH_ODT");
  if (path == nullptr) {
    state.SkipWithError("HALCYON_BENCH_ODT names no .odt file");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (auto first = odt::read_odt(bytes)) {
    layout::LayoutCache warm;  // the font catalogue and faces load once per process
    layout::layout_document(first->doc, warm, layout::LayoutOptions{});
  }
  std::size_t pages = 0;
  for (auto _ : state) {
    auto read = odt::read_odt(bytes);
    if (!read) {
      state.SkipWithError(read.error().text.c_str());
      return;
    }
    layout::LayoutCache cache;
    pages = layout::layout_document(read->doc, cache, layout::LayoutOptions{}).pages.size();
    state.PauseTiming();
    read.value().doc = doc::Document();
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_OpenAndLayOutOdtFile)->Unit(benchmark::kMillisecond);

}  // namespace
