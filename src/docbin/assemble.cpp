/*
 * Turns a flat run of paragraphs, each with the row format it was read with, into blocks and
 * tables. Paragraphs gather in cell_blocks_, a cell end moves them into cells_, a row end moves
 * those into rows_, and closing the table puts the rows into out_. A table closes at the first
 * paragraph outside it or in finish, so finish must run before take or a table at the end is lost.
 * The result is then fitted to the model's limits.
 */
#include "docbin/assemble.h"

#include <algorithm>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/table.h"
#include "doc/table_fit.h"

namespace docbin {
namespace {

constexpr std::size_t kMaxMerges = 63;
constexpr std::uint32_t kMaxSpan = 63;

bool in_table(const RowFormat& rf) { return rf.in_table || rf.row_end || rf.cell_end; }

// The first entry for a cell wins; null leaves the cell's default in place.
template <class T>
const T* first_for(const std::vector<std::pair<std::uint8_t, T>>& list, std::size_t cell) {
  for (const auto& [c, v] : list)
    if (c == cell) return &v;
  return nullptr;
}

// A paragraph with just an object is not empty, as the object's placeholder is part of the text.
bool is_empty_paragraph(const doc::BlockPtr& block) {
  const doc::Paragraph* p = block ? block->para() : nullptr;
  return p && p->text.empty();
}

class Assembler {
 public:
  doc::Blocks take() { return std::move(out_); }

  void add(StoryParagraph sp) {
    if (!in_table(sp.row)) {
      // Nothing but a paragraph outside tables, or finish, closes a table, so tables with no such
      // paragraph between them become one.
      if (in_table_) close_table();
      out_.push_back(doc::share_block(std::move(sp.para)));
      return;
    }
    in_table_ = true;
    const RowFormat& rf = sp.row;
    max_depth_ = std::max(max_depth_, rf.depth);
    if (grid_.empty() && !rf.widths.empty()) grid_ = rf.widths;
    if (!props_.borders && rf.borders) props_.borders = rf.borders;
    // Alignment is settled by the table's first paragraph, while grid, borders and indent wait for
    // the first one that has them.
    if (!align_taken_) {
      props_.align = rf.align;
      align_taken_ = true;
    }
    if (!indent_taken_ && rf.indent) {
      props_.indent = rf.indent;
      indent_taken_ = true;
    }
    // The row end supplies the format for cells already closed; its own paragraph is not kept.
    // With row_end alone the paragraph joins the current cell like any other.
    if (rf.cell_end && rf.row_end) {
      rows_.push_back(close_row(std::move(cells_), rf));
      cells_.clear();
      return;
    }
    if (rf.cell_end) {
      if (!sp.para.text.empty()) cell_blocks_.push_back(doc::share_block(std::move(sp.para)));
      close_cell();
      return;
    }
    cell_blocks_.push_back(doc::share_block(std::move(sp.para)));
  }

  void finish() {
    if (in_table_) close_table();
  }

 private:
  void close_cell() {
    doc::Cell cell;
    cell.blocks = std::move(cell_blocks_);
    cell_blocks_.clear();
    // The paragraph that ends a cell is dropped when empty, so a blank cell arrives here with
    // nothing; this gives it the one paragraph it needs.
    if (cell.blocks.empty()) cell.blocks.push_back(doc::share_block(doc::Paragraph()));
    cells_.push_back(std::move(cell));
  }

