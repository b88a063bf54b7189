// The desktop program's one log sink. Every record of every module passes its filter (the
// SPDLOG_LEVEL text, or "warn,scrivano*=info,halcyon_write*=info"); an accepted record
// becomes one line on standard error and in "halcyon-write.log" in the settings folder's
// "logs" folder, which keeps two older generations and takes at most 16 MiB a run. Lines made
// before the file opens wait in a buffer of 512. The failure hook turns an unrecoverable
// failure of any thread into one "panic at …" error record. Any thread may log; the file
// state is behind one mutex.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace halcyon_write::logging {

enum class Level : std::uint8_t { Error = 1, Warn, Info, Debug, Trace };
// Off (0) passes nothing; otherwise the least severe level passed.
enum class LevelFilter : std::uint8_t { Off = 0, Error, Warn, Info, Debug, Trace };

inline constexpr std::string_view kDefaultFilter = "warn,scrivano*=info,halcyon_write*=info";
inline constexpr const char* kFilterVariable = "SPDLOG_LEVEL";
inline constexpr std::size_t kBufferLines = 512;
inline constexpr std::uint64_t kFileCap = 16'777'216;
inline constexpr std::string_view kFileName = "halcyon-write.log";

struct LogDirective {
  std::string pattern;
  LevelFilter level = LevelFilter::Off;
};

struct LogFilter {
  LevelFilter default_level = LevelFilter::Error;
  std::vector<LogDirective> directives;

  // Pieces split at ","; "pattern=level" gives a directive, a lone level name the default,
  // any other lone word a directive at trace. Unusable pieces are skipped.
  static LogFilter parse(std::string_view text);
  // The filter of the variable's value: the default text when unset, blank or not UTF-8.
  static LogFilter from_environment(const char* value);
  // The longest matching pattern decides ("a*" is a prefix, "a::b" matches "a::b" and
  // "a::b::…"); later wins among equally long ones; the default level otherwise.
  bool enabled(Level level, std::string_view target) const;
  // The least severe level anything may pass.
  LevelFilter max_level() const;
};

// "2026-12-17T18:57:37.123Z INFO  [main] target: message\n"
std::string format_line(std::chrono::system_clock::time_point time, Level level, std::string_view thread,
                        std::string_view target, std::string_view message);

// The failure text: backtick contents replaced by "…", the rest after an unpaired backtick too.
std::string redact_backticks(std::string_view message);
// "panic at {location or "an unknown place"}: {message or "(no message)"}"
std::string panic_text(const std::optional<std::string>& location, const std::optional<std::string>& message);

class Logger {
 public:
  explicit Logger(LogFilter filter, int stderr_fd = 2);
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Makes the process's logger and installs it as the one sink of every target logger; none
  // when one was installed already.
  static Logger* install();
  static Logger* installed();

  bool enabled(Level level, std::string_view target) const { return filter_.enabled(level, target); }
  const LogFilter& filter() const { return filter_; }
  // Formats and routes an accepted record (the caller checked the filter).
  void log(Level level, std::string_view target, std::string_view message);

  // Rotates the generations in `folder`, creates the file and writes the buffered lines.
  base::Result<std::filesystem::path> open_file(const std::filesystem::path& folder);
  void disable_file();

  // The descriptor the failure hook writes to from a signal handler (-1 when none).
  int file_descriptor() const;

 private:
  void write_locked(std::string_view line);
  // Closes the file, drops the buffer and stops file output for the run.
  void stop_locked();

  LogFilter filter_;
  int stderr_fd_;
  mutable std::mutex mutex_;
  int file_ = -1;
  std::vector<std::string> buffer_;
  std::uint64_t dropped_ = 0;
  std::uint64_t written_ = 0;
  bool stopped_ = false;
};

// The process-wide failure hook: uncaught exceptions, failures at thread entries and the
// fatal signals SIGSEGV, SIGBUS and SIGABRT become one error record; the signals are then
// raised again.
void install_failure_hook();
// What the hook does with a report (without ending the process).
void report(const std::optional<std::string>& location, const std::optional<std::string>& message);

}  // namespace halcyon_write::logging
