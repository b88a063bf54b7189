#include "pdf/picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "metafile/metafile.h"
#include "pdf/image_decode.h"
#include "pdf/log.h"

namespace pdf {
namespace {

constexpr double kLimit = 1'000'000.0;

float clamp_unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

const doc::SharedBytes* find_media(const doc::Document& document, const std::string& media) {
  const auto found = document.media.find(media);
  if (found == document.media.end() || !found->second) return nullptr;
  return &found->second;
}

// ---- Metafiles ----

std::shared_ptr<const PreparedMetafile> prepare_metafile(PdfPaintContext& ctx, const std::vector<std::uint8_t>& bytes) {
  auto parsed = metafile::parse_metafile(bytes);
  if (!parsed || !std::isfinite(parsed->width) || !std::isfinite(parsed->height) || parsed->width <= 0 ||
      parsed->height <= 0) {
    return nullptr;
  }
  auto prepared = std::make_shared<PreparedMetafile>();
  prepared->images.resize(parsed->items.size());
  for (std::size_t i = 0; i < parsed->items.size(); ++i) {
    const auto* image = std::get_if<metafile::MetaItem::Image>(&parsed->items[i].value);
    if (!image || image->width < 1 || image->width > kMaxImageSide || image->height < 1 ||
        image->height > kMaxImageSide || image->pixels.size() != std::size_t{image->width} * image->height * 4) {
      continue;
    }
    prepared->images[i] = ctx.out.add_image_rgba(image->width, image->height, image->pixels);
  }
  prepared->picture = std::move(*parsed);
  return prepared;
}

gen::Path to_path(const metafile::BezPath& bez) {
  gen::Path path;
  path.reserve(bez.els.size());
  for (const metafile::BezEl& el : bez.els) {
    switch (el.kind) {
      case metafile::BezEl::Kind::MoveTo:
        path.move_to(el.p[0].x, el.p[0].y);
        break;
      case metafile::BezEl::Kind::LineTo:
        path.line_to(el.p[0].x, el.p[0].y);
        break;
      case metafile::BezEl::Kind::CubicTo:
        path.cubic_to(el.p[0].x, el.p[0].y, el.p[1].x, el.p[1].y, el.p[2].x, el.p[2].y);
        break;
      case metafile::BezEl::Kind::Close:
        path.close();
        break;
    }
  }
  return path;
}

float alpha_of(std::uint8_t a) { return clamp_unit(a / 255.0f); }

void draw_metafile(gen::Surface& surface, const PreparedMetafile& meta, const PictureFrame& frame,
                   const gen::Path& clip, const doc::Sides& crop, float opacity, bool opaque) {
  if (!opaque) surface.push_opacity(opacity);
  surface.push_clip(clip);
  const auto placed = metafile::place_metafile(
      meta.picture, frame.x, frame.y, static_cast<double>(frame.x) + frame.width,
      static_cast<double>(frame.y) + frame.height, metafile::Crop{crop[0], crop[1], crop[2], crop[3]});
  for (const metafile::PlacedItem& item : placed) {
    if (const auto* image = std::get_if<metafile::PlacedImage>(&item)) {
      if (image->index >= meta.images.size() || !meta.images[image->index]) continue;
      const auto w = static_cast<float>(image->x1 - image->x0);
      const auto h = static_cast<float>(image->y1 - image->y0);
      if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) continue;
      surface.push_transform(gen::Transform::translate(image->x0, image->y0));
      surface.draw_image(*meta.images[image->index], w, h);
      surface.pop();
      continue;
    }
    const auto& path_item = std::get<metafile::PlacedPath>(item);
    const gen::Path path = to_path(path_item.path);
    if (path.empty()) continue;
    if (path_item.fill) {
      const metafile::Rgba c = path_item.fill_color;
      surface.set_fill(gen::Fill{gen::Rgb{c.r, c.g, c.b}, alpha_of(c.a), path_item.even_odd});
    } else {
      surface.set_fill(std::nullopt);
    }
    if (path_item.stroke) {
      const metafile::Rgba c = path_item.stroke->color;
      gen::Stroke stroke;
      stroke.color = gen::Rgb{c.r, c.g, c.b};
      const double width = path_item.stroke->width;
      stroke.width = static_cast<float>(std::isfinite(width) ? std::max(width, 0.25) : 0.25);
      stroke.cap = gen::LineCap::Round;
      stroke.join = gen::LineJoin::Round;
      stroke.opacity = alpha_of(c.a);
      surface.set_stroke(std::move(stroke));
    } else {
      surface.set_stroke(std::nullopt);
    }
    surface.draw_path(path);
  }
  surface.set_fill(std::nullopt);
  surface.set_stroke(std::nullopt);
  surface.pop();
  if (!opaque) surface.pop();
}

// ---- Raster pictures ----

std::optional<gen::ImageId> embed_raster(PdfPaintContext& ctx, const std::string& media) {
  const doc::SharedBytes* bytes = find_media(ctx.document, media);
  std::optional<gen::ImageId> image;
  if (bytes) {
    if (std::optional<DecodedImage> decoded = decode_image(**bytes)) {
      if (decoded->keep_jpeg) {
        image = ctx.out.add_image_jpeg(**bytes, true);
      } else if (decoded->png) {
        const PngRows& rows = *decoded->png;
        image = ctx.out.add_image_png_rows(decoded->width, decoded->height, rows.colors, rows.bits, rows.palette,
                                           rows.data(), rows.alpha);
      } else {
        image = ctx.out.add_image_rgba(decoded->width, decoded->height, decoded->rgba);
      }
    }
  }
  if (!image) log::warn(fmt::format("PDF: picture `{}` could not be decoded", media));
  return image;
}

void draw_raster(gen::Surface& surface, gen::ImageId image, const PictureFrame& frame, const gen::Path& clip,
                 const doc::Sides& crop, float opacity, bool opaque) {
  auto fraction = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.95f) : 0.0f; };
  const float left = fraction(crop[0]);
  const float top = fraction(crop[1]);
  const float right = fraction(crop[2]);
  const float bottom = fraction(crop[3]);
  const float vx = std::max(1 - left - right, 0.05f);
  const float vy = std::max(1 - top - bottom, 0.05f);
  float full_w = frame.width / vx;
  float full_h = frame.height / vy;
  if (!(full_w > 0.01f)) full_w = 0.01f;
  if (!(full_h > 0.01f)) full_h = 0.01f;
  if (!std::isnormal(full_w) || !std::isnormal(full_h)) return;
  if (!opaque) surface.push_opacity(opacity);
  surface.push_clip(clip);
  surface.push_transform(gen::Transform::translate(static_cast<double>(frame.x) - left * full_w,
                                                   static_cast<double>(frame.y) - top * full_h));
  surface.draw_image(image, full_w, full_h);
  surface.pop();
  surface.pop();
  if (!opaque) surface.pop();
}

