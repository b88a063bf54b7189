// Ctrl+Enter with real keys and clicks under a window manager: the page break goes where the
// caret is, in the empty paragraph before a heading however the caret got there, and leaves
// the heading as it was.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class PageBreakWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The body's paragraph texts.
  std::vector<std::string> paragraphs() {
    std::vector<std::string> out;
    const Json inspected = ask("document.inspect");
    for (const Json& block : inspected["result"]["blocks"]) out.push_back(block.value("text", "?"));
    return out;
  }
  // A title, an empty paragraph and a Heading 1, typed.
  void type_report() {
    keys_then_type("ctrl+a Delete", "Report title");
    keys("Return Return");
    type("Introduction");
    keys("ctrl+alt+1");
    ASSERT_TRUE(eventually([&] { return paragraphs() == std::vector<std::string>{"Report title", "", "Introduction"}; }))
        << base::to_compact(paragraphs());
  }
};

TEST_F(PageBreakWindow, CtrlEnterInAnEmptyParagraphPutsTheBreakThere) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  const std::vector<std::string> broken{"Report title", "\f", "Introduction"};

  // The caret taken up from the heading with the arrow key.
  ASSERT_NO_FATAL_FAILURE(type_report());
  keys("Up ctrl+Return");
  EXPECT_TRUE(eventually([&] { return paragraphs() == broken; })) << base::to_compact(paragraphs());

  // The caret put there by a click on the empty line.
  ASSERT_NO_FATAL_FAILURE(type_report());
  keys("ctrl+Home");
  Json caret;
  ASSERT_TRUE(eventually([&] { return (caret = state()["caret"]).is_object(); }));
  settled();
  caret = state()["caret"];
  // The title's line is the caret's; the empty line follows it.
  real_click_at(caret["x"].get<double>() + 200, caret["y"].get<double>() + caret["h"].get<double>() * 1.5);
  ASSERT_TRUE(eventually([&] {
    return ask("document.inspect")["result"]["selection"]["focus"]["path"] == Json::array({1});
  })) << base::to_compact(ask("document.inspect")["result"]["selection"]);
  keys("ctrl+Return");
  EXPECT_TRUE(eventually([&] { return paragraphs() == broken; })) << base::to_compact(paragraphs());
  EXPECT_EQ(ask("document.inspect")["result"]["blocks"][2]["style"], "Heading1");
}

}  // namespace
