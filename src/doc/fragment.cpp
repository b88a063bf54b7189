#include "doc/fragment.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>

#include "doc/document.h"

namespace doc {

namespace {

// Pasting copies text boxes at most this deep and this many times per paste.
constexpr std::size_t kMaxAdoptDepth = 8;

void add_textbox_ids(const Block& block, std::vector<std::uint32_t>& out) {
  visit_paragraphs(block, 0, [&](const Paragraph& p) {
    for (const InlineObject& obj : p.objects) append_textbox_ids(obj, out);
  });
}

bool block_has_textbox_refs(const Block& block) {
  bool found = false;
  visit_paragraphs(block, 0, [&](const Paragraph& p) { found = found || has_textbox_refs(p); });
  return found;
}

// Cuts a copied paragraph down to the part that lies between start and end.
void cut_to_range(Paragraph& p, PathView path, const Pos& start, const Pos& end) {
  const std::size_t len = p.text.size();
  const std::uint64_t tail = compare_paths(path, end.path) == 0 ? end.off : len;
  const std::uint64_t head = compare_paths(path, start.path) == 0 ? start.off : 0;
  // Offsets that are not character boundaries leave the copy uncut rather than fail.
  (void)p.remove_range(std::min<std::uint64_t>(tail, len), len);
  (void)p.remove_range(0, std::min<std::uint64_t>(head, p.text.size()));
}

// The length of the path of a block of the deepest block list that holds both positions
// (1 for a story's own list, 4 for a cell's, ...).
std::size_t shared_list_length(PathView a, PathView b) {
  std::size_t length = 1;
  while (length + 3 <= a.size() && length + 3 <= b.size() &&
         std::equal(a.begin() + static_cast<std::ptrdiff_t>(length - 1),
                    a.begin() + static_cast<std::ptrdiff_t>(length + 2),
                    b.begin() + static_cast<std::ptrdiff_t>(length - 1))) {
    length += 3;
  }
  return length;
}

// Whether the position is the first of the table named by its path's first `length` elements:
// offset 0 in the first block of the first cell, all the way down.
bool at_table_start(const Document& d, const Pos& pos, std::size_t length) {
  const PathView path = pos.path;
  return pos.off == 0 && path.size() > length && path_shape_ok(path) &&
         d.table_at(pos.story, path.first(length)) != nullptr &&
         std::all_of(path.begin() + static_cast<std::ptrdiff_t>(length), path.end(),
                     [](std::uint32_t index) { return index == 0; });
}

// Whether the position is the last of the table named by its path's first `length` elements:
// the end of the text of the last block of the last cell, all the way down.
bool at_table_end(const Document& d, const Pos& pos, std::size_t length) {
  const PathView path = pos.path;
  for (; length + 3 <= path.size(); length += 3) {
    const Table* t = d.table_at(pos.story, path.first(length));
    if (t == nullptr || std::size_t{path[length]} + 1 != t->rows.size()) return false;
    const Row& row = t->rows[path[length]];
    if (std::size_t{path[length + 1]} + 1 != row.cells.size()) return false;
    if (std::size_t{path[length + 2]} + 1 != row.cells[path[length + 1]].blocks.size()) return false;
  }
  const Paragraph* p = length == path.size() ? d.para_at(pos.story, path) : nullptr;
  return p != nullptr && pos.off >= p->text.size();
}

constexpr std::array<PartKind, 1> kTextBoxes{PartKind::TextBox};
constexpr std::array<PartKind, 2> kNotes{PartKind::Footnote, PartKind::Endnote};
constexpr std::array<PartKind, 1> kCommentTexts{PartKind::Comment};
constexpr std::array<PartKind, 2> kHeadersAndFooters{PartKind::Header, PartKind::Footer};

// Collects into a fragment what its blocks use of the document they were copied from: the
// stories they refer to (and what those refer to in turn), the comments marked in them with
// their replies, the styles, the lists and the pictures. Each is taken once.
class Gathering {
 public:
  Gathering(const Document& source, Fragment& into) : source_(source), into_(into) {}

