// Lengths as the interface shows them, and the digest of a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace layout {

// A length in points in the display unit: 0 inch ("), 1 centimetre (" cm"), 2 millimetre
// (" mm"), 3 point (" pt"), 4 pica (" pi"), with at most two decimals and no trailing zeros.
// A length that is not finite counts as 0; another unit index counts as points.
std::string format_length(unsigned unit, float points);

// SipHash-1-3 with keys (0, 0) over the text's bytes and the byte 0xFF.
std::uint64_t text_digest(std::string_view text);

}  // namespace layout
