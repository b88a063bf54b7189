/*
 * Paints glyphs by blending cached coverage masks straight into the pixels of a cairo image
 * surface. draw rounds the origin to a quarter-pixel phase, looks the mask up in a cache shared by
 * the whole process, and has make_mask render it through cairo on a miss. Masks hold coverage but
 * no colour, so one serves every colour and opacity. for_context flushes the surface before taking
 * its pixel pointer and the destructor marks it dirty, so cairo should not draw on it in between.
 */
#include "render/glyph_masks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "render/cairo_util.h"

namespace render {
namespace {

// Positions are kept to a quarter of a pixel in each direction.
constexpr int kPhases = 4;
// Glyphs whose mask would be larger than this are filled as outlines.
constexpr std::uint64_t kMaxMaskPixels = 256 * 256;
// The cache is emptied when it would hold more than this.
constexpr std::size_t kMaxEntries = 20'000;
// 48 MiB, counting coverage bytes only, not the map's own overhead.
constexpr std::size_t kMaxBytes = 48u << 20;

// Whatever changes a mask's pixels has to be part of this key, and of both the comparison and the
// hash below.
struct Key {
  std::uint32_t face = 0;
  std::uint32_t glyph = 0;
  float shape[4] = {};
  float bold_width = 0;  // 0 without synthetic bold
  std::uint8_t phase_x = 0;
  std::uint8_t phase_y = 0;

