// The log sink: its filter, line form, early buffer, size cap, generations and failure hook.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/thread.h"
#include "logging.h"

namespace {

namespace fs = std::filesystem;
using halcyon_write::logging::Level;
using halcyon_write::logging::LevelFilter;
using halcyon_write::logging::LogFilter;
using halcyon_write::logging::Logger;

// Reads in binary so sizes and bytes compare exactly. A path that cannot be opened gives an empty
// string, not an error.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Splits at '\n' and leaves the breaks out. A final newline adds no empty last entry, but an empty
// line inside the text is kept: "a\n\nb\n" gives "a", "", "b". The line counts asserted below rest
// on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Without a further newline, end is npos and end - start is larger than what remains; substr
    // cuts the count to the end of the text, so an unfinished last line is still returned.
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// A path of its own for each test, removed with everything in it when the object goes. The process
// id keeps parallel runs apart, the counter keeps apart several folders within one run.
class TempFolder {
 public:
  TempFolder() : path_(fs::temp_directory_path() / ("halcyon_log_test_" + std::to_string(::getpid()) + "_" +
                                                   std::to_string(counter_++))) {
    // Only clears leftovers of an earlier process with the same id. The folder does not exist
    // afterwards: open_file has to create it, or the test does so itself.
    fs::remove_all(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// A logger whose standard-error lines are thrown away.
struct QuietLogger {
  explicit QuietLogger(std::string_view filter = "trace")
      : devnull(::open("/dev/null", O_WRONLY | O_CLOEXEC)), logger(LogFilter::parse(filter), devnull) {}
  ~QuietLogger() { ::close(devnull); }
  // Must stay declared before logger: members are initialised in declaration order, and logger is
  // built from this descriptor.
  int devnull;
  Logger logger;
};

TEST(LogFilterTest, DirectivesAndDefaults) {
  struct Case {
    std::string filter;
    Level level;
    std::string target;
    bool passes;
  };
  // Each row parses its filter afresh and asks about one level and target. For
  // "a*=warn,a::b=trace", the target "a::bc" does not match the plain pattern, since "c" follows
  // it instead of "::", so a* decides and Info is held back. In "x=loud,=info,WARN" only WARN is
  // usable, which leaves a default of warn.
  const std::vector<Case> cases = {
      // The built-in default.
      {std::string(halcyon_write::logging::kDefaultFilter), Level::Debug, "scrivano_docx::package", false},
      {std::string(halcyon_write::logging::kDefaultFilter), Level::Info, "scrivano_docx::package", true},
      {std::string(halcyon_write::logging::kDefaultFilter), Level::Info, "halcyon_write::graphics", true},
      {std::string(halcyon_write::logging::kDefaultFilter), Level::Info, "other::module", false},
      {std::string(halcyon_write::logging::kDefaultFilter), Level::Warn, "other::module", true},
      // The longest matching pattern wins; a plain pattern matches only before "::".
      {"a*=warn,a::b=trace", Level::Trace, "a::b::c", true},
      {"a*=warn,a::b=trace", Level::Trace, "a::b", true},
      {"a*=warn,a::b=trace", Level::Info, "ab", false},
      {"a*=warn,a::b=trace", Level::Warn, "ab", true},
      {"a*=warn,a::b=trace", Level::Info, "a::bc", false},
      {"a*=warn,a::b=trace", Level::Warn, "a::bc", true},
      // A lone level name sets the default; any other lone word is a directive at trace.
      {"debug", Level::Debug, "anything", true},
      {"debug", Level::Trace, "anything", false},
      {"mymod", Level::Trace, "mymod::x", true},
      {"mymod", Level::Warn, "elsewhere", false},
      {"mymod", Level::Error, "elsewhere", true},
      // Unusable pieces are skipped; names are matched in any case; off passes nothing.
      {"x=loud,=info,WARN", Level::Info, "x", false},
      {"x=loud,=info,WARN", Level::Warn, "x", true},
      {"x=OFF", Level::Error, "x", false},
      // Equally long patterns: the later one wins.
      {"ab=error,ab=trace", Level::Trace, "ab", true},
      {"ab=trace,ab=error", Level::Trace, "ab", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogFilter::parse(c.filter).enabled(c.level, c.target), c.passes) << c.filter << " / " << c.target;
  }
}

TEST(LogFilterTest, EnvironmentFallsBackToTheDefault) {
  // Unset, empty, blank and not valid UTF-8: each must give the built-in filter, a default of warn
  // with two directives.
  for (const char* value : {static_cast<const char*>(nullptr), "", "   \t ", "\xff\xfe"}) {
    const LogFilter filter = LogFilter::from_environment(value);
    EXPECT_EQ(filter.default_level, LevelFilter::Warn);
    ASSERT_EQ(filter.directives.size(), 2u);
    EXPECT_EQ(filter.directives[0].pattern, "scrivano*");
  }
  const LogFilter lone_word = LogFilter::from_environment("debug");
  EXPECT_EQ(lone_word.default_level, LevelFilter::Debug);
  EXPECT_TRUE(lone_word.directives.empty());
  // A word that is no level name becomes a directive at trace, and the default drops to error, not
  // to the warn of the built-in filter.
  const LogFilter word = LogFilter::from_environment("chatty");
  EXPECT_EQ(word.default_level, LevelFilter::Error);
  ASSERT_EQ(word.directives.size(), 1u);
  EXPECT_EQ(word.directives[0].level, LevelFilter::Trace);
  // The most talkative level of the default and the directives together: of warn, debug and info
  // it is debug.
  EXPECT_EQ(LogFilter::parse("warn,a=debug,b=info").max_level(), LevelFilter::Debug);
}

TEST(LogLineTest, Form) {
  using namespace std::chrono;
  // 1'767'225'600 whole seconds and 7 ms, so the millisecond field has to be padded to .007.
  const system_clock::time_point at = system_clock::time_point(milliseconds(1'767'225'600'007LL));  // 2026-01-01
  // The message brings its own newline and the line still ends in just one. INFO is padded to the
  // width of ERROR.
  EXPECT_EQ(halcyon_write::logging::format_line(at, Level::Info, "main", "halcyon_write", "started\n"),
            "2026-01-01T00:00:00.007Z INFO  [main] halcyon_write: started\n");
  // A time before 1970 is held at the epoch: -5 ms prints as .000Z of the first second.
  EXPECT_EQ(halcyon_write::logging::format_line(system_clock::time_point(milliseconds(-5)), Level::Error, "?", "t", "m"),
            "1970-01-01T00:00:00.000Z ERROR [?] t: m\n");
}

TEST(LogFileTest, EarlyRecordsAreBufferedAndTheOverflowCounted) {
  QuietLogger quiet;
  // No file is open yet, so these records go to the early buffer, which keeps the first 512 and
  // only counts the other 88.
  for (int i = 0; i < 600; ++i) quiet.logger.log(Level::Info, "t", "record " + std::to_string(i));
  TempFolder folder;
  const base::Result<fs::path> opened = quiet.logger.open_file(folder.path() / "logs");
  ASSERT_TRUE(opened) << opened.error().text;
  quiet.logger.log(Level::Warn, "t", "after");
  const std::vector<std::string> lines = lines_of(read_file(*opened));
  // 512 buffered records, one line telling of the 88 dropped, and the record logged after opening.
  ASSERT_EQ(lines.size(), 514u);
  EXPECT_TRUE(lines[0].ends_with("INFO  [main] t: record 0"));
  EXPECT_TRUE(lines[511].ends_with("t: record 511"));
  EXPECT_EQ(lines[512], "88 earlier log lines were dropped before the log file was opened");
  EXPECT_TRUE(lines[513].ends_with("WARN  [main] t: after"));
  // The folder made by open_file is open to its owner alone. The mask leaves just the permission
  // bits to compare.
  EXPECT_EQ(fs::status(folder.path() / "logs").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(LogFileTest, StopsAtTheCap) {
  QuietLogger quiet;
  TempFolder folder;
  const base::Result<fs::path> opened = quiet.logger.open_file(folder.path());
  ASSERT_TRUE(opened);
  const std::string message(1000, 'x');
  // The messages alone come to 17,000,000 bytes, past the cap of 16,777,216, so the cap is met
  // before the loop ends and the remaining calls run against a full log.
  for (int i = 0; i < 17'000; ++i) quiet.logger.log(Level::Info, "t", message);
  const std::string text = read_file(*opened);
  // The extra 100 bytes leave room for the closing notice, which is 73 bytes long with its
  // newline.
  EXPECT_LE(text.size(), halcyon_write::logging::kFileCap + 100);
  EXPECT_TRUE(text.ends_with("\nlog file reached 16777216 bytes; later records go to standard error only\n"));
  EXPECT_EQ(quiet.logger.file_descriptor(), -1);
}

TEST(LogFileTest, ThreeGenerationsRotate) {
  TempFolder folder;
  // Each pass builds a new logger on the same folder, as a new start of the program would. Opening
  // moves the older logs up by one number, so the fourth run pushes out the log of run 1.
  for (int run = 1; run <= 4; ++run) {
    QuietLogger quiet;
    ASSERT_TRUE(quiet.logger.open_file(folder.path()));
    quiet.logger.log(Level::Info, "t", "run " + std::to_string(run));
  }
  EXPECT_TRUE(read_file(folder.path() / "halcyon-write.log").ends_with("t: run 4\n"));
  EXPECT_TRUE(read_file(folder.path() / "halcyon-write.1.log").ends_with("t: run 3\n"));
  EXPECT_TRUE(read_file(folder.path() / "halcyon-write.2.log").ends_with("t: run 2\n"));
  // Nothing but the three logs may be left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

TEST(LogFileTest, FailedOpeningAndDisabledFileKeepNothing) {
  TempFolder folder;
  fs::create_directories(folder.path());
  // A regular file takes the path, so the log folder cannot be created there.
  std::ofstream(folder.path() / "logs") << "a file where the folder should be";
  QuietLogger quiet;
  quiet.logger.log(Level::Info, "t", "early");
  const base::Result<fs::path> opened = quiet.logger.open_file(folder.path() / "logs");
  ASSERT_FALSE(opened);
  EXPECT_TRUE(opened.error().text.starts_with((folder.path() / "logs").string() + ": ")) << opened.error().text;
  QuietLogger disabled;
  // Disabled before logging, so "later" is not buffered either: a file opened afterwards succeeds
  // and starts empty.
  disabled.logger.disable_file();
  disabled.logger.log(Level::Info, "t", "later");
  const base::Result<fs::path> reopened = disabled.logger.open_file(folder.path() / "other");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(read_file(*reopened), "");
}

TEST(PanicTextTest, BackticksAreRedacted) {
  using halcyon_write::logging::panic_text;
  // The text between a pair of backticks becomes one ellipsis (the bytes E2 80 A6) while the
  // backticks stay. An unclosed backtick hides everything after it, and an empty pair gets the
  // ellipsis too.
  EXPECT_EQ(panic_text(std::string("src/a.cpp:3:7"), std::string("key `abc` and `def` bad")),
            "panic at src/a.cpp:3:7: key `\xE2\x80\xA6` and `\xE2\x80\xA6` bad");
  EXPECT_EQ(panic_text(std::nullopt, std::string("open `secret rest")), "panic at an unknown place: open `\xE2\x80\xA6");
  EXPECT_EQ(panic_text(std::nullopt, std::nullopt), "panic at an unknown place: (no message)");
  EXPECT_EQ(panic_text(std::nullopt, std::string("``")), "panic at an unknown place: `\xE2\x80\xA6`");
}

// The process logger, as the program installs it: a failing worker leaves one error record
// and the other threads log on.
TEST(FailureHookTest, FailingWorkerThreadLeavesOneRecord) {
  // Only the first install in a process returns a logger; the second gives null, so no other test
  // in this binary may install one before this.
  Logger* logger = Logger::install();
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(Logger::install(), nullptr);
  halcyon_write::logging::install_failure_hook();
  TempFolder folder;
  const base::Result<fs::path> opened = logger->open_file(folder.path());
  ASSERT_TRUE(opened);
  // The exception leaves the thread's function, yet the process lives on and join returns; the
  // hook's record carries the thread's name.
  base::start_thread("zotero", [] { throw std::runtime_error("could not read `private.json`"); }).join();
  // A plain std::thread has no name given to it, so its record shows [?].
  std::thread([] {
    base::target_logger("halcyon_write::print")->warn("still logging");
  }).join();
  base::target_logger("halcyon_write")->warn("main goes on");
  const std::string text = read_file(*opened);
  const std::vector<std::string> lines = lines_of(text);
  std::size_t panics = 0;
  for (const std::string& line : lines) panics += line.find("panic at") != std::string::npos;
  EXPECT_EQ(panics, 1u) << text;
  // The exception carries no source position, hence the unknown place, and the file name in
  // backticks is redacted. The match starts after the timestamp, which varies.
  EXPECT_NE(text.find(" ERROR [zotero] halcyon_write::logging: panic at an unknown place: could not read `\xE2\x80\xA6`\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("WARN  [?] halcyon_write::print: still logging\n"), std::string::npos) << text;
  EXPECT_NE(text.find("WARN  [main] halcyon_write: main goes on\n"), std::string::npos) << text;
  // The installed logger outlives this test, so it lets go of the file before the folder is
  // removed.
  logger->disable_file();
}

}  // namespace
