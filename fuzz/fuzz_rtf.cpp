// RTF documents: the lexer, group state, destinations, tables, fields, pictures and the
// information group, the document built from the model, and the writer over that document.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = formats::rtf::read_rtf(std::span<const std::uint8_t>(data, size));
  if (document) (void)formats::rtf::write_rtf(*document);
  return 0;
}
