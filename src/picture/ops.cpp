/*
 * Edits pictures held in memory: tone, blur, sharpening, inversion, resizing, filling and
 * compositing. The blur, unsharp, invert and resize code serves 8-bit, 16-bit and float samples
 * through templates that with_sample_type selects; blurring and resizing sum in float and return
 * to the sample type through SampleTraits. Both are split into a pass over rows and a pass over
 * columns, the blur in place and the resize through a middle picture. The brighten, contrast and
 * composite_over functions work straight on bytes.
 */
#include "picture/ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace picture {
namespace {

// Sample access by type: the range and the conversion back from a float.
template <class T>
struct SampleTraits;

template <>
struct SampleTraits<std::uint8_t> {
  static constexpr float kMax = 255;
  // Clamping comes before the half is added, so the largest value to cast is 255.5, which
  // truncates to 255. 12.5 becomes 13.
  static std::uint8_t from(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, kMax) + 0.5F); }
};

template <>
struct SampleTraits<std::uint16_t> {
  static constexpr float kMax = 65535;
  // 65535.5 is exact in a float, so the cast cannot reach 65536.
  static std::uint16_t from(float v) { return static_cast<std::uint16_t>(std::clamp(v, 0.0F, kMax) + 0.5F); }
};

template <>
struct SampleTraits<float> {
  static constexpr float kMax = 1;
  // NaN needs its own test because std::clamp compares and would hand it back unchanged. Values
  // above 1 are cut to 1.
  static float from(float v) { return std::isnan(v) ? 0.0F : std::clamp(v, 0.0F, kMax); }
};

// Calls f with a null pointer of the picture's sample type.
template <class F>
decltype(auto) with_sample_type(PixelFormat format, F&& f) {
  // The pointer carries only a type and must not be dereferenced. The callable is instantiated for
  // all three types, so its body has to compile for each, and its result type must be the same.
  switch (sample_bytes(format)) {
    case 1: return f(static_cast<std::uint8_t*>(nullptr));
    case 2: return f(static_cast<std::uint16_t*>(nullptr));
    default: return f(static_cast<float*>(nullptr));
  }
}

// T must be the type with_sample_type picks for this picture's format; nothing here checks it.
template <class T>
T* samples_of(Image& image) {
  return reinterpret_cast<T*>(image.data.data());
}

template <class T>
const T* samples_of(const Image& image) {
  return reinterpret_cast<const T*>(image.data.data());
}

// Drops the fraction where SampleTraits rounds: 12.9 gives 12 here and 13 there. Swapping one for
// the other shifts results by one step.
std::uint8_t truncate8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 255.0F)); }

// Truncation that forgives the rounding noise of single precision, so that, say, a colour
// over itself or anything over an opaque pixel keeps its exact value.
constexpr float kNoise = 1.0F / 1024;
// A computed 199.9999 that stands for 200 gives 200 here, but 199 with plain truncate8.
std::uint8_t truncate8_exact(float v) { return truncate8(v + kNoise); }

// Blurs each row in place with the kernel: the row is copied into `line` with its edge
// pixels repeated `radius` times on each side, then summed tap by tap into `sum`.
template <class T>
void blur_rows(Image& image, const std::vector<float>& kernel, std::vector<float>& line, std::vector<float>& sum) {
  const std::size_t channels = channel_count(image.format);
  const std::size_t width = image.width;
  const std::size_t radius = kernel.size() / 2;
  const std::size_t stride = width * channels;
  line.resize((width + 2 * radius) * channels);
  sum.resize(stride);
  T* rows = samples_of<T>(image);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    T* row = rows + y * stride;
    for (std::size_t r = 0; r < radius; ++r) {
      for (std::size_t c = 0; c < channels; ++c) {
        line[r * channels + c] = static_cast<float>(row[c]);
        // The right padding starts after the left padding and the row itself. With width 3 and
        // radius 1, pixels a b c become a a b c c.
        line[(radius + width + r) * channels + c] = static_cast<float>(row[stride - channels + c]);
      }
    }
    for (std::size_t i = 0; i < stride; ++i) line[radius * channels + i] = static_cast<float>(row[i]);
    float* __restrict total = sum.data();
    std::fill(sum.begin(), sum.end(), 0.0F);
    for (std::size_t k = 0; k < kernel.size(); ++k) {
      const float weight = kernel[k];
      // Tap k reads the padded line shifted by k pixels, so output pixel x gets source pixel x + k
      // - radius. Neither the taps nor the edges need a bounds test in the inner loop.
      const float* __restrict from = line.data() + k * channels;
      for (std::size_t i = 0; i < stride; ++i) total[i] += weight * from[i];
    }
    for (std::size_t i = 0; i < stride; ++i) row[i] = SampleTraits<T>::from(total[i]);
  }
}

