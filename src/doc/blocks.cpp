/*
 * Implements copy-on-write for block lists. Lists share blocks through counted pointers, and an
 * edit goes through make_mut, which first gives the list its own copy if anyone else holds the
 * block. Comparison profits from the sharing by skipping identical pointers.
 */
#include "doc/blocks.h"

#include <atomic>
#include <utility>

#include "doc/block.h"

namespace doc {

Block::Block(const Paragraph& p) : value(p) {}
Block::Block(Paragraph&& p) : value(std::move(p)) {}
Block::Block(const Table& t) : value(t) {}
Block::Block(Table&& t) : value(std::move(t)) {}
Block::~Block() = default;
Block::Block(const Block&) = default;
Block::Block(Block&&) noexcept = default;
Block& Block::operator=(const Block&) = default;
Block& Block::operator=(Block&&) noexcept = default;

bool operator==(const Blocks& a, const Blocks& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Block* x = a[i].get();
    const Block* y = b[i].get();
    if (x == y) continue;
    // Two null pointers already matched above, so a null here faces a real block and the lists
    // differ.
    if (!x || !y || !(*x == *y)) return false;
  }
  return true;
}

BlockPtr share_block(Block block) { return std::make_shared<Block>(std::move(block)); }
BlockPtr share_block(Paragraph para) { return std::make_shared<Block>(std::move(para)); }
BlockPtr share_block(Table table) { return std::make_shared<Block>(std::move(table)); }

bool is_unique(const BlockPtr& p) {
  if (p.use_count() != 1) return false;
  // use_count is a relaxed read; the fence makes writes by owners that have since let go visible
  // before the block is changed in place.
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

// A null pointer becomes an empty paragraph. Copying a table still shares its cells' blocks, so
// nested edits need make_mut at each level.
Block& make_mut(BlockPtr& p) {
  if (!p) {
    p = share_block(Paragraph());
  } else if (!is_unique(p)) {
    p = std::make_shared<Block>(*p);
  }
  return *p;
}

Block& Blocks::make_mut(std::size_t i) { return doc::make_mut((*this)[i]); }

Blocks one_empty_paragraph() {
  Blocks b;
  b.push_back(share_block(Paragraph()));
  return b;
}

}  // namespace doc
