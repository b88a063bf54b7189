#include "render/page.h"

#include <cairo.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "fonts/fontdb.h"
#include "layout/paint/page.h"
#include "render/cairo_util.h"
#include "render/glyphs.h"
#include "render/log.h"
#include "render/painter.h"
#include "render/picture.h"
#include "render/workers.h"

namespace render {
namespace {

// Items reach at most this far (points) beyond their anchors and still get drawn.
constexpr double kCullMargin = 40;
// Pixmaps smaller than this are drawn on the calling thread in one band.
constexpr std::uint64_t kSerialPixels = 256 * 256;
// Rows of one band: short enough to spread a page over the workers, tall enough that the
// per-band walk of the display list stays small against its drawing.
constexpr std::uint32_t kBandRows = 64;

// ---- Watermark ----

struct WatermarkGlyph {
  std::uint32_t glyph = 0;
  double advance = 0;  // font units
};

struct Watermark {
  const fonts::fontdb::Face* face = nullptr;
  std::vector<WatermarkGlyph> glyphs;
  double units = 1;  // per em, at least 1
  double size = 0;   // points
  double cos = 1, sin = 0;
  PointD start;  // baseline start on the page
  doc::Rgb color;
  std::uint8_t alpha = 255;
};

std::optional<Watermark> prepare_watermark(const doc::Watermark& mark, float page_width, float page_height,
                                           const layout::PaintOptions& options) {
  Watermark w;
  w.face = fonts::fontdb::resolve_family(mark.font, false, false).face;
  if (!w.face || mark.text.empty()) return std::nullopt;

  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, mark.text.data(), static_cast<int>(std::min<std::size_t>(mark.text.size(), 1 << 20)), 0,
                     -1);
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_shape(w.face->shaper_font(), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  int x_scale = 0, y_scale = 0;
  hb_font_get_scale(w.face->shaper_font(), &x_scale, &y_scale);
  w.units = w.face->units_per_em > 1 ? w.face->units_per_em : 1;
  // Advances in font units, whatever scale the shaper's font was given.
  const double to_units = x_scale != 0 ? w.face->units_per_em / x_scale : 1;
  double total = 0;
  w.glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const double advance = pos[i].x_advance * to_units;
    w.glyphs.push_back({info[i].codepoint, advance});
    total += advance;
  }
  hb_buffer_destroy(buffer);

