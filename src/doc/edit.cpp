// Editing operations of the document: text, objects, ranges, paragraphs, pasting and blocks.
#include <algorithm>

#include "doc/document.h"

namespace doc {

namespace {

std::unexpected<EditError> fail(EditError e) { return std::unexpected(std::move(e)); }

std::unexpected<EditError> no_paragraph(PathView path) {
  return fail(EditError::no_paragraph(path_text(path)));
}

bool path_less(const Path& a, const Path& b) { return compare_paths(a, b) < 0; }

// Both paths name blocks of one list: equal length, equal but for the last element.
bool same_list(const Path& a, const Path& b) {
  return !a.empty() && a.size() == b.size() && std::equal(a.begin(), a.end() - 1, b.begin());
}

bool ends_with_table(const Blocks& list) {
  return !list.back() || list.back()->is_table();
}

}  // namespace

EditResult<Pos> Document::insert_text(const Pos& pos, std::string_view text,
                                      const CharProps& props) {
  auto p = para_mut(pos.story, pos.path);
  if (!p) return fail(p.error());
  auto n = (*p)->insert_text(pos.off, text, props);
  if (!n) return fail(n.error());
  return Pos{pos.story, pos.path, pos.off + *n};
}

EditResult<Pos> Document::insert_object(const Pos& pos, InlineObject object,
                                        const CharProps& props) {
  auto p = para_mut(pos.story, pos.path);
  if (!p) return fail(p.error());
  if (auto r = (*p)->insert_object(pos.off, std::move(object), props); !r) return fail(r.error());
  return Pos{pos.story, pos.path, pos.off + kObjectPlaceholder.size()};
}

std::vector<Path> Document::para_paths_in_range(const Pos& anchor, const Pos& focus) const {
  auto [start, end] = Pos::order_pair(anchor.normalized(), focus.normalized());
  if (start.story != end.story) return {};
  // A range inside one paragraph needs no walk of the story.
  if (start.path == end.path) {
    if (para_at(start.story, start.path) != nullptr) return {start.path};
    return {};
  }
  std::vector<Path> paths = para_paths(start.story);
  auto first = std::lower_bound(paths.begin(), paths.end(), start.path, path_less);
  auto last = std::upper_bound(first, paths.end(), end.path, path_less);
  return std::vector<Path>(std::make_move_iterator(first), std::make_move_iterator(last));
}

std::vector<Path> Document::para_paths_covered(const Pos& anchor, const Pos& focus) const {
  const auto [start, end] = Pos::order_pair(anchor.normalized(), focus.normalized());
  std::vector<Path> paths = para_paths_in_range(start, end);
  if (paths.size() > 1 && Pos::reaches_only_start(start, end) && paths.back() == end.path) paths.pop_back();
  return paths;
}

EditResult<Pos> Document::delete_range(const Pos& anchor, const Pos& focus) {
  // Only a position with an empty path is copied to be put in order.
  if (anchor.path.empty() || focus.path.empty()) return delete_range(anchor.normalized(), focus.normalized());
  const bool in_order = anchor <= focus;
  const Pos& start = in_order ? anchor : focus;
  const Pos& end = in_order ? focus : anchor;
  if (start.story != end.story) return fail(EditError::message("range spans stories"));
  if (start == end) return start;
  const StoryRef story = start.story;
  if (!story_blocks(story)) return fail(EditError::no_story(story));

  if (start.path == end.path) {
    auto p = para_mut(story, start.path);
    if (!p) return fail(p.error());
    if (auto r = (*p)->remove_range(start.off, end.off); !r) return fail(r.error());
    return start;
  }

  if (same_list(start.path, end.path)) {
    // What is left of the last paragraph joins the first; the blocks between go.
    const Paragraph* last_src = para_at(story, end.path);
    if (!last_src) return no_paragraph(end.path);
    Paragraph rest = *last_src;
    if (auto r = rest.remove_range(0, end.off); !r) return fail(r.error());
    auto first = para_mut(story, start.path);
    if (!first) return fail(first.error());
    Paragraph& head = **first;
    if (auto r = head.remove_range(start.off, head.text.size()); !r) return fail(r.error());
    auto list = blocks_mut(story, start.path);
    if (!list) return fail(list.error());
    Blocks& blocks = **list;
    // `head` lives in its own heap block at start's index, which the erase does not move.
    const std::size_t from = std::min<std::size_t>(start.path.back() + 1, blocks.size());
    const std::size_t to = std::min<std::size_t>(std::size_t{end.path.back()} + 1, blocks.size());
    if (from < to) blocks.erase(blocks.begin() + from, blocks.begin() + to);
    if (head.text.empty()) {
      // The range took the first paragraph whole with its mark, or it was empty: it goes, and
      // the last keeps its style, alignment and list (and the first's section break when it
      // has none of its own).
      if (!rest.section) rest.section = std::move(head.section);
      rest.touch();
      head = std::move(rest);
      return start;
    }
    head.append(std::move(rest));
    return start;
  }

  // The ends lie in different lists: the paragraphs are emptied, none is joined.
  const std::vector<Path> paths = para_paths_in_range(start, end);
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    if (!para_at(story, *it)) continue;
    auto p = para_mut(story, *it);
    if (!p) return fail(p.error());
    const std::uint64_t from = *it == start.path ? start.off : 0;
    const std::uint64_t to = *it == end.path ? end.off : (*p)->text.size();
    if (auto r = (*p)->remove_range(from, to); !r) return fail(r.error());
  }
  if (!in_table(start.path) && in_table(end.path)) {
    // Tables wholly inside the range go; the one that holds the end stays.
    Blocks& top = *story_blocks_mut(story);
    const std::size_t lo = std::size_t{start.path.front()} + 1;
    for (std::size_t i = std::min<std::size_t>(end.path.front(), top.size()); i > lo; --i) {
      if (top[i - 1] && top[i - 1]->is_table()) top.erase(top.begin() + (i - 1));
    }
  }
  return start;
}

