#include "pdf/builder.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_map>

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
        const std::string_view uri = trim(a.target);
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

BuildOutcome build_pdf_document(const doc::Document& document, const layout::DocumentLayout& layout,
                                const PdfExportOptions& options, std::span<const std::size_t> selection,
                                const OutlineFaces& outline_faces, const PdfServices& services) {
  gen::PdfDocument out(gen::Settings{options.compress, options.tagged});
  out.set_metadata(document_metadata(document, options, std::chrono::system_clock::now()));
  if (const std::vector<OutlineEntry> entries =
          collect_outline_entries(document, layout, selection, options.show_markup);
      !entries.empty()) {
    out.set_outline(build_outline(entries));
  }

  std::unordered_map<std::size_t, std::size_t> output_of;  // layout page → its last output position
  for (std::size_t i = 0; i < selection.size(); ++i) output_of[selection[i]] = i;

  const bool tagged = options.tagged;
  PdfPaintContext ctx(document, options, outline_faces, out);
  StructureBuilder structure(document, options.show_markup, tagged ? layout.fragments.size() : 0);
  LinkResolver links(document, layout, output_of, services);
  const layout::PaintOptions paint = export_paint_options(options);
  const doc::Settings& settings = document.settings;

  for (std::size_t out_page = 0; out_page < selection.size(); ++out_page) {
    const std::size_t index = selection[out_page];
    if (index >= layout.pages.size()) return {PdfExportError{PdfExportError::PageOutOfRange{index + 1ull}}};
    const layout::PageLayout& page = layout.pages[index];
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
    for (const auto* list : {&page.header, &page.footer}) {
      for (const layout::PageItem& item : *list) {
        const layout::DisplayList items = paint_page_item(document, page, item, paint, services);
        if (tagged) {
          draw_artifact(ctx, surface, items);
        } else {
          paint_items(ctx, surface, items);
        }
      }
    }
    for (const layout::PageItem& item : page.body) {
      const layout::DisplayList items = paint_page_item(document, page, item, paint, services);
      if (tagged) {
        structure.mark_page_item(ctx, surface, out_page, item, items);
      } else {
        paint_items(ctx, surface, items);
      }
    }
    out.finish_page(links.annotations(ctx.links));
  }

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
