// An export of every page lays the document out twice, once for the pages' headers, footers
// and link targets and once a window at a time as it writes them (once only when it has none
// of those): the file is the one the whole layout gives, tagged and untagged, on one thread
// and on many, with fields, links and headings that refer forward and backward; a second run
// that fails or disagrees fails the export without leaving its thread behind.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "layout_services.h"

namespace {

doc::CharProps font(bool bold = false) {
  doc::CharProps p;
  p.font = "DejaVu Sans";
  p.size = 11;
  if (bold) p.bold = true;
  return p;
}

doc::CharProps linked(std::string target) {
  doc::CharProps p = font();
  p.link = std::move(target);
  return p;
}

void add_field(doc::Paragraph& p, std::string instruction, std::string result = "") {
  (void)p.insert_object(p.text.size(), doc::InlineObject::Field{std::move(instruction), std::move(result), false},
                        font());
}

doc::Blocks blocks_of(doc::Paragraph p) {
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(std::move(p)));
  return blocks;
}

// About 65 pages in two sections: a contents paragraph whose links and page references
// lead to every chapter ahead, chapters that link back to it and ahead to the next one, a
// paragraph that runs over several pages, tables, footnotes, the page count in the body, and
// margins with the page number, the count and the section's own count. Without `places` the
// document has no bookmarks (its links lead nowhere) and no headers or footers.
doc::Document many_pages(int chapters = 12, bool places = true) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.core.created = "2026-01-02T03:04:05Z";  // else the export dates the file with the clock
  const int kChapters = chapters;

  doc::Paragraph contents = doc::Paragraph::from_text("Contents of ", font(true));
  if (places) (void)contents.insert_object(0, doc::InlineObject::BookmarkStart{"contents"}, font());
  add_field(contents, " NUMPAGES ");
  for (int c = 0; c < kChapters; ++c) {
    (void)contents.insert_text(contents.text.size(), " chapter " + std::to_string(c), linked("#chapter" + std::to_string(c)));
    add_field(contents, " PAGEREF chapter" + std::to_string(c) + " \\h ", std::to_string(3 + 12 * c));
  }
  d.body.push_back(doc::share_block(std::move(contents)));

  std::string long_text;
  for (int i = 0; i < 600; ++i) long_text += "A paragraph that runs on over several pages, word " + std::to_string(i) + ". ";
  for (int c = 0; c < kChapters; ++c) {
    doc::Paragraph heading = doc::Paragraph::from_text("Chapter " + std::to_string(c), font(true));
    heading.props.outlineLevel = static_cast<std::uint8_t>(c % 3 == 2 ? 1 : 0);
    heading.props.pageBreakBefore = c % 4 == 0;
    if (places) (void)heading.insert_object(0, doc::InlineObject::BookmarkStart{"chapter" + std::to_string(c)}, font());
    d.body.push_back(doc::share_block(std::move(heading)));
    for (int k = 0; k < 30; ++k) {
      doc::Paragraph p = doc::Paragraph::from_text("Page ", font());
      add_field(p, " PAGE ");
      (void)p.insert_text(p.text.size(), " of chapter " + std::to_string(c) + " goes ", font());
      (void)p.insert_text(p.text.size(), "back to the contents", linked("#contents"));
      (void)p.insert_text(p.text.size(), " or on to ", font());
      (void)p.insert_text(p.text.size(), "the next chapter", linked("#chapter" + std::to_string((c + 1) % kChapters)));
      (void)p.insert_text(p.text.size(), " and out to ", font());
      (void)p.insert_text(p.text.size(), "a site", linked("https://example.org/" + std::to_string(c)));
      if (k % 9 == 4) {
        doc::Paragraph note = doc::Paragraph::from_text("A note of chapter " + std::to_string(c), font());
        doc::obj::NoteRef ref;
        ref.id = *d.add_part(doc::PartKind::Footnote, blocks_of(std::move(note)));
        (void)p.insert_object(p.text.size(), doc::InlineObject(ref), font());
      }
      d.body.push_back(doc::share_block(std::move(p)));
    }
    if (c % 3 == 1) d.body.push_back(doc::share_block(doc::Paragraph::from_text(long_text, font())));
    if (c % 2 == 0) {
      doc::Table t = doc::Table::create(12, 3, 468);
      for (auto& row : t.rows) {
        for (auto& cell : row.cells) {
          cell.blocks.clear();
          cell.blocks.push_back(doc::share_block(doc::Paragraph::from_text("cell of chapter " + std::to_string(c), font())));
        }
      }
      d.body.push_back(doc::share_block(std::move(t)));
    }
  }
  // The first section ends after chapter five and numbers its pages from 7.
  doc::SectionProps first;
  first.pageNumStart = 7;
  if (places) first.footers.default_ = *d.add_part(doc::PartKind::Footer, [&] {
    doc::Paragraph footer = doc::Paragraph::from_text("Page ", font());
    add_field(footer, " PAGE ");
    (void)footer.insert_text(footer.text.size(), " of ", font());
    add_field(footer, " NUMPAGES ");
    return blocks_of(std::move(footer));
  }());
  for (std::size_t i = 0, chapters = 0; i < d.body.size(); ++i) {
    const doc::Paragraph* p = d.body[i]->para();
    if (p == nullptr || !p->props.outlineLevel || ++chapters != 7 || i == 0) continue;
    doc::Paragraph before = *d.body[i - 1]->para();
    before.section = first;
    d.body[i - 1] = doc::share_block(std::move(before));
    break;
  }
  if (!places) return d;
  d.lastSection.headers.default_ = *d.add_part(doc::PartKind::Header, [&] {
    doc::Paragraph header = doc::Paragraph::from_text("Pages in this section: ", font());
    add_field(header, " SECTIONPAGES ");
    return blocks_of(std::move(header));
  }());
  return d;
}

