#include "codecs/codecs.h"

#include <functional>
#include <memory>

#include "base/failure.h"
#include "base/read_budget.h"
#include "codecs/pages.h"
#include "commands/command_kit_lookup.h"
#include "docx/encryption.h"
#include "docx/template_check.h"
#include "engine/io_codecs.h"
#include "formats/html_read.h"
#include "layout/display_list.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/paint/page.h"
#include "layout/result.h"
#include "metafile/metafile.h"
#include "render/page.h"
#include "render/picture.h"
#include "render/png.h"
#include "rtf/rtf.h"

namespace codecs {
namespace {

using engine::io::ByteView;

// A module's function whose result differs from the table's slot only in its error type.
template <auto F, class... A>
auto with_failure(A... args) {
  return base::to_result(F(args...));
}

base::Result<doc::Document> read_rtf_clipboard(std::string_view rtf) {
  return base::within_read_budget([rtf] {
    return rtf::read_rtf(std::span(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()));
  });
}

// Pasted HTML within a read's budget; past it the paste is empty (this reader cannot fail).
doc::Document read_html_clipboard(std::string_view html) {
  const base::ReadBudget budget;
  doc::Document document = formats::html::read_html(html);
  if (budget.exceeded()) return doc::Document::from_text("");
  return document;
}

layout::DocumentLayout layout_document(const doc::Document& d, layout::LayoutCache& cache,
                                       const layout::LayoutOptions& options) {
  return layout::layout_document(d, cache, options);
}

layout::DocumentLayout layout_positions(const doc::Document& d, const layout::LayoutOptions& options,
                                        const std::function<bool(const layout::ParagraphRef&)>& keep) {
  layout::LayoutCache cache;
  return layout::layout_positions(d, cache, options, layout::model_json_writers(), keep);
}

bool layout_in_windows(const doc::Document& d, const layout::LayoutOptions& options, std::size_t window,
                       const layout::PageWindowTaker& take) {
  layout::LayoutCache cache;
  return layout::layout_in_windows(d, cache, options, layout::model_json_writers(), window, take);
}

}  // namespace

pdf::PdfServices pdf_services() {
  pdf::PdfServices s;
  s.layout_document = &layout_document;
  s.layout_positions = &layout_positions;
  s.layout_in_windows = &layout_in_windows;
  s.worth_windows = &layout::worth_windows;
  s.paint_page = &layout::paint_page;
  s.find_bookmark = &commands::find_bookmark;
  return s;
}

base::Result<engine::io::Bytes> render_page_png(const doc::Document& d, const layout::PageLayout& p,
                                                std::uint32_t width, std::uint32_t height, float scale) {
  const layout::PaintOptions options;
  const layout::DisplayList items = layout::paint_page(d, p, options);
  const render::PagePixmap pixmap = render::render_page(d, render::PageContent{items, p.width, p.height}, width,
                                                        height, render::Transform::scale(scale, scale), options);
  std::vector<std::uint8_t> png = render::encode_page_png(pixmap);
  if (png.empty()) return base::fail("PNG encode: the page could not be encoded");
  return png;
}

std::optional<doc::Document> with_drawn_metafiles(const doc::Document& d) {
  // Drawn at 2 pixels a point, each side at most 4,000 pixels.
  constexpr float kScale = 2;
  constexpr float kMaxSide = 4000;
  std::optional<doc::Document> copy;
  for (const auto& [name, bytes] : d.media) {
    if (!bytes || !metafile::is_metafile(*bytes)) continue;
    const auto parsed = metafile::parse_metafile(*bytes);
    if (!parsed || !(parsed->width > 0) || !(parsed->height > 0)) continue;
    const float scale = std::min(kScale, kMaxSide / std::max(parsed->width, parsed->height));
    // The picture alone on a page of its own size, in a document that holds nothing else.
    doc::Document alone = doc::Document::create();
    alone.media.emplace(name, bytes);
    layout::DisplayList items;
    items.emplace_back(layout::DisplayItem::Picture{name, 0, 0, parsed->width, parsed->height});
    const layout::PaintOptions options;
    const render::PagePixmap pixmap =
        render::render_page_at_scale(alone, render::PageContent{items, parsed->width, parsed->height}, scale, options);
    std::vector<std::uint8_t> png = render::encode_page_png(pixmap);
    if (png.empty()) continue;
    if (!copy) copy = d;
    copy->media[name] = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
  }
  return copy;
}

engine::io::Codecs make_codecs() {
  engine::io::Codecs c;
  c.formats = file_formats();
  c.check_password = &with_failure<docx::check_password, std::string_view>;
  c.check_template_package = &with_failure<docx::check_template_package, ByteView>;
  c.read_html_clipboard = &read_html_clipboard;
  c.read_rtf_clipboard = &read_rtf_clipboard;
  c.render_page_png = &render_page_png;
  return c;
}

}  // namespace codecs
