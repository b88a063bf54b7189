/*
 * Keeps a print layout of the session's document and derives from it the PDF, the page position
 * and the numbers needed to size a page on screen. The refresh step is the gate: it compares the
 * stored generation and revision with the session's and lays out again when either differs.
 * Writing the PDF and applying command arguments both go through it first, so they work on a
 * current layout. The sizing helpers at the end are plain arithmetic and keep no state.
 */
#include "ui/backstage/print_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/lookup.h"
#include "layout/document_layout.h"
#include "layout/paint/page.h"
#include "layout/result.h"
#include "pdf/export.h"
#include "ui/shell/app.h"

namespace ui::print_preview {
namespace {

using base::Json;

constexpr std::uint32_t kMaxSide = 16'000;
constexpr float kMaxRasterSide = 2048;

// Gives the PDF builder layout, page painting and bookmark lookup as callbacks; write_pdf passes
// them along with the finished preview layout.
pdf::PdfServices pdf_services() {
  pdf::PdfServices services;
  services.layout_document = [](const doc::Document& d, layout::LayoutCache& cache,
                                const layout::LayoutOptions& options) {
    return layout::layout_document(d, cache, options);
  };
  services.paint_page = layout::paint_page;
  services.find_bookmark = [](std::span<const pdf::BookmarkEntry> entries, std::string_view name) {
    return commands::find_bookmark(entries, name);
  };
  return services;
}

std::uint32_t raster_side(double value) {
  const double up = std::ceil(value);
  // Written as a negated test so that NaN also lands on 1; 595.3 becomes 596 and anything from
  // 16,000 up becomes 16,000.
  if (!(up >= 1)) return 1;
  return up >= kMaxSide ? kMaxSide : static_cast<std::uint32_t>(up);
}

}  // namespace

std::size_t PrintPreview::page_count() const { return layout ? layout->pages.size() : 0; }

void PrintPreview::refresh(const engine::session::Session& session) {
  if (computed && generation == session.doc_generation && revision == session.revision) return;
  // Runs for another document and also after release(), which clears `computed`; a mere edit keeps
  // page, fit and zoom.
  if (!computed || generation != session.doc_generation) {
    page = 0;
    fit = PreviewFit::Page;
    zoom = 1;
  }
  layout::LayoutCache cache;
  layout::LayoutOptions options;
  options.no_markup = true;  // the page as printed
  layout = std::make_shared<const layout::DocumentLayout>(layout::layout_document(session.doc, cache, options));
  // An edit can shorten the document: index 9 in a layout that now has 4 pages becomes 3, and a
  // layout without pages gives 0.
  page = std::min(page, layout->pages.empty() ? std::size_t{0} : layout->pages.size() - 1);
  computed = true;
  generation = session.doc_generation;
  revision = session.revision;
  // Both were made from the old layout. The view compares the texture by page and scale alone, so
  // a kept one would go on showing the text from before the edit.
  pdf.reset();
  texture.reset();
}

void PrintPreview::release() {
  computed = false;
  layout.reset();
  pdf.reset();
  texture.reset();
}

base::Result<std::vector<std::uint8_t>> write_pdf(PrintPreview& preview, const engine::session::Session& session) {
  preview.refresh(session);
  // Returns a copy, so the cached bytes stay in the preview. A failed build stores nothing, and
  // the next call tries again.
  if (preview.pdf) return *preview.pdf;
  if (!preview.layout) return base::fail("Print layout unavailable");
  pdf::PdfResult made = pdf::build_pdf_for_pages(session.doc, *preview.layout, pdf::PdfExportOptions{}, pdf_services());
  if (!made) return base::fail(made.error().text());
  preview.pdf = std::move(*made);
  return *preview.pdf;
}

base::Result<Json> check_args(App& app, const Json& params) {
  PrintPreview& preview = app.preview;
  preview.refresh(app.session);
  const Json empty = Json::object();
  const Json& args = params.is_object() ? params : empty;
  const std::size_t pages = preview.page_count();
  if (const auto found = args.find("page"); found != args.end()) {
    if (!found->is_number_unsigned() && !(found->is_number_integer() && found->get<std::int64_t>() >= 0)) {
      return base::fail("page must be a nonnegative integer");
    }
    const std::uint64_t value = found->get<std::uint64_t>();
    const std::uint64_t last = pages == 0 ? 0 : pages - 1;
    // The argument counts from 1 and the field from 0: 0 and 1 both give the first page, and 999
    // in a document of 5 pages gives index 4.
    preview.page = static_cast<std::size_t>(std::min(last, value == 0 ? 0 : value - 1));
  }
  if (const auto found = args.find("zoom"); found != args.end()) {
    const bool finite = found->is_number() && std::isfinite(found->get<double>());
    if (!finite) return base::fail("zoom must be a finite percentage");
    // A percentage becomes a factor held to 0.1 through 4, so 1000 gives 4. Clearing the fit keeps
    // fitted_zoom from replacing the value when the page is drawn.
    preview.zoom = static_cast<float>(std::clamp(found->get<double>(), 10.0, 400.0) / 100.0);
    preview.fit = PreviewFit::None;
  }
  if (const auto found = args.find("fit"); found != args.end()) {
    const std::string fit = found->is_string() ? found->get<std::string>() : "";
    if (fit == "page") {
      preview.fit = PreviewFit::Page;
    } else if (fit == "width") {
      preview.fit = PreviewFit::Width;
    } else {
      return base::fail("fit must be page or width");
    }
  }
  app.ui.backstage = true;
  app.ui.backstage_page = "print";
  // This is the stored factor; a fit chosen just above changes it when the page is next drawn.
  const float zoom = preview.zoom * 100.0F;
  return Json{{"page", preview.page + 1},
              {"pages", pages},
              {"zoom", std::isfinite(zoom) ? Json(static_cast<double>(zoom)) : Json(nullptr)}};
}

PageRaster page_raster(float page_width, float page_height, float pixels_per_point, float zoom) {
  PageRaster raster;
  const double w = std::max(1.0F, page_width);
  const double h = std::max(1.0F, page_height);
  // The smaller of the wanted scale and the one that brings the longer side to 2,048 wins. A page
  // of 512 by 1,024 at 2 pixels per point and zoom 1.5 wants 3 but gets 2, hence key 2048 and
  // 1,024 by 2,048 pixels.
  double scale = std::min(static_cast<double>(pixels_per_point) * zoom, kMaxRasterSide / std::max(w, h));
  if (!std::isnormal(scale) || scale <= 0) scale = 1;
  raster.scale = static_cast<float>(scale);
  // Counts the scale in steps of 1/1024, so tiny differences in zoom can share a key and reuse the
  // picture.
  const double key = std::round(1024.0 * scale);
  raster.key = key >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())
                   ? std::numeric_limits<std::uint32_t>::max()
                   : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(key));
  raster.width = raster_side(static_cast<double>(page_width) * scale);
  raster.height = raster_side(static_cast<double>(page_height) * scale);
  return raster;
}

float fitted_zoom(PreviewFit fit, float zoom, float space_width, float space_height, float page_width,
                  float page_height) {
  const float width = std::max(1.0F, space_width - 32);
  const float height = std::max(1.0F, space_height - 32);
  const float w = std::max(1.0F, page_width);
  const float h = std::max(1.0F, page_height);
  // With no fit the given zoom passes through to the clamp. For a space of 832 by 632 and a page
  // of 600 by 800, Width gives 800 / 600 = 1.33 and Page the smaller 600 / 800 = 0.75.
  float wanted = zoom;
  if (fit == PreviewFit::Width) wanted = width / w;
  if (fit == PreviewFit::Page) wanted = std::min(width / w, height / h);
  if (!std::isfinite(wanted)) wanted = 1;
  return std::clamp(wanted, 0.01F, 4.0F);
}

}  // namespace ui::print_preview