// Blurs each column in place: a ring of the kernel's length holds the source rows that the
// rows already written still need.
template <class T>
void blur_columns(Image& image, const std::vector<float>& kernel) {
  const std::size_t stride = std::size_t{image.width} * channel_count(image.format);
  const std::size_t taps = kernel.size();
  const std::ptrdiff_t radius = static_cast<std::ptrdiff_t>(taps / 2);
  const std::ptrdiff_t height = image.height;
  std::vector<float> ring(taps * stride);
  std::vector<float> sum(stride);
  T* rows = samples_of<T>(image);
  // Rows are numbered from -radius to height - 1 + radius; those outside the picture stand for the
  // nearest edge row. Adding radius before the remainder keeps the slot number from going
  // negative.
  const auto load = [&](std::ptrdiff_t virtual_row) {
    const std::ptrdiff_t source = std::clamp<std::ptrdiff_t>(virtual_row, 0, height - 1);
    float* slot = ring.data() + static_cast<std::size_t>((virtual_row + radius) % static_cast<std::ptrdiff_t>(taps)) * stride;
    const T* from = rows + static_cast<std::size_t>(source) * stride;
    for (std::size_t i = 0; i < stride; ++i) slot[i] = static_cast<float>(from[i]);
  };
  // Fills all slots but one; the loop below loads the last row each output needs.
  for (std::ptrdiff_t v = -radius; v < radius; ++v) load(v);
  for (std::ptrdiff_t y = 0; y < height; ++y) {
    // Must come before row y is written, as near the bottom the source can be row y itself. The
    // new row takes the slot of row y - radius - 1, which is no longer needed. With 3 taps, row 2
    // goes to slot (2 + 1) % 3 = 0 and replaces row -1.
    load(y + radius);
    float* __restrict total = sum.data();
    std::fill(sum.begin(), sum.end(), 0.0F);
    for (std::size_t k = 0; k < taps; ++k) {
      const std::ptrdiff_t v = y + static_cast<std::ptrdiff_t>(k) - radius;
      const float* __restrict slot =
          ring.data() + static_cast<std::size_t>((v + radius) % static_cast<std::ptrdiff_t>(taps)) * stride;
      const float weight = kernel[k];
      for (std::size_t i = 0; i < stride; ++i) total[i] += weight * slot[i];
    }
    T* out = rows + static_cast<std::size_t>(y) * stride;
    for (std::size_t i = 0; i < stride; ++i) out[i] = SampleTraits<T>::from(total[i]);
  }
}