  const double ems = total / w.units;
  if (!(ems > 0)) return std::nullopt;
  const double width = page_width, height = std::min(page_height, 2000.0f);
  double theta = 0;
  if (mark.diagonal) {
    w.size = std::min(std::sqrt(width * width + height * height) * 0.5 / ems, 200.0);
    theta = -std::atan(height / std::max(width, 1.0));
  } else {
    w.size = std::min(width * 0.5 / ems, 200.0);
  }
  if (!std::isfinite(w.size) || !std::isfinite(theta)) return std::nullopt;
  w.cos = std::cos(theta);
  w.sin = std::sin(theta);
  const double u = -0.5 * ems * w.size, v = 0.35 * w.size;
  w.start = {width / 2 + u * w.cos - v * w.sin, height / 2 + u * w.sin + v * w.cos};
  w.color = options.adjust_color(mark.color);
  w.alpha = mark.semitransparent ? 89 : 204;
  return w;
}

void draw_watermark(Canvas& canvas, const Watermark& w, const Transform& page) {
  cairo_t* cr = canvas.cr;
  set_color(cr, w.color, w.alpha);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  const double k = w.size / w.units;
  const Transform turn_scale{w.cos * k, w.sin * k, -w.sin * k, w.cos * k, 0, 0};
  double pen = 0;
  GlyphShape spare;
  for (const WatermarkGlyph& g : w.glyphs) {
    const Transform m =
        page.then_inner(Transform::translate(w.start.x + pen * w.cos, w.start.y + pen * w.sin)).then_inner(turn_scale);
    pen += g.advance * k;
    const GlyphShape& shape = lookup_glyph(canvas.glyphs, *w.face, g.glyph, spare);
    if (!shape.box || !set_transform(cr, m)) continue;
    cairo_new_path(cr);
    append_outline(cr, *shape.outline);
    cairo_fill(cr);
  }
}

// ---- Bands ----

// cairo's 32-bit pixel of an opaque colour.
std::uint32_t native_pixel(doc::Rgb c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// cairo's native ARGB words to RGBA bytes, in place: little-endian ARGB words are the bytes
// B, G, R, A, so the first and third bytes swap.
[[gnu::optimize("tree-vectorize")]] void to_rgba(std::uint8_t* bytes, std::size_t pixels) {
  auto* words = reinterpret_cast<std::uint32_t*>(bytes);  // rows of cairo pixels: 4-aligned
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t p = words[i];
    words[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}

[[gnu::optimize("tree-vectorize")]] void fill_pixels(std::uint8_t* bytes, std::size_t pixels, std::uint32_t value) {
  std::fill_n(reinterpret_cast<std::uint32_t*>(bytes), pixels, value);
}

struct Job {
  const doc::Document& document;
  const layout::DisplayList& items;
  const Transform& transform;
  const layout::PaintOptions& options;
  Rect cull;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t page_pixel = 0;
  const GlyphOutlines* glyphs = nullptr;
  PictureMemo* pictures = nullptr;
  const Watermark* watermark = nullptr;
  // Per top-level item, the device box of a glyph run (empty for other items); a run that
  // draws nothing has a box that meets no band.
  std::vector<std::optional<Rect>> run_bounds;
  std::uint8_t* data = nullptr;  // the pixels of rows [first_row, end_row)
  std::uint32_t first_row = 0;
  std::uint32_t end_row = 0;
};

// Draws rows [y0, y1); false when the band could not be drawn (out of memory).
bool draw_band(const Job& job, std::uint32_t y0, std::uint32_t y1) {
  const std::size_t stride = std::size_t{job.width} * 4;
  std::uint8_t* rows = job.data + stride * (y0 - job.first_row);
  const std::size_t pixels = std::size_t{job.width} * (y1 - y0);
  fill_pixels(rows, pixels, job.page_pixel);

  cairo_surface_t* surface = cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_ARGB32, static_cast<int>(job.width),
                                                                 static_cast<int>(y1 - y0), static_cast<int>(stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    to_rgba(rows, pixels);
    return false;
  }
  cairo_surface_set_device_offset(surface, 0, -static_cast<double>(y0));
  Canvas canvas{cairo_create(surface), Rect{0, static_cast<double>(y0), static_cast<double>(job.width),
                                            static_cast<double>(y1)},
                job.glyphs, job.pictures};
  bool ok = true;
  try {
    if (job.watermark) draw_watermark(canvas, *job.watermark, job.transform);
    const Rect band = canvas.device.grown(2);
    for (std::size_t i = 0; i < job.items.size(); ++i) {
      if (const auto& b = job.run_bounds[i]; b && !band.meets(b->x0, b->y0, b->x1, b->y1)) continue;
      paint_item(canvas, job.document, job.items[i], job.transform, job.cull, job.options);
      if (cairo_status(canvas.cr) != CAIRO_STATUS_SUCCESS) {
        // An item the rasteriser refused: later items get a fresh context.
        cairo_destroy(canvas.cr);
        canvas.cr = cairo_create(surface);
      }
    }
  } catch (...) {
    ok = false;
  }
  cairo_destroy(canvas.cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  to_rgba(rows, pixels);
  return ok;
}

// Whether a pixmap of this size is drawn as one band on the calling thread.
bool drawn_whole(std::uint32_t width, std::uint32_t height) { return std::uint64_t{width} * height <= kSerialPixels; }

// Draws every band of the job's rows, spread over the worker pool: the page's bands cut to
// those rows.
void draw_bands(const Job& job) {
  const bool whole = drawn_whole(job.width, job.height);
  const std::uint32_t first = whole ? 0 : job.first_row / kBandRows;
  const std::uint32_t bands = whole ? 1 : (job.end_row + kBandRows - 1) / kBandRows - first;
  const bool drawn = run_tasks(bands, [&](std::size_t b) {
    if (whole) return draw_band(job, job.first_row, job.end_row);
    const std::uint32_t y0 = std::max(job.first_row, (first + static_cast<std::uint32_t>(b)) * kBandRows);
    const std::uint32_t y1 = std::min(job.end_row, (first + static_cast<std::uint32_t>(b) + 1) * kBandRows);
    return draw_band(job, y0, y1);
  });
  if (!drawn) log::error("page band could not be drawn");
}

std::uint32_t clamp_side(std::uint32_t n) { return std::clamp<std::uint32_t>(n, 1, kMaxPixmapSide); }

// f32 to an unsigned 32-bit count with saturation: negative or not a number gives 0.
std::uint32_t saturate(float v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

}  // namespace

PagePixmap render_page(const doc::Document& document, const PageContent& page, std::uint32_t width,
                       std::uint32_t height, const Transform& transform, const layout::PaintOptions& options) {
  return render_page_rows(document, page, width, height, transform, options, PageRows{0, clamp_side(height)});
}

PagePixmap render_page_rows(const doc::Document& document, const PageContent& page, std::uint32_t width,
                            std::uint32_t height, const Transform& transform, const layout::PaintOptions& options,
                            PageRows rows) {
  width = clamp_side(width);
  height = clamp_side(height);
  rows.top = std::min(rows.top, height - 1);
  rows.bottom = std::clamp(rows.bottom, rows.top + 1, height);
  // A page drawn as one band is drawn whole: its rows alone would be another band.
  if (drawn_whole(width, height)) rows = PageRows{0, height};
  const doc::Rgb page_color = options.adjust_color(document.settings.pageColor.value_or(options.page_color));

  PagePixmap out;
  try {
    out.data.resize(std::size_t{width} * (rows.bottom - rows.top) * 4);
    out.width = width;
    out.height = rows.bottom - rows.top;

    // The culling rectangle: the pixmap in page points, grown by the margin.
    const Rect cull = Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}
                          .mapped(transform.inverse())
                          .grown(kCullMargin);
    Job job{document, page.items, transform, options, cull,    width, height, native_pixel(page_color),
            nullptr,  nullptr,    nullptr,   {},      out.data.data()};

    GlyphOutlines glyphs;
    glyphs.add_list(page.items);
    std::optional<Watermark> watermark;
    if (document.settings.watermark) {
      watermark = prepare_watermark(*document.settings.watermark, page.width, page.height, options);
      if (watermark) {
        for (const WatermarkGlyph& g : watermark->glyphs) glyphs.add(*watermark->face, g.glyph);
      }
    }
    job.run_bounds.resize(page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i) {
      if (const auto* run = std::get_if<layout::DisplayItem::GlyphRun>(&page.items[i].value)) {
        // A run without glyphs gets an empty box far away.
        job.run_bounds[i] = run_device_bounds(*run, transform, glyphs).value_or(Rect{-1e300, -1e300, -1e300, -1e300});
      }
    }
    // The pictures first, side by side on the workers, rather than each by the first band
    // that meets it while the others wait.
    PictureMemo pictures;
    pictures.prepare(document, page.items, transform, cull, rows.top, rows.bottom);
    job.glyphs = &glyphs;
    job.pictures = &pictures;
    job.watermark = watermark ? &*watermark : nullptr;
    job.first_row = rows.top;
    job.end_row = rows.bottom;
    draw_bands(job);
  } catch (...) {
    // Out of memory before the bands: a one-pixel page.
    log::error("page pixmap could not be allocated");
    out.width = out.height = 1;
    out.data = {page_color.r, page_color.g, page_color.b, 255};
  }
  return out;
}

namespace {

// The page-point rows [top, bottom) an item may draw into, with room for what reaches past its
// anchors (ascenders and descenders, strokes, the waves of a wavy line); none when that is not
// known.
std::optional<std::pair<double, double>> item_rows(const layout::DisplayItem& item) {
  using DI = layout::DisplayItem;
  const auto text_rows = [](double baseline, double size) {
    return std::pair{baseline - 2 * size, baseline + size};
  };
  const auto stroked = [](std::span<const layout::Point> points, double reach) -> std::optional<std::pair<double, double>> {
    if (points.empty()) return std::pair{0.0, 0.0};
    double top = points.front().y, bottom = top;
    for (const layout::Point& p : points) {
      top = std::min<double>(top, p.y);
      bottom = std::max<double>(bottom, p.y);
    }
    return std::pair{top - reach, bottom + reach};
  };
  return std::visit(
      [&](const auto& v) -> std::optional<std::pair<double, double>> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, DI::GlyphRun>) {
          if (v.glyphs.empty()) return std::pair{0.0, 0.0};
          double top = v.glyphs.front().y, bottom = top;
          for (const layout::PlacedGlyph& g : v.glyphs) {
            top = std::min<double>(top, g.y);
            bottom = std::max<double>(bottom, g.y);
          }
          return std::pair{text_rows(top, v.size).first, text_rows(bottom, v.size).second};
        } else if constexpr (std::is_same_v<T, DI::FillRect> || std::is_same_v<T, DI::Picture>) {
          return std::pair{static_cast<double>(std::min(v.y, v.y + v.height)),
                           static_cast<double>(std::max(v.y, v.y + v.height))};
        } else if constexpr (std::is_same_v<T, DI::Line>) {
          const double reach = 4.0 * std::abs(v.width) + 2;
          return std::pair{std::min(v.y0, v.y1) - reach, std::max(v.y0, v.y1) + reach};
        } else if constexpr (std::is_same_v<T, DI::Shape>) {
          if (!(v.effects == doc::ShapeEffects{})) return std::nullopt;
          const double reach = std::abs(v.stroke_width) + 2;
          return std::pair{std::min(v.y, v.y + v.height) - reach, std::max(v.y, v.y + v.height) + reach};
        } else if constexpr (std::is_same_v<T, DI::Polyline>) {
          return stroked(v.points, std::abs(v.width) + 2);
        } else if constexpr (std::is_same_v<T, DI::Path>) {
          std::vector<layout::Point> points;
          for (const layout::PathCmd& c : v.commands) points.insert(points.end(), std::begin(c.p), std::end(c.p));
          return stroked(points, std::abs(v.stroke_width) + 2);
        } else if constexpr (std::is_same_v<T, DI::MarkGlyph> || std::is_same_v<T, DI::MarkLabel>) {
          return text_rows(v.y, v.size);
        } else {
          return std::nullopt;  // groups: their children's reach is left unknown
        }
      },
      item.value);
}

}  // namespace

std::optional<PageRows> changed_rows(const layout::DisplayList& before, const layout::DisplayList& after,
                                     std::uint32_t width, std::uint32_t height, const Transform& transform) {
  width = clamp_side(width);
  height = clamp_side(height);
  // The items past the common beginning and the common end of the two lists.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  if (head == before.size() && head == after.size()) return std::nullopt;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  const PageRows whole{0, height};
  if (drawn_whole(width, height)) return whole;
  double top = std::numeric_limits<double>::infinity(), bottom = -top;
  for (const layout::DisplayList* list : {&before, &after}) {
    for (std::size_t i = head; i + tail < list->size(); ++i) {
      const std::optional<std::pair<double, double>> rows = item_rows((*list)[i]);
      if (!rows) return whole;
      // Only the rows matter: the whole width of the page is drawn again.
      const Rect device = Rect{0, rows->first, 1, rows->second}.mapped(transform);
      if (!std::isfinite(device.y0) || !std::isfinite(device.y1)) return whole;
      top = std::min(top, device.y0);
      bottom = std::max(bottom, device.y1);
    }
  }
  // Antialiasing reaches a pixel or two past the items; whole bands draw as the whole page does.
  top = std::clamp(std::floor(top) - 2, 0.0, static_cast<double>(height));
  bottom = std::clamp(std::ceil(bottom) + 2, 0.0, static_cast<double>(height));
  if (bottom <= top) return std::nullopt;  // every difference lies off the page
  const auto first = static_cast<std::uint32_t>(top) / kBandRows * kBandRows;
  const std::uint32_t end =
      std::min(height, (static_cast<std::uint32_t>(bottom) + kBandRows - 1) / kBandRows * kBandRows);
  return PageRows{first, end};
}

ScaledSize scaled_size(float page_width, float page_height, float scale) {
  ScaledSize s;
  s.scale = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
  s.width = clamp_side(saturate(std::ceil(page_width * s.scale)));
  s.height = clamp_side(saturate(std::ceil(std::min(page_height, 1'000'000.0f) * s.scale)));
  return s;
}

PagePixmap render_page_at_scale(const doc::Document& document, const PageContent& page, float scale,
                                const layout::PaintOptions& options) {
  const ScaledSize size = scaled_size(page.width, page.height, scale);
  return render_page(document, page, size.width, size.height, Transform::scale(size.scale, size.scale), options);
}

PagePixmap render_page(const doc::Document& document, const layout::PageLayout& page, std::uint32_t width,
                       std::uint32_t height, const Transform& transform, const layout::PaintOptions& options) {
  return render_page(document, PageContent{layout::paint_page(document, page, options), page.width, page.height},
                     width, height, transform, options);
}

PagePixmap render_page_at_scale(const doc::Document& document, const layout::PageLayout& page, float scale,
                                const layout::PaintOptions& options) {
  return render_page_at_scale(
      document, PageContent{layout::paint_page(document, page, options), page.width, page.height}, scale, options);
}

}  // namespace render
