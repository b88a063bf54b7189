// Pixel edits of the selected picture: corrections, colour modes, artistic effects,
// transparency, background removal, compression, frame styles and borders. Each decodes the
// picture's media, transforms the pixels, stores the result as a new PNG media item and
// points the picture at it, remembering the unedited media for "picture.reset".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "commands/objects/objects.h"
#include "picture/codec.h"
#include "picture/ops.h"

namespace commands::objects {

namespace {

using picture::Image;
using picture::Rgba;

// Compared with the decoded pixel count before a transform runs. Styles and borders that enlarge
// the picture check their new size separately, against the decode limit.
constexpr std::uint64_t kMaxEditPixels = 80'000'000;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kFrameLine{40, 40, 40, 255};
// Besides setting the shadow's strength, this fixes the size of the lookup table in the shadow
// blur, which has one entry for each alpha from 0 to 90.
constexpr std::uint8_t kShadowAlpha = 90;

// The RGBA view in place; fails like a decoder past the memory limit.
base::Status make_rgba(Image& image) {
  // The image is handed over to the conversion, so after a failure its contents can't be relied
  // on. Callers return the error at once.
  base::Result<Image> rgba = picture::to_rgba8(std::move(image));
  if (!rgba) return std::unexpected(rgba.error());
  image = std::move(*rgba);
  return {};
}

// A per-pixel change of R, G and B on the RGBA view; alpha stays.
template <class F>
base::Status per_pixel(Image& image, F change) {
  // The conversion has to come first, because the loop below steps four bytes per pixel. The
  // callback gets a pointer to R and must leave px[3] alone itself.
  if (base::Status ok = make_rgba(image); !ok) return ok;
  std::uint8_t* px = image.data.data();
  for (std::size_t i = 0; i + 3 < image.data.size(); i += 4) change(px + i);
  return {};
}

// Clamps before the cast, since converting a float outside 0..255 to a byte is undefined. The
// fraction is dropped, not rounded: 200.75 becomes 200.
std::uint8_t truncate8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 255.0F)); }

// The weights add up to 1, so the result stays in the 0..255 range of the channels and a grey
// pixel keeps its level, apart from float rounding.
float luminance(const std::uint8_t* px) { return 0.299F * px[0] + 0.587F * px[1] + 0.114F * px[2]; }

// A missing or unreadable value takes the fallback, and the range is applied afterwards, so a
// brightness of 250 is used as 100.
float clamped_param(const base::Json& params, std::string_view key, float fallback, float lo, float hi) {
  return std::clamp(optional_f32(params, key).value_or(fallback), lo, hi);
}

// A whole-number parameter: none for negatives, non-finite numbers and other values.
std::optional<std::uint64_t> whole_param(const base::Json& params, std::string_view key) {
  return optional_count(params, key);
}

// Frame unit of the picture styles: max(4, longer side div 40).
std::uint32_t frame_unit(const Image& image) { return std::max<std::uint32_t>(4, std::max(image.width, image.height) / 40); }