double sinc(double x) {
  // The limit at zero, where the formula below would divide zero by zero.
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos3(double x) { return std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0; }

// The source indices and weights of every output coordinate along one axis.
struct Taps {
  std::vector<std::uint32_t> first;   // per output: index into `index` and `weight`
  std::vector<std::uint32_t> count;   // per output
  std::vector<std::uint32_t> index;   // source coordinates, clamped
  std::vector<float> weight;          // normalised per output
};

// Both sizes must be at least 1: `to` is a divisor and from - 1 would wrap at zero. The resize
// function sees to that before calling.
Taps taps_for(std::uint32_t from, std::uint32_t to, Filter filter) {
  Taps t;
  t.first.reserve(to);
  t.count.reserve(to);
  const double scale = static_cast<double>(from) / to;
  for (std::uint32_t x = 0; x < to; ++x) {
    t.first.push_back(static_cast<std::uint32_t>(t.index.size()));
    if (filter == Filter::Nearest) {
      // Maps the centre of the output pixel, not its left edge. From 4 to 2 the scale is 2, so
      // outputs 0 and 1 take sources 1 and 3.
      const auto source = static_cast<std::uint64_t>((x + 0.5) * scale);
      t.index.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(source, from - 1)));
      t.weight.push_back(1);
      t.count.push_back(1);
      continue;
    }
    // When shrinking, the kernel widens with the scale so that source pixels between output
    // centres still count; when enlarging it keeps its reach of 3 source pixels. From 4 to 2,
    // stretch is 2 and support is 6.
    const double stretch = std::max(scale, 1.0);
    const double support = 3 * stretch;
    const double centre = (x + 0.5) * scale;
    const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
    const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
    double total = 0;
    const std::size_t start = t.weight.size();
    for (std::int64_t j = lo; j <= hi; ++j) {
      const double w = lanczos3((static_cast<double>(j) + 0.5 - centre) / stretch);
      // The range lo to hi is rounded outwards, so its ends can fall outside the kernel; they are
      // left out of the table.
      if (w == 0) continue;
      // Taps beyond the edge fall on the edge pixel, so one output may list the same source index
      // several times. Their weights add up, which amounts to repeating the edge.
      t.index.push_back(static_cast<std::uint32_t>(std::clamp<std::int64_t>(j, 0, from - 1)));
      t.weight.push_back(static_cast<float>(w));
      total += w;
    }
    // The sampled weights do not sum exactly to 1. Dividing by their total keeps a flat area at
    // its own value instead of making it slightly lighter or darker.
    if (total != 0) {
      for (std::size_t i = start; i < t.weight.size(); ++i) t.weight[i] = static_cast<float>(t.weight[i] / total);
    }
    t.count.push_back(static_cast<std::uint32_t>(t.weight.size() - start));
  }
  return t;
}

// Changes only the width: `out` must have the height and format of `in`, must be a separate
// picture, and its width must be the one the taps were built for.
template <class T>
void resample_rows(const Image& in, Image& out, const Taps& taps) {
  const std::size_t channels = channel_count(in.format);
  const T* src = samples_of<T>(in);
  T* dst = samples_of<T>(out);
  // One running sum per channel, so a format may have at most four channels.
  float acc[4];
  for (std::uint32_t y = 0; y < in.height; ++y) {
    const T* row = src + std::size_t{y} * in.width * channels;
    T* target = dst + std::size_t{y} * out.width * channels;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::fill(acc, acc + channels, 0.0F);
      for (std::uint32_t k = 0; k < taps.count[x]; ++k) {
        const std::size_t at = taps.first[x] + k;
        const T* px = row + std::size_t{taps.index[at]} * channels;
        for (std::size_t c = 0; c < channels; ++c) acc[c] += taps.weight[at] * static_cast<float>(px[c]);
      }
      // Lanczos has negative weights, so a sum beside a sharp edge can land below zero or above
      // the maximum; the clamp in from() catches that.
      for (std::size_t c = 0; c < channels; ++c) target[std::size_t{x} * channels + c] = SampleTraits<T>::from(acc[c]);
    }
  }
}

template <class T>
void resample_columns(const Image& in, Image& out, const Taps& taps) {
  // One stride serves both pictures, so they must share width and format. Whole source rows are
  // added at a time, which walks memory in order instead of jumping down each column.
  const std::size_t stride = std::size_t{in.width} * channel_count(in.format);
  const T* src = samples_of<T>(in);
  T* dst = samples_of<T>(out);
  std::vector<float> acc(stride);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0F);
    for (std::uint32_t k = 0; k < taps.count[y]; ++k) {
      const std::size_t at = taps.first[y] + k;
      const T* row = src + std::size_t{taps.index[at]} * stride;
      const float w = taps.weight[at];
      for (std::size_t i = 0; i < stride; ++i) acc[i] += w * static_cast<float>(row[i]);
    }
    T* target = dst + std::size_t{y} * stride;
    for (std::size_t i = 0; i < stride; ++i) target[i] = SampleTraits<T>::from(acc[i]);
  }
}

}  // namespace

