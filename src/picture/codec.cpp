// Pixel formats, the RGBA view and the PNG encoder of the picture codec; the decoders are in
// decode.cpp.
#include "picture/codec.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "16-bit samples are swapped for PNG on this assumption");

namespace picture {

// The switch has no default, which lets compilers warn when a new format is not handled here.
unsigned channel_count(PixelFormat format) {
  switch (format) {
    case PixelFormat::Grey8:
    case PixelFormat::Grey16: return 1;
    case PixelFormat::GreyAlpha8:
    case PixelFormat::GreyAlpha16: return 2;
    case PixelFormat::Rgb8:
    case PixelFormat::Rgb16:
    case PixelFormat::Rgb32F: return 3;
    case PixelFormat::Rgba8:
    case PixelFormat::Rgba16:
    case PixelFormat::Rgba32F: return 4;
  }
  return 4;
}

unsigned sample_bytes(PixelFormat format) {
  switch (format) {
    case PixelFormat::Grey8:
    case PixelFormat::GreyAlpha8:
    case PixelFormat::Rgb8:
    case PixelFormat::Rgba8: return 1;
    case PixelFormat::Grey16:
    case PixelFormat::GreyAlpha16:
    case PixelFormat::Rgb16:
    case PixelFormat::Rgba16: return 2;
    case PixelFormat::Rgb32F:
    case PixelFormat::Rgba32F: return 4;
  }
  return 1;
}

// Alpha comes as a second channel after grey or a fourth after RGB, so an even count means alpha.
bool has_alpha(PixelFormat format) { return channel_count(format) % 2 == 0; }

bool is_float(PixelFormat format) { return format == PixelFormat::Rgb32F || format == PixelFormat::Rgba32F; }

// Both sides are checked before they are multiplied, and the limit is divided rather than the
// pixel count multiplied, so nothing can wrap around. A zero side passes.
bool fits_decode_limit(std::uint64_t width, std::uint64_t height, PixelFormat format) {
  if (width > 0xFFFFFFFFu || height > 0xFFFFFFFFu) return false;
  const std::uint64_t pixels = width * height;  // below 2^64: each side is below 2^32
  const std::uint64_t per_pixel = channel_count(format) * sample_bytes(format);
  return pixels <= kMaxDecodeBytes / per_pixel;
}

// The limit is checked before the allocation, so an oversized request fails without asking for
// memory. Zero bytes make the pixels black, and fully transparent in formats with alpha.
base::Result<Image> blank_image(std::uint32_t width, std::uint32_t height, PixelFormat format) {
  if (!fits_decode_limit(width, height, format)) return base::fail("the picture needs more than 512 MiB");
  Image out;
  out.width = width;
  out.height = height;
  out.format = format;
  out.data.assign(static_cast<std::size_t>(out.pixel_count() * out.bytes_per_pixel()), 0);
  return out;
}

namespace {

// Rounds to the nearest step instead of cutting off: 128 gives 0, 129 gives 1 and 65535 gives 255.
// The largest intermediate value still fits 32 bits.
std::uint8_t from16(std::uint16_t v) { return static_cast<std::uint8_t>((std::uint32_t{v} * 255 + 32767) / 65535); }

// Values outside 0 to 1 are clamped before the conversion, as a result too large for the byte
// would be cut to its low bits. 0.5 gives 127.5, which rounds to 128.
std::uint8_t from_float(float v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0F));
}

std::uint16_t float_to16(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 65535;
  return static_cast<std::uint16_t>(std::lround(v * 65535.0F));
}

