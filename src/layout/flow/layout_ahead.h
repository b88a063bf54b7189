// The parallel start of a layout run: the body paragraphs whose width the section gives, and
// the cell paragraphs of the body's tables, are shaped and broken into lines on every core
// before the sequential pagination looks them up in the paragraph cache. Called by
// layout_document on its own thread; the workers only read the document and the run's context.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "doc/numbering.h"
#include "doc/table.h"
#include "doc/walk.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"

namespace layout {

// A body table that pagination is about to lay out at a width known beforehand, with the list
// counters it is expected to start from.
struct PlannedTable {
  const doc::Table* table = nullptr;
  std::size_t block = 0;  // its index in the body
  float width = 0;
  doc::NumberingCounters counters;
};

// What pagination is about to look up, in document order.
struct AheadPlan {
  std::vector<PlannedParagraph> paragraphs;
  std::vector<PlannedTable> tables;
};

// Plans the body paragraphs and tables of the blocks [first_block, end_block) at their
// section's column width (sections whose columns differ in width are left out) with the list
// labels the run's counters give them in document order, and lays out ahead those not cached
// yet. `sections` holds the section properties by section index, `entries` the body's section
// ends.
void lay_out_body_ahead(LayoutContext& ctx, std::span<const doc::SectionProps* const> sections,
                        const std::vector<doc::SectionEntry>& entries, std::size_t first_block, std::size_t end_block);

// The plan of lay_out_body_ahead, with the list labels `counters` give, which it advances
// through the blocks.
AheadPlan plan_body_ahead(const doc::Document& document, const doc::StyleLookup& styles,
                          std::span<const doc::SectionProps* const> sections,
                          const std::vector<doc::SectionEntry>& entries, std::size_t first_block,
                          std::size_t end_block, doc::NumberingCounters& counters);

// The cell paragraphs of the planned tables under the keys pagination's table lookups make:
// each table is laid out whole on a worker, with a cache of its own that shares the run's
// paragraph formats and list labels, and what its lookups stored is taken, table by table in
// the order planned. Paragraphs whose layout depends on the page or on equation numbers are
// left to the lookup. `ctx` is only read, as by lay_out_planned.
AheadLayouts lay_out_tables_planned(const LayoutContext& ctx, std::span<const PlannedTable> tables);

// lay_out_planned and lay_out_tables_planned side by side on the workers: the paragraphs'
// layouts, then the tables'.
AheadLayouts lay_out_plan_ahead(const LayoutContext& ctx, const AheadPlan& plan);

}  // namespace layout
