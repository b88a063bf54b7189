// Cutting placed items at a height: a table block that does not fit on a page is cut between
// text lines into the part that stays and the continuation, and notes are cut between their
// lines at the heights break_positions offers.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "layout/result.h"

namespace layout {

// A placed block of items in its own coordinates (y down from 0).
struct ItemBlock {
  std::vector<PageItem> items;
  float height = 0;
};

struct ItemSplit {
  std::vector<PageItem> head;  // stays, block coordinates
  float head_height = 0;       // the requested height
  std::vector<PageItem> tail;  // the continuation, moved up
  float tail_height = 0;       // at least 4
  float shift = 0;             // how far the tail's items moved up
  std::vector<std::size_t> tail_from;  // each tail item's position in the block's items
};

// The rectangle of a turned line fragment (orientation 1 or 2); none for any other item or
// when its lines do not exist in its layout.
std::optional<ItemRect> fragment_extent(const PageItem& item);

// A copy of the item (lists and text copied, layouts and graphics shared).
PageItem cut_item(const PageItem& item);

// (top, bottom) of the item.
std::pair<float, float> item_extent(const PageItem& item);

// The block cut at height h, never through a text line; none when no cut is possible.
// `later` is the smallest cut_top of items left out of the block that lie wholly below the
// cut (a tall row's items not reached yet): the cut stops there as it would at them.
std::optional<ItemSplit> split_items(const ItemBlock& block, float h,
                                     float later = std::numeric_limits<float>::infinity());

// Where a cut stops before an item that lies wholly below it: the top of its first line, or
// of its rectangle; none for items that never stop a cut (fills, rules, cell frames) and
// fragments whose lines do not exist.
std::optional<float> cut_top(const PageItem& item);

// Where an item stands: a fragment's origin, a rule's first end, a rectangle's corner.
std::pair<float, float> item_origin(const PageItem& item);

// The extents of the items other than the note's own top-level upright line fragments.
std::vector<std::pair<float, float>> non_text_extents(std::span<const PageItem> items, std::uint32_t note);

// The ascending heights between lines of the note's own text at which its items may be cut.
std::vector<float> break_positions(std::span<const PageItem> items, std::uint32_t note);

}  // namespace layout
