#include "base/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/cancel.h"
#include "base/siphash.h"

namespace base {
namespace {

std::string errno_text(int err) { return std::strerror(err); }

// A part no other writer is likely to pick: the process id, a per-process counter and the
// clock, hashed.
std::string random_unique_part() {
  static std::atomic<std::uint64_t> counter{0};
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::string seed = std::to_string(::getpid()) + ":" + std::to_string(counter.fetch_add(1)) + ":" +
                           std::to_string(now);
  const std::uint64_t h = siphash24(seed);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(12, '0');
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = kDigits[(h >> (4 * i)) & 15];
  return out;
}

// The longest file name the folder takes; a temporary name never exceeds it.
constexpr std::size_t kMaxNameBytes = 255;

// The target's name as the start of a temporary name followed by `suffix_bytes` more: cut
// at a character boundary when the whole would be longer than a file name may be.
std::string temporary_stem(const std::string& name, std::size_t suffix_bytes) {
  if (name.size() + suffix_bytes <= kMaxNameBytes) return name;
  std::size_t keep = kMaxNameBytes > suffix_bytes ? kMaxNameBytes - suffix_bytes : 0;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

bool write_all(int fd, std::span<const std::uint8_t> bytes, int& err) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// How much a streamed save writes before it asks for that stretch to go to the disk.
constexpr off_t kWriteBackStretch = off_t{1} << 20;

bool sync_fd(int fd, int& err) {
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    err = errno;
    return false;
  }
  return true;
}

// ---- Temporary files a signal removes ----
//
// The temporary files of the saves in progress, for the signal handler: each slot is free,
// being filled in, or holds a path. Only lock-free atomics and fixed buffers, so that the
// handler reads nothing a save may be changing and calls only unlink.

constexpr std::size_t kLiveSlots = 64;
constexpr std::size_t kLivePathBytes = 4096;
enum : int { kFree = 0, kFilling = 1, kLive = 2 };

struct LiveTemporary {
  std::atomic<int> state{kFree};
  char path[kLivePathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free);

LiveTemporary live_temporaries[kLiveSlots];

constexpr std::array<int, 3> kCleanupSignals{SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporaries_and_stop(int sig) {
  remove_live_temporaries();
  // The handler was installed to reset itself: the signal, raised again, ends the program
  // as it would have once this handler returns.
  ::raise(sig);
}

// Remembers a temporary file for the signal handler; the slot, or none when the path is too
// long or every slot is taken (that file is then only removed by the save itself).
std::optional<std::size_t> remember_temporary(const std::filesystem::path& temp) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(temp, ec);
  const std::string& text = ec ? temp.native() : full.native();
  if (text.size() >= kLivePathBytes) return std::nullopt;
  for (std::size_t i = 0; i < kLiveSlots; ++i) {
    int expected = kFree;
    if (!live_temporaries[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    std::memcpy(live_temporaries[i].path, text.c_str(), text.size() + 1);
    live_temporaries[i].state.store(kLive, std::memory_order_release);
    return i;
  }
  return std::nullopt;
}

void forget_temporary(std::optional<std::size_t> slot) {
  if (slot) live_temporaries[*slot].state.store(kFree, std::memory_order_release);
}

}  // namespace

void remove_live_temporaries() {
  for (LiveTemporary& t : live_temporaries) {
    if (t.state.load(std::memory_order_acquire) == kLive) ::unlink(t.path);
  }
}

void remove_temporaries_on_signals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (const int sig : kCleanupSignals) {
      struct sigaction now {};
      if (::sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = &remove_temporaries_and_stop;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(sig, &action, nullptr);
    }
  });
}

namespace {

// Fills the open temporary file; answers false with the system error in `err`, or with a
// content failure of its own in `content`.
using Fill = std::function<bool(int fd, int& err, std::optional<Failure>& content)>;

std::expected<void, ReplaceFailure> replace_with(const std::filesystem::path& target, const Fill& fill,
                                                 const TempNameSource& names, std::optional<Failure>& content) {
  using Stage = ReplaceFailure::Stage;
  const std::filesystem::path dir = target.parent_path();
  const std::string base_name = target.filename().string();
  auto failed = [](Stage stage, const std::filesystem::path& temp, std::string error) {
    return std::unexpected(ReplaceFailure{stage, temp, std::move(error)});
  };

  // A file that may not be written is not replaced either, as the system's own tools refuse
  // it: also for root, whom access(2) lets write whatever the permission bits say.
  if (struct stat st {}; ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const int denied = (st.st_mode & 0222) == 0 ? EACCES : ::access(target.c_str(), W_OK) != 0 ? errno : 0;
    if (denied != 0) return failed(Stage::Temporary, {}, errno_text(denied));
  }

  // The signal handler learns of a name before the file exists, so that a signal between
  // creating the file and remembering it cannot leave the file behind; a name found taken is
  // forgotten again (a signal just then removes at most a leftover of ours with that name).
  std::filesystem::path temp;
  std::optional<std::size_t> slot;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxTemporaryNames && fd < 0; ++attempt) {
    const std::string unique = names ? names(attempt) : random_unique_part();
    const std::string suffix = "." + unique + ".tmp";
    temp = dir / (temporary_stem(base_name, suffix.size()) + suffix);
    slot = remember_temporary(temp);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) break;
    const int open_error = errno;
    forget_temporary(slot);
    slot.reset();
    if (open_error != EEXIST) return failed(Stage::Temporary, temp, errno_text(open_error));
  }
  if (fd < 0) return failed(Stage::Temporary, temp, "no free temporary file name");

