/*
 * Reads and changes a document's blocks by recursion through table cells, with a depth count that
 * stops at kMaxTableDepth. Blocks are shared, so a style change first tests a block with a
 * read-only walk and takes its own copy just when a reference matches. Fields are paired with one
 * stack per block list, and their positions are built from the indices passed on the way down.
 * Sections come from breaks on top-level body paragraphs; an earlier result can be carried forward
 * by comparing block pointers, so that unchanged blocks are not looked into again.
 */
#include "doc/walk.h"

#include <algorithm>
#include <span>

#include "doc/document.h"

namespace doc {

// ---- Style references ----

namespace {

// Looks at the same three places that replace_style_refs writes. The two must stay in step: a
// reference missed here keeps its block from being changed at all.
bool para_uses_style(const Paragraph& p, std::string_view id) {
  if (p.props.style == id || p.mark.style == id) return true;
  return std::ranges::any_of(p.runs, [&](const Run& r) { return r.props.style == id; });
}

// `Ref`: an optional text or an interned one.
template <class Ref>
bool replace_ref(Ref& ref, std::string_view id, const std::optional<std::string>& replacement) {
  // An unset optional differs from every id, so a missing reference is never filled in.
  if (ref != id) return false;
  ref = replacement;
  return true;
}

}  // namespace

bool uses_style(const Block& block, std::string_view style_id, std::size_t depth) {
  if (const Paragraph* p = block.para()) return para_uses_style(*p, style_id);
  const Table* t = block.table();
  // A table at depth 15 is entered and its paragraphs at depth 16 are seen; a table at depth 16 is
  // not.
  if (!t || depth >= kMaxTableDepth) return false;
  for (const Row& row : t->rows) {
    for (const Cell& cell : row.cells) {
      for (const BlockPtr& b : cell.blocks) {
        if (b && uses_style(*b, style_id, depth + 1)) return true;
      }
    }
  }
  return false;
}

// Counts a paragraph once however many of its references matched, and a table by the paragraphs
// changed in its cells.
std::size_t replace_style_refs(Block& block, std::string_view style_id,
                               const std::optional<std::string>& replacement,
                               std::size_t depth) {
  if (Paragraph* p = block.para()) {
    bool changed = replace_ref(p->props.style, style_id, replacement);
    // `|=` instead of `||`: a short circuit would leave the remaining references unreplaced after
    // the first match.
    changed |= replace_ref(p->mark.style, style_id, replacement);
    for (Run& r : p->runs) changed |= replace_ref(r.props.style, style_id, replacement);
    if (!changed) return 0;
    // Reached just when a reference changed, so an untouched paragraph keeps both its runs and its
    // stamp.
    p->normalize_runs();
    p->touch();
    return 1;
  }
  Table* t = block.table();
  if (!t || depth >= kMaxTableDepth) return 0;
  std::size_t n = 0;
  for (Row& row : t->rows) {
    for (Cell& cell : row.cells) {
      for (BlockPtr& b : cell.blocks) {
        // Only the blocks that change are copied; the rest stay shared.
        if (b && uses_style(*b, style_id, depth + 1)) {
          n += replace_style_refs(make_mut(b), style_id, replacement, depth + 1);
        }
      }
    }
  }
  return n;
}

std::size_t Document::replace_style_refs(std::string_view style_id,
                                         const std::optional<std::string>& replacement) {
  std::size_t n = 0;
  auto fix = [&](Blocks& list) {
    for (BlockPtr& b : list) {
      if (b && uses_style(*b, style_id, 0)) {
        n += doc::replace_style_refs(make_mut(b), style_id, replacement, 0);
      }
    }
  };
  fix(body);
  // The first function picks the parts with a matching block, the second changes them; both ask
  // uses_style at depth 0, so a picked part has something for `fix` to do.
  parts.change_where(
      [&](std::uint32_t, const Part& part) {
        return std::ranges::any_of(part.blocks, [&](const BlockPtr& b) { return b && uses_style(*b, style_id, 0); });
      },
      [&](std::uint32_t, Part& part) { fix(part.blocks); });
  return n;
}

// ---- Plain text ----

void write_text(const Blocks& list, std::string& out, std::size_t depth) {
  // The test is `>`, so a table at depth 16 still gives the tabs and line feeds of its rows, while
  // the lists of its cells, at depth 17, stop here and leave the cells empty.
  if (depth > kMaxTableDepth) return;
  for (const BlockPtr& b : list) {
    if (b) write_block_text(*b, out, depth);
  }
}

void write_block_text(const Block& block, std::string& out, std::size_t depth) {
  if (depth > kMaxTableDepth) return;
  if (const Paragraph* p = block.para()) {
    out += p->plain_text();
    out += '\n';
    return;
  }
  // Each cell goes through its own buffer, so that its closing line feeds can be cut and its inner
  // ones replaced without touching text already in `out`. Paragraphs "a" and "b" arrive as "a LF b
  // LF" and leave as "a b".
  std::string cell_text;
  for (const Row& row : block.table()->rows) {
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      if (c > 0) out += '\t';
      cell_text.clear();
      write_text(row.cells[c].blocks, cell_text, depth + 1);
      while (!cell_text.empty() && cell_text.back() == '\n') cell_text.pop_back();
      std::ranges::replace(cell_text, '\n', ' ');
      out += cell_text;
    }
    out += '\n';
  }
}

