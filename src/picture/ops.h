// Pixel operations on decoded pictures, deterministic and our own: brightness and contrast on
// the 8-bit RGBA view, Gaussian blur, unsharp mask, invert and exact resizing in any pixel
// format, filled pictures and source-over compositing in 8-bit RGBA. Edges are clamped. Each
// works in place or makes only the pictures it returns, besides line scratch.
// Pure functions on values, any thread.
#pragma once

#include <array>
#include <cstdint>

#include "base/failure.h"
#include "picture/codec.h"

namespace picture {

using Rgba = std::array<std::uint8_t, 4>;

// R, G and B of an 8-bit RGBA picture become v + n, clamped to 0..255; alpha stays.
void brighten(Image& rgba, int n);
// Every channel of an 8-bit RGBA picture, alpha included, becomes
// ((v / 255 - 0.5) × p + 0.5) × 255 with p = ((100 + c) / 100)², clamped and truncated.
void contrast(Image& rgba, float c);

// The odd kernel length of a Gaussian of standard deviation `sigma` (0 read as 0.8), and its
// weights, normalised to sum 1.
std::size_t gaussian_kernel_length(float sigma);
std::vector<float> gaussian_kernel(float sigma);

// Gaussian blur along rows and then columns of every channel, alpha included; results are
// rounded to the nearest sample value. The pixel format stays.
void gaussian_blur(Image& image, float sigma);
// Each sample v moves to v + (v - blurred) where |v - blurred| exceeds the threshold (in
// 8-bit units, scaled to the channel's range), clamped to the range. Needs one blurred copy.
base::Status unsharp_mask(Image& image, float sigma, float threshold);
// Colour samples become their maximum minus themselves; alpha stays.
void invert(Image& image);

enum class Filter : std::uint8_t { Nearest, Lanczos3 };

// The picture resampled to exactly width × height (each at least 1), rows then columns; the
// pixel format stays. Lanczos3 widens its support by the scale when shrinking and normalises
// its weights.
base::Result<Image> resize(const Image& image, std::uint32_t width, std::uint32_t height, Filter filter);

// An 8-bit RGBA picture of the size, every pixel `color`.
base::Result<Image> filled(std::uint32_t width, std::uint32_t height, Rgba color);
// Source-over compositing of `top` onto `bottom` with its top-left corner at (x, y), where
// they overlap; both 8-bit RGBA.
void composite_over(Image& bottom, const Image& top, std::int64_t x, std::int64_t y);

}  // namespace picture
