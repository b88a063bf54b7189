/*
 * Checks how a dialog request becomes a zenity command line, and how that program's output and
 * exit status become an answer. The argument test only compares lists; the other tests put a shell
 * script called zenity first on PATH and run it for real. In the threaded tests the host takes
 * requests and hands back receivers, one pump of the runner serves what was requested, and the
 * receivers are polled under a 60 second deadline. PATH and the answers variable belong to the
 * whole process, so the fixture sets them up and puts them back around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "file_dialogs.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
namespace native = halcyon_write::file_dialogs;
namespace fd = ui::file_dialogs;

using Args = std::vector<std::string>;

TEST(NativeDialogArguments, FilterTablePerPurpose) {
  // Every extension the program opens, in the format table's order.
  const std::string documents =
      "--file-filter=Documents | *.docx *.docm *.dotx *.dotm *.doc *.dot *.odt *.rtf *.html *.htm *.xhtml *.md "
      "*.markdown *.tex *.ltx *.latex *.txt *.text *.json";
  // A request, the window to attach to if there is one, and the whole expected command line,
  // program name included.
  struct Case {
    fd::FileDialogRequest request;
    std::optional<std::uint64_t> window;
    Args expect;
  };
  // The purpose is matched with case: "picture" gets the image filter, while "Picture" matches
  // nothing and falls back to the document filters. A window number adds a last argument, so 4242
  // gives --attach=4242, and no number leaves it out. The save name with a semicolon and spaces
  // stays one unquoted argument, because the list is never meant to pass through a shell.
  const std::vector<Case> cases = {
      {fd::OpenRequest{"document"}, std::nullopt,
       {"zenity", "--file-selection", "--title=Open - Halcyon Dovud", documents, "--file-filter=Word document | *.docx", "--file-filter=All files | *"}},
      {fd::OpenRequest{"Picture"}, std::nullopt,
       {"zenity", "--file-selection", "--title=Open - Halcyon Dovud", documents, "--file-filter=Word document | *.docx", "--file-filter=All files | *"}},
      {fd::OpenRequest{"picture"}, 4242,
       {"zenity", "--file-selection", "--title=Open - Halcyon Dovud", "--file-filter=Pictures | *.png *.jpg *.jpeg *.gif *.webp *.bmp", "--attach=4242"}},
      {fd::OpenRequest{"template"}, std::nullopt, {"zenity", "--file-selection", "--title=Open - Halcyon Dovud", "--file-filter=Word template | *.dotx"}},
      {fd::OpenRequest{"recipients"}, std::nullopt,
       {"zenity", "--file-selection", "--title=Open - Halcyon Dovud", "--file-filter=Recipient lists | *.csv *.tsv *.txt", "--file-filter=All files | *"}},
      {fd::SaveRequest{"Report; rm -rf.docx"}, 7,
       {"zenity", "--file-selection", "--title=Save As - Halcyon Dovud", "--save", "--confirm-overwrite", "--filename=Report; rm -rf.docx", "--attach=7"}},
  };
  for (const Case& c : cases) EXPECT_EQ(native::dialog_arguments(*program_services().codecs, c.request, c.window, "Halcyon Dovud"), c.expect) << fd::debug_text(c.request);
}

// A folder with a stub zenity first on PATH.
class NativeDialogs : public ::testing::Test {
 protected:
  // The process id and the test's name keep parallel runs apart. Process ids are reused, so a
  // folder left by an earlier run is cleared first.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("halcyon_dialogs_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    // The old value stays behind the stub's folder, because the stub scripts themselves need seq,
    // wc and sleep from it.
    old_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
    ::unsetenv(native::kAnswersVariable);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv(native::kAnswersVariable);
    fs::remove_all(dir_);
  }
  // Replaces the whole script on each call, so one test can change how zenity behaves between two
  // dialogs.
  void stub_zenity(const std::string& body) {
    const fs::path script = dir_ / "bin" / "zenity";
    // The temporary stream closes at the end of this statement. The script is then complete and no
    // longer open for writing, which would make running it fail as busy.
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  fs::path dir_;
  std::string old_path_;
};

TEST_F(NativeDialogs, ZenityAnswers) {
  const std::string record = (dir_ / "args.txt").string();
  // The stub writes each argument on a line of its own, then prints a path holding the byte 0xE9
  // (octal 351) twice.
  stub_zenity("printf '%s\\n' \"$@\" > '" + record + "'\nprintf '/home/u/R\\351sum\\351.docx\\n'");
  const Args args = native::dialog_arguments(*program_services().codecs, fd::OpenRequest{"template"}, std::nullopt, "Halcyon Dovud");
  // A lone 0xE9 is not valid UTF-8, so each one comes back as U+FFFD, the bytes EF BF BD. The
  // newline that ends the output is not part of the path.
  EXPECT_EQ(native::show_dialog(args), std::optional<std::string>("/home/u/R\xEF\xBF\xBDsum\xEF\xBF\xBD.docx"));
  std::ifstream in(record);
  Args seen;
  for (std::string line; std::getline(in, line);) seen.push_back(line);
  // The script's "$@" leaves out the program name, so the comparison starts at the second
  // argument. Equal lists also show that arguments with spaces and bars were not split.
  EXPECT_EQ(seen, Args(args.begin() + 1, args.end()));

  // Cancel is none, not an empty text; so is a path-less success and a missing program.
  stub_zenity("exit 1");
  EXPECT_EQ(native::show_dialog(args), std::nullopt);
  stub_zenity("exit 0");
  EXPECT_EQ(native::show_dialog(args), std::nullopt);
  EXPECT_EQ(native::show_dialog({"no-such-dialog-program-here"}), std::nullopt);
}

TEST_F(NativeDialogs, EachRequestGetsAThreadAndTheAnswerWakesTheWindow) {
  // Each dialog waits until both have started, so both must run at once.
  const std::string started = (dir_ / "started").string();
  // Each run adds a line to the shared file and waits until it holds two, for at most 200 pauses
  // of 0.05 s, about 10 s, so a lone dialog still ends. A save then strips the option's name,
  // turning --filename=Plan.docx into /saved/Plan.docx; a run without --save prints the opened
  // path instead.
  stub_zenity("echo x >> '" + started + "'\n" + "for i in $(seq 1 200); do\n  [ $(wc -l < '" + started +
              "') -ge 2 ] && break\n  sleep 0.05\ndone\nfor a in \"$@\"; do case $a in --filename=*) echo /saved/${a#--filename=};; esac; done\n"
              "case \"$*\" in *--save*) ;; *) echo /opened/file.docx;; esac");
  auto waker = std::make_shared<ui::toolkit::HeadlessWaker>();
  auto [host, runner] = native::NativeDialogs::create(waker, "Halcyon Dovud", program_services().codecs);
  // Both requests are made before the only pump, so that one call has to start them both.
  fd::AnswerReceiver opened = host.request(fd::OpenRequest{"document"});
  fd::AnswerReceiver saved = host.request(fd::SaveRequest{"Plan.docx"});
  ui::toolkit::HeadlessContext ctx;
  runner.pump(ctx);

  // The outer optional is empty until an answer arrives; the inner one is empty when the dialog
  // was cancelled.
  std::optional<std::optional<std::string>> first;
  std::optional<std::optional<std::string>> second;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((!first || !second) && std::chrono::steady_clock::now() < deadline) {
    // A receiver that has answered is not polled again, so a later poll can't overwrite the answer
    // kept here.
    if (!first) first = opened.poll();
    if (!second) second = saved.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, std::optional<std::string>("/opened/file.docx"));
  EXPECT_EQ(*second, std::optional<std::string>("/saved/Plan.docx"));
  // A repaint may be counted a little after its answer can be read, so the count gets a wait of
  // its own.
  const auto repaint_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waker->repaints.load() < 2 && std::chrono::steady_clock::now() < repaint_deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The loop also ends above two, so the equality catches a dialog that has woken the window twice
  // by then.
  EXPECT_EQ(waker->repaints.load(), 2);
}

TEST_F(NativeDialogs, ScriptedAnswersAndAGoneRunner) {
  // This path is in no expected result, so it would show up if a scripted request still ran the
  // program.
  stub_zenity("echo /should/not/run");
  const fs::path answers = dir_ / "answers.txt";
  std::ofstream(answers) << "/first.docx\n\n/third.docx\n";
  ::setenv(native::kAnswersVariable, answers.c_str(), 1);
  // No waker is given here: requests have to be answered without a window to wake.
  auto [host, runner] = native::NativeDialogs::create(nullptr, "Halcyon Dovud", program_services().codecs);
  std::vector<fd::AnswerReceiver> receivers;
  for (int i = 0; i < 4; ++i) receivers.push_back(host.request(fd::OpenRequest{"document"}));
  ui::toolkit::HeadlessContext ctx;
  runner.pump(ctx);
  // An empty entry is also a valid answer, a cancel, so `done` records separately which requests
  // have been answered.
  std::vector<std::optional<std::string>> got(4);
  std::vector<bool> done(4, false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::count(done.begin(), done.end(), true) < 4 && std::chrono::steady_clock::now() < deadline) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (done[i]) continue;
      if (std::optional<std::optional<std::string>> a = receivers[i].poll()) {
        got[i] = *a;
        done[i] = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(std::count(done.begin(), done.end(), true), 4);
  // The threads take lines in the order they run: two paths, an empty line and no line left.
  std::vector<std::string> paths;
  for (const auto& a : got) {
    if (a) paths.push_back(*a);
  }
  // Any thread may take any line, so only the sorted set of paths is certain.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/first.docx", "/third.docx"}));

  // Once the runner is gone a request still answers: its channel is closed, a cancel.
  { native::NativeDialogs gone = std::move(runner); }
  fd::AnswerReceiver late = host.request(fd::OpenRequest{"document"});
  // The outer value is present and the inner one empty. It is polled just once, so the answer must
  // be there at once.
  EXPECT_EQ(late.poll(), std::optional<std::optional<std::string>>(std::optional<std::string>()));
}

}  // namespace