  int err = 0;
  bool ok = fill(fd, err, content);
  if (ok) {
    // An existing target's permissions carry over to the file that replaces it; a link put
    // there replaced, not followed, gives none of its target's.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, st.st_mode & 0777) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (ok) ok = sync_fd(fd, err);
  // A save whose request was cancelled leaves the target as it was.
  if (ok && cancel_requested()) {
    content = Failure(kCancelledText);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    forget_temporary(slot);
    return failed(Stage::Temporary, temp, content ? content->text : errno_text(err));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    forget_temporary(slot);
    return failed(Stage::Rename, temp, errno_text(err));
  }
  forget_temporary(slot);

  // Make the rename itself durable; a folder that cannot be synced does not undo the save.
  const std::string dir_text = dir.empty() ? std::string(".") : dir.string();
  const int dir_fd = ::open(dir_text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return {};
}

}  // namespace

std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path& target,
                                                 std::span<const std::uint8_t> bytes,
                                                 const TempNameSource& names) {
  std::optional<Failure> content;
  return replace_with(
      target, [&](int fd, int& err, std::optional<Failure>&) { return write_all(fd, bytes, err); }, names, content);
}

Status write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  if (target.filename().empty()) return fail(Failure("not a file name").with_prefix(target.string()));
  auto done = replace_file(target, bytes);
  if (!done) return fail(Failure(done.error().error).with_prefix(target.string()));
  return {};
}

Status write_file_atomic_streamed(const std::filesystem::path& target, const ContentSource& source) {
  if (target.filename().empty()) return fail(Failure("not a file name").with_prefix(target.string()));
  std::optional<Failure> content;
  const Fill fill = [&](int fd, int& err, std::optional<Failure>& failure) {
    // The system is asked to start writing each whole stretch to the disk as soon as it is in
    // the file, while the rest is made: the sync at the end then waits for the last stretch
    // only. (Only a request: the sync still answers for every byte.)
    off_t written = 0;
    off_t sent = 0;
    bool cancelled = false;  // the content stopped for the request's cancellation
    const ContentWriter writer{
        [&](std::span<const std::uint8_t> piece) {
          if (err != 0 || !write_all(fd, piece, err)) return false;
          if (cancel_requested()) {
            cancelled = true;
            return false;
          }
          written += static_cast<off_t>(piece.size());
          if (written - sent >= kWriteBackStretch) {
            ::sync_file_range(fd, sent, written - sent, SYNC_FILE_RANGE_WRITE);
            sent = written;
          }
          return true;
        },
        [&] {
          if (err != 0) return false;
          if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) err = errno;
          written = 0;
          sent = 0;
          return err == 0;
        }};
    Status made = source(writer);
    if (cancelled) {
      failure = Failure(kCancelledText);
      return false;
    }
    if (!made) {
      // A source that stopped because the file refused its bytes answers with the file's
      // reason under the target's name.
      if (err == 0) failure = std::move(made.error());
      return false;
    }
    return err == 0;
  };
  auto done = replace_with(target, fill, {}, content);
  if (done) return {};
  if (content) return fail(std::move(*content));
  return fail(Failure(done.error().error).with_prefix(target.string()));
}

}  // namespace base
