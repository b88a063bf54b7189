// The text of a plain-text file's bytes, as every reader of text files decodes them: a
// byte-order mark (UTF-8, UTF-16 little or big endian) decides; else UTF-16 without a mark is
// told from its zero bytes; else valid UTF-8 stays as it is; else the bytes are Windows-1252.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace base {

// The bytes as UTF-8 text; never fails (broken sequences of a marked encoding become U+FFFD).
std::string decode_text(std::span<const std::uint8_t> bytes);
// UTF-16 code units in the given byte order (a trailing odd byte is dropped); lone surrogates
// give U+FFFD.
std::string decode_utf16(std::span<const std::uint8_t> bytes, bool little_endian);

}  // namespace base
