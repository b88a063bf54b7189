/*
 * Finds or registers a named logger under one lock: two threads that both missed the name would
 * both register it, and spdlog throws on the second.
 */
#include "base/log_target.h"

#include <mutex>
#include <string>

#include "base/spdlog.h"

namespace base {

std::shared_ptr<spdlog::logger> target_logger(std::string_view target) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const std::string name(target);
  auto found = spdlog::get(name);
  if (!found) {
    const auto fallback = spdlog::default_logger();
    found = fallback ? fallback->clone(name) : std::make_shared<spdlog::logger>(name);
    spdlog::register_logger(found);
  }
  return found;
}

}  // namespace base
