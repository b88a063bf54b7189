// The text writers and readers on a large generated document (about 1,000 pages of prose with
// lists, tables and pictures): reducing it to the interchange model, writing HTML and
// Markdown, and reading what they wrote back. Compare with bench_docx_open's BM_OpenDocx,
// which opens a package of the same prose. Hostile inputs for the readers come in pairs with
// an ordinary text of the same size.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "doc/block.h"
#include "formats/html.h"
#include "formats/html_read.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "formats/model.h"
#include "rtf/rtf.h"

namespace {

// Sizes in this file are counted in these pages. document(1000) holds 8,000 prose paragraphs, a
// table after every 40 of them (200) and one empty closing paragraph, 8,201 blocks in all.
constexpr int kParagraphsPerPage = 8;

// The content depends only on the arguments, so a given size yields the same text in each run. The
// remainders of i choose the extras: paragraph 80 gets a link, a bookmark, a picture and a list
// number, while paragraph 40 gets the link and the bookmark but no picture, and stays outside the
// list because 40 % 16 is 8.
doc::Paragraph prose(int i, std::uint32_t list, const std::string& media) {
  doc::Paragraph p;
  doc::CharProps bold;
  bold.bold = true;
  bold.font = "Georgia";
  bold.size = 12;
  doc::CharProps plain;
  plain.font = "Georgia";
  plain.size = 12;
  plain.lang = "en-GB";
  doc::CharProps italic;
  italic.italic = true;
  italic.color = doc::TextColor::of(doc::Rgb{0x1F, 0x38, 0x64});
  doc::CharProps link;
  link.link = "https://example.com/";
  (void)p.insert_text(0, "Paragraph " + std::to_string(i), bold);
  (void)p.insert_text(p.text.size(),
                      " of the generated body, with enough ordinary words in it to fill a few lines of a page & "
                      "a little more besides, so that the writer has real text to carry.\tThen a tab",
                      plain);
  (void)p.insert_text(p.text.size(), " caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 italics for a while, \nand after a "
                                     "line break the end of the paragraph arrives at last.", italic);
  if (i % 10 == 0) (void)p.insert_text(p.text.size(), " a link", link);
  // The bookmark goes to the front once the text is in place. The picture below reads
  // p.text.size() afresh, so it lands at the end whatever was inserted before it.
  if (i % 40 == 0) (void)p.insert_object(0, doc::InlineObject::BookmarkStart{"b" + std::to_string(i)}, {});
  if (i % 80 == 0) {
    doc::InlineObject::Image image{};
    image.media = media;
    image.w = 200;
    image.h = 100;
    (void)p.insert_object(p.text.size(), std::move(image), {});
  }
  // Four neighbouring paragraphs out of sixteen are list items, at levels 0, 1, 0, 1, so the
  // writers have to change level inside a list and to leave and resume it.
  if (i % 16 < 4) p.props.numbering = doc::NumRef{list, static_cast<std::uint8_t>(i % 2)};
  return p;
}

doc::Table small_table() {
  doc::Table t = doc::Table::create(3, 3, 468);
  for (auto& row : t.rows) {
    // Replaces the content of each cell with one paragraph of its own, nine blocks per table.
    for (auto& cell : row.cells) cell.blocks = {doc::share_block(doc::Paragraph::from_text("cell text", {}))};
  }
  return t;
}

// Builds the document for a size on the first request and keeps it for the life of the process, so
// the benchmarks of one size share it. The reference stays good when other sizes are added,
// because std::map does not move its elements.
const doc::Document& document(int pages) {
  static std::map<int, doc::Document> made;
  auto found = made.find(pages);
  if (found != made.end()) return found->second;
  doc::Document d = doc::Document::create();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  std::vector<std::uint8_t> picture{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  picture.resize(4 * 1024, 0x5A);  // a 4 KiB picture, shared by every placement
  const std::string media = d.add_media(picture, "png");
  // Drops whatever create() put in the body, so that the body holds the generated blocks alone.
  d.body.clear();
  for (int i = 0; i < pages * kParagraphsPerPage; ++i) {
    d.body.push_back(doc::share_block(prose(i, list, media)));
    if (i % 40 == 39) d.body.push_back(doc::share_block(small_table()));
  }
  // At each registered size the last pass of the loop adds a table (250 pages: i = 1999, and 1999
  // % 40 is 39). This paragraph keeps the body from ending in one.
  d.body.push_back(doc::share_block(doc::Paragraph()));
  return made.emplace(pages, std::move(d)).first->second;
}

// Fails the run when a picture of the model is not the media store's own buffer.
bool pictures_shared(const doc::Document& d, const formats::model::ModelDoc& m) {
  // Taking the first entry relies on document() having stored exactly one picture; an empty store
  // would leave begin() with nothing to point at. The test below compares addresses, so a copy
  // with equal bytes counts as a failure.
  const auto* stored = d.media.begin()->second.get();
  for (const auto& block : m.blocks) {
    // Tables are passed over, which loses nothing here: prose() puts its pictures in body
    // paragraphs and the table cells hold only text.
    if (const auto* p = block.para()) {
      for (const auto& item : p->inlines) {
        if (const auto* image = item.get_if<formats::model::ModelImage>(); image && image->data.get() != stored) {
          return false;
        }
      }
    }
  }
  return true;
}

void BM_FromDocument(benchmark::State& state) {
  const doc::Document& d = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    formats::model::ModelDoc m = formats::model::from_document(d);
    // This walk over the model is inside the timed loop, as is the freeing of m at the end of each
    // round, so both are part of the reported time.
    if (!pictures_shared(d, m)) {
      state.SkipWithError("a picture was copied");
      break;
    }
    benchmark::DoNotOptimize(m);
  }
  // N is the page count. Complexity() fits a growth curve to the times of the four sizes, which is
  // how a cost that stops being linear shows up.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FromDocument)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_WriteHtml(benchmark::State& state) {
  const doc::Document& d = document(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string html = formats::html::write_html(d);
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  // The size of one output in millions of bytes, not a rate and not MiB.
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteHtml)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_WriteMarkdown(benchmark::State& state) {
  const doc::Document& d = document(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string md = formats::markdown::write_markdown(d);
    bytes = md.size();
    benchmark::DoNotOptimize(md.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteMarkdown)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

// ---- Readers ----

const std::string& written(int pages, bool html) {
  // The key includes the format, so the HTML and the Markdown of one size are kept apart, and only
  // the writer asked for runs. Callers fetch the text before their loop, which keeps writing out
  // of the reading times.
  static std::map<std::pair<int, bool>, std::string> made;
  auto found = made.find({pages, html});
  if (found != made.end()) return found->second;
  const doc::Document& d = document(pages);
  return made.emplace(std::pair{pages, html}, html ? formats::html::write_html(d) : formats::markdown::write_markdown(d))
      .first->second;
}

void BM_ReadHtml(benchmark::State& state) {
  const std::string& html = written(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    // Goes all the way to a doc::Document, whereas BM_ReadHostile stops at the interchange model,
    // so the two sets of figures do not measure the same work.
    doc::Document d = formats::html::read_html(html);
    benchmark::DoNotOptimize(d);
  }
  state.counters["MB"] = static_cast<double>(html.size()) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadHtml)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReadMarkdown(benchmark::State& state) {
  const std::string& md = written(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    doc::Document d = formats::markdown::read_markdown(md);
    benchmark::DoNotOptimize(d);
  }
  state.counters["MB"] = static_cast<double>(md.size()) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadMarkdown)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// RTF both ways: one pass over the text, 7-bit runs handed on whole.
void BM_WriteRtf(benchmark::State& state) {
  const doc::Document& d = document(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = rtf::write_rtf(d);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteRtf)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReadRtf(benchmark::State& state) {
  // The library may enter this function several times for one size while it settles the number of
  // iterations. The static map spares writing the RTF again each time.
  static std::map<int, std::string> made;
  const int pages = static_cast<int>(state.range(0));
  if (!made.contains(pages)) made[pages] = rtf::write_rtf(document(pages));
  const std::string& text = made[pages];
  // A view of the cached string, not a copy; it is valid because the map entry outlives the loop.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (auto _ : state) {
    auto d = rtf::read_rtf(bytes);
    if (!d) {
      state.SkipWithError("the written RTF did not read");
      break;
    }
    benchmark::DoNotOptimize(d);
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadRtf)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// Repeats `unit` after `head` until the text has `bytes` bytes.
std::string filled(std::string head, std::string_view unit, std::size_t bytes) {
  // The text may pass `bytes` by less than one unit, and the reserve covers that. With an empty
  // head, a 4-byte unit and 10 bytes wanted, it grows 4, 8, 12 and stops. The unit must not be
  // empty, or a short head would never reach the size.
  head.reserve(bytes + unit.size());
  while (head.size() < bytes) head += unit;
  return head;
}

// The numeric values travel as benchmark arguments and appear in the result names, so reordering
// the list changes what a reported number means. A new HTML kind must also be added to the test in
// BM_ReadHostile, which otherwise hands it to the Markdown reader.
enum class Input { ordinary_html, nested_tags, nested_divs, ordinary_markdown, open_brackets, backtick_ladder, angles };

std::string hostile(Input input, std::size_t bytes) {
  switch (input) {
    case Input::ordinary_html:
      return filled("", "<p>An ordinary paragraph of <b>words</b> in a page.</p>\n", bytes);
    case Input::nested_tags: {
      // The 255 spans are never closed, so every short element after them is met with all of them
      // still open.
      std::string head;
      for (int i = 0; i < 255; ++i) head += "<span>";
      return filled(head, "<b>x</b><i>y</i>", bytes);
    }
    case Input::nested_divs: {
      // Each unit closes what it opens, so the depth climbs to 300 and returns to zero. A unit is
      // 3,304 bytes, and 1,000,000 bytes take 303 of them.
      std::string unit;
      for (int i = 0; i < 300; ++i) unit += "<div>";
      unit += "text";
      for (int i = 0; i < 300; ++i) unit += "</div>";
      return filled("", unit, bytes);
    }
    case Input::ordinary_markdown:
      return filled("", "An ordinary paragraph of *words* in a text, with `code` and a [link](u).\n\n", bytes);
    case Input::open_brackets: return std::string(bytes, '[');
    case Input::backtick_ladder: {
      std::string text;
      // No two backtick runs have the same length, and a Markdown code span closes only on a run
      // equal to its opener, so each search for a closer fails. For 500,000 bytes the loop stops
      // after 999 runs, at 500,499 bytes.
      for (std::size_t n = 1; text.size() < bytes; ++n) text += std::string(n, '`') + "a";
      return text;
    }
    case Input::angles: return std::string(bytes, '<');
  }
  // Reached only for an integer cast to Input that matches no enumerator.
  return {};
}

void BM_ReadHostile(benchmark::State& state) {
  const auto input = static_cast<Input>(state.range(0));
  const std::string text = hostile(input, static_cast<std::size_t>(state.range(1)));
  const bool html = input == Input::ordinary_html || input == Input::nested_tags || input == Input::nested_divs;
  for (auto _ : state) {
    if (html) {
      formats::model::ModelDoc m = formats::html::parse_html(text, formats::html::PictureSource{});
      benchmark::DoNotOptimize(m);
    } else {
      formats::model::ModelDoc m = formats::markdown::parse_markdown(text);
      benchmark::DoNotOptimize(m);
    }
  }
  // Uses the real length, since filled() and the ladder can exceed the size asked for.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
// Each input runs at two sizes. Linear cost gives about the same bytes per second at both;
// quadratic cost would cut the rate tenfold between 100,000 and 1,000,000 bytes.
BENCHMARK(BM_ReadHostile)
    ->ArgNames({"input", "bytes"})
    ->Args({static_cast<int>(Input::ordinary_html), 25'000'000})
    ->Args({static_cast<int>(Input::ordinary_html), 100'000'000})
    ->Args({static_cast<int>(Input::nested_tags), 25'000'000})
    ->Args({static_cast<int>(Input::nested_tags), 100'000'000})
    ->Args({static_cast<int>(Input::nested_divs), 1'000'000})
    ->Args({static_cast<int>(Input::nested_divs), 10'000'000})
    ->Args({static_cast<int>(Input::ordinary_markdown), 1'000'000})
    ->Args({static_cast<int>(Input::ordinary_markdown), 4'500'000})
    ->Args({static_cast<int>(Input::open_brackets), 100'000})
    ->Args({static_cast<int>(Input::open_brackets), 1'000'000})
    ->Args({static_cast<int>(Input::backtick_ladder), 500'000})
    ->Args({static_cast<int>(Input::backtick_ladder), 4'500'000})
    ->Args({static_cast<int>(Input::angles), 100'000})
    ->Args({static_cast<int>(Input::angles), 1'000'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
