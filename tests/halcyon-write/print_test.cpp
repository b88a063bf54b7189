/*
 * Checks printing from document to viewer: the PDF is written under a fresh name in a temporary
 * folder, its path is handed to xdg-open, and the file is removed again if that fails. Each test
 * has a folder with `tmp` for print files and `bin` for a stub xdg-open, whose record shows what
 * was launched. PATH and TMPDIR are process-wide and are put back after each test. The counter
 * behind the file names is process-wide too, so tests read its current value before they predict a
 * name.
 */
#include "print.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/io.h"
#include "engine/session.h"
#include "ui/shell/app.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
namespace print = halcyon_write::print;
using base::Json;

// A file that can't be opened reads as an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of its own per test, with stub launchers put first on PATH.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("halcyon_print_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "bin");
    old_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // Kept as an optional because an unset TMPDIR differs from an empty one; TearDown unsets it
    // again if it wasn't there.
    old_tmp_ = std::getenv("TMPDIR") != nullptr ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    if (old_tmp_) ::setenv("TMPDIR", old_tmp_->c_str(), 1); else ::unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }

  // An xdg-open that records its arguments and ends with `status`.
  void stub_viewer(int status) {
    // Arguments are appended one to a line. Since a launch passes just the file's path, the number
    // of lines is also the number of launches.
    const fs::path script = dir_ / "bin" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (dir_ / "viewer.txt").string() << "'\nexit "
                          << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // Empty when no record exists, which is how tests see that the viewer was never started.
  std::vector<std::string> viewer_calls() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "viewer.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Lists everything in the folder, in no particular order, so callers count the entries or sort
  // them.
  std::vector<fs::path> print_files() const {
    std::vector<fs::path> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "tmp")) out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  std::string old_path_;
  std::optional<std::string> old_tmp_;
};

// Makes a real PDF by way of a session; the name's .pdf ending chooses the format. ASSERT can't be
// used in a function that returns a value, so a failure is recorded and an empty vector returned,
// which the caller checks.
std::vector<std::uint8_t> sample_pdf() {
  doc::Document document = doc::Document::create();
  engine::session::Session session(std::move(document), program_services());
  (void)session.execute("document.setText", Json{{"text", "Printed page"}});
  base::Result<std::vector<std::uint8_t>> pdf = engine::io::serialize(*program_services().codecs, "print.pdf", session.doc);
  EXPECT_TRUE(pdf.has_value());
  return pdf ? *pdf : std::vector<std::uint8_t>{};
}

TEST_F(Printing, TheViewerGetsAPrivateCheckedPdfInTheTemporaryFolder) {
  stub_viewer(0);
  ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  const std::vector<std::uint8_t> pdf = sample_pdf();
  ASSERT_FALSE(pdf.empty());

  // Through the App's print query, as the program wires it.
  ui::App app(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
  // TMPDIR already points into the test's folder here, so it holds whether it is read during setup
  // or at the print itself.
  app.host.print_hook = print::setup();
  const ui::UiResult printed = app.run_app_command("ui.print", Json::object());
  ASSERT_TRUE(printed.has_value()) << printed.error().text;
  // Read without waiting: the launcher must have run by the time the print command returns.
  const std::vector<std::string> calls = viewer_calls();
  ASSERT_EQ(calls.size(), 1u);
  const fs::path file = calls[0];
  EXPECT_EQ(file.parent_path(), dir_ / "tmp");
  // The name is made of the process id, the time in milliseconds and the counter.
  EXPECT_TRUE(std::regex_match(file.filename().string(),
                               std::regex("halcyon-write-print-" + std::to_string(::getpid()) + "-[0-9]+-[0-9]+\\.pdf")))
      << file;
  EXPECT_EQ((*printed)["bytes"], fs::file_size(file));
  EXPECT_EQ((*printed)["printing"], true);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask leaves just the permission bits. 0600 lets only the owner read the document, which
  // matters in a temporary folder shared with other users.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string check = "qpdf --check '" + file.string() + "' > /dev/null 2>&1";
  // qpdf ends with a status other than 0 for warnings as well as errors, so 0 means it found
  // neither.
  EXPECT_EQ(std::system(check.c_str()), 0);

  // The document's own PDF bytes, written whole.
  ASSERT_TRUE(print::print_document(dir_ / "tmp", pdf, print::open_with_default_viewer).has_value());
  // The record grows with each launch, so the last line belongs to this second print.
  EXPECT_EQ(read_file(viewer_calls().back()), std::string(pdf.begin(), pdf.end()));
}

TEST_F(Printing, NamesWithinOneMillisecondDifferAndRunOut) {
  const std::vector<std::uint8_t> bytes{'%', 'P', 'D', 'F'};
  // Both calls pass the same time, 42, so only the counter can make the names differ.
  const base::Result<fs::path> first = print::write_print_file(dir_ / "tmp", 42, bytes);
  const base::Result<fs::path> second = print::write_print_file(dir_ / "tmp", 42, bytes);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);

  // Sixteen names in a row already taken.
  const std::uint32_t next = print::name_counter().load();
  // Reading the counter doesn't advance it, so next + 0 to next + 15 are the names the following
  // sixteen attempts will try.
  for (std::uint32_t i = 0; i < 16; ++i) {
    std::ofstream(dir_ / "tmp" / print::print_file_name(static_cast<std::uint64_t>(::getpid()), 77, next + i)) << "x";
  }
  const std::size_t before = print_files().size();
  stub_viewer(0);
  // The clock is passed in and always gives 77, so the attempts meet exactly the names taken
  // above.
  const base::Status failed = print::print_document(dir_ / "tmp", bytes, print::open_with_default_viewer,
                                                    [] { return std::uint64_t{77}; });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text, "couldn't write the PDF to print: no free temporary file name");
  // Giving up must neither leave a new file nor remove one of those in the way.
  EXPECT_EQ(print_files().size(), before);
  EXPECT_TRUE(viewer_calls().empty());

  // A link where a name would go is not followed: it counts as taken.
  const std::uint32_t after = print::name_counter().load();
  // The link's target doesn't exist, so an open that followed the link would create target.pdf.
  // The write has to succeed under another name and leave the target missing.
  fs::create_symlink(dir_ / "target.pdf", dir_ / "tmp" / print::print_file_name(::getpid(), 88, after));
  const base::Result<fs::path> beside = print::write_print_file(dir_ / "tmp", 88, bytes);
  ASSERT_TRUE(beside.has_value()) << beside.error().text;
  EXPECT_FALSE(fs::exists(dir_ / "target.pdf"));
}

