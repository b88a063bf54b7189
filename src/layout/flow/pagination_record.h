// What a layout run keeps so that the next run after an edit can resume pagination at the
// first page the edit can change and take the pages after it as they are once its page starts
// agree again. Built by layout_document, owned by the DocumentLayout it describes, immutable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/blocks.h"
#include "doc/document.h"
#include "doc/numbering.h"
#include "doc/walk.h"
#include "layout/flow/page_start.h"
#include "layout/inline/paragraph.h"
#include "layout/result.h"

namespace layout {

// The run's state just before the first body block that begins on a page.
struct PageStart {
  std::size_t block = 0;
  std::size_t page = 0;
  std::size_t items = 0;  // body items of the page before the block
  float extent = 0;       // the builder's content extent then
  FlowState builder;
  doc::NumberingCounters numbering;
  std::uint32_t equation_number = 0;
  std::uint64_t nested_total = 0;
  std::uint32_t field_page = 0;
  std::uint32_t field_section = 0;
  doc::NumFormat field_page_format = doc::NumFormat::Decimal;
};

struct PaginationRecord {
  // The inputs of the run besides the styles and numbering, which the layout key covers.
  std::vector<doc::BlockPtr> body;
  std::vector<doc::SectionEntry> sections;  // page geometry made finite
  doc::SectionProps last_section;
  doc::PartMap parts;
  std::map<std::string, doc::SharedBytes> media;
  doc::Settings settings;
  std::string title;
  std::string author;
  LayoutOptions options;
  std::uint64_t key = 0;
  std::uint64_t notes_digest = 0;
  bool note_refs = true;  // the body holds a note reference, visible or not
  std::shared_ptr<const NoteNumbers> note_numbers;  // the numbers the run gave the notes
  std::size_t paragraphs_used = 0;  // distinct cached paragraphs the pages hold, at least

  std::vector<PageStart> starts;       // by block, ascending
  std::vector<std::size_t> reshaped;   // pages no run may resume from, ascending
};

}  // namespace layout

namespace layout {

// Equal states; the page number is left out when `any_page_number`.
bool same_flow(const FlowState& a, const FlowState& b, bool any_page_number);

// Adds `delta` to the body block index of the item's path (items of other stories stay).
void shift_block(PageItem& item, std::ptrdiff_t delta);

}  // namespace layout
