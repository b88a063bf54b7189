// Walks over blocks: every paragraph of a block (table cells included), style references,
// complex fields, plain text and sections.
//
// Depth counts table nesting: a story's blocks are at depth 0 and the blocks of a cell of a
// table at depth d are at depth d + 1. Every walk reaches the paragraphs of 16 levels of
// nested tables and no deeper.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/block.h"
#include "doc/paths.h"

namespace doc {

// Calls `fn(const Paragraph&)` with the block when it is a paragraph, or with every paragraph
// of the table's cells in order; tables at depth 16 or more are not entered.
template <class F>
void visit_paragraphs(const Block& block, std::size_t depth, F&& fn) {
  if (const Paragraph* p = block.para()) {
    fn(*p);
    return;
  }
  const Table* t = block.table();
  if (!t || depth >= kMaxTableDepth) return;
  for (const Row& row : t->rows) {
    for (const Cell& cell : row.cells) {
      for (const BlockPtr& b : cell.blocks) {
        if (b) visit_paragraphs(*b, depth + 1, fn);
      }
    }
  }
}

// The same with changeable paragraphs (`fn(Paragraph&)`). The caller owns `block`; every
// cell block is made the walk's own (copy on write) before it is entered, so other holders
// of the old blocks see no change.
template <class F>
void visit_paragraphs_mut(Block& block, std::size_t depth, F&& fn) {
  if (Paragraph* p = block.para()) {
    fn(*p);
    return;
  }
  Table* t = block.table();
  if (!t || depth >= kMaxTableDepth) return;
  for (Row& row : t->rows) {
    for (Cell& cell : row.cells) {
      for (BlockPtr& b : cell.blocks) visit_paragraphs_mut(make_mut(b), depth + 1, fn);
    }
  }
}

// True when a paragraph of the block refers to the style: its paragraph style, its mark's
// character style or a run's character style. A table's own table style does not count.
bool uses_style(const Block& block, std::string_view style_id, std::size_t depth);

// Sets every such reference to `replacement`, or clears it when there is none; answers how
// many paragraphs changed. Changed paragraphs get normalised runs and a new stamp; only the
// cell blocks that change are copied. The caller owns `block`.
std::size_t replace_style_refs(Block& block, std::string_view style_id,
                               const std::optional<std::string>& replacement,
                               std::size_t depth);

// Appends the plain text of the blocks: each paragraph followed by LF; a table row is its
// cells' texts joined by TAB and ended by LF (a cell's own line feeds become spaces).
void write_text(const Blocks& list, std::string& out, std::size_t depth);
// The same for one block at the given depth.
void write_block_text(const Block& block, std::string& out, std::size_t depth);

// One complex field of a story: a fieldStart and the fieldEnd that closes it in the same
// block list. The result is the text between the two placeholders.
struct FieldSpan {
  std::string instr;
  Pos start;               // the fieldStart placeholder
  Pos end;                 // the fieldEnd placeholder
  std::uint64_t level = 0; // fields of the same list still open around it; 0: outermost
  bool locked = false;

  friend bool operator==(const FieldSpan&, const FieldSpan&) = default;
};

// A fieldStart or fieldEnd placeholder without partner, within the scanned story.
struct OrphanMark {
  Path path;
  std::uint64_t off = 0;

  friend bool operator==(const OrphanMark&, const OrphanMark&) = default;
};

struct FieldScan {
  std::vector<FieldSpan> spans;     // sorted by start
  std::vector<OrphanMark> orphans;  // in the order found
};

// A section: the body block that ends it and its properties.
struct SectionEntry {
  std::size_t block = 0;
  SectionProps props;

  friend bool operator==(const SectionEntry&, const SectionEntry&) = default;
};

// Calls `fn(offset, const InlineObject*)` for every U+FFFC of the paragraph in text order,
// with its object or null when the object list is too short.
template <class F>
void for_each_placeholder(const Paragraph& p, F&& fn) {
  std::string_view text = p.text;
  std::size_t index = 0;
  for (std::size_t at = text.find(kObjectPlaceholder); at != std::string_view::npos;
       at = text.find(kObjectPlaceholder, at + kObjectPlaceholder.size())) {
    fn(at, index < p.objects.size() ? &p.objects[index] : nullptr);
    ++index;
  }
}

// The stretch in which a list of blocks differs from the blocks it had before, by identity:
// `prefix` blocks at its start and `suffix` at its end are the same shared blocks as then.
struct ChangedStretch {
  std::size_t prefix = 0;
  std::size_t suffix = 0;
};
ChangedStretch changed_stretch(const Blocks& list, const std::vector<BlockPtr>& before);

// `held` (a list's blocks as they were) made the list's blocks, given the stretch where the
// two differ: only the blocks in the stretch are replaced, in place when its length stayed.
void take_changed_stretch(std::vector<BlockPtr>& held, const Blocks& list, ChangedStretch stretch);

// A figure summed over the blocks of a list and kept from one call to the next: blocks the
// list still holds (the same shared block, found in the common start and end of the two lists)
// keep their figure, the others are measured again. Holding the blocks keeps them shared, so a
// block changed since is a new one.
class BlockTally {
 public:
  template <class Measure>
  std::size_t sum(const Blocks& list, Measure&& measure) {
    const ChangedStretch stretch = changed_stretch(list, blocks_);
    const auto at = [](auto& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
    const std::size_t old_end = blocks_.size() - stretch.suffix;
    const std::size_t new_end = list.size() - stretch.suffix;
    for (std::size_t i = stretch.prefix; i < old_end; ++i) total_ -= values_[i];
    if (old_end - stretch.prefix == new_end - stretch.prefix) {
      for (std::size_t i = stretch.prefix; i < new_end; ++i) values_[i] = list[i] ? measure(*list[i]) : 0;
    } else {
      std::vector<std::size_t> middle;
      middle.reserve(new_end - stretch.prefix);
      for (std::size_t i = stretch.prefix; i < new_end; ++i) middle.push_back(list[i] ? measure(*list[i]) : 0);
      values_.erase(at(values_, stretch.prefix), at(values_, old_end));
      values_.insert(at(values_, stretch.prefix), middle.begin(), middle.end());
    }
    for (std::size_t i = stretch.prefix; i < new_end; ++i) total_ += values_[i];
    take_changed_stretch(blocks_, list, stretch);
    return total_;
  }

 private:
  std::vector<BlockPtr> blocks_;
  std::vector<std::size_t> values_;
  std::size_t total_ = 0;
};

// The sections of `body` ending with `last` (as Document::sections gives them), found from
// `before`, the sections of the list `before_body` held: only the blocks where the two lists
// differ are looked at.
std::vector<SectionEntry> sections_since(const Blocks& body, const SectionProps& last,
                                         const std::vector<BlockPtr>& before_body,
                                         std::span<const SectionEntry> before);

// The sections of a body (Document::sections) kept from one call to the next as BlockTally
// keeps its figure: breaks in the blocks the body still holds are taken over, only the blocks
// that changed are looked at. Whoever holds one calls it from one thread at a time.
class SectionIndex {
 public:
  const std::vector<SectionEntry>& sections(const Blocks& body, const SectionProps& last);

 private:
  std::vector<BlockPtr> blocks_;
  std::vector<SectionEntry> sections_;  // the breaks, then the section the body ends with
};

// The words of the block's plain text, as a story's text counts them: the words of a list of
// blocks are the sum over its blocks.
std::size_t block_word_count(const Block& block);

}  // namespace doc
