// PDF and PNG output of a real layout does not depend on the number of threads: pages are
// drawn, and content streams compressed, on the workers in batches, and the file is the
// same byte for byte as the one a single thread writes.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/document_layout.h"
#include "layout/paint/page.h"
#include "layout_services.h"
#include "pdf_test_util.h"
#include "pdf/export.h"
#include "render/page.h"
#include "render/png.h"

namespace {

doc::CharProps font(bool bold = false, bool italic = false) {
  doc::CharProps p;
  p.font = "DejaVu Sans";
  p.size = 11;
  if (bold) p.bold = true;
  if (italic) p.italic = true;
  return p;
}

// More pages than one painting batch and more content streams than one compression batch:
// a paragraph with bold and italic runs on each page, a list, a table every tenth page and
// a footer with the page number.
doc::Document many_pages() {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.core.created = "2026-01-02T03:04:05Z";  // else the export dates the file with the clock
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  for (int page = 0; page < 300; ++page) {
    doc::Paragraph p = doc::Paragraph::from_text("Page " + std::to_string(page) + " opens with plain text, ", font());
    (void)p.insert_text(p.text.size(), "goes on in bold, ", font(true));
    (void)p.insert_text(p.text.size(), "then in italics", font(false, true));
    (void)p.insert_text(p.text.size(), " and ends plainly.", font());
    p.props.pageBreakBefore = page > 0;
    d.body.push_back(doc::share_block(std::move(p)));
    doc::Paragraph item = doc::Paragraph::from_text("An item of the list on page " + std::to_string(page), font());
    item.props.numbering = doc::NumRef{list, static_cast<std::uint8_t>(page % 2)};
    d.body.push_back(doc::share_block(std::move(item)));
    if (page % 10 == 3) {
      doc::Table t = doc::Table::create(3, 4, 468);
      for (auto& row : t.rows) {
        for (auto& cell : row.cells) {
          cell.blocks.clear();
          cell.blocks.push_back(doc::share_block(doc::Paragraph::from_text("cell " + std::to_string(page), font())));
        }
      }
      d.body.push_back(doc::share_block(std::move(t)));
    }
  }
  doc::Paragraph footer = doc::Paragraph::from_text("Page ", font());
  (void)footer.insert_object(footer.text.size(), doc::InlineObject::Field{" PAGE ", "", false}, font());
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(std::move(footer)));
  d.lastSection.footers.default_ = *d.add_part(doc::PartKind::Footer, std::move(blocks));
  return d;
}

pdf::PdfServices services() { return pdf_test::layout_services(); }

struct Output {
  std::vector<std::uint8_t> pdf;
  std::vector<std::uint8_t> untagged;
  std::vector<std::vector<std::uint8_t>> pngs;
  std::size_t pages = 0;
};

Output write_all(const doc::Document& d) {
  Output out;
  pdf::PdfResult tagged = pdf::export_pdf(d, pdf::PdfExportOptions{}, services());
  EXPECT_TRUE(tagged.has_value());
  if (tagged) out.pdf = std::move(*tagged);
  pdf::PdfExportOptions plain;
  plain.tagged = false;
  pdf::PdfResult untagged = pdf::export_pdf(d, plain, services());
  EXPECT_TRUE(untagged.has_value());
  if (untagged) out.untagged = std::move(*untagged);

  layout::LayoutCache cache;
  const layout::DocumentLayout l = layout::layout_document(d, cache, layout::LayoutOptions{});
  out.pages = l.pages.size();
  for (const std::size_t page : {std::size_t{0}, l.pages.size() / 2, l.pages.size() - 1}) {
    if (page >= l.pages.size()) continue;
    const render::PagePixmap pixmap = render::render_page_at_scale(d, l.pages[page], 2, layout::PaintOptions{});
    out.pngs.push_back(render::encode_page_png(pixmap));
  }
  return out;
}

TEST(Threads, OneThreadAndManyWriteTheSameBytes) {
  const doc::Document d = many_pages();
  Output single;
  {
    const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    single = write_all(d);
  }
  ASSERT_GE(single.pages, 300u);
  ASSERT_FALSE(single.pdf.empty());
  for (int run = 0; run < 2; ++run) {
    const Output many = write_all(d);
    EXPECT_TRUE(many.pdf == single.pdf) << "tagged PDF, run " << run;
    EXPECT_TRUE(many.untagged == single.untagged) << "untagged PDF, run " << run;
    ASSERT_EQ(many.pngs.size(), single.pngs.size());
    for (std::size_t i = 0; i < many.pngs.size(); ++i) {
      EXPECT_FALSE(single.pngs[i].empty());
      EXPECT_TRUE(many.pngs[i] == single.pngs[i]) << "PNG " << i << ", run " << run;
    }
  }
}

