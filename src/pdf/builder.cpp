#include "pdf/builder.h"

#include <fmt/format.h>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/white_space.h"
#include "pdf/gen/document.h"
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

// Pages drawn at a time.
constexpr std::size_t kPageBatch = 16;

// One page drawn on a worker: its recording, link areas, structure steps and outline entries.
struct DrawnPage {
  std::optional<gen::PageRecording> recording;  // none: its drawing failed, to be done again
  std::vector<LinkArea> links;
  std::vector<StructureStep> structure;
  std::vector<OutlineEntry> outline;
};

// The media names of the pictures in the display list, its groups' included.
void collect_pictures(const layout::DisplayList& items, std::vector<const std::string*>& out) {
  for (const layout::DisplayItem& item : items) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, layout::DisplayItem::Picture>) {
            out.push_back(&v.media);
          } else if constexpr (std::is_same_v<T, layout::DisplayItem::FigureGroup> ||
                               std::is_same_v<T, layout::DisplayItem::OrientedGroup> ||
                               std::is_same_v<T, layout::DisplayItem::TransformedGroup>) {
            collect_pictures(v.items, out);
          }
        },
        item.value);
  }
}

// Draws pages: what one build's pages share, and the drawing of one page, on any thread.
class PageDrawer {
 public:
  PageDrawer(const doc::Document& document, const PdfExportOptions& options, const OutlineFaces& outline_faces,
             const PdfServices& services, SharedResources& shared)
      : document_(document),
        options_(options),
        outline_faces_(outline_faces),
        services_(services),
        shared_(shared),
        paint_(export_paint_options(options)) {}

  // Output page `out_page` from the layout page, numbered from `known`; see PageRecorder on
  // `final_claims`.
  DrawnPage draw(const layout::PageLayout& page, std::size_t out_page, std::shared_ptr<const gen::ResourceNumbers> known,
                 bool final_claims) const {
    // 1. The display lists: headers and footers, then the body.
    std::vector<layout::DisplayList> margins;
    margins.reserve(page.header.size() + page.footer.size());
    for (const auto* list : {&page.header, &page.footer}) {
      for (const layout::PageItem& item : *list) margins.push_back(paint_page_item(document_, page, item, paint_, services_));
    }
    std::vector<layout::DisplayList> body;
    body.reserve(page.body.size());
    for (const layout::PageItem& item : page.body) body.push_back(paint_page_item(document_, page, item, paint_, services_));

    // 2. The page's pictures are made ready at once, each on a thread of its own.
    std::vector<const std::string*> pictures;
    for (const auto* lists : {&margins, &body}) {
      for (const layout::DisplayList& items : *lists) collect_pictures(items, pictures);
    }
    if (pictures.size() > 1) {
      tbb::parallel_for(std::size_t{0}, pictures.size(), [&](std::size_t i) { shared_.picture(*pictures[i]); });
    }

    // 3. The drawing: page colour, watermark, headers and footers, body.
    const bool tagged = options_.tagged;
    const float width = page_side(page.width);
    const float height = page_side(page.height);
    gen::PageRecorder recorder(std::move(known), width, height, final_claims);
    PdfPaintContext ctx(document_, options_, outline_faces_, shared_, recorder);
    gen::Surface& surface = recorder.surface();
    const doc::Settings& settings = document_.settings;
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
    for (const layout::DisplayList& items : margins) {
      if (tagged) {
        draw_artifact(ctx, surface, items);
      } else {
        paint_items(ctx, surface, items);
      }
    }
    DrawnPage drawn;
    PageStructure structure(document_, options_.show_markup);
    for (std::size_t i = 0; i < page.body.size() && i < body.size(); ++i) {
      if (tagged) {
        structure.mark_page_item(ctx, surface, page.body[i], body[i]);
      } else {
        paint_items(ctx, surface, body[i]);
      }
    }
    drawn.recording = recorder.finish(options_.compress);
    drawn.links = std::move(ctx.links);
    drawn.structure = structure.take();
    add_outline_entries(document_, page, out_page, options_.show_markup, drawn.outline);
    return drawn;
  }