// The blurred shadow layer of "picture.style" "shadow": a width × height transparent layer
// with a w × h rectangle of (0, 0, 0, 90) at (at, at), blurred along rows and then columns
// with the Gaussian of `sigma`. Equal, sample for sample, to blurring that layer with
// `picture::gaussian_blur`; computed from the two profiles, since every row inside the
// rectangle is the same and every other row is empty.
base::Result<Image> blurred_shadow_layer(std::uint32_t width, std::uint32_t height, std::uint32_t at, std::uint32_t w,
                                         std::uint32_t h, float sigma) {
  base::Result<Image> layer = picture::blank_image(width, height, picture::PixelFormat::Rgba8);
  if (!layer) return layer;
  const std::vector<float> kernel = picture::gaussian_kernel(sigma);
  // Half the kernel length lies on either side of the sample, so k - radius below runs from
  // -radius to +radius.
  const std::int64_t radius = static_cast<std::int64_t>(kernel.size() / 2);
  // Samples beyond the layer reuse its nearest edge pixel, so the kernel keeps its full weight at
  // the borders.
  const auto clamp_to = [](std::int64_t v, std::int64_t size) { return std::clamp<std::int64_t>(v, 0, size - 1); };
  // Rounds to the nearest whole number, unlike truncate8. The clamp comes first, so the largest
  // sum is 255.5, which still fits a byte as 255.
  const auto round8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 255.0F) + 0.5F); };
  // The alpha of a row inside the rectangle after the row pass.
  std::vector<std::uint8_t> row(width);
  for (std::int64_t x = 0; x < width; ++x) {
    float sum = 0;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(kernel.size()); ++k) {
      const std::int64_t sx = clamp_to(x + k - radius, width);
      // The rectangle covers the half-open range from at to at + w. The sum is done in 64 bits, so
      // it can't wrap.
      const float value = sx >= at && sx < std::int64_t{at} + w ? kShadowAlpha : 0.0F;
      sum += kernel[static_cast<std::size_t>(k)] * value;
    }
    row[static_cast<std::size_t>(x)] = round8(sum);
  }
  // The column pass: a row's result depends only on the row-pass value, one of 0..90.
  std::vector<std::uint8_t> by_value(kShadowAlpha + 1);
  // For each row the 91 possible inputs are blurred once and then looked up per pixel. A layer
  // 1260 pixels wide therefore needs 91 column sums per row instead of 1260.
  for (std::int64_t y = 0; y < height; ++y) {
    for (unsigned v = 0; v <= kShadowAlpha; ++v) {
      float sum = 0;
      for (std::int64_t k = 0; k < static_cast<std::int64_t>(kernel.size()); ++k) {
        const std::int64_t sy = clamp_to(y + k - radius, height);
        const float value = sy >= at && sy < std::int64_t{at} + h ? static_cast<float>(v) : 0.0F;
        sum += kernel[static_cast<std::size_t>(k)] * value;
      }
      // The row pass was already rounded to bytes, which is what limits the inputs to whole
      // values. Keeping fractions between the passes would break both the table and the match with
      // the general blur.
      by_value[v] = round8(sum);
    }
    std::uint8_t* out = layer->data.data() + static_cast<std::size_t>(y) * width * 4;
    // Only alpha is written, so the shadow keeps the black of the blank layer. The lookup needs
    // row[x] to be at most 90, which holds while the kernel weights sum to 1.
    for (std::uint32_t x = 0; x < width; ++x) out[std::size_t{x} * 4 + 3] = by_value[row[x]];
  }
  return layer;
}

base::Status shadow_style(Image& image) {
  if (base::Status ok = make_rgba(image); !ok) return ok;
  // A 1200 × 800 picture gives p = 30 and a canvas of 1260 × 860. The shadow rectangle starts at
  // 45, ends 15 pixels before the right and bottom edges, and is blurred with sigma 15.
  const std::uint32_t p = frame_unit(image);
  // Added up in 64 bits so a very large side can't wrap before the limit check. The casts back to
  // 32 bits come after that check.
  const std::uint64_t width = std::uint64_t{image.width} + 2ull * p;
  const std::uint64_t height = std::uint64_t{image.height} + 2ull * p;
  if (!picture::fits_decode_limit(width, height, picture::PixelFormat::Rgba8)) {
    return base::fail("the picture needs more than 512 MiB");
  }
  base::Result<Image> canvas =
      picture::blank_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), picture::PixelFormat::Rgba8);
  if (!canvas) return std::unexpected(canvas.error());
  base::Result<Image> layer = blurred_shadow_layer(canvas->width, canvas->height, p + p / 2, image.width, image.height,
                                                   static_cast<float>(p) / 2);
  if (!layer) return std::unexpected(layer.error());
  // The shadow goes down first and the picture on top of it at the same origin, so the shadow
  // shows to the right and below, and through transparent parts of the picture.
  picture::composite_over(*canvas, *layer, 0, 0);
  picture::composite_over(*canvas, image, 0, 0);
  image = std::move(*canvas);
  return {};
}

