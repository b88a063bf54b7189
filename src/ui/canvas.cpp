/*
 * Scrolls and paints the document's pages and converts page positions to screen positions. Each
 * call of handle_input applies the wheel, rebuilds the page rectangles and draws the visible pages
 * from cached textures, rendering a page again only when its content key or pixel scale differs.
 * The rectangles and the scale stay in app.canvas, where page_scale and page_to_screen read them,
 * so these two describe the latest handle_input call.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "layout/result.h"
#include "render/page.h"
#include "ui/app.h"

namespace ui::canvas {
namespace {

float scroll_delta(const toolkit::RawInput& input, float page_height) {
  float delta = 0;
  for (const toolkit::Event& e : input.events) {
    const auto* wheel = std::get_if<toolkit::event::Wheel>(&e);
    // Wheel turns with Ctrl held do not scroll.
    if (wheel == nullptr || wheel->modifiers.ctrl) continue;
    switch (wheel->unit) {
      case toolkit::event::WheelUnit::Point: delta -= wheel->delta.y; break;
      case toolkit::event::WheelUnit::Line: delta -= wheel->delta.y * kWheelLine; break;
      case toolkit::event::WheelUnit::Page: delta -= wheel->delta.y * page_height; break;
    }
  }
  return delta;
}

// A point on the device pixel grid.
float snap(float v, float pixels_per_point) { return std::round(v * pixels_per_point) / pixels_per_point; }

}  // namespace

float page_scale(App& app, std::size_t page) {
  const CanvasState& canvas = app.canvas;
  // The layout may have changed since the rectangles were made, so the index is checked against
  // both. A page missing from either, or without width, gets the general scale.
  if (page < canvas.page_rects.size()) {
    const engine::session::SharedLayout layout = app.session.layout();
    if (layout && page < layout->pages.size() && layout->pages[page].width > 0) {
      return canvas.page_rects[page].width() / layout->pages[page].width;
    }
  }
  return canvas.scale;
}

// Pages scrolled out of view have rectangles too, so the result can lie outside the canvas area.
std::optional<toolkit::Point> page_to_screen(App& app, std::size_t page, float x, float y) {
  if (page >= app.canvas.page_rects.size()) return std::nullopt;
  const float scale = page_scale(app, page);
  const toolkit::Rect& rect = app.canvas.page_rects[page];
  return toolkit::Point{rect.left + x * scale, rect.top + y * scale};
}

void handle_input(App& app, toolkit::Context& ctx, const toolkit::Rect& area) {
  CanvasState& canvas = app.canvas;
  canvas.area = area;
  // A zoom that is NaN, infinite, zero or negative counts as 1. At zoom 1.5 the scale is 2, and a
  // page 600 wide takes 1200 points.
  const float zoom = std::isfinite(app.session.view.zoom) && app.session.view.zoom > 0 ? app.session.view.zoom : 1.0F;
  const float scale = zoom * 4.0F / 3.0F;
  canvas.scale = scale;
  // Cleared before the layout is checked, so that no old rectangles remain when there is none.
  canvas.page_rects.clear();

  const engine::session::SharedLayout layout = app.session.layout();
  if (!layout) return;
  const std::vector<layout::PageLayout>& pages = layout->pages;

  float total = kPageGap;
  for (const layout::PageLayout& page : pages) total += page.height * scale + kPageGap;
  canvas.scroll_y += scroll_delta(ctx.input(), area.height());
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires; pages shorter than the area stay at 0.
  canvas.scroll_y = std::clamp(canvas.scroll_y, 0.0F, std::max(0.0F, total - area.height()));

  const float ppp = ctx.pixels_per_point() > 0 ? ctx.pixels_per_point() : 1.0F;
  // The layout and the document revision together name what a page picture shows.
  const std::uint64_t key = reinterpret_cast<std::uintptr_t>(layout.get()) ^ (app.session.revision * 0x9E3779B97F4A7C15ULL);
  canvas.page_textures.resize(pages.size());

  toolkit::Painter& painter = ctx.painter();
  painter.push_clip(area);
  const auto started = std::chrono::steady_clock::now();
  bool rendered = false;
  float top = area.top + kPageGap - canvas.scroll_y;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const layout::PageLayout& page = pages[i];
    const float width = page.width * scale;
    const float height = page.height * scale;
    // Centred in the room beside the scroll bar, or at the left edge when wider. Snapping moves
    // 10.3 at 2 pixels per point to 10.5.
    const float left = snap(area.left + std::max(0.0F, (area.width() - kScrollbarRoom - width) / 2), ppp);
    const toolkit::Rect rect{left, snap(top, ppp), left + width, snap(top, ppp) + height};
    // Added before the visibility test, so that rectangle i belongs to page i.
    canvas.page_rects.push_back(rect);
    top += height + kPageGap;
    if (rect.bottom < area.top || rect.top > area.bottom) continue;

    painter.fill_rect(rect, toolkit::Color{255, 255, 255, 255});
    PageTexture& cached = canvas.page_textures[i];
    const float pixels = scale * ppp;
    if (!cached.texture || cached.layout_key != key || cached.pixels_per_page_point != pixels) {
      layout::PaintOptions options;
      options.dark_page = app.session.view.darkMode;
      const render::PagePixmap pixmap = render::render_page_at_scale(app.session.doc, page, pixels, options);
      toolkit::Image image{pixmap.width, pixmap.height, pixmap.data};
      cached.texture = ctx.load_texture("page-" + std::to_string(i), image);
      cached.layout_key = key;
      cached.pixels_per_page_point = pixels;
      rendered = true;
    }
    if (cached.texture) {
      // Drawn at the texture's own size and not the rectangle's, so one texel covers one device
      // pixel.
      const auto [w, h] = cached.texture->size();
      painter.image(cached.texture, toolkit::Rect{rect.left, rect.top, rect.left + static_cast<float>(w) / ppp,
                                                  rect.top + static_cast<float>(h) / ppp});
    }
  }
  painter.pop_clip();
  // Frames drawn wholly from cached textures keep the earlier time.
  if (rendered) {
    canvas.last_render_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
}

}  // namespace ui::canvas
