/*
 * Writes a PDF to a temporary folder and hands it to `xdg-open`. `setup` fixes the folder once and
 * returns a callback; a call of it goes through `print_document`, which writes the file, runs the
 * opener and then starts a clean-up pass. Writing and clean-up share no list of files: the prefix
 * and suffix that `print_file_name` puts on a name are how a later pass, even in another run,
 * finds the file again. The name counter is the one piece of state shared between calls.
 */
#include "print.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/thread.h"

extern char** environ;

namespace halcyon_write::print {
namespace {

namespace fs = std::filesystem;

// How long a launcher may take to report a failure before it counts as started.
constexpr std::chrono::milliseconds kLauncherWait{1000};

std::string system_error(int error) { return std::strerror(error); }

// Exceptions from the logger end here, so a log line that can't be written doesn't change the
// outcome of the work it reports.
void log_info(const std::string& text) {
  try {
    base::target_logger("halcyon_write::print")->info("{}", text);
  } catch (...) {
  }
}

void log_warning(const std::string& text) {
  try {
    base::target_logger("halcyon_write::print")->warn("{}", text);
  } catch (...) {
  }
}

// A clock set before 1970 gives 0, as a negative count cast to unsigned would become a huge number
// in the file name.
std::uint64_t unix_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

// `write` may take fewer bytes than it is given, so the span shrinks by what was taken until
// nothing is left. A call interrupted by a signal is repeated; an empty span succeeds without a
// call.
base::Status write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::fail(system_error(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// The length test keeps prefix and suffix from sharing characters: with 20 and 4 of them, a name
// shorter than 24 is refused.
bool named_like_print_file(std::string_view name) {
  return name.size() >= kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

std::string launcher_failure(const std::string& program, int status) {
  // The launcher's documented statuses: 3 when no program is set up for the file's type, 4
  // when the one that is could not open it.
  if (status == 3) {
    return "no program for PDF files is installed; install a PDF viewer (for example Debian's evince or okular "
           "package), or export the document as PDF instead";
  }
  if (status == 4) return "the PDF viewer couldn't open the file; export the document as PDF instead";
  return program + " exited with status " + std::to_string(status);
}

}  // namespace

std::string print_file_name(std::uint64_t pid, std::uint64_t ms, std::uint32_t counter) {
  return std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(ms) + "-" + std::to_string(counter) +
         std::string(kSuffix);
}

std::atomic<std::uint32_t>& name_counter() {
  static std::atomic<std::uint32_t> counter{0};
  return counter;
}

base::Result<fs::path> write_print_file(const fs::path& folder, std::uint64_t now_ms, std::span<const std::uint8_t> pdf) {
  const auto pid = static_cast<std::uint64_t>(::getpid());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The number is taken atomically and used up even when the name turns out to be taken, so
    // calls within the same millisecond still try different names, and so does each attempt here.
    const std::uint32_t counter = name_counter().fetch_add(1);
    const fs::path path = folder / print_file_name(pid, now_ms, counter);
    // The file holds the document in a folder other users share: only its owner may read it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // `O_EXCL` makes a taken name fail with `EEXIST`, which is worth another number. Other
      // errors, such as a missing folder, would come back for the next name too, so they end the
      // loop.
      if (errno == EEXIST) continue;
      return base::fail(path.string() + ": " + system_error(errno));
    }
    base::Status written = write_all(fd, pdf);
    // `close` can be the first call to report a failed write, so its error counts as well, but it
    // doesn't replace an earlier one from `write_all`.
    if (::close(fd) != 0 && written) written = base::fail(system_error(errno));
    if (!written) {
      ::unlink(path.c_str());
      return base::fail(path.string() + ": " + written.error().text);
    }
    return path;
  }
  return base::fail("no free temporary file name");
}

base::Status open_with_default_viewer(const fs::path& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // the viewer outlives a closed window
  std::string program = "xdg-open";
  std::string target = file.string();
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t child = 0;
  // `posix_spawnp` returns the error number itself instead of setting `errno`, so the two checks
  // below test and print `spawned`.
  const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned == ENOENT) return base::fail(program + " isn't installed (Debian's xdg-utils package provides it)");
  if (spawned != 0) return base::fail(program + ": " + system_error(spawned));

