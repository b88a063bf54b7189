#include "engine/cmd/paste.h"

#include "doc/table.h"

namespace engine::cmd::paste {

namespace {

doc::Block owned(const doc::BlockPtr& shared);

// The cells' block lists rebuilt from owned copies, so the table shares no block.
void own_cells(doc::Table& table) {
  for (doc::Row& row : table.rows) {
    for (doc::Cell& cell : row.cells) {
      for (doc::BlockPtr& b : cell.blocks) b = doc::share_block(owned(b));
    }
  }
}

doc::Block owned(const doc::BlockPtr& shared) {
  if (!shared) return doc::Block{doc::Paragraph()};
  doc::Block copy = *shared;
  if (doc::Table* table = copy.table()) own_cells(*table);
  return copy;
}

}  // namespace

std::vector<doc::Block> owned_blocks(std::span<const doc::BlockPtr> blocks) {
  std::vector<doc::Block> out;
  out.reserve(blocks.size());
  for (const doc::BlockPtr& b : blocks) out.push_back(owned(b));
  return out;
}

}  // namespace engine::cmd::paste
