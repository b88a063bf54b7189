// Text helpers of PDF export: Unicode white space, trimming and word joining.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

// The Unicode White_Space characters.
bool is_white_space(char32_t c);
// True when the text holds nothing but white space (an empty text included).
bool is_blank(std::string_view text);
std::string_view trim(std::string_view text);
// The words of the text (split at white space) joined with single spaces.
std::string join_words(std::string_view text);

}  // namespace pdf
