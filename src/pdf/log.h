// Log records of PDF export, under the target "scrivano_pdf". Logging never fails.
#pragma once

#include <memory>
#include <string_view>

namespace spdlog {
class logger;
}

namespace pdf::log {

inline constexpr std::string_view TARGET = "scrivano_pdf";

void warn(std::string_view text);

// The target's logger, sharing the default logger's sinks as they are when it is first used.
std::shared_ptr<spdlog::logger> logger();

}  // namespace pdf::log
