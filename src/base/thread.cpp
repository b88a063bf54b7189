#include "base/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <exception>

namespace base {
namespace {

thread_local std::string own_name;
std::atomic<FailureHook> failure_hook{nullptr};

bool on_main_thread() { return ::getpid() == static_cast<pid_t>(::gettid()); }

}  // namespace

void set_failure_hook(FailureHook hook) { failure_hook.store(hook); }

void report_failure(const FailureReport& report) {
  if (const FailureHook hook = failure_hook.load()) {
    hook(report);
    return;
  }
  std::string line = "scrivano: panic at " + report.location.value_or("an unknown place") + ": " +
                     report.message.value_or("(no message)") + "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
}

std::string current_thread_name() {
  if (!own_name.empty()) return own_name;
  return on_main_thread() ? "main" : "?";
}

void set_current_thread_name(std::string_view name) {
  own_name = std::string(name);
  if (!own_name.empty()) ::pthread_setname_np(::pthread_self(), own_name.substr(0, 15).c_str());
}

std::thread start_thread(std::string name, std::function<void()> body) {
  return std::thread([name = std::move(name), body = std::move(body)]() mutable {
    set_current_thread_name(name);
    try {
      body();
    } catch (const std::exception& e) {
      report_failure({std::nullopt, std::string(e.what())});
    } catch (...) {
      report_failure({std::nullopt, std::nullopt});
    }
  });
}

}  // namespace base
