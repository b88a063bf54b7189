// What an opened file lost on the way in is said in the window, with real keys under a window
// manager: opening a .doc whose pictures cannot all be read names them in the status bar, and
// saving it as .docx says again that they are not kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class OpenedFileNotice : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The status bar shows `text` as its notice.
  bool status_bar_says(const std::string& text) {
    for (const Json& w : widgets())
      if (w["area"] == "statusBar" && w["kind"] == "text" && w["label"] == text) return true;
    return false;
  }
};

TEST_F(OpenedFileNotice, ADocsUnreadPicturesAreSaidAtOpenAndAtSave) {
  // Three picture characters: a deflated EMF, a PICT (which is not drawn) and one whose record
  // lies outside the Data stream.
  const fs::path doc = fs::path(HALCYON_SOURCE_DIR) / "fuzz/seeds/doc/metafile_pictures.doc";
  const fs::path saved = config_ / "saved.docx";
  // The file dialogs as a person answers them: the .doc to open, a .docx to save as.
  fs::create_directories(config_ / "bin");
  const fs::path stub = config_ / "bin" / "zenity";
  std::ofstream(stub) << "#!/bin/sh\ncase \"$*\" in *--save*) echo '" << saved.string() << "' ;; *) echo '"
                      << doc.string() << "' ;; esac\n";
  fs::permissions(stub, fs::perms::owner_all);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  ASSERT_NO_FATAL_FAILURE(open_managed({{"PATH", (config_ / "bin").string() + ":" + path}}));
  ASSERT_NO_FATAL_FAILURE(click_page());

  keys("ctrl+o");
  EXPECT_TRUE(eventually([&] { return status_bar_says("2 pictures could not be read and were left out"); }))
      << base::to_compact(all("text", "statusBar"));
  // The EMF that could be read is there.
  const Json objects = ask("document.inspect")["result"]["blocks"][0]["objects"];
  ASSERT_TRUE(objects.is_array()) << base::to_compact(ask("document.inspect"));
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]["media"], "image1.emf");

  keys("F12");
  EXPECT_TRUE(eventually([&] {
    return status_bar_says("Saved without what this program can't keep from the opened file: pictures it could not read.");
  })) << base::to_compact(all("text", "statusBar"));
  EXPECT_TRUE(eventually([&] { return fs::exists(saved); }));
}

// A file named on the command line that cannot be opened is named with the reason in the window,
// which shows a new document instead.
TEST_F(OpenedFileNotice, AFileOnTheCommandLineThatCannotBeOpenedIsNamed) {
  const fs::path bad = config_ / "not-a-package.docx";
  std::ofstream(bad) << "plain words";
  ASSERT_NO_FATAL_FAILURE(open_managed({}, {bad.string()}));
  EXPECT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      if (w["area"] == "statusBar" && w["kind"] == "text" &&
          w["label"].get<std::string>().starts_with(bad.string() + ": not a valid zip package")) {
        return true;
      }
    }
    return false;
  })) << base::to_compact(all("text", "statusBar"));
}

}  // namespace
