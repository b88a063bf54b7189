// Imported text files: decoding (byte-order marks, UTF-16 sniffing, UTF-8, Windows-1252) and
// the plain-text reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)formats::text::decode_text_bytes(bytes);
  (void)formats::text::read_text(bytes);
  return 0;
}