  void run() {
    into_.styles.defaultChr = source_.styles.defaultChr;
    into_.styles.defaultPara = source_.styles.defaultPara;
    for (const Block& b : into_.blocks) block(b, 0);
    in_copied_blocks_ = false;
    while (!pending_.empty()) {
      const std::uint32_t id = pending_.back();
      pending_.pop_back();
      const Blocks blocks = into_.parts.at(id).blocks;
      for (const BlockPtr& b : blocks) {
        if (b) block(*b, 0);
      }
    }
    close_comment_ranges();
  }

 private:
  void block(const Block& b, std::size_t depth) {
    if (const Paragraph* p = b.para()) {
      paragraph(*p);
      return;
    }
    const Table* t = b.table();
    if (t == nullptr || depth >= kMaxTableDepth) return;
    if (t->props.style) style(*t->props.style);
    for (const Row& row : t->rows) {
      for (const Cell& cell : row.cells) {
        for (const BlockPtr& cb : cell.blocks) {
          if (cb) block(*cb, depth + 1);
        }
      }
    }
  }

  void paragraph(const Paragraph& p) {
    if (p.props.style) style(*p.props.style);
    if (p.mark.style) style(*p.mark.style);
    for (const Run& r : p.runs) {
      if (r.props.style) style(*r.props.style);
    }
    if (p.props.numbering) list(p.props.numbering->num);
    if (p.section) {
      for (const HeaderSet* set : {&p.section->headers, &p.section->footers}) {
        for (const auto& id : {set->default_, set->first, set->even}) {
          if (id) story(*id, kHeadersAndFooters);
        }
      }
    }
    for (const InlineObject& o : p.objects) object(o, 0);
  }

  void object(const InlineObject& o, int depth) {
    if (const auto* image = o.get_if<InlineObject::Image>()) {
      picture(image->media);
    } else if (const auto* graphic = o.get_if<InlineObject::Graphic>(); graphic != nullptr && graphic->graphic) {
      for (const GraphicItem& item : graphic->graphic->items) {
        if (const auto* in = std::get_if<GraphicItem::Image>(&item.value)) picture(in->media);
      }
    } else if (const auto* note = o.get_if<InlineObject::NoteRef>()) {
      story(note->id, kNotes);
    } else if (const auto* start = o.get_if<InlineObject::CommentStart>()) {
      comment(start->id);
      if (in_copied_blocks_) ++marks_[start->id].starts;
    } else if (const auto* end = o.get_if<InlineObject::CommentEnd>()) {
      comment(end->id);
      if (in_copied_blocks_) ++marks_[end->id].ends;
    } else if (const auto* shape = o.get_if<InlineObject::Shape>()) {
      if (shape->story) story(*shape->story, kTextBoxes);
    } else if (const auto* group = o.get_if<InlineObject::Group>(); group != nullptr && depth < kMaxGroupDepth) {
      for (const GroupChild& child : group->children) object(child.obj, depth + 1);
    }
  }

  void story(std::uint32_t id, std::span<const PartKind> kinds) {
    if (into_.parts.contains(id)) return;
    const auto it = source_.parts.find(id);
    if (it == source_.parts.end() || std::ranges::find(kinds, it->second.kind) == kinds.end()) return;
    into_.parts.emplace(id, it->second);
    pending_.push_back(id);
  }

  // The comment and every reply under it.
  void comment(std::uint32_t id) {
    if (into_.comments.contains(id)) return;
    const auto it = source_.comments.find(id);
    if (it == source_.comments.end()) return;
    into_.comments.emplace(id, it->second);
    story(it->second.part, kCommentTexts);
    if (!replies_) {
      replies_.emplace();
      for (const auto& [reply, c] : source_.comments) {
        if (c.parent && *c.parent != reply) (*replies_)[*c.parent].push_back(reply);
      }
    }
    if (const auto r = replies_->find(id); r != replies_->end()) {
      for (const std::uint32_t reply : r->second) comment(reply);
    }
  }

