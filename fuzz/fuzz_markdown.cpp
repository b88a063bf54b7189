// Markdown texts: lines, blocks, lists, pipe tables, inlines and emphasis, and the document
// built from them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doc/document.h"
#include "formats/markdown_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)formats::markdown::read_markdown(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
