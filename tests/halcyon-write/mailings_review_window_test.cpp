// The ribbon's Finish & Merge, Compare and Reject Change with real keys and clicks under a
// window manager, the file dialogs answered as a user would answer them: the merged letters go
// to a new document that opens in a window of its own while the main document stays with its
// merge field, Compare asks for the revised document before it compares, and a tracked
// deletion over a note reference and a comment is rejected whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class MailingsReviewWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The program started with its file dialogs answering the lines of `answers`, in order.
  void open_answering(const std::vector<std::string>& answers) {
    const fs::path file = config_ / "answers.txt";
    std::ofstream out(file);
    for (const std::string& line : answers) out << line << '\n';
    out.close();
    ASSERT_NO_FATAL_FAILURE(open_managed({{"HALCYON_WRITE_DIALOG_ANSWERS", file.string()}}));
  }
  void tab(std::string_view name) {
    Json w;
    ASSERT_TRUE(eventually([&] { return (w = find("tab", name, "tabs")).is_object(); })) << name;
    real_click(w);
    ASSERT_TRUE(eventually([&] { return state()["ui"]["tab"] == name; })) << name;
  }
  void ribbon_button(std::string_view hover) {
    Json w;
    ASSERT_TRUE(eventually([&] { return (w = find("button", hover, "ribbon")).is_object(); })) << hover;
    real_click(w);
  }
  // The program's other visible windows, each with its process and title ("letters - ...").
  struct OtherWindow {
    pid_t pid = 0;
    std::string title;
  };
  std::vector<OtherWindow> other_windows() {
    const std::string found =
        control_test::shell("xdotool search --onlyvisible --class '^halcyon-write$' 2>/dev/null");
    std::vector<OtherWindow> out;
    std::size_t at = 0;
    while (at < found.size()) {
      const std::size_t end = std::min(found.find('\n', at), found.size());
      const std::string id = found.substr(at, end - at);
      at = end + 1;
      const std::string pid = control_test::shell("xdotool getwindowpid " + id + " 2>/dev/null");
      if (pid.empty() || std::stoi(pid) == program_) continue;
      const std::string name = control_test::shell("xprop -id " + id + " _NET_WM_NAME 2>/dev/null");
      const std::size_t quote = name.find('"');
      out.push_back({std::stoi(pid), quote == std::string::npos ? name : name.substr(quote + 1)});
    }
    return out;
  }
  std::string python_docx(const fs::path& path, std::string_view expression) {
    return control_test::shell("/usr/bin/python3 -c \"import docx,sys; d=docx.Document(sys.argv[1]); print(" +
                               std::string(expression) + ")\" '" + path.string() + "'");
  }
};

TEST_F(MailingsReviewWindow, FinishAndMergeOpensTheLettersInANewWindowAndKeepsTheMainDocument) {
  const fs::path letters = config_ / "letters.docx";
  ASSERT_NO_FATAL_FAILURE(open_answering({letters.string()}));
  run("mailings.recipients", Json{{"csv", "FirstName,City\nAda,London\nBo,Oslo\nCy,Rome\nDee,Paris\nEd,Bonn\n"}});
  run("text.insert", Json{{"text", "Dear "}});
  run("mailings.insertField", Json{{"field", "FirstName"}});
  run("text.insert", Json{{"text", ", welcome."}});
  const std::string main_text = document_text();
  ASSERT_EQ(main_text, "Dear \u00ABFirstName\u00BB, welcome.");

  ASSERT_NO_FATAL_FAILURE(tab("Mailings"));
  ASSERT_NO_FATAL_FAILURE(ribbon_button("Finish & Merge"));
  std::vector<OtherWindow> shown;
  const bool letters_shown = eventually([&] {
    shown = other_windows();
    return shown.size() == 1 && shown[0].title.starts_with("letters - ");
  });
  // The new window is a run of the program of its own; it goes with the test.
  for (const OtherWindow& w : shown) ::kill(w.pid, SIGKILL);
  ASSERT_TRUE(letters_shown) << "no window shows the merged letters: " << shown.size() << " other windows, the first "
                             << (shown.empty() ? std::string() : shown[0].title);
  EXPECT_EQ(python_docx(letters, "[p.text.strip() for p in d.paragraphs if p.text]"),
            "['Dear Ada, welcome.', 'Dear Bo, welcome.', 'Dear Cy, welcome.', 'Dear Dee, welcome.', 'Dear Ed, "
            "welcome.']");
  // The main document is still open as it was, with its unsaved changes and no prompt about them.
  EXPECT_EQ(document_text(), main_text);
  const Json inspected = state();
  EXPECT_EQ(inspected["dirty"], true);
  EXPECT_EQ(inspected["dialog"], nullptr);
  EXPECT_EQ(inspected["title"], "Document1");
}

