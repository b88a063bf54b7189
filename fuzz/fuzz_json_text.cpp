// JSON text as the command line, the settings and the command parameters read it.
// Dictionary: json
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/json_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)base::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
