// A file whose name gives no format, opened as the program opens it: known by what it holds
// (package parts, a compound file's signature, an RTF, web page or JSON opening, else text).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/io.h"
#include "engine/io_codecs.h"
#include "program_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::io::Codecs& codecs = *program_services().codecs;
  const engine::io::ByteView bytes(data, size);
  const engine::io::FileFormat* format = engine::io::format_of_content(codecs, bytes);
  auto opened = engine::io::open_bytes(codecs, "FUZZ", bytes, std::nullopt);
  // Bytes no row claims and that are not text are refused; whatever a row claims it reads.
  if (format == nullptr && opened) __builtin_trap();
  return 0;
}
