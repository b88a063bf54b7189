// The real program under a virtual X server: file dialogs answered from a file, the interface
// queries and printing through a stub viewer, all driven over the control channel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/json_parse.h"
#include "controlled_program.h"
#include "engine/session.h"
#include "file_dialogs.h"
#include "program_services.h"

namespace {

using base::Json;
using control_test::Client;
using control_test::read_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the command through popen and returns its standard output with the trailing line ends cut
// off. The exit status is dropped, so a command that fails and one that prints nothing both give
// an empty string, as does a pipe that can't be opened.
std::string shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Both waits hand back the last value read instead of a bool, so a failed EXPECT_EQ prints what
// was really there.
class DialogWindow : public control_test::ControlledProgram {
 protected:
  // Starts the program with extra environment and authorizes one connection.

  // The inspected title once it reads `title`; the last one read when the wait ran out.
  std::string wait_for_title(const std::string& title) {
    std::string seen;
    control_test::wait_for("the title " + title, [&] {
      const Json read = ask("ui.inspect")["result"]["title"];
      // A missing or non-string title counts as empty, which keeps the polling going where
      // get<std::string>() would throw.
      seen = read.is_string() ? read.get<std::string>() : "";
      return seen == title;
    });
    return seen;
  }
  // The name of the program's X window once it reads `name`; the last one read otherwise.
  std::string window_name(const std::string& name) {
    std::string seen;
    control_test::wait_for("the window name " + name, [&] {
      // The search is repeated on each poll because the window may not exist yet; head keeps one
      // id when several windows match the process.
      const std::string id = shell("xdotool search --pid " + std::to_string(program_) + " 2>/dev/null | head -1");
      seen = id.empty() ? "" : shell("xdotool getwindowname " + id + " 2>/dev/null");
      return seen == name;
    });
    return seen;
  }
};

TEST_F(DialogWindow, OpenFileDialogOpensTheAnsweredDocument) {
  const fs::path docx = config_ / "Quarterly.report.docx";
  {
    // The fixture document is written by an engine session inside the test, and the scope ends
    // that session before the program starts.
    engine::session::Session session(doc::Document::create(), program_services());
    ASSERT_TRUE(session.execute("document.setText", Json{{"text", "Quarterly figures"}}).has_value());
    ASSERT_TRUE(session.execute("file.saveAs", Json{{"path", docx.string()}}).has_value());
  }
  const fs::path answers = config_ / "answers.txt";
  // Two answers, one per line: the path for the first dialog, then an empty line for the second.
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(answers) << docx.string() << "\n\n";
  open({{halcyon_write::file_dialogs::kAnswersVariable, answers.string()}});

  const Json asked = ask("ui.openFileDialog");
  EXPECT_EQ(asked, (Json{{"id", id_}, {"ok", true}, {"result", Json::object()}}));
  // The reply above has an empty result, so the title is what shows that the document opened. Only
  // the last extension is dropped: "Quarterly.report.docx" becomes "Quarterly.report".
  EXPECT_EQ(wait_for_title("Quarterly.report"), "Quarterly.report");
  EXPECT_EQ(window_name("Quarterly.report - Halcyon Dovud"), "Quarterly.report - Halcyon Dovud");
  EXPECT_NE(base::to_compact(ask("document.inspect")).find("Quarterly figures"), std::string::npos);

  // The empty answer is a cancel: nothing changes.
  EXPECT_EQ(ask("ui.openFileDialog")["ok"], true);
  settled();
  const Json after = ask("ui.inspect")["result"];
  EXPECT_EQ(after["title"], "Quarterly.report");
  EXPECT_EQ(after["dirty"], false);
  EXPECT_EQ(ask("ui.openFileDialog")["ok"], true);  // the dialog was collected: a new one may start
}

TEST_F(DialogWindow, QueriesAndPrintingOverTheChannel) {
  fs::create_directories(config_ / "bin");
  fs::create_directories(config_ / "tmp");
  const fs::path viewer = config_ / "bin" / "xdg-open";
  // The stub appends each argument it is given to viewer.txt, one per line.
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (config_ / "viewer.txt").string() << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  // The stub's directory comes first in PATH, so it is found before an installed xdg-open.
  open({{"PATH", (config_ / "bin").string() + ":" + path}, {"TMPDIR", (config_ / "tmp").string()}});

  EXPECT_EQ(ask("ui.tab")["result"], (Json{{"tab", "Home"}}));
  // File is not kept as a tab: the reply still says Home, and the backstage opens instead.
  EXPECT_EQ(ask("ui.tab", Json{{"tab", "File"}})["result"], (Json{{"tab", "Home"}}));
  EXPECT_EQ(ask("ui.inspect")["result"]["ui"]["backstage"], true);
  EXPECT_EQ(ask("ui.theme", Json{{"value", " Frost-Night "}})["result"], (Json{{"dark", true}, {"theme", "frost-night"}}));
  // Without a value the command toggles: the dark frost-night goes to light, and the next call
  // gives plain dark, not frost-night again.
  EXPECT_EQ(ask("ui.dark")["result"], (Json{{"dark", false}, {"theme", "light"}}));
  EXPECT_EQ(ask("ui.dark")["result"], (Json{{"dark", true}, {"theme", "dark"}}));
  EXPECT_EQ(ask("ui.crystal", Json{{"reduceMotion", "yes"}})["error"], "reduceMotion must be a boolean");
  // A fractional percent is rounded, 124.5 to 125, and the last check of the test reads the same
  // 125 back.
  EXPECT_EQ(ask("command", Json{{"command", "ui.interfaceSize"}, {"params", Json{{"percent", 124.5}}}})["result"],
            (Json{{"percent", 125}}));
  EXPECT_EQ(ask("ui.language", Json{{"value", "AUTO"}})["result"]["language"], "auto");
  EXPECT_EQ(ask("ui.saveChanges", Json{{"answer", "later"}})["error"], "`answer` must be save, dontSave or cancel");

  const Json printed = ask("ui.print");
  ASSERT_EQ(printed["ok"], true) << base::to_compact(printed);
  EXPECT_EQ(printed["result"]["printing"], true);
  std::string handed;
  ASSERT_TRUE(control_test::wait_for("the file handed to the viewer", [&] {
    handed = read_file(config_ / "viewer.txt");
    // The line end follows the path, so waiting for it avoids reading a half-written name.
    return handed.find('\n') != std::string::npos;
  }));
  const fs::path file = handed.substr(0, handed.find('\n'));
  EXPECT_EQ(file.parent_path(), config_ / "tmp");
  EXPECT_TRUE(file.filename().string().starts_with("halcyon-write-print-" + std::to_string(program_) + "-"));
  EXPECT_EQ(printed["result"]["bytes"], fs::file_size(file));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask strips the file type bits, leaving the permissions: read and write for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(ask("ui.inspect")["result"]["ui"]["interfaceSize"], 125);
}

}  // namespace
