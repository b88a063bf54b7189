// The logical structure of a tagged PDF: each body item's drawing is wrapped as logical
// content of a paragraph, heading or figure element, or as an artifact; the elements are
// collected over the whole document and become the structure tree when it is finished.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "doc/document.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "pdf/context.h"
#include "pdf/gen/surface.h"

namespace pdf {

class StructureBuilder {
 public:
  // `paragraphs`: how many paragraph elements to make room for.
  StructureBuilder(const doc::Document& document, const doc::StyleLookup& styles, bool show_markup,
                   std::size_t paragraphs = 0);

  // Draws the display items of one body item (through paint_item) inside the marks its kind
  // calls for, and records the elements and their content.
  void mark_page_item(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, const layout::PageItem& item,
                      const layout::DisplayList& items);

  // The tree: the elements that got content, in the order they were created.
  gen::StructTree finish() const;

 private:
  std::size_t paragraph_element(const layout::PageItem::LineFragment& fragment);
  void mark_fragment(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, std::size_t element,
                     const layout::DisplayList& items);
  void figure(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, std::string alt,
              const layout::DisplayList& items);
  void figure(PdfPaintContext& ctx, gen::Surface& surface, std::size_t page, std::string alt,
              const layout::DisplayItem& item);

  const doc::Document& document_;
  const doc::StyleLookup& styles_;
  bool show_markup_;
  std::vector<gen::StructElement> elements_;
  std::unordered_map<layout::ParagraphRef, std::size_t, layout::ParagraphRefHash> paragraphs_;
};

// Draws the items inside one plain artifact; nothing is marked when there is nothing to draw.
void draw_artifact(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items);

}  // namespace pdf