TEST_F(Printing, AViewerThatFailsLeavesNoPrintFile) {
  const std::vector<std::uint8_t> bytes{'%', 'P', 'D', 'F'};
  stub_viewer(3);
  // Uses the default launcher and clock, unlike the calls that pass their own.
  const base::Status failed = print::print_document(dir_ / "tmp", bytes);
  ASSERT_FALSE(failed.has_value());
  // No program for PDF files (xdg-open's status 3): what to install, not the status.
  EXPECT_EQ(failed.error().text,
            "couldn't open a PDF viewer: no program for PDF files is installed; install a PDF viewer (for example "
            "Debian's evince or okular package), or export the document as PDF instead");
  // One launch only: the failure isn't tried again.
  EXPECT_EQ(viewer_calls().size(), 1u);
  EXPECT_TRUE(print_files().empty());

  // No launcher at all.
  ::setenv("PATH", (dir_ / "empty").c_str(), 1);
  // PATH now names a folder that was never made, so neither the stub nor an installed xdg-open can
  // be found.
  const base::Status missing = print::print_document(dir_ / "tmp", bytes);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().text, "couldn't open a PDF viewer: xdg-open isn't installed (Debian's xdg-utils package provides it)");
  EXPECT_TRUE(print_files().empty());

  // A folder that cannot be written.
  const base::Status unwritable = print::print_document(dir_ / "no-such-folder", bytes);
  ASSERT_FALSE(unwritable.has_value());
  // Only the start is compared, because the rest is the reason for the failed write.
  EXPECT_TRUE(unwritable.error().text.starts_with("couldn't write the PDF to print: ")) << unwritable.error().text;
}

TEST_F(Printing, CleanUpRemovesOnlyOldPrintFiles) {
  const fs::path tmp = dir_ / "tmp";
  // Taken once and used both to date the files and to remove them, so a file aged 60 minutes lies
  // exactly on the limit however slowly the test runs.
  const auto now = std::chrono::system_clock::now();
  const auto set_age = [&](const fs::path& p, std::chrono::seconds age) {
    const auto when = std::chrono::duration_cast<std::chrono::nanoseconds>((now - age).time_since_epoch()).count();
    // The nanoseconds are split into whole seconds and the rest, the same for access and
    // modification time.
    const timespec times[2] = {{when / 1'000'000'000, when % 1'000'000'000}, {when / 1'000'000'000, when % 1'000'000'000}};
    // Without the no-follow flag, dating a link would change its target and leave the link itself
    // looking new.
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
  };
  const auto make = [&](const std::string& name, std::chrono::seconds age) {
    std::ofstream(tmp / name) << "x";
    set_age(tmp / name, age);
  };
  using std::chrono::minutes;
  // 59 minutes is kept and 60 is removed, so a file exactly at the limit counts as old.
  make("halcyon-write-print-1-1-0.pdf", minutes(59));
  make("halcyon-write-print-1-1-1.pdf", minutes(60));
  make("halcyon-write-print-1-1-2.pdf", minutes(600));
  // A negative age dates the file five minutes ahead, as after a clock change; it must count as
  // new.
  make("halcyon-write-print-future.pdf", -minutes(5));
  // This one lacks the prefix and the next lacks the .pdf ending. Both are old enough, so only
  // their names save them.
  make("other-print-1-1-3.pdf", minutes(600));
  make("halcyon-write-print-1-1-4.txt", minutes(600));
  // The folder and the link below have fitting names and are old, but only regular files may be
  // removed.
  fs::create_directory(tmp / "halcyon-write-print-dir.pdf");
  set_age(tmp / "halcyon-write-print-dir.pdf", minutes(600));
  fs::create_symlink(tmp / "other-print-1-1-3.pdf", tmp / "halcyon-write-print-link.pdf");
  set_age(tmp / "halcyon-write-print-link.pdf", minutes(600));

  // The two are the files aged 60 and 600 minutes.
  EXPECT_EQ(print::remove_old_print_files(tmp, now, print::kMaxAge), 2u);
  std::vector<std::string> left;
  for (const fs::path& p : print_files()) left.push_back(p.filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"halcyon-write-print-1-1-0.pdf", "halcyon-write-print-1-1-4.txt",
                                            "halcyon-write-print-dir.pdf", "halcyon-write-print-future.pdf",
                                            "halcyon-write-print-link.pdf", "other-print-1-1-3.pdf"}));
  // A folder that doesn't exist counts as nothing removed, not as an error.
  EXPECT_EQ(print::remove_old_print_files(dir_ / "missing", now, print::kMaxAge), 0u);
}

}  // namespace
