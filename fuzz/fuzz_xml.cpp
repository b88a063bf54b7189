// One XML part of a package.
// Dictionary: xml
#include <cstddef>
#include <cstdint>
#include <span>

#include "docx/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)docx::parse_xml_part(std::span<const std::uint8_t>(data, size));
  return 0;
}