// Grey is copied to all three colours and a missing alpha becomes opaque. It runs forward and
// writes four bytes per pixel, so `in` and `out` must be separate buffers, and `in` must be
// aligned for Sample.
template <class Sample, class To8>
void spread_to_rgba(const std::uint8_t* in, unsigned channels, std::size_t pixels, std::uint8_t* out, To8 to8) {
  const auto* src = reinterpret_cast<const Sample*>(in);
  for (std::size_t i = 0; i < pixels; ++i, src += channels, out += 4) {
    switch (channels) {
      case 1: out[0] = out[1] = out[2] = to8(src[0]); out[3] = 255; break;
      case 2: out[0] = out[1] = out[2] = to8(src[0]); out[3] = to8(src[1]); break;
      case 3: out[0] = to8(src[0]); out[1] = to8(src[1]); out[2] = to8(src[2]); out[3] = 255; break;
      default: out[0] = to8(src[0]); out[1] = to8(src[1]); out[2] = to8(src[2]); out[3] = to8(src[3]); break;
    }
  }
}

// `pixels` pixels of the format from `in` to 8-bit RGBA at `out`.
void spread_pixels(PixelFormat format, const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  const unsigned channels = channel_count(format);
  switch (sample_bytes(format)) {
    case 1: spread_to_rgba<std::uint8_t>(in, channels, pixels, out, [](std::uint8_t v) { return v; }); break;
    case 2: spread_to_rgba<std::uint16_t>(in, channels, pixels, out, from16); break;
    default: spread_to_rgba<float>(in, channels, pixels, out, from_float); break;
  }
}

// What the libpng callbacks reach; kept out of the frame that longjmp returns to.
struct PngWriter {
  std::vector<std::uint8_t> out;
  std::string error;
};

// libpng requires that an error callback does not return; the jump lands at the setjmp in
// write_png, which reports the message stored here.
void on_write_error(png_structp png, png_const_charp message) {
  auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
  writer->error = message != nullptr ? message : "PNG encoding failed";
  png_longjmp(png, 1);
}

void on_write_warning(png_structp, png_const_charp) {}

