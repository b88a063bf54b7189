// Columns and footers where the user put them, with real keys and clicks under a window
// manager: a column break starts the second column also when a continuous section below
// balances the columns; a continuous section's first page is the page it starts on, so that
// with Different First Page its later pages print "Page 2 of 3" and "Page 3 of 3".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class LayoutRound6Window : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  Json run_command(std::string_view command, Json params = Json::object()) {
    return ask("engine.execute", Json{{"command", command}, {"params", std::move(params)}})["result"];
  }
  Json pages() { return run_command("document.layout")["pages"]; }
  std::size_t page_count() {
    const Json all = pages();
    return all.is_array() ? all.size() : 0;
  }
  // The part the caret is in; -1 in the body.
  long long caret_part() {
    const Json story = ask("document.inspect")["result"]["selection"]["focus"]["story"];
    return story.is_object() && story["part"].is_number() ? story["part"].get<long long>() : -1;
  }
  // The footer part page `page` shows; -1 for none.
  long long page_footer(std::size_t page) {
    const Json all = pages();
    if (!all.is_array() || all.size() <= page || !all[page]["footer"].is_number()) return -1;
    return all[page]["footer"].get<long long>();
  }
  // The document's sections as the inspection lists them.
  Json sections() { return ask("document.inspect")["result"]["sections"]; }
  std::size_t section_count() {
    const Json all = sections();
    return all.is_array() ? all.size() : 0;
  }
  // The column count of the last section.
  long long last_columns() {
    const Json all = sections();
    if (!all.is_array() || all.empty()) return 0;
    return all.back()["props"]["columns"]["count"].get<long long>();
  }
  // The caret's place on the page (points) after the text is found and the caret put at its
  // start, through the channel (the place is what is tested, not how the caret got there).
  Json caret_at_text(std::string_view text) {
    run_command("select.text", Json{{"text", text}});
    const Json selection = ask("document.inspect")["result"]["selection"];
    run_command("caret.set", Json{{"pos", selection["anchor"]}});
    return run_command("document.layout")["caret"];
  }
  // Opens a drop-down of a ribbon tab and picks the item; `done` tells that it took effect.
  template <class F>
  void pick(std::string_view tab, std::string_view dropdown, std::string_view item, F done) {
    ASSERT_NO_FATAL_FAILURE(real_click_then("tab", tab, "tabs", [&] { return state()["ui"]["tab"] == tab; }));
    ASSERT_NO_FATAL_FAILURE(
        real_click_then("dropdown", dropdown, "ribbon", [&] { return widget("menuItem", item, "popup").is_object(); }));
    ASSERT_NO_FATAL_FAILURE(real_click_then("menuItem", item, "popup", done));
  }
  // "Section one." in a new document, then Layout › Breaks › Continuous: the caret in the
  // second section.
  void start_second_section() {
    ASSERT_NO_FATAL_FAILURE(open_managed());
    ASSERT_NO_FATAL_FAILURE(click_page());
    type("Section one.");
    keys("Return");
    ASSERT_TRUE(eventually([&] { return document_text().find("Section one.") != std::string::npos; }));
    ASSERT_NO_FATAL_FAILURE(pick("Layout", "Breaks", "Continuous", [&] { return section_count() == 2; }));
  }
  // The text pdftotext finds in the program's PDF of the document.
  std::string pdf_text(std::string_view name) {
    const std::filesystem::path path = config_ / name;
    const Json saved = ask("engine.execute", Json{{"command", "file.exportPdf"}, {"params", {{"path", path.string()}}}});
    EXPECT_EQ(saved["ok"], true) << base::to_compact(saved);
    return control_test::shell("pdftotext -layout '" + path.string() + "' -");
  }
};

