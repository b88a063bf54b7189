// Picture headers: which raster format picture bytes hold, told from their first bytes, and
// the pixel size read from the header alone, never decoding pixels. Bounds-checked for
// hostile input; pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace picture {

// The formats pictures may have, in the order their signatures are tested.
enum class Format : std::uint8_t { Png, Jpeg, Gif, Webp, Bmp };

// "png", "jpeg", "gif", "webp", "bmp".
std::string_view format_name(Format format);

// The format whose signature starts the bytes; none for anything else, TIFF included.
std::optional<Format> sniff_format(std::span<const std::uint8_t> bytes);

// True for the TIFF signatures (II*\0 and MM\0*), which are recognised only to be refused.
bool is_tiff(std::span<const std::uint8_t> bytes);

// The extension picture bytes are stored under: "webp" for "RIFF", "jpeg" for FF D8, "bmp"
// for "BM", "gif" for "GIF", else "png" (also for fewer than four bytes).
std::string_view media_extension(std::span<const std::uint8_t> bytes);

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The pixel size from the header of a picture of that format (PNG IHDR, JPEG up to the first
// frame marker, the GIF logical screen, WebP, BMP core and info headers with a negative
// height read as its magnitude); none when the header is damaged, cut short or gives a zero
// side.
std::optional<PixelSize> pixel_size(Format format, std::span<const std::uint8_t> bytes);

}  // namespace picture
