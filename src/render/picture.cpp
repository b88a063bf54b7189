#include "render/picture.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>
#include <variant>

#include "doc/document.h"
#include "metafile/metafile.h"
#include "render/cairo_util.h"
#include "render/log.h"
#include "render/workers.h"

namespace render {
namespace {

using Picture = layout::DisplayItem::Picture;

// cairo's image surfaces hold at most this many pixels a side.
constexpr std::uint32_t kMaxSurfaceSide = 32'767;
// Images inside metafiles are prepared only up to this size a side.
constexpr std::uint32_t kMaxMetafileImageSide = 30'000;

// ---- The shared caches ----

// The reduction a lookup accepts when any detail serves.
constexpr std::uint32_t kAnyFactor = 0xFFFFFFFF;

// Results by media name, each answering only for the very byte buffer it was made from (the
// entry holds that buffer, so its address cannot be reused while the entry lives).
template <class R>
class PictureCache {
 public:
  // Engaged on a hit: the stored result, null for a failure mark. A result reduced by more than
  // `factor` has too little detail and is no hit.
  std::optional<std::shared_ptr<const R>> lookup(const std::string& name, const doc::SharedBytes& bytes,
                                                 std::uint32_t factor = kAnyFactor) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(name);
    if (it == entries_.end() || it->second.bytes != bytes || it->second.factor > factor) return std::nullopt;
    return it->second.result;
  }

  void store(const std::string& name, const doc::SharedBytes& bytes, std::shared_ptr<const R> result,
             std::uint64_t cost, std::uint32_t factor = 1) {
    if (cost > kMaxCacheCost) return;
    std::lock_guard lock(mutex_);
    if (const auto it = entries_.find(name); it != entries_.end()) {
      total_ -= std::min(total_, it->second.cost);
      entries_.erase(it);
    }
    if (entries_.size() > kMaxCacheEntries - 1 || total_ + cost > kMaxCacheCost) {
      entries_.clear();
      total_ = 0;
    }
    entries_.emplace(name, Entry{bytes, std::move(result), cost, factor});
    total_ += cost;
  }

  // Drops the entries whose byte buffer nothing but the cache holds any more: no document
  // can look them up again.
  void drop_unheld() {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& entry) {
      if (entry.second.bytes.use_count() > 1) return false;
      total_ -= std::min(total_, entry.second.cost);
      return true;
    });
  }

  std::pair<std::size_t, std::uint64_t> stats() {
    std::lock_guard lock(mutex_);
    return {entries_.size(), total_};
  }

 private:
  struct Entry {
    doc::SharedBytes bytes;
    std::shared_ptr<const R> result;
    std::uint64_t cost = 0;
    std::uint32_t factor = 1;  // the whole factor the pixels were reduced by for the size shown
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t total_ = 0;
};

PictureCache<PreparedMetafile>& metafile_cache() {
  static PictureCache<PreparedMetafile> cache;
  return cache;
}

PictureCache<SurfacePixels>& raster_cache() {
  static PictureCache<SurfacePixels> cache;
  return cache;
}

// Premultiplied RGBA to the rasteriser's pixels, reduced by whole factors when a side is
// beyond its limit.
SurfacePixels to_surface(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  const std::uint32_t factor = (std::max(width, height) + kMaxSurfaceSide - 1) / kMaxSurfaceSide;
  if (factor <= 1) return {std::move(rgba), width, height};

  // Box average of factor × factor blocks (the last ones partial).
  SurfacePixels out;
  out.width = std::max<std::uint32_t>(1, width / factor);
  out.height = std::max<std::uint32_t>(1, height / factor);
  out.data.resize(std::size_t{out.width} * out.height * 4);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::uint32_t sum[4] = {0, 0, 0, 0};
      std::uint32_t n = 0;
      for (std::uint32_t sy = y * factor; sy < std::min(height, (y + 1) * factor); ++sy) {
        for (std::uint32_t sx = x * factor; sx < std::min(width, (x + 1) * factor); ++sx, ++n) {
          const std::uint8_t* p = rgba.data() + (std::size_t{sy} * width + sx) * 4;
          for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
      }
      std::uint8_t* q = out.data.data() + (std::size_t{y} * out.width + x) * 4;
      for (int k = 0; k < 4; ++k) q[k] = static_cast<std::uint8_t>(sum[k] / std::max<std::uint32_t>(n, 1));
    }
  }
  return out;
}