  // Draws the pages, output pages from `first_out` on, on the workers; a page whose drawing
  // fails there is left to be drawn again.
  void draw_batch(std::span<const layout::PageLayout* const> pages, std::size_t first_out,
                  const std::shared_ptr<const gen::ResourceNumbers>& known, std::vector<DrawnPage>& out) const {
    out.assign(pages.size(), DrawnPage{});
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pages.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t k = r.begin(); k != r.end(); ++k) {
        try {
          out[k] = draw(*pages[k], first_out + k, known, false);
        } catch (...) {
          out[k] = DrawnPage{};  // drawn again where a failure is thrown on
        }
      }
    });
  }

 private:
  const doc::Document& document_;
  const PdfExportOptions& options_;
  const OutlineFaces& outline_faces_;
  const PdfServices& services_;
  SharedResources& shared_;
  const layout::PaintOptions paint_;
};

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
  SharedResources shared(document);
  const PageDrawer drawer(document, options, outline_faces, services, shared);
  StructureBuilder structure(document, tagged ? layout.fragments.size() : 0);
  LinkResolver links(document, layout, output_of, services);
  LayoutFeed by_selection(layout, selection);
  PageFeed& pages = feed != nullptr ? *feed : by_selection;
  std::vector<OutlineEntry> outline;

  // Adds a drawn page to the document; one drawn again when its drawing failed, or when a
  // page before it claimed a glyph's text otherwise since it was drawn.
  const auto add = [&](const layout::PageLayout& page, std::size_t out_page, DrawnPage& drawn) {
    if (!drawn.recording) drawn = drawer.draw(page, out_page, out.numbers(), true);
    if (!out.add_page(std::move(*drawn.recording), links.annotations(drawn.links))) {
      drawn = drawer.draw(page, out_page, out.numbers(), true);
      if (!out.add_page(std::move(*drawn.recording), links.annotations(drawn.links))) {
        throw std::runtime_error("a page could not be added");
      }
    }
    if (tagged) structure.add_page(out_page, std::move(drawn.structure));
    for (OutlineEntry& entry : drawn.outline) outline.push_back(std::move(entry));
  };

  // The pages of a batch are drawn on the worker threads while the batch before is added
  // here, page by page in order, as the numbers of the fonts, images and structure tree need.
  std::vector<const layout::PageLayout*> ready_pages = pages.next(kPageBatch);
  std::vector<const layout::PageLayout*> ahead_pages;
  std::vector<DrawnPage> ready;
  std::vector<DrawnPage> ahead;
  tbb::task_group drawing;
  drawer.draw_batch(ready_pages, 0, out.numbers(), ready);
  // Every page the feed gives, however many.
  const bool open_ended = feed != nullptr && selection.empty();
  std::size_t out_page = 0;
  while (!ready_pages.empty()) {
    try {
      ahead_pages = pages.next(kPageBatch);
      if (!ahead_pages.empty()) {
        drawing.run([&, first = out_page + ready_pages.size(), known = out.numbers()] {
          drawer.draw_batch(ahead_pages, first, known, ahead);
        });
      }
      for (std::size_t k = 0; k < ready.size(); ++k, ++out_page) {
        if (!open_ended && out_page >= selection.size()) {
          throw std::runtime_error("more pages were laid out than were selected");
        }
        add(*ready_pages[k], out_page, ready[k]);
        ready[k] = DrawnPage{};  // the memory goes back page by page
      }
    } catch (...) {
      drawing.cancel();
      drawing.wait();
      throw;
    }
    drawing.wait();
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
    if (const fonts::fontdb::Face* face = shared.face(error.font_key)) {
      return {BuildOutcome::FontFailure{
          fmt::format("font {} {} could not be embedded ({})", face->family, face->style, error.reason), face->id}};
    }
    return {BuildOutcome::FinalFailure{fmt::format("a font could not be embedded ({})", error.reason)}};
  }
  return {BuildOutcome::FinalFailure{error.reason}};
}

}  // namespace pdf