using pdf_test::layout_services;
using pdf_test::windowed_layout_services;

// The file the whole layout gives.
std::vector<std::uint8_t> whole_export(const doc::Document& d, const pdf::PdfExportOptions& options) {
  layout::LayoutCache cache;
  layout::LayoutOptions layout_options;
  layout_options.no_markup = !options.show_markup;
  const layout::DocumentLayout whole = layout::layout_document(d, cache, layout_options);
  EXPECT_GT(whole.pages.size(), 60u);
  pdf::PdfResult made = pdf::build_pdf_for_pages(d, whole, options, layout_services());
  EXPECT_TRUE(made.has_value());
  return made ? *made : std::vector<std::uint8_t>{};
}

std::size_t count(const std::vector<std::uint8_t>& bytes, std::string_view what) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PdfWindows, TheFileIsTheOneTheWholeLayoutGives) {
  const doc::Document d = many_pages();
  for (const bool tagged : {true, false}) {
    pdf::PdfExportOptions options;
    options.tagged = tagged;
    const std::vector<std::uint8_t> whole = whole_export(d, options);
    ASSERT_FALSE(whole.empty());
    // Links ahead and back, to the web, and the outline are all there.
    EXPECT_GT(count(whole, "/Subtype /Link"), 1000u);
    EXPECT_GT(count(whole, "/S /GoTo") + count(whole, "/Dest ["), 700u);
    EXPECT_EQ(count(whole, "/Type /Outlines"), 1u);
    const pdf::PdfResult windowed = pdf::export_pdf(d, options, windowed_layout_services());
    ASSERT_TRUE(windowed.has_value()) << windowed.error().text();
    EXPECT_TRUE(*windowed == whole) << (tagged ? "tagged" : "untagged");
    {
      const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
      const pdf::PdfResult single = pdf::export_pdf(d, options, windowed_layout_services());
      ASSERT_TRUE(single.has_value());
      EXPECT_TRUE(*single == whole) << (tagged ? "tagged" : "untagged") << ", one thread";
    }
  }
}

// Without headers, footers and bookmarks no page needs what later pages settle: the pages are
// written as one run lays them out, and the file is still the one the whole layout gives.
TEST(PdfWindows, PagesThatStandAloneAreLaidOutOnceAndGiveTheSameFile) {
  const doc::Document d = many_pages(12, false);
  pdf::PdfServices services = windowed_layout_services();
  std::size_t first_runs = 0;
  const auto positions = services.layout_positions;
  services.layout_positions = [&](const doc::Document& doc, const layout::LayoutOptions& o,
                                  const std::function<bool(const layout::ParagraphRef&)>& keep) {
    ++first_runs;
    return positions(doc, o, keep);
  };
  for (const bool tagged : {true, false}) {
    pdf::PdfExportOptions options;
    options.tagged = tagged;
    const std::vector<std::uint8_t> whole = whole_export(d, options);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(count(whole, "/Type /Outlines"), 1u);
    EXPECT_GT(count(whole, "/URI"), 300u);
    const pdf::PdfResult windowed = pdf::export_pdf(d, options, services);
    ASSERT_TRUE(windowed.has_value()) << windowed.error().text();
    EXPECT_TRUE(*windowed == whole) << (tagged ? "tagged" : "untagged");
  }
  EXPECT_EQ(first_runs, 0u);
  // A bookmark, or a footer, brings the first run back.
  doc::Document with_footer = d;
  with_footer.lastSection.footers.default_ = *with_footer.add_part(doc::PartKind::Footer, blocks_of(doc::Paragraph::from_text("Footer", font())));
  const pdf::PdfResult footed = pdf::export_pdf(with_footer, pdf::PdfExportOptions{}, services);
  ASSERT_TRUE(footed.has_value());
  EXPECT_TRUE(*footed == whole_export(with_footer, pdf::PdfExportOptions{}));
  EXPECT_EQ(first_runs, 1u);
}