void draw_placeholder(gen::Surface& surface, const gen::Path& frame) {
  surface.set_fill(gen::Fill{gen::Rgb{208, 208, 208}, 1, false});
  surface.set_stroke(std::nullopt);
  surface.draw_path(frame);
  surface.set_fill(std::nullopt);
}

}  // namespace

void paint_picture(PdfPaintContext& ctx, gen::Surface& surface, const PictureFrame& frame, const std::string& media,
                   const doc::Sides& crop, float opacity) {
  const double x = frame.x, y = frame.y, w = frame.width, h = frame.height;
  if (!(std::abs(x) < kLimit && std::abs(y) < kLimit && std::abs(w) < kLimit && std::abs(h) < kLimit) || !(w > 0) ||
      !(h > 0) || !std::isfinite(frame.x + frame.width) || !std::isfinite(frame.y + frame.height)) {
    return;
  }
  gen::Path clip;
  clip.rect(x, y, w, h);
  const float alpha = clamp_unit(opacity);
  const bool opaque = alpha >= 0.999f;

  const doc::SharedBytes* bytes = find_media(ctx.document, media);
  if (bytes && (*bytes)->size() >= 4 && metafile::is_metafile(**bytes)) {
    auto cached = ctx.metafile_cache.find(media);
    if (cached == ctx.metafile_cache.end()) {
      std::shared_ptr<const PreparedMetafile> prepared = prepare_metafile(ctx, **bytes);
      if (!prepared) log::warn(fmt::format("PDF: metafile `{}` could not be read", media));
      cached = ctx.metafile_cache.emplace(media, std::move(prepared)).first;
    }
    if (cached->second) {
      draw_metafile(surface, *cached->second, frame, clip, crop, alpha, opaque);
      return;
    }
  }

  auto cached = ctx.raster_cache.find(media);
  if (cached == ctx.raster_cache.end()) cached = ctx.raster_cache.emplace(media, embed_raster(ctx, media)).first;
  if (cached->second) {
    draw_raster(surface, *cached->second, frame, clip, crop, alpha, opaque);
  } else {
    draw_placeholder(surface, clip);
  }
}

}  // namespace pdf
