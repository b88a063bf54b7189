// A whole package through the reader (equations and drawings included), then the template
// check over the same bytes.
// Dictionary: xml
#include <cstddef>
#include <cstdint>
#include <span>

#include "docx/read.h"
#include "docx/template_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)docx::read_bytes(bytes);
  (void)docx::check_template_package(bytes);
  return 0;
}
