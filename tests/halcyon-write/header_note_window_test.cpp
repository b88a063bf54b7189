// Headers and notes with real keys and clicks under a window manager: a Blank header's
// placeholder gives way to what is typed, the Header & Footer tab gives a title page its own
// header (from the tab and from the command search), and Escape leaves a footnote for the text
// just after its reference.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class HeaderNoteWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  bool title_page() {
    return ask("engine.execute", Json{{"command", "layout.section"}, {"params", Json::object()}})["result"]["titlePage"] ==
           true;
  }
};

TEST_F(HeaderNoteWindow, ATitlePageGetsItsOwnHeader) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Title page");
  ASSERT_TRUE(eventually([&] { return document_text().find("Title page") != std::string::npos; }));

  // Insert › Header › Blank, then typing: the placeholder gives way.
  ASSERT_NO_FATAL_FAILURE(real_click_then("tab", "Insert", "tabs", [&] { return state()["ui"]["tab"] == "Insert"; }));
  ASSERT_NO_FATAL_FAILURE(
      real_click_then("dropdown", "Header", "ribbon", [&] { return widget("menuItem", "Blank", "popup").is_object(); }));
  ASSERT_NO_FATAL_FAILURE(real_click_then("menuItem", "Blank", "popup", [&] {
    return state()["ui"]["tab"] == "Header & Footer";
  }));
  type("Annual report");
  ASSERT_TRUE(eventually([&] { return inspected().find("Annual report") != std::string::npos; })) << inspected();
  EXPECT_EQ(inspected().find("[Type here]"), std::string::npos) << inspected();

  // The tab's Different First Page, on and off again.
  ASSERT_FALSE(title_page());
  ASSERT_NO_FATAL_FAILURE(real_click_then("checkbox", "Different First Page", "ribbon", [&] { return title_page(); }));
  ASSERT_NO_FATAL_FAILURE(real_click_then("checkbox", "Different First Page", "ribbon", [&] { return !title_page(); }));

  // The command search finds it, and a click on the result runs it.
  ASSERT_NO_FATAL_FAILURE(real_click_then("button", "Search commands and help", "titleBar", [&] {
    return state()["dialog"]["dialog"] == "commands";
  }));
  type("Different First Page");
  Json result;
  ASSERT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      if (w["kind"] == "button" && w["area"] == "dialog" &&
          w["label"].get<std::string>().starts_with("Different First Page")) {
        return (result = w).is_object();
      }
    }
    return false;
  }));
  real_click(result);
  EXPECT_TRUE(eventually([&] { return title_page(); })) << base::to_compact(state()["dialog"]);
}

TEST_F(HeaderNoteWindow, EscapeFromAFootnoteReturnsAfterItsReference) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Body text");
  ASSERT_TRUE(eventually([&] { return document_text().find("Body text") != std::string::npos; }));
  keys("ctrl+alt+f");
  ASSERT_TRUE(eventually([&] {
    return ask("document.inspect")["result"]["selection"]["focus"]["story"].is_object();
  })) << "the caret did not go into the note";
  type("The note");
  ASSERT_TRUE(eventually([&] { return inspected().find("The note") != std::string::npos; }));
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return ask("document.inspect")["result"]["selection"]["focus"]["story"] == "body"; }));
  type(" more");
  // The words go on after the reference, at the end of the body's text.
  ASSERT_TRUE(eventually([&] { return document_text().find(" more") != std::string::npos; })) << document_text();
  const std::string text = document_text();
  EXPECT_EQ(text.find("Body text"), 0u) << text;
  EXPECT_GT(text.find(" more"), text.find("Body text")) << text;
  EXPECT_EQ(text.find("The note"), std::string::npos) << text;
}

}  // namespace
