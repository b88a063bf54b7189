// Pixel operations per pixel: brightness, contrast, the Gaussian kernel and blur, unsharp
// mask, invert, both resize filters and source-over compositing, in each pixel format they
// accept.
#include "picture/ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "picture_files_util.h"

namespace {

using picture::Filter;
using picture::Image;
using picture::PixelFormat;
using namespace picture;
using picture_files_test::Bytes;
using picture_files_test::image_of;
using picture_files_test::raw_of;
using picture_files_test::samples_of;

// Equal pictures; floating samples within a rounding step.
void expect_same(const Image& got, const Image& want, const char* what) {
  // A failed ASSERT leaves only this helper, not the test that called it. Format and size are
  // asserted first, so that both sample lists below have the same length.
  ASSERT_EQ(got.format, want.format) << what;
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  if (!is_float(got.format)) {
    EXPECT_EQ(got.data, want.data) << what;
    return;
  }
  const std::vector<float> a = samples_of<float>(got);
  const std::vector<float> b = samples_of<float>(want);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << what << " at " << i;
}

// Fills every sample, alpha included, with one value given in the format's own units: 0 to 255, 0
// to 65,535, or a float as it is.
Image uniform(std::uint32_t w, std::uint32_t h, PixelFormat format, float value) {
  Image out = *blank_image(w, h, format);
  const std::size_t n = out.data.size() / sample_bytes(format);
  for (std::size_t i = 0; i < n; ++i) {
    if (sample_bytes(format) == 1) out.data[i] = static_cast<std::uint8_t>(value);
    if (sample_bytes(format) == 2) {
      const auto v = static_cast<std::uint16_t>(value);
      // The buffer holds bytes, so wider samples are copied in instead of being written through a
      // cast pointer.
      std::memcpy(out.data.data() + i * 2, &v, 2);
    }
    if (sample_bytes(format) == 4) std::memcpy(out.data.data() + i * 4, &value, 4);
  }
  return out;
}

// Brightening clamps each colour sample and leaves alpha alone. The second call works on clamped
// samples, so 250 becomes 255 and then 235, not 240: the two steps do not cancel out.
TEST(PictureOps, BrightenAndContrastPerPixel) {
  Image px = image_of(2, 1, PixelFormat::Rgba8, {0, 100, 250, 40, 255, 1, 128, 255});
  brighten(px, 10);
  EXPECT_EQ(px.data, (Bytes{10, 110, 255, 40, 255, 11, 138, 255}));
  brighten(px, -20);
  EXPECT_EQ(px.data, (Bytes{0, 90, 235, 40, 235, 0, 118, 255}));

  // -100: p = 0, every channel, alpha included, ends at 127.5 truncated.
  Image flat = image_of(1, 1, PixelFormat::Rgba8, {0, 64, 200, 255});
  contrast(flat, -100);
  EXPECT_EQ(flat.data, (Bytes{127, 127, 127, 127}));
  // 100: p = 4; 64 → ((64/255 − 0.5) × 4 + 0.5) × 255 = −125.5 → 0; 140 → 177.5 → 177.
  Image steep = image_of(1, 1, PixelFormat::Rgba8, {64, 140, 128, 255});
  contrast(steep, 100);
  EXPECT_EQ(steep.data, (Bytes{0, 177, 129, 255}));
}

TEST(PictureOps, GaussianKernelLengthAndWeights) {
  struct Case {
    float sigma;
    std::size_t length;
  };
  // Every length is odd, so there is a middle weight, and none is below 3. A sigma of 0 must still
  // give usable weights that sum to 1, not a division by zero.
  for (const Case c : {Case{0, 3}, Case{0.04F, 3}, Case{0.8F, 3}, Case{1, 5}, Case{3, 17}, Case{4, 25}, Case{2, 11}}) {
    const std::vector<float> k = gaussian_kernel(c.sigma);
    // The length function must agree with the kernel that is really built.
    EXPECT_EQ(gaussian_kernel_length(c.sigma), c.length) << c.sigma;
    ASSERT_EQ(k.size(), c.length) << c.sigma;
    EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-5) << c.sigma;
    EXPECT_FLOAT_EQ(k.front(), k.back()) << c.sigma;
    EXPECT_GT(k[c.length / 2], k.front()) << c.sigma;
  }
}