  // The style and the styles it names, when the source defines them.
  void style(const std::string& id) {
    if (!styles_seen_.insert(id).second) return;
    const Style* found = source_.styles.get(id);
    if (found == nullptr) return;
    into_.styles.styles.push_back(*found);
    if (found->para.numbering) list(found->para.numbering->num);
    for (const auto* named : {&found->basedOn, &found->next, &found->linked}) {
      if (*named) style(**named);
    }
  }

  void list(std::uint32_t num_id) {
    if (num_id == 0 || !lists_seen_.insert(num_id).second) return;
    const Num* num = source_.numbering.num(num_id);
    if (num == nullptr) return;
    into_.numbering.nums.push_back(*num);
    if (!abstracts_seen_.insert(num->abstractId).second) return;
    if (const AbstractNum* def = source_.numbering.abstract_num(num->abstractId)) {
      into_.numbering.abstracts.push_back(*def);
    }
  }

  void picture(const std::string& media) {
    if (into_.media.contains(media)) return;
    if (const auto it = source_.media.find(media); it != source_.media.end()) into_.media.emplace(media, it->second);
  }

  // A comment whose range the copy cuts keeps the part it holds: a missing start goes before
  // the first copied paragraph's text, a missing end after the last one's.
  void close_comment_ranges() {
    for (const auto& [id, seen] : marks_) {
      if (!into_.comments.contains(id) || (seen.starts > 0) == (seen.ends > 0)) continue;
      const bool start = seen.starts == 0;
      Paragraph* p = edge_paragraph(start);
      if (p == nullptr) continue;
      const std::size_t at = start ? 0 : p->text.size();
      if (start) {
        (void)p->insert_object(at, InlineObject::CommentStart{id}, CharProps{});
      } else {
        (void)p->insert_object(at, InlineObject::CommentEnd{id}, CharProps{});
      }
    }
  }

  // The first or the last paragraph of the copied blocks.
  Paragraph* edge_paragraph(bool first) {
    Paragraph* found = nullptr;
    for (std::size_t i = 0; i < into_.blocks.size() && found == nullptr; ++i) {
      Block& b = into_.blocks[first ? i : into_.blocks.size() - 1 - i];
      visit_paragraphs_mut(b, 0, [&](Paragraph& p) {
        if (found == nullptr || !first) found = &p;
      });
    }
    return found;
  }

  struct Marks {
    std::size_t starts = 0;
    std::size_t ends = 0;
  };

  const Document& source_;
  Fragment& into_;
  std::vector<std::uint32_t> pending_;
  std::optional<std::map<std::uint32_t, std::vector<std::uint32_t>>> replies_;
  std::map<std::uint32_t, Marks> marks_;  // in the copied blocks themselves
  bool in_copied_blocks_ = true;
  std::set<std::string, std::less<>> styles_seen_;
  std::set<std::uint32_t> lists_seen_;
  std::set<std::uint32_t> abstracts_seen_;
};

}  // namespace

// ---- Fragments ----

bool has_textbox_refs(const Paragraph& p) {
  return std::ranges::any_of(p.objects, [](const InlineObject& o) { return has_textbox_ref(o); });
}

bool has_textbox_refs(const std::vector<Block>& blocks) {
  return std::ranges::any_of(blocks, block_has_textbox_refs);
}

Fragment paragraphs_from_text(std::string_view text) {
  Fragment f;
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == text.npos ? text.npos : lf - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f.blocks.emplace_back(Paragraph::from_text(line, CharProps{}));
    if (lf == text.npos) break;
    start = lf + 1;
  }
  return f;
}

