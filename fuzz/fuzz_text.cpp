// Imported text files: decoding (byte-order marks, UTF-16 sniffing, UTF-8, Windows-1252) and
// the plain-text reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text_decode.h"
#include "formats/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)base::decode_text(bytes);
  (void)formats::text::read_text(bytes);
  return 0;
}
