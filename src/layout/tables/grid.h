// Table layout: the column grid and its widths fitted to the content, the table's horizontal
// place, and the rows of positioned items. A table is laid out whole; its callers stack the
// rows on pages or in their frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "doc/paths.h"
#include "doc/story_ref.h"
#include "doc/styles.h"
#include "doc/table.h"
#include "layout/result.h"

namespace layout {

struct RowLayout {
  std::vector<PageItem> items;  // relative to the row's top-left at the table's left edge
  float height = 0;
};

struct TableLayout {
  std::vector<RowLayout> rows;
  float x = 0;      // the table's left edge from the left of the available width
  float width = 0;  // the sum of the column widths
};

// Where a body table stands on its pages: the section, the page x of the table's left edge
// (TableLayout::x included) and the page y of each row's top (NaN where not known). Floats in
// the cells that are anchored to the page or the margins are placed against it.
struct TablePagePlacement {
  const doc::SectionProps* section = nullptr;
  float x = 0;
  std::vector<float> row_tops;
};

// Lays the table out at the available width. `depth` is 1 for a table of a story and grows
// by one per level of nesting; the cells' blocks are laid out at this depth.
TableLayout layout_table(LayoutContext& ctx, doc::StoryRef story, const doc::Table& table, const doc::Path& path,
                         float available, std::size_t depth, const TablePagePlacement* placed = nullptr);

// The grid column at which the row's first cell starts: after the columns it leaves free.
std::size_t row_first_column(const doc::Row& row);

// The number of grid columns: the grid's length or the widest row's columns (those it leaves
// free before its first cell and its cells' spans), at least 1.
std::size_t table_column_count(const doc::Table& table);

// (minimum, maximum) content width of every grid column, measured with the run's paragraph
// layout; none when no cell has content wider than 0.
std::optional<std::vector<std::pair<float, float>>> column_content_widths(LayoutContext& ctx, const doc::Table& table,
                                                                          const doc::ResolvedTableStyle* style,
                                                                          std::size_t depth);

}  // namespace layout