// A metafile image's straight RGBA pixels, premultiplied: (c × a + 127) / 255.
std::optional<SurfacePixels> prepare_image(const metafile::MetaItem::Image& image) {
  if (image.width < 1 || image.height < 1 || image.width > kMaxMetafileImageSide ||
      image.height > kMaxMetafileImageSide || image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> px = image.pixels;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>((px[i + k] * a + 127) / 255);
  }
  return to_surface(std::move(px), image.width, image.height);
}

std::shared_ptr<const PreparedMetafile> resolve_metafile(const std::string& name, const doc::SharedBytes& bytes) {
  auto& cache = metafile_cache();
  if (auto hit = cache.lookup(name, bytes)) return *hit;

  std::shared_ptr<const PreparedMetafile> result;
  std::uint64_t cost = bytes->size();
  auto parsed = metafile::parse_metafile(*bytes);
  if (parsed && std::isfinite(parsed->width) && std::isfinite(parsed->height) && parsed->width > 0 &&
      parsed->height > 0) {
    auto prepared = std::make_shared<PreparedMetafile>();
    prepared->picture = std::move(*parsed);
    prepared->images.resize(prepared->picture.items.size());
    for (std::size_t i = 0; i < prepared->picture.items.size(); ++i) {
      const auto& item = prepared->picture.items[i].value;
      if (const auto* image = std::get_if<metafile::MetaItem::Image>(&item)) {
        prepared->images[i] = prepare_image(*image);
        if (prepared->images[i]) cost += std::uint64_t{image->width} * image->height * 4;
      } else if (const auto* path = std::get_if<metafile::MetaItem::Path>(&item)) {
        cost += 28 * std::uint64_t{path->commands.size()};
      }
    }
    if (prepared->picture.cut_short) {
      // The one warning of a picture cut short: leaving out more for the budget adds none.
      prepared->over_budget_logged = true;
      log::warn(fmt::format("picture `{}` is a metafile with more points than are drawn; the rest is left out", name));
    }
    result = std::move(prepared);
  } else {
    log::warn(fmt::format("picture `{}` is a metafile that could not be read", name));
  }
  cache.store(name, bytes, result, cost);
  return result;
}

// Pictures of more pixels than kLargePicturePixels are decoded one at a time, and those of
// more than kReducedPixels are kept reduced to about kLargePicturePixels: a page never shows
// that much detail, and a few kilobytes of compressed rows cannot ask for gigabytes. A large
// PNG that is not interlaced is instead reduced while it is decoded, by the larger of that
// factor and the one that keeps kShownDetail pixels for each one shown, with little memory and
// so on every worker at once.
constexpr std::uint64_t kLargePicturePixels = 16'777'216;
constexpr std::uint64_t kReducedPixels = 67'108'864;
constexpr double kShownDetail = 2;

// What a PNG's header states; none for other formats (decoded as they come).
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool interlaced = false;
  std::uint64_t pixels() const { return std::uint64_t{width} * height; }
};

std::optional<PngHeader> png_header(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 29 || !std::equal(std::begin(kPng), std::end(kPng), b.begin())) return std::nullopt;
  const auto big32 = [&](std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  return PngHeader{big32(16), big32(20), b[28] != 0};
}

// The whole factor that keeps a large picture within kLargePicturePixels or so; 1 for others.
std::uint32_t memory_factor(std::uint64_t pixels) {
  if (pixels <= kReducedPixels) return 1;
  return static_cast<std::uint32_t>(
      std::ceil(std::sqrt(static_cast<double>(pixels) / static_cast<double>(kLargePicturePixels))));
}