EditStatus Document::format_range(const Pos& anchor, const Pos& focus, const CharEdit& edit) {
  auto [start, end] = Pos::order_pair(anchor.normalized(), focus.normalized());
  for (const Path& path : para_paths_in_range(start, end)) {
    auto r = para_mut(start.story, path);
    if (!r) return fail(r.error());
    Paragraph& p = **r;
    const std::uint64_t len = p.text.size();
    const std::uint64_t from = path == start.path ? start.off : 0;
    const std::uint64_t to = path == end.path ? end.off : len;
    if (auto f = p.format_range(from, to, edit); !f) return fail(f.error());
    if (from == 0 && to == len) {
      // The mark takes the format too, but never a hyperlink.
      const std::optional<std::string> style_before = p.mark.style;
      edit(p.mark);
      if (p.mark.link) {
        p.mark.link.reset();
        p.mark.style = style_before == "Hyperlink" ? std::nullopt : style_before;
      }
      p.touch();
    }
  }
  return {};
}

EditStatus Document::for_each_para_in_range(const Pos& anchor, const Pos& focus,
                                            const ParaEdit& edit) {
  for (const Path& path : para_paths_covered(anchor, focus)) {
    auto p = para_mut(anchor.story, path);
    if (!p) return fail(p.error());
    edit((*p)->props);
    (*p)->touch();
  }
  return {};
}

EditResult<Pos> Document::split_paragraph(const Pos& pos) {
  const Pos at = pos.normalized();
  auto p = para_mut(at.story, at.path);
  if (!p) return fail(p.error());
  auto tail = (*p)->split_off(at.off);
  if (!tail) return fail(tail.error());
  auto list = blocks_mut(at.story, at.path);
  if (!list) return fail(list.error());
  Blocks& blocks = **list;
  const std::size_t index = std::min<std::size_t>(std::size_t{at.path.back()} + 1, blocks.size());
  blocks.insert(blocks.begin() + index, share_block(std::move(*tail)));
  return Pos{at.story, path_with_last(at.path, at.path.back() + 1), 0};
}

