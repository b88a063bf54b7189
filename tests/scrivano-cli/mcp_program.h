// Runs `scrivano-cli mcp …` as a client would: the given bytes on its standard input, its
// standard output and error captured, extra environment variables set, a time limit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "scrivano-cli/run_program.h"

namespace cli_test {

struct McpRun {
  std::vector<std::string> args = {"mcp"};
  std::string input;
  std::vector<std::pair<std::string, std::string>> environment{};
  bool close_output = false;  // standard output is a pipe nobody reads
  unsigned seconds = 120;
};

inline Outcome run_mcp(const std::filesystem::path& dir, const McpRun& run) {
  std::filesystem::create_directories(dir / ".io");
  const std::filesystem::path in = dir / ".io" / "in";
  const std::filesystem::path out = dir / ".io" / "out";
  const std::filesystem::path err = dir / ".io" / "err";
  {
    std::ofstream(in, std::ios::binary) << run.input;
  }
  int dead_pipe[2] = {-1, -1};
  if (run.close_output && ::pipe(dead_pipe) == 0) ::close(dead_pipe[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int i = ::open(in.c_str(), O_RDONLY);
    const int o = run.close_output ? dead_pipe[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(i, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    for (const auto& [name, value] : run.environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::alarm(run.seconds);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SCRIVANO_CLI_PATH));
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(SCRIVANO_CLI_PATH, argv.data());
    ::_exit(127);
  }
  if (dead_pipe[1] >= 0) ::close(dead_pipe[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = run.close_output ? std::string() : read_file(out);
  result.err = read_file(err);
  return result;
}

}  // namespace cli_test
