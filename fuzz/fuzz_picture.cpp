// Picture bytes through both decoders: the page painter's and the PDF writer's.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/image_decode.h"
#include "render/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)render::decode_picture(bytes);
  (void)pdf::decode_image(bytes);
  return 0;
}
