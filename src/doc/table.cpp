/*
 * Builds tables and edits their rows, columns and merges. Rows store spans rather than positions,
 * so a cell's place is found by summing effective spans from the left; `grid_column_of` and
 * `cell_at_grid_column` convert between cell index and grid column, and splitting, merging and
 * range finding rest on them. Column edits change `grid` first and then walk each row to widen,
 * add, narrow or drop a cell. Horizontal merges remove the absorbed cells, while vertical merges
 * keep a cell in each row and mark it through `vmerge`. Cell indices taken before an edit may name
 * another cell after it.
 */
#include "doc/table.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/block.h"

namespace doc {

DOC_DEFAULT_MEMBERS(CellProps);
DOC_DEFAULT_MEMBERS(Cell);
DOC_DEFAULT_MEMBERS(Table);

namespace {

// Content that survives a merge: tables and paragraphs with text; empty paragraphs go.
bool is_kept_content(const BlockPtr& b) {
  if (!b) return false;
  if (b->is_table()) return true;
  const Paragraph* p = b->para();
  return p && !p->text.empty();
}

// Moves the block pointers out, so the kept entries of `from` are spent afterwards; both callers
// discard that list.
void append_kept_content(Blocks& from, Blocks& to) {
  for (BlockPtr& b : from) {
    if (is_kept_content(b)) to.push_back(std::move(b));
  }
}

// Saturates instead of wrapping: comparing `b` with `max - a` cannot overflow, whereas `a + b`
// could wrap round to a small span.
std::uint32_t add_spans(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  return b > max - a ? max : a + b;
}

Cell cell_of_width(std::optional<float> width) {
  Cell c = Cell::create();
  c.props.width = width;
  return c;
}

}  // namespace

Cell Cell::create() {
  Cell c;
  c.blocks = one_empty_paragraph();
  return c;
}

Table Table::create(std::size_t rows, std::size_t columns, float width) {
  columns = std::clamp<std::size_t>(columns, 1, kMaxColumns);
  rows = std::clamp<std::size_t>(rows, 1, kMaxRows);
  const float share = width / static_cast<float>(columns);
  // A NaN or infinite share falls back to 6 pt as well. A width of 468 over 3 columns gives 156
  // each; 100 over 63 would give about 1.6 and becomes 6.
  const float w = std::isfinite(share) && share > 6.0f ? share : 6.0f;

  Table t;
  t.props.style = "TableGrid";
  t.props.look.headerRow = true;
  t.props.look.bandedRows = true;
  t.props.look.firstColumn = true;
  t.grid.assign(columns, w);
  t.rows.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    Row row;
    row.cells.reserve(columns);
    for (std::size_t c = 0; c < columns; ++c) row.cells.push_back(cell_of_width(w));
    t.rows.push_back(std::move(row));
  }
  return t;
}

void Table::insert_row(std::size_t at, std::size_t model) {
  const std::size_t n = rows.size();
  if (n == 0 || n >= kMaxRows) return;
  // `m` refers into `rows`, so the new row is built completely before the insertion below, which
  // may move the storage.
  const Row& m = rows[std::min(model, n - 1)];
  Row row;
  row.props = m.props;
  // A new row is no tracked insertion or deletion of its model's.
  row.props.ins.reset();
  row.props.del.reset();
  row.cells.reserve(m.cells.size());
  for (const Cell& mc : m.cells) {
    Cell c = Cell::create();
    c.props = mc.props;
    // A copied start would open a second merge at the new row. Continue is kept, so a row modelled
    // on the inside of a merge and placed there extends it.
    if (c.props.vmerge == VMerge::Restart) c.props.vmerge = VMerge::None;
    row.cells.push_back(std::move(c));
  }
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(at, n)), std::move(row));
}