// The largest whole factor that still leaves kShownDetail pixels for each one shown; 1 when
// the size shown is not known.
std::uint32_t shown_factor(const PngHeader& png, ShownSize shown) {
  if (shown.width == 0 || shown.height == 0) return 1;
  const double across = png.width / (kShownDetail * shown.width);
  const double down = png.height / (kShownDetail * shown.height);
  const double f = std::floor(std::min(across, down));
  return f >= 1 ? static_cast<std::uint32_t>(std::min<double>(f, kMaxPictureSide)) : 1;
}

// Premultiplied pixels reduced by a whole factor, each new pixel the mean of its block.
void reduce(PicturePixmap& p, std::uint32_t factor) {
  const std::uint32_t w = (p.width + factor - 1) / factor, h = (p.height + factor - 1) / factor;
  std::vector<std::uint8_t> out(std::size_t{w} * h * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t sum[4] = {0, 0, 0, 0};
      std::uint32_t n = 0;
      for (std::uint32_t sy = y * factor; sy < std::min(p.height, (y + 1) * factor); ++sy) {
        const std::uint8_t* row = p.data.data() + (std::size_t{sy} * p.width) * 4;
        for (std::uint32_t sx = x * factor; sx < std::min(p.width, (x + 1) * factor); ++sx, ++n) {
          for (int k = 0; k < 4; ++k) sum[k] += row[std::size_t{sx} * 4 + k];
        }
      }
      for (int k = 0; k < 4; ++k) out[(std::size_t{y} * w + x) * 4 + k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
    }
  }
  p.data = std::move(out);
  p.width = w;
  p.height = h;
}

// The picture decoded whole, one large picture at a time, and reduced when it is very large.
std::optional<PicturePixmap> decode_whole(std::span<const std::uint8_t> bytes, std::optional<PngHeader> png) {
  static std::mutex large_decode;
  std::unique_lock<std::mutex> one_at_a_time(large_decode, std::defer_lock);
  if (png && png->pixels() > kLargePicturePixels) one_at_a_time.lock();
  std::optional<PicturePixmap> decoded = decode_picture(bytes);
  if (decoded) {
    const std::uint32_t factor = memory_factor(std::uint64_t{decoded->width} * decoded->height);
    if (factor > 1) reduce(*decoded, factor);
  }
  return decoded;
}

std::shared_ptr<const SurfacePixels> resolve_raster(const std::string& name, const doc::SharedBytes& bytes,
                                                    ShownSize shown) {
  const std::optional<PngHeader> png = png_header(*bytes);
  const bool streamed = png && !png->interlaced && png->pixels() > kLargePicturePixels;
  const std::uint32_t factor = streamed ? std::max(memory_factor(png->pixels()), shown_factor(*png, shown)) : 1;
  auto& cache = raster_cache();
  if (auto hit = cache.lookup(name, bytes, streamed ? factor : kAnyFactor)) return *hit;

  std::shared_ptr<const SurfacePixels> result;
  std::uint64_t cost = bytes->size();
  if (auto decoded = streamed ? decode_png_reduced(*bytes, factor) : decode_whole(*bytes, png)) {
    cost += std::uint64_t{decoded->width} * decoded->height * 4;
    result = std::make_shared<const SurfacePixels>(
        to_surface(std::move(decoded->data), decoded->width, decoded->height));
  }
  cache.store(name, bytes, result, cost, factor);
  return result;
}

// ---- Drawing ----

// An opacity layer for opacities below 1; none for 1 or more and for values that are not
// finite.
class OpacityLayer {
 public:
  OpacityLayer(cairo_t* cr, float opacity) : cr_(cr) {
    if (std::isfinite(opacity) && std::max(opacity, 0.0f) < 1) {
      alpha_ = opacity_alpha(opacity) / 255.0;
      cairo_push_group(cr_);
    }
  }
  ~OpacityLayer() {
    if (alpha_ < 0) return;
    cairo_pop_group_to_source(cr_);
    cairo_identity_matrix(cr_);
    cairo_paint_with_alpha(cr_, alpha_);
  }
  OpacityLayer(const OpacityLayer&) = delete;
  OpacityLayer& operator=(const OpacityLayer&) = delete;

 private:
  cairo_t* cr_;
  double alpha_ = -1;
};

