/*
 * Turns blocks into paths and paths back into blocks. One recursive walk lists the paths of a
 * story's paragraphs in document order; the resolvers go the other way, stepping down from the
 * story's block list through one table cell per leading triple. blocks_at and blocks_mut make that
 * descent for the const and the mutable resolvers, which then look only at the last element.
 * Clamping and the search for neighbours use binary search on the listed paths, which works
 * because the walk yields them already sorted by compare_paths.
 */
#include "doc/paths.h"

#include <algorithm>

#include "doc/document.h"

namespace doc {

std::string path_text(PathView path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) out += '/';
    out += std::to_string(path[i]);
  }
  return out;
}

Path path_with_last(PathView path, std::uint32_t index) {
  Path out(path.begin(), path.end());
  if (!out.empty()) out.back() = index;
  return out;
}

std::pair<Pos, Pos> Pos::order_pair(const Pos& a, const Pos& b) {
  if (a <= b) return {a, b};
  return {b, a};
}

void collect_para_paths(const Blocks& list, Path& prefix, std::vector<Path>& out,
                        std::size_t depth) {
  // Depth 0 is the list first passed in, so lists at depths 0 to 16 are walked and one at depth 17
  // is dropped.
  if (depth > kMaxTableDepth) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Block* b = list[i].get();
    // A null slot is skipped but still uses up its index, so paths keep matching positions in the
    // list.
    if (!b) continue;
    prefix.push_back(static_cast<std::uint32_t>(i));
    if (b->is_para()) {
      out.push_back(prefix);
    } else {
      const Table& t = *b->table();
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const auto& cells = t.rows[r].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
          prefix.push_back(static_cast<std::uint32_t>(r));
          prefix.push_back(static_cast<std::uint32_t>(c));
          // For block 3, row 0, cell 1 the prefix is now [3, 0, 1]; the nested call adds its own
          // block index, giving [3, 0, 1, 0].
          collect_para_paths(cells[c].blocks, prefix, out, depth + 1);
          // Drops the row and cell but keeps the table's block index for the next cell.
          prefix.resize(prefix.size() - 2);
        }
      }
    }
    prefix.pop_back();
  }
}

namespace {

// Has to skip the same blocks and stop at the same depth as collect_para_paths, or para_count
// would disagree with the number of paths listed.
std::size_t count_paras(const Blocks& list, std::size_t depth) {
  if (depth > kMaxTableDepth) return 0;
  std::size_t n = 0;
  for (const BlockPtr& b : list) {
    if (!b) continue;
    if (b->is_para()) {
      ++n;
      continue;
    }
    for (const Row& row : b->table()->rows) {
      for (const Cell& cell : row.cells) n += count_paras(cell.blocks, depth + 1);
    }
  }
  return n;
}

// The cell's block list that a (row, cell) step of a path names in a table; null when out of
// range.
template <class TableT>
auto* cell_blocks(TableT& t, std::uint32_t row, std::uint32_t cell) {
  using Result = decltype(&t.rows[0].cells[0].blocks);
  // The row test must come first, because the cell test indexes rows[row].
  if (row >= t.rows.size() || cell >= t.rows[row].cells.size()) return Result{nullptr};
  return &t.rows[row].cells[cell].blocks;
}

bool path_less(const Path& a, const Path& b) { return compare_paths(a, b) < 0; }

EditError no_paragraph(PathView path) { return EditError::no_paragraph(path_text(path)); }

// Clamps an offset into the paragraph onto a character boundary at or before it.
std::uint64_t clamp_offset(const Paragraph* p, std::uint64_t off) {
  if (!p) return 0;
  const std::string& text = p->text;
  // An offset past the end becomes text.size(), which is a boundary already. Inside the text,
  // UTF-8 continuation bytes are stepped over backwards: in "aé" (bytes 61 C3 A9) offset 2 becomes
  // 1.
  std::uint64_t o = std::min<std::uint64_t>(off, text.size());
  while (o > 0 && o < text.size() && (static_cast<unsigned char>(text[o]) & 0xC0) == 0x80) --o;
  return o;
}

}  // namespace

std::size_t para_count(const Blocks& list) { return count_paras(list, 0); }

// ---- Resolvers ----

const Blocks* Document::blocks_at(StoryRef story, PathView path) const {
  if (!path_shape_ok(path)) return nullptr;
  const Blocks* list = story_blocks(story);
  // Each round uses up one triple and leaves the last element unread: a path of 4 runs once, one
  // of 1 or 0 not at all. Adding to i avoids the wrap that size() - 1 would have on an empty path.
  // The test of list covers a missing story and a cell out of range in the round before.
  for (std::size_t i = 0; list && i + 1 < path.size(); i += 3) {
    if (path[i] >= list->size()) return nullptr;
    const Block* b = (*list)[path[i]].get();
    if (!b || !b->is_table()) return nullptr;
    list = cell_blocks(*b->table(), path[i + 1], path[i + 2]);
  }
  return list;
}

