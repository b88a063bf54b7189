// Loggers per target, shared by the modules that log.
#pragma once

#include <memory>
#include <string_view>

namespace spdlog {
class logger;
}

namespace base {

// The target's logger: registered on first use, sharing the sinks of the default logger as
// they are then. May throw what spdlog throws (callers that must not fail catch it).
std::shared_ptr<spdlog::logger> target_logger(std::string_view target);

}  // namespace base
