/*
 * Writes each accepted log record to standard error and to a size-capped file, and reports
 * uncaught exceptions and fatal signals in the same line format. Records arrive from spdlog
 * through a sink, or from `report` directly. Until `open_file` succeeds, lines wait in a bounded
 * buffer that it then empties into the file. A mutex guards the file state, while two atomics hand
 * the logger and the descriptor to the signal handler, which must not lock.
 */
#include "logging.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <spdlog/sinks/sink.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <exception>

#include "base/ascii.h"
#include "base/civil_date.h"
#include "base/settings_folder.h"
#include "base/spdlog.h"
#include "base/thread.h"
#include "base/utf8.h"

namespace halcyon_write::logging {
namespace {

// Positions are values: `filter_named` casts an index to `LevelFilter` and `format_line` indexes
// the level names by `Level`, so both tables must follow the order of those enums.
constexpr std::string_view kFilterNames[] = {"off", "error", "warn", "info", "debug", "trace"};
constexpr std::string_view kLevelNames[] = {"", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
constexpr const char* kHookTarget = "halcyon_write::logging";

std::optional<LevelFilter> filter_named(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kFilterNames); ++i) {
    const std::string_view candidate = kFilterNames[i];
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < name.size() && same; ++j) {
      char c = name[j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == candidate[j];
    }
    if (same) return static_cast<LevelFilter>(i);
  }
  return std::nullopt;
}

// A plain pattern matches whole "::" segments: "ui" covers "ui" and "ui::shell" but not "uix". A
// trailing "*" matches any target with that prefix, and "*" alone matches everything.
bool matches(std::string_view pattern, std::string_view target) {
  if (pattern.ends_with('*')) return target.starts_with(pattern.substr(0, pattern.size() - 1));
  if (!target.starts_with(pattern)) return false;
  return target.size() == pattern.size() || target.substr(pattern.size()).starts_with("::");
}

std::string system_error(int error) { return std::error_code(error, std::generic_category()).message(); }

// One `write` may take only part of the bytes or be interrupted by a signal, so it goes on until
// nothing is left. A result of zero counts as failure, which keeps the loop from spinning.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string generation_name(int generation) {
  // Cuts the last four characters, so `kFileName` has to end in an extension of that length:
  // "x.log" with generation 1 becomes "x.1.log".
  std::string name(kFileName.substr(0, kFileName.size() - 4));
  return name + "." + std::to_string(generation) + ".log";
}

Level level_of(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return Level::Trace;
    case spdlog::level::debug: return Level::Debug;
    case spdlog::level::info: return Level::Info;
    case spdlog::level::warn: return Level::Warn;
    // Critical records land here too, as there is no level above Error.
    default: return Level::Error;
  }
}

spdlog::level::level_enum spdlog_level(LevelFilter filter) {
  switch (filter) {
    case LevelFilter::Trace: return spdlog::level::trace;
    case LevelFilter::Debug: return spdlog::level::debug;
    case LevelFilter::Info: return spdlog::level::info;
    case LevelFilter::Warn: return spdlog::level::warn;
    case LevelFilter::Error: return spdlog::level::err;
    case LevelFilter::Off: break;
  }
  return spdlog::level::off;
}

// The logging facade's sink: hands every record to the `Logger`.
class LoggerSink final : public spdlog::sinks::sink {
 public:
  explicit LoggerSink(Logger& logger) : logger_(logger) {}
  void log(const spdlog::details::log_msg& msg) override {
    const Level level = level_of(msg.level);
    const std::string_view target(msg.logger_name.data(), msg.logger_name.size());
    // spdlog's own level is only the loosest one any directive allows; the check per target
    // happens here.
    if (!logger_.enabled(level, target)) return;
    logger_.log(level, target, std::string_view(msg.payload.data(), msg.payload.size()));
  }
  void flush() override {}
  // Patterns and formatters are ignored because `format_line` fixes the layout.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  Logger& logger_;
};

std::atomic<Logger*> process_logger{nullptr};
// A copy of the descriptor that the signal handler can read without the mutex; -1 means there is
// no file to write to.
std::atomic<int> signal_file{-1};

}  // namespace