// A uniform picture stays the same only if the weights still sum to 1 at the borders. With sigma 3
// the kernel has 17 weights, more than the picture's 9 columns or 7 rows, so every pixel meets a
// border. The value 65,535 also shows that rounding does not run past the top of the range.
TEST(PictureOps, BlurKeepsUniformPicturesInEveryFormat) {
  struct Case {
    PixelFormat format;
    float value;
  };
  for (const Case c : {Case{PixelFormat::Grey8, 200}, Case{PixelFormat::Rgba8, 37}, Case{PixelFormat::GreyAlpha16, 40000},
                       Case{PixelFormat::Rgb16, 65535}, Case{PixelFormat::Rgba32F, 0.75F}}) {
    Image image = uniform(9, 7, c.format, c.value);
    const Image before = image;
    gaussian_blur(image, 3);
    expect_same(image, before, "blur");
    ASSERT_TRUE(unsharp_mask(image, 2, 2));
    expect_same(image, before, "unsharp mask");
  }
}

TEST(PictureOps, BlurSpreadsAPointSymmetricallyAndKeepsItsSum) {
  Image dot = *blank_image(9, 9, PixelFormat::Grey16);
  const std::uint16_t peak = 60000;
  // The peak goes to the middle, pixel (4, 4): sample 40, at byte 80.
  std::memcpy(dot.data.data() + (4 * 9 + 4) * 2, &peak, 2);
  gaussian_blur(dot, 1);
  const std::vector<std::uint16_t> s = samples_of<std::uint16_t>(dot);
  EXPECT_LT(s[4 * 9 + 4], peak);
  EXPECT_EQ(s[4 * 9 + 3], s[4 * 9 + 5]);
  EXPECT_EQ(s[3 * 9 + 4], s[5 * 9 + 4]);
  // The spread must be the same down as across.
  EXPECT_EQ(s[3 * 9 + 4], s[4 * 9 + 3]);
  // With sigma 1 the kernel has 5 weights and reaches two pixels, so the corner, four away, stays
  // untouched.
  EXPECT_EQ(s[0], 0);
  // The sum may drift a little because each of the 5 × 5 samples reached is rounded to a whole
  // number.
  EXPECT_NEAR(std::accumulate(s.begin(), s.end(), 0.0), peak, 30);
}

TEST(PictureOps, UnsharpMaskSteepensEdgesAboveTheThresholdOnly) {
  // A step from 100 to 150 along a row: the dark side darkens and the light side brightens
  // next to the edge; far from it nothing changes.
  Image step = image_of(8, 1, PixelFormat::Grey8, {100, 100, 100, 100, 150, 150, 150, 150});
  ASSERT_TRUE(unsharp_mask(step, 1, 2));
  EXPECT_LT(step.data[3], 100);
  EXPECT_GT(step.data[4], 150);
  // The blur reaches two pixels, so the first pixel sees only 100s and the last only 150s. Their
  // difference from the blurred picture is zero and nothing is added.
  EXPECT_EQ(step.data[0], 100);
  EXPECT_EQ(step.data[7], 150);
  // Differences of one or two steps are under the threshold.
  Image faint = image_of(4, 1, PixelFormat::Grey8, {100, 100, 102, 102});
  const Image before = faint;
  ASSERT_TRUE(unsharp_mask(faint, 1, 2));
  EXPECT_EQ(faint, before);
}

// Each colour sample is taken from its format's maximum: 255 - 100 = 155, 65,535 - 1000 = 64,535
// and 1 - 0.25 = 0.75.
TEST(PictureOps, InvertKeepsAlphaInEveryFormat) {
  Image rgba = image_of(1, 1, PixelFormat::Rgba8, {0, 100, 255, 7});
  invert(rgba);
  EXPECT_EQ(rgba.data, (Bytes{255, 155, 0, 7}));
  Image grey = image_of(1, 1, PixelFormat::GreyAlpha16, raw_of(std::vector<std::uint16_t>{1000, 5}));
  invert(grey);
  EXPECT_EQ(samples_of<std::uint16_t>(grey), (std::vector<std::uint16_t>{64535, 5}));
  Image floating = image_of(1, 1, PixelFormat::Rgb32F, raw_of(std::vector<float>{0.25F, 1, 0}));
  invert(floating);
  EXPECT_EQ(samples_of<float>(floating), (std::vector<float>{0.75F, 0, 1}));
}