// An exception must not pass through libpng's C frames, so a failed allocation is caught here and
// becomes a libpng error, ending in on_write_error.
void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
  try {
    writer->out.insert(writer->out.end(), data, data + length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

// The output is in memory and needs no flushing, but a function must be given: for a null one
// libpng may fall back to flushing the io pointer as a C file.
void on_flush(png_structp) {}

// Writes `rows` (already in PNG byte order) with libpng; false with `writer.error` set on
// failure. Nothing in this frame has a destructor.
bool write_png(PngWriter& writer, const Image& image, int bit_depth, int color_type, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, on_write_error, on_write_warning);
  if (png == nullptr) {
    writer.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The null test comes first, so setjmp runs only with both structs created. Later libpng errors
  // return here a second time with a nonzero value; a missing info struct leaves no message, hence
  // the default text.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (writer.error.empty()) writer.error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &writer, on_write, on_flush);
  png_set_IHDR(png, info, image.width, image.height, bit_depth, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Takes the image by value so that a caller can move it in and have its buffer reused. An image
// already in RGBA is handed back untouched.
base::Result<Image> to_rgba8(Image image) {
  if (image.format == PixelFormat::Rgba8) return image;
  if (!fits_decode_limit(image.width, image.height, PixelFormat::Rgba8)) {
    return base::fail("the picture needs more than 512 MiB");
  }
  const auto pixels = static_cast<std::size_t>(image.pixel_count());
  // With enough capacity the resize below does not reallocate, so no second pixel buffer is
  // needed. Wider samples take the copying path.
  if (sample_bytes(image.format) == 1 && image.data.capacity() >= pixels * 4) {
    // Widened in place from the last pixel back: a pixel's four bytes only cover samples of
    // itself and of pixels after it, which are done.
    const unsigned channels = channel_count(image.format);
    image.data.resize(pixels * 4);
    std::uint8_t* px = image.data.data();
    for (std::size_t i = pixels; i-- > 0;) {
      const std::uint8_t* src = px + i * channels;
      // The pixel is gathered here first because its source and target can overlap: pixel 1 of an
      // RGB row is read from bytes 3–5 and written to bytes 4–7.
      std::uint8_t rgba[4];
      switch (channels) {
        case 1: rgba[0] = rgba[1] = rgba[2] = src[0]; rgba[3] = 255; break;
        case 2: rgba[0] = rgba[1] = rgba[2] = src[0]; rgba[3] = src[1]; break;
        case 3: rgba[0] = src[0]; rgba[1] = src[1]; rgba[2] = src[2]; rgba[3] = 255; break;
        default: std::memcpy(rgba, src, 4); break;
      }
      std::memcpy(px + i * 4, rgba, 4);
    }
    image.format = PixelFormat::Rgba8;
    return image;
  }
  Image out;
  out.width = image.width;
  out.height = image.height;
  out.format = PixelFormat::Rgba8;
  out.data.resize(pixels * 4);
  spread_pixels(image.format, image.data.data(), pixels, out.data.data());
  return out;
}

// Lets a caller convert row by row without a whole second image; `out` must have room for four
// bytes per pixel.
void row_to_rgba8(PixelFormat format, const std::uint8_t* in, std::uint32_t width, std::uint8_t* out) {
  spread_pixels(format, in, width, out);
}

base::Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  if (image.width == 0 || image.height == 0 || image.width > PNG_USER_WIDTH_MAX || image.height > PNG_USER_HEIGHT_MAX) {
    return base::fail("a PNG picture needs a size of 1 to 1,000,000 pixels on each side");
  }
  // The row pointers are worked out from the size and format alone, so a shorter buffer would make
  // libpng read past its end.
  if (image.data.size() != image.pixel_count() * image.bytes_per_pixel()) return base::fail("damaged picture data");
  const unsigned channels = channel_count(image.format);
  const int color_type = channels == 1   ? PNG_COLOR_TYPE_GRAY
                         : channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                         : channels == 3 ? PNG_COLOR_TYPE_RGB
                                         : PNG_COLOR_TYPE_RGBA;
  const bool wide = sample_bytes(image.format) > 1;
  // PNG stores 16-bit samples big-endian; floating samples become 16-bit ones.
  std::vector<std::uint8_t> converted;
  const std::uint8_t* pixels = image.data.data();
  std::size_t stride = std::size_t{image.width} * image.bytes_per_pixel();
  if (wide) {
    const std::size_t samples = static_cast<std::size_t>(image.pixel_count()) * channels;
    try {
      converted.resize(samples * 2);
    } catch (...) {
      return base::fail("out of memory");
    }
    for (std::size_t i = 0; i < samples; ++i) {
      // The sample is loaded as a number and stored high byte first: 0x1234 becomes 0x12, 0x34. A
      // float is scaled first, so 1.0 becomes 0xFF, 0xFF, and the 4-byte sample shrinks to 2.
      std::uint16_t v = 0;
      if (is_float(image.format)) {
        float f = 0;
        std::memcpy(&f, image.data.data() + i * 4, 4);
        v = float_to16(f);
      } else {
        std::memcpy(&v, image.data.data() + i * 2, 2);
      }
      converted[i * 2] = static_cast<std::uint8_t>(v >> 8);
      converted[i * 2 + 1] = static_cast<std::uint8_t>(v & 0xFF);
    }
    pixels = converted.data();
    stride = std::size_t{image.width} * channels * 2;
  }
  // libpng's row type is not const, though the rows are only read. They point into `image` or
  // `converted`, both of which outlive the write.
  std::vector<png_bytep> rows(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(pixels + stride * y);
  // Lives in this frame, not in write_png's, so its vector and string are still destroyed normally
  // after a jump.
  PngWriter writer;
  if (!write_png(writer, image, wide ? 16 : 8, color_type, rows.data())) return base::fail(std::move(writer.error));
  // The explicit move is needed because a member of a local object is not moved out on return by
  // itself.
  return std::move(writer.out);
}

}  // namespace picture