  static doc::Row close_row(std::vector<doc::Cell> cells, const RowFormat& rf) {
    // Formats go by the cell's index before merging, so this loop must come before the merges,
    // which erase cells.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      doc::CellProps& cp = cells[i].props;
      if (const auto* v = first_for(rf.vmerges, i)) cp.vmerge = *v;
      if (const auto* v = first_for(rf.cell_widths, i)) cp.width = *v;
      if (const auto* v = first_for(rf.shading, i)) cp.shading = *v;
      if (const auto* v = first_for(rf.valigns, i)) cp.valign = *v;
    }
    for (std::size_t m = 0; m < std::min(rf.merges.size(), kMaxMerges); ++m) {
      const std::size_t first = rf.merges[m].first;
      const std::size_t end = std::min<std::size_t>(rf.merges[m].second, cells.size());
      // `end` is exclusive and cut to the row: the pair 1, 4 in a row of three cells joins cells 1
      // and 2 with span 2. The test also skips pairs that start past the row, which keeps
      // cells[first] in range.
      if (end < first + 2) continue;
      doc::Cell& target = cells[first];
      for (std::size_t k = first + 1; k < end; ++k)
        for (doc::BlockPtr& b : cells[k].blocks) target.blocks.push_back(std::move(b));
      target.props.span = std::min<std::uint32_t>(static_cast<std::uint32_t>(end - first), kMaxSpan);
      // A blank first cell holds an empty paragraph, which would otherwise stand above the text
      // merged into it.
      if (target.blocks.size() >= 2 && is_empty_paragraph(target.blocks.front()))
        target.blocks.erase(target.blocks.begin());
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(first + 1),
                  cells.begin() + static_cast<std::ptrdiff_t>(end));
    }
    doc::Row row;
    row.cells = std::move(cells);
    row.props.height = rf.height;
    row.props.heightRule = rf.height_rule;
    row.props.header = rf.header;
    row.props.cantSplit = rf.cant_split;
    return row;
  }

  void close_table() {
    if (!cells_.empty() || !cell_blocks_.empty()) {
      close_cell();
      // Cells without a row end still form a last row. It has no format of its own, so widths are
      // taken from the grid by position.
      doc::Row row = close_row(std::move(cells_), RowFormat{});
      cells_.clear();
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        doc::CellProps& cp = row.cells[i].props;
        if (!cp.width && cp.span == 1 && i < grid_.size()) cp.width = grid_[i];
      }
      rows_.push_back(std::move(row));
    }
    if (!rows_.empty()) {
      // One paragraph deeper than the first level dissolves the whole table, not just the inner
      // one, into its cells' blocks.
      if (max_depth_ > 1) {
        base::note_read_change(doc::flattened_tables_note(1));
        for (doc::Row& row : rows_)
          for (doc::Cell& cell : row.cells)
            for (doc::BlockPtr& b : cell.blocks) out_.push_back(std::move(b));
      } else {
        doc::Table table;
        table.props = props_;
        table.grid = grid_;
        table.rows = std::move(rows_);
        out_.push_back(doc::share_block(std::move(table)));
      }
    }
    // `add` takes the first grid, borders and indent it meets, so values left here would pass to
    // the next table.
    rows_.clear();
    grid_.clear();
    props_ = new_table_props();
    align_taken_ = indent_taken_ = false;
    max_depth_ = 0;
    in_table_ = false;
  }

  // Used for the initial value and for each reset, so the first table and later ones start alike.
  static doc::TableProps new_table_props() {
    doc::TableProps p;
    p.look.headerRow = true;
    p.look.bandedRows = true;
    p.look.firstColumn = true;
    return p;
  }

  doc::Blocks out_;
  std::vector<doc::Row> rows_;
  std::vector<doc::Cell> cells_;
  doc::Blocks cell_blocks_;
  std::vector<float> grid_;
  doc::TableProps props_ = new_table_props();
  bool align_taken_ = false;
  bool indent_taken_ = false;
  std::uint32_t max_depth_ = 0;
  bool in_table_ = false;
};

}  // namespace

doc::Blocks assemble_blocks(std::vector<StoryParagraph> paragraphs) {
  Assembler a;
  for (StoryParagraph& sp : paragraphs) a.add(std::move(sp));
  a.finish();
  // Rows and cells past the model's limits are fitted, keeping what they hold.
  doc::Blocks blocks = a.take();
  doc::fit_tables(blocks, 0);
  return blocks;
}

}  // namespace docbin
