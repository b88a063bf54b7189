#include "layout/flow/layout_ahead.h"

#include <algorithm>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/page_start.h"

namespace layout {

namespace {

// The width every column of the section has; none when they differ.
std::optional<float> column_width(const doc::SectionProps& section) {
  const std::vector<std::pair<float, float>> columns = section.column_layout();
  if (columns.empty()) return section_text_width(section);
  const float width = columns.front().second;
  for (const auto& column : columns) {
    if (column.second != width) return std::nullopt;
  }
  return width;
}

}  // namespace

std::vector<PlannedParagraph> plan_body_ahead(const doc::Document& d, const doc::StyleLookup& styles,
                                              std::span<const doc::SectionProps* const> sections,
                                              const std::vector<doc::SectionEntry>& entries, std::size_t first_block,
                                              std::size_t end_block, doc::NumberingCounters& counters) {
  std::vector<PlannedParagraph> planned;
  end_block = std::min(end_block, d.body.size());
  if (sections.empty() || first_block >= end_block) return planned;
  planned.reserve(end_block - first_block);
  std::size_t section = 0;
  std::optional<float> width;
  std::size_t width_of = static_cast<std::size_t>(-1);
  for (std::size_t i = first_block; i < end_block; ++i) {
    while (section < entries.size() && entries[section].block < i) ++section;
    const std::size_t s = std::min(section, sections.size() - 1);
    if (s != width_of) {
      width = column_width(*sections[s]);
      width_of = s;
    }
    const doc::BlockPtr& b = d.body[i];
    if (!b) continue;
    if (const doc::Paragraph* p = b->para()) {
      std::optional<ListLabel> label = list_label(d, styles, counters, *p);
      if (width) planned.push_back(PlannedParagraph{p, *width, std::move(label)});
    } else {
      // Lists go on through table cells.
      doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& inner) { list_label(d, styles, counters, inner); });
    }
  }
  return planned;
}

void lay_out_body_ahead(LayoutContext& ctx, std::span<const doc::SectionProps* const> sections,
                        const std::vector<doc::SectionEntry>& entries, std::size_t first_block, std::size_t end_block) {
  // A copy: pagination advances the run's own counters as it places the labels.
  doc::NumberingCounters counters = ctx.numbering;
  lay_out_ahead(ctx, plan_body_ahead(ctx.document, ctx.styles, sections, entries, first_block, end_block, counters));
}

}  // namespace layout