// An alpha mask that rounds the corners with radius r and fades the edges over F pixels.
base::Status edge_mask(Image& image, float r, float feather) {
  // A radius of 0 gives a plain edge fade without round corners. The feather must be greater than
  // 0 because it is a divisor; the callers pass 1.5 or at least 2.
  if (base::Status ok = make_rgba(image); !ok) return ok;
  const float w = static_cast<float>(image.width);
  const float h = static_cast<float>(image.height);
  std::uint8_t* px = image.data.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Distances are measured from pixel centres, so the outermost pixels lie 0.5 from the edge and
    // opposite sides fade alike.
    const float cy = static_cast<float>(y) + 0.5F;
    for (std::uint32_t x = 0; x < image.width; ++x, px += 4) {
      const float cx = static_cast<float>(x) + 0.5F;
      float d = std::min({cx, w - cx, cy, h - cy});
      if (r > 0) {
        // dx and dy are both positive only inside the four corner squares. There the distance to
        // the arc replaces the distance to the straight edge. With r = 12, pixel (0, 0) has dx =
        // dy = 11.5, so d is about 12 - 16.26 = -4.26 and the pixel becomes fully transparent.
        const float dx = std::max({0.0F, r - cx, cx - (w - r)});
        const float dy = std::max({0.0F, r - cy, cy - (h - r)});
        if (dx > 0 && dy > 0) d = r - std::sqrt(dx * dx + dy * dy);
      }
      // Scales the present alpha instead of replacing it, so transparent areas stay transparent.
      // With a feather of 2, an opaque edge pixel has 0.5 / 2 = 0.25 and gets 63, the next gets
      // 191, and the third stays at 255.
      px[3] = truncate8(static_cast<float>(px[3]) * std::min(std::max(d / feather, 0.0F), 1.0F));
    }
  }
  return {};
}

// Marks, row span by row span, every pixel that matches the reference colour and is joined
// to the border through matching pixels, and clears its alpha. Each pixel is marked once; the
// stack holds span seeds, not pixels.
void clear_border_background(Image& rgba, int tolerance) {
  const std::uint32_t w = rgba.width;
  const std::uint32_t h = rgba.height;
  // An empty picture has no pixel to take the reference colour from, and w - 1 and h - 1 below
  // would wrap.
  if (w == 0 || h == 0) return;
  std::uint8_t* px = rgba.data.data();
  // The top left pixel is the reference for the whole picture. Its values are copied, and later
  // only alpha changes, so the matching does not shift during the fill.
  const int r0 = px[0], g0 = px[1], b0 = px[2];
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return px + (std::size_t{y} * w + x) * 4; };
  const auto matches = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = at(x, y);
    // The largest channel difference decides and alpha is ignored. With tolerance 30 against
    // white, (230, 240, 250) differs by 25 and matches, while (220, 240, 250) differs by 35 and
    // does not.
    return std::max({std::abs(p[0] - r0), std::abs(p[1] - g0), std::abs(p[2] - b0)}) <= tolerance;
  };
  // One bit per pixel, rounded up to whole 64-bit words. At the limit of 80 million pixels this
  // takes about 10 MB.
  std::vector<std::uint64_t> visited((std::size_t{w} * h + 63) / 64);
  const auto seen = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t i = std::size_t{y} * w + x;
    return (visited[i / 64] >> (i % 64) & 1) != 0;
  };
  const auto mark = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t i = std::size_t{y} * w + x;
    visited[i / 64] |= std::uint64_t{1} << (i % 64);
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seeds;
  // Every border pixel is a seed, so background areas that the subject separates from the top left
  // corner are still reached. Corners are pushed more than once, which the check after popping
  // absorbs.
  for (std::uint32_t x = 0; x < w; ++x) {
    seeds.emplace_back(x, 0);
    seeds.emplace_back(x, h - 1);
  }
  for (std::uint32_t y = 0; y < h; ++y) {
    seeds.emplace_back(0, y);
    seeds.emplace_back(w - 1, y);
  }
  // Pushes the first pixel of every run of unmarked matching pixels of row y in [left, right].
  const auto push_runs = [&](std::uint32_t left, std::uint32_t right, std::uint32_t y) {
    bool in_run = false;
    for (std::uint32_t x = left; x <= right; ++x) {
      // One seed per run is enough, because the main loop widens a seed in both directions. Open
      // pixels at 3, 4, 5 and 8 push just 3 and 8.
      const bool open = !seen(x, y) && matches(x, y);
      if (open && !in_run) seeds.emplace_back(x, y);
      in_run = open;
    }
  };
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    // A pixel may have been marked after its seed was pushed, and border seeds are pushed without
    // a colour check, so both conditions are tested here.
    if (seen(x, y) || !matches(x, y)) continue;
    // The span grows to the whole run around the seed. The bounds are tested before left - 1 and
    // right + 1 are used, which keeps the unsigned arithmetic and the reads inside the row.
    std::uint32_t left = x;
    while (left > 0 && !seen(left - 1, y) && matches(left - 1, y)) --left;
    std::uint32_t right = x;
    while (right + 1 < w && !seen(right + 1, y) && matches(right + 1, y)) ++right;
    for (std::uint32_t i = left; i <= right; ++i) {
      // Marking is what ends the fill: a cleared pixel still matches by colour and would otherwise
      // be pushed again from the neighbouring rows.
      mark(i, y);
      at(i, y)[3] = 0;
    }
    // Only the columns of this span are searched above and below, so pixels that touch just at a
    // corner do not count as joined.
    if (y > 0) push_runs(left, right, y - 1);
    if (y + 1 < h) push_runs(left, right, y + 1);
  }
}

}  // namespace

