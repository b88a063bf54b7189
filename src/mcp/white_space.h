// Trimming Unicode white space (the White_Space property) from both ends of UTF-8 text, as
// the protocol's line reader and the control-key reader do it.
#pragma once

#include <string_view>

namespace mcp {

// The text without the white space at both ends; bytes that are not UTF-8 count as text.
std::string_view trim_white_space(std::string_view text);

}  // namespace mcp
