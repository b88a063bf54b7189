#include "doc/table_fit.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/document.h"

namespace doc {
namespace {

// The number of leading cells of the row that start before the last grid column ends.
std::size_t cells_within_grid(const Row& row) {
  std::size_t column = 0;
  for (std::size_t k = 0; k < row.cells.size(); ++k) {
    if (column >= Table::kMaxColumns) return k;
    column += row.cells[k].props.effective_span();
  }
  return row.cells.size();
}

// True when the table, in a list at `depth`, or a table nested in it needs fitting. Looks no
// deeper than the nesting limit: a table there needs fitting anyway.
bool needs_fit(const Table& table, std::size_t depth) {
  if (depth >= Table::kMaxNesting || table.rows.size() > Table::kMaxRows || table.grid.size() > Table::kMaxColumns) {
    return true;
  }
  for (const Row& row : table.rows) {
    if (cells_within_grid(row) < row.cells.size()) return true;
    for (const Cell& cell : row.cells) {
      for (const BlockPtr& b : cell.blocks) {
        if (const Table* inner = b ? b->table() : nullptr; inner && needs_fit(*inner, depth + 1)) return true;
      }
    }
  }
  return false;
}

bool any_needs_fit(const Blocks& blocks, std::size_t depth) {
  for (const BlockPtr& b : blocks) {
    if (const Table* t = b ? b->table() : nullptr; t && needs_fit(*t, depth)) return true;
  }
  return false;
}

bool is_empty_paragraph(const BlockPtr& b) {
  const Paragraph* p = b ? b->para() : nullptr;
  return p != nullptr && p->text.empty();
}

// The cells from the first that starts past the grid on join the cell before it: their
// tables and paragraphs with text are appended to its blocks, whose leading empty paragraph
// then goes, and its span is cut at the end of the grid.
void join_cells_past_grid(Row& row) {
  const std::size_t keep = cells_within_grid(row);
  if (keep == row.cells.size()) return;
  base::note_read_change(kCellsJoinedNote);
  std::size_t start = 0;
  for (std::size_t k = 0; k + 1 < keep; ++k) start += row.cells[k].props.effective_span();
  Cell& last = row.cells[keep - 1];
  const std::size_t had = last.blocks.size();
  for (std::size_t k = keep; k < row.cells.size(); ++k) {
    for (BlockPtr& b : row.cells[k].blocks) {
      if (b && (b->is_table() || !is_empty_paragraph(b))) last.blocks.push_back(std::move(b));
    }
  }
  row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(keep), row.cells.end());
  if (last.blocks.size() > had && had >= 1 && is_empty_paragraph(last.blocks.front())) {
    last.blocks.erase(last.blocks.begin());
  }
  if (last.blocks.empty() || !last.blocks.back() || last.blocks.back()->is_table()) {
    last.blocks.push_back(share_block(Paragraph()));
  }
  last.props.span =
      static_cast<std::uint32_t>(std::min<std::size_t>(last.props.effective_span(), Table::kMaxColumns - start));
}

// Appends the table, in a list at `depth` below the depth limit, to `out` as one or more
// tables within the row and column limits, its cells' tables fitted first.
void append_fitted(Table table, std::size_t depth, Blocks& out) {
  for (Row& row : table.rows) {
    for (Cell& cell : row.cells) fit_tables(cell.blocks, depth + 1);
    join_cells_past_grid(row);
  }
  if (table.grid.size() > Table::kMaxColumns) table.grid.resize(Table::kMaxColumns);
  if (table.rows.size() <= Table::kMaxRows) {
    out.push_back(share_block(std::move(table)));
    return;
  }
  base::note_read_change(kRowsContinuedNote);
  std::vector<Row> rows = std::move(table.rows);
  for (std::size_t first = 0; first < rows.size(); first += Table::kMaxRows) {
    const std::size_t end = std::min(rows.size(), first + Table::kMaxRows);
    Table piece;
    piece.props = table.props;
    piece.grid = table.grid;
    piece.rows.assign(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(first)),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
    if (first > 0) {
      // A following table flows after the one before it, and a vertical merge carried over
      // starts anew in it.
      piece.props.float_.reset();
      for (Cell& cell : piece.rows.front().cells) {
        if (cell.props.vmerge == VMerge::Continue) cell.props.vmerge = VMerge::Restart;
      }
    }
    out.push_back(share_block(std::move(piece)));
  }
}

}  // namespace

std::string flattened_tables_note(std::size_t levels) {
  if (levels <= 1) return "tables inside table cells were read as the paragraphs of their cells";
  return "tables nested more than " + std::to_string(levels) + " deep were read as the paragraphs of their cells";
}

void append_table_content(const Table& table, Blocks& out) {
  // A stack of places rather than recursion: however deep the nesting, the walk is flat.
  struct Place {
    const Table* table;
    std::size_t row = 0;
    std::size_t cell = 0;
    std::size_t block = 0;
  };
  std::vector<Place> stack{Place{&table}};
  while (!stack.empty()) {
    Place& top = stack.back();
    if (top.row >= top.table->rows.size()) {
      stack.pop_back();
      continue;
    }
    const Row& row = top.table->rows[top.row];
    if (top.cell >= row.cells.size()) {
      ++top.row;
      top.cell = 0;
      continue;
    }
    const Cell& cell = row.cells[top.cell];
    if (top.block >= cell.blocks.size()) {
      ++top.cell;
      top.block = 0;
      continue;
    }
    const BlockPtr& b = cell.blocks[top.block++];
    if (!b) continue;
    if (const Table* inner = b->table()) {
      stack.push_back(Place{inner});  // `top` is not used past this point
    } else {
      out.push_back(b);
    }
  }
}

void fit_tables(Blocks& blocks, std::size_t depth) {
  std::size_t i = 0;
  const auto needs = [&](const BlockPtr& b) {
    const Table* t = b ? b->table() : nullptr;
    return t != nullptr && needs_fit(*t, depth);
  };
  while (i < blocks.size() && !needs(blocks[i])) ++i;
  if (i == blocks.size()) return;
  Blocks out;
  out.reserve(blocks.size() + 1);
  std::move(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(i), std::back_inserter(out));
  for (; i < blocks.size(); ++i) {
    BlockPtr& b = blocks[i];
    if (!needs(b)) {
      out.push_back(std::move(b));
    } else if (depth >= Table::kMaxNesting) {
      base::note_read_change(flattened_tables_note(Table::kMaxNesting));
      append_table_content(*b->table(), out);
    } else {
      append_fitted(std::move(*make_mut(b).table()), depth, out);
    }
  }
  blocks = std::move(out);
}

void fit_tables(Document& document) {
  fit_tables(document.body, 0);
  // Only the parts that change are made the document's own.
  document.parts.change_where([](std::uint32_t, const Part& part) { return any_needs_fit(part.blocks, 0); },
                              [](std::uint32_t, Part& part) { fit_tables(part.blocks, 0); });
}

}  // namespace doc
