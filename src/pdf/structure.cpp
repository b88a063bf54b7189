/*
 * Draws body items inside marked-content sequences and turns the record of that drawing into the
 * elements of a tagged PDF. For a text line, PageStructure records the paragraph first and then
 * draws the line piece by piece, so its span steps follow the paragraph they belong to; pictures
 * and graphics leave figure steps, and other items are drawn as artifacts. StructureBuilder must
 * get the pages' steps in page order, which fixes the order of the elements. It joins the
 * fragments of one paragraph across pages and drops elements without content at the end.
 */
#include "pdf/structure.h"

#include "base/utf8.h"
#include "base/white_space.h"
#include "pdf/outline.h"
#include "pdf/painter.h"
#include "pdf/text_util.h"

namespace pdf {
namespace {

using layout::DisplayItem;

std::string kind_name(doc::GraphicKind kind) { return kind == doc::GraphicKind::Diagram ? "diagram" : "chart"; }

// Null when the path leads to no paragraph; callers then keep their default alternative text.
const doc::InlineObject* object_at(const doc::Document& document, const doc::StoryRef& story, const doc::Path& path,
                                   std::uint64_t offset) {
  const doc::Paragraph* para = document.para_at(story, path);
  return para ? para->object_at(static_cast<std::size_t>(offset)) : nullptr;
}

// The element of a paragraph: P, or a heading with its text as the title.
gen::StructElement paragraph_element(const doc::Document& document, const doc::StyleLookup& styles,
                                     const layout::PageItem::LineFragment& fragment, bool show_markup) {
  gen::StructElement element;
  element.role = "P";
  if (const doc::Paragraph* para = document.para_at(fragment.story, fragment.path)) {
    const doc::EffectiveParaFormat format = styles.resolve_para(para->props);
    // Levels count from 0, so 0 gives H1 and 5 gives H6; a level of 6 or more stays a P.
    if (format.outlineLevel && *format.outlineLevel < 6) {
      element.role = "H" + std::to_string(*format.outlineLevel + 1);
      const std::string text = visible_text(*para, fragment.paragraph.get(), show_markup);
      element.title = std::string(base::utf8::take_chars(base::trim_white_space(text), 200));
    }
  }
  return element;
}

}  // namespace

void draw_artifact(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items) {
  if (items.empty()) return;
  surface.begin_mark(gen::Mark::Artifact);
  paint_items(ctx, surface, items);
  surface.end_mark();
}

// ---- A page's marks ----

template <class Paint>
void PageStructure::figure(gen::Surface& surface, std::string alt, Paint paint) {
  // Without an id the step is still recorded, but its element gets no content and finish() drops
  // it.
  const std::optional<std::uint32_t> id = surface.begin_mark(gen::Mark::Figure);
  paint();
  surface.end_mark();
  steps_.emplace_back(StructureStep::Figure{std::move(alt), id});
}

void PageStructure::mark_fragment(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items) {
  for (const DisplayItem& item : items) {
    if (std::holds_alternative<DisplayItem::GlyphRun>(item.value) ||
        std::holds_alternative<DisplayItem::OrientedGroup>(item.value)) {
      const std::optional<std::uint32_t> id = surface.begin_mark(gen::Mark::Span);
      paint_item(ctx, surface, item);
      surface.end_mark();
      if (id) steps_.emplace_back(StructureStep::Span{*id});
    } else if (std::holds_alternative<DisplayItem::Picture>(item.value)) {
      // A picture within the line becomes an element of its own; spans after it still go to the
      // paragraph, because a figure step leaves add_page's current paragraph as it is.
      figure(surface, "picture", [&] { paint_item(ctx, surface, item); });
    } else if (const auto* group = std::get_if<DisplayItem::FigureGroup>(&item.value)) {
      std::string alt = is_blank(group->alt_text) ? kind_name(group->graphic_kind) : group->alt_text;
      figure(surface, std::move(alt), [&] { paint_items(ctx, surface, group->items); });
    } else if (const auto* rotated = std::get_if<DisplayItem::TransformedGroup>(&item.value);
               rotated && std::any_of(rotated->items.begin(), rotated->items.end(), [](const DisplayItem& child) {
                 return std::holds_alternative<DisplayItem::Picture>(child.value);
               })) {
      // The whole group goes to paint_item, unlike the figure group above, whose children are
      // painted directly. Only direct children are searched; a group with no picture among them
      // ends as an artifact below.
      figure(surface, "picture", [&] { paint_item(ctx, surface, item); });
    } else if (std::holds_alternative<DisplayItem::MarkGlyph>(item.value) ||
               std::holds_alternative<DisplayItem::MarkLabel>(item.value)) {
      // Drawn as nothing: no sequence to mark.
    } else {
      surface.begin_mark(gen::Mark::Artifact);
      paint_item(ctx, surface, item);
      surface.end_mark();
    }
  }
}

void PageStructure::mark_page_item(PdfPaintContext& ctx, gen::Surface& surface, const layout::PageItem& item,
                                   const layout::DisplayList& items) {
  if (const auto* fragment = std::get_if<layout::PageItem::LineFragment>(&item.value)) {
    // Recorded before anything is drawn: add_page gives spans to the last fragment before them, so
    // a later push would hand this line's spans to the wrong paragraph.
    steps_.push_back(
        StructureStep{StructureStep::Fragment{layout::ParagraphRef{fragment->story, fragment->path},
                                              paragraph_element(document_, styles_, *fragment, show_markup_)}});
    mark_fragment(ctx, surface, items);
  } else if (const auto* picture = std::get_if<layout::PageItem::Picture>(&item.value)) {
    std::string alt = "picture";
    if (const doc::InlineObject* obj = object_at(document_, picture->story, picture->path, picture->object_offset)) {
      if (const auto* image = obj->get_if<doc::InlineObject::Image>(); image && !image->alt.empty()) alt = image->alt;
    }
    figure(surface, std::move(alt), [&] { paint_items(ctx, surface, items); });
  } else if (const auto* graphic = std::get_if<layout::PageItem::Graphic>(&item.value)) {
    std::string alt = kind_name(graphic->graphic ? graphic->graphic->kind : doc::GraphicKind::Chart);
    if (const doc::InlineObject* obj = object_at(document_, graphic->story, graphic->path, graphic->object_offset)) {
      if (const auto* g = obj->get_if<doc::InlineObject::Graphic>(); g && !is_blank(g->alt)) alt = g->alt;
    }
    figure(surface, std::move(alt), [&] { paint_items(ctx, surface, items); });
  } else {
    draw_artifact(ctx, surface, items);
  }
}

// ---- The document's elements ----

StructureBuilder::StructureBuilder(const doc::Document& document, std::size_t paragraphs) : document_(document) {
  elements_.reserve(paragraphs);
  paragraphs_.reserve(paragraphs);
}

void StructureBuilder::add_page(std::size_t page, std::vector<StructureStep>&& steps) {
  std::size_t paragraph = 0;
  for (StructureStep& step : steps) {
    if (auto* fragment = std::get_if<StructureStep::Fragment>(&step.value)) {
      // An index is stored, not a pointer, since elements_ may move as it grows. A paragraph
      // broken over two pages gets its element on the first; on the second the lookup finds that
      // index, the newer element is discarded and its spans join the first.
      const auto [at, fresh] = paragraphs_.try_emplace(std::move(fragment->paragraph), elements_.size());
      if (fresh) elements_.push_back(std::move(fragment->element));
      paragraph = at->second;
    } else if (const auto* span = std::get_if<StructureStep::Span>(&step.value)) {
      // Needs a fragment step earlier on the same page, which mark_page_item provides. The page is
      // kept with the id because marked-content ids are unique only within one content stream.
      elements_[paragraph].children.push_back(gen::ContentRef{page, span->mcid});
    } else {
      auto& figure = std::get<StructureStep::Figure>(step.value);
      gen::StructElement element;
      element.role = "Figure";
      element.alt = std::move(figure.alt);
      if (figure.mcid) element.children.push_back(gen::ContentRef{page, *figure.mcid});
      elements_.push_back(std::move(element));
    }
  }
}

gen::StructTree StructureBuilder::finish() {
  gen::StructTree tree;
  for (gen::StructElement& element : elements_) {
    // Empty elements are left out only now, as removing one earlier would shift the indices held
    // in paragraphs_.
    if (!element.children.empty()) tree.elements.push_back(std::move(element));
  }
  elements_.clear();
  paragraphs_.clear();
  if (document_.styles.defaultChr.lang) tree.language = *document_.styles.defaultChr.lang;
  return tree;
}

}  // namespace pdf
