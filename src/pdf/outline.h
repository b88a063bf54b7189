// The document outline of an exported PDF: the headings of the body, in page order, as a
// tree by outline level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "doc/document.h"
#include "layout/result.h"
#include "pdf/gen/types.h"

namespace pdf {

struct OutlineEntry {
  std::string title;
  std::size_t page = 0;  // output page
  float x = 0;
  float y = 0;
  std::uint8_t level = 0;  // 0..8
};

// The paragraph's text without the ranges its layout leaves out and, unless `show_markup`,
// without its tracked deletions.
std::string visible_text(const doc::Paragraph& para, const layout::ParagraphLayout* layout, bool show_markup);

// Adds one entry per body heading that begins on the page, written as output page `out_page`.
void add_outline_entries(const doc::Document& document, const doc::StyleLookup& styles, const layout::PageLayout& page,
                         std::size_t out_page, bool show_markup, std::vector<OutlineEntry>& entries);

// Takes entries from `pos` on while their level is at least `min_level`; an entry followed
// by a deeper one gets the deeper run as its children.
std::vector<gen::OutlineNode> build_outline(std::span<const OutlineEntry> entries, std::size_t& pos,
                                            std::uint8_t min_level);
// The whole tree.
std::vector<gen::OutlineNode> build_outline(std::span<const OutlineEntry> entries);

}  // namespace pdf
