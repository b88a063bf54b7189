// Opening the generated document of the layout benchmarks (about one page per unit) saved as
// .doc by LibreOffice, against opening the same content as the .docx package it was made
// from. The .doc is made once per size in a scratch folder; LibreOffice must be installed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "docbin/read_doc.h"
#include "docx/read.h"
#include "docx/write.h"

namespace {

namespace fs = std::filesystem;

// The two inputs for one page count, held in memory so that the timed loops touch no disk.
struct Files {
  std::vector<std::uint8_t> docx;
  std::vector<std::uint8_t> doc;
  std::size_t characters = 0;
};

// A path that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the inputs for a size on first request and then hands out the stored ones, so both
// benchmarks share one conversion per size. The references stay valid as sizes are added because a
// std::map does not move its elements. A failed conversion ends the whole program.
const Files& files(std::size_t pages) {
  static std::map<std::size_t, Files> made;
  if (auto it = made.find(pages); it != made.end()) return it->second;
  Files f;
  const doc::Document d = bench_documents::make_document(pages);
  f.docx = docx::write_docx(d, docx::DocxKind::Document).value();
  // The process id keeps the folders of two simultaneous runs apart.
  const fs::path dir = fs::temp_directory_path() / ("docbin_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path docx_path = dir / ("pages" + std::to_string(pages) + ".docx");
  {
    // The inner scope closes the stream, so the whole package is written out before LibreOffice
    // reads it.
    std::ofstream out(docx_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.docx.data()), static_cast<std::streamsize>(f.docx.size()));
  }
  // HOME and the profile both lie in the scratch folder, so the conversion neither uses nor
  // changes the user's own LibreOffice settings. A conversion still running after 600 seconds is
  // stopped and gives a non-zero status, as a missing soffice does.
  const std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                              "' timeout 600 soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                              " --headless --norestore --convert-to doc --outdir '" + dir.string() + "' '" +
                              docx_path.string() + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "LibreOffice could not make the .doc (is soffice installed?)\n");
    std::exit(1);
  }
  f.doc = read_file(dir / ("pages" + std::to_string(pages) + ".doc"));
  fs::remove_all(dir);
  // One untimed read proves that the file opens, as the timed loop does not check its result, and
  // supplies the character count.
  const auto opened = docbin::read_doc(f.doc);
  if (!opened) {
    std::fprintf(stderr, "the .doc does not open: %s\n", opened.error().text().c_str());
    std::exit(1);
  }
  // Only paragraphs directly in the body count; text inside other blocks, such as tables, is left
  // out.
  for (const auto& b : opened->body)
    if (const doc::Paragraph* p = b->para()) f.characters += p->text.size();
  return made.emplace(pages, std::move(f)).first->second;
}

void BM_OpenDoc(benchmark::State& state) {
  const Files& f = files(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto d = docbin::read_doc(f.doc);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.doc.size()));
  state.counters["file_MB"] = static_cast<double>(f.doc.size()) / 1e6;
  // The count is for one iteration, and the flag multiplies it by the iterations before dividing
  // by the time: 2,000,000 characters read 10 times in 4 seconds gives 5,000,000 per second.
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(f.characters), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OpenDocx(benchmark::State& state) {
  const Files& f = files(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto d = docx::read_bytes(f.docx);
    benchmark::DoNotOptimize(d);
  }
  state.counters["file_MB"] = static_cast<double>(f.docx.size()) / 1e6;
}

BENCHMARK(BM_OpenDoc)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocx)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