const Block* Document::block_at(StoryRef story, PathView path) const {
  const Blocks* list = blocks_at(story, path);
  const std::uint32_t last = path_last(path);
  if (!list || last >= list->size()) return nullptr;
  return (*list)[last].get();
}

const Paragraph* Document::para_at(StoryRef story, PathView path) const {
  const Block* b = block_at(story, path);
  return b ? b->para() : nullptr;
}

const Table* Document::table_at(StoryRef story, PathView path) const {
  const Block* b = block_at(story, path);
  return b ? b->table() : nullptr;
}

EditResult<Blocks*> Document::blocks_mut(StoryRef story, PathView path) {
  if (!path_shape_ok(path)) return std::unexpected(no_paragraph(path));
  Blocks* list = story_blocks_mut(story);
  if (!list) return std::unexpected(EditError::no_story(story));
  for (std::size_t i = 0; i + 1 < path.size(); i += 3) {
    // Range, null and kind are tested on the const side before make_mut is called on the slot.
    if (path[i] >= list->size() || !(*list)[path[i]] || !(*list)[path[i]]->is_table()) {
      return std::unexpected(no_paragraph(path));
    }
    list = cell_blocks(*list->make_mut(path[i]).table(), path[i + 1], path[i + 2]);
    if (!list) return std::unexpected(no_paragraph(path));
  }
  return list;
}

EditResult<Paragraph*> Document::para_mut(StoryRef story, PathView path) {
  auto list = blocks_mut(story, path);
  if (!list) return std::unexpected(list.error());
  const std::uint32_t last = path_last(path);
  if (last >= (*list)->size()) return std::unexpected(no_paragraph(path));
  Paragraph* p = (*list)->make_mut(last).para();
  if (!p) return std::unexpected(no_paragraph(path));
  return p;
}

EditResult<Table*> Document::table_mut(StoryRef story, PathView path) {
  auto list = blocks_mut(story, path);
  if (!list) return std::unexpected(list.error());
  const std::uint32_t last = path_last(path);
  if (last >= (*list)->size()) return std::unexpected(no_paragraph(path));
  Table* t = (*list)->make_mut(last).table();
  if (!t) return std::unexpected(no_paragraph(path));
  return t;
}

// ---- Positions and paragraph lists ----

std::vector<Path> Document::para_paths(StoryRef story) const {
  std::vector<Path> out;
  if (const Blocks* list = story_blocks(story)) {
    Path prefix;
    collect_para_paths(*list, prefix, out, 0);
  }
  return out;
}

Pos Document::clamp_pos(const Pos& pos) const {
  // A path that already names a paragraph is kept as given; only the offset can change.
  if (const Paragraph* p = para_at(pos.story, pos.path)) {
    return Pos{pos.story, pos.path, clamp_offset(p, pos.off)};
  }
  const StoryRef story = story_blocks(pos.story) ? pos.story : StoryRef::body();
  const std::vector<Path> paths = para_paths(story);
  Path chosen = path_of(0);
  if (!paths.empty()) {
    // The last paragraph path not after the given one, else the first.
    auto it = std::upper_bound(paths.begin(), paths.end(), pos.path, path_less);
    chosen = it == paths.begin() ? paths.front() : *std::prev(it);
  }
  // The old offset is carried over to the chosen paragraph and cut to its length; without a
  // paragraph it is 0.
  const std::uint64_t off = clamp_offset(para_at(story, chosen), pos.off);
  return Pos{story, std::move(chosen), off};
}

Pos Document::story_start(StoryRef story) const {
  std::vector<Path> paths = para_paths(story);
  return Pos{story, paths.empty() ? path_of(0) : std::move(paths.front()), 0};
}

Pos Document::story_end(StoryRef story) const {
  std::vector<Path> paths = para_paths(story);
  if (paths.empty()) return Pos{story, path_of(0), 0};
  // Looked up before the return moves the path out of the list.
  const Paragraph* p = para_at(story, paths.back());
  return Pos{story, std::move(paths.back()), p ? p->text.size() : 0};
}

std::optional<Path> Document::next_para_path(StoryRef story, PathView path) const {
  const std::vector<Path> paths = para_paths(story);
  const Path key(path.begin(), path.end());
  auto it = std::lower_bound(paths.begin(), paths.end(), key, path_less);
  // Only an exact match counts, so the path of a table has no next paragraph. Neighbours cross
  // cell borders: [1, 0, 1, 0] can follow [1, 0, 0, 0].
  if (it == paths.end() || *it != key || std::next(it) == paths.end()) return std::nullopt;
  return *std::next(it);
}

std::optional<Path> Document::prev_para_path(StoryRef story, PathView path) const {
  const std::vector<Path> paths = para_paths(story);
  const Path key(path.begin(), path.end());
  auto it = std::lower_bound(paths.begin(), paths.end(), key, path_less);
  if (it == paths.end() || *it != key || it == paths.begin()) return std::nullopt;
  return *std::prev(it);
}

}  // namespace doc
