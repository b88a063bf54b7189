// Typing over a whole paragraph picked with a triple click, and the Up and Down keys around a
// table, with real keys and clicks under a window manager, read back through the control
// channel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class EditingWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // (text, style) of each top-level paragraph of the body, "<table>" for a table.
  std::vector<std::pair<std::string, std::string>> paragraphs() {
    std::vector<std::pair<std::string, std::string>> out;
    const Json blocks = ask("document.inspect")["result"]["blocks"];
    if (!blocks.is_array()) return out;
    for (const Json& b : blocks) {
      if (b["type"] != "paragraph") {
        out.emplace_back("<table>", "");
        continue;
      }
      out.emplace_back(b["text"].get<std::string>(), b["style"].is_string() ? b["style"].get<std::string>() : "");
    }
    return out;
  }
  // A real triple click on the text of body paragraph `block`, where its second letter is.
  void triple_click_paragraph(std::uint32_t block) {
    run("caret.set", Json{{"pos", Json{{"block", block}, {"off", 1}}}});
    Json caret;
    ASSERT_TRUE(eventually([&] { return (caret = state()["caret"]).is_object(); }));
    const double x = caret["x"].get<double>() + 2;
    const double y = caret["y"].get<double>() + caret["h"].get<double>() / 2;
    // A click well away first, so that the window system counts the three clicks from one
    // (clicks at one place in quick succession add up).
    const auto at = [&](double px) { return std::to_string(std::lround(px)) + " " + std::to_string(std::lround(y)); };
    xdotool("mousemove --window " + window_ + " " + at(x + 120) + " click 1 mousemove --window " + window_ + " " + at(x) +
            " click --repeat 3 --delay 60 1");
    // The paragraph and its mark are selected: from its start to the next one's.
    ASSERT_TRUE(eventually([&] {
      const Json selection = ask("document.inspect")["result"]["selection"];
      return selection.is_object() && selection["anchor"]["path"] == Json::array({block}) &&
             selection["focus"]["path"] == Json::array({block + 1}) && selection["focus"]["off"] == 0;
    })) << base::to_compact(ask("document.inspect")["result"]["selection"]);
  }
};

TEST_F(EditingWindow, TypingOverATripleClickedParagraphKeepsItApartFromTheNext) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Alpha line");
  keys("Return");
  type("Bravo line");
  keys("Return");
  keys_then_type("ctrl+alt+2", "Charlie line");
  using Blocks = std::vector<std::pair<std::string, std::string>>;
  ASSERT_TRUE(eventually([&] {
    return paragraphs() == Blocks{{"Alpha line", "Normal"}, {"Bravo line", "Normal"}, {"Charlie line", "Heading2"}};
  })) << inspected();

  // Typed over: the paragraph holds the new text, the next keeps its text and style.
  ASSERT_NO_FATAL_FAILURE(triple_click_paragraph(1));
  type("X");
  EXPECT_TRUE(eventually([&] {
    return paragraphs() == Blocks{{"Alpha line", "Normal"}, {"X", "Normal"}, {"Charlie line", "Heading2"}};
  })) << inspected();

  // With Heading 1 applied between the triple click and the typing.
  ASSERT_NO_FATAL_FAILURE(triple_click_paragraph(1));
  keys_then_type("ctrl+alt+1", "Y");
  EXPECT_TRUE(eventually([&] {
    return paragraphs() == Blocks{{"Alpha line", "Normal"}, {"Y", "Heading1"}, {"Charlie line", "Heading2"}};
  })) << inspected();
}

TEST_F(EditingWindow, UpAndDownGoIntoATableInsteadOfOverIt) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Before table");
  keys("Return");
  run("insert.table", Json{{"rows", 3}, {"cols", 3}});
  ASSERT_TRUE(eventually([&] { return document_text() == "Before table\n\t\t\n\t\t\n\t\t\n"; }))
      << base::to_compact(document_text());

  // Ctrl+Home, Down: the first row's first cell takes the letter.
  keys("ctrl+Home Down");
  type("D");
  EXPECT_TRUE(eventually([&] { return document_text() == "Before table\nD\t\t\n\t\t\n\t\t\n"; }))
      << base::to_compact(document_text());

  // Ctrl+End (the paragraph after the table), Up: the last row's first cell.
  keys("ctrl+End Up");
  type("U");
  EXPECT_TRUE(eventually([&] { return document_text() == "Before table\nD\t\t\n\t\t\nU\t\t\n"; }))
      << base::to_compact(document_text());
}

}  // namespace
