// Raster pictures for the page painter: the engine's picture codec decodes every format, and
// the pixels are turned into premultiplied 8-bit RGBA here. The codec checks the memory a
// picture needs before it allocates; the painter adds its own limit on a side.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture/codec.h"
#include "picture/header.h"
#include "render/picture.h"

namespace render {
namespace {

// Whether a picture of this size may be painted.
bool size_allowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height * 4 <= picture::kMaxDecodeBytes;
}

// Straight RGBA to premultiplied: each colour channel becomes (c × a + 127) / 255.
void premultiply(std::vector<std::uint8_t>& px) {
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>((px[i + k] * a + 127) / 255);
  }
}

// The picture as straight 8-bit RGBA within the painter's limits.
std::optional<PicturePixmap> straight_rgba(std::span<const std::uint8_t> bytes) {
  base::Result<picture::Image> image = picture::decode(bytes);
  if (!image || !size_allowed(image->width, image->height)) return std::nullopt;
  image = picture::to_rgba8(std::move(*image));
  if (!image || image->data.size() != image->pixel_count() * 4) return std::nullopt;
  PicturePixmap out;
  out.width = image->width;
  out.height = image->height;
  out.data = std::move(image->data);
  return out;
}

}  // namespace

std::optional<PicturePixmap> decode_png_straight(std::span<const std::uint8_t> bytes) {
  try {
    if (picture::sniff_format(bytes) != picture::Format::Png) return std::nullopt;
    return straight_rgba(bytes);
  } catch (...) {  // out of memory
    return std::nullopt;
  }
}

std::optional<PicturePixmap> decode_picture(std::span<const std::uint8_t> bytes) {
  try {
    std::optional<PicturePixmap> out = straight_rgba(bytes);
    if (out) premultiply(out->data);
    return out;
  } catch (...) {  // out of memory
    return std::nullopt;
  }
}

}  // namespace render
