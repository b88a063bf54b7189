// The print preview, the Print page of the file view: the document as it prints, from a print
// layout of its own (never the page view's), one page at a time with page, fit and zoom
// controls; its PDF is what "ui.print" hands to the printing hook. One `PrintPreview` lives in
// the `App` for the whole run; interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/toolkit.h"

namespace layout {
struct DocumentLayout;
}
namespace ui {
class App;
}

namespace ui::print_preview {

enum class PreviewFit : std::uint8_t { Page, Width, None };

struct PrintPreview {
  bool computed = false;
  std::uint64_t generation = 0;  // the document generation the layout was made for
  std::uint64_t revision = 0;    // and its edit counter
  std::size_t texture_page = 0;
  std::uint32_t texture_key = 0;
  toolkit::TextureHandle texture;  // the shown page, or null
  std::optional<std::vector<std::uint8_t>> pdf;
  std::shared_ptr<const layout::DocumentLayout> layout;
  std::size_t page = 0;  // from 0
  float zoom = 0;        // 1 = 100 %
  PreviewFit fit = PreviewFit::Page;

  // Lays the document out again after an edit or for another document; another document
  // also starts again on page 1 with the page fitted.
  void refresh(const engine::session::Session& session);
  // Lets go of the print layout, its PDF and the page picture; the next refresh lays out again.
  void release();
  std::size_t page_count() const;
};

// The print PDF of the whole print layout, cached until the layout changes.
base::Result<std::vector<std::uint8_t>> write_pdf(PrintPreview& preview, const engine::session::Session& session);

// "ui.printPreview": applies "page", "zoom" and "fit" in that order, opens the Print page and
// answers {"page", "pages", "zoom"}; keys applied before a bad one stay applied.
base::Result<base::Json> check_args(App& app, const base::Json& params);

// The raster of a page at a zoom: the scale (the longer side at most 2,048 pixels), the cache
// key of that scale and the pixel size.
struct PageRaster {
  float scale = 1;
  std::uint32_t key = 1;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
};
PageRaster page_raster(float page_width, float page_height, float pixels_per_point, float zoom);

// The zoom a fit gives for the space left (less 32 each way) and the page size, 0.01 to 4.
float fitted_zoom(PreviewFit fit, float zoom, float space_width, float space_height, float page_width,
                  float page_height);

// The page image at `rect` (the page size times the zoom), with its accessible label.
void page_image(toolkit::Context& ctx, const toolkit::TextureHandle& texture, const toolkit::Rect& rect);

// Draws the Print page into `area`.
void draw(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

}  // namespace ui::print_preview
