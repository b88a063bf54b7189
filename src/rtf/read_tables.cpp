// Tables: the paragraphs marked as in a table, cut into cells by "\cell" and into rows by
// "\row", each row's cells described beforehand by "\trowd" and "\cellx". The grid is made of
// every row's cell edges, so that rows of different layouts keep their cells' widths.
#include <algorithm>
#include <utility>

#include "base/read_budget.h"
#include "rtf/reader.h"

namespace rtf::read {
namespace {

constexpr std::int32_t kDefaultCellWidth = 1440;  // twips, for cells the row layout lacks
constexpr std::size_t kMaxGridEdges = doc::Table::kMaxColumns + 1;

// The edges of a row's cells made to rise: each cell at least a twip wide.
void make_rising(std::vector<RowCell>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) cells[i].left = cells[i - 1].right;
    cells[i].right = std::max(cells[i].right, cells[i].left + 1);
  }
}

}  // namespace

void RtfReader::finish_cell() {
  finish_paragraph(true);
  TableBuild& t = story().table;
  RowCell rc;
  rc.cell.blocks = std::exchange(t.cell_blocks, {});
  if (rc.cell.blocks.empty()) rc.cell.blocks = doc::one_empty_paragraph();
  const std::size_t i = t.cells.size();
  rc.left = i == 0 ? t.left : t.cells.back().right;
  if (i < t.defs.size()) {
    const CellDef& def = t.defs[i];
    rc.cell.props = def.props;
    rc.right = def.right;
    rc.horizontal = def.horizontal;
    rc.width_given = def.props.width.has_value();
  } else {
    rc.right = rc.left + kDefaultCellWidth;
  }
  if (!base::spend_blocks()) return;
  t.cells.push_back(std::move(rc));
}

void RtfReader::finish_row() {
  if (story().has_content) finish_cell();
  TableBuild& t = story().table;
  std::vector<RowCell> cells = std::exchange(t.cells, {});
  if (cells.empty()) return;
  std::vector<RowCell> kept;
  for (RowCell& cell : cells) {
    // A cell merged into the one before it widens that one; its content goes with the merge.
    if (cell.horizontal == Merge::next && !kept.empty()) {
      kept.back().right = std::max(kept.back().right, cell.right);
      continue;
    }
    kept.push_back(std::move(cell));
  }
  make_rising(kept);
  if (t.rows.empty()) t.first_props = t.table;
  t.rows.push_back(RowBuild{t.row, std::move(kept)});
}

void RtfReader::finish_table() {
  TableBuild& t = story().table;
  if (!t.cells.empty() || !t.cell_blocks.empty()) {
    if (!t.cell_blocks.empty()) {
      RowCell rc;
      rc.cell.blocks = std::exchange(t.cell_blocks, {});
      rc.left = t.cells.empty() ? t.left : t.cells.back().right;
      rc.right = t.cells.size() < t.defs.size() ? t.defs[t.cells.size()].right : rc.left + kDefaultCellWidth;
      t.cells.push_back(std::move(rc));
    }
    const bool content = story().has_content;
    story().has_content = false;
    finish_row();
    story().has_content = content;
  }
  if (t.rows.empty()) return;
  std::vector<RowBuild> rows = std::exchange(t.rows, {});
  if (!base::spend_blocks()) return;

  std::vector<std::int32_t> edges;
  for (const RowBuild& row : rows) {
    for (const RowCell& cell : row.cells) {
      edges.push_back(cell.left);
      edges.push_back(cell.right);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  const bool even = edges.size() > kMaxGridEdges;

  doc::Table table;
  table.props = t.first_props;
  std::size_t widest = 1;
  for (const RowBuild& row : rows) widest = std::max(widest, row.cells.size());
  if (even) {
    // Too many different edges for the grid: equal columns, a cell to each.
    const std::size_t columns = std::min(widest, doc::Table::kMaxColumns);
    table.grid.assign(columns, 468.0f / static_cast<float>(columns));
  } else {
    for (std::size_t i = 1; i < edges.size(); ++i) {
      table.grid.push_back(static_cast<float>(edges[i] - edges[i - 1]) / 20.0f);
    }
  }
  const auto edge_index = [&](std::int32_t x) {
    return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
  };
  for (RowBuild& build : rows) {
    doc::Row row;
    row.props = build.props;
    if (!even && !build.cells.empty()) {
      const std::size_t before = edge_index(build.cells.front().left);
      if (before > 0) row.props.gridBefore = static_cast<std::uint32_t>(before);
    }
    for (RowCell& rc : build.cells) {
      doc::Cell cell = std::move(rc.cell);
      if (!even) {
        cell.props.span = static_cast<std::uint32_t>(std::max<std::size_t>(1, edge_index(rc.right) - edge_index(rc.left)));
      }
      if (!rc.width_given) cell.props.width = static_cast<float>(rc.right - rc.left) / 20.0f;
      row.cells.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
  }
  story().blocks.push_back(doc::share_block(std::move(table)));
}

}  // namespace rtf::read
