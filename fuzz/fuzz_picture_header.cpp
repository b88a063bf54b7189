// Picture headers: the format told from the first bytes and the pixel size read from them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)picture::is_tiff(bytes);
  if (const auto format = picture::sniff_format(bytes)) (void)picture::pixel_size(*format, bytes);
  return 0;
}
