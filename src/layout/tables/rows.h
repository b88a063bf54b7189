// The row pass of table layout: cell content, row heights, vertical merges and the items of
// every row. Used by layout_table once the column edges are known.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "doc/paths.h"
#include "doc/story_ref.h"
#include "doc/styles.h"
#include "doc/table.h"
#include "layout/tables/grid.h"

namespace layout {

struct RowPassInput {
  doc::StoryRef story;
  const doc::Table* table = nullptr;
  const doc::Path* path = nullptr;
  std::span<const float> edges;       // C + 1 column edges from 0
  doc::CellMargins margins{};         // the table's cell margins: top, left, bottom, right
  const doc::ResolvedTableStyle* style = nullptr;
  std::size_t depth = 1;
  const TablePagePlacement* placed = nullptr;  // a body table's place on its pages, when known
};

// Fills `out.rows`, one per model row.
void layout_rows(LayoutContext& ctx, const RowPassInput& in, TableLayout& out);


}  // namespace layout