// A bare level sets the default, "pattern=level" adds a directive, and a bare pattern means trace.
// "warn,ui=debug,net" gives default Warn, "ui" at Debug and "net" at Trace. A pair with an empty
// pattern or an unknown level is skipped, and the last bare level wins.
LogFilter LogFilter::parse(std::string_view text) {
  LogFilter filter;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = base::trim_ascii_space(text.substr(0, comma));
    if (!piece.empty()) {
      if (const std::size_t eq = piece.find('='); eq != std::string_view::npos) {
        const std::string_view pattern = base::trim_ascii_space(piece.substr(0, eq));
        const std::optional<LevelFilter> level = filter_named(base::trim_ascii_space(piece.substr(eq + 1)));
        if (!pattern.empty() && level) filter.directives.push_back({std::string(pattern), *level});
      } else if (const std::optional<LevelFilter> level = filter_named(piece)) {
        filter.default_level = *level;
      } else {
        filter.directives.push_back({std::string(piece), LevelFilter::Trace});
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return filter;
}

LogFilter LogFilter::from_environment(const char* value) {
  // Unset, blank or invalid UTF-8 text selects the default filter. A value such as "," is not
  // blank, so it is parsed and leaves the filter's initial state.
  if (value != nullptr && base::utf8::is_valid(value) && !base::trim_ascii_space(value).empty()) return parse(value);
  return parse(kDefaultFilter);
}

bool LogFilter::enabled(Level level, std::string_view target) const {
  LevelFilter chosen = default_level;
  std::size_t best = 0;
  bool found = false;
  for (const LogDirective& d : directives) {
    if (!matches(d.pattern, target)) continue;
    // The longest matching pattern wins, whatever its position, and of two equally long ones the
    // later. With "a=off,a::b=info" the target "a::b::c" gets Info.
    if (!found || d.pattern.size() >= best) {
      best = d.pattern.size();
      chosen = d.level;
      found = true;
    }
  }
  return chosen != LevelFilter::Off && static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(chosen);
}

// An upper bound over the default and the directives. `install` gives it to spdlog, so a lower
// result would drop records before the sink could check them.
LevelFilter LogFilter::max_level() const {
  LevelFilter most = default_level;
  for (const LogDirective& d : directives) most = std::max(most, d.level);
  return most;
}

std::string format_line(std::chrono::system_clock::time_point time, Level level, std::string_view thread,
                        std::string_view target, std::string_view message) {
  std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // Times before 1970 are clamped to the epoch, keeping the divisions and remainders below
  // non-negative. For example, 90061007 ms is day 1 plus 3661 s, printed as
  // 1970-01-02T01:01:01.007Z.
  if (ms < 0) ms = 0;
  const std::int64_t seconds = ms / 1000;
  const base::CivilDate date = base::civil_from_days(seconds / 86400);
  const std::int64_t of_day = seconds % 86400;
  // The format adds its own line end, so one trailing newline is removed; newlines inside the
  // message stay.
  if (message.ends_with('\n')) message.remove_suffix(1);
  std::string level_name(kLevelNames[static_cast<std::size_t>(level)]);
  level_name.resize(5, ' ');
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z {} [{}] {}: {}\n", date.year, date.month, date.day,
                     of_day / 3600, of_day / 60 % 60, of_day % 60, ms % 1000, level_name, thread, target, message);
}

// Hides what stands between backticks but keeps the marks: "open `a.txt` failed" becomes "open `…`
// failed".
std::string redact_backticks(std::string_view message) {
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  std::string out;
  out.reserve(message.size());
  while (true) {
    const std::size_t open = message.find('`');
    if (open == std::string_view::npos) {
      out += message;
      return out;
    }
    out += message.substr(0, open + 1);
    message.remove_prefix(open + 1);
    const std::size_t close = message.find('`');
    out += kEllipsis;
    // Without a closing backtick the whole rest is left out, as nothing shows where the quoted
    // part ends.
    if (close == std::string_view::npos) return out;
    out.push_back('`');
    message.remove_prefix(close + 1);
  }
}

std::string panic_text(const std::optional<std::string>& location, const std::optional<std::string>& message) {
  return "panic at " + location.value_or("an unknown place") + ": " +
         (message ? redact_backticks(*message) : std::string("(no message)"));
}

Logger::Logger(LogFilter filter, int stderr_fd) : filter_(std::move(filter)), stderr_fd_(stderr_fd) {}

Logger::~Logger() {
  if (file_ >= 0) ::close(file_);
}

Logger* Logger::install() {
  if (process_logger.load() != nullptr) return nullptr;
  auto* logger = new Logger(LogFilter::from_environment(std::getenv(kFilterVariable)));  // lives as long as the process
  Logger* expected = nullptr;
  // Two threads can both pass the check above; the exchange lets one publish its logger, and the
  // other deletes its own and reports that nothing was installed.
  if (!process_logger.compare_exchange_strong(expected, logger)) {
    delete logger;
    return nullptr;
  }
  auto sink = std::make_shared<LoggerSink>(*logger);
  auto facade = std::make_shared<spdlog::logger>("halcyon_write", sink);
  const spdlog::level::level_enum most = spdlog_level(logger->filter().max_level());
  facade->set_level(most);
  spdlog::set_default_logger(facade);
  // Reaches the loggers already registered with spdlog and sets the level for those registered
  // later.
  spdlog::set_level(most);
  return logger;
}

Logger* Logger::installed() { return process_logger.load(); }

// Standard error is written before the lock is taken, so a slow terminal does not block other
// threads on the mutex; lines from several threads may therefore be ordered differently there and
// in the file.
void Logger::log(Level level, std::string_view target, std::string_view message) {
  const std::string line =
      format_line(std::chrono::system_clock::now(), level, base::current_thread_name(), target, message);
  (void)write_all(stderr_fd_, line);
  const std::lock_guard lock(mutex_);
  if (file_ >= 0) {
    write_locked(line);
  } else if (!stopped_) {
    // A full buffer keeps the oldest lines and only counts the newer ones.
    if (buffer_.size() < kBufferLines) {
      buffer_.push_back(line);
    } else if (dropped_ != UINT64_MAX) {
      ++dropped_;
    }
  }
}

// The caller holds the mutex. After a stop this does nothing, so callers need not check between
// lines.
void Logger::write_locked(std::string_view line) {
  if (stopped_ || file_ < 0) return;
  const std::uint64_t after = written_ > UINT64_MAX - line.size() ? UINT64_MAX : written_ + line.size();
  bool ok = true;
  // A line that would pass the cap is replaced by a notice, while one that ends exactly on it is
  // still written. The notice is not counted, so the file can end slightly above the cap.
  if (after > kFileCap) {
    stopped_ = true;
    ok = write_all(file_, "log file reached " + std::to_string(kFileCap) +
                              " bytes; later records go to standard error only\n");
  } else {
    written_ = after;
    ok = write_all(file_, line);
  }
  if (!ok) {
    ::close(file_);
    file_ = -1;
    stopped_ = true;
  }
  // At the cap the descriptor stays open in `file_`, but the signal handler is told there is no
  // file.
  signal_file.store(stopped_ ? -1 : file_);
}

base::Result<std::filesystem::path> Logger::open_file(const std::filesystem::path& folder) {
  const std::lock_guard lock(mutex_);
  // Any failure also discards the buffered lines, which would otherwise wait for a file that is
  // not coming.
  const auto give_up = [&](std::string text) -> base::Result<std::filesystem::path> {
    stop_locked();
    return base::fail(std::move(text));
  };
  const auto failed = [&](int error) { return give_up(folder.string() + ": " + system_error(error)); };
  if (const base::Status made = base::create_private_folder(folder); !made) return give_up(made.error().text);
  const std::filesystem::path current = folder / kFileName;
  const std::filesystem::path first = folder / generation_name(1);
  const std::filesystem::path second = folder / generation_name(2);
  // The older generation moves first; renaming the current file first would overwrite generation 1
  // before it was saved. Generation 2 is replaced, so three files remain at most. A missing file
  // is normal on early runs.
  if (::rename(first.c_str(), second.c_str()) != 0 && errno != ENOENT) return failed(errno);
  if (::rename(current.c_str(), first.c_str()) != 0 && errno != ENOENT) return failed(errno);
  // Refuses a symbolic link at this path, limits a new file to its owner and keeps the descriptor
  // out of programs the process starts.
  const int fd = ::open(current.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return failed(errno);
  if (file_ >= 0) ::close(file_);
  file_ = fd;
  written_ = 0;
  stopped_ = false;
  signal_file.store(file_);
  std::vector<std::string> lines = std::move(buffer_);
  buffer_.clear();
  // If the cap or a write error comes up midway, the remaining lines are skipped and the path is
  // still returned.
  for (const std::string& line : lines) write_locked(line);
  // Comes after the buffered lines because the dropped ones were newer than those kept.
  if (dropped_ != 0) {
    write_locked(std::to_string(dropped_) + " earlier log lines were dropped before the log file was opened\n");
    dropped_ = 0;
  }
  return current;
}

void Logger::disable_file() {
  const std::lock_guard lock(mutex_);
  stop_locked();
}

// The caller holds the mutex. With `stopped_` set, `log` neither writes to a file nor fills the
// buffer again, until a later `open_file` succeeds.
void Logger::stop_locked() {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
  signal_file.store(-1);
  buffer_.clear();
  dropped_ = 0;
  stopped_ = true;
}

int Logger::file_descriptor() const {
  const std::lock_guard lock(mutex_);
  return stopped_ ? -1 : file_;
}

void report(const std::optional<std::string>& location, const std::optional<std::string>& message) {
  const std::string text = panic_text(location, message);
  Logger* logger = Logger::installed();
  // If the filter rejects errors for this target, or no logger is installed, the text goes
  // straight to standard error, so a filter of "off" does not hide a failure.
  if (logger != nullptr && logger->enabled(Level::Error, kHookTarget)) {
    logger->log(Level::Error, kHookTarget, text);
    return;
  }
  const std::string line = "scrivano: " + text + "\n";
  (void)write_all(2, line);
}

namespace {

void report_from_thread(const base::FailureReport& failure) { report(failure.location, failure.message); }

[[noreturn]] void on_terminate() {
  std::optional<std::string> message;
  // Null when terminate was called without an active exception. That case, and an exception not
  // derived from `std::exception`, leave the message empty and print "(no message)".
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
  }
  report(std::nullopt, message);
  ::signal(SIGABRT, SIG_DFL);  // the record is written; abort without a second one
  std::abort();
}

// Appends text to a fixed buffer without allocating.
struct SignalLine {
  char data[512];
  std::size_t size = 0;
  void add(std::string_view text) {
    for (const char c : text) {
      // Text beyond 512 bytes is cut off rather than overflowing.
      if (size < sizeof data) data[size++] = c;
    }
  }
  // Expects a value of zero or more. Digits are collected from the last to the first, then padded:
  // 7 with width 3 gives "007". The loop body runs at least once so that 0 still yields a digit.
  void number(std::int64_t value, int width) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 && n < 20);
    for (int i = n; i < width; ++i) add("0");
    while (n > 0) {
      const char c[1] = {digits[--n]};
      add(std::string_view(c, 1));
    }
  }
};