// Fills the rectangle (x0, y0)–(x1, y1) of item space with the pixels, which are stretched
// by the paint transform (pixel space to item space).
void fill_with_pixels(cairo_t* cr, const SurfacePixels& px, const Transform& paint, double x0, double y0,
                      double x1, double y1) {
  // cairo's pattern matrix maps item space to pixel space.
  if (!usable(paint)) return;
  const Transform to_pixels = paint.inverse();
  if (!usable(to_pixels)) return;
  const Surface surface = Surface::wrap(px);
  if (!surface) return;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
  {
    const cairo_matrix_t m = to_cairo(to_pixels);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, pattern);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    // Let go of the pixels: the context must not keep a source over memory it does not own.
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
  cairo_pattern_destroy(pattern);
}

void draw_raster(cairo_t* cr, const SurfacePixels& px, const Picture& item) {
  auto crop = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.95f) : 0.0f; };
  const double left = crop(item.crop[0]), top = crop(item.crop[1]);
  const double right = crop(item.crop[2]), bottom = crop(item.crop[3]);
  const double pw = std::max<std::uint32_t>(px.width, 1), ph = std::max<std::uint32_t>(px.height, 1);
  const double sx = item.width / (std::max(1 - left - right, 0.05) * pw);
  const double sy = item.height / (std::max(1 - top - bottom, 0.05) * ph);
  const Transform paint{sx, 0, 0, sy, item.x - left * pw * sx, item.y - top * ph * sy};
  fill_with_pixels(cr, px, paint, item.x, item.y, double{item.x} + item.width, double{item.y} + item.height);
}

