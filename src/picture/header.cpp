/*
 * Tells picture formats apart by their first bytes and digs width and height out of their headers.
 * A caller gets a format from sniff_format and hands it with the same bytes to pixel_size, which
 * picks the reader for it. The PNG, JPEG, GIF and BMP readers do not test the signature again,
 * only the lengths they index. Sizes leave through sized, which turns a zero side into none.
 */
#include "picture/header.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstdlib>

namespace picture {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes b, std::initializer_list<std::uint8_t> sig) {
  return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
}

// These four helpers do no bounds check: the caller must already know that at + 1, or at + 3 for
// the 32-bit ones, lies inside b. Bytes 01 02 read as 258 with be16 and 513 with le16.
std::uint32_t be16(Bytes b, std::size_t at) { return (std::uint32_t{b[at]} << 8) | b[at + 1]; }
std::uint32_t be32(Bytes b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
std::uint32_t le16(Bytes b, std::size_t at) { return (std::uint32_t{b[at + 1]} << 8) | b[at]; }
std::uint32_t le32(Bytes b, std::size_t at) { return (le16(b, at + 2) << 16) | le16(b, at); }

std::optional<PixelSize> sized(std::uint64_t w, std::uint64_t h) {
  if (w == 0 || h == 0 || w > 0xFFFFFFFFu || h > 0xFFFFFFFFu) return std::nullopt;
  return PixelSize{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

std::optional<PixelSize> png_size(Bytes b) {
  // Signature, the IHDR chunk's length and type, then width and height.
  if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  // Width starts at 16, after 8 signature bytes, 4 of chunk length and 4 of type; height ends at
  // 24, the size tested above.
  return sized(be32(b, 16), be32(b, 20));
}

// Hops from segment to segment until a frame header turns up. At the top of each round `at` must
// stand on the 0xFF of a marker.
std::optional<PixelSize> jpeg_size(Bytes b) {
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end of image, start of scan
    if (at + 2 > b.size()) return std::nullopt;
    const std::uint32_t length = be16(b, at);
    // The length counts its own two bytes, so a smaller value cannot be a segment.
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie inside the frame range but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 7 > b.size()) return std::nullopt;
      // After two length bytes and one of precision comes the height, then the width, hence +5
      // before +3.
      return sized(be16(b, at + 5), be16(b, at + 3));
    }
    // This may step past the end; the loop condition then stops the walk and the answer is none.
    at += length;
  }
  return std::nullopt;
}

std::optional<PixelSize> gif_size(Bytes b) {
  if (b.size() < 10) return std::nullopt;
  return sized(le16(b, 6), le16(b, 8));
}

std::optional<PixelSize> webp_size(Bytes b) {
  int w = 0;
  int h = 0;
  if (!WebPGetInfo(b.data(), b.size(), &w, &h) || w <= 0 || h <= 0) return std::nullopt;
  return sized(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
}

std::optional<PixelSize> bmp_size(Bytes b) {
  if (b.size() < 18) return std::nullopt;
  const std::uint32_t header = le32(b, 14);
  if (header == 12) {  // core header: 16-bit sides
    if (b.size() < 22) return std::nullopt;
    return sized(le16(b, 18), le16(b, 20));
  }
  if (header < 40 || b.size() < 26) return std::nullopt;
  const auto w = static_cast<std::int32_t>(le32(b, 18));
  const auto h = static_cast<std::int32_t>(le32(b, 22));
  // INT32_MIN has no positive counterpart, so std::abs below would overflow on it. A height of
  // -480 gives 480.
  if (w <= 0 || h == INT32_MIN) return std::nullopt;
  return sized(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(std::abs(h)));
}

}  // namespace

std::string_view format_name(Format format) {
  switch (format) {
    case Format::Png: return "png";
    case Format::Jpeg: return "jpeg";
    case Format::Gif: return "gif";
    case Format::Webp: return "webp";
    case Format::Bmp: return "bmp";
  }
  return "png";
}

// Tests shorter prefixes than sniff_format, so it also names bytes that one rejects: RIFF data
// without WEBP at offset 8 is "webp" here and none there.
std::string_view media_extension(Bytes b) {
  if (b.size() < 4) return "png";
  if (starts_with(b, {'R', 'I', 'F', 'F'})) return "webp";
  if (starts_with(b, {0xFF, 0xD8})) return "jpeg";
  if (starts_with(b, {'B', 'M'})) return "bmp";
  if (starts_with(b, {'G', 'I', 'F'})) return "gif";
  return "png";
}

std::optional<Format> sniff_format(Bytes b) {
  if (starts_with(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Format::Png;
  if (starts_with(b, {0xFF, 0xD8, 0xFF})) return Format::Jpeg;
  if (starts_with(b, {'G', 'I', 'F', '8', '9', 'a'}) || starts_with(b, {'G', 'I', 'F', '8', '7', 'a'})) {
    return Format::Gif;
  }
  // RIFF is a container shared with other kinds of file, so the tag after the four size bytes must
  // match too.
  if (b.size() >= 12 && starts_with(b, {'R', 'I', 'F', 'F'}) && b[8] == 'W' && b[9] == 'E' && b[10] == 'B' &&
      b[11] == 'P') {
    return Format::Webp;
  }
  if (starts_with(b, {'B', 'M'})) return Format::Bmp;
  return std::nullopt;
}

bool is_tiff(Bytes b) { return starts_with(b, {'I', 'I', '*', 0}) || starts_with(b, {'M', 'M', 0, '*'}); }

std::optional<PixelSize> pixel_size(Format format, Bytes bytes) {
  switch (format) {
    case Format::Png: return png_size(bytes);
    case Format::Jpeg: return jpeg_size(bytes);
    case Format::Gif: return gif_size(bytes);
    case Format::Webp: return webp_size(bytes);
    case Format::Bmp: return bmp_size(bytes);
  }
  return std::nullopt;
}

}  // namespace picture
