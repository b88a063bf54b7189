// Block lists: the stories of a document and the contents of table cells.
//
// A list holds its blocks through shared pointers whose counts are updated atomically, so
// copies of a list (undo snapshots, fragments, copied tables) share the blocks and copying
// never copies text. Whoever changes a block first makes it its own with `make_mut`, which
// copies the block into a fresh pointer while anyone else still holds it (copy on write).
//
// `Block` itself (a paragraph or a table) is defined in "doc/block.h"; this header only
// declares it so that table cells can hold block lists.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace doc {

struct Block;
class Paragraph;
struct Table;

using BlockPtr = std::shared_ptr<Block>;

// An ordered list of shared blocks. Equality compares the blocks by value (a shared block
// equals itself without being looked at).
struct Blocks : std::vector<BlockPtr> {
  using std::vector<BlockPtr>::vector;

  // Block i made safe to change (copied first when shared). i must be below size().
  Block& make_mut(std::size_t i);

  friend bool operator==(const Blocks& a, const Blocks& b);
};

// The block in a new shared pointer with a count of one.
BlockPtr share_block(Block block);
BlockPtr share_block(Paragraph para);
BlockPtr share_block(Table table);

// True when `p` is the only holder of its block, so it may be changed in place. A count of
// one is followed by an acquire fence, so the releases of former holders on other threads
// happen before the caller writes.
bool is_unique(const BlockPtr& p);

// The block behind `p`, made safe to change: when someone else holds it, `p` is first
// replaced by a pointer to a copy and the old reference is released. A null pointer is
// replaced by an empty paragraph.
Block& make_mut(BlockPtr& p);

// A list of one empty paragraph (a new cell's or a new story's content).
Blocks one_empty_paragraph();

}  // namespace doc