void set_rgba(cairo_t* cr, metafile::Rgba c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// How many of the path's elements fit the budget, which shrinks by their work: each element
// costs once per band, plus the device rows its edge crosses inside y0..y1 (user units,
// `scale` device pixels each) for a fill, and twice those widened by the width for a stroke.
// A curve counts by its control points.
std::size_t elements_within(const metafile::BezPath& path, double y0, double y1, double scale, double bands,
                            bool fill, double stroke, double& budget) {
  const auto rows = [&](double lo, double hi) {
    lo = std::max(lo, y0);
    hi = std::min(hi, y1);
    return (hi > lo ? (hi - lo) * scale : 0) + 1;
  };
  double last = 0;
  std::size_t n = 0;
  for (; n < path.els.size(); ++n) {
    using Kind = metafile::BezEl::Kind;
    const metafile::BezEl& el = path.els[n];
    double work = bands;
    const int points = el.kind == Kind::CubicTo ? 3 : el.kind == Kind::Close ? 0 : 1;
    if (el.kind != Kind::MoveTo && el.kind != Kind::Close) {
      double lo = last, hi = last;
      for (int i = 0; i < points; ++i) {
        lo = std::min(lo, el.p[i].y);
        hi = std::max(hi, el.p[i].y);
      }
      if (fill) work += rows(lo, hi);
      if (stroke > 0) work += 2 * rows(lo - stroke / 2, hi + stroke / 2);
    }
    if (work > budget) break;
    budget -= work;
    if (points > 0) last = el.p[points - 1].y;
  }
  return n;
}

// The rasteriser's work for a path grows with its elements, once per band of rows the page is
// drawn in, and with the device rows its edges cross. A metafile's paths are drawn while their
// work fits the budget, counted over the whole picture so that every band draws the same
// paths: a picture of a few kilobytes with long crossing edges stops there instead of costing
// seconds, and ordinary pictures stay far below it. One unit costs the rasteriser about 70 to
// 150 ns (an edge's row is sampled many times over for its coverage), so a picture takes at
// most a few tenths of a second.
constexpr double kMetafileWork = 4e6;
constexpr double kBandRowsHint = 64;

void draw_metafile(cairo_t* cr, const PreparedMetafile& mf, const Picture& item, const Transform& t) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, item.x, item.y, item.width, item.height);
  cairo_clip(cr);

  const double x1 = double{item.x} + item.width, y1 = double{item.y} + item.height;
  const auto placed = metafile::place_metafile(mf.picture, item.x, item.y, x1, y1,
                                               metafile::Crop{item.crop[0], item.crop[1], item.crop[2], item.crop[3]});
  // One device pixel in item units: hairlines show as one pixel.
  const double mean = (std::hypot(t.a, t.b) + std::hypot(t.c, t.d)) / 2;
  const double pixel = std::isfinite(mean) && mean > 1e-9 ? 1 / mean : 1;
  const double device_rows = std::min<double>(item.height / pixel, 1e9);
  const double bands = std::floor(device_rows / kBandRowsHint) + 1;
  double budget = kMetafileWork;

  for (const metafile::PlacedItem& p : placed) {
    if (const auto* image = std::get_if<metafile::PlacedImage>(&p)) {
      if (image->index >= mf.images.size() || !mf.images[image->index]) continue;
      const SurfacePixels& px = *mf.images[image->index];
      const double pw = std::max<std::uint32_t>(px.width, 1), ph = std::max<std::uint32_t>(px.height, 1);
      const Transform paint{(image->x1 - image->x0) / pw, 0, 0, (image->y1 - image->y0) / ph, image->x0, image->y0};
      fill_with_pixels(cr, px, paint, image->x0, image->y0, image->x1, image->y1);
      continue;
    }
    const auto& path = std::get<metafile::PlacedPath>(p);
    const double stroke_width =
        path.stroke ? std::min(std::isfinite(path.stroke->width) ? std::max(path.stroke->width, pixel) : pixel,
                               kMaxStrokeWidth)
                    : 0;
    const std::size_t fits =
        elements_within(path.path, item.y, y1, 1 / pixel, bands, path.fill, stroke_width, budget);
    const bool whole = fits == path.path.els.size();
    if (!whole && !mf.over_budget_logged.exchange(true)) {
      log::warn(fmt::format("picture `{}` asks more of the rasteriser than a picture may; the rest is left out",
                            item.media));
    }
    if (whole ? !append_path(cr, path.path)
              : !append_path(cr, metafile::BezPath{{path.path.els.begin(), path.path.els.begin() + fits}})) {
      if (!whole) break;
      continue;
    }
    if (path.fill) {
      set_rgba(cr, path.fill_color);
      cairo_set_fill_rule(cr, path.even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_fill_preserve(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    if (path.stroke) {
      set_default_stroke(cr, stroke_width);
      set_rgba(cr, path.stroke->color);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    if (!whole) break;
  }
  cairo_restore(cr);
}

}  // namespace

ShownSize shown_size(const Picture& item, const Transform& transform) {
  // As draw_raster crops: the shown part is what the crop leaves of the whole.
  auto crop = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.95f) : 0.0f; };
  const double kept_x = std::max(1.0 - crop(item.crop[0]) - crop(item.crop[2]), 0.05);
  const double kept_y = std::max(1.0 - crop(item.crop[1]) - crop(item.crop[3]), 0.05);
  const auto side = [](double v) -> std::uint32_t {
    return std::isfinite(v) && v > 0 ? static_cast<std::uint32_t>(std::ceil(std::min(v, 1e6))) : 0;
  };
  const ShownSize out{side(std::abs(item.width) * std::hypot(transform.a, transform.b) / kept_x),
                      side(std::abs(item.height) * std::hypot(transform.c, transform.d) / kept_y)};
  return out.width == 0 || out.height == 0 ? ShownSize{} : out;
}

ResolvedPicture resolve_picture(const doc::Document& document, const std::string& media, ShownSize shown) {
  ResolvedPicture out;
  const auto it = document.media.find(media);
  if (it == document.media.end() || !it->second) return out;
  const doc::SharedBytes& bytes = it->second;
  try {
    if (metafile::is_metafile(*bytes)) {
      out.metafile = resolve_metafile(media, bytes);
      if (out.metafile) return out;
    }
    out.raster = resolve_raster(media, bytes, shown);
  } catch (...) {  // out of memory: the placeholder
    out = {};
  }
  return out;
}

