// Smaller things a user meets, with real keys and clicks under a window manager: Reject Change
// leaves the caret where the change was, OK in the hyperlink dialog with no address says why
// beside the box, and a language the settings name without a catalog is said once in the
// status bar and the log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class SmallerThingsWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  Json focus() { return ask("document.selection")["result"]["focus"]; }
  Json changes() { return ask("engine.execute", Json{{"command", "review.changes"}})["result"]; }
  // The status bar's texts, joined.
  std::string status_texts() {
    std::string out;
    for (const Json& w : all("text", "statusBar")) out += w["label"].get<std::string>() + "\n";
    return out;
  }
};

// A deletion over a note's reference and a comment with a reply, made in the middle of the
// line with tracking on: Reject Change brings it back with the caret still where it began.
TEST_F(SmallerThingsWindow, RejectChangeLeavesTheCaretWhereTheChangeWas) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  const auto story = [&] { return ask("document.inspect")["result"]["selection"]["focus"]["story"]; };
  type("The seal kit comes in a box");
  ASSERT_TRUE(eventually([&] { return document_text() == "The seal kit comes in a box"; })) << document_text();
  keys("ctrl+alt+f");
  ASSERT_TRUE(eventually([&] { return story().is_object(); })) << "the caret did not go into the note";
  type("Size 40");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return story() == "body"; }));
  type(" of its own.");
  ASSERT_TRUE(eventually([&] { return document_text().ends_with(" of its own."); })) << document_text();
  // A comment on "of " and a reply to it.
  keys("Left Left Left Left Left Left Left Left shift+Left shift+Left shift+Left");
  keys_then_type("ctrl+alt+m", "Which box?");
  keys("Return");
  Json reply_button;
  ASSERT_TRUE(eventually([&] { return (reply_button = widget("button", "Reply", "pane")).is_object(); }));
  real_click(reply_button);
  ASSERT_TRUE(eventually([&] { return widget("field", "Write a reply", "pane")["selected"] == true; }));
  type("This one");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));
  const std::string text = document_text();

  // Tracked, "a box of " deleted from the middle of the line.
  keys("ctrl+shift+e");
  keys("End ctrl+Left ctrl+Left ctrl+shift+Left ctrl+shift+Left ctrl+shift+Left Delete");
  Json deleted;
  ASSERT_TRUE(eventually([&] { return (deleted = changes()).size() == 1; })) << base::to_compact(deleted);
  const Json start = deleted[0]["start"];
  ASSERT_NE(start["off"], 0);
  ASSERT_TRUE(eventually([&] { return focus() == start; })) << base::to_compact(focus());

  ASSERT_NO_FATAL_FAILURE(click_widget("tab", "Review", "tabs"));
  ASSERT_NO_FATAL_FAILURE(click_widget("dropdown", "Reject", "ribbon"));
  ASSERT_NO_FATAL_FAILURE(click_widget("menuItem", "Reject Change", "popup"));
  ASSERT_TRUE(eventually([&] { return changes().empty(); })) << base::to_compact(changes());
  EXPECT_EQ(document_text(), text);
  EXPECT_EQ(focus(), start);
}

TEST_F(SmallerThingsWindow, OkWithoutAnAddressSaysWhyBesideTheBox) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Club rules");
  keys("shift+Home ctrl+k");
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "link"; })) << base::to_compact(dialog());
  // The address box offers "https://" alone: OK makes no link and says why.
  ASSERT_NO_FATAL_FAILURE(click_widget("button", "OK", "dialog"));
  ASSERT_TRUE(eventually([&] { return dialog()["message"].is_string(); })) << base::to_compact(dialog());
  const std::string message = dialog()["message"].get<std::string>();
  Json said;
  ASSERT_TRUE(eventually([&] { return (said = find("label", message, "dialog")).is_object(); })) << message;
  const Json box = find("textbox", "url", "dialog");
  ASSERT_TRUE(box.is_object());
  EXPECT_GE(said["rect"][1].get<double>(), box["rect"][1].get<double>() + box["rect"][3].get<double>() - 1)
      << "the message stands under the address box";
  EXPECT_LE(said["rect"][1].get<double>(), box["rect"][1].get<double>() + 3 * box["rect"][3].get<double>());
  EXPECT_TRUE(screenshot(config_ / "link-message.png").has_value());

  // An address typed: the message goes, and OK makes the link.
  ASSERT_NO_FATAL_FAILURE(click_widget("textbox", "url", "dialog"));
  keys_then_type("ctrl+a", "https://example.org/rules");
  ASSERT_TRUE(eventually([&] { return dialog()["url"] == "https://example.org/rules"; })) << base::to_compact(dialog());
  EXPECT_FALSE(dialog().contains("message"));
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  EXPECT_TRUE(eventually([&] { return inspected().find("https://example.org/rules") != std::string::npos; }))
      << inspected();
}

// The settings name French, which has no catalog: the status bar and the log say so once.
TEST_F(SmallerThingsWindow, ALanguageWithoutACatalogIsSaidOnce) {
  fs::create_directories(settings());
  std::ofstream(settings() / "ui.json") << base::to_compact(Json{{"language", "fr"}});
  ASSERT_NO_FATAL_FAILURE(open_managed());
  std::string texts;
  EXPECT_TRUE(eventually([&] { return (texts = status_texts()).find("\"fr\"") != std::string::npos; })) << texts;
  const auto log_lines = [&] {
    const std::string log = control_test::read_file(settings() / "logs" / "halcyon-write.log");
    std::size_t n = 0;
    for (std::size_t at = log.find("has no catalog"); at != std::string::npos; at = log.find("has no catalog", at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(eventually([&] { return log_lines() == 1; })) << control_test::read_file(settings() / "logs" / "halcyon-write.log");
  // The interface is still in English.
  EXPECT_TRUE(find("tab", "Home", "tabs").is_object());
}

}  // namespace
