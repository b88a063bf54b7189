// Log records of page rendering, under the target "scrivano_render". Logging never fails.
#pragma once

#include <string_view>

namespace render::log {

inline constexpr std::string_view TARGET = "scrivano_render";

void error(std::string_view text);
void warn(std::string_view text);

}  // namespace render::log
