/*
 * Checks PDF export from a hand-made layout to the finished bytes: which pages are written, in
 * what order, and which error comes back when none can be. The tests of page contents hand a ready
 * layout straight to the builder, while the last test goes through the full export, which first
 * asks its layout service for one. Files are read back as page counts and extracted text rather
 * than compared byte by byte.
 */
#include "pdf/export.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;

layout::DisplayList text_line(std::string_view text, float y = 100) {
  return {layout::DisplayItem(shaped_run(dejavu(), text, 12, 72, y))};
}

// Three pages, each with one line naming it.
TestLayout three_pages() {
  // The text lives in the display lists alone: the tests pair this layout with a newly created
  // document that never receives these words.
  TestLayout t;
  const char* names[] = {"alpha page", "bravo page", "charlie page"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const std::size_t p = t.add_page();
    t.add_fragment(p, doc::StoryRef::body(), doc::Path{i}, 72, 100, text_line(names[i]));
  }
  return t;
}

TEST(PdfExport, WritesAValidFileWithExtractableText) {
  const doc::Document document = doc::Document::create();
  TestLayout t = three_pages();
  const auto bytes = pdf::build_pdf_for_pages(document, t.layout, pdf::PdfExportOptions{}, t.services());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().text();
  PdfFile file(*bytes);
  file.expect_valid();
  EXPECT_EQ(file.pages(), 3);
  EXPECT_NE(file.text(1, 1).find("alpha page"), std::string::npos) << file.text(1, 1);
  EXPECT_NE(file.text(3, 3).find("charlie page"), std::string::npos);
}

// Selected pages are zero-based indices, but messages count from one, so index 5 is reported as
// "page 6". Order and repeats are kept: {2, 0, 2} writes charlie, alpha and charlie again.
TEST(PdfExport, PageSelection) {
  struct Case {
    // No value means the whole layout. An empty list is a different request and fails as having no
    // pages. With several bad indices the first is named: {7, 9} gives page 8.
    std::optional<std::vector<std::size_t>> pages;
    std::vector<std::string> expected;  // page texts in order
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {"alpha", "bravo", "charlie"}, std::nullopt},
      {std::vector<std::size_t>{2, 0, 2}, {"charlie", "alpha", "charlie"}, std::nullopt},
      {std::vector<std::size_t>{1}, {"bravo"}, std::nullopt},
      {std::vector<std::size_t>{0, 5}, {}, "page 6 does not exist"},
      {std::vector<std::size_t>{7, 9}, {}, "page 8 does not exist"},
      {std::vector<std::size_t>{}, {}, "the document has no pages to export"},
  };
  const doc::Document document = doc::Document::create();
  TestLayout t = three_pages();
  for (const Case& c : cases) {
    pdf::PdfExportOptions options;
    options.pages = c.pages;
    const auto bytes = pdf::build_pdf_for_pages(document, t.layout, options, t.services());
    if (c.error) {
      ASSERT_FALSE(bytes.has_value());
      EXPECT_EQ(bytes.error().text(), *c.error);
      continue;
    }
    ASSERT_TRUE(bytes.has_value()) << bytes.error().text();
    PdfFile file(*bytes);
    file.expect_valid();
    ASSERT_EQ(file.pages(), static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const int page = static_cast<int>(i + 1);
      EXPECT_NE(file.text(page, page).find(c.expected[i]), std::string::npos) << "page " << page;
    }
  }
}

TEST(PdfExport, EmptyLayoutHasNoPages) {
  const doc::Document document = doc::Document::create();
  TestLayout t;
  const auto bytes = pdf::build_pdf_for_pages(document, t.layout, pdf::PdfExportOptions{}, t.services());
  ASSERT_FALSE(bytes.has_value());
  // An empty layout ends in the same error text as an empty selection.
  EXPECT_EQ(bytes.error(), pdf::PdfExportError{pdf::PdfExportError::NoPages{}});
  EXPECT_EQ(bytes.error().text(), "the document has no pages to export");
}

TEST(PdfExport, ErrorTexts) {
  // The error already carries the one-based number, so its text adds nothing to it.
  EXPECT_EQ(pdf::PdfExportError{pdf::PdfExportError::PageOutOfRange{6}}.text(), "page 6 does not exist");
  EXPECT_EQ(pdf::PdfExportError{pdf::PdfExportError::Failed{"disk full"}}.text(), "PDF writing failed: disk full");
}

TEST(PdfExport, ExportLaysOutWithFreshOptionsAndRefusesMissingServices) {
  const doc::Document document = doc::Document::create();
  TestLayout t = three_pages();
  pdf::PdfServices services = t.services();
  std::vector<layout::LayoutOptions> seen;
  services.layout_document = [&](const doc::Document&, layout::LayoutCache& cache, const layout::LayoutOptions& o) {
    EXPECT_TRUE(cache.paragraphs.empty());
    seen.push_back(o);
    return t.layout;
  };
  pdf::PdfExportOptions options;
  ASSERT_TRUE(pdf::export_pdf(document, options, services).has_value());
  options.show_markup = true;
  ASSERT_TRUE(pdf::export_pdf(document, options, services).has_value());
  // Two exports, two layout calls: one run each.
  ASSERT_EQ(seen.size(), 2u);
  // The flag is turned round on its way: show_markup false asks the layout for no_markup true.
  EXPECT_TRUE(seen[0].no_markup);
  EXPECT_FALSE(seen[1].no_markup);
  for (const auto& o : seen) {
    EXPECT_EQ(o.width, 0);
    EXPECT_EQ(o.mode, 0);
    EXPECT_FALSE(o.marks);
    EXPECT_FALSE(o.proofing);
  }

  // One service is taken away per round. The export must return an error instead of calling an
  // empty function, and rfind from position 0 tests that the message starts with the prefix.
  for (int missing = 0; missing < 3; ++missing) {
    pdf::PdfServices partial = t.services();
    if (missing == 0) partial.layout_document = nullptr;
    if (missing == 1) partial.paint_page = nullptr;
    if (missing == 2) partial.find_bookmark = nullptr;
    const auto r = pdf::export_pdf(document, pdf::PdfExportOptions{}, partial);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text().rfind("PDF writing failed: ", 0), 0u) << r.error().text();
  }
}

}  // namespace
