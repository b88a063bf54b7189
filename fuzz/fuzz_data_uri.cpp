// "data:" URIs as the markup readers meet them: the URI decoded, its bytes loaded as a picture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto bytes = formats::model::decode_data_uri(text)) {
    (void)formats::model::load_picture(std::move(*bytes), std::nullopt, std::nullopt, "");
  }
  return 0;
}
