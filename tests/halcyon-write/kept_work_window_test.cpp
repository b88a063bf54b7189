// Work a user must not lose, with real keys and clicks under a window manager: a comment typed
// into its box is in the document at once (saved by Ctrl+S, asked about on close), the work
// kept when the program is told to end is offered at the next start, and a copy is kept
// somewhere else when the settings folder cannot take it.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class KeptWorkWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The files of `folder` and of its folders.
  static std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code missing;
    for (fs::recursive_directory_iterator it(folder, missing), end; !missing && it != end; it.increment(missing)) {
      if (it->is_regular_file()) found.push_back(it->path());
    }
    return found;
  }
  // What the command-line program reads as the text of a file.
  static std::string text_of(const fs::path& file) {
    return control_test::shell(std::string(SCRIVANO_CLI_PATH) + " text '" + file.string() + "' 2>&1");
  }
  // One part of a saved package, as text.
  static std::string package_part(const fs::path& file, std::string_view part) {
    return control_test::shell("/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                               "print(z.read(sys.argv[2]).decode() if sys.argv[2] in z.namelist() else '')\" '" +
                               file.string() + "' '" + std::string(part) + "'");
  }
  std::string standard_error() { return control_test::read_file(config_ / "stderr.txt"); }
  // Types into the page, then tells the program to end as a session manager does.
  void type_then_terminate(std::string_view text) {
    ASSERT_NO_FATAL_FAILURE(click_page());
    type(text);
    ASSERT_TRUE(eventually([&] { return document_text().find(text) != std::string::npos; })) << document_text();
    ::kill(program_, SIGTERM);
  }
};

TEST_F(KeptWorkWindow, ATypedCommentIsSavedByCtrlSAndAskedAboutOnClose) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Harbour walls");
  ASSERT_TRUE(eventually([&] { return document_text().find("Harbour walls") != std::string::npos; }));
  const fs::path file = config_ / "harbour.docx";
  ASSERT_EQ(ask("command", Json{{"command", "file.saveAs"}, {"params", Json{{"path", file.string()}}}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return state()["dirty"] == false; }));

  // A word selected, a new comment, and its text typed: the document is edited at once.
  keys("ctrl+shift+Left ctrl+alt+m");
  ASSERT_TRUE(eventually([&] { return widget("field", "Add a comment")["selected"] == true; }))
      << "the comment's box did not take the keyboard";
  type("Ask the engineer.");
  ASSERT_TRUE(eventually([&] { return widget("field", "Add a comment")["value"] == "Ask the engineer."; }));
  EXPECT_EQ(state()["dirty"], true);

  // Ctrl+S with the box still holding the keyboard saves the comment's text.
  keys("ctrl+s");
  ASSERT_TRUE(eventually([&] { return package_part(file, "word/comments.xml").find("Ask the engineer.") != std::string::npos; }))
      << package_part(file, "word/comments.xml");
  EXPECT_TRUE(eventually([&] { return state()["dirty"] == false; }));
  EXPECT_EQ(widget("field", "Add a comment")["selected"], true);

  // More typed, then the window manager's close: the program asks rather than ending.
  type(" Soon.");
  ASSERT_TRUE(eventually([&] { return state()["dirty"] == true; }));
  keys("alt+F4");
  EXPECT_TRUE(eventually([&] { return state()["dialog"]["dialog"] == "saveChanges"; }))
      << base::to_compact(state()["dialog"]);
  EXPECT_EQ(::waitpid(program_, nullptr, WNOHANG), 0) << "the program ended without asking";
}

