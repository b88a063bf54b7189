#include "pdf/builder.h"

#include <fmt/format.h>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "base/white_space.h"
#include "pdf/metadata.h"
#include "pdf/outline.h"
#include "pdf/painter.h"
#include "pdf/structure.h"
#include "pdf/text_util.h"

namespace pdf {
namespace {

// Resolves the page's link areas into annotations.
class LinkResolver {
 public:
  LinkResolver(const doc::Document& document, const layout::DocumentLayout& layout,
               const std::unordered_map<std::size_t, std::size_t>& output_of, const PdfServices& services)
      : document_(document), layout_(layout), output_of_(output_of), services_(services) {}

  std::vector<gen::Annotation> annotations(const std::vector<LinkArea>& areas) {
    std::vector<gen::Annotation> out;
    for (const LinkArea& a : areas) {
      if (!std::isfinite(a.x0) || !std::isfinite(a.y0) || !std::isfinite(a.x1) || !std::isfinite(a.y1) || a.x0 > a.x1 ||
          a.y0 > a.y1) {
        continue;
      }
      gen::Annotation annotation{a.x0, a.y0, a.x1, a.y1, std::string()};
      if (!a.target.empty() && a.target[0] == '#') {
        const std::optional<gen::Destination> dest = bookmark(a.target.substr(1));
        if (!dest) continue;
        annotation.target = *dest;
      } else {
        const std::string_view uri = base::trim_white_space(a.target);
        if (uri.empty()) continue;
        annotation.target = std::string(uri);
      }
      out.push_back(std::move(annotation));
    }
    return out;
  }

 private:
  std::optional<gen::Destination> bookmark(const std::string& name) {
    const auto cached = resolved_.find(name);
    if (cached != resolved_.end()) return cached->second;
    if (!bookmarks_) bookmarks_ = document_.bookmarks();
    std::optional<gen::Destination> dest;
    if (const BookmarkEntry* entry = services_.find_bookmark(*bookmarks_, name)) {
      layout::ParagraphRef key{entry->second.story, entry->second.path};
      if (key.path.empty()) key.path = doc::Path{0};
      const auto frags = layout_.fragments.find(key);
      if (frags != layout_.fragments.end()) {
        for (const auto& [page, item] : frags->second) {
          const auto out = output_of_.find(page);
          if (out == output_of_.end()) continue;
          dest = gen::Destination{out->second, 0, 0};
          if (page < layout_.pages.size() && item < layout_.pages[page].body.size()) {
            if (const auto* f = std::get_if<layout::PageItem::LineFragment>(&layout_.pages[page].body[item].value)) {
              dest->x = f->x;
              dest->y = f->y;
            }
          }
          break;
        }
      }
    }
    resolved_.emplace(name, dest);
    return dest;
  }

  const doc::Document& document_;
  const layout::DocumentLayout& layout_;
  const std::unordered_map<std::size_t, std::size_t>& output_of_;
  const PdfServices& services_;
  std::optional<std::vector<BookmarkEntry>> bookmarks_;
  std::unordered_map<std::string, std::optional<gen::Destination>> resolved_;
};

// Pages whose display lists are painted at a time.
constexpr std::size_t kPaintBatch = 16;

// The display lists of one page's items: headers and footers, then the body.
struct PagePaint {
  std::vector<layout::DisplayList> header_footer;
  std::vector<layout::DisplayList> body;
};

// Paints the items of the pages on the worker threads, each item as the only item of its
// page; what a worker could not paint is painted here.
void paint_pages(const doc::Document& document, std::span<const layout::PageLayout* const> pages,
                 const layout::PaintOptions& paint, const PdfServices& services, std::vector<PagePaint>& out) {
  out.assign(pages.size(), PagePaint{});
  std::vector<std::uint8_t> done(pages.size(), 0);
  const auto run = [&](std::size_t k) {
    if (done[k]) return;
    const layout::PageLayout& page = *pages[k];
    PagePaint painted;
    painted.header_footer.reserve(page.header.size() + page.footer.size());
    for (const auto* list : {&page.header, &page.footer}) {
      for (const layout::PageItem& item : *list) {
        painted.header_footer.push_back(paint_page_item(document, page, item, paint, services));
      }
    }
    painted.body.reserve(page.body.size());
    for (const layout::PageItem& item : page.body) {
      painted.body.push_back(paint_page_item(document, page, item, paint, services));
    }
    out[k] = std::move(painted);
    done[k] = 1;
  };
  try {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pages.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                        for (std::size_t k = r.begin(); k != r.end(); ++k) run(k);
                      });
  } catch (...) {
    // The pages the workers did not finish are painted below, where a failure is thrown on.
  }
  for (std::size_t k = 0; k < pages.size(); ++k) run(k);
}

