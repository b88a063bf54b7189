/*
 * Lays out small sample documents, rasterises them and turns the pixels into images for symbol
 * masks and font rows. The common path is render_thumbnail, which copies styles and blocks into a
 * temporary document and paints its first page. glyph_image recolours such a picture into a mask,
 * and symbol_texture sends it through the cache shared by the window. font_preview_row instead
 * keeps its texture and a budget in the context's memory, and draws the family name as text until
 * a picture exists. The style fingerprint is kept in the same cache as the shared textures and is
 * refreshed by revision.
 */
#include "ui/ribbon/previews.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/siphash.h"
#include "base/utf8.h"
#include "layout/document_layout.h"
#include "render/page.h"
#include "ui/page_view/diagnostic_text.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::previews {

namespace {

// A pixel count from points: saturated into 32 bits, at most 16,000, at least 1.
std::uint32_t pixel_side(double points) {
  const double v = std::ceil(points);
  std::uint32_t side = 0;
  // NaN and out-of-range values are sorted out before the cast, because converting them to an
  // integer is undefined. For example 41.2 gives 42, while 0, -3 and NaN all end as 1.
  if (std::isnan(v) || v <= 0) {
    side = 0;
  } else if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    side = std::numeric_limits<std::uint32_t>::max();
  } else {
    side = static_cast<std::uint32_t>(v);
  }
  side = std::min<std::uint32_t>(side, render::kMaxPixmapSide);
  return side == 0 ? 1 : side;
}

// The font rows' budget: the frame's input time and the rows rendered in it.
struct FontBudget {
  double time = 0;
  std::uint32_t count = 0;
};

}  // namespace

std::string number_text(float value) { return fmt::format("{}", value); }

// Each colour byte is divided by its alpha with rounding to nearest: a stored 64 at alpha 128
// becomes (64 * 255 + 64) / 128 = 128. A trailing group of fewer than four bytes is left alone.
void unpremultiply(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const std::uint16_t a = rgba[i + 3];
    // Alpha 0 would divide by zero, and at 255 the two forms are equal.
    if (a == 0 || a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      // The largest quotient, 255 * 255 at alpha 1, is 65025 and still fits 16 bits, so the clamp
      // to 255 sees the true value.
      const auto v = static_cast<std::uint16_t>((rgba[i + c] * 255U + a / 2U) / a);
      rgba[i + c] = static_cast<std::uint8_t>(std::min<std::uint16_t>(255, v));
    }
  }
}

std::optional<toolkit::Image> render_thumbnail(const doc::Document& style_source, const doc::Blocks& blocks, float width,
                                               float height, float scale, float margin) {
  doc::Document sample = doc::Document::create();
  sample.styles = style_source.styles;
  sample.numbering = style_source.numbering;
  sample.body = blocks;
  doc::SectionProps& page = sample.lastSection;
  page.pageW = width + 2 * margin;
  // The page height is fixed and independent of `height`, which limits just the raster. Content
  // below the requested height is laid out but cut off in the picture.
  page.pageH = 2000;
  page.marginTop = margin;
  page.marginBottom = 0;
  page.marginLeft = margin;
  page.marginRight = margin;

  layout::LayoutCache cache;
  const layout::DocumentLayout laid = layout::layout_document(sample, cache, layout::LayoutOptions{});
  if (laid.pages.empty()) return std::nullopt;

  // This must come before the pixel sizes, which multiply by the scale, and the transform, which
  // uses it too.
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  // The width counts both side margins and the height just the top one. With 240 × 20, margin 2
  // and scale 1.5 this is 244 * 1.5 = 366 by 22 * 1.5 = 33 pixels.
  const std::uint32_t w = pixel_side((static_cast<double>(width) + 2.0 * margin) * scale);
  const std::uint32_t h = pixel_side((static_cast<double>(height) + margin) * scale);
  render::PagePixmap pixmap =
      render::render_page(sample, laid.pages.front(), w, h, render::Transform::scale(scale, scale), layout::PaintOptions{});
  unpremultiply(pixmap.data);
  assert(pixmap.data.size() == static_cast<std::size_t>(pixmap.width) * pixmap.height * 4);
  return toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)};
}

std::uint64_t styles_fingerprint(ThumbnailCache& cache, const doc::Document& document, std::uint64_t revision) {
  if (cache.has_fingerprint && revision == cache.fingerprint_revision) return cache.fingerprint;
  // Stored even when the styles turn out equal, so the next call with this revision returns at the
  // first test instead of comparing the sheets again.
  cache.fingerprint_revision = revision;
  if (cache.has_fingerprint && cache.fingerprint_styles == document.styles &&
      cache.fingerprint_colors == document.settings.themeColors) {
    return cache.fingerprint;
  }
  cache.fingerprint_styles = document.styles;
  cache.fingerprint_colors = document.settings.themeColors;
  const std::string text = diagnostic::style_fingerprint_text(document.styles, document.settings.themeColors);
  base::SipHasher13 hasher(0, 0);
  hasher.write_bytes(text.data(), text.size());
  const std::uint8_t end = 0xFF;
  hasher.write_bytes(&end, 1);
  cache.fingerprint_revision = revision;
  cache.fingerprint = hasher.finish();
  cache.has_fingerprint = true;
  return cache.fingerprint;
}

void request_viewport_repaint(toolkit::Context& ctx) { ctx.request_repaint(); }

toolkit::TextureHandle upload(toolkit::Context& ctx, const std::string& key, const toolkit::Image& image) {
  return ctx.load_texture(key, image);
}

// Family "Serif", code point 0x3B1 and scale 1.5 give "symbol:Serif:3b1:1.5". A field that changes
// the picture has to be in the key, or the cache returns the wrong texture.
std::string symbol_key(const GlyphRequest& glyph) {
  return fmt::format("symbol:{}:{:x}:{}", glyph.family, glyph.code_point, number_text(glyph.scale));
}

