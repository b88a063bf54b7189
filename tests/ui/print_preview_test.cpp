// The print preview's own print layout, the "ui.printPreview" arguments, the page raster's
// bounds and the PDF that "ui.print" hands to the printing hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/result.h"
#include "ui/backstage/print_preview.h"
#include "ui/shell/app.h"
#include "program_services.h"

namespace {

using base::Json;
namespace pp = ui::print_preview;

// On success the returned JSON goes into the text, so a case that should have been refused fails
// with a message showing what was accepted instead.
std::string error_of(const base::Result<Json>& r) { return r ? "(succeeded: " + r->dump() + ")" : r.error().text; }

// About three Letter pages of text.
doc::Document long_document() {
  // 150 one-line paragraphs run past one page, which the tests that go to page 2 depend on.
  std::string text;
  for (int i = 0; i < 150; ++i) text += "Paragraph " + std::to_string(i) + " of the printed text.\n";
  return doc::Document::from_text(text);
}

class PrintPreview : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no preview state or hook carries over. The
  // host starts without hooks; a test that prints installs its own print_hook.
  ui::App app{engine::session::Session(long_document(), program_services()), ui::AppHost{}};
};

TEST_F(PrintPreview, Arguments) {
  // Pages count from 1 in the arguments, and 0 is accepted and moved up to 1 instead of being
  // refused.
  const base::Result<Json> first = pp::check_args(app, Json{{"page", 0}});
  ASSERT_TRUE(first) << first.error().text;
  // The count is taken from the answer and only bounded below, so the later checks hold whatever
  // the exact pagination is.
  const std::size_t pages = first->at("pages").get<std::size_t>();
  ASSERT_GE(pages, 2u);
  EXPECT_EQ(*first, (Json{{"page", 1}, {"pages", pages}, {"zoom", 100.0}}));
  // A successful call also opens the backstage at its print page. The refused cases below check
  // that a failure does not.
  EXPECT_TRUE(app.ui.backstage);
  EXPECT_EQ(app.ui.backstage_page, "print");
  EXPECT_EQ(app.preview.fit, pp::PreviewFit::Page);

  struct Case {
    Json params;
    std::string error;
  };
  // The type matters as much as the value: 2.0 is refused because it is stored as a floating-point
  // number, and a null zoom is an error, not the same as leaving the key out.
  const Case refused[] = {
      {Json{{"page", 2.0}}, "page must be a nonnegative integer"},
      {Json{{"page", -1}}, "page must be a nonnegative integer"},
      {Json{{"page", "2"}}, "page must be a nonnegative integer"},
      {Json{{"zoom", "150"}}, "zoom must be a finite percentage"},
      {Json{{"zoom", nullptr}}, "zoom must be a finite percentage"},
      {Json{{"fit", "Page"}}, "fit must be page or width"},
      {Json{{"fit", 1}}, "fit must be page or width"},
  };
  for (const Case& c : refused) {
    // Closed again before each case; otherwise the true left by the first call would hide whether
    // a refused call opened it.
    app.ui.backstage = false;
    EXPECT_EQ(error_of(pp::check_args(app, c.params)), c.error) << c.params.dump();
    EXPECT_FALSE(app.ui.backstage) << c.params.dump();
  }

  // Keys before a refused one stay applied.
  EXPECT_EQ(error_of(pp::check_args(app, Json{{"page", 2}, {"zoom", "150"}})), "zoom must be a finite percentage");
  // The stored page counts from 0, so the argument 2 is kept as 1.
  EXPECT_EQ(app.preview.page, 1u);

  // The page comes from the refused call just above. Zoom is limited to 10 through 400, so 1000
  // gives 400, and an explicit zoom turns the fit off.
  EXPECT_EQ(pp::check_args(app, Json{{"zoom", 1000}}).value(), (Json{{"page", 2}, {"pages", pages}, {"zoom", 400.0}}));
  EXPECT_EQ(app.preview.fit, pp::PreviewFit::None);
  EXPECT_EQ(pp::check_args(app, Json{{"zoom", 1}}).value().at("zoom"), 10.0);
  // A page past the end goes to the last one, and the fit name selects the mode that the explicit
  // zoom had cleared.
  EXPECT_EQ(pp::check_args(app, Json{{"fit", "width"}, {"page", 999}}).value().at("page"), pages);
  EXPECT_EQ(app.preview.fit, pp::PreviewFit::Width);
  // Anything but an object counts as no arguments.
  EXPECT_EQ(pp::check_args(app, Json::array({1})).value().at("page"), pages);

  // Through the interface queries.
  EXPECT_EQ(app.answer_ui_query("ui.printPreview", Json{{"page", 1}})->value().at("page"), 1);
}