TEST_F(LayoutRound6Window, AColumnBreakStartsTheSecondColumnOfABalancedSection) {
  ASSERT_NO_FATAL_FAILURE(start_second_section());
  // Columns › Two, the first column's text and a column break.
  ASSERT_NO_FATAL_FAILURE(pick("Layout", "Columns", "Two", [&] { return last_columns() == 2; }));
  type("First column text.");
  ASSERT_TRUE(eventually([&] { return document_text().find("First column text.") != std::string::npos; }));
  ASSERT_NO_FATAL_FAILURE(pick("Layout", "Breaks", "Column", [&] {
    const Json blocks = ask("document.inspect")["result"]["blocks"];
    for (const Json& block : blocks) {
      if (block.value("text", "").ends_with("text.\x0E")) return true;
    }
    return false;
  })) << inspected();
  type("Column two starts here.");
  keys("Return");
  ASSERT_TRUE(eventually([&] { return document_text().find("Column two starts here.") != std::string::npos; }));

  // A continuous section of one column below balances the two columns above it.
  ASSERT_NO_FATAL_FAILURE(pick("Layout", "Breaks", "Continuous", [&] { return section_count() == 3; }));
  ASSERT_NO_FATAL_FAILURE(pick("Layout", "Columns", "One", [&] { return last_columns() == 1; }));
  type("Below the columns.");
  ASSERT_TRUE(eventually([&] { return document_text().find("Below the columns.") != std::string::npos; }));

  // The text after the break stands at the top of the second column, beside the first.
  ASSERT_TRUE(eventually([&] { return page_count() == 1; }));
  const Json first = caret_at_text("First column text.");
  const Json second = caret_at_text("Column two starts here.");
  const Json below = caret_at_text("Below the columns.");
  EXPECT_LT(first["x"].get<double>(), 306) << base::to_compact(first);
  EXPECT_GT(second["x"].get<double>(), 306) << base::to_compact(second);
  EXPECT_NEAR(second["y"].get<double>(), first["y"].get<double>(), 1.0) << "column two starts at the columns' top";
  EXPECT_GT(below["y"].get<double>(), first["y"].get<double>());
  EXPECT_LT(below["x"].get<double>(), 306);

  // Our PDF has the two columns side by side: the second column's text on the first column's
  // line.
  const std::string text = pdf_text("columns.pdf");
  const std::size_t line_start = text.rfind('\n', text.find("First column text.")) + 1;
  const std::string line = text.substr(line_start, text.find('\n', line_start) - line_start);
  EXPECT_NE(line.find("Column two starts here."), std::string::npos) << text;
}

TEST_F(LayoutRound6Window, AContinuousSectionsFirstPageIsThePageItStartsOn) {
  ASSERT_NO_FATAL_FAILURE(start_second_section());

  // Three pages of the second section, then Insert › Page Number › Page X of Y on the last.
  type("Page one text.");
  keys("ctrl+Return");
  type("Page two text.");
  keys("ctrl+Return");
  type("Page three text.");
  ASSERT_TRUE(eventually([&] {
    return document_text().find("Page three text.") != std::string::npos && page_count() == 3;
  }));
  ASSERT_NO_FATAL_FAILURE(pick("Insert", "Page Number", "Page X of Y", [&] { return page_footer(2) >= 0; }));
  const long long footer = page_footer(2);
  EXPECT_EQ(page_footer(0), -1) << "the first page shows the section at its top, which has no footer";
  EXPECT_EQ(page_footer(1), footer);

  // Edit Footer, Different First Page, Close: the section's first page is page 1, where it
  // starts, so pages 2 and 3 keep the footer with the page numbers.
  ASSERT_NO_FATAL_FAILURE(pick("Insert", "Footer", "Edit Footer", [&] { return caret_part() >= 0; }));
  ASSERT_NO_FATAL_FAILURE(real_click_then("checkbox", "Different First Page", "ribbon", [&] {
    const Json all = sections();
    return all.is_array() && !all.empty() && all.back()["props"]["titlePage"] == true;
  }));
  ASSERT_NO_FATAL_FAILURE(
      real_click_then("button", "Close Header and Footer", "ribbon", [&] { return caret_part() < 0; }));
  ASSERT_TRUE(eventually([&] { return page_footer(1) == footer && page_footer(2) == footer; }))
      << base::to_compact(pages());

  const std::string text = pdf_text("pages.pdf");
  EXPECT_NE(text.find("Page 2 of 3"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 3 of 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1 of 3"), std::string::npos) << text;
}

}  // namespace
