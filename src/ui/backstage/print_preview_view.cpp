// The print preview's page of the file view: heading, Print and PDF buttons, the notice, the
// page, fit and zoom controls and the page itself, rasterised only when the page, the scale or
// the print layout changes.
#include <algorithm>
#include <cmath>

#include "layout/result.h"
#include "render/page.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/backstage_controls.h"
#include "ui/backstage/print_preview.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/ribbon_fields.h"
#include "ui/shell/app.h"
#include "ui/shell/file_dialogs.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::print_preview {
namespace {

using base::Json;

// Lays buttons out from left to right: `x` is moved past the button and a gap of 8, so the order
// of calls is the order on screen.
widgets::Response row_button(toolkit::Context& ctx, float& x, float y, std::string_view text, bool enabled = true,
                             bool selected = false) {
  const float width = backstage::button_width(ctx.painter(), text, 12.5F, FontFamily::Proportional);
  const widgets::Response r =
      backstage::button(ctx, Rect{x, y, x + width, y + 26}, text, 12.5F, FontFamily::Proportional, enabled, selected);
  x += width + 8;
  return r;
}

// Centres the text on y + 13, the middle of the 26-high row that row_button uses, and moves `x` on
// by the width and a gap of 6.
void row_label(toolkit::Context& ctx, float& x, float y, std::string_view text) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const float width = ctx.painter().text_width(text, 12.5F, FontFamily::Proportional);
  ctx.painter().text(Point{x, y + 13}, toolkit::Align::Min, toolkit::Align::Center, text, 12.5F,
                     FontFamily::Proportional, palette.text);
  widgets::record(ctx, "label", std::string(text), Rect{x, y, x + width, y + 26});
  x += width + 6;
}

}  // namespace

void page_image(toolkit::Context& ctx, const toolkit::TextureHandle& texture, const Rect& rect) {
  ctx.painter().image(texture, rect);
  widgets::record(ctx, "image", i18n::tr("Print preview page"), rect);
}

