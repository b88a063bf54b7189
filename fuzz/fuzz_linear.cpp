// Linear equation text: read, written back, and the written text read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/math.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const doc::MList first = doc::MNode::parse_linear(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = doc::MNode::to_linear(first);
  (void)doc::MNode::parse_linear(written);
  return 0;
}
