// PDF export of text pages: 46 lines of about 85 characters a page, in one embedded face,
// tagged and compressed as every caller exports. The layout and the display lists are made
// once; the benchmark measures the PDF build only. Cost should grow linearly with pages.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "doc/document.h"
#include "fonts/face.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "pdf/export.h"

namespace {

// Times the building of a PDF from a synthetic layout. The lines of one page are shaped once into
// glyph runs, and every page draws on them through the paint_page callback, so font loading and
// shaping stay outside the timed loop.
constexpr int kLinesPerPage = 46;

const fonts::fontdb::Face* face() {
  // The static result means the font file is read and parsed on the first call only, and all runs
  // share one face.
  static const fonts::fontdb::Face* f = [] {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto parsed = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(std::move(bytes)), 0, "DejaVu Serif",
                                             "Book", std::nullopt, {});
    return parsed ? fonts::fontdb::shared_face(parsed) : nullptr;
  }();
  return f;
}

layout::DisplayItem::GlyphRun line(const std::string& text, float y) {
  layout::DisplayItem::GlyphRun run;
  run.face = face();
  run.size = 11;
  run.text = text;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  // Shaping needs a direction and script, which are taken here from the text itself.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(run.face->shaper_font(), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  const double scale = run.size / run.face->units_per_em;
  double pen = 72;
  for (unsigned i = 0; i < count; ++i) {
    run.glyphs.push_back({info[i].codepoint, static_cast<float>(pen), y});
    pen += pos[i].x_advance * scale;
    // Clusters are byte offsets, so a glyph covers the bytes up to the next glyph's cluster and
    // the last one runs to the end of the text. This relies on left-to-right text, where clusters
    // ascend.
    run.sources.emplace_back(info[i].cluster, i + 1 < count ? info[i + 1].cluster : text.size());
  }
  // info and pos point into the buffer, so it must outlive the loop above.
  hb_buffer_destroy(buffer);
  return run;
}

struct Fixture {
  doc::Document document = doc::Document::create();
  layout::DocumentLayout layout;
  std::vector<layout::DisplayList> lines;  // one per line of a page
  pdf::PdfServices services;

  explicit Fixture(std::size_t pages) {
    const std::string words =
        "The quick brown fox jumps over the lazy dog while seventeen quiet zebras graze beside "
        "a misty office fjord; officials affirm fifty-five waffles. ";
    for (int i = 0; i < kLinesPerPage; ++i) {
      const std::string text = words.substr(static_cast<std::size_t>(i) % 40, 85);
      lines.push_back({line(text, 72 + 14.5f * static_cast<float>(i))});
    }
    for (std::size_t p = 0; p < pages; ++p) {
      layout::PageLayout page;
      page.width = 612;
      page.height = 792;
      for (int i = 0; i < kLinesPerPage; ++i) {
        layout::PageItem::LineFragment f;
        f.path = {static_cast<std::uint32_t>(p * kLinesPerPage + static_cast<std::size_t>(i))};
        f.x = 72;
        f.y = 72 + 14.5f * static_cast<float>(i);
        f.end_line = static_cast<std::size_t>(i);  // which line's display list
        // The body's size is the index this fragment is about to get, so the entry must be
        // recorded before the push, which also moves f away.
        layout.fragments[layout::ParagraphRef{f.story, f.path}].emplace_back(p, page.body.size());
        page.body.push_back(std::move(f));
      }
      layout.pages.push_back(std::move(page));
    }
    // Only the first item of the page passed in is looked at, and it must be a LineFragment or
    // std::get throws. The lambda holds this, so the fixture must stay where it was constructed.
    services.paint_page = [this](const doc::Document&, const layout::PageLayout& page, const layout::PaintOptions&) {
      const auto& f = std::get<layout::PageItem::LineFragment>(page.body.front().value);
      return lines[f.end_line];
    };
    services.find_bookmark = [](std::span<const pdf::BookmarkEntry>, std::string_view) -> const pdf::BookmarkEntry* {
      return nullptr;
    };
  }
};

void BM_PdfTextPages(benchmark::State& state) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = pdf::build_pdf_for_pages(fixture.document, fixture.layout, pdf::PdfExportOptions{}, fixture.services);
    if (!bytes) {
      // SkipWithError does not end the loop by itself, hence the break.
      state.SkipWithError(bytes.error().text().c_str());
      break;
    }
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  // Total pages built divided by elapsed time, so linear cost shows as similar rates for 100 and
  // 1000 pages.
  state.counters["pages/s"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PdfTextPages)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
