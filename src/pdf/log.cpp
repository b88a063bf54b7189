/*
 * Writes warnings through the target's logger; the text goes in as an argument, so braces in it
 * stay literal.
 */
#include "pdf/log.h"

#include <memory>

#include "base/log_target.h"
#include "base/spdlog.h"

namespace pdf::log {

std::shared_ptr<spdlog::logger> logger() { return base::target_logger(TARGET); }

void warn(std::string_view text) {
  try {
    logger()->log(spdlog::level::warn, "{}", text);
  } catch (...) {
  }
}

}  // namespace pdf::log