TEST_F(MailingsReviewWindow, CompareAsksForTheRevisedDocumentThenMarksTheDifferences) {
  const fs::path revised = config_ / "revised.docx";
  ASSERT_NO_FATAL_FAILURE(open_answering({revised.string()}));
  run("document.setText", Json{{"text", "The harbour walls need repair soon."}});
  run("file.saveAs", Json{{"path", revised.string()}});
  run("document.setText", Json{{"text", "The harbour walls need repair."}});

  ASSERT_NO_FATAL_FAILURE(tab("Review"));
  ASSERT_NO_FATAL_FAILURE(ribbon_button("Compare"));
  const auto marked = [&](std::string_view mark) {
    return base::to_compact(ask("document.inspect")).find("\"" + std::string(mark) + "\"") != std::string::npos;
  };
  EXPECT_TRUE(eventually([&] { return marked("ins") && marked("del"); })) << base::to_compact(ask("document.inspect"));
  EXPECT_NE(document_text().find("soon"), std::string::npos) << document_text();
}

// A deletion over a footnote's reference and a comment, made with real keys while changes are
// tracked, comes back whole from Review › Reject › Reject Change with the caret at its start.
TEST_F(MailingsReviewWindow, RejectChangeBringsBackADeletionAcrossANoteAndAComment) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  const auto changes = [&] { return ask("engine.execute", Json{{"command", "review.changes"}})["result"]; };
  const auto comments = [&] { return ask("engine.execute", Json{{"command", "review.comments"}})["result"]; };
  const auto story = [&] { return ask("document.inspect")["result"]["selection"]["focus"]["story"]; };
  type("The seal kit comes in a box");
  ASSERT_TRUE(eventually([&] { return document_text() == "The seal kit comes in a box"; })) << document_text();
  keys("ctrl+alt+f");
  ASSERT_TRUE(eventually([&] { return story().is_object(); })) << "the caret did not go into the note";
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return story() == "body"; }));
  type(" of its own.");
  ASSERT_TRUE(eventually([&] { return document_text().ends_with(" of its own."); })) << document_text();
  const std::string text = document_text();

  // "of " selected from its end, and a comment on it.
  keys("Left Left Left Left Left Left Left Left shift+Left shift+Left shift+Left ctrl+alt+m");
  ASSERT_TRUE(eventually([&] { return widget("field", "Add a comment")["selected"] == true; }))
      << "the comment's box did not take the keyboard";
  type("Which box?");
  ASSERT_TRUE(eventually([&] { return widget("field", "Add a comment")["value"] == "Which box?"; }));
  keys("Return");
  ASSERT_TRUE(eventually([&] { return comments().size() == 1 && state()["focused"] == true; }))
      << base::to_compact(comments());

  // Track Changes on, the whole line deleted: it stays, marked.
  keys("ctrl+shift+e");
  ASSERT_TRUE(eventually([&] {
    return base::to_compact(ask("document.inspect")["result"]).find("\"trackChanges\":true") != std::string::npos;
  }));
  keys("Home shift+End Delete");
  ASSERT_TRUE(eventually([&] { return !changes().empty(); })) << "nothing was marked deleted";
  EXPECT_EQ(document_text(), text);

  // Home, then Review › Reject › Reject Change.
  keys("Home");
  ASSERT_TRUE(eventually([&] { return ask("document.inspect")["result"]["selection"]["focus"]["off"] == 0; }));
  ASSERT_NO_FATAL_FAILURE(tab("Review"));
  Json reject;
  ASSERT_TRUE(eventually([&] { return (reject = find("dropdown", "Reject", "ribbon")).is_object(); }));
  real_click(reject);
  Json item;
  ASSERT_TRUE(eventually([&] { return (item = widget("menuItem", "Reject Change", "popup")).is_object(); }));
  real_click(item);
  EXPECT_TRUE(eventually([&] { return changes().empty(); })) << base::to_compact(changes());
  EXPECT_EQ(document_text(), text);
  EXPECT_EQ(comments().size(), 1u);
}

}  // namespace
