// The content pass of paragraph layout: runs resolved and shaped into clusters, hidden and
// deleted text collapsed, special characters and inline objects made into special clusters,
// the dropped capital, and the list label.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layout/inline/paragraph.h"
#include "layout/inline/shape.h"

namespace doc {
class Paragraph;
}

namespace layout {

// The paragraph text without its hidden ranges, for break and hyphenation points.
struct VisibleText {
  std::string text;  // empty and unused while `mapped` is false
  // One entry per visible character: (offset after it in `text`, offset after it in the
  // paragraph), ascending.
  std::vector<std::pair<std::size_t, std::size_t>> map;
  bool mapped = false;

  // The paragraph offset of a visible offset that ends a visible character; none for any
  // other offset (the start of the text).
  std::optional<std::size_t> to_paragraph(std::size_t visible_offset) const;
};

// The clusters in the given order (indices into `clusters`, as visual_order gives them).
std::vector<Cluster> reorder_clusters(std::span<const Cluster> clusters, std::span<const std::size_t> order);

// Shapes every run of the paragraph into the builder (bidi levels must already be set) and
// answers the visible text.
VisibleText build_content(ParagraphBuilder& builder, const doc::Paragraph& paragraph, const ParagraphContext& ctx);

// Shapes the context's list label into the layout's label (glyphs only; its x comes with
// the first line). `mark_style` stands in for a label without clusters.
void shape_label(ParagraphBuilder& builder, const doc::Paragraph& paragraph, const ParagraphContext& ctx,
                 std::uint16_t mark_style);

// Moves the dropped capital's glyphs into place once the lines exist and raises the height
// to cover it.
void place_drop_cap(ParagraphLayout& layout);

}  // namespace layout
