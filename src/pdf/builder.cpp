#include "pdf/builder.h"

#include <fmt/format.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/white_space.h"
#include "pdf/gen/document.h"
#include "pdf/log.h"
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

// Pages taken from the feed at a time.
constexpr std::size_t kPageBatch = 16;

// One page drawn on a worker: its recording, link areas, structure steps and outline entries.
struct DrawnPage {
  std::optional<gen::PageRecording> recording;  // none: its drawing failed, to be done again
  std::vector<LinkArea> links;
  std::vector<StructureStep> structure;
  std::vector<OutlineEntry> outline;
  std::vector<PageWarning> warnings;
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
  PageDrawer(const doc::Document& document, const doc::StyleLookup& styles, const PdfExportOptions& options,
             const OutlineFaces& outline_faces, const PdfServices& services, SharedResources& shared)
      : document_(document),
        styles_(styles),
        options_(options),
        outline_faces_(outline_faces),
        services_(services),
        shared_(shared),
        paint_(export_paint_options(options)) {}

  // Output page `out_page` from the layout page, numbered from `known`; see PageRecorder on
  // `final_claims`.
  DrawnPage draw(const layout::PageLayout& page, std::size_t out_page,
                 std::shared_ptr<const gen::ResourceNumbers> known, bool final_claims) const {
    // 1. The display lists: headers and footers, then the body.
    std::vector<layout::DisplayList> margins;
    margins.reserve(page.header.size() + page.footer.size());
    for (const auto* list : {&page.header, &page.footer}) {
      for (const layout::PageItem& item : *list)
        margins.push_back(paint_page_item(document_, page, item, paint_, services_));
    }
    std::vector<layout::DisplayList> body;
    body.reserve(page.body.size());
    for (const layout::PageItem& item : page.body)
      body.push_back(paint_page_item(document_, page, item, paint_, services_));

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
    PageStructure structure(document_, styles_, options_.show_markup);
    for (std::size_t i = 0; i < page.body.size() && i < body.size(); ++i) {
      if (tagged) {
        structure.mark_page_item(ctx, surface, page.body[i], body[i]);
      } else {
        paint_items(ctx, surface, body[i]);
      }
    }
    drawn.recording = recorder.finish(options_.compress);
    drawn.links = std::move(ctx.links);
    drawn.warnings = std::move(ctx.warnings);
    drawn.structure = structure.take();
    add_outline_entries(document_, styles_, page, out_page, options_.show_markup, drawn.outline);
    return drawn;
  }

 private:
  const doc::Document& document_;
  const doc::StyleLookup& styles_;
  const PdfExportOptions& options_;
  const OutlineFaces& outline_faces_;
  const PdfServices& services_;
  SharedResources& shared_;
  const layout::PaintOptions paint_;
};

}  // namespace

