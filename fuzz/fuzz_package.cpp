// A ZIP package, then the lookups every part reader makes on it.
// Dictionary: xml
#include <cstddef>
#include <cstdint>
#include <span>

#include "docx/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto package = docx::package::open(std::span<const std::uint8_t>(data, size));
  if (!package) return 0;
  (void)package->content_types();
  (void)package->relationships("");
  (void)package->relationships("word/document.xml");
  (void)package->xml_part("word/document.xml");
  return 0;
}