TEST(PictureOps, NearestNeighbourPicksTheCentreSample) {
  // Output column x takes source column ⌊(x + 0.5) × w / W⌋.
  const Image row = image_of(4, 1, PixelFormat::Grey8, {10, 20, 30, 40});
  // Column 0 takes ⌊0.5 × 4 / 2⌋ = 1, which holds 20, and column 1 takes ⌊1.5 × 4 / 2⌋ = 3, which
  // holds 40.
  EXPECT_EQ(resize(row, 2, 1, Filter::Nearest)->data, (Bytes{20, 40}));
  EXPECT_EQ(resize(row, 8, 1, Filter::Nearest)->data, (Bytes{10, 10, 20, 20, 30, 30, 40, 40}));
  // The middle column lands exactly on 1.5 × 4 / 3 = 2, so a result rounded to just below 2 would
  // wrongly pick 20.
  EXPECT_EQ(resize(row, 3, 1, Filter::Nearest)->data, (Bytes{10, 30, 40}));
  const Image column = image_of(1, 3, PixelFormat::Rgb8, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  const auto tall = resize(column, 2, 6, Filter::Nearest);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->data, (Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6, 7, 8, 9, 7, 8, 9,
                               7, 8, 9, 7, 8, 9}));
}

// Lanczos weights include negative ones, so a flat picture stays flat only if each output pixel's
// weights are scaled to sum to 1, at the borders too.
TEST(PictureOps, LanczosKeepsUniformPicturesAndTheFormat) {
  for (const PixelFormat format : {PixelFormat::Rgba8, PixelFormat::Grey16, PixelFormat::Rgb32F}) {
    const Image image = uniform(50, 30, format, format == PixelFormat::Rgb32F ? 0.5F : 90);
    const auto smaller = resize(image, 20, 12, Filter::Lanczos3);
    ASSERT_TRUE(smaller);
    expect_same(*smaller, uniform(20, 12, format, format == PixelFormat::Rgb32F ? 0.5F : 90), "smaller");
    const auto larger = resize(image, 77, 41, Filter::Lanczos3);
    ASSERT_TRUE(larger);
    expect_same(*larger, uniform(77, 41, format, format == PixelFormat::Rgb32F ? 0.5F : 90), "larger");
  }
  // Halving a ramp keeps it a ramp.
  Bytes ramp(16);
  for (int i = 0; i < 16; ++i) ramp[i] = static_cast<std::uint8_t>(i * 16);
  const auto half = resize(image_of(16, 1, PixelFormat::Grey8, ramp), 8, 1, Filter::Lanczos3);
  ASSERT_TRUE(half);
  // Output i stands for the sources 2i and 2i + 1, with the values 32i and 32i + 16 and so the
  // mean 32i + 8. Two pixels at each end are left out, because the filter's window runs over the
  // border there.
  for (std::size_t i = 2; i + 2 < half->data.size(); ++i) EXPECT_NEAR(half->data[i], 8 + 32 * i, 2) << i;
}

TEST(PictureOps, SourceOverCompositing) {
  struct Case {
    Rgba bottom;
    Rgba top;
    Rgba result;
  };
  // Colour is stored without being multiplied by alpha. In the last row the top weighs 128 and the
  // bottom 128 × 127 / 255 = 63.75, so alpha is 191.75, stored as 191, and the colour is 255 × 128
  // / 191.75 = 170.
  const Case cases[] = {
      {{10, 20, 30, 255}, {1, 2, 3, 0}, {10, 20, 30, 255}},     // transparent top leaves the bottom
      {{10, 20, 30, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}},      // opaque top replaces it
      {{0, 0, 0, 0}, {200, 100, 50, 51}, {200, 100, 50, 51}},   // over nothing: the top as it is
      {{0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}}, // half over opaque stays opaque
      {{200, 200, 200, 255}, {200, 200, 200, 77}, {200, 200, 200, 255}},  // a colour over itself
      {{0, 0, 0, 128}, {255, 255, 255, 128}, {170, 170, 170, 191}},
  };
  for (const Case& c : cases) {
    Image bottom = *filled(1, 1, c.bottom);
    composite_over(bottom, *filled(1, 1, c.top), 0, 0);
    EXPECT_EQ(bottom.data, Bytes(c.result.begin(), c.result.end()));
  }
  // Only the overlap changes, also for offsets outside the bottom picture.
  Image canvas = *filled(3, 2, {0, 0, 0, 255});
  // At (2, -1) the 2 × 2 top covers columns 2 and 3 and rows -1 and 0, so only pixel (2, 0) of the
  // 3 × 2 canvas changes.
  composite_over(canvas, *filled(2, 2, {9, 9, 9, 255}), 2, -1);
  EXPECT_EQ(canvas.data, (Bytes{0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

}  // namespace
