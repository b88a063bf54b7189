// Text helpers of PDF export: blank texts and word joining (white space is base's).
#pragma once

#include <string>
#include <string_view>

namespace pdf {

// True when the text holds nothing but white space (an empty text included).
bool is_blank(std::string_view text);
// The words of the text (split at white space) joined with single spaces.
std::string join_words(std::string_view text);

}  // namespace pdf
