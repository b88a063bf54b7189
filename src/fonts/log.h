// Debug records of the fonts module, tagged with the module path that wrote them.
#pragma once

#include <string_view>

namespace fonts {

void log_debug(std::string_view target, std::string_view message);

}  // namespace fonts
