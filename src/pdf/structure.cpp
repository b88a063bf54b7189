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

const doc::InlineObject* object_at(const doc::Document& document, const doc::StoryRef& story, const doc::Path& path,
                                   std::uint64_t offset) {
  const doc::Paragraph* para = document.para_at(story, path);
  return para ? para->object_at(static_cast<std::size_t>(offset)) : nullptr;
}

// A figure element over what `paint` draws, marked as one piece of the page's content.
template <class Paint>
gen::StructElement painted_figure(gen::Surface& surface, std::size_t page, std::string alt, Paint paint) {
  const std::optional<std::uint32_t> id = surface.begin_mark(gen::Mark::Figure);
  paint();
  surface.end_mark();
  gen::StructElement element;
  element.role = "Figure";
  element.alt = std::move(alt);
  if (id) element.children.push_back(gen::ContentRef{page, *id});
  return element;
}

}  // namespace

void draw_artifact(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items) {
  if (items.empty()) return;
  surface.begin_mark(gen::Mark::Artifact);
  paint_items(ctx, surface, items);
  surface.end_mark();
}

StructureBuilder::StructureBuilder(const doc::Document& document, const doc::StyleLookup& styles, bool show_markup,
                                   std::size_t paragraphs)
    : document_(document), styles_(styles), show_markup_(show_markup) {
  elements_.reserve(paragraphs);
  paragraphs_.reserve(paragraphs);
}

std::size_t StructureBuilder::paragraph_element(const layout::PageItem::LineFragment& fragment) {
  const layout::ParagraphRef key{fragment.story, fragment.path};
  const auto found = paragraphs_.find(key);
  if (found != paragraphs_.end()) return found->second;
  gen::StructElement element;
  element.role = "P";
  if (const doc::Paragraph* para = document_.para_at(fragment.story, fragment.path)) {
    const doc::EffectiveParaFormat format = styles_.resolve_para(para->props);
    if (format.outlineLevel && *format.outlineLevel < 6) {
      element.role = "H" + std::to_string(*format.outlineLevel + 1);
      const std::string text = visible_text(*para, fragment.paragraph.get(), show_markup_);
      element.title = std::string(base::utf8::take_chars(base::trim_white_space(text), 200));
    }
  }
  elements_.push_back(std::move(element));
  paragraphs_.emplace(key, elements_.size() - 1);
  return elements_.size() - 1;
}

void StructureBuilder::figure(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, std::string alt,
                              const layout::DisplayList& items) {
  elements_.push_back(painted_figure(surface, page, std::move(alt), [&] { paint_items(ctx, surface, items); }));
}

void StructureBuilder::figure(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, std::string alt,
                              const layout::DisplayItem& item) {
  elements_.push_back(painted_figure(surface, page, std::move(alt), [&] { paint_item(ctx, surface, item); }));
}

void StructureBuilder::mark_fragment(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, std::size_t element,
                                     const layout::DisplayList& items) {
  for (const DisplayItem& item : items) {
    if (std::holds_alternative<DisplayItem::GlyphRun>(item.value) ||
        std::holds_alternative<DisplayItem::OrientedGroup>(item.value)) {
      const std::optional<std::uint32_t> id = surface.begin_mark(gen::Mark::Span);
      paint_item(ctx, surface, item);
      surface.end_mark();
      if (id) elements_[element].children.push_back(gen::ContentRef{page, *id});
    } else if (std::holds_alternative<DisplayItem::Picture>(item.value)) {
      figure(ctx, surface, page, "picture", item);
    } else if (const auto* group = std::get_if<DisplayItem::FigureGroup>(&item.value)) {
      std::string alt = is_blank(group->alt_text) ? kind_name(group->graphic_kind) : group->alt_text;
      figure(ctx, surface, page, std::move(alt), group->items);
    } else if (const auto* rotated = std::get_if<DisplayItem::TransformedGroup>(&item.value);
               rotated && std::any_of(rotated->items.begin(), rotated->items.end(), [](const DisplayItem& child) {
                 return std::holds_alternative<DisplayItem::Picture>(child.value);
               })) {
      figure(ctx, surface, page, "picture", item);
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

void StructureBuilder::mark_page_item(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page,
                                      const layout::PageItem& item, const layout::DisplayList& items) {
  if (const auto* fragment = std::get_if<layout::PageItem::LineFragment>(&item.value)) {
    const std::size_t element = paragraph_element(*fragment);
    mark_fragment(ctx, surface, page, element, items);
  } else if (const auto* picture = std::get_if<layout::PageItem::Picture>(&item.value)) {
    std::string alt = "picture";
    if (const doc::InlineObject* obj = object_at(document_, picture->story, picture->path, picture->object_offset)) {
      if (const auto* image = obj->get_if<doc::InlineObject::Image>(); image && !image->alt.empty()) alt = image->alt;
    }
    figure(ctx, surface, page, std::move(alt), items);
  } else if (const auto* graphic = std::get_if<layout::PageItem::Graphic>(&item.value)) {
    std::string alt = kind_name(graphic->graphic ? graphic->graphic->kind : doc::GraphicKind::Chart);
    if (const doc::InlineObject* obj = object_at(document_, graphic->story, graphic->path, graphic->object_offset)) {
      if (const auto* g = obj->get_if<doc::InlineObject::Graphic>(); g && !is_blank(g->alt)) alt = g->alt;
    }
    figure(ctx, surface, page, std::move(alt), items);
  } else {
    draw_artifact(ctx, surface, items);
  }
}

gen::StructTree StructureBuilder::finish() const {
  gen::StructTree tree;
  for (const gen::StructElement& element : elements_) {
    if (!element.children.empty()) tree.elements.push_back(element);
  }
  if (document_.styles.defaultChr.lang) tree.language = *document_.styles.defaultChr.lang;
  return tree;
}

}  // namespace pdf
