#include "render/log.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>

namespace render::log {
namespace {

// The target's logger, sharing the sinks of the default logger as they are when the target
// first logs.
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

void write(spdlog::level::level_enum level, std::string_view text) {
  try {
    logger()->log(level, "{}", text);
  } catch (...) {
  }
}

}  // namespace

void error(std::string_view text) { write(spdlog::level::err, text); }
void warn(std::string_view text) { write(spdlog::level::warn, text); }

}  // namespace render::log
