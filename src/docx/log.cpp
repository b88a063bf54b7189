#include "docx/log.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <string>

namespace docx {

// One logger per target, sharing the sinks of the default logger as they are when the
// target first logs. Logging never fails the caller.
void warn(std::string_view target, std::string_view text) {
  try {
    static std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    {
      std::lock_guard lock(mutex);
      logger = spdlog::get(std::string(target));
      if (!logger) {
        const auto fallback = spdlog::default_logger();
        logger = fallback ? fallback->clone(std::string(target))
                      : std::make_shared<spdlog::logger>(std::string(target));
        spdlog::register_logger(logger);
      }
    }
    logger->warn("{}", text);
  } catch (...) {
  }
}

}  // namespace docx
