// A document in its JSON form, with the tagged-content reader under it.
// Dictionary: json
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json/doc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)json::from_text_document(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
