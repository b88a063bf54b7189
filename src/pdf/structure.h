// The logical structure of a tagged PDF: each body item's drawing is wrapped as logical
// content of a paragraph, heading or figure element, or as an artifact. A page's marks are
// recorded as it is drawn (PageStructure, on the page's thread); the elements are collected
// over the whole document as the pages are added in order (StructureBuilder) and become the
// structure tree when it is finished.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "doc/document.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "pdf/context.h"
#include "pdf/gen/surface.h"

namespace pdf {

// What a page's drawing gave the structure, in drawing order.
struct StructureStep {
  // A paragraph fragment: the content that follows, until the next fragment, is its
  // paragraph's; `element` is the element the paragraph gets when this is its first fragment.
  struct Fragment {
    layout::ParagraphRef paragraph;
    gen::StructElement element;
  };
  // A span of the last fragment's paragraph.
  struct Span {
    std::uint32_t mcid = 0;
  };
  // A new figure element with its drawing, when it was marked.
  struct Figure {
    std::string alt;
    std::optional<std::uint32_t> mcid;
  };
  std::variant<Fragment, Span, Figure> value;
};

class PageStructure {
 public:
  PageStructure(const doc::Document& document, const doc::StyleLookup& styles, bool show_markup)
      : document_(document), styles_(styles), show_markup_(show_markup) {}

  // Draws the display items of one body item (through paint_item) inside the marks its kind
  // calls for, and records the elements and their content.
  void mark_page_item(PdfPaintContext& ctx, gen::Surface& surface, const layout::PageItem& item,
                      const layout::DisplayList& items);

  std::vector<StructureStep> take() { return std::move(steps_); }

 private:
  void mark_fragment(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items);
  template <class Paint>
  void figure(gen::Surface& surface, std::string alt, Paint paint);

  const doc::Document& document_;
  const doc::StyleLookup& styles_;
  bool show_markup_;
  std::vector<StructureStep> steps_;
};

class StructureBuilder {
 public:
  // `paragraphs`: how many paragraph elements to make room for.
  explicit StructureBuilder(const doc::Document& document, std::size_t paragraphs = 0);

  // The steps of output page `page`, the next one.
  void add_page(std::size_t page, std::vector<StructureStep>&& steps);

  // The tree: the elements that got content, in the order they were created. Once: they
  // move into the tree.
  gen::StructTree finish();

 private:
  const doc::Document& document_;
  std::vector<gen::StructElement> elements_;
  std::unordered_map<layout::ParagraphRef, std::size_t, layout::ParagraphRefHash> paragraphs_;
};

// Draws the items inside one plain artifact; nothing is marked when there is nothing to draw.
void draw_artifact(PdfPaintContext& ctx, gen::Surface& surface, const layout::DisplayList& items);

}  // namespace pdf
