/*
 * Joins the texts of a cell's direct paragraphs. The flag decides the separators, so an empty
 * paragraph followed by "a" gives "\na".
 */
#include "engine/cmd/table_text.h"

#include "doc/block.h"

namespace engine::cmd::table {

std::string cell_text(const doc::Cell& cell) {
  std::string out;
  bool first = true;
  for (const doc::BlockPtr& b : cell.blocks) {
    const doc::Paragraph* p = b ? b->para() : nullptr;
    if (p == nullptr) continue;
    if (!first) out.push_back('\n');
    first = false;
    out.append(p->plain_text());
  }
  return out;
}

}  // namespace engine::cmd::table