std::string Document::story_text(StoryRef story) const {
  std::string out;
  if (const Blocks* list = story_blocks(story)) write_text(*list, out, 0);
  // Takes off one line feed, the end of the last paragraph. Empty paragraphs at the end still
  // show: "a" followed by an empty one gives "a LF".
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::size_t Document::word_count() const { return doc::word_count(story_text(StoryRef::body())); }

std::size_t block_word_count(const Block& block) {
  std::string text;
  write_block_text(block, text, 0);
  return doc::word_count(text);
}

// Starts from the body and counts the stories reachable_stories gives for it, unlike the field
// checks below, which go through every part. The buffer is emptied between stories, so words of
// two stories cannot run together.
std::size_t Document::total_word_count() const {
  const StoryRef root = StoryRef::body();
  std::size_t n = 0;
  std::string text;
  for (const StoryRef& story : reachable_stories(std::span(&root, 1))) {
    text.clear();
    if (const Blocks* list = story_blocks(story)) write_text(*list, text, 0);
    n += doc::word_count(text);
  }
  return n;
}

// ---- Complex fields ----

namespace {

// Pairs fieldStarts with fieldEnds within each block list, in document order.
struct FieldScanner {
  StoryRef story;
  FieldScan& out;
  // Path of the block being scanned: its index, then row, cell and block index for each table
  // entered. Paragraph 1 in row 0, cell 2 of the table at block 4 has the path 4, 0, 2, 1.
  Path prefix;

  struct Open {
    std::string instr;
    bool locked = false;
    Pos pos;
  };

  void scan(const Blocks& list, std::size_t depth) {
    if (depth > kMaxTableDepth) return;
    // A stack of its own for each list keeps a field opened in a cell from being closed outside
    // it, or the other way round.
    std::vector<Open> stack;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Block* b = list[i].get();
      if (!b) continue;
      prefix.push_back(static_cast<std::uint32_t>(i));
      if (const Paragraph* p = b->para()) {
        scan_paragraph(*p, stack);
      } else {
        const Table& t = *b->table();
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
          for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
            prefix.push_back(static_cast<std::uint32_t>(r));
            prefix.push_back(static_cast<std::uint32_t>(c));
            scan(t.rows[r].cells[c].blocks, depth + 1);
            prefix.resize(prefix.size() - 2);
          }
        }
      }
      prefix.pop_back();
    }
    // A start is known to lack an end only when its list is done, so it is reported after orphans
    // found further on. The orphans are therefore not in document order.
    for (const Open& o : stack) out.orphans.push_back({o.pos.path, o.pos.off});
  }

  void scan_paragraph(const Paragraph& p, std::vector<Open>& stack) {
    for_each_placeholder(p, [&](std::size_t off, const InlineObject* obj) {
      if (!obj) return;
      if (const auto* start = obj->get_if<InlineObject::FieldStart>()) {
        stack.push_back({start->instr, start->locked, Pos{story, prefix, off}});
      } else if (obj->is<InlineObject::FieldEnd>()) {
        if (stack.empty()) {
          out.orphans.push_back({prefix, off});
          return;
        }
        Open open = std::move(stack.back());
        stack.pop_back();
        // The level is the stack size after the pop: for a field inside another, the inner one
        // closes first with level 1, the outer one later with level 0. A surrounding start counts
        // even if it turns out to have no end.
        out.spans.push_back(FieldSpan{std::move(open.instr), std::move(open.pos),
                                      Pos{story, prefix, off}, stack.size(), open.locked});
      }
    });
  }
};

}  // namespace

