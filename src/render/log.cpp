/*
 * Passes each record to the target's logger and swallows whatever that throws, since page
 * rendering also logs from inside its own catch handlers.
 */
#include "render/log.h"

#include <memory>

#include "base/log_target.h"
#include "base/spdlog.h"

namespace render::log {
namespace {

std::shared_ptr<spdlog::logger> logger() { return base::target_logger(TARGET); }

void write(spdlog::level::level_enum level, std::string_view text) {
  try {
    // As an argument, braces in the text stay literal.
    logger()->log(level, "{}", text);
  } catch (...) {
  }
}

}  // namespace

void error(std::string_view text) { write(spdlog::level::err, text); }
void warn(std::string_view text) { write(spdlog::level::warn, text); }

}  // namespace render::log