  const auto deadline = std::chrono::steady_clock::now() + kLauncherWait;
  for (;;) {
    int status = 0;
    // Looks every 10 ms without blocking, for up to a second. A launcher that ends within that
    // time tells success from failure by its status; one still running at the deadline is taken as
    // started. The caller is held up for as long as this loop runs.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      if (WIFEXITED(status)) return base::fail(launcher_failure(program, WEXITSTATUS(status)));
      return base::fail(program + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    if (done < 0 && errno != EINTR) return {};  // already collected elsewhere: it started
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running: it started. Someone has to collect it when it ends.
  try {
    // The thread holds its own copy of the process number, as this function returns before the
    // launcher ends.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the finished launcher stays a zombie until the program ends.
  }
  return {};
}

base::Status print_document(const fs::path& folder, std::span<const std::uint8_t> pdf, const Opener& open,
                            const std::function<std::uint64_t()>& now_ms) {
  // The steps sit in a lambda so that its early returns, failures included, still lead to the
  // clean-up below.
  base::Status result = [&]() -> base::Status {
    base::Result<fs::path> file = write_print_file(folder, now_ms ? now_ms() : unix_ms(), pdf);
    if (!file) return base::fail("couldn't write the PDF to print: " + file.error().text);
    // After a failed open no viewer will read the file, so it goes at once. After a successful one
    // it must stay, because the viewer may not have read it yet.
    if (base::Status opened = open(*file); !opened) {
      std::error_code ignored;
      fs::remove(*file, ignored);
      return base::fail("couldn't open a PDF viewer: " + opened.error().text);
    }
    return {};
  }();
  spawn_cleanup(folder);
  return result;
}

std::size_t remove_old_print_files(const fs::path& folder, std::chrono::system_clock::time_point now,
                                   std::chrono::nanoseconds max_age) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return 0;
  std::size_t removed = 0;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // The error-code form of `increment` doesn't throw. A folder that can't be read further ends
    // the pass, and the files removed so far still count.
    if (error) break;
    const fs::path& path = it->path();
    if (!named_like_print_file(path.filename().string())) continue;
    struct stat info {};
    // `lstat` describes a link itself and not what it points to, so a link named like a print file
    // is recognised and left alone.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) continue;
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                        std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    // With a `max_age` of 3600 s, a file changed 3599 s ago stays and one changed exactly 3600 s
    // ago goes.
    if (modified > now || now - modified < max_age) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

void spawn_cleanup(const fs::path& folder) {
  try {
    // The thread gets its own copy of the folder, as it can outlive the caller's. If no thread can
    // be started, the pass is skipped with a warning and printing isn't affected.
    base::start_thread("print-cleanup", [folder] {
      const std::size_t removed = remove_old_print_files(folder, std::chrono::system_clock::now(), kMaxAge);
      if (removed > 0) log_info("removed " + std::to_string(removed) + " old print file(s)");
    }).detach();
  } catch (const std::system_error& e) {
    log_warning(std::string("print clean-up: ") + e.what());
  }
}

fs::path temporary_folder() {
  // An empty `TMPDIR` counts as unset; otherwise print files would be created relative to the
  // current folder.
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  return "/tmp";
}

std::function<base::Status(std::span<const std::uint8_t>)> setup() {
  fs::path folder = temporary_folder();
  spawn_cleanup(folder);
  // The callback owns its folder and leaves the other arguments at their defaults: the real viewer
  // and the system clock.
  return [folder = std::move(folder)](std::span<const std::uint8_t> pdf) { return print_document(folder, pdf); };
}

}  // namespace halcyon_write::print
