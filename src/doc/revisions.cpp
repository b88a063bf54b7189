// Whether the body carries tracked formatting changes.
#include "doc/block.h"
#include "doc/document.h"

namespace doc {

namespace {

bool para_has_format_change(const Paragraph& p) {
  if (p.props.fmtChange || p.mark.fmtChange) return true;
  if (p.section && p.section->fmtChange) return true;
  for (const Run& r : p.runs) {
    if (r.props.fmtChange) return true;
  }
  return false;
}

// `in_changed_cell`: the blocks lie in a cell whose table, row or cell carries a change.
bool blocks_have_format_change(const Blocks& blocks, bool in_changed_cell) {
  for (const BlockPtr& b : blocks) {
    if (!b) continue;
    if (const Paragraph* p = b->para()) {
      if (in_changed_cell || para_has_format_change(*p)) return true;
      continue;
    }
    const Table& t = *b->table();
    for (const Row& row : t.rows) {
      for (const Cell& cell : row.cells) {
        const bool changed = in_changed_cell || t.props.fmtChange || row.props.fmtChange || cell.props.fmtChange;
        if (blocks_have_format_change(cell.blocks, changed)) return true;
      }
    }
  }
  return false;
}

}  // namespace

bool Document::has_revisions() const {
  if (lastSection.fmtChange) return true;
  return blocks_have_format_change(body, false);
}

}  // namespace doc