namespace {

// Whether pixels resolved for `had` serve a picture shown at `wanted` (unknown sizes ask for
// every pixel).
bool covers(ShownSize had, ShownSize wanted) {
  if (had.width == 0) return true;
  return wanted.width != 0 && had.width >= wanted.width && had.height >= wanted.height;
}

ShownSize larger(ShownSize a, ShownSize b) {
  if (a.width == 0 || b.width == 0) return {};
  return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

}  // namespace

ResolvedPicture PictureMemo::resolve(const doc::Document& document, const std::string& media, ShownSize shown) {
  std::shared_ptr<Slot> slot;
  {
    std::lock_guard lock(mutex_);
    auto& s = slots_[media];
    if (!s) s = std::make_shared<Slot>();
    slot = s;
  }
  std::lock_guard lock(slot->mutex);
  if (!slot->done || !covers(slot->shown, shown)) {
    slot->shown = slot->done ? larger(slot->shown, shown) : shown;
    slot->picture = resolve_picture(document, media, slot->shown);
    slot->done = true;
  }
  return slot->picture;
}

void PictureMemo::prepare(const doc::Document& document, const layout::DisplayList& items, const Transform& transform,
                          const Rect& cull, double top, double bottom) {
  // Each media name with the largest size it is shown at, in the order first met.
  std::vector<std::pair<const std::string*, ShownSize>> wanted;
  std::unordered_map<std::string_view, std::size_t> index;
  const auto add = [&](const Picture& p) {
    const double x1 = double{p.x} + p.width, y1 = double{p.y} + p.height;
    if (!cull.meets(p.x, p.y, x1, y1)) return;
    const Rect device = Rect{std::min<double>(p.x, x1), std::min<double>(p.y, y1), std::max<double>(p.x, x1),
                             std::max<double>(p.y, y1)}
                            .mapped(transform);
    if (!(device.y1 >= top && device.y0 <= bottom)) return;
    const ShownSize shown = shown_size(p, transform);
    const auto [it, fresh] = index.emplace(p.media, wanted.size());
    if (fresh) {
      wanted.emplace_back(&p.media, shown);
    } else {
      wanted[it->second].second = larger(wanted[it->second].second, shown);
    }
  };
  for (const layout::DisplayItem& item : items) {
    if (const auto* p = std::get_if<Picture>(&item.value)) add(*p);
    // A figure's items stand where the page's do; other groups move theirs and are left to
    // the bands that draw them.
    if (const auto* figure = std::get_if<layout::DisplayItem::FigureGroup>(&item.value)) {
      for (const layout::DisplayItem& child : figure->items) {
        if (const auto* p = std::get_if<Picture>(&child.value)) add(*p);
      }
    }
  }
  if (wanted.empty()) return;
  run_tasks(wanted.size(), [&](std::size_t i) {
    resolve(document, *wanted[i].first, wanted[i].second);
    return true;
  });
}

void paint_picture(Canvas& canvas, const doc::Document& document, const Picture& item, const Transform& transform,
                   const layout::PaintOptions& options) {
  cairo_t* cr = canvas.cr;
  if (!set_transform(cr, transform)) return;
  const ShownSize shown = shown_size(item, transform);
  const ResolvedPicture picture = canvas.pictures ? canvas.pictures->resolve(document, item.media, shown)
                                                  : resolve_picture(document, item.media, shown);
  if (picture.metafile || picture.raster) {
    OpacityLayer layer(cr, item.alpha);
    if (picture.metafile) {
      draw_metafile(cr, *picture.metafile, item, transform);
    } else {
      draw_raster(cr, *picture.raster, item);
    }
    return;
  }
  set_color(cr, options.adjust_color(kPlaceholderColor), 255);
  cairo_new_path(cr);
  cairo_rectangle(cr, item.x, item.y, item.width, item.height);
  cairo_fill(cr);
}

void drop_unheld_pictures() {
  metafile_cache().drop_unheld();
  raster_cache().drop_unheld();
}

PictureCacheStats picture_cache_stats() {
  PictureCacheStats s;
  std::tie(s.metafile_entries, s.metafile_cost) = metafile_cache().stats();
  std::tie(s.picture_entries, s.picture_cost) = raster_cache().stats();
  return s;
}

}  // namespace render
