// The real desktop program on its own virtual X server, with a control port, for tests that
// drive it through the control channel. One X server per test suite; the program gets its own
// configuration folder per test and is killed when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "control_client.h"
#include "xvfb.h"

namespace control_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The one limit of every wait in the window tests: generous, because the machine may be busy
// with other work and the window drawn by a software renderer.
inline constexpr std::chrono::seconds kPatience{60};

// Asks `done` again until it holds, for at most kPatience; whether it held.
template <class F>
bool held_within_patience(F done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// As held_within_patience; when `done` never held, a failure that names `what` was waited for.
template <class F>
bool wait_for(std::string_view what, F done) {
  if (held_within_patience(done)) return true;
  ADD_FAILURE() << "waited " << kPatience.count() << " s for " << what;
  return false;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a command line built by the test from its own paths; its standard output without the
// final line break.
inline std::string shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class DesktopProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("halcyon_desktop_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    suite_failure_.clear();
    xvfb_ = xvfb_test::start_xvfb();
    if (xvfb_ <= 0) suite_failure_ = "Xvfb did not start";
  }
  static void TearDownTestSuite() {
    xvfb_test::stop_xvfb(xvfb_);
    fs::remove_all(dir_);
  }

  void SetUp() override {
    ASSERT_TRUE(suite_failure_.empty()) << suite_failure_;
    config_ = dir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(config_);
  }
  void TearDown() override {
    if (program_ > 0) {
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
    }
  }

  // Starts the program with a control port and waits for its key file; the key, empty when
  // the file did not appear within the wait or was not waited for. A port that another test
  // took between choosing it and the program binding it is given up for a new one.
  std::string start(const std::vector<std::string>& args = {}, bool wait_for_key = true) {
    for (int attempt = 0;; ++attempt) {
      launch(args);
      const auto deadline = std::chrono::steady_clock::now() + kPatience;
      while (wait_for_key && std::chrono::steady_clock::now() < deadline) {
        const std::string key = read_file(key_path());
        if (key.size() == 64) return key;
        if (attempt < 8 && read_file(config_ / "stderr.txt").find("failed to bind") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!wait_for_key || std::chrono::steady_clock::now() >= deadline) return {};
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
      program_ = 0;
    }
  }

  // Runs the program with a newly chosen control port and the arguments.
  void launch(const std::vector<std::string>& args) {
    std::error_code ignored;
    fs::remove(config_ / "stderr.txt", ignored);
    port_ = choose_port();
    program_ = ::fork();
    if (program_ == 0) {
      ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
      std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
      ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
      std::freopen((config_ / "stderr.txt").c_str(), "w", stderr);
      std::freopen("/dev/null", "w", stdout);
      std::vector<std::string> all = {"--control", std::to_string(port_)};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv{const_cast<char*>(HALCYON_WRITE_PATH)};
      for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(HALCYON_WRITE_PATH, argv.data());
      ::_exit(127);
    }
  }

  // The control port of the next launch.
  virtual std::uint16_t choose_port() { return free_port(); }

  fs::path settings() const { return config_ / "Halcyon Dovud"; }
  fs::path key_path() const { return settings() / ("control-key.local-" + std::to_string(port_)); }

  // Waits for the program to end; its exit status, or -1 when it still runs after the wait.
  int wait_exit() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(program_, &status, WNOHANG) == program_) {
        program_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  static inline fs::path dir_;
  static inline pid_t xvfb_ = 0;
  // What kept the suite's screen from starting. A suite's setup records it here rather than
  // asserting, as a failure there would make every test of the suite read as skipped; each
  // test fails with it instead.
  static inline std::string suite_failure_;
  fs::path config_;
  std::uint16_t port_ = 0;
  pid_t program_ = 0;
};

}  // namespace control_test