// Only async-signal-safe calls: clock_gettime, write, signal and raise.
void on_fatal_signal(int signal_number) {
  const std::string_view name = signal_number == SIGSEGV ? "segmentation fault"
                                : signal_number == SIGBUS ? "bus error"
                                                          : "aborted";
  SignalLine line;
  Logger* logger = process_logger.load();
  const bool as_record = logger != nullptr && logger->enabled(Level::Error, kHookTarget);
  if (as_record) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Repeats the date arithmetic of `format_line`, which cannot be used here because it builds
    // strings and may allocate.
    const std::int64_t seconds = now.tv_sec < 0 ? 0 : now.tv_sec;
    const base::CivilDate date = base::civil_from_days(seconds / 86400);
    const std::int64_t of_day = seconds % 86400;
    line.number(date.year, 4), line.add("-"), line.number(date.month, 2), line.add("-"), line.number(date.day, 2);
    line.add("T");
    line.number(of_day / 3600, 2), line.add(":"), line.number(of_day / 60 % 60, 2), line.add(":");
    line.number(of_day % 60, 2), line.add("."), line.number(now.tv_nsec / 1'000'000, 3), line.add("Z ERROR [");
    // On Linux the main thread's id equals the process id; other threads are shown as "?" without
    // looking up their names.
    line.add(::getpid() == static_cast<pid_t>(::gettid()) ? "main" : "?");
    line.add("] "), line.add(kHookTarget), line.add(": ");
  } else {
    line.add("scrivano: ");
  }
  line.add("panic at an unknown place: "), line.add(name), line.add("\n");
  (void)!::write(2, line.data, line.size);
  if (as_record) {
    // Writes directly instead of through `log`, since the interrupted thread may already hold the
    // mutex and waiting for it would hang.
    const int fd = signal_file.load();
    if (fd >= 0) (void)!::write(fd, line.data, line.size);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void install_failure_hook() {
  base::set_failure_hook(report_from_thread);
  std::set_terminate(on_terminate);
  struct sigaction action{};
  action.sa_handler = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  // The default action is restored on entry, so a second fault of the same kind inside the handler
  // ends the process. The signal also stays unblocked, so the handler's final `raise` takes effect
  // at once.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int signal_number : {SIGSEGV, SIGBUS, SIGABRT}) (void)::sigaction(signal_number, &action, nullptr);
}

}  // namespace halcyon_write::logging
