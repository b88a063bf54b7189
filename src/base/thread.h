// Threads with names of our own and one failure report at their entry. Linux threads inherit
// their creator's name, so the name each thread logs under is kept here, per thread: the
// process's main thread is "main" and any thread started without a name is "?". A failure
// that escapes a thread's body is caught at its entry and handed to the installed failure
// hook (the desktop program logs it); the thread then ends and the others go on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace base {

// What is known of a failure: where it happened ("file:line:column") and its text.
struct FailureReport {
  std::optional<std::string> location;
  std::optional<std::string> message;
};
using FailureHook = void (*)(const FailureReport& report);

// The hook every thread entry reports to; null reports to standard error.
void set_failure_hook(FailureHook hook);
void report_failure(const FailureReport& report);

// The current thread's name: its own, else "main" on the main thread, else "?".
std::string current_thread_name();
// Names the current thread (also for the system, cut to 15 bytes).
void set_current_thread_name(std::string_view name);

// Starts `body` on a new thread named `name` (empty: unnamed), catching whatever it throws at
// its entry. Throws std::system_error when the thread cannot be started.
std::thread start_thread(std::string name, std::function<void()> body);

}  // namespace base
