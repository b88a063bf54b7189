#include "pdf/log.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <string>

namespace pdf::log {

std::shared_ptr<spdlog::logger> logger() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto found = spdlog::get(std::string(TARGET));
  if (!found) {
    const auto base = spdlog::default_logger();
    found = base ? base->clone(std::string(TARGET)) : std::make_shared<spdlog::logger>(std::string(TARGET));
    spdlog::register_logger(found);
  }
  return found;
}

void warn(std::string_view text) {
  try {
    logger()->log(spdlog::level::warn, "{}", text);
  } catch (...) {
  }
}

}  // namespace pdf::log
