/*
 * Writes a debug record, "target: message", through spdlog's default logger.
 */
#include "fonts/log.h"

#include "base/spdlog.h"

namespace fonts {

void log_debug(std::string_view target, std::string_view message) {
  spdlog::default_logger_raw()->log(spdlog::level::debug, "{}: {}", target, message);
}

}  // namespace fonts
