/*
 * Turns the headings found on laid-out pages into the nested outline of the PDF. Calls for
 * successive pages append flat entries to one list, which build_outline then nests by level.
 * Nesting goes by the order of the entries alone, so pages must be added in output order.
 */
#include "pdf/outline.h"

#include <algorithm>

#include "base/utf8.h"
#include "pdf/text_util.h"

namespace pdf {

std::string visible_text(const doc::Paragraph& para, const layout::ParagraphLayout* layout, bool show_markup) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (layout) ranges.assign(layout->hidden_ranges.begin(), layout->hidden_ranges.end());
  if (!show_markup) {
    std::size_t at = 0;
    for (const doc::Run& run : para.runs) {
      if (run.props.del) ranges.emplace_back(at, at + run.len);
      // Counts kept runs too, so that the ranges are offsets into the whole paragraph text.
      at += run.len;
    }
  }
  return para.plain_text_without(ranges);
}

void add_outline_entries(const doc::Document& document, const doc::StyleLookup& styles, const layout::PageLayout& page,
                         std::size_t out_page, bool show_markup, std::vector<OutlineEntry>& entries) {
  for (const layout::PageItem& item : page.body) {
    const auto* frag = std::get_if<layout::PageItem::LineFragment>(&item.value);
    if (!frag || !frag->story.is_body() || frag->first_line != 0) continue;
    const doc::Path& path = frag->path;
    // Paths of 1, 4, 7 and so on steps pass; other lengths are skipped.
    if (path.empty() || (path.size() - 1) % 3 != 0) continue;
    const doc::Paragraph* para = document.para_at(doc::StoryRef::body(), path);
    if (!para) continue;
    const doc::EffectiveParaFormat format = styles.resolve_para(para->props);
    if (!format.outlineLevel) continue;
    std::string title = join_words(visible_text(*para, frag->paragraph.get(), show_markup));
    title = std::string(base::utf8::take_chars(title, 200));
    if (title.empty()) continue;
    entries.push_back(
        OutlineEntry{std::move(title), out_page, frag->x, frag->y, std::min<std::uint8_t>(*format.outlineLevel, 8)});
  }
}

std::vector<gen::OutlineNode> build_outline(std::span<const OutlineEntry> entries, std::size_t& pos,
                                            std::uint8_t min_level) {
  std::vector<gen::OutlineNode> nodes;
  while (pos < entries.size() && entries[pos].level >= min_level) {
    const OutlineEntry& e = entries[pos];
    gen::OutlineNode node{e.title, gen::Destination{e.page, e.x, e.y}, {}};
    ++pos;
    if (pos < entries.size() && entries[pos].level > e.level) {
      // The minimum is one below this entry, not the next entry's level, so skipped levels still
      // nest: levels 0, 2, 1 make both the 2 and the 1 children of the 0.
      node.children = build_outline(entries, pos, static_cast<std::uint8_t>(e.level + 1));
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::vector<gen::OutlineNode> build_outline(std::span<const OutlineEntry> entries) {
  std::vector<gen::OutlineNode> nodes;
  std::size_t pos = 0;
  while (pos < entries.size()) {
    std::vector<gen::OutlineNode> more = build_outline(entries, pos, 0);
    for (auto& n : more) nodes.push_back(std::move(n));
  }
  return nodes;
}

}  // namespace pdf
