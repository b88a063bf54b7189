// LaTeX source files: tokenizing, the reader with its nesting, argument and table limits, and
// the conversion to a document.
#include <cstddef>
#include <cstdint>
#include <span>

#include "doc/document.h"
#include "formats/latex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)formats::latex::read_latex(std::span<const std::uint8_t>(data, size));
  return 0;
}
