// Math both ways: LaTeX math source to the equation model's linear text, and linear text to
// LaTeX math.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/latex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)formats::latex::math_to_linear(text);
  (void)formats::latex::equation_to_latex(text);
  return 0;
}
