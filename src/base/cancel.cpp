/*
 * Keeps a probe and its remembered answer per thread; scopes swap the probe, and the query stops
 * calling it after the first true.
 */
#include "base/cancel.h"

#include <utility>

namespace base {

namespace {

struct ThreadCancel {
  CancelProbe probe;
  bool heard = false;
};

thread_local ThreadCancel t_cancel;

}  // namespace

CancelScope::CancelScope(CancelProbe probe) : previous_(std::exchange(t_cancel.probe, std::move(probe))) {
  t_cancel.heard = false;
}

CancelScope::~CancelScope() {
  t_cancel.probe = std::move(previous_);
  // Keeps an inner scope's cancellation from counting for the outer one.
  t_cancel.heard = false;
}

bool cancel_requested() {
  if (t_cancel.heard) return true;
  if (!t_cancel.probe) return false;
  t_cancel.heard = t_cancel.probe();
  return t_cancel.heard;
}

}  // namespace base
