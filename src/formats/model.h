// Operations of the interchange model shared by the text-based readers and writers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace formats::model {

// The %XX escapes of a URL path undone: "%" and two hexadecimal digits give that byte;
// every other byte, a "%" not so followed included, is copied. Bytes, not text: an escape
// may stand for any byte.
std::vector<std::uint8_t> percent_decode(std::string_view text);

}  // namespace formats::model
