// Picture bytes through the picture codec (decode, the RGBA view and a PNG round trip for
// small pictures, PNG rows one at a time) and through both of its users: the page painter
// (whole and reduced while decoding) and the PDF writer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/codec.h"
#include "pdf/image_decode.h"
#include "render/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto image = picture::decode(bytes); image && image->pixel_count() <= (1u << 20)) {
    if (auto png = picture::encode_png(*image)) {
      auto again = picture::decode(*png);
      if (!again || *again != *image) {
        // Floating samples come back as 16-bit ones; every other format must round-trip.
        if (!picture::is_float(image->format)) __builtin_trap();
      }
    }
    (void)picture::to_rgba8(std::move(*image));
  }
  (void)render::decode_picture(bytes);
  // Row by row, the rows must come in order and each be a whole row of the size told.
  std::uint32_t width = 0, next = 0;
  (void)picture::decode_png_rows(
      bytes,
      [&](std::uint32_t w, std::uint32_t h) {
        width = w;
        return std::uint64_t{w} * h <= (1u << 22);
      },
      [&](std::uint32_t y, std::span<const std::uint8_t> rgba) {
        if (y != next++ || rgba.size() != std::size_t{width} * 4) __builtin_trap();
      });
  (void)render::decode_png_reduced(bytes, 3);
  (void)pdf::decode_image(bytes);
  return 0;
}
