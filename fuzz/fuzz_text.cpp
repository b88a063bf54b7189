// Imported text files: decoding (byte-order marks, UTF-16 sniffing, UTF-8, Windows-1252), the
// program's plain-text format (what opening a .txt runs) and the formats module's text reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text_decode.h"
#include "engine/io_codecs.h"
#include "formats/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)base::decode_text(bytes);
  (void)formats::text::read_text(bytes);
  static const engine::io::FileFormat plain = engine::io::plain_text_format();
  engine::io::FileToRead file;
  file.name = "fuzz.txt";
  file.bytes = bytes;
  (void)plain.read(file);
  return 0;
}
