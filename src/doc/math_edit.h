// Editing support for equation trees: text offsets inside math runs.
#pragma once

#include <cstddef>
#include <string_view>

namespace doc::math_edit {

// The byte offset at which character `n` (counted from 0) of a run's text starts; the text's
// byte length when the text has `n` characters or fewer.
std::size_t char_to_byte(std::string_view text, std::size_t n);

}  // namespace doc::math_edit