void draw_page_color(gen::Surface& surface, doc::Rgb color, float width, float height) {
  gen::Path path;
  path.rect(0, 0, width, height);
  surface.set_fill(gen::Fill{to_rgb(color), 1, false});
  surface.set_stroke(std::nullopt);
  surface.draw_path(path);
  surface.set_fill(std::nullopt);
}

}  // namespace

float page_side(float v) { return std::isfinite(v) ? std::clamp(v, 3.0f, 14'400.0f) : 612.0f; }

layout::PaintOptions export_paint_options(const PdfExportOptions& options) {
  layout::PaintOptions paint;
  paint.show_marks = false;
  paint.dim_header_footer = false;
  paint.dim_body = false;
  paint.show_markup = options.show_markup;
  paint.interactive = false;
  return paint;
}

layout::DisplayList paint_page_item(const doc::Document& document, const layout::PageLayout& page,
                                    const layout::PageItem& item, const layout::PaintOptions& options,
                                    const PdfServices& services) {
  layout::PageLayout single;
  single.width = page.width;
  single.height = page.height;
  single.text_area = page.text_area;
  single.header_story = page.header_story;
  single.footer_story = page.footer_story;
  single.section = page.section;
  single.first_block = page.first_block;
  single.number = page.number;
  single.body.push_back(item);
  return services.paint_page(document, single, options);
}

namespace {

// Writes one page from its painted display lists.
void write_page(PdfPaintContext& ctx, gen::PdfDocument& out, StructureBuilder& structure, LinkResolver& links,
                const doc::Settings& settings, std::size_t out_page, const layout::PageLayout& page,
                const PagePaint& painted) {
  const bool tagged = ctx.options.tagged;
  const float width = page_side(page.width);
  const float height = page_side(page.height);
  gen::Surface& surface = out.start_page(width, height);
  ctx.links.clear();

  if (settings.pageColor) {
    if (tagged) surface.begin_mark(gen::Mark::Artifact);
    draw_page_color(surface, *settings.pageColor, width, height);
    if (tagged) surface.end_mark();
  }
  if (settings.watermark && !is_blank(settings.watermark->text)) {
    if (tagged) surface.begin_mark(gen::Mark::WatermarkArtifact);
    draw_watermark(ctx, surface, *settings.watermark, width, height);
    if (tagged) surface.end_mark();
  }
  for (const layout::DisplayList& items : painted.header_footer) {
    if (tagged) {
      draw_artifact(ctx, surface, items);
    } else {
      paint_items(ctx, surface, items);
    }
  }
  for (std::size_t i = 0; i < page.body.size() && i < painted.body.size(); ++i) {
    if (tagged) {
      structure.mark_page_item(ctx, surface, out_page, page.body[i], painted.body[i]);
    } else {
      paint_items(ctx, surface, painted.body[i]);
    }
  }
  out.finish_page(links.annotations(ctx.links));
}

}  // namespace

BuildOutcome build_pdf_document(const doc::Document& document, const layout::DocumentLayout& layout,
                                const PdfExportOptions& options, std::span<const std::size_t> selection,
                                const OutlineFaces& outline_faces, const PdfServices& services,
                                gen::ByteSink sink, PageFeed* feed) {
  if (feed == nullptr) {
    for (const std::size_t index : selection) {
      if (index >= layout.pages.size()) return {PdfExportError{PdfExportError::PageOutOfRange{index + 1ull}}};
    }
  }
  gen::PdfDocument out(gen::Settings{options.compress, options.tagged}, std::move(sink));
  out.set_metadata(document_metadata(document, options, std::chrono::system_clock::now()));

  std::unordered_map<std::size_t, std::size_t> output_of;  // layout page → its last output position
  for (std::size_t i = 0; i < selection.size(); ++i) output_of[selection[i]] = i;

  const bool tagged = options.tagged;
  PdfPaintContext ctx(document, options, outline_faces, out);
  const doc::StyleLookup styles(document.styles);
  StructureBuilder structure(document, styles, options.show_markup, tagged ? layout.fragments.size() : 0);
  LinkResolver links(document, layout, output_of, services);
  const layout::PaintOptions paint = export_paint_options(options);
  const doc::Settings& settings = document.settings;
  LayoutFeed by_selection(layout, selection);
  PageFeed& pages = feed != nullptr ? *feed : by_selection;
  std::vector<OutlineEntry> outline;

  // The display lists of a batch of pages are painted on the worker threads while the
  // batch before is written here, page by page in order, as the fonts, images and
  // structure tree need.
  std::vector<const layout::PageLayout*> ready_pages = pages.next(kPaintBatch);
  std::vector<const layout::PageLayout*> ahead_pages;
  std::vector<PagePaint> ready;
  std::vector<PagePaint> ahead;
  tbb::task_group painting;
  paint_pages(document, ready_pages, paint, services, ready);
  // Every page the feed gives, however many.
  const bool open_ended = feed != nullptr && selection.empty();
  std::size_t out_page = 0;
  while (!ready_pages.empty()) {
    try {
      ahead_pages = pages.next(kPaintBatch);
      if (!ahead_pages.empty()) painting.run([&] { paint_pages(document, ahead_pages, paint, services, ahead); });
      for (std::size_t k = 0; k < ready.size(); ++k, ++out_page) {
        if (!open_ended && out_page >= selection.size()) {
          throw std::runtime_error("more pages were laid out than were selected");
        }
        write_page(ctx, out, structure, links, settings, out_page, *ready_pages[k], ready[k]);
        add_outline_entries(document, styles, *ready_pages[k], out_page, options.show_markup, outline);
        ready[k] = PagePaint{};  // the memory goes back page by page
      }
    } catch (...) {
      painting.cancel();
      painting.wait();
      throw;
    }
    painting.wait();
    if (out.output_failed()) return {BuildOutcome::FinalFailure{"the output could not be written"}};
    pages.release(ready_pages.size());
    ready_pages = std::move(ahead_pages);
    ahead_pages.clear();
    std::swap(ready, ahead);
  }
  if (open_ended && out_page == 0) return {PdfExportError{PdfExportError::NoPages{}}};
  if (!open_ended && out_page != selection.size()) {
    throw std::runtime_error("fewer pages were laid out than were selected");
  }
  // The outline is written when the document is finished; its destinations name output pages.
  if (!outline.empty()) out.set_outline(build_outline(outline));

  if (tagged) out.set_structure(structure.finish());
  auto finished = out.finish();
  if (finished) return {std::move(*finished)};
  const gen::FinishError& error = finished.error();
  if (error.font) {
    for (const auto& [face_id, entry] : ctx.fonts) {
      if (entry.font == error.font && entry.face) {
        return {BuildOutcome::FontFailure{
            fmt::format("font {} {} could not be embedded ({})", entry.face->family, entry.face->style, error.reason),
            face_id}};
      }
    }
    return {BuildOutcome::FinalFailure{fmt::format("a font could not be embedded ({})", error.reason)}};
  }
  return {BuildOutcome::FinalFailure{error.reason}};
}

}  // namespace pdf
