// New and Open with real keys under a window manager while the window holds a document with
// content: the new or opened document comes up in a window of its own (another run of the
// program), and the first stays as it was, unsaved changes and all, without the Save Changes
// question. An untouched new document gives way to the file opened, as before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class OwnWindows : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  void TearDown() override {
    // The other runs the program started for its windows end with the test.
    for (const pid_t other : others()) ::kill(other, SIGKILL);
    ManagedProgram::TearDown();
  }

  // The processes of the program's windows on this screen other than the one the test started.
  std::set<pid_t> others() {
    std::set<pid_t> out;
    std::istringstream windows(control_test::shell("xdotool search --onlyvisible --classname halcyon-write 2>/dev/null"));
    for (std::string window; std::getline(windows, window);) {
      const std::string pid = control_test::shell("xdotool getwindowpid " + window + " 2>/dev/null");
      if (!pid.empty() && std::stol(pid) != program_) out.insert(static_cast<pid_t>(std::stol(pid)));
    }
    return out;
  }
  // The titles of the program's visible windows, one a line.
  std::string titles() {
    return control_test::shell("xdotool search --onlyvisible --classname halcyon-write getwindowname %@ 2>/dev/null");
  }
  // The program started with its file dialogs answering `answer`.
  void open_answering(const fs::path& answer) {
    const fs::path file = config_ / "answers.txt";
    std::ofstream(file) << answer.string() << '\n';
    ASSERT_NO_FATAL_FAILURE(open_managed({{"HALCYON_WRITE_DIALOG_ANSWERS", file.string()}}));
  }
  fs::path saved_document(std::string_view name, std::string_view text) {
    const fs::path file = config_ / name;
    const std::string command = std::string(SCRIVANO_CLI_PATH) + " run --cmd 'document.setText={\"text\":\"" +
                                std::string(text) + "\"}' --save '" + file.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return file;
  }
};

// Ctrl+N over unsaved work: a second window comes up, and the first keeps its document.
TEST_F(OwnWindows, CtrlNLeavesTheFirstDocumentOpenInItsWindow) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("The first document");
  ASSERT_TRUE(eventually([&] { return document_text() == "The first document"; }));
  keys("ctrl+n");
  EXPECT_TRUE(eventually([&] { return others().size() == 1; })) << "no second window";
  EXPECT_TRUE(dialog().is_null()) << "asked " << base::to_compact(dialog());
  EXPECT_EQ(document_text(), "The first document");
  EXPECT_EQ(state()["dirty"], true);
  EXPECT_TRUE(screenshot(config_ / "first-window.png").has_value());
}

// Ctrl+O over a document with content opens the file in a window of its own; in an untouched
// new document it opens in place.
TEST_F(OwnWindows, OpenGivesTheFileAWindowOfItsOwnOnlyOverContent) {
  const fs::path minutes = saved_document("minutes.docx", "Minutes of the meeting");
  ASSERT_NO_FATAL_FAILURE(open_answering(minutes));
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Agenda");
  ASSERT_TRUE(eventually([&] { return document_text() == "Agenda"; }));
  keys("ctrl+o");
  EXPECT_TRUE(eventually([&] { return titles().find("minutes - ") != std::string::npos; }))
      << "the file has no window: " << titles();
  EXPECT_EQ(others().size(), 1u);
  EXPECT_EQ(document_text(), "Agenda");
  EXPECT_TRUE(dialog().is_null()) << base::to_compact(dialog());
}

TEST_F(OwnWindows, AnUntouchedDocumentGivesWayToTheFileOpened) {
  const fs::path minutes = saved_document("minutes.docx", "Minutes of the meeting");
  ASSERT_NO_FATAL_FAILURE(open_answering(minutes));
  ASSERT_NO_FATAL_FAILURE(click_page());
  keys("ctrl+o");
  EXPECT_TRUE(eventually([&] { return document_text() == "Minutes of the meeting"; })) << document_text();
  EXPECT_TRUE(others().empty());
}

}  // namespace
