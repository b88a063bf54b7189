#include "pdf/image_decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "picture/codec.h"

namespace pdf {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes b, std::initializer_list<std::uint8_t> magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

bool size_allowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height * 4 <= kMaxImageBytes;
}

std::uint32_t big32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Whether the zlib data inflates to `height` rows of 1 + `row_bytes` bytes whose first byte
// is a PNG filter type (0 to 4).
bool rows_inflate(std::span<const std::uint8_t> data, std::uint64_t row_bytes, std::uint32_t height) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  const std::uint64_t stride = row_bytes + 1;
  const std::uint64_t total = stride * height;
  std::uint64_t at = 0;
  std::uint64_t next_row = 0;  // where the next row's filter byte lies
  std::uint8_t chunk[1 << 16];
  std::size_t fed = 0;
  int status = Z_OK;
  bool ok = true;
  while (ok && at < total) {
    if (zs.avail_in == 0 && fed < data.size()) {
      const std::size_t n = std::min<std::size_t>(data.size() - fed, 1u << 30);
      zs.next_in = const_cast<Bytef*>(data.data() + fed);
      zs.avail_in = static_cast<uInt>(n);
      fed += n;
    }
    zs.next_out = chunk;
    zs.avail_out = static_cast<uInt>(std::min<std::uint64_t>(sizeof chunk, total - at));
    status = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = static_cast<std::size_t>(zs.next_out - chunk);
    for (; next_row < at + produced; next_row += stride) {
      if (chunk[next_row - at] > 4) ok = false;
    }
    at += produced;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK || (produced == 0 && zs.avail_in == 0 && fed == data.size())) ok = false;
  }
  inflateEnd(&zs);
  return ok && at == total;
}

// The rows of a PNG that a PDF reader can show unchanged: grey (1 to 8 bits), RGB (8 bits) or
// a palette (1 to 8 bits), not interlaced, without transparency or an unusual gamma; every
// chunk whole and its checksum right. Anything else is for the decoder.
std::optional<DecodedImage> png_rows(Bytes bytes) {
  if (bytes.size() < 8 + 25) return std::nullopt;
  std::size_t at = 8;
  DecodedImage out;
  PngRows rows;
  int colour_type = -1;
  bool ended = false;
  while (!ended && bytes.size() - at >= 12) {
    const std::uint32_t length = big32(bytes, at);
    if (length > bytes.size() - at - 12) return std::nullopt;
    const Bytes type = bytes.subspan(at + 4, 4);
    const Bytes body = bytes.subspan(at + 8, length);
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(crc32(0, type.data(), 4), body.data(), static_cast<uInt>(body.size())));
    if (crc != big32(bytes, at + 8 + length)) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
    if (at == 8) {
      if (name != "IHDR" || length != 13) return std::nullopt;
      out.width = big32(body, 0);
      out.height = big32(body, 4);
      rows.bits = body[8];
      colour_type = body[9];
      if (body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;  // methods, no interlacing
      const bool grey = colour_type == 0 && (rows.bits == 1 || rows.bits == 2 || rows.bits == 4 || rows.bits == 8);
      const bool rgb = colour_type == 2 && rows.bits == 8;
      const bool indexed =
          colour_type == 3 && (rows.bits == 1 || rows.bits == 2 || rows.bits == 4 || rows.bits == 8);
      if (!(grey || rgb || indexed) || !size_allowed(out.width, out.height)) return std::nullopt;
      rows.colors = rgb ? 3 : 1;
    } else if (name == "PLTE") {
      if (length == 0 || length % 3 != 0 || length > 768) return std::nullopt;
      rows.palette.assign(body.begin(), body.end());
    } else if (name == "tRNS") {
      return std::nullopt;  // transparency: a soft mask from the decoder
    } else if (name == "gAMA") {
      // A gamma other than the usual 1/2.2 is corrected by the decoder.
      if (length != 4 || big32(body, 0) < 45000 || big32(body, 0) > 46000) return std::nullopt;
    } else if (name == "IDAT") {
      rows.data.insert(rows.data.end(), body.begin(), body.end());
    } else if (name == "IEND") {
      ended = true;
    } else if ((type[0] & 0x20) == 0) {
      return std::nullopt;  // a critical chunk not known here
    }
    at += 12 + length;
  }
  if (!ended || rows.data.empty() || (colour_type == 3) != !rows.palette.empty()) return std::nullopt;
  if (colour_type != 3) rows.palette.clear();
  const std::uint64_t row_bytes = (std::uint64_t{out.width} * rows.colors * rows.bits + 7) / 8;
  if (!rows_inflate(rows.data, row_bytes, out.height)) return std::nullopt;
  out.png = std::move(rows);
  return out;
}

// Straight 8-bit RGBA from the picture codec, within the PDF writer's limits.
std::optional<DecodedImage> decode_other(Bytes bytes) {
  base::Result<picture::Image> image = picture::decode(bytes);
  if (!image || !size_allowed(image->width, image->height)) return std::nullopt;
  image = picture::to_rgba8(std::move(*image));
  if (!image) return std::nullopt;
  DecodedImage out;
  out.width = image->width;
  out.height = image->height;
  out.rgba = std::move(image->data);
  return out;
}

std::optional<DecodedImage> decode_png(Bytes bytes) {
  if (std::optional<DecodedImage> kept = png_rows(bytes)) return kept;
  return decode_other(bytes);
}

}  // namespace

std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes) {
  try {
    if (starts_with(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return decode_png(bytes);
    if (starts_with(bytes, {0xFF, 0xD8, 0xFF})) {
      const picture::JpegCheck check = picture::check_jpeg(bytes);
      switch (check.kind) {
        case picture::JpegCheck::Kind::Keep:
          if (!size_allowed(check.width, check.height)) return std::nullopt;
          return DecodedImage{check.width, check.height, true, std::nullopt, {}};
        case picture::JpegCheck::Kind::Convert:
          return decode_other(bytes);
        case picture::JpegCheck::Kind::Refused:
          return std::nullopt;
      }
    }
    return decode_other(bytes);
  } catch (...) {  // out of memory
    return std::nullopt;
  }
}

}  // namespace pdf
