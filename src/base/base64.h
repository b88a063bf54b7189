// Base64 (standard alphabet "A-Za-z0-9+/", "=" padding) for bytes carried as text: pictures
// and files passed to commands, "data:" URIs, the key material of encrypted packages, and
// rendered pages handed to clients. The one encoder and decoder of the program; pure
// functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Standard Base64 with "=" padding and no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Canonical Base64 of the standard alphabet: ASCII white space (space, tab, line feed, form
// feed, carriage return) is skipped anywhere; the rest is a multiple of four characters with
// at most two "=" at the end, and the bits the padding leaves over are zero. None otherwise.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// What "=" means to the lenient decoder.
enum class Base64Padding : std::uint8_t {
  Ends,     // the data ends at the first "=": the rest is not read
  Skipped,  // "=" is skipped wherever it stands, like white space
};

// Lenient Base64 of either alphabet ("-" and "_" read as "+" and "/"): ASCII white space is
// skipped anywhere, "=" as `padding` says, and leftover bits are dropped. Any other character
// fails (none).
std::optional<std::vector<std::uint8_t>> base64_decode_lenient(std::string_view text, Base64Padding padding);

}  // namespace base