// An export of every page lets go of each page's paragraph layouts once the page is written;
// the file is the one a layout kept whole gives, also where paragraphs run on over pages.
TEST(Threads, AnExportThatLetsGoOfWrittenPagesWritesWhatAKeptLayoutGives) {
  doc::Document d = many_pages();
  std::string text;
  for (int i = 0; i < 400; ++i) text += "A long paragraph runs on over the page break with word " + std::to_string(i) + ". ";
  for (int i = 0; i < 6; ++i) d.body.push_back(doc::share_block(doc::Paragraph::from_text(text, font(i % 2 == 1))));
  layout::LayoutCache cache;
  layout::LayoutOptions options;
  options.no_markup = true;
  const layout::DocumentLayout kept = layout::layout_document(d, cache, options);
  ASSERT_GT(kept.pages.size(), 310u);
  for (const bool tagged : {true, false}) {
    pdf::PdfExportOptions export_options;
    export_options.tagged = tagged;
    const pdf::PdfResult dropped = pdf::export_pdf(d, export_options, services());
    const pdf::PdfResult whole = pdf::build_pdf_for_pages(d, kept, export_options, services());
    ASSERT_TRUE(dropped.has_value() && whole.has_value());
    EXPECT_TRUE(*dropped == *whole) << (tagged ? "tagged" : "untagged");
  }
}

// Pages drawn at the same time that bring new fonts in different orders each number them
// their own way; the document renumbers them in page order, so every page shows its text in
// its fonts, and the file is the one a single thread writes.
TEST(Threads, PagesThatBringTheirFontsInAnotherOrderGetTheDocumentsNumbers) {
  const std::vector<std::string> families{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Carlito", "Caladea"};
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.core.created = "2026-01-02T03:04:05Z";
  for (int page = 0; page < 40; ++page) {
    doc::Paragraph p = doc::Paragraph::from_text("", font());
    for (std::size_t k = 0; k < 3; ++k) {
      doc::CharProps props = font();
      props.font = families[(static_cast<std::size_t>(page) * 3 + k * (page % 4 + 1)) % families.size()];
      (void)p.insert_text(p.text.size(), "word" + std::to_string(page) + "x" + std::to_string(k) + " ", props);
    }
    p.props.pageBreakBefore = page > 0;
    d.body.push_back(doc::share_block(std::move(p)));
  }
  std::vector<std::uint8_t> single;
  {
    const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    const pdf::PdfResult made = pdf::export_pdf(d, pdf::PdfExportOptions{}, services());
    ASSERT_TRUE(made.has_value());
    single = *made;
  }
  const pdf::PdfResult many = pdf::export_pdf(d, pdf::PdfExportOptions{}, services());
  ASSERT_TRUE(many.has_value());
  EXPECT_TRUE(*many == single);
  const pdf_test::PdfFile file(*many);
  file.expect_valid();
  for (const int page : {1, 2, 3, 9, 26, 40}) {
    const std::string text = file.text(page, page);
    for (int k = 0; k < 3; ++k) {
      const std::string word = "word" + std::to_string(page - 1) + "x" + std::to_string(k);
      EXPECT_NE(text.find(word), std::string::npos) << "page " << page << ": " << text;
    }
  }
}

// A glyph's text in the file's text map is the one the first page that shows it gives, also
// when a page after it, drawn at the same time, showed the glyph for another text first: that
// page marks its own text as actual text. Here "é" written precomposed and decomposed (e and
// a combining acute accent) is one glyph.
TEST(Threads, AGlyphTakesTheTextOfTheFirstPageThatShowsIt) {
  const std::string composed = "\xC3\xA9";
  const std::string decomposed = "e\xCC\x81";
  for (const bool composed_first : {true, false}) {
    const std::string& first = composed_first ? composed : decomposed;
    const std::string& later = composed_first ? decomposed : composed;
    doc::Document d = doc::Document::create();
    d.body.clear();
    for (int page = 0; page < 40; ++page) {
      doc::Paragraph p = doc::Paragraph::from_text("caf" + (page == 0 ? first : later) + " " + std::to_string(page), font());
      p.props.pageBreakBefore = page > 0;
      d.body.push_back(doc::share_block(std::move(p)));
    }
    const pdf::PdfResult made = pdf::export_pdf(d, pdf::PdfExportOptions{}, services());
    ASSERT_TRUE(made.has_value());
    const pdf_test::PdfFile file(*made);
    for (const int page : {1, 2, 17, 40}) {
      const std::string& text = page == 1 ? first : later;
      EXPECT_NE(file.text(page, page).find("caf" + text + " " + std::to_string(page - 1)), std::string::npos)
          << (composed_first ? "composed first, page " : "decomposed first, page ") << page << ": "
          << file.text(page, page);
    }
  }
}

}  // namespace