// Grows the picture by the band on all four sides. The new canvas is filled with the colour
// throughout and the picture is laid over it, so the colour also shows through transparent pixels.
// A band of 30 turns 1200 × 800 into 1260 × 860.
base::Status surround_with_band(Image& image, std::uint32_t band, picture::Rgba color) {
  if (base::Status ok = make_rgba(image); !ok) return ok;
  const std::uint64_t width = std::uint64_t{image.width} + 2ull * band;
  const std::uint64_t height = std::uint64_t{image.height} + 2ull * band;
  if (!picture::fits_decode_limit(width, height, picture::PixelFormat::Rgba8)) {
    return base::fail("the picture needs more than 512 MiB");
  }
  base::Result<Image> out = picture::filled(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), color);
  if (!out) return std::unexpected(out.error());
  picture::composite_over(*out, image, band, band);
  image = std::move(*out);
  return {};
}

Reply set_picture_media(Session& s, const std::string& media) {
  return edit_selected_object(s, [&](doc::InlineObject& o) {
    // Objects that are not pictures are left as they are, without an error.
    if (auto* image = o.get_if<doc::InlineObject::Image>()) image->media = media;
  });
}

// Works on a decoded copy of the first selected object's media. Every check, the transform and the
// encoding come before the document is touched, so a failure there leaves the media, the reset
// record and the picture unchanged.
Reply edit_picture_pixels(Session& s, const PixelTransform& transform) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no picture"));
  const auto* image = first->object.get_if<doc::InlineObject::Image>();
  if (image == nullptr) return fail(CommandError::unavailable("not a picture"));
  const std::string before = image->media;
  const auto stored = s.doc.media.find(before);
  // An entry with a null pointer counts as missing, as the data is dereferenced next.
  if (stored == s.doc.media.end() || !stored->second) return fail(CommandError::failed("picture data missing"));
  base::Result<Image> pixels = picture::decode_with_rgba_room(*stored->second);
  if (!pixels) return fail(CommandError::failed("can't decode the picture: " + pixels.error().text));
  if (pixels->pixel_count() > kMaxEditPixels) return fail(CommandError::failed("picture is too large to edit"));
  if (base::Status done = transform(*pixels); !done) return fail(CommandError::failed(done.error().text));
  base::Result<std::vector<std::uint8_t>> png = picture::encode_png(*pixels);
  if (!png) return fail(CommandError::failed(png.error().text));
  pixels = Image{};  // the pixels are no longer needed
  const std::string media = s.doc.add_media(*png, "png");
  // Carries the first media through a chain of edits. Editing A gives B with origin A; editing B
  // gives C, and since B is found here, C also gets A, so a reset skips the steps between. An
  // origin already recorded for the new media is kept.
  const auto unedited = s.unedited_media.find(before);
  const std::string origin = unedited != s.unedited_media.end() ? unedited->second : before;
  s.unedited_media.try_emplace(media, origin);
  return set_picture_media(s, media);
}

Reply picture_corrections(Session& s, const base::Json& params) {
  const float brightness = clamped_param(params, "brightness", 0, -100, 100);
  const float contrast = clamped_param(params, "contrast", 0, -100, 100);
  const float sharpen = clamped_param(params, "sharpen", 0, -100, 100);
  // The steps run in a fixed order, brightness, contrast, then sharpness, each on the result of
  // the one before. A value of 0 skips its step, but the picture is still stored as a new PNG.
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    if (brightness != 0) {
      if (base::Status ok = make_rgba(image); !ok) return ok;
      // Maps -100..100 to -255..255 and drops the fraction: 50 becomes 127.
      picture::brighten(image, static_cast<int>(brightness * 2.55F));
    }
    if (contrast != 0) {
      if (base::Status ok = make_rgba(image); !ok) return ok;
      picture::contrast(image, contrast);
    }
    // The sign picks the operation. 50 sharpens with 50 / 50 + 1 = 2, and -50 blurs with -50 / -25
    // = 2.
    if (sharpen > 0) return picture::unsharp_mask(image, sharpen / 50 + 1, 2);
    if (sharpen < 0) picture::gaussian_blur(image, sharpen / -25);
    return {};
  });
}

