// The parallel start of a layout run: the body paragraphs whose width the section gives are
// shaped and broken into lines on every core before the sequential pagination looks them up
// in the paragraph cache. Called by layout_document on its own thread; the workers only read
// the document and the run's context.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "doc/walk.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"

namespace layout {

// Plans the body paragraphs of the blocks [first_block, end_block) at their section's column
// width (sections whose columns differ in width are left out) with the list labels the run's
// counters give them in document order, and lays out ahead those not cached yet. `sections`
// holds the section properties by section index, `entries` the body's section ends.
void lay_out_body_ahead(LayoutContext& ctx, std::span<const doc::SectionProps* const> sections,
                        const std::vector<doc::SectionEntry>& entries, std::size_t first_block, std::size_t end_block);

// The plan of lay_out_body_ahead, with the list labels `counters` give, which it advances
// through the blocks.
std::vector<PlannedParagraph> plan_body_ahead(const doc::Document& document, const doc::StyleLookup& styles,
                                              std::span<const doc::SectionProps* const> sections,
                                              const std::vector<doc::SectionEntry>& entries, std::size_t first_block,
                                              std::size_t end_block, doc::NumberingCounters& counters);

}  // namespace layout
