// A virtual X server for the tests that open the real window: started on a free display
// number, which it reports, and stopped by its process id.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace xvfb_test {

// Starts Xvfb with one screen of `screen` ("WIDTHxHEIGHTxDEPTH") and points DISPLAY at it;
// its process id, or 0 when it did not start.
inline pid_t start_xvfb(const char* screen = "1920x1080x24") {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t server = ::fork();
  if (server == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    std::freopen("/dev/null", "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  ::close(fds[0]);
  if (number.empty()) return 0;
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return server;
}

inline void stop_xvfb(pid_t server) {
  if (server <= 0) return;
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
}

}  // namespace xvfb_test