BuildOutcome build_pdf_document(const doc::Document& document, const layout::DocumentLayout& layout,
                                const PdfExportOptions& options, std::span<const std::size_t> selection,
                                const OutlineFaces& outline_faces, const PdfServices& services, gen::ByteSink sink,
                                PageFeed* feed) {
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
  const doc::StyleLookup styles(document.styles);
  const PageDrawer drawer(document, styles, options, outline_faces, services, shared);
  // Room for an element a paragraph: a windowed build's layout has no fragments to count.
  StructureBuilder structure(document, tagged ? std::max(layout.fragments.size(), document.body.size()) : 0);
  LinkResolver links(document, layout, output_of, services);
  LayoutFeed by_selection(layout, selection);
  PageFeed& pages = feed != nullptr ? *feed : by_selection;
  std::vector<OutlineEntry> outline;
  std::unordered_set<std::string> warned;  // the warnings logged once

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
    for (const PageWarning& warning : drawn.warnings) {
      if (!warning.once || warned.insert(warning.text).second) log::warn(warning.text);
    }
    if (tagged) structure.add_page(out_page, std::move(drawn.structure));
    for (OutlineEntry& entry : drawn.outline) outline.push_back(std::move(entry));
  };

  // The pages are drawn on the worker threads, many at once, and added in order as they are
  // done, as the numbers of the fonts, images and structure tree need: a pipeline that takes
  // the pages from the feed, draws them and adds them, a page a token.
  const std::size_t in_flight =
      std::max<std::size_t>(16, 2 * static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()));
  struct Token {
    const layout::PageLayout* page = nullptr;
    std::size_t out_page = 0;
    DrawnPage drawn;
  };
  // Output page n is token n % in_flight: the pipeline holds at most that many, and finishes
  // them in order.
  std::vector<Token> tokens(in_flight);
  std::mutex known_mutex;
  std::shared_ptr<const gen::ResourceNumbers> known = out.numbers();  // for the pages drawn next
  std::atomic<bool> output_failed{false};
  std::vector<const layout::PageLayout*> fetched;
  std::size_t fetched_at = 0;
  std::size_t written = 0;  // added, not given back to the feed yet
  // Every page the feed gives, however many.
  const bool open_ended = feed != nullptr && selection.empty();
  std::size_t out_page = 0;

  // 1. The next page from the feed (one thread at a time).
  const auto take = [&](tbb::flow_control& flow) -> Token* {
    if (fetched_at == fetched.size() && !output_failed.load()) {
      fetched = pages.next(kPageBatch);
      fetched_at = 0;
    }
    if (fetched_at == fetched.size() || output_failed.load()) {
      flow.stop();
      return nullptr;
    }
    if (!open_ended && out_page >= selection.size()) {
      throw std::runtime_error("more pages were laid out than were selected");
    }
    Token& token = tokens[out_page % in_flight];
    token.page = fetched[fetched_at++];
    token.out_page = out_page++;
    return &token;
  };
  // 2. Its drawing, with the numbers the document has given so far (any thread).
  const auto draw = [&](Token* token) {
    if (output_failed.load()) return token;
    std::shared_ptr<const gen::ResourceNumbers> numbers;
    {
      const std::lock_guard lock(known_mutex);
      numbers = known;
    }
    try {
      token->drawn = drawer.draw(*token->page, token->out_page, std::move(numbers), false);
    } catch (...) {
      token->drawn = DrawnPage{};  // drawn again where a failure is thrown on
    }
    return token;
  };
  // 3. The page added to the document, in order (one thread at a time); the pages added go
  //    back to the feed a batch at a time.
  const auto put = [&](Token* token) {
    if (output_failed.load()) return;
    add(*token->page, token->out_page, token->drawn);
    token->drawn = DrawnPage{};
    std::shared_ptr<const gen::ResourceNumbers> numbers = out.numbers();
    {
      const std::lock_guard lock(known_mutex);
      known = std::move(numbers);
    }
    if (out.output_failed()) output_failed.store(true);
    if (++written == kPageBatch) {
      pages.release(written);
      written = 0;
    }
  };
  tbb::parallel_pipeline(in_flight, tbb::make_filter<void, Token*>(tbb::filter_mode::serial_in_order, take) &
                                        tbb::make_filter<Token*, Token*>(tbb::filter_mode::parallel, draw) &
                                        tbb::make_filter<Token*, void>(tbb::filter_mode::serial_in_order, put));
  if (output_failed.load()) return {BuildOutcome::FinalFailure{"the output could not be written"}};
  if (open_ended && out_page == 0) return {PdfExportError{PdfExportError::NoPages{}}};
  if (!open_ended && out_page != selection.size()) {
    throw std::runtime_error("fewer pages were laid out than were selected");
  }
  // The outline is written when the document is finished; its destinations name output pages.
  if (!outline.empty()) out.set_outline(build_outline(outline));

  if (tagged) out.set_structure(structure.finish());
  auto finished = out.finish();
  if (finished) {
    BuildOutcome done{std::move(*finished)};
    done.pages = out_page;
    return done;
  }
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
