// Numbers, lengths and on/off switches written in attribute values. A value that does not
// parse is absent; callers fall back to their defaults. Nothing here fails loudly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "docx/xml.h"

namespace docx::read {

// A length in points: a number with an optional unit ("pt", "in", "cm", "mm", "pc", "pi",
// "px", "emu"), a number without a unit divided by `divisor` (20 for twentieths of a point,
// 2 for half-points, 8 for eighths, 12700 for EMU, 1 for points).
std::optional<float> parse_length(std::string_view text, float divisor);
// The attribute in twentieths of a point.
std::optional<float> attr_twips(const XmlElement& e, std::string_view attr_name);
// An integer; a number with a fraction or exponent is rounded half away from zero and
// saturated to the 64-bit range.
std::optional<std::int64_t> parse_int(std::string_view text);
// An on/off element: on without "w:val", off for "0", "off", "false", "False", "FALSE".
bool on_off(const XmlElement& e);
// on_off of the first child of that name; nothing without one.
std::optional<bool> child_on_off(const XmlElement& e, std::string_view child_name);

// A whole text as a decimal number (sign, digits, fraction, exponent); nothing for other
// text, overflow, NaN or infinity. Underflow gives zero.
std::optional<double> parse_decimal(std::string_view text);

}  // namespace docx::read