FieldScan Document::field_spans(StoryRef story, const Blocks& list) const {
  FieldScan result;
  FieldScanner scanner{story, result, {}};
  scanner.scan(list, 0);
  // Spans are added as their fields close, inner before outer, so they need sorting to stand in
  // order of their starts.
  std::ranges::stable_sort(result.spans, [](const FieldSpan& a, const FieldSpan& b) {
    return a.start < b.start;
  });
  return result;
}

std::vector<FieldSpan> Document::complete_fields(StoryRef story) const {
  const Blocks* list = story_blocks(story);
  if (!list) return {};
  return field_spans(story, *list).spans;
}

namespace {

// Callers dereference story_blocks for these stories without a null test; this relies on each
// reference naming the body or a part the document holds.
std::vector<StoryRef> all_stories(const Document& doc) {
  std::vector<StoryRef> out{StoryRef::body()};
  for (const auto& entry : doc.parts) out.push_back(StoryRef::of_part(entry.first));
  return out;
}

}  // namespace

bool Document::has_orphan_field_marks() const {
  return std::ranges::any_of(all_stories(*this), [&](StoryRef s) {
    return !field_spans(s, *story_blocks(s)).orphans.empty();
  });
}

std::size_t Document::remove_orphan_field_marks() {
  std::size_t removed = 0;
  for (StoryRef s : all_stories(*this)) {
    std::vector<OrphanMark> orphans = field_spans(s, *story_blocks(s)).orphans;
    // Orphans come in the order found, and removing from the back needs document order. With marks
    // at 2 and 10 in one paragraph, taking out the three-byte placeholder at 2 first would move
    // the other to 7.
    std::ranges::sort(orphans, [](const OrphanMark& a, const OrphanMark& b) {
      if (auto c = compare_paths(a.path, b.path); c != 0) return c < 0;
      return a.off < b.off;
    });
    // Last to first, so that the earlier offsets stay valid.
    for (auto it = orphans.rbegin(); it != orphans.rend(); ++it) {
      auto p = para_mut(s, it->path);
      if (p && (*p)->remove_range(it->off, it->off + kObjectPlaceholder.size())) ++removed;
    }
  }
  return removed;
}

// ---- Bookmarks ----

bool Document::has_header_or_footer() const {
  return std::any_of(parts.begin(), parts.end(), [](const auto& part) {
    return part.second.kind == PartKind::Header || part.second.kind == PartKind::Footer;
  });
}

// Searches the body alone. A name used twice is listed twice, each time with its own position.
std::vector<std::pair<std::string, Pos>> Document::bookmarks() const {
  std::vector<std::pair<std::string, Pos>> out;
  const StoryRef body_ref = StoryRef::body();
  for (Path& path : para_paths(body_ref)) {
    const Paragraph* p = para_at(body_ref, path);
    if (!p) continue;
    for_each_placeholder(*p, [&](std::size_t off, const InlineObject* obj) {
      if (const auto* mark = obj ? obj->get_if<InlineObject::BookmarkStart>() : nullptr) {
        out.emplace_back(mark->name, Pos{body_ref, path, off});
      }
    });
  }
  return out;
}

// ---- Sections ----

namespace {

// Indices of the body paragraphs that carry a section break.
std::vector<std::size_t> section_breaks(const Blocks& body) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A table gives null here and its cells are not entered, so a break inside a cell ends no
    // section.
    const Paragraph* p = body[i] ? body[i]->para() : nullptr;
    if (p && p->section) out.push_back(i);
  }
  return out;
}

}  // namespace

ChangedStretch changed_stretch(const Blocks& list, const std::vector<BlockPtr>& before) {
  ChangedStretch c;
  // The suffix may use just what the prefix left of the shorter list, so the two cannot overlap.
  // Going from A A to A A A, with one shared block throughout, gives prefix 2 and suffix 0;
  // without the limit the same blocks would count twice.
  const std::size_t common = std::min(list.size(), before.size());
  while (c.prefix < common && list[c.prefix] == before[c.prefix]) ++c.prefix;
  while (c.suffix < common - c.prefix &&
         list[list.size() - 1 - c.suffix] == before[before.size() - 1 - c.suffix]) {
    ++c.suffix;
  }
  return c;
}