// The controls come first and change page, fit and zoom directly, so the page drawn beneath them
// already follows a click made in this frame. Each early return further down leaves the controls
// on screen and, where something is wrong, a message in place of the page.
void draw(App& app, toolkit::Context& ctx, const Rect& area) {
  PrintPreview& preview = app.preview;
  preview.refresh(app.session);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  backstage::Flow flow{ctx, area.left, area.right, area.top};
  backstage::heading(flow, i18n::tr("Print Preview"), 18, FontFamily::Proportional);
  backstage::label(flow, i18n::tr("Preview uses the document's print layout. Print opens its PDF in your default viewer."),
                   12.5F, palette.text);
  flow.space(4);

  float x = flow.left;
  bool print = false;
  // Without a print hook the button is left out, and the PDF button takes its place at the left
  // edge.
  if (app.host.print_hook) print = row_button(ctx, x, flow.y, i18n::tr("Print")).clicked;
  const bool export_pdf = row_button(ctx, x, flow.y, i18n::tr("PDF document (*.pdf)")).clicked;
  flow.y += 32;
  if (app.notice) backstage::label(flow, app.notice->text, 12.5F, palette.text);

  const std::size_t pages = preview.page_count();
  if (preview.layout) {
    x = flow.left;
    if (row_button(ctx, x, flow.y, i18n::tr("Previous page"), preview.page > 0).clicked) --preview.page;
    row_label(ctx, x, flow.y, i18n::tr("Page"));
    // At least 1, so the number field keeps a valid range of 1 to 1 when the layout has no pages.
    const double last = static_cast<double>(std::max<std::size_t>(pages, 1));
    if (const std::optional<widgets::NumberChange> change =
            widgets::number_field(ctx, Rect{x, flow.y + 2, x + 56, flow.y + 24}, "print_preview_page",
                                  static_cast<double>(preview.page + 1), widgets::NumberSpec{0.05, 1, last, ""})) {
      // A fraction is dropped before the step to an index from 0: 3.7 becomes 3 and then index 2.
      const double wanted = std::floor(change->value) - 1;
      preview.page = static_cast<std::size_t>(std::clamp(wanted, 0.0, std::max(0.0, last - 1)));
    }
    x += 62;
    row_label(ctx, x, flow.y, "/ " + std::to_string(pages));
    if (row_button(ctx, x, flow.y, i18n::tr("Next page"), preview.page + 1 < pages).clicked) {
      preview.page = std::min(pages == 0 ? 0 : pages - 1, preview.page + 1);
    }
    if (row_button(ctx, x, flow.y, i18n::tr("Fit Page"), true, preview.fit == PreviewFit::Page).clicked) {
      preview.fit = PreviewFit::Page;
    }
    if (row_button(ctx, x, flow.y, i18n::tr("Fit Width"), true, preview.fit == PreviewFit::Width).clicked) {
      preview.fit = PreviewFit::Width;
    }
    row_label(ctx, x, flow.y, i18n::tr("Zoom"));
    if (const std::optional<widgets::NumberChange> change =
            widgets::number_field(ctx, Rect{x, flow.y + 2, x + 64, flow.y + 24}, "print_preview_zoom",
                                  static_cast<double>(preview.zoom) * 100, widgets::NumberSpec{1, 10, 400, "%"})) {
      // The fit must go to None here, or fitted_zoom below would overwrite the entered zoom in the
      // same frame.
      preview.zoom = static_cast<float>(change->value / 100);
      preview.fit = PreviewFit::None;
    }
    flow.y += 32;
  }
  ctx.painter().fill_rect(Rect{flow.left, flow.y, flow.right, flow.y + 1}, palette.separator);
  flow.y += 8;

  // The clicks were only noted above and are acted on once the control rows are drawn; layout and
  // page are read afresh after this.
  if (print) (void)app.run_command("ui.print", Json::object());
  if (export_pdf) file_dialogs::export_as(app, "pdf");
  if (!preview.layout) return;
  // Guards the index below. A layout without pages has page 0 and count 0, so it ends here.
  if (preview.page >= preview.page_count()) {
    backstage::label(flow, i18n::tr("No pages to preview."), 12.5F, palette.text);
    return;
  }

  const layout::PageLayout& page = preview.layout->pages[preview.page];
  // A NaN, infinite or non-positive size stops here, before it is divided into a zoom or turned
  // into a pixel count.
  if (!std::isfinite(page.width) || page.width <= 0 || !std::isfinite(page.height) || page.height <= 0) {
    backstage::label(flow, i18n::tr("Print layout unavailable"), 12.5F, palette.text);
    return;
  }
  const Rect space{area.left, flow.y, area.right, area.bottom};
  // The result is stored back, so the zoom field shows the fitted percentage in the next frame,
  // and a later change to None starts from it. The space is what remains below the controls, which
  // makes a fit follow the window size.
  preview.zoom = fitted_zoom(preview.fit, preview.zoom, space.width(), space.height(), page.width, page.height);
  const PageRaster raster = page_raster(page.width, page.height, ctx.pixels_per_point(), preview.zoom);
  // Page and scale key are compared here; a changed layout is covered by refresh, which drops the
  // texture.
  if (!preview.texture || preview.texture_page != preview.page || preview.texture_key != raster.key) {
    // The page as printed: nothing of the view's own marks or markup.
    layout::PaintOptions printed;
    printed.show_marks = false;
    printed.dim_header_footer = false;
    printed.show_markup = false;
    render::PagePixmap pixmap = render::render_page(app.session.doc, page, raster.width, raster.height,
                                                    render::Transform::scale(raster.scale, raster.scale), printed);
    // The old picture goes before the new one is known to be good, so a failed rendering ends in
    // the message below and not in the wrong page. With the texture still null, the next frame
    // tries again.
    preview.texture.reset();
    if (pixmap.width > 0 && pixmap.height > 0 && !pixmap.data.empty()) {
      // Turns premultiplied colours back to straight alpha before they become a toolkit image.
      previews::unpremultiply(pixmap.data);
      preview.texture = ctx.load_texture("print-preview-page", toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)});
      preview.texture_page = preview.page;
      preview.texture_key = raster.key;
    }
  }
  if (!preview.texture) {
    backstage::label(flow, i18n::tr("Print layout unavailable"), 12.5F, palette.text);
    return;
  }
  // The scroll position starts afresh for another page or zoom.
  const std::string scroll_key = "print_preview:" + std::to_string(preview.page) + ":" +
                                 std::to_string(static_cast<std::uint64_t>(preview.zoom * 1000));
  // Page index 2 at zoom 0.75 gives the key "print_preview:2:750"; returning to that page and zoom
  // looks up the same stored offset.
  const std::uint64_t scroll_id = toolkit::memory_id(scroll_key);
  toolkit::Point offset = ctx.memory().get<toolkit::Point>(scroll_id).value_or(toolkit::Point{});
  // The size on screen comes from the zoom and not from the raster, so a picture held to 2,048
  // pixels is stretched to the full page size.
  const float shown_w = page.width * preview.zoom;
  const float shown_h = page.height * preview.zoom;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* wheel = std::get_if<toolkit::event::Wheel>(&e); wheel != nullptr && std::isfinite(wheel->delta.y)) {
      // Deltas in points move the page one to one, and other units count 40 each; subtracting
      // makes a positive delta move back towards the top.
      offset.y -= wheel->delta.y * (wheel->unit == toolkit::event::WheelUnit::Point ? 1 : 40);
      offset.x -= std::isfinite(wheel->delta.x) ? wheel->delta.x * 40 : 0;
    }
  }
  // A page 900 wide in a space of 600 scrolls from 0 to 300, and one that fits stays at 0. The
  // clamped offset is what gets stored, so scrolling past an edge does not build up.
  offset.x = std::clamp(offset.x, 0.0F, std::max(0.0F, shown_w - space.width()));
  offset.y = std::clamp(offset.y, 0.0F, std::max(0.0F, shown_h - space.height()));
  ctx.memory().set(scroll_id, offset);
  // A page narrower than the space is centred: 400 in 600 leaves 100 on the left. A wider one has
  // no margin and is shifted by the offset alone.
  const float left = space.left + std::max(0.0F, (space.width() - shown_w) / 2) - offset.x;
  // Keeps a scrolled page from painting over the controls above; the matching pop_clip must
  // follow.
  ctx.painter().push_clip(space);
  page_image(ctx, preview.texture, Rect{left, space.top - offset.y, left + shown_w, space.top - offset.y + shown_h});
  ctx.painter().pop_clip();
}

}  // namespace ui::print_preview
