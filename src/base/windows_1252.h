// Windows-1252 text to UTF-8, as the WHATWG Encoding Standard defines the encoding: bytes
// 00-7F and A0-FF stand for the code points of the same value, 80-9F go through the
// standard's table, and its five undefined bytes (81, 8D, 8F, 90, 9D) stand for the C1
// controls of the same value. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace base {

// The code point one byte stands for.
char32_t windows_1252_char(std::uint8_t byte);

// Every byte decoded; never fails.
std::string decode_windows_1252(std::span<const std::uint8_t> bytes);

}  // namespace base
