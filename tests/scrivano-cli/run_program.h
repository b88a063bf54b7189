// Runs the real command-line program in a folder, capturing its output, under optional hard
// guards: a cap on the size of files it writes, on its address space and on its run time; its
// standard input may come from a file, and its standard error may be a terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cli_test {

struct Outcome {
  int status = -1;         // the exit status; -1 when a signal ended the program
  int signal = 0;          // that signal
  std::string out;
  std::string err;
  std::uint64_t peak_kib = 0;  // peak resident memory
  double seconds = 0;
};

struct Guards {
  long file_bytes = 0;              // largest file it may write
  std::uint64_t address_bytes = 0;  // address space
  unsigned seconds = 0;             // wall-clock time before SIGALRM ends it
};

// Where the program's standard streams lead besides the captured files.
struct Streams {
  std::filesystem::path in;      // its standard input (none: /dev/null)
  bool error_on_terminal = false;  // its standard error a terminal, read as `err`
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs SCRIVANO_CLI_PATH with the arguments in `dir`; its output is captured in files under
// `dir`/.io, which must exist.
inline Outcome run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const Guards& guards = {}, const Streams& streams = {}) {
  const std::filesystem::path out = dir / ".io" / "out";
  const std::filesystem::path err = dir / ".io" / "err";
  int terminal = -1;
  int terminal_side = -1;
  if (streams.error_on_terminal && ::openpty(&terminal, &terminal_side, nullptr, nullptr, nullptr) != 0) return {};
  struct timespec start {};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int i = ::open(streams.in.empty() ? "/dev/null" : streams.in.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = terminal_side >= 0 ? terminal_side : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(i, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (guards.file_bytes > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlim_t n = static_cast<rlim_t>(guards.file_bytes);
      struct rlimit lim {n, n};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    if (guards.address_bytes > 0) {
      const rlim_t n = static_cast<rlim_t>(guards.address_bytes);
      struct rlimit lim {n, n};
      ::setrlimit(RLIMIT_AS, &lim);
    }
    if (guards.seconds > 0) ::alarm(guards.seconds);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SCRIVANO_CLI_PATH));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(SCRIVANO_CLI_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  std::string from_terminal;
  if (terminal >= 0) {
    // The terminal is read while the program runs, so that it never waits on a full one.
    ::close(terminal_side);
    for (;;) {
      struct pollfd ready {terminal, POLLIN, 0};
      if (::poll(&ready, 1, 200) > 0) {
        char chunk[4096];
        const ssize_t got = ::read(terminal, chunk, sizeof chunk);
        if (got > 0) {
          from_terminal.append(chunk, static_cast<std::size_t>(got));
          continue;
        }
      }
      if (::wait4(child, &status, WNOHANG, &usage) == child) break;
    }
    ::close(terminal);
  } else {
    ::wait4(child, &status, 0, &usage);
  }
  struct timespec end {};
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  Outcome result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = read_file(out);
  result.err = terminal >= 0 ? from_terminal : read_file(err);
  result.peak_kib = static_cast<std::uint64_t>(usage.ru_maxrss);
  result.seconds = static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  return result;
}

}  // namespace cli_test
