// The whole pipeline on generated long prose (three paragraphs of about 150 words a page,
// bold and italic runs, a heading every 30 paragraphs and a 6 by 4 table every 45) at 100,
// 1,000 and 3,000 pages: open the .docx package, lay out from an empty cache, write the PDF,
// render page 1 to PNG at scale 2, save the .docx, and the whole conversion .docx → PDF.
// "peak_MB" is the process's peak resident size when the benchmark ends; the benchmarks of
// each size run from the smallest up, so it is the peak of that size as far as the sizes
// before stay below it (benches/end_to_end.py measures each job in its own process).
//
//     BENCH_THREADS=1 bench_codecs_pipeline --benchmark_filter=/1000/
#include <benchmark/benchmark.h>
#include <oneapi/tbb/global_control.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "layout/document_layout.h"
#include "layout/result.h"
#include "program_services.h"

namespace {

double peak_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

doc::Document make_prose(std::size_t pages) {
  bench_documents::Words words;
  doc::Document d = doc::Document::create();
  d.body.clear();
  doc::CharProps plain;
  doc::CharProps bold;
  bold.bold = true;
  doc::CharProps italic;
  italic.italic = true;
  for (std::size_t i = 0; i < 3 * pages; ++i) {
    if (i % 30 == 0) {
      doc::Paragraph heading = doc::Paragraph::from_text("Chapter " + std::to_string(i / 30 + 1), plain);
      heading.props.style = "Heading1";
      d.body.push_back(doc::share_block(std::move(heading)));
    }
    doc::Paragraph p = doc::Paragraph::from_text("", plain);
    for (int k = 0; k < 10; ++k) {
      const std::string text = words.sentence(90) + " ";
      (void)p.insert_text(p.text.size(), text, k == 3 ? bold : (k == 7 ? italic : plain));
    }
    d.body.push_back(doc::share_block(std::move(p)));
    if (i % 45 == 44) {
      doc::Table t = doc::Table::create(6, 4, 468);
      for (auto& row : t.rows) {
        for (auto& cell : row.cells) {
          cell.blocks.clear();
          cell.blocks.push_back(doc::share_block(doc::Paragraph::from_text(words.sentence(20), plain)));
        }
      }
      d.body.push_back(doc::share_block(std::move(t)));
    }
  }
  return d;
}

// The program's codec table.
const engine::io::Codecs& codecs() { return *program_services().codecs; }

// The generated package of a size, made once.
const std::vector<std::uint8_t>& package(std::size_t pages) {
  static std::map<std::size_t, std::vector<std::uint8_t>> made;
  auto it = made.find(pages);
  if (it == made.end()) {
    auto bytes = engine::io::serialize(codecs(), "bench.docx", make_prose(pages));
    it = made.emplace(pages, bytes ? std::move(*bytes) : std::vector<std::uint8_t>{}).first;
  }
  return it->second;
}

doc::Document open(std::size_t pages, benchmark::State& state) {
  auto read = engine::io::open_bytes(codecs(), "bench.docx", package(pages), std::nullopt);
  if (!read) {
    state.SkipWithError(read.error().text.c_str());
    return doc::Document::create();
  }
  return std::move(read->doc);
}

void finish(benchmark::State& state, std::size_t laid_out_pages) {
  if (laid_out_pages > 0) state.counters["pages"] = static_cast<double>(laid_out_pages);
  state.counters["peak_MB"] = peak_megabytes();
}

void BM_OpenDocx(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  package(pages);
  for (auto _ : state) benchmark::DoNotOptimize(open(pages, state).body.size());
  finish(state, 0);
}

void BM_LayOut(benchmark::State& state) {
  const doc::Document d = open(static_cast<std::size_t>(state.range(0)), state);
  std::size_t laid_out = 0;
  for (auto _ : state) {
    layout::LayoutCache cache;
    laid_out = layout::layout_document(d, cache, layout::LayoutOptions{}).pages.size();
  }
  finish(state, laid_out);
}

void BM_WritePdf(benchmark::State& state) {
  const doc::Document d = open(static_cast<std::size_t>(state.range(0)), state);
  for (auto _ : state) {
    auto pdf = engine::io::serialize(codecs(), "bench.pdf", d);
    if (!pdf) state.SkipWithError(pdf.error().text.c_str());
    benchmark::DoNotOptimize(pdf);
  }
  finish(state, 0);
}

void BM_RenderFirstPagePng(benchmark::State& state) {
  const doc::Document d = open(static_cast<std::size_t>(state.range(0)), state);
  layout::LayoutCache cache;
  const layout::DocumentLayout l = layout::layout_document(d, cache, layout::LayoutOptions{});
  for (auto _ : state) {
    auto png = codecs().render_page_png(d, l.pages.at(0), 1224, 1584, 2);
    if (!png) state.SkipWithError(png.error().text.c_str());
    benchmark::DoNotOptimize(png);
  }
  finish(state, l.pages.size());
}

void BM_SaveDocx(benchmark::State& state) {
  const doc::Document d = open(static_cast<std::size_t>(state.range(0)), state);
  for (auto _ : state) {
    auto bytes = engine::io::serialize(codecs(), "bench.docx", d);
    if (!bytes) state.SkipWithError(bytes.error().text.c_str());
    benchmark::DoNotOptimize(bytes);
  }
  finish(state, 0);
}

// What a conversion costs from the package's bytes to the PDF's.
void BM_DocxToPdf(benchmark::State& state) {
  const auto pages = static_cast<std::size_t>(state.range(0));
  package(pages);
  for (auto _ : state) {
    const doc::Document d = open(pages, state);
    auto pdf = engine::io::serialize(codecs(), "bench.pdf", d);
    if (!pdf) state.SkipWithError(pdf.error().text.c_str());
    benchmark::DoNotOptimize(pdf);
  }
  finish(state, 0);
}

void register_all() {
  for (const int pages : {100, 1000, 3000}) {
    const int iterations = pages >= 3000 ? 3 : (pages >= 1000 ? 5 : 20);
    benchmark::RegisterBenchmark("BM_OpenDocx", BM_OpenDocx)->Arg(pages)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_LayOut", BM_LayOut)->Arg(pages)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_WritePdf", BM_WritePdf)->Arg(pages)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_RenderFirstPagePng", BM_RenderFirstPagePng)->Arg(pages)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_SaveDocx", BM_SaveDocx)->Arg(pages)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_DocxToPdf", BM_DocxToPdf)->Arg(pages)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
}

}  // namespace

// BENCH_THREADS=n limits the worker threads to n (1: everything on the calling thread).
int main(int argc, char** argv) {
  std::unique_ptr<tbb::global_control> threads;
  if (const char* n = std::getenv("BENCH_THREADS"); n != nullptr && std::atoi(n) > 0) {
    threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                    static_cast<std::size_t>(std::atoi(n)));
  }
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