// The stretch must come from these same two lists as they are now. Afterwards `held` equals
// `list`, so whatever needs the old blocks or their number has to run first.
void take_changed_stretch(std::vector<BlockPtr>& held, const Blocks& list, ChangedStretch stretch) {
  const auto at = [](auto& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
  const std::size_t old_end = held.size() - stretch.suffix;
  const std::size_t new_end = list.size() - stretch.suffix;
  // With equal lengths the blocks are overwritten in place and the common tail does not move.
  if (old_end - stretch.prefix == new_end - stretch.prefix) {
    std::copy(at(list, stretch.prefix), at(list, new_end), at(held, stretch.prefix));
    return;
  }
  held.erase(at(held, stretch.prefix), at(held, old_end));
  held.insert(at(held, stretch.prefix), at(list, stretch.prefix), at(list, new_end));
}

namespace {

// The sections of `body` from `before` (those of a list of `before_size` blocks) and the
// stretch where the two lists differ: breaks before the stretch stay, those in it are found
// again, those after it move along with their blocks.
std::vector<SectionEntry> sections_over(const Blocks& body, const SectionProps& last, std::size_t before_size,
                                        std::span<const SectionEntry> before, ChangedStretch stretch) {
  const std::size_t old_end = before_size - stretch.suffix;
  const std::size_t new_end = body.size() - stretch.suffix;
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(body.size()) - static_cast<std::ptrdiff_t>(before_size);
  // This entry is no break. Left in, it could be carried along as one, next to the new closing
  // entry added below.
  if (!before.empty()) before = before.first(before.size() - 1);  // the section the body ended with
  std::vector<SectionEntry> out;
  out.reserve(before.size() + 1);
  std::size_t k = 0;
  for (; k < before.size() && before[k].block < stretch.prefix; ++k) out.push_back(before[k]);
  while (k < before.size() && before[k].block < old_end) ++k;
  for (std::size_t i = stretch.prefix; i < new_end; ++i) {
    const Paragraph* p = body[i] ? body[i]->para() : nullptr;
    if (p && p->section) out.push_back({i, *p->section});
  }
  // Breaks in the common tail keep their distance from the end. When 10 blocks become 12 with
  // prefix 3 and suffix 5, old_end is 5 and the break at block 6 moves to 8. The shift is signed
  // because the body may also shrink.
  for (; k < before.size(); ++k) {
    out.push_back({static_cast<std::size_t>(static_cast<std::ptrdiff_t>(before[k].block) + shift), before[k].props});
  }
  // An empty body gives block 0 although there is none. When the last paragraph carries a break
  // itself, two entries name the same block.
  out.push_back({body.empty() ? 0 : body.size() - 1, last});
  return out;
}

}  // namespace

// `before` must include its closing entry, since that one is dropped unread.
std::vector<SectionEntry> sections_since(const Blocks& body, const SectionProps& last,
                                         const std::vector<BlockPtr>& before_body,
                                         std::span<const SectionEntry> before) {
  return sections_over(body, last, before_body.size(), before, changed_stretch(body, before_body));
}

// The order matters: sections_over needs the old size of blocks_, which take_changed_stretch then
// replaces. On the first call both lists are empty and the whole body is scanned. The reference
// returned shows new contents after the next call.
const std::vector<SectionEntry>& SectionIndex::sections(const Blocks& body, const SectionProps& last) {
  const ChangedStretch stretch = changed_stretch(body, blocks_);
  sections_ = sections_over(body, last, blocks_.size(), sections_, stretch);
  take_changed_stretch(blocks_, body, stretch);
  return sections_;
}

std::vector<SectionEntry> Document::sections() const {
  std::vector<SectionEntry> out;
  for (std::size_t i : section_breaks(body)) out.push_back({i, *body[i]->para()->section});
  out.push_back({body.empty() ? 0 : body.size() - 1, lastSection});
  return out;
}

SectionProps& Document::section_props_mut(std::size_t block_index) {
  // The first break at or after the block ends its section; past the last break the block
  // belongs to the last section.
  for (std::size_t i : section_breaks(body)) {
    // With breaks at 3 and 8, block 5 gets the properties held at 8 and block 9 the last
    // section's. make_mut comes before the reference is handed out, so writes through it do not
    // reach other holders of the block.
    if (i >= block_index) return *body.make_mut(i).para()->section;
  }
  return lastSection;
}

}  // namespace doc
