// Raster pictures for the page painter: the engine's picture codec decodes every format, and
// the pixels are turned into premultiplied 8-bit RGBA here. The codec checks the memory a
// picture needs before it allocates; the painter adds its own limit on a side.
#include <algorithm>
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

std::optional<PicturePixmap> decode_png_reduced(std::span<const std::uint8_t> bytes, std::uint32_t factor) {
  factor = std::clamp<std::uint32_t>(factor, 1, kMaxPictureSide);
  PicturePixmap out;
  std::uint32_t source_width = 0, source_height = 0;
  std::vector<std::uint64_t> sums;  // per channel of a row of reduced pixels
  std::vector<std::uint64_t> counts;  // source pixels summed into each reduced pixel of the row
  // Writes the means of the row of sums as reduced row `y`, then starts the next row afresh.
  const auto flush = [&](std::uint32_t y) {
    std::uint8_t* to = out.data.data() + std::size_t{y} * out.width * 4;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const std::uint64_t n = counts[x];
      for (std::size_t k = 0; k < 4; ++k) to[x * 4 + k] = static_cast<std::uint8_t>((sums[x * 4 + k] + n / 2) / n);
    }
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
  };
  const auto start = [&](std::uint32_t width, std::uint32_t height) {
    if (!size_allowed(width, height)) return false;
    source_width = width;
    source_height = height;
    out.width = (width + factor - 1) / factor;
    out.height = (height + factor - 1) / factor;
    out.data.assign(std::size_t{out.width} * out.height * 4, 0);
    sums.assign(std::size_t{out.width} * 4, 0);
    counts.assign(out.width, 0);
    return true;
  };
  const auto row = [&](std::uint32_t y, std::span<const std::uint8_t> rgba) {
    const std::uint8_t* p = rgba.data();
    for (std::uint32_t to = 0, x = 0; to < out.width; ++to) {
      const std::uint32_t end = std::min(source_width, x + factor);
      counts[to] += end - x;
      std::uint64_t* sum = sums.data() + std::size_t{to} * 4;
      for (; x < end; ++x, p += 4) {
        const unsigned a = p[3];
        if (a == 0) continue;  // premultiplied, every channel is 0
        if (a == 255) {
          for (std::size_t k = 0; k < 4; ++k) sum[k] += p[k];
          continue;
        }
        for (std::size_t k = 0; k < 3; ++k) sum[k] += (p[k] * a + 127) / 255;
        sum[3] += a;
      }
    }
    if ((y + 1) % factor == 0 || y + 1 == source_height) flush(y / factor);
  };
  try {
    if (!picture::decode_png_rows(bytes, start, row) || out.width == 0) return std::nullopt;
  } catch (...) {  // out of memory
    return std::nullopt;
  }
  return out;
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
