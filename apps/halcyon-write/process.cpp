/*
 * Runs other programs in two ways. `capture_output` spawns a child, collects its output through a
 * pipe and reaps it before returning. `start_detached` forks twice and waits just for the
 * short-lived middle process. The functions share no state.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace halcyon_write::process {

std::optional<std::string> capture_output(const std::vector<std::string>& argv,
                                          std::optional<std::chrono::milliseconds> timeout) {
  constexpr std::size_t kMaxOutput = std::size_t{16} << 20;
  if (argv.empty()) return std::nullopt;
  int fds[2];
  // `O_CLOEXEC` keeps both pipe ends out of the new program; the copy that `dup2` puts on its
  // standard output doesn't carry the flag and stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
  bool failed = false;
  for (;;) {
    int wait_ms = -1;
    if (timeout) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      // The time left is worked out afresh on each turn, so a program that keeps writing small
      // pieces can't stretch the time-out.
      if (left <= 0) {
        failed = true;
        break;
      }
      wait_ms = static_cast<int>(left);
    }
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that no write end is open any more. That is why this process closes its own copy
    // straight after the spawn: otherwise the end would never come.
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    // Exactly 16 MiB still passes; one byte more gives the whole output up and kills the program.
    if (out.size() > kMaxOutput) {
      failed = true;
      break;
    }
  }
  ::close(fds[0]);
  if (failed) ::kill(child, SIGKILL);
  int status = 0;
  // Also reached after the kill, so the child doesn't stay behind as a zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

base::Status start_detached(const std::string& path, const std::vector<std::string>& argv,
                            std::span<const std::string_view> dropped) {
  // Everything the new process needs is made before the fork: after it, in a process of many
  // threads, only calls that need no lock may run.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // The "=" must follow the name directly: dropping "PORT" removes "PORT=1" but keeps
    // "PORT_A=1".
    const bool drop = std::ranges::any_of(dropped, [&](std::string_view name) {
      return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
    });
    if (!drop) env.push_back(*e);
  }
  env.push_back(nullptr);
  // The middle process ends at once, so the program's parent is the system's and nobody has
  // to wait for it.
  const pid_t middle = ::fork();
  if (middle < 0) return base::fail(std::string("could not start a new window: ") + std::strerror(errno));
  if (middle == 0) {
    ::setsid();
    // `execve` returns just on failure. Both processes leave through `_exit`, which skips the exit
    // handlers and the unwritten stream buffers copied from the parent; with `exit` those could
    // run or be written twice.
    if (::fork() == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
      ::execve(path.c_str(), args.data(), env.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return {};
}

}  // namespace halcyon_write::process
