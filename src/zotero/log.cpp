/*
 * Passes each text as an argument to a fixed "{}" format, so braces in it print as they are, and
 * swallows whatever the logger throws.
 */
#include "zotero/log.h"

#include "base/log_target.h"
#include "base/spdlog.h"

namespace zotero::log {

void debug(std::string_view target, std::string_view text) {
  try {
    base::target_logger(target)->debug("{}", text);
  } catch (...) {
  }
}

void info(std::string_view target, std::string_view text) {
  try {
    base::target_logger(target)->info("{}", text);
  } catch (...) {
  }
}

void warn(std::string_view target, std::string_view text) {
  try {
    base::target_logger(target)->warn("{}", text);
  } catch (...) {
  }
}

}  // namespace zotero::log