EditResult<Pos> Document::insert_fragment(const Pos& pos, const Fragment& fragment) {
  if (fragment.blocks.empty()) return pos;
  const Pos at = pos.normalized();
  if (!para_at(at.story, at.path)) return no_paragraph(pos.path);

  std::vector<Block> copies = fragment.blocks;
  // The last pasted paragraph (the only one of a paste inside a paragraph) ends with the
  // target's own paragraph mark, which keeps its section break; every paragraph before it
  // brings its mark with the break it ends.
  if (Paragraph* last = copies.back().para()) last->section.reset();
  if (EditStatus adopted = adopt_pasted(copies, fragment); !adopted) return fail(adopted.error());

  if (copies.size() == 1 && copies.front().is_para()) {
    Paragraph pasted = std::move(*copies.front().para());
    const std::size_t pasted_len = pasted.text.size();
    auto p = para_mut(at.story, at.path);
    if (!p) return fail(p.error());
    auto tail = (*p)->split_off(at.off);
    if (!tail) return fail(tail.error());
    (*p)->append(std::move(pasted));
    (*p)->append(std::move(*tail));
    return Pos{at.story, at.path, at.off + pasted_len};
  }

  const std::uint32_t d = at.path.back();
  if (auto split = split_paragraph(at); !split) return fail(split.error());
  auto list = blocks_mut(at.story, at.path);
  if (!list) return fail(list.error());
  Blocks& blocks = **list;
  const auto path_at = [&](std::size_t i) {
    return path_with_last(at.path, static_cast<std::uint32_t>(i));
  };
  const auto insert_at = [&](std::size_t i, Block b) {
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(i), share_block(std::move(b)));
  };

  std::size_t next = std::size_t{d} + 1;  // the tail's index
  if (Paragraph* first = copies.front().para()) {
    Paragraph& head = *blocks.make_mut(d).para();
    if (head.props.is_default()) head.props = first->props;
    head.append(std::move(*first));
  } else {
    insert_at(next++, std::move(copies.front()));
  }
  for (std::size_t i = 1; i + 1 < copies.size(); ++i) insert_at(next++, std::move(copies[i]));
  if (copies.size() >= 2) {
    if (Paragraph* last = copies.back().para()) {
      // The last pasted paragraph takes the tail's place and the tail's section break.
      const std::size_t last_len = last->text.size();
      last->append(std::move(*blocks.make_mut(next).para()));
      blocks[next] = share_block(std::move(*last));
      return Pos{at.story, path_at(next), last_len};
    }
    insert_at(next++, std::move(copies.back()));
  }
  return Pos{at.story, path_at(next), 0};
}

EditStatus Document::insert_block(StoryRef story, PathView path, Block block) {
  auto list = blocks_mut(story, path);
  if (!list) return fail(list.error());
  Blocks& blocks = **list;
  const std::size_t index = path_last(path);
  if (index > blocks.size()) return no_paragraph(path);
  blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(index), share_block(std::move(block)));
  return {};
}

EditResult<Block> Document::remove_block(StoryRef story, PathView path) {
  auto list = blocks_mut(story, path);
  if (!list) return fail(list.error());
  Blocks& blocks = **list;
  const std::size_t index = path_last(path);
  if (index >= blocks.size()) return no_paragraph(path);
  BlockPtr removed = std::move(blocks[index]);
  blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index));
  if (blocks.empty() || ends_with_table(blocks)) blocks.push_back(share_block(Paragraph()));
  if (!removed) return Block{};
  if (is_unique(removed)) return std::move(*removed);
  return Block(*removed);
}

EditStatus Document::set_story_blocks(StoryRef story, Blocks blocks) {
  Blocks* target = story_blocks_mut(story);
  if (!target) return fail(EditError::no_story(story));
  *target = blocks.empty() ? one_empty_paragraph() : std::move(blocks);
  return {};
}

}  // namespace doc