std::string blocks_text(const std::vector<Block>& blocks) {
  std::string out;
  for (const Block& b : blocks) write_block_text(b, out, 0);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Fragment::plain_text() const { return blocks_text(blocks); }

Fragment Fragment::from_document(const Document& doc) {
  Fragment f;
  f.blocks.reserve(doc.body.size());
  for (const BlockPtr& b : doc.body) {
    if (b) f.blocks.push_back(*b);
  }
  Gathering(doc, f).run();
  return f;
}

bool NoteRefCollector::operator()(const Paragraph& p, std::size_t object_index) const {
  if (object_index < p.objects.size()) {
    if (const auto* note = p.objects[object_index].get_if<InlineObject::NoteRef>()) {
      out->push_back(note->id);
    }
  }
  return true;
}

bool NestGuard::enter(std::uint32_t id) {
  if (std::ranges::find(open, id) != open.end()) return false;
  if (open.size() >= kMaxOpen) return false;
  if (open.empty()) {
    nested = 0;
  } else {
    if (nested >= kMaxNested) return false;
    ++nested;
  }
  ++total;
  open.push_back(id);
  return true;
}

// ---- Copying ----

std::vector<Block> Document::copy_blocks(const Pos& anchor, const Pos& focus) const {
  // Only a position with an empty path is copied to be put in order.
  if (anchor.path.empty() || focus.path.empty()) return copy_blocks(anchor.normalized(), focus.normalized());
  const bool in_order = anchor <= focus;
  const Pos& start = in_order ? anchor : focus;
  const Pos& end = in_order ? focus : anchor;
  std::vector<Block> out;
  // The blocks of one list are copied as blocks when every table at the range's ends is
  // taken whole (a selected table copies as a table); otherwise only paragraphs are.
  const std::size_t length = shared_list_length(start.path, end.path);
  const bool same_list = start.story == end.story &&
                         (start.path.size() == length || at_table_start(*this, start, length)) &&
                         (end.path.size() == length || at_table_end(*this, end, length));
  if (same_list) {
    const PathView list_path = PathView(start.path).first(length);
    const Blocks* list = blocks_at(start.story, list_path);
    if (!list) return out;
    for (std::size_t i = start.path[length - 1]; i <= end.path[length - 1] && i < list->size(); ++i) {
      const Block* b = (*list)[i].get();
      if (!b) continue;
      if (b->is_table()) {
        out.push_back(*b);
        continue;
      }
      const Paragraph& source = *b->para();
      Paragraph copy = source;
      const Path path = path_with_last(list_path, static_cast<std::uint32_t>(i));
      cut_to_range(copy, path, start, end);
      // The break stays only when the copy reaches the paragraph's end.
      if (path == end.path && source.text.size() > end.off) copy.section.reset();
      out.emplace_back(std::move(copy));
    }
  } else {
    for (const Path& path : para_paths_in_range(start, end)) {
      const Paragraph* source = para_at(start.story, path);
      if (!source) continue;
      Paragraph copy = *source;
      cut_to_range(copy, path, start, end);
      copy.section.reset();
      out.emplace_back(std::move(copy));
    }
  }
  return out;
}

Fragment Document::copy_range(const Pos& anchor, const Pos& focus) const {
  Fragment f;
  f.blocks = copy_blocks(anchor, focus);
  Gathering(*this, f).run();
  return f;
}

namespace {

// Follows the text-box ids of the work list through the document's text-box parts.
PartMap collect_parts(const Document& doc, std::vector<std::uint32_t> work) {
  PartMap result;
  while (!work.empty()) {
    const std::uint32_t id = work.back();
    work.pop_back();
    if (result.contains(id)) continue;
    auto it = doc.parts.find(id);
    if (it == doc.parts.end() || it->second.kind != PartKind::TextBox) continue;
    for (const BlockPtr& b : it->second.blocks) {
      if (b) add_textbox_ids(*b, work);
    }
    result.emplace(id, it->second);
  }
  return result;
}

}  // namespace

PartMap Document::collect_textbox_parts(const std::vector<Block>& blocks) const {
  std::vector<std::uint32_t> work;
  for (const Block& b : blocks) add_textbox_ids(b, work);
  return collect_parts(*this, std::move(work));
}

PartMap Document::collect_textbox_parts(const Blocks& blocks) const {
  std::vector<std::uint32_t> work;
  for (const BlockPtr& b : blocks) {
    if (b) add_textbox_ids(*b, work);
  }
  return collect_parts(*this, std::move(work));
}

// ---- Text-box stories ----

void Document::visit_objects_deep(const Blocks& blocks,
                                  const std::function<bool(const Paragraph&, std::size_t)>& fn,
                                  NestGuard& guard) const {
  auto visit = [&](const Paragraph& p) {
    for (std::size_t i = 0; i < p.objects.size(); ++i) {
      if (!fn(p, i)) continue;
      for (std::uint32_t id : textbox_ids(p.objects[i])) {
        auto it = parts.find(id);
        if (it == parts.end() || it->second.kind != PartKind::TextBox) continue;
        if (!guard.enter(id)) continue;
        visit_objects_deep(it->second.blocks, fn, guard);
        guard.leave();
      }
    }
  };
  for (const BlockPtr& b : blocks) {
    if (b) visit_paragraphs(*b, 0, visit);
  }
}

EditStatus Document::adopt_textbox_parts(Paragraph& p, const PartMap& source, std::size_t depth,
                                         std::size_t& budget) {
  EditStatus status;
  // A new part for one reference: its source copied, nested text boxes adopted first.
  auto adopt = [&](std::uint32_t id) -> std::optional<std::uint32_t> {
    if (depth >= kMaxAdoptDepth || budget == 0) return std::nullopt;
    const Part* src = nullptr;
    if (auto it = source.find(id); it != source.end()) {
      src = &it->second;
    } else if (auto own = parts.find(id);
               own != parts.end() && own->second.kind == PartKind::TextBox) {
      src = &own->second;
    }
    if (!src) return std::nullopt;
    Blocks copies = src->blocks;  // shared until changed below
    --budget;
    for (BlockPtr& b : copies) {
      if (!status || !b || !block_has_textbox_refs(*b)) continue;
      visit_paragraphs_mut(make_mut(b), 0, [&](Paragraph& q) {
        if (status) status = adopt_textbox_parts(q, source, depth + 1, budget);
      });
    }
    if (!status) return std::nullopt;
    auto new_id = add_part(PartKind::TextBox, std::move(copies));
    if (!new_id) {
      status = std::unexpected(new_id.error());
      return std::nullopt;
    }
    return *new_id;
  };
  std::size_t refs = 0;
  for (InlineObject& obj : p.objects) {
    refs += for_each_textbox_ref(obj, [&](std::optional<std::uint32_t>& story) {
      if (status) story = adopt(*story);
    });
  }
  if (refs > 0) p.touch();
  return status;
}

namespace {

// The position just after the first object for which `names` holds, searched in the body and
// then in every part but `part_id`'s own.
template <class Names>
std::optional<Pos> anchor_of(const Document& d, std::uint32_t part_id, Names names) {
  std::vector<StoryRef> stories{StoryRef::body()};
  for (const auto& entry : d.parts) {
    if (entry.first != part_id) stories.push_back(StoryRef::of_part(entry.first));
  }
  for (StoryRef story : stories) {
    for (Path& path : d.para_paths(story)) {
      const Paragraph* p = d.para_at(story, path);
      if (!p) continue;
      std::optional<std::size_t> found;
      for_each_placeholder(*p, [&](std::size_t off, const InlineObject* obj) {
        if (!found && obj && names(*obj)) found = off;
      });
      if (found) return Pos{story, std::move(path), *found + kObjectPlaceholder.size()};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Pos> Document::textbox_anchor(std::uint32_t part_id) const {
  return anchor_of(*this, part_id, [&](const InlineObject& obj) {
    const std::vector<std::uint32_t> ids = textbox_ids(obj);
    return std::ranges::find(ids, part_id) != ids.end();
  });
}

std::optional<Pos> Document::note_anchor(std::uint32_t part_id) const {
  return anchor_of(*this, part_id, [&](const InlineObject& obj) {
    const auto* note = obj.get_if<InlineObject::NoteRef>();
    return note != nullptr && note->id == part_id;
  });
}

}  // namespace doc