std::optional<toolkit::Image> glyph_image(std::string_view family, std::uint32_t code_point, float scale) {
  // Surrogates and values above 0x10FFFF have no UTF-8 encoding, so they are turned away before
  // the append.
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return std::nullopt;
  std::string text;
  base::utf8::append(text, code_point);
  doc::CharProps props;
  props.font = std::string(family);
  props.size = 16;
  // Centred, so that the picture, drawn centred in its grid cell, puts the character in the
  // middle of the cell rather than against its left edge.
  doc::Paragraph paragraph = doc::Paragraph::from_text(text, props);
  paragraph.props.align = doc::Align::Center;
  doc::Blocks blocks{doc::share_block(std::move(paragraph))};
  std::optional<toolkit::Image> image = render_thumbnail(doc::Document::create(), blocks, 28, 28, scale, 0);
  // The code below reads the first pixel, so an image without one is returned as it is.
  if (!image || image->rgba.size() < 4) return image;
  std::vector<std::uint8_t>& px = image->rgba;
  const auto grey = [&](std::size_t i) { return (px[i] + px[i + 1] + px[i + 2]) / 3; };
  // The first pixel is taken as the background and read before the loop overwrites it. On white
  // (255), black ink gives 255, a grey of 155 gives 100 and bare background gives 0.
  const int g0 = grey(0);
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const auto v = static_cast<std::uint8_t>(std::abs(grey(i) - g0));
    px[i] = px[i + 1] = px[i + 2] = px[i + 3] = v;
  }
  return image;
}

std::optional<toolkit::TextureHandle> symbol_texture(ThumbnailCache& cache, toolkit::Context& ctx,
                                                     const std::string& key, const GlyphRequest& glyph) {
  // The lambda holds `glyph` by reference, which is fine because cached_texture runs it before
  // returning, and does so just on a cache miss within budget.
  return cached_texture(cache, ctx, key, [&] { return glyph_image(glyph.family, glyph.code_point, glyph.scale); });
}

RowResponse sense(const toolkit::Context& ctx, const toolkit::Rect& rect) {
  const auto inside = [&](toolkit::Point p) {
    // The right and bottom edges are excluded, so a point on the border of two adjoining rows
    // belongs to one of them.
    return p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
  };
  RowResponse response{rect, false, false};
  if (widgets::pointer_behind_window(ctx)) return response;
  // Events are taken in order: `hovered` follows the last pointer event, while `clicked` stays set
  // once a primary press has landed inside, even if the pointer then leaves.
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* move = std::get_if<toolkit::event::PointerMoved>(&e)) response.hovered = inside(move->pos);
    if (const auto* b = std::get_if<toolkit::event::PointerButton>(&e)) {
      response.hovered = inside(b->pos);
      if (response.hovered && b->pressed && b->button == toolkit::event::Button::Primary) response.clicked = true;
    }
  }
  return response;
}

RowResponse font_preview_row(toolkit::Context& ctx, const toolkit::Rect& area, const std::string& family) {
  const std::string key = "font:" + family;
  const std::uint64_t id = toolkit::memory_id(key);
  std::optional<toolkit::TextureHandle> texture = ctx.memory().get<toolkit::TextureHandle>(id);

  const toolkit::Rect row{area.left, area.top, area.left + 260, area.top + 24};
  const RowResponse response = sense(ctx, row);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  if (response.hovered) painter.rounded_rect(row, 3, palette.hover, toolkit::Stroke{});

  const float ppp = ctx.pixels_per_point();
  if (!texture) {
    const std::uint64_t budget_id = toolkit::memory_id("font_preview_budget");
    const double now = ctx.input().time;
    // The NaN time makes the first use fail the finite test below, which starts a new budget.
    FontBudget budget = ctx.memory().get<FontBudget>(budget_id).value_or(FontBudget{std::nan(""), 0});
    if (!std::isfinite(budget.time) || !std::isfinite(now) || budget.time != now) {
      // The current row is already counted, hence 1. Rows seen at the same input time add to it,
      // so the twelfth still renders and the thirteenth asks for a repaint.
      budget = FontBudget{now, 1};
    } else {
      ++budget.count;
    }
    ctx.memory().set(budget_id, budget);
    if (budget.count <= kFontRowsPerFrame) {
      doc::CharProps props;
      props.font = family;
      props.size = 13;
      const doc::Blocks blocks{doc::share_block(doc::Paragraph::from_text(family, props))};
      // A failed render stores nothing, so the row shows plain text and tries again in a later
      // frame, using up budget once more.
      if (std::optional<toolkit::Image> image = render_thumbnail(doc::Document::create(), blocks, 240, 20, ppp, 2)) {
        texture = ctx.load_texture(key, *image);
        ctx.memory().set(id, *texture);
      }
    } else {
      request_viewport_repaint(ctx);
    }
  }

  if (texture && *texture) {
    const auto [pw, ph] = (*texture)->size();
    // Pixels go back to points here: a 366 × 33 picture at 1.5 pixels per point is drawn 244 × 22,
    // one point below the top of the 24-point row.
    const float scale = ppp > 0 && std::isfinite(ppp) ? ppp : 1;
    const float w = static_cast<float>(pw) / scale;
    const float h = static_cast<float>(ph) / scale;
    const float top = row.top + (row.height() - h) / 2;
    painter.image(*texture, toolkit::Rect{row.left + 6, top, row.left + 6 + w, top + h});
  } else {
    painter.text({row.left + 8, (row.top + row.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center, family, 12,
                 toolkit::FontFamily::Proportional, palette.text);
  }
  return response;
}

}  // namespace ui::previews