TEST_F(KeptWorkWindow, TheWorkKeptAtTerminationIsOfferedAtTheNextStart) {
  const fs::path recovery = settings() / "Recovery";
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(type_then_terminate("Kept for later"));
  ASSERT_EQ(wait_exit(), 0) << standard_error();
  ASSERT_EQ(files_in(recovery).size(), 1u) << standard_error();

  // The next start offers it; Open brings the work back as an unsaved document.
  ASSERT_NO_FATAL_FAILURE(open_managed());
  Json open;
  ASSERT_TRUE(eventually([&] { return (open = find("button", "Open", "pane")).is_object(); }))
      << "no Document Recovery pane";
  real_click(open);
  ASSERT_TRUE(eventually([&] { return document_text().find("Kept for later") != std::string::npos; })) << document_text();
  EXPECT_EQ(state()["dirty"], true);
  EXPECT_TRUE(eventually([&] { return widget("button", "Open", "pane").is_null(); }));
  EXPECT_EQ(files_in(recovery).size(), 1u) << "the copy stays until the work is saved";

  // Kept again: a copy named after the document replaces the old one. Then let go at the
  // next start: nothing is opened and nothing stays.
  ::kill(program_, SIGTERM);
  ASSERT_EQ(wait_exit(), 0) << standard_error();
  const std::vector<fs::path> again = files_in(recovery);
  ASSERT_EQ(again.size(), 1u);
  const std::string name = again[0].filename().string();
  EXPECT_EQ(name.find("(recovered "), name.rfind("(recovered ")) << name;
  ASSERT_NO_FATAL_FAILURE(open_managed());
  Json drop;
  ASSERT_TRUE(eventually([&] { return (drop = find("button", "Delete", "pane")).is_object(); }));
  real_click(drop);
  EXPECT_TRUE(eventually([&] { return files_in(recovery).empty(); }));
  EXPECT_TRUE(eventually([&] { return widget("button", "Delete", "pane").is_null(); }));
  EXPECT_EQ(document_text().find("Kept for later"), std::string::npos);
}

// "Recovery" cannot be made in the settings folder (as on a full disk): the copy goes beside
// the document, else into a private folder of the temporary folder, and standard error says
// where; with nowhere to write, it says so and the exit status is not success.
TEST_F(KeptWorkWindow, WhenTheSettingsFolderCannotTakeTheCopy) {
  fs::create_directories(settings());
  std::ofstream(settings() / "Recovery") << "not a folder";
  const fs::path temp = config_ / "temp";
  fs::create_directories(temp);

  // An untitled document: the temporary folder.
  ASSERT_NO_FATAL_FAILURE(open_managed({{"TMPDIR", temp.string()}}));
  ASSERT_NO_FATAL_FAILURE(type_then_terminate("Nowhere else"));
  ASSERT_EQ(wait_exit(), 0) << standard_error();
  std::vector<fs::path> kept = files_in(temp);
  ASSERT_EQ(kept.size(), 1u) << standard_error();
  EXPECT_EQ(fs::status(kept[0].parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_NE(text_of(kept[0]).find("Nowhere else"), std::string::npos);
  EXPECT_NE(standard_error().find("halcyon-write: ended with unsaved changes: the work is kept in " + kept[0].string()),
            std::string::npos)
      << standard_error();

  // A document of its own that AutoSave may not rewrite: beside it.
  const fs::path docs = config_ / "docs";
  fs::create_directories(docs);
  std::ofstream(docs / "notes.md") << "Notes\n";
  ASSERT_NO_FATAL_FAILURE(open_managed({{"TMPDIR", temp.string()}}, {(docs / "notes.md").string()}));
  ASSERT_NO_FATAL_FAILURE(type_then_terminate("Beside the notes"));
  ASSERT_EQ(wait_exit(), 0) << standard_error();
  std::vector<fs::path> beside;
  for (const fs::path& f : files_in(docs)) {
    if (f.filename() != "notes.md") beside.push_back(f);
  }
  ASSERT_EQ(beside.size(), 1u) << standard_error();
  EXPECT_TRUE(beside[0].filename().string().starts_with("notes (recovered ")) << beside[0];
  EXPECT_NE(text_of(beside[0]).find("Beside the notes"), std::string::npos);

  // Nowhere at all.
  ASSERT_NO_FATAL_FAILURE(open_managed({{"TMPDIR", (config_ / "no such folder").string()}}));
  ASSERT_NO_FATAL_FAILURE(type_then_terminate("Lost"));
  EXPECT_EQ(wait_exit(), 1) << standard_error();
  EXPECT_NE(standard_error().find("halcyon-write: ended with unsaved changes, which could not be kept: "),
            std::string::npos)
      << standard_error();
}

}  // namespace