void Table::delete_row(std::size_t index) {
  if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void Table::insert_column(std::size_t at) {
  const std::size_t count = grid.size();
  if (count >= kMaxColumns) return;
  const std::size_t i = std::min(at, count);
  // The new column copies the width of the column it pushes right, or of the last one when
  // appending; an empty grid gets 72 pt.
  const float w = count == 0 ? 72.0f : grid[std::min(i, count - 1)];
  grid.insert(grid.begin() + static_cast<std::ptrdiff_t>(i), w);

  for (Row& row : rows) {
    std::size_t col = 0;
    bool done = false;
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      const std::size_t end = col + row.cells[k].props.effective_span();
      // With spans 2 and 1, inserting at column 2 puts a new cell before the second cell, while
      // inserting at column 1 falls inside the first, whose span becomes 3. Either way the row is
      // finished after one change.
      if (col >= i) {
        row.cells.insert(row.cells.begin() + static_cast<std::ptrdiff_t>(k), cell_of_width(w));
        done = true;
        break;
      }
      if (end > i) {
        row.cells[k].props.span = add_spans(row.cells[k].props.span, 1);
        done = true;
        break;
      }
      col = end;
    }
    // The row ends at or before column `i`, so its new cell goes at the end.
    if (!done) row.cells.push_back(cell_of_width(w));
  }
}

void Table::delete_column(std::size_t index) {
  // The last remaining column is never removed.
  if (grid.size() < 2 || index >= grid.size()) return;
  grid.erase(grid.begin() + static_cast<std::ptrdiff_t>(index));
  for (Row& row : rows) {
    std::size_t col = 0;
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      const std::size_t end = col + row.cells[k].props.effective_span();
      if (index >= col && index < end) {
        if (row.cells[k].props.span > 1) {
          --row.cells[k].props.span;
        } else {
          row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(k));
        }
        break;
      }
      col = end;
    }
  }
  // A table may be left without rows; callers that need one handle that.
  std::erase_if(rows, [](const Row& r) { return r.cells.empty(); });
}

void Table::split_cell(std::size_t row, std::size_t cell, std::size_t n) {
  n = n == 0 ? 1 : std::min(n, kMaxColumns);
  if (n < 2 || row >= rows.size() || cell >= rows[row].cells.size()) return;

  CellProps& props = rows[row].cells[cell].props;
  const std::size_t b = props.effective_span();
  // The width is divided before any cell is inserted, because `props` refers into the row and must
  // not be used once cells have moved.
  if (props.width) *props.width /= static_cast<float>(n);
  const std::optional<float> width = props.width;

  if (b >= n) {
    // The span is wide enough to share out, so the grid stays as it is: a span of 5 split in 3
    // leaves 3 here and adds two cells of span 1.
    props.span = static_cast<std::uint32_t>(b - n + 1);
    auto& cells = rows[row].cells;
    for (std::size_t k = 1; k < n; ++k) {
      cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(cell + k), cell_of_width(width));
    }
    return;
  }

  const std::size_t s = grid_column_of(row, cell);
  // Inserting at the cell's right edge leaves its own span alone and puts the new cells after it;
  // in other rows, cells straddling that edge widen.
  for (std::size_t k = 0; k < n - b; ++k) insert_column(s + b);
  auto& cells = rows[row].cells;
  cells[cell].props.span = 1;
  std::size_t covered = 0;
  for (const Cell& c : cells) covered += c.props.effective_span();
  // Cutting the span to 1 uncovers `b - 1` columns, filled here. In a row covering the grid, span
  // 2 split in 4 gets two cells from the inserted columns and one from this loop.
  while (covered < grid.size()) {
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(cell) + 1, Cell::create());
    ++covered;
  }
}

void Table::sync_cell_widths() {
  const std::size_t columns = grid.size();
  for (Row& row : rows) {
    std::size_t g = 0;
    for (Cell& cell : row.cells) {
      if (g >= columns) break;
      const std::size_t end = std::min(columns, g + cell.props.effective_span());
      float sum = 0;
      for (std::size_t k = g; k < end; ++k) sum += grid[k];
      if (sum > 0) cell.props.width = sum;
      // Advances by the uncut span, so a cell running over the grid's end makes the next one stop
      // the loop.
      g += cell.props.effective_span();
    }
  }
}

