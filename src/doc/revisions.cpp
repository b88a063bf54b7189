// Whether the body carries tracked formatting changes.
#include <algorithm>

#include "doc/block.h"
#include "doc/document.h"

namespace doc {

namespace {

// A change can sit on the paragraph, its mark, the section it carries or one of its runs; the
// first one found settles the answer.
bool para_has_format_change(const Paragraph& p) {
  if (p.props.fmtChange || p.mark.fmtChange) return true;
  if (p.section && p.section->fmtChange) return true;
  for (const Run& r : p.runs) {
    if (r.props.fmtChange) return true;
  }
  return false;
}

// Declared ahead because the block and list checks call each other for nested tables.
bool blocks_have_format_change(const Blocks& blocks, bool in_changed_cell);

// `in_changed_cell`: the block lies in a cell whose table, row or cell carries a change.
bool block_has_format_change(const Block& b, bool in_changed_cell) {
  if (const Paragraph* p = b.para()) return in_changed_cell || para_has_format_change(*p);
  const Table& t = *b.table();
  for (const Row& row : t.rows) {
    for (const Cell& cell : row.cells) {
      // The flag is handed down, so a change on a table, row or cell counts only once a paragraph
      // is found beneath it, however deeply nested.
      const bool changed = in_changed_cell || t.props.fmtChange || row.props.fmtChange || cell.props.fmtChange;
      if (blocks_have_format_change(cell.blocks, changed)) return true;
    }
  }
  return false;
}

bool blocks_have_format_change(const Blocks& blocks, bool in_changed_cell) {
  return std::ranges::any_of(blocks, [&](const BlockPtr& b) { return b && block_has_format_change(*b, in_changed_cell); });
}

}  // namespace

bool Document::has_revisions() const {
  if (lastSection.fmtChange) return true;
  return blocks_have_format_change(body, false);
}

bool Document::has_revisions(BlockTally& tally) const {
  // Each top-level block adds 1 or 0, and that number depends on the block alone, since no cell
  // encloses it.
  const std::size_t changed =
      tally.sum(body, [](const Block& b) { return block_has_format_change(b, false) ? std::size_t{1} : 0; });
  return lastSection.fmtChange || changed > 0;
}

}  // namespace doc