TEST_F(PrintPreview, EditsKeepThePlaceAndANewDocumentStartsAgain) {
  ASSERT_TRUE(pp::check_args(app, Json{{"page", 2}, {"zoom", 150}}));
  const auto* layout_before = app.preview.layout.get();
  ASSERT_TRUE(app.run_command("text.insert", Json{{"text", "More "}}));
  const base::Result<Json> after_edit = pp::check_args(app, Json::object());
  ASSERT_TRUE(after_edit) << after_edit.error().text;
  EXPECT_NE(app.preview.layout.get(), layout_before);  // laid out again
  EXPECT_EQ(after_edit->at("page"), 2);
  EXPECT_EQ(after_edit->at("zoom"), 150.0);

  // An idle refresh keeps the layout.
  const auto* layout_now = app.preview.layout.get();
  app.preview.refresh(app.session);
  EXPECT_EQ(app.preview.layout.get(), layout_now);

  app.session.dirty = false;  // no save prompt in between
  ASSERT_TRUE(app.run_command("file.new", Json{{"template", "blank"}}));
  // Nothing of page 2 or the 150 percent zoom survives the change of document, unlike after the
  // edit above.
  EXPECT_EQ(pp::check_args(app, Json::object()).value(), (Json{{"page", 1}, {"pages", 1}, {"zoom", 100.0}}));
  EXPECT_EQ(app.preview.fit, pp::PreviewFit::Page);
}

TEST_F(PrintPreview, PrintingHandsTheSamePdfTwice) {
  std::vector<std::vector<std::uint8_t>> handed;
  app.host.print_hook = [&](std::span<const std::uint8_t> bytes) -> base::Status {
    // The span only views the caller's bytes, so they are copied to be compared after the query
    // has returned.
    handed.emplace_back(bytes.begin(), bytes.end());
    return {};
  };
  const std::optional<ui::UiResult> first = app.answer_ui_query("ui.print", Json::object());
  // Two layers are checked: the optional says whether the query was answered, the result inside it
  // whether printing succeeded.
  ASSERT_TRUE(first && *first) << (first ? (*first).error().text : "");
  const std::optional<ui::UiResult> second = app.answer_ui_query("ui.print", Json::object());
  ASSERT_TRUE(second && *second);
  ASSERT_EQ(handed.size(), 2u);
  // Equality byte for byte means that nothing which differs between two runs, such as a creation
  // time, may enter the PDF.
  EXPECT_EQ(handed[0], handed[1]);
  EXPECT_EQ(std::string(handed[0].begin(), handed[0].begin() + 5), "%PDF-");
  EXPECT_EQ(**first, (Json{{"printing", true}, {"bytes", handed[0].size()}}));
  // Every page of the print layout is in it.
  const std::string pdf(handed[0].begin(), handed[0].end());
  std::size_t pages = 0;
  // "/Type /Page" is also the start of "/Type /Pages", so the search stops at page tree nodes too.
  // Comparing 12 characters, the length of "/Type /Pages", leaves those out of the count.
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  EXPECT_EQ(pages, app.preview.page_count());
}

TEST_F(PrintPreview, ALayoutWithoutPagesHasNothingToPrint) {
  // Refreshing first matters: an unchanged document keeps its layout, so the empty layout put in
  // next is still there when "ui.print" runs.
  app.preview.refresh(app.session);
  app.preview.layout = std::make_shared<const layout::DocumentLayout>();
  EXPECT_EQ(pp::write_pdf(app.preview, app.session).error().text, "the document has no pages to export");
  // The hook itself succeeds, so the error can only come from making the PDF.
  app.host.print_hook = [](std::span<const std::uint8_t>) -> base::Status { return {}; };
  EXPECT_EQ(error_of(*app.answer_ui_query("ui.print", Json::object())), "the document has no pages to export");
  EXPECT_EQ(app.notice->text, "Print failed: the document has no pages to export");
}

TEST(PrintPreviewRaster, TheLongerSideStaysWithin2048Pixels) {
  const pp::PageRaster letter = pp::page_raster(612, 792, 2, 1);
  EXPECT_EQ(letter.width, 1224u);
  EXPECT_EQ(letter.height, 1584u);
  EXPECT_EQ(letter.key, 2048u);
  // Unlimited, the height would be 792 * 2 * 4 = 6336, so it is cut to 2048 and the width has to
  // come down with it.
  const pp::PageRaster huge = pp::page_raster(612, 792, 2, 4);
  EXPECT_EQ(huge.height, 2048u);
  EXPECT_LE(huge.width, 2048u);
  // A factor of 0 falls back to scale 1 instead of giving an empty raster, so the width stays 612.
  const pp::PageRaster broken = pp::page_raster(612, 792, 0, 1);
  EXPECT_EQ(broken.scale, 1);
  EXPECT_EQ(broken.width, 612u);

  // The expected values leave 32 points of the space free: 644 - 32 = 612 gives zoom 1 by width,
  // with the height of 100 ignored, and 428 - 32 = 396 is half of 792, giving 0.5 for the whole
  // page. Without a fit the given zoom is used, limited to 4.
  EXPECT_FLOAT_EQ(pp::fitted_zoom(pp::PreviewFit::Width, 1, 644, 100, 612, 792), 1);
  EXPECT_FLOAT_EQ(pp::fitted_zoom(pp::PreviewFit::Page, 1, 644, 428, 612, 792), 0.5F);
  EXPECT_FLOAT_EQ(pp::fitted_zoom(pp::PreviewFit::None, 9, 644, 428, 612, 792), 4);
}

}  // namespace
