// Opening and saving a large OpenDocument text package: LibreOffice's conversion of the
// generated 1,000-page package of bench_docx_open, made once per run in a temporary folder
// (soffice must be on the path). BM_OdtFloor only inflates content.xml and tokenises it;
// BM_ReadOdtModel reads it into the interchange model; BM_OpenOdt reads the whole document
// (model and conversion); BM_SaveOdt writes the opened document back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container/zip.h"
#include "docx_bench_util.h"
#include "formats/odt.h"
#include "formats/xml_pull.h"

namespace {

namespace fs = std::filesystem;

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

void BM_OdtFloor(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  std::size_t inflated = 0;
  for (auto _ : state) {
    auto archive = container::zip::Archive::open(c.bytes);
    auto content = archive->read("content.xml", formats::odt::kMaxEntryBytes);
    inflated = content->size();
    formats::xml::PullReader reader({reinterpret_cast<const char*>(content->data()), content->size()});
    std::size_t items = 0;
    for (auto item = reader.next(); item.kind != formats::xml::ItemKind::eof && item.kind != formats::xml::ItemKind::error;
         item = reader.next())
      ++items;
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * inflated));
}
BENCHMARK(BM_OdtFloor)->Unit(benchmark::kMillisecond);

void BM_OpenOdt(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  for (auto _ : state) {
    auto document = formats::odt::read_odt(c.bytes);
    if (!document || document->body.size() < std::size_t{docx_bench::kPages} * docx_bench::kParagraphsPerPage) {
      state.SkipWithError("the package did not open whole");
      return;
    }
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_OpenOdt)->Unit(benchmark::kMillisecond);

// The reader's own share of opening: the model, before it becomes a document.
void BM_ReadOdtModel(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  for (auto _ : state) {
    auto model = formats::odt::read_model(c.bytes);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ReadOdtModel)->Unit(benchmark::kMillisecond);

void BM_SaveOdt(benchmark::State& state) {
  const Converted& c = converted();
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  const auto document = formats::odt::read_odt(c.bytes);
  for (auto _ : state) {
    auto package = formats::odt::write_odt(*document);
    benchmark::DoNotOptimize(package);
  }
}
BENCHMARK(BM_SaveOdt)->Unit(benchmark::kMillisecond);

}  // namespace
