/*
 * Turns a device-independent bitmap into four-byte red, green, blue, alpha pixels, top row first.
 * The header is parsed into a layout that settles size, row order, channel masks and colour table
 * length. Decoding then checks that layout against the pixel limit and both byte ranges before it
 * allocates the output, because the pixel loop reads the source rows without bounds checks of its
 * own.
 */
#include "metafile/dib.h"

#include <algorithm>
#include <bit>

namespace metafile::dib {

namespace {

// A colour channel under a bit mask, scaled to 0..255 with rounding.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  // Largest value the shifted mask can hold; it stays 0 for an empty mask, which makes the channel
  // read as 0 instead of dividing by zero.
  std::uint64_t max = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (m != 0) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }

  std::uint8_t operator()(std::uint32_t v) const {
    if (max == 0) return 0;
    const std::uint64_t raw = (v & mask) >> shift;
    // Adding half of max rounds to nearest: with a 5-bit mask, 16 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((raw * 255 + max / 2) / max);
  }
};

bool depth_supported(std::uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::optional<DibLayout> dib_layout(Bytes bytes) {
  const ByteReader r(bytes);
  // Far enough to cover the colour count at offset 32, the last field read for every format.
  if (r.size() < 36) return std::nullopt;
  const std::uint32_t size = r.u32(0);
  if (size < 40) return std::nullopt;
  const std::int32_t width = r.i32(4);
  const std::int32_t height = r.i32(8);
  if (width <= 0 || height == 0) return std::nullopt;
  const std::uint16_t bits = r.u16(14);
  if (!depth_supported(bits)) return std::nullopt;

  DibLayout l;
  l.width = static_cast<std::uint32_t>(width);
  // A negative height marks rows stored top first; widening before negating keeps the lowest
  // 32-bit value from overflowing.
  l.height = height < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(height))
                        : static_cast<std::uint32_t>(height);
  l.bottom_up = height > 0;
  l.bit_count = bits;
  l.header_length = size;

  const std::uint32_t compression = r.u32(16);
  if (compression == 0) {
    if (bits == 16) {
      l.red_mask = 0x7C00;
      l.green_mask = 0x03E0;
      l.blue_mask = 0x001F;
    } else {
      l.red_mask = 0x00FF0000;
      l.green_mask = 0x0000FF00;
      l.blue_mask = 0x000000FF;
    }
  } else if (compression == 3) {
    if (r.size() < 52) return std::nullopt;
    l.red_mask = r.u32(40);
    l.green_mask = r.u32(44);
    l.blue_mask = r.u32(48);
    // With a 40-byte header the three masks follow it, so the colour table starts 12 bytes later;
    // a larger header already spans them.
    if (size == 40) l.header_length += 12;
  } else {
    return std::nullopt;
  }

  const std::uint32_t used = r.u32(32);
  if (bits > 8) {
    l.color_entries = std::min<std::uint32_t>(used, 256);
  } else {
    const std::uint32_t full = 1u << bits;
    // A count of 0 or one too large means a full table: at 4 bits, both 0 and 20 give 16 entries.
    l.color_entries = used >= 1 && used <= full ? used : full;
  }
  return l;
}

std::optional<DecodedDib> decode_dib(Bytes header, Bytes pixels, bool use_alpha) {
  const auto layout = dib_layout(header);
  if (!layout) return std::nullopt;
  const DibLayout& l = *layout;
  const std::uint64_t count = std::uint64_t{l.width} * l.height;
  if (count < 1 || count > kMaxPixels) return std::nullopt;

  // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  const std::uint64_t stride = (std::uint64_t{l.width} * l.bit_count + 31) / 32 * 4;
  if (pixels.size() < stride * l.height) return std::nullopt;
  if (header.size() < l.pixels_offset()) return std::nullopt;

  const ByteReader table(header.subspan(static_cast<std::size_t>(l.header_length),
                                        4 * std::size_t{l.color_entries}));
  const Channel red(l.red_mask), green(l.green_mask), blue(l.blue_mask);

  DecodedDib out;
  out.width = l.width;
  out.height = l.height;
  out.bottom_up = l.bottom_up;
  out.pixels.resize(static_cast<std::size_t>(count) * 4);

  auto put_index = [&](std::uint8_t* px, std::uint32_t index) {
    if (index < l.color_entries) {
      // Table entries are stored blue, green, red; an index past the table becomes opaque black.
      px[0] = table.u8(4 * index + 2);
      px[1] = table.u8(4 * index + 1);
      px[2] = table.u8(4 * index);
    } else {
      px[0] = px[1] = px[2] = 0;
    }
    px[3] = 255;
  };

  for (std::uint32_t row = 0; row < l.height; ++row) {
    const std::uint32_t stored = l.bottom_up ? l.height - 1 - row : row;
    const std::uint8_t* src = pixels.data() + stride * stored;
    std::uint8_t* dst = out.pixels.data() + std::size_t{row} * l.width * 4;
    for (std::uint32_t x = 0; x < l.width; ++x, dst += 4) {
      switch (l.bit_count) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
          put_index(dst, (src[x / 8] >> (7 - x % 8)) & 1);
          break;
        case 4:
          put_index(dst, x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F);
          break;
        case 8:
          put_index(dst, src[x]);
          break;
        case 16: {
          const std::uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
          dst[0] = red(v);
          dst[1] = green(v);
          dst[2] = blue(v);
          dst[3] = 255;
          break;
        }
        case 24:
          dst[0] = src[3 * x + 2];
          dst[1] = src[3 * x + 1];
          dst[2] = src[3 * x];
          dst[3] = 255;
          break;
        default: {  // 32
          const std::uint8_t* p = src + 4 * std::size_t{x};
          const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                  (static_cast<std::uint32_t>(p[2]) << 16) |
                                  (static_cast<std::uint32_t>(p[3]) << 24);
          dst[0] = red(v);
          dst[1] = green(v);
          dst[2] = blue(v);
          // Alpha is the fourth byte whatever the masks say.
          dst[3] = use_alpha ? p[3] : 255;
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace metafile::dib
