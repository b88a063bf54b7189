// Block paths and positions.
//
// A block path has 1, 4, 7, ... elements, read as [block, row, cell, block, row, cell, ...,
// block]: each leading triple names a table block of the current list, one of its rows and
// one cell of that row, whose block list becomes the current list; the last element indexes
// a block of the final list. The empty path counts as [0]; any other length names nothing.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "doc/blocks.h"
#include "doc/story_ref.h"

namespace doc {

using Path = std::vector<std::uint32_t>;
using PathView = std::span<const std::uint32_t>;

// Tables nested deeper than this are left out of every walk over blocks.
inline constexpr std::size_t kMaxTableDepth = 16;

// The indices in decimal joined by "/": [3, 0, 1, 0] reads "3/0/1/0".
std::string path_text(PathView path);

// True for the lengths a path may have: 0, 1, 4, 7, ...
inline bool path_shape_ok(PathView path) {
  return path.empty() || (path.size() - 1) % 3 == 0;
}

// The path leads into a table cell: a block, row and cell come before its last element.
inline bool in_table(PathView path) { return path.size() >= 4; }

// The last element, 0 for the empty path.
inline std::uint32_t path_last(PathView path) { return path.empty() ? 0 : path.back(); }

// Element by element as unsigned numbers; a prefix sorts first.
inline std::strong_ordering compare_paths(PathView a, PathView b) {
  return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
}

// [index].
inline Path path_of(std::uint32_t index) { return Path{index}; }
// A copy with the last element replaced; the empty path stays empty.
Path path_with_last(PathView path, std::uint32_t index);

// A place in a document: a story, a block path and a byte offset into the paragraph's text.
struct Pos {
  StoryRef story;
  Path path;
  std::uint64_t off = 0;

  // The path text, as error messages show it.
  std::string fmt() const { return path_text(path); }

  // The same position with the empty path written as [0].
  Pos normalized() const {
    if (!path.empty()) return *this;
    return Pos{story, Path{0}, off};
  }

  // (start, end) in document order: story (body first, parts by id), path, offset.
  static std::pair<Pos, Pos> order_pair(const Pos& a, const Pos& b);

  // Whether the ordered range from `start` to `end` reaches its last paragraph only at its
  // start (offset 0 of a later paragraph, as `select.paragraph`'s focus is): that paragraph
  // takes no part in what is done to the range's paragraphs.
  static bool reaches_only_start(const Pos& start, const Pos& end) {
    return end.off == 0 && start.story == end.story &&
           compare_paths(start.normalized().path, end.normalized().path) < 0;
  }
  // For an ordered range whose ends lie in one block list: the index there of the last block
  // it takes (end's, or the one before when the range only reaches end's start).
  static std::uint32_t last_block_taken(const Pos& start, const Pos& end) {
    const std::uint32_t last = path_last(end.path);
    return last > path_last(start.path) && reaches_only_start(start, end) ? last - 1 : last;
  }

  friend bool operator==(const Pos&, const Pos&) = default;
  friend std::strong_ordering operator<=>(const Pos& a, const Pos& b) {
    if (auto c = a.story <=> b.story; c != 0) return c;
    if (auto c = compare_paths(a.path, b.path); c != 0) return c;
    return a.off <=> b.off;
  }
};

// Appends to `out` the path (below `prefix`) of every paragraph of `list` in document order,
// entering table cells; lists below 16 levels of nested tables are left out. `prefix` is
// restored before returning.
void collect_para_paths(const Blocks& list, Path& prefix, std::vector<Path>& out,
                        std::size_t depth);
// How many paths collect_para_paths yields for the list at depth 0.
std::size_t para_count(const Blocks& list);

}  // namespace doc
