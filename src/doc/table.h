// Tables: rows of cells over a grid of columns, and the grid operations.
//
// Cell k of a row starts at the grid column equal to the sum of the effective spans of cells
// 0 to k-1; a row need not cover the whole grid. A table has at most 63 grid columns and
// 32767 rows. The mutating operations work on a table the caller has already made its own
// (copy on write of its block); they do nothing when an index is out of range and never
// fail. Cell contents stay shared block pointers and are moved, never copied. A row's cells
// are shared between copies of the row until one of them changes them (doc/cow_vector.h), so
// copying a table for an edit copies no cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "doc/blocks.h"
#include "doc/cow_vector.h"
#include "doc/out_of_line.h"
#include "doc/table_props.h"

namespace doc {

struct Cell {
  CellProps props;
  Blocks blocks;  // paragraphs and nested tables

  // Default properties (span 1) and one empty paragraph.
  static Cell create();

  DOC_OUT_OF_LINE_MEMBERS(Cell);

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Row {
  RowProps props;
  CowVector<Cell> cells;  // left to right; shared by copies of the row until written

  friend bool operator==(const Row&, const Row&) = default;
};

struct Table {
  static constexpr std::size_t kMaxColumns = 63;
  static constexpr std::size_t kMaxRows = 32767;
  // The levels of nested tables that a read keeps (as many as the page layout lays out); a
  // table deeper in a file gives its cells' paragraphs (doc/table_fit.h).
  static constexpr std::size_t kMaxNesting = 9;

  TableProps props;
  std::vector<float> grid;  // column widths in points, one per grid column
  std::vector<Row> rows;

  // `rows` by `columns` new cells (each count 1 to its limit) of equal width `width /
  // columns`, at least 6 pt; style "TableGrid" with header row, banded rows and first column.
  static Table create(std::size_t rows, std::size_t columns, float width);

  std::size_t column_count() const { return grid.size(); }

  // Inserts at min(at, rows) a row shaped like row min(model, rows - 1): its row properties
  // (without a tracked insertion or deletion) and its cells' properties (a vertical merge
  // start becomes none), each cell empty.
  void insert_row(std::size_t at, std::size_t model);
  void delete_row(std::size_t index);
  // Inserts a grid column before `at` (appends past the end); cells that straddle it widen.
  void insert_column(std::size_t at);
  // Removes a grid column: the cell covering it narrows or goes; rows left empty go too.
  void delete_column(std::size_t index);
  // Splits a cell into n pieces, adding grid columns when its span is too small.
  void split_cell(std::size_t row, std::size_t cell, std::size_t n);
  // Merges cells first..last of a row into the first, moving their non-empty content.
  void merge_cells_in_row(std::size_t row, std::size_t first, std::size_t last);
  // Merges rows r1..r2 over grid columns c1..c2 (inclusive), horizontally then vertically.
  void merge_cells(std::size_t r1, std::size_t r2, std::size_t c1, std::size_t c2);

  // Sets each cell's preferred width to the sum of the grid widths it covers (cut at the end
  // of the grid) when that sum is positive; cells starting past the grid keep theirs.
  void sync_cell_widths();

  // The cell of the row that covers the grid column; none past the row or for no row.
  std::optional<std::size_t> cell_at_grid_column(std::size_t row, std::size_t col) const;
  // The grid column at which the cell starts (cell clamped to the cell count); 0 for no row.
  std::size_t grid_column_of(std::size_t row, std::size_t cell) const;

  // The first and last row of the vertical merge the cell belongs to: walking up while the
  // cell starting at its grid column continues the one above (row 0 is never looked at),
  // and down while the next row's continues it. (row, row) when the cell takes part in none.
  std::pair<std::size_t, std::size_t> vmerge_range(std::size_t row, std::size_t cell) const;

  DOC_OUT_OF_LINE_MEMBERS(Table);

  friend bool operator==(const Table&, const Table&) = default;
};

}  // namespace doc
