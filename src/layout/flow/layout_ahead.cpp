#include "layout/flow/layout_ahead.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/page_start.h"
#include "layout/tables/grid.h"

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

AheadPlan plan_body_ahead(const doc::Document& d, const doc::StyleLookup& styles,
                          std::span<const doc::SectionProps* const> sections,
                          const std::vector<doc::SectionEntry>& entries, std::size_t first_block,
                          std::size_t end_block, doc::NumberingCounters& counters) {
  AheadPlan plan;
  end_block = std::min(end_block, d.body.size());
  if (sections.empty() || first_block >= end_block) return plan;
  plan.paragraphs.reserve(end_block - first_block);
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
      if (width) plan.paragraphs.push_back(PlannedParagraph{p, *width, std::move(label)});
      continue;
    }
    if (const doc::Table* t = b->table(); t && width) plan.tables.push_back(PlannedTable{t, i, *width, counters});
    // Lists go on through table cells.
    doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& inner) { list_label(d, styles, counters, inner); });
  }
  return plan;
}

void lay_out_body_ahead(LayoutContext& ctx, std::span<const doc::SectionProps* const> sections,
                        const std::vector<doc::SectionEntry>& entries, std::size_t first_block, std::size_t end_block) {
  // A copy: pagination advances the run's own counters as it places the labels.
  doc::NumberingCounters counters = ctx.numbering;
  const AheadPlan plan = plan_body_ahead(ctx.document, ctx.styles, sections, entries, first_block, end_block, counters);
  // The tables' workers read the context's formats and labels, which the paragraphs' storing
  // leaves where they are.
  AheadLayouts tables;
  tbb::parallel_invoke([&] { lay_out_ahead(ctx, plan.paragraphs); },
                       [&] { tables = lay_out_tables_planned(ctx, plan.tables); });
  store_planned(ctx.cache, std::move(tables));
}

namespace {

// A worker's context for the tables it lays out ahead: the run's, with a cache of its own that
// shares the run's paragraph formats and list labels.
struct TableWorker {
  explicit TableWorker(const LayoutContext& run) : ctx(run.document, cache, run.options) {
    cache.formats = run.cache.formats;
    cache.labels = run.cache.labels;
    ctx.fields = run.fields;
    ctx.notes_digest = run.notes_digest;
  }
  TableWorker(const TableWorker&) = delete;
  TableWorker& operator=(const TableWorker&) = delete;

  // The entries the table's lookups stored, laid out as pagination will lay it out first,
  // but for those made with the page values and equation numbers this context has, which are
  // not pagination's.
  void lay_out(const PlannedTable& plan, AheadLayouts& into) {
    ctx.numbering = plan.counters;
    ctx.equation_number = 0;
    ctx.nest = {};
    cache.paragraphs = ParagraphTable{};
    const doc::Path path{static_cast<std::uint32_t>(plan.block)};
    layout_table(ctx, doc::StoryRef::body(), *plan.table, path, plan.width, 1);
    for (const auto& [key, cached] : cache.paragraphs) {
      if (key.page || key.equation_start != 0) continue;
      into.keys.push_back(key);
      into.layouts.push_back(cached.layout);
    }
  }

  LayoutCache cache;
  LayoutContext ctx;
};

}  // namespace

AheadLayouts lay_out_tables_planned(const LayoutContext& ctx, std::span<const PlannedTable> tables) {
  std::vector<AheadLayouts> made(tables.size());
  try {
    tbb::enumerable_thread_specific<std::unique_ptr<TableWorker>> workers;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, tables.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
      std::unique_ptr<TableWorker>& worker = workers.local();
      if (!worker) worker = std::make_unique<TableWorker>(ctx);
      for (std::size_t i = r.begin(); i != r.end(); ++i) {
        if (tables[i].table != nullptr) worker->lay_out(tables[i], made[i]);
      }
    });
  } catch (...) {
    // A table not laid out ahead is laid out by pagination.
  }
  AheadLayouts out;
  std::size_t count = 0;
  for (const AheadLayouts& one : made) count += one.keys.size();
  out.keys.reserve(count);
  out.layouts.reserve(count);
  for (AheadLayouts& one : made) {
    std::move(one.keys.begin(), one.keys.end(), std::back_inserter(out.keys));
    std::move(one.layouts.begin(), one.layouts.end(), std::back_inserter(out.layouts));
  }
  return out;
}

AheadLayouts lay_out_plan_ahead(const LayoutContext& ctx, const AheadPlan& plan) {
  AheadLayouts out;
  AheadLayouts tables;
  tbb::parallel_invoke([&] { out = lay_out_planned(ctx, plan.paragraphs); },
                       [&] { tables = lay_out_tables_planned(ctx, plan.tables); });
  out.keys.insert(out.keys.end(), std::make_move_iterator(tables.keys.begin()),
                  std::make_move_iterator(tables.keys.end()));
  out.layouts.insert(out.layouts.end(), std::make_move_iterator(tables.layouts.begin()),
                     std::make_move_iterator(tables.layouts.end()));
  return out;
}

}  // namespace layout