Reply picture_color(Session& s, const base::Json& params) {
  const std::string mode = optional_str(params, "mode").value_or("grayscale");
  // Not clamped: 0 gives grey, 100 keeps the colours and 200 doubles their distance from grey. It
  // is used only when no named mode matches.
  const float saturation = optional_f32(params, "saturation").value_or(100) / 100;
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    if (mode == "grayscale") {
      return per_pixel(image, [](std::uint8_t* px) { px[0] = px[1] = px[2] = truncate8(luminance(px)); });
    }
    if (mode == "sepia") {
      return per_pixel(image, [](std::uint8_t* px) {
        // The channels are copied first, because px[0] is overwritten before the other two sums
        // read it. White gives sums above 255 for R and G, which are clamped, and 238 for B.
        const float r = px[0], g = px[1], b = px[2];
        px[0] = truncate8(0.393F * r + 0.769F * g + 0.189F * b);
        px[1] = truncate8(0.349F * r + 0.686F * g + 0.168F * b);
        px[2] = truncate8(0.272F * r + 0.534F * g + 0.131F * b);
      });
    }
    if (mode == "washout") {
      return per_pixel(image, [](std::uint8_t* px) {
        // Compresses the range towards white: black becomes 165 and 100 becomes 200.
        for (int c = 0; c < 3; ++c) px[c] = truncate8(0.35F * px[c] + 165.75F);
      });
    }
    if (mode == "blackAndWhite") {
      return per_pixel(image, [](std::uint8_t* px) { px[0] = px[1] = px[2] = luminance(px) > 127 ? 255 : 0; });
    }
    if (mode == "tint") {
      return per_pixel(image, [](std::uint8_t* px) {
        const float l = luminance(px);
        // A dark blue to light blue ramp over luminance: black becomes (23, 36, 87) and white
        // (176, 189, 240).
        px[0] = truncate8(0.6F * l + 23.6F);
        px[1] = truncate8(0.6F * l + 36.4F);
        px[2] = truncate8(0.6F * l + 87.6F);
      });
    }
    // Reached for any other mode name. Each channel moves towards or away from the luminance: with
    // luminance 100 and saturation 50 %, a channel of 200 becomes 150.
    return per_pixel(image, [saturation](std::uint8_t* px) {
      const float l = luminance(px);
      for (int c = 0; c < 3; ++c) px[c] = truncate8(l + (static_cast<float>(px[c]) - l) * saturation);
    });
  });
}

Reply picture_effects(Session& s, const base::Json& params) {
  const std::string effect = optional_str(params, "effect").value_or("blur");
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    // An effect name that matches no branch leaves the pixels as decoded, and the command still
    // succeeds.
    if (effect == "blur") {
      picture::gaussian_blur(image, 3);
    } else if (effect == "sharpen") {
      return picture::unsharp_mask(image, 2, 2);
    } else if (effect == "invert") {
      picture::invert(image);
    } else if (effect == "pixelate") {
      const std::uint32_t w = std::max<std::uint32_t>(image.width, 1);
      const std::uint32_t h = std::max<std::uint32_t>(image.height, 1);
      // Shrinks each side to a twelfth and enlarges it again without smoothing, which leaves
      // blocks of about 12 pixels. 1200 × 800 goes through 100 × 66. The lower bound of 1 keeps
      // pictures under 12 pixels from getting an empty side.
      base::Result<Image> small = picture::resize(image, std::max<std::uint32_t>(1, w / 12),
                                                  std::max<std::uint32_t>(1, h / 12), picture::Filter::Nearest);
      if (!small) return std::unexpected(small.error());
      base::Result<Image> back = picture::resize(*small, w, h, picture::Filter::Nearest);
      if (!back) return std::unexpected(back.error());
      image = std::move(*back);
    } else if (effect == "posterize") {
      return per_pixel(image, [](std::uint8_t* px) {
        // Integer division sorts each channel into four steps, 0 to 3, spread over 0, 85, 170 and
        // 255. A value of 100 becomes 85 and 200 becomes 255.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(px[c] / 64 * 85);
      });
    }
    return {};
  });
}