void brighten(Image& rgba, int n) {
  std::uint8_t* px = rgba.data.data();
  const std::size_t count = rgba.data.size();
  for (std::size_t i = 0; i + 3 < count; i += 4) {
    // The sum is an int, so 250 + 10 stops at 255 rather than wrapping to 4. The fourth byte of
    // each pixel is left alone.
    for (std::size_t c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>(std::clamp(px[i + c] + n, 0, 255));
  }
}

// Stretches values about the middle by the square of the factor. For c = 20 the factor is 1.2 and
// p is 1.44, so 200 goes to 231.9 and is truncated to 231. The result depends on the byte value
// alone, so 256 table entries cover a picture of any size.
void contrast(Image& rgba, float c) {
  const float factor = (100 + c) / 100;
  const float p = factor * factor;
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = truncate8(((static_cast<float>(v) / 255 - 0.5F) * p + 0.5F) * 255);
  for (std::uint8_t& v : rgba.data) v = table[v];
}

// A sigma of 2 gives 2 * (1.2 / 0.3 + 1) + 1 = 11 taps; small sigmas get the minimum of 3.
std::size_t gaussian_kernel_length(float sigma) {
  if (sigma == 0) sigma = 0.8F;
  const float length = std::max(2 * ((sigma - 0.8F) / 0.3F + 1) + 1, 3.0F);
  // Huge deviations are capped far beyond any picture side: the edges are clamped anyway.
  const auto whole = static_cast<std::size_t>(std::min(length, 1.0e6F));
  // Forces an odd length, so there is a middle tap with equal numbers on both sides. The blur
  // passes take length / 2 as their radius and rely on this.
  return whole | 1;
}

std::vector<float> gaussian_kernel(float sigma) {
  // Repeats the substitution made for the length, because sigma is also the divisor below and zero
  // would give NaN at the centre.
  if (sigma == 0) sigma = 0.8F;
  const std::size_t length = gaussian_kernel_length(sigma);
  const float centre = static_cast<float>(length / 2);
  std::vector<float> weights(length);
  double total = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const float t = (static_cast<float>(i) - centre) / sigma;
    weights[i] = std::exp(-0.5F * t * t);
    total += weights[i];
  }
  // Weights summing to 1 keep the overall brightness unchanged.
  for (float& w : weights) w = static_cast<float>(w / total);
  return weights;
}

// Two one-dimensional passes give the two-dimensional Gaussian at far lower cost: 11 + 11 taps per
// sample instead of 121. All channels are blurred alike, alpha included.
void gaussian_blur(Image& image, float sigma) {
  // An empty picture has no edge pixel to repeat, and height - 1 would be an invalid upper bound
  // for the row clamp.
  if (image.width == 0 || image.height == 0) return;
  const std::vector<float> kernel = gaussian_kernel(sigma);
  std::vector<float> line;
  std::vector<float> sum;
  with_sample_type(image.format, [&]<class T>(T*) {
    blur_rows<T>(image, kernel, line, sum);
    blur_columns<T>(image, kernel);
  });
}

// Adds to each sample its difference from a blurred copy: 100 against a blurred 90 becomes 110.
// The copy is needed because the blur works in place and the original samples are still wanted for
// comparison.
base::Status unsharp_mask(Image& image, float sigma, float threshold) {
  Image blurred;
  try {
    blurred = image;
  } catch (const std::bad_alloc&) {
    return base::fail("out of memory");
  }
  gaussian_blur(blurred, sigma);
  with_sample_type(image.format, [&]<class T>(T*) {
    // The threshold is given on the 0 to 255 scale and converted to the sample's own: 10 becomes
    // 2570 for 16-bit samples. Differences equal to the limit are left alone.
    const float limit = threshold * SampleTraits<T>::kMax / 255;
    T* px = samples_of<T>(image);
    const T* soft = samples_of<T>(blurred);
    const std::size_t count = image.data.size() / sizeof(T);
    for (std::size_t i = 0; i < count; ++i) {
      const float v = static_cast<float>(px[i]);
      const float d = v - static_cast<float>(soft[i]);
      if (std::abs(d) > limit) px[i] = SampleTraits<T>::from(v + d);
    }
  });
  return {};
}

