// The picture codec: raster picture bytes (PNG, JPEG, GIF, TIFF, WebP, BMP) decoded into the
// decoder's own pixel format, the 8-bit RGBA view every painter and writer takes, and a
// deterministic PNG encoder for every pixel format. The one decoder of each format for the
// whole program: the page painter and PDF export take their pixels from here too.
// Pure functions on values, any thread; every decoder checks the memory a picture needs
// before it allocates it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"

namespace picture {

// Decoding never allocates pixels beyond this many bytes.
inline constexpr std::uint64_t kMaxDecodeBytes = 512ull << 20;

// Channels and their sample type. Samples are in the machine's byte order, rows top first,
// no padding; alpha is straight (not premultiplied).
enum class PixelFormat : std::uint8_t {
  Grey8,
  GreyAlpha8,
  Rgb8,
  Rgba8,
  Grey16,
  GreyAlpha16,
  Rgb16,
  Rgba16,
  Rgb32F,
  Rgba32F,
};

// 1, 2, 3 or 4.
unsigned channel_count(PixelFormat format);
// 1, 2 or 4.
unsigned sample_bytes(PixelFormat format);
// Whether the last channel is alpha.
bool has_alpha(PixelFormat format);
bool is_float(PixelFormat format);

// A picture's pixels in one pixel format.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelFormat format = PixelFormat::Rgba8;
  std::vector<std::uint8_t> data;  // width × height × channels × sample bytes

  std::uint64_t pixel_count() const { return std::uint64_t{width} * height; }
  std::size_t bytes_per_pixel() const { return channel_count(format) * sample_bytes(format); }

  friend bool operator==(const Image&, const Image&) = default;
};

// The bytes a picture of this size and format takes; none past `kMaxDecodeBytes`.
bool fits_decode_limit(std::uint64_t width, std::uint64_t height, PixelFormat format);

// A picture of the size and format, every sample 0. Fails like a decoder past the limit.
base::Result<Image> blank_image(std::uint32_t width, std::uint32_t height, PixelFormat format);

// Decodes picture bytes, the format told by their content; an animated GIF gives its first
// frame. The failure text says why ("unknown picture format", "the picture needs more than
// 512 MiB", "damaged PNG data", ...).
base::Result<Image> decode(std::span<const std::uint8_t> bytes);
// As `decode`, with capacity reserved (not touched) behind 8-bit PNG and JPEG pixels for
// `to_rgba8` to widen them in place, so that the two forms are never held at once.
base::Result<Image> decode_with_rgba_room(std::span<const std::uint8_t> bytes);

// Decodes a PNG that is not interlaced a row at a time, for readers that scale while decoding:
// `start` is told the size first (false stops there, a success), then `row` gets each row top
// first as 8-bit RGBA with the values `to_rgba8` gives, while no more than two rows are held.
// Interlaced pictures fail with "interlaced PNG data"; other failures are `decode`'s.
base::Status decode_png_rows(std::span<const std::uint8_t> bytes,
                             const std::function<bool(std::uint32_t width, std::uint32_t height)>& start,
                             const std::function<void(std::uint32_t y, std::span<const std::uint8_t> rgba)>& row);

// Whether JPEG data may be embedded in a page description as it is: Keep for grey or YCbCr
// and RGB data of 8-bit precision, Huffman-coded, that decodes without the decoder having to
// patch anything up (checked by decoding at an eighth of the size); Convert for other colour
// spaces and patched data, which are decoded to pixels instead; Refused for data that is not
// JPEG, does not decode, or is larger than the decoding limit allows.
struct JpegCheck {
  enum class Kind : std::uint8_t { Keep, Convert, Refused };
  Kind kind = Kind::Refused;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
JpegCheck check_jpeg(std::span<const std::uint8_t> bytes);

// The picture as 8-bit RGBA: grey is spread over R, G and B, missing alpha is 255, 16-bit
// samples are rounded to the nearest 8-bit value, floating samples clamped to 0..1 first.
// An 8-bit RGBA picture is returned as it is.
base::Result<Image> to_rgba8(Image image);

// One row of `width` pixels in `format` widened to 8-bit RGBA as `to_rgba8` widens them.
void row_to_rgba8(PixelFormat format, const std::uint8_t* in, std::uint32_t width, std::uint8_t* out);

// PNG bytes of the picture in its own pixel format (floating samples clamped to 0..1 and
// stored with 16 bits), with the encoder's default compression and filters and no chunk that
// depends on the time or the machine: equal pixels give equal bytes.
base::Result<std::vector<std::uint8_t>> encode_png(const Image& image);

}  // namespace picture