Reply picture_transparency(Session& s, const base::Json& params) {
  // The percentage is the share of opacity taken away: 25 keeps 0.75, so alpha 200 becomes 150. It
  // scales the alpha of the current media, so repeated edits add up, and 50 twice leaves a
  // quarter.
  const float keep = 1 - clamped_param(params, "percent", 50, 0, 100) / 100;
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    if (base::Status ok = make_rgba(image); !ok) return ok;
    std::uint8_t* px = image.data.data();
    for (std::size_t i = 3; i < image.data.size(); i += 4) px[i] = truncate8(static_cast<float>(px[i]) * keep);
    return {};
  });
}

Reply picture_remove_background(Session& s, const base::Json& params) {
  const float tolerance = clamped_param(params, "tolerance", 30, 0, 255);
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    if (base::Status ok = make_rgba(image); !ok) return ok;
    // Channel differences are whole numbers: within t exactly when within ⌊t⌋.
    clear_border_background(image, static_cast<int>(tolerance));
    return {};
  });
}

Reply picture_compress(Session& s, const base::Json& params) {
  // A missing or unusable value means 1600; others are brought into 32..20000.
  const std::uint64_t longest = std::clamp<std::uint64_t>(whole_param(params, "maxPixels").value_or(1600), 32, 20000);
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    // Pictures within the limit are not enlarged, only stored again as PNG.
    if (std::max(image.width, image.height) <= longest) return {};
    const double m = static_cast<double>(longest);
    // The smaller ratio fits both sides: 4000 × 3000 with a limit of 1600 gives 0.4 and 1600 ×
    // 1200. A very thin side that would round to 0 is kept at 1.
    const double r = std::min(m / image.width, m / image.height);
    const auto side = [r](std::uint32_t v) {
      return static_cast<std::uint32_t>(std::max(1.0, std::round(static_cast<double>(v) * r)));
    };
    base::Result<Image> out = picture::resize(image, side(image.width), side(image.height), picture::Filter::Lanczos3);
    if (!out) return std::unexpected(out.error());
    image = std::move(*out);
    return {};
  });
}

Reply picture_style(Session& s, const base::Json& params) {
  const std::string style = optional_str(params, "style").value_or("simpleFrame");
  return edit_picture_pixels(s, [&](Image& image) -> base::Status {
    // Measured before any band is added, so both bands of the thick frame use the size of the bare
    // picture. For 1200 × 800, p is 30: a white band of 60 and a line of 15 give 1350 × 950.
    const std::uint32_t p = frame_unit(image);
    if (style == "shadow") return shadow_style(image);
    if (style == "thickFrame") {
      if (base::Status ok = surround_with_band(image, 2 * p, kWhite); !ok) return ok;
      return surround_with_band(image, p / 2, kFrameLine);
    }
    if (style == "rounded" || style == "softEdge") {
      const float m = static_cast<float>(std::min(image.width, image.height));
      // The corner radius is 12 % of the shorter side. The soft edge uses 8 % but at least 2
      // pixels, which also keeps the divisor in the mask above 0.
      return style == "rounded" ? edge_mask(image, 0.12F * m, 1.5F) : edge_mask(image, 0, std::max(0.08F * m, 2.0F));
    }
    // The plain white frame, also used for style names not handled above.
    return surround_with_band(image, p, kWhite);
  });
}

Reply picture_border(Session& s, const base::Json& params) {
  std::uint32_t width = 4;
  if (const std::optional<std::uint64_t> given = whole_param(params, "width")) {
    // Clamped while still 64 bits wide, so a huge number ends at 200 instead of wrapping when
    // narrowed. A width of 0 becomes 1.
    width = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(*given, 1, 200));
  }
  picture::Rgba color{0, 0, 0, 255};
  if (const std::optional<std::string> text = optional_str(params, "color")) {
    // An unreadable colour is not an error; the border stays black.
    if (const std::optional<doc::Rgb> rgb = doc::parse_hex_color(*text)) color = {rgb->r, rgb->g, rgb->b, 255};
  }
  return edit_picture_pixels(s, [&](Image& image) { return surround_with_band(image, width, color); });
}

}  // namespace commands::objects
