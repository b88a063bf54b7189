// Whether the request the calling thread works for was cancelled by whoever asked for it. The
// one that runs a request (the agent server, for a call the client may cancel) holds a
// CancelScope with its probe while the request runs; long jobs ask between their steps and
// stop, leaving the document and the files as they were. Thread-local: a scope covers only
// the thread that opened it, and no probe is ever called from another.
#pragma once

#include <functional>

namespace base {

// The probe: true once the request is cancelled. It may read pending input to learn so.
using CancelProbe = std::function<bool()>;

// Makes `probe` the calling thread's for its lifetime; the previous one comes back after.
class CancelScope {
 public:
  explicit CancelScope(CancelProbe probe);
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

 private:
  CancelProbe previous_;
};

// True when the calling thread's request was cancelled; false without a scope. Once true it
// stays true for the scope.
bool cancel_requested();

// The text a job stopped by a cancellation fails with.
inline constexpr const char* kCancelledText = "cancelled";

}  // namespace base
