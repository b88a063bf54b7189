// The private-use characters of the Symbol, Wingdings, Wingdings 2 and Webdings fonts (where
// documents keep their bullets and marks) and the standard characters they show. A pure
// table; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

// The standard character for a private-use character of the Symbol, Wingdings, Wingdings 2
// and Webdings fonts (the family compared without regard to ASCII case); none for any other.
std::optional<char32_t> map_symbol_char(std::string_view family, std::uint32_t c);

}  // namespace base
