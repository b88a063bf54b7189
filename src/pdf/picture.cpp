/*
 * Makes pictures ready to embed and draws them, cropped, into their frames. prepare_picture tries
 * the bytes as a metafile and then as a raster image, and reports trouble as warnings in its
 * result rather than failing. paint_picture takes such a result from the shared context, registers
 * its images with the page to get their numbers, and draws vector items, one scaled image or a
 * grey box. What each drawing function pushes on the surface it pops again, in reverse order.
 */
#include "pdf/picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "metafile/metafile.h"
#include "pdf/image_decode.h"

namespace pdf {
namespace {

constexpr double kLimit = 1'000'000.0;

float clamp_unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

// Null stands both for media that is not in the document and for an entry without bytes. The
// pointer leads into the document's map and is good only while that entry stays.
const doc::SharedBytes* find_media(const doc::Document& document, const std::string& media) {
  const auto found = document.media.find(media);
  if (found == document.media.end() || !found->second) return nullptr;
  return &found->second;
}

// ---- Metafiles ----

// The metafile with the images of its bitmaps; false when the bytes are not read as one.
bool prepare_metafile(const std::vector<std::uint8_t>& bytes, PreparedPicture& out) {
  auto parsed = metafile::parse_metafile(bytes);
  // Leaves before anything is written to out, so the caller can go on to fill the same object as a
  // raster picture.
  if (!parsed || !std::isfinite(parsed->width) || !std::isfinite(parsed->height) || parsed->width <= 0 ||
      parsed->height <= 0) {
    return false;
  }
  std::vector<gen::PreparedImage> bitmaps;
  // Runs parallel to the metafile's items and gives each one's place in the image set, or -1. For
  // a path, a refused bitmap and a good bitmap it holds -1, -1, 0.
  out.bitmap_of_item.assign(parsed->items.size(), -1);
  for (std::size_t i = 0; i < parsed->items.size(); ++i) {
    const auto* image = std::get_if<metafile::MetaItem::Image>(&parsed->items[i].value);
    // The pixels must be exactly four bytes each: 100 by 50 needs 20,000. Starting the product
    // with size_t keeps it from being worked out in a narrower type. A bitmap that fails is
    // skipped and the rest of the metafile is kept.
    if (!image || image->width < 1 || image->width > kMaxImageSide || image->height < 1 ||
        image->height > kMaxImageSide || image->pixels.size() != std::size_t{image->width} * image->height * 4) {
      continue;
    }
    if (std::optional<gen::PreparedImage> made = gen::prepare_image_rgba(image->width, image->height, image->pixels)) {
      out.bitmap_of_item[i] = static_cast<std::int32_t>(bitmaps.size());
      bitmaps.push_back(std::move(*made));
    }
  }
  out.images = std::make_shared<gen::ImageSet>(std::move(bitmaps));
  // Moved last, because the loop above reads the items.
  out.metafile = std::make_shared<const metafile::Metafile>(std::move(*parsed));
  return true;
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

// `first_image`: the page's number of the metafile's first bitmap image.
void draw_metafile(gen::Surface& surface, const PreparedPicture& meta, gen::ImageId first_image,
                   const PictureFrame& frame, const gen::Path& clip, const doc::Sides& crop, float opacity,
                   bool opaque) {
  // The opacity is applied to the metafile as a whole, so overlapping items do not show through
  // one another as they would if each were faded alone.
  if (!opaque) surface.push_opacity(opacity);
  surface.push_clip(clip);
  const auto placed = metafile::place_metafile(
      *meta.metafile, frame.x, frame.y, static_cast<double>(frame.x) + frame.width,
      static_cast<double>(frame.y) + frame.height, metafile::Crop{crop[0], crop[1], crop[2], crop[3]});
  for (const metafile::PlacedItem& item : placed) {
    if (const auto* image = std::get_if<metafile::PlacedImage>(&item)) {
      // The index counts the metafile's items, not its bitmaps, hence the lookup; -1 marks an
      // image that could not be prepared.
      if (image->index >= meta.bitmap_of_item.size() || meta.bitmap_of_item[image->index] < 0) continue;
      const auto w = static_cast<float>(image->x1 - image->x0);
      const auto h = static_cast<float>(image->y1 - image->y0);
      if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) continue;
      // draw_image takes only a size, so the position comes from a transform that is popped
      // straight after.
      surface.push_transform(gen::Transform::translate(image->x0, image->y0));
      surface.draw_image(first_image + static_cast<gen::ImageId>(meta.bitmap_of_item[image->index]), w, h);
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
      // Thin and zero widths are raised to 0.25, as is one that is not finite.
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

// The raster image of the bytes, made ready to embed; none when it cannot be decoded.
std::optional<gen::PreparedImage> prepare_raster(const doc::SharedBytes* bytes) {
  if (!bytes) return std::nullopt;
  std::optional<DecodedImage> decoded = decode_image(**bytes);
  if (!decoded) return std::nullopt;
  // Hands over the file's own bytes, not decoded pixels.
  if (decoded->keep_jpeg) return gen::prepare_image_jpeg(**bytes, true);
  if (decoded->png) {
    PngRows& rows = *decoded->png;
    // The rows and alpha are moved out, so decoded must not be read for them afterwards.
    return gen::prepare_image_png_rows(decoded->width, decoded->height, rows.colors, rows.bits, rows.palette,
                                       rows.file_data, std::move(rows.made), std::move(rows.alpha));
  }
  return gen::prepare_image_rgba(decoded->width, decoded->height, decoded->rgba);
}

void draw_raster(gen::Surface& surface, gen::ImageId image, const PictureFrame& frame, const gen::Path& clip,
                 const doc::Sides& crop, float opacity, bool opaque) {
  // A crop that is not finite counts as none, and one side can cut away at most 95%.
  auto fraction = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.95f) : 0.0f; };
  const float left = fraction(crop[0]);
  const float top = fraction(crop[1]);
  const float right = fraction(crop[2]);
  const float bottom = fraction(crop[3]);
  // The part of the picture left to see. The floor matters when opposite crops add up to 1 or
  // more, which would otherwise make the division below fail or turn negative.
  const float vx = std::max(1 - left - right, 0.05f);
  const float vy = std::max(1 - top - bottom, 0.05f);
  // The whole image is drawn larger than the frame and the clip hides the cropped parts. With 0.25
  // cut left and right and a frame 100 wide, the image is 200 wide and starts 50 left of the
  // frame.
  float full_w = frame.width / vx;
  float full_h = frame.height / vy;
  // Written as a negation so that NaN is replaced as well.
  if (!(full_w > 0.01f)) full_w = 0.01f;
  if (!(full_h > 0.01f)) full_h = 0.01f;
  if (!std::isnormal(full_w) || !std::isnormal(full_h)) return;
  if (!opaque) surface.push_opacity(opacity);
  // Pushed before the transform, because the clip is given in the coordinates of the frame, not of
  // the moved image.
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
  // Only the fill needs clearing; the stroke is already none.
  surface.set_fill(std::nullopt);
}

}  // namespace

PreparedPicture prepare_picture(const doc::Document& document, const std::string& media) {
  PreparedPicture out;
  const doc::SharedBytes* bytes = find_media(document, media);
  // The length is tested first, so shorter data goes straight to the raster decoder.
  if (bytes && (*bytes)->size() >= 4 && metafile::is_metafile(**bytes)) {
    if (prepare_metafile(**bytes, out)) return out;
    // Not the end: the bytes are still tried as a raster image, and the warning stays even if that
    // works.
    out.warnings.push_back(fmt::format("PDF: metafile `{}` could not be read", media));
  }
  // Missing media arrives here as null, fails to prepare and gets the same warning as a picture
  // that cannot be decoded.
  if (std::optional<gen::PreparedImage> image = prepare_raster(bytes)) {
    std::vector<gen::PreparedImage> one;
    one.push_back(std::move(*image));
    out.images = std::make_shared<gen::ImageSet>(std::move(one));
  } else {
    out.warnings.push_back(fmt::format("PDF: picture `{}` could not be decoded", media));
  }
  return out;
}

void paint_picture(PdfPaintContext& ctx, gen::Surface& surface, const PictureFrame& frame, const std::string& media,
                   const doc::Sides& crop, float opacity) {
  const double x = frame.x, y = frame.y, w = frame.width, h = frame.height;
  // Comparisons with NaN are false, so the negated tests refuse NaN along with values that are too
  // large.
  if (!(std::abs(x) < kLimit && std::abs(y) < kLimit && std::abs(w) < kLimit && std::abs(h) < kLimit) || !(w > 0) ||
      !(h > 0) || !std::isfinite(frame.x + frame.width) || !std::isfinite(frame.y + frame.height)) {
    return;
  }
  gen::Path clip;
  clip.rect(x, y, w, h);
  const float alpha = clamp_unit(opacity);
  // Near enough to solid to spare the opacity group.
  const bool opaque = alpha >= 0.999f;

  // A metafile's bitmaps and a raster picture are numbered apart, as they are made apart.
  const PreparedPicture& picture = ctx.shared.picture(media);
  // The warnings stay with the prepared picture, so each painting of it adds them to the context
  // again.
  for (const std::string& warning : picture.warnings) ctx.warnings.push_back(PageWarning{warning, true});
  if (picture.metafile) {
    // Without usable bitmaps there is nothing to register. The 0 is then never used as an image
    // number, as each entry of bitmap_of_item is -1.
    const gen::ImageId first = picture.images->size() > 0 ? ctx.page.use_images("m" + media, picture.images) : 0;
    draw_metafile(surface, picture, first, frame, clip, crop, alpha, opaque);
  } else if (picture.images) {
    draw_raster(surface, ctx.page.use_images("r" + media, picture.images), frame, clip, crop, alpha, opaque);
  } else {
    draw_placeholder(surface, clip);
  }
}

}  // namespace pdf
