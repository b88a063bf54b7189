// RTF documents: the lexer, group state, destinations (notes, headers, comments, fields,
// lists, styles), tables, pictures and the information group, and the writer over the
// document read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "rtf/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = rtf::read_rtf(std::span<const std::uint8_t>(data, size));
  if (document) (void)rtf::write_rtf(*document);
  return 0;
}