void invert(Image& image) {
  const std::size_t channels = channel_count(image.format);
  // Alpha is the last channel of a pixel, so leaving one off the count keeps transparency as it
  // was.
  const std::size_t colours = has_alpha(image.format) ? channels - 1 : channels;
  with_sample_type(image.format, [&]<class T>(T*) {
    T* px = samples_of<T>(image);
    const std::size_t count = image.data.size() / sizeof(T);
    for (std::size_t i = 0; i < count; i += channels) {
      for (std::size_t c = 0; c < colours; ++c) px[i + c] = static_cast<T>(SampleTraits<T>::kMax - px[i + c]);
    }
  });
}

base::Result<Image> resize(const Image& image, std::uint32_t width, std::uint32_t height, Filter filter) {
  width = std::max<std::uint32_t>(width, 1);
  height = std::max<std::uint32_t>(height, 1);
  if (image.width == 0 || image.height == 0) return base::fail("the picture is empty");
  // The middle picture has the new width but the old height and can be larger than both ends: 100
  // x 4000 resized to 4000 x 100 passes through 4000 x 4000. Hence both sizes are tested.
  if (!fits_decode_limit(width, image.height, image.format) || !fits_decode_limit(width, height, image.format)) {
    return base::fail("the picture needs more than 512 MiB");
  }
  // The tap tables and the column pass allocate vectors, which report failure by throwing; callers
  // get it as an error result instead.
  try {
    const Taps across = taps_for(image.width, width, filter);
    const Taps down = taps_for(image.height, height, filter);
    base::Result<Image> middle = blank_image(width, image.height, image.format);
    if (!middle) return middle;
    with_sample_type(image.format, [&]<class T>(T*) { resample_rows<T>(image, *middle, across); });
    base::Result<Image> out = blank_image(width, height, image.format);
    if (!out) return out;
    with_sample_type(image.format, [&]<class T>(T*) { resample_columns<T>(*middle, *out, down); });
    return out;
  } catch (const std::bad_alloc&) {
    return base::fail("out of memory");
  }
}

base::Result<Image> filled(std::uint32_t width, std::uint32_t height, Rgba color) {
  base::Result<Image> out = blank_image(width, height, PixelFormat::Rgba8);
  if (!out) return out;
  for (std::size_t i = 0; i < out->data.size(); i += 4) std::memcpy(out->data.data() + i, color.data(), 4);
  return out;
}

// Both pictures must hold four bytes per pixel with alpha last. The offset may be negative or
// reach past the bottom picture; only the overlap is drawn. With x = -10, a 50-wide top over a
// 100-wide bottom covers columns 0 to 39, starting from source column 10.
void composite_over(Image& bottom, const Image& top, std::int64_t x, std::int64_t y) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(x + top.width, bottom.width);
  const std::int64_t y1 = std::min<std::int64_t>(y + top.height, bottom.height);
  for (std::int64_t by = y0; by < y1; ++by) {
    const std::uint8_t* src = top.data.data() + (static_cast<std::size_t>(by - y) * top.width + static_cast<std::size_t>(x0 - x)) * 4;
    std::uint8_t* dst = bottom.data.data() + (static_cast<std::size_t>(by) * bottom.width + static_cast<std::size_t>(x0)) * 4;
    for (std::int64_t bx = x0; bx < x1; ++bx, src += 4, dst += 4) {
      const unsigned at_byte = src[3];
      if (at_byte == 0) continue;
      // An opaque pixel hides what lies below, so copying it gives the exact result without float
      // work.
      if (at_byte == 255) {
        std::memcpy(dst, src, 4);
        continue;
      }
      const float at = static_cast<float>(at_byte) / 255;
      const float ab = static_cast<float>(dst[3]) / 255;
      // The combined coverage of both layers: two half-transparent pixels give 0.5 + 0.5 - 0.25 =
      // 0.75.
      const float a = ab + at - ab * at;
      if (a == 0) continue;
      for (std::size_t c = 0; c < 3; ++c) {
        const float cb = static_cast<float>(dst[c]) / 255;
        const float ct = static_cast<float>(src[c]) / 255;
        // Colours are stored without alpha multiplied in, so each is weighted by its layer's share
        // and the sum divided by the combined alpha. White with alpha 128 over opaque black gives
        // 128.
        dst[c] = truncate8_exact((cb * ab * (1 - at) + ct * at) / a * 255);
      }
      dst[3] = truncate8_exact(a * 255);
    }
  }
}

}  // namespace picture