  // Floats are compared by their bits to agree with KeyHash. With ==, 0 and -0 would be equal yet
  // hash differently, and a NaN would never match its own entry.
  friend bool operator==(const Key& a, const Key& b) {
    return a.face == b.face && a.glyph == b.glyph && a.phase_x == b.phase_x && a.phase_y == b.phase_y &&
           std::memcmp(a.shape, b.shape, sizeof a.shape) == 0 &&
           std::bit_cast<std::uint32_t>(a.bold_width) == std::bit_cast<std::uint32_t>(b.bold_width);
  }
};

struct KeyHash {
  std::size_t operator()(const Key& k) const noexcept {
    std::uint64_t h = (std::uint64_t{k.face} << 32) ^ k.glyph;
    auto mix = [&h](std::uint64_t v) {
      h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    };
    for (float v : k.shape) mix(std::bit_cast<std::uint32_t>(v));
    mix(std::bit_cast<std::uint32_t>(k.bold_width));
    mix((std::uint64_t{k.phase_x} << 8) | k.phase_y);
    return static_cast<std::size_t>(h);
  }
};

// Lookups share the lock and stores take it alone. Masks are handed out as shared pointers, so one
// still being painted survives a clear by another thread.
class MaskCache {
 public:
  std::shared_ptr<const GlyphMask> find(const Key& key) const {
    std::shared_lock lock(mutex_);
    const auto it = masks_.find(key);
    return it == masks_.end() ? nullptr : it->second;
  }
  void store(const Key& key, std::shared_ptr<const GlyphMask> mask) {
    std::unique_lock lock(mutex_);
    // Everything goes at once; there is no order of use to keep. This reads the mask's size, so
    // mask must not be null.
    if (masks_.size() >= kMaxEntries || bytes_ + mask->coverage.size() > kMaxBytes) {
      masks_.clear();
      bytes_ = 0;
    }
    // Two threads may render the same mask at once. The first stored stays, and bytes_ grows only
    // for that one, so it remains the sum of the stored sizes.
    const auto [it, fresh] = masks_.try_emplace(key, std::move(mask));
    if (fresh) bytes_ += it->second->coverage.size();
  }
  std::pair<std::size_t, std::size_t> size() const {
    std::shared_lock lock(mutex_);
    return {masks_.size(), bytes_};
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<Key, std::shared_ptr<const GlyphMask>, KeyHash> masks_;
  std::size_t bytes_ = 0;
};

MaskCache& cache() {
  static MaskCache c;
  return c;
}

// Fills the outline (and strokes it for bold) into a fresh mask; null when it is too large or
// cannot be made. (fx, fy) is the origin's position inside its pixel.
std::shared_ptr<const GlyphMask> make_mask(const GlyphShape& outline, const Transform& shape, double fx, double fy,
                                           double bold_width) {
  // Requires outline.box to be set; draw returns early when it is not.
  const fonts::fontdb::OutlineBox& b = *outline.box;
  const double reach = bold_width / 2;
  const Rect box = Rect{b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach}.mapped(shape);
  if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1)) {
    return nullptr;
  }
  // Rounds outwards and adds a spare pixel on each side. A box from -0.3 to 5.2 with fx 0.125
  // gives left -2 and right 7, so 9 columns.
  const double left = std::floor(box.x0 + fx) - 1, top = std::floor(box.y0 + fy) - 1;
  const double right = std::ceil(box.x1 + fx) + 1, bottom = std::ceil(box.y1 + fy) + 1;
  // Tested as doubles, before the casts below, because a huge box would not fit an int.
  if ((right - left) * (bottom - top) > static_cast<double>(kMaxMaskPixels)) return nullptr;
  const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  // Puts the glyph origin at (fx - left, fy - top), so that mask pixel (0, 0) lies left and top
  // pixels away from the origin's pixel.
  const Transform placed{shape.a, shape.b, shape.c, shape.d, fx - left, fy - top};
  bool drawn = set_transform(cr, placed);
  if (drawn) {
    append_outline(cr, *outline.outline);
    if (bold_width > 0) {
      // Keeps the path, which the stroke below needs again; a plain fill would clear it.
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, bold_width);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      cairo_set_miter_limit(cr, 4);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
    // A cairo context keeps its first error, so one check covers all the drawing above.
    drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  std::shared_ptr<GlyphMask> mask;
  if (drawn) {
    mask = std::make_shared<GlyphMask>();
    mask->left = static_cast<std::int32_t>(left);
    mask->top = static_cast<std::int32_t>(top);
    mask->width = static_cast<std::uint32_t>(w);
    mask->height = static_cast<std::uint32_t>(h);
    mask->coverage.resize(std::size_t{mask->width} * mask->height);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cairo may pad its rows to the stride while coverage is packed to the width, hence the copy
    // row by row.
    for (int y = 0; y < h; ++y) std::memcpy(mask->coverage.data() + std::size_t(y) * w, src + y * stride, w);
  }
  cairo_surface_destroy(surface);
  return mask;
}

// x × y / 255, rounded, for bytes.
inline unsigned mul255(unsigned x, unsigned y) {
  const unsigned t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

std::unique_ptr<GlyphMasks> GlyphMasks::for_context(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  // While a group is pushed, drawing belongs to the group's surface and not to the target, so
  // direct painting is refused.
  if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return nullptr;
  }
  cairo_surface_flush(target);
  std::unique_ptr<GlyphMasks> m(new GlyphMasks);
  // cairo_get_target adds no reference, so the surface must outlive this object. It is set before
  // the null check below because the destructor uses it.
  m->surface_ = target;
  m->data_ = cairo_image_surface_get_data(target);
  m->stride_ = cairo_image_surface_get_stride(target);
  m->width_ = cairo_image_surface_get_width(target);
  m->height_ = cairo_image_surface_get_height(target);
  cairo_surface_get_device_offset(target, &m->offset_x_, &m->offset_y_);
  if (!m->data_) return nullptr;
  return m;
}

GlyphMasks::~GlyphMasks() { cairo_surface_mark_dirty(surface_); }

// False means that no mask could be made and nothing was painted. True may also mean there was
// nothing to paint: no outline box, or an origin too far away.
bool GlyphMasks::draw(const fonts::fontdb::Face& face, std::uint32_t glyph, const GlyphShape& outline,
                      const Transform& shape, double x, double y, bool bold, double bold_width, std::uint8_t r,
                      std::uint8_t g, std::uint8_t b, std::uint8_t alpha) {
  if (!outline.box) return true;
  // The origin in the surface's pixels.
  const double sx = x + offset_x_, sy = y + offset_y_;
  // Written as a negation so that a NaN origin ends here too; the limit also keeps the later
  // integer casts in range.
  if (!(std::abs(sx) < 1e9 && std::abs(sy) < 1e9)) return true;
  const double ix = std::floor(sx), iy = std::floor(sy);
  // For sx = 10.6, ix is 10 and the phase is 2, from 0.6 × 4 = 2.4. The cap matters for a tiny
  // negative sx, whose fraction can round up to 1.
  const int px = std::min(kPhases - 1, static_cast<int>((sx - ix) * kPhases));
  const int py = std::min(kPhases - 1, static_cast<int>((sy - iy) * kPhases));

  Key key;
  key.face = face.id;
  key.glyph = glyph;
  key.shape[0] = static_cast<float>(shape.a);
  key.shape[1] = static_cast<float>(shape.b);
  key.shape[2] = static_cast<float>(shape.c);
  key.shape[3] = static_cast<float>(shape.d);
  key.bold_width = bold ? static_cast<float>(bold_width) : 0.0f;
  key.phase_x = static_cast<std::uint8_t>(px);
  key.phase_y = static_cast<std::uint8_t>(py);
  std::shared_ptr<const GlyphMask> mask = cache().find(key);
  if (!mask) {
    // Renders at the middle of the phase: phase 2 puts the origin at 0.625, so a glyph is at most
    // an eighth of a pixel off in each direction.
    mask = make_mask(outline, shape, (px + 0.5) / kPhases, (py + 0.5) / kPhases, key.bold_width);
    if (!mask) return false;
    cache().store(key, mask);
  }

  const std::int64_t left = static_cast<std::int64_t>(ix) + mask->left;
  const std::int64_t top = static_cast<std::int64_t>(iy) + mask->top;
  // Clips the mask to the surface; a glyph wholly outside leaves an empty range and the loops do
  // nothing.
  const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min<std::int64_t>(left + mask->width, width_);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min<std::int64_t>(top + mask->height, height_);
  for (std::int64_t row = y0; row < y1; ++row) {
    // Shifted by left so that cov can be indexed by the surface column.
    const std::uint8_t* cov = mask->coverage.data() + (row - top) * mask->width - left;
    auto* dst = reinterpret_cast<std::uint32_t*>(data_ + row * stride_);
    for (std::int64_t col = x0; col < x1; ++col) {
      const unsigned c = cov[col];
      if (c == 0) continue;
      const unsigned a = alpha == 255 ? c : mul255(c, alpha);
      const std::uint32_t d = dst[col];
      if (a == 255) {
        dst[col] = 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
        continue;
      }
      const unsigned keep = 255 - a;
      const unsigned da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
      // Source-over on premultiplied pixels; r, g and b come in straight and are multiplied by a
      // here. Each sum is at most a + keep = 255, so no channel carries into the next.
      dst[col] = ((a + mul255(da, keep)) << 24) | ((mul255(r, a) + mul255(dr, keep)) << 16) |
                 ((mul255(g, a) + mul255(dg, keep)) << 8) | (mul255(b, a) + mul255(db, keep));
    }
  }
  return true;
}

std::pair<std::size_t, std::size_t> glyph_mask_cache_size() { return cache().size(); }

}  // namespace render