// The second run throws halfway, gives a page the first did not, or stops short: the export
// fails with a message, and the file streamed so far is not taken for a whole one.
TEST(PdfWindows, ASecondRunThatFailsOrDisagreesFailsTheExport) {
  const doc::Document d = many_pages();
  struct Case {
    const char* name;
    std::function<bool(std::size_t first, std::vector<layout::PageLayout>& pages)> change;  // false: throw
    std::string message;
  };
  const Case cases[] = {
      {"throws", [](std::size_t first, std::vector<layout::PageLayout>&) { return first < 40; },
       "PDF writing failed: the layout ran out"},
      {"renumbers", [](std::size_t first, std::vector<layout::PageLayout>& pages) {
         if (first >= 64) pages.front().number += 1;
         return true;
       },
       "PDF writing failed: the pages laid out again differ from the pages laid out first"},
      {"stops short", [](std::size_t first, std::vector<layout::PageLayout>& pages) {
         if (first >= 64) pages.clear();
         return true;
       },
       "PDF writing failed: the pages laid out again are fewer than the pages laid out first"},
  };
  for (const Case& c : cases) {
    pdf::PdfServices services = windowed_layout_services();
    const auto real = services.layout_in_windows;
    services.layout_in_windows = [&](const doc::Document& doc, const layout::LayoutOptions& o, std::size_t window,
                                     const layout::PageWindowTaker& take) {
      return real(doc, o, window, [&](std::size_t first, std::vector<layout::PageLayout>&& pages) {
        if (!c.change(first, pages)) throw std::runtime_error("the layout ran out");
        return pages.empty() ? true : take(first, std::move(pages));
      });
    };
    std::string written;
    std::size_t restarts = 0;
    const pdf::PdfSink sink{[&](std::string_view piece) {
                              written += piece;
                              return true;
                            },
                            [&] {
                              ++restarts;
                              written.clear();
                              return true;
                            }};
    const pdf::PdfStatus status = pdf::export_pdf_to(d, pdf::PdfExportOptions{}, services, sink);
    ASSERT_FALSE(status.has_value()) << c.name;
    EXPECT_EQ(status.error().text(), c.message) << c.name;
    EXPECT_EQ(restarts, 0u) << c.name;
    EXPECT_EQ(written.find("%%EOF"), std::string::npos) << c.name;
  }
}

// An output that fails while the second run is still going ends the export, and the run.
TEST(PdfWindows, AnOutputThatFailsStopsTheSecondRun) {
  const doc::Document d = many_pages(60);
  pdf::PdfServices services = windowed_layout_services();
  std::size_t pages = 0;
  std::size_t laid_out_again = 0;
  const auto positions = services.layout_positions;
  services.layout_positions = [&](const doc::Document& doc, const layout::LayoutOptions& o,
                                  const std::function<bool(const layout::ParagraphRef&)>& keep) {
    layout::DocumentLayout made = positions(doc, o, keep);
    pages = made.pages.size();
    return made;
  };
  const auto windows = services.layout_in_windows;
  services.layout_in_windows = [&](const doc::Document& doc, const layout::LayoutOptions& o, std::size_t window,
                                   const layout::PageWindowTaker& take) {
    return windows(doc, o, window, [&](std::size_t first, std::vector<layout::PageLayout>&& made) {
      laid_out_again = first + made.size();
      return take(first, std::move(made));
    });
  };
  const pdf::PdfSink sink{[](std::string_view) { return false; }, [] { return true; }};
  pdf::PdfExportOptions options;
  options.compress = false;  // the first megabyte is passed on a few dozen pages in
  const pdf::PdfStatus status = pdf::export_pdf_to(d, options, services, sink);
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().text(), "PDF writing failed: the output could not be written");
  EXPECT_GT(pages, 300u);
  EXPECT_LT(laid_out_again, pages * 3 / 4);
}

}  // namespace