void Table::merge_cells_in_row(std::size_t row, std::size_t first, std::size_t last) {
  if (row >= rows.size() || first >= last || last >= rows[row].cells.size()) return;
  auto& cells = rows[row].cells;
  Cell& target = cells[first];
  for (std::size_t k = first + 1; k <= last; ++k) {
    Cell& c = cells[k];
    target.props.span = add_spans(target.props.span, c.props.span == 0 ? 1 : c.props.span);
    append_kept_content(c.blocks, target.blocks);
  }
  cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(first) + 1,
              cells.begin() + static_cast<std::ptrdiff_t>(last) + 1);

  // Looked up again because the erase may have invalidated `target`. The leading empty paragraph
  // goes only if another block remains, so the cell is not left without blocks.
  Blocks& blocks = cells[first].blocks;
  if (blocks.size() >= 2 && blocks.front() && blocks.front()->para() &&
      blocks.front()->para()->text.empty()) {
    blocks.erase(blocks.begin());
  }
}

void Table::merge_cells(std::size_t r1, std::size_t r2, std::size_t c1, std::size_t c2) {
  if (rows.empty()) return;
  const std::size_t last_row = std::min(r2, rows.size() - 1);
  for (std::size_t r = r1; r <= last_row; ++r) {
    const auto a = cell_at_grid_column(r, c1);
    const auto b = cell_at_grid_column(r, c2);
    if (!a || !b) continue;
    // Does nothing when one cell covers both columns; the merge state below is still set.
    merge_cells_in_row(r, *a, *b);
    rows[r].cells[*a].props.vmerge =
        r1 == r2 ? VMerge::None : (r == r1 ? VMerge::Restart : VMerge::Continue);
  }

  if (r1 >= r2 || r1 >= rows.size()) return;
  const auto top = cell_at_grid_column(r1, c1);
  if (!top) return;
  Blocks collected;
  for (std::size_t r = r1 + 1; r <= last_row; ++r) {
    const auto k = cell_at_grid_column(r, c1);
    if (!k) continue;
    // Each continuing cell gets a fresh empty paragraph in exchange, so it still has a block after
    // its content moves to the top cell.
    Blocks taken = std::exchange(rows[r].cells[*k].blocks, one_empty_paragraph());
    append_kept_content(taken, collected);
  }
  Blocks& dest = rows[r1].cells[*top].blocks;
  dest.insert(dest.end(), std::make_move_iterator(collected.begin()),
              std::make_move_iterator(collected.end()));
}

std::optional<std::size_t> Table::cell_at_grid_column(std::size_t row, std::size_t col) const {
  if (row >= rows.size()) return std::nullopt;
  std::size_t sum = 0;
  const auto& cells = rows[row].cells;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    sum += cells[k].props.effective_span();
    // The first running sum beyond `col` marks the covering cell: with spans 2, 1, 3, column 2
    // gives sums 2 then 3, hence cell 1.
    if (sum > col) return k;
  }
  return std::nullopt;
}

std::size_t Table::grid_column_of(std::size_t row, std::size_t cell) const {
  if (row >= rows.size()) return 0;
  const auto& cells = rows[row].cells;
  std::size_t sum = 0;
  for (std::size_t k = 0; k < std::min(cell, cells.size()); ++k) sum += cells[k].props.effective_span();
  return sum;
}

namespace {

// Whether the row's cell covering grid column `g` starts exactly there and has the merge state.
bool starts_at_with(const Table& t, std::size_t row, std::size_t g, VMerge state) {
  const std::optional<std::size_t> k = t.cell_at_grid_column(row, g);
  return k && t.grid_column_of(row, *k) == g && t.rows[row].cells[*k].props.vmerge == state;
}

}  // namespace

std::pair<std::size_t, std::size_t> Table::vmerge_range(std::size_t row, std::size_t cell) const {
  if (row >= rows.size()) return {row, row};
  const std::size_t g = grid_column_of(row, cell);
  const std::optional<std::size_t> k = cell_at_grid_column(row, g);
  // A cell index past the row's end clamps to the column after its last cell, where no cell is
  // found, so it yields the row alone.
  if (!k || grid_column_of(row, *k) != g || rows[row].cells[*k].props.vmerge == VMerge::None) return {row, row};
  std::size_t top = row;
  while (top > 0 && starts_at_with(*this, top, g, VMerge::Continue)) --top;
  // For a start in row 2 continued in rows 3 and 4, asking from row 3 steps up to 2, stops at the
  // start, then reaches down to 4.
  std::size_t bottom = row;
  while (bottom + 1 < rows.size() && starts_at_with(*this, bottom + 1, g, VMerge::Continue)) ++bottom;
  return {top, bottom};
}

}  // namespace doc
