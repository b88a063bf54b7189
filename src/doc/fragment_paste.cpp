// Pasted content made at home in the document it is pasted into: the stories, comments,
// styles, lists and pictures it uses, taken from the fragment (or from this document).
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "doc/document.h"

namespace doc {

namespace {

// Pasting copies stories at most this deep and at most this many text boxes, or stories
// inside other pasted stories, per paste.
constexpr std::size_t kMaxStoryDepth = 8;
constexpr std::size_t kPasteBudget = 4096;

constexpr std::array<PartKind, 1> kTextBoxes{PartKind::TextBox};
constexpr std::array<PartKind, 2> kNotes{PartKind::Footnote, PartKind::Endnote};
constexpr std::array<PartKind, 1> kCommentTexts{PartKind::Comment};
constexpr std::array<PartKind, 2> kHeadersAndFooters{PartKind::Header, PartKind::Footer};

bool kind_in(PartKind kind, std::span<const PartKind> kinds) { return std::ranges::find(kinds, kind) != kinds.end(); }

// The part with that id and one of the kinds, in the map; null when there is none.
const Part* part_in(const PartMap& parts, std::uint32_t id, std::span<const PartKind> kinds) {
  const auto it = parts.find(id);
  return it != parts.end() && kind_in(it->second.kind, kinds) ? &it->second : nullptr;
}

// Whether the object refers to something outside its paragraph: a picture, a story, a comment.
bool refers_outside(const InlineObject& o) {
  return o.is<InlineObject::Image>() || o.is<InlineObject::Graphic>() || o.is<InlineObject::NoteRef>() ||
         o.is<InlineObject::CommentStart>() || o.is<InlineObject::CommentEnd>() || o.is<InlineObject::Group>() ||
         (o.is<InlineObject::Shape>() && o.get_if<InlineObject::Shape>()->story);
}

std::uint32_t next_after(std::uint32_t id) { return id == std::numeric_limits<std::uint32_t>::max() ? id : id + 1; }

class Adoption {
 public:
  Adoption(Document& doc, const Fragment& from) : doc_(doc), from_(from) {}

  EditStatus run(std::vector<Block>& blocks) {
    for (Block& b : blocks) {
      if (!status_) break;
      block(b, 0, 0);
    }
    return status_;
  }

 private:
  // ---- Walks: `story_depth` counts the stories pasted around the content ----

  void block(Block& b, std::size_t story_depth, std::size_t table_depth) {
    if (Paragraph* p = b.para()) {
      paragraph(*p, story_depth);
      return;
    }
    Table* t = b.table();
    if (t == nullptr || table_depth >= kMaxTableDepth) return;
    if (t->props.style) style(*t->props.style);
    for (Row& row : t->rows) {
      for (Cell& cell : row.cells) blocks(cell.blocks, story_depth, table_depth + 1);
    }
  }

  // A shared list: only the blocks that change are copied.
  void blocks(Blocks& list, std::size_t story_depth, std::size_t table_depth) {
    for (std::size_t i = 0; i < list.size() && status_; ++i) {
      if (list[i] && changes(*list[i], table_depth)) block(list.make_mut(i), story_depth, table_depth);
    }
  }

  // Whether the block holds something that changes when pasted here; styles it names are
  // added on the way, as they change no block.
  bool changes(const Block& b, std::size_t table_depth) {
    if (const Paragraph* p = b.para()) {
      paragraph_styles(*p);
      return (p->props.numbering && list_id(p->props.numbering->num) != p->props.numbering->num) || p->section ||
             std::ranges::any_of(p->objects, refers_outside);
    }
    const Table* t = b.table();
    if (t == nullptr || table_depth >= kMaxTableDepth) return false;
    if (t->props.style) style(*t->props.style);
    bool any = false;
    for (const Row& row : t->rows) {
      for (const Cell& cell : row.cells) {
        for (const BlockPtr& cb : cell.blocks) any = (cb && changes(*cb, table_depth + 1)) || any;
      }
    }
    return any;
  }

  void paragraph_styles(const Paragraph& p) {
    if (p.props.style) style(*p.props.style);
    if (p.mark.style) style(*p.mark.style);
    for (const Run& r : p.runs) {
      if (r.props.style) style(*r.props.style);
    }
  }

  void paragraph(Paragraph& p, std::size_t depth) {
    paragraph_styles(p);
    bool changed = false;
    if (p.props.numbering) {
      const std::uint32_t id = list_id(p.props.numbering->num);
      changed = id != p.props.numbering->num;
      p.props.numbering->num = id;
    }
    if (p.section) {
      for (HeaderSet* set : {&p.section->headers, &p.section->footers}) {
        for (std::optional<std::uint32_t>* id : {&set->default_, &set->first, &set->even}) {
          if (!*id) continue;
          *id = copy_story(**id, kHeadersAndFooters, depth);
          changed = true;
        }
      }
    }
    for (InlineObject& o : p.objects) changed = object(o, depth, 0) || changed;
    if (changed) p.touch();
  }

  // Answers whether the object changed.
  bool object(InlineObject& o, std::size_t depth, int group_depth) {
    if (auto* image = o.get_if<InlineObject::Image>()) return picture(image->media);
    if (auto* graphic = o.get_if<InlineObject::Graphic>()) {
      if (!graphic->graphic) return false;
      Graphic copy = *graphic->graphic;
      bool renamed = false;
      for (GraphicItem& item : copy.items) {
        if (auto* in = std::get_if<GraphicItem::Image>(&item.value)) renamed = picture(in->media) || renamed;
      }
      if (renamed) graphic->graphic.set(std::move(copy));
      return renamed;
    }
    if (auto* note = o.get_if<InlineObject::NoteRef>()) {
      note->id = note_copy(*note, depth);
      return true;
    }
    if (auto* start = o.get_if<InlineObject::CommentStart>()) return comment(start->id, depth);
    if (auto* end = o.get_if<InlineObject::CommentEnd>()) return comment(end->id, depth);
    if (auto* shape = o.get_if<InlineObject::Shape>()) {
      if (!shape->story) return false;
      // Every pasted text box gets a part of its own, even when it came from this document.
      shape->story = copy_story(*shape->story, kTextBoxes, depth);
      return true;
    }
    bool changed = false;
    if (auto* group = o.get_if<InlineObject::Group>(); group != nullptr && group_depth < kMaxGroupDepth) {
      for (GroupChild& child : group->children) changed = object(child.obj, depth, group_depth + 1) || changed;
    }
    return changed;
  }

  // ---- Stories ----

  // A new part copied from the fragment's story of that id (or this document's), its content
  // made at home too; none when there is no such story or the limits are reached. Text boxes
  // count against the budget wherever they are, other stories only inside pasted stories.
  std::optional<std::uint32_t> copy_story(std::uint32_t id, std::span<const PartKind> kinds, std::size_t depth) {
    const bool budgeted = depth > 0 || kind_in(PartKind::TextBox, kinds);
    if (!status_ || depth >= kMaxStoryDepth || (budgeted && budget_ == 0)) return std::nullopt;
    const Part* source = part_in(from_.parts, id, kinds);
    if (source == nullptr) source = part_in(doc_.parts, id, kinds);
    if (source == nullptr) return std::nullopt;
    if (budgeted) --budget_;
    const PartKind kind = source->kind;
    Blocks copies = source->blocks;  // shared until changed below
    if (!kind_in(kind, kNotes)) {
      blocks(copies, depth + 1, 0);
      return add_part(kind, std::move(copies));
    }
    // A note's text starts with its own reference mark: the copy's mark names the copy.
    const std::optional<std::uint32_t> copy = add_part(kind, Blocks{});
    if (!copy) return std::nullopt;
    notes_open_.emplace_back(id, *copy);
    blocks(copies, depth + 1, 0);
    notes_open_.pop_back();
    if (EditStatus set = doc_.set_story_blocks(StoryRef::of_part(*copy), std::move(copies)); !set && status_) {
      status_ = std::unexpected(set.error());
    }
    return copy;
  }

  std::optional<std::uint32_t> add_part(PartKind kind, Blocks blocks) {
    if (!status_) return std::nullopt;
    EditResult<std::uint32_t> id = doc_.add_part(kind, std::move(blocks));
    if (!id) {
      status_ = std::unexpected(id.error());
      return std::nullopt;
    }
    return *id;
  }

  // Each reference gets a note of its own: a copy of the one it named, else an empty note; the
  // mark inside a note being copied names its copy.
  std::uint32_t note_copy(const InlineObject::NoteRef& ref, std::size_t depth) {
    const auto open = std::ranges::find(notes_open_, ref.id, &std::pair<std::uint32_t, std::uint32_t>::first);
    if (open != notes_open_.end()) return open->second;
    if (std::optional<std::uint32_t> id = copy_story(ref.id, kNotes, depth)) return *id;
    const PartKind kind = ref.kind == NoteKind::Endnote ? PartKind::Endnote : PartKind::Footnote;
    return add_part(kind, Blocks{}).value_or(ref.id);
  }

  // ---- Comments ----

  // Points a comment marker at this paste's copy of its comment; answers whether it changed.
  bool comment(std::uint32_t& id, std::size_t depth) {
    const std::optional<std::uint32_t> copy = comment_copy(id, depth);
    if (!copy || *copy == id) return false;
    id = *copy;
    return true;
  }

  // The comment copied under a new id with its text and every reply under it, once per
  // paste; none when neither the fragment nor this document has it.
  std::optional<std::uint32_t> comment_copy(std::uint32_t source_id, std::size_t depth) {
    if (const auto it = comment_ids_.find(source_id); it != comment_ids_.end()) return it->second;
    const auto carried = from_.comments.find(source_id);
    const bool own = carried == from_.comments.end();
    const auto here = doc_.comments.find(source_id);
    if (own && here == doc_.comments.end()) return std::nullopt;
    if (!doc_.comments.empty() && doc_.comments.rbegin()->first == std::numeric_limits<std::uint32_t>::max()) {
      return std::nullopt;
    }
    Comment copy = own ? here->second : carried->second;
    const std::uint32_t id = doc_.comments.empty() ? 0 : doc_.comments.rbegin()->first + 1;
    comment_ids_.emplace(source_id, id);
    if (copy.parent) {
      const auto parent = comment_ids_.find(*copy.parent);
      copy.parent = parent != comment_ids_.end() ? std::optional(parent->second) : std::nullopt;
    }
    const std::uint32_t text = copy.part;
    doc_.comments[id] = copy;
    const std::optional<std::uint32_t> part = copy_story(text, kCommentTexts, depth);
    doc_.comments[id].part = part ? *part : add_part(PartKind::Comment, Blocks{}).value_or(text);
    for (const std::uint32_t reply : replies_to(source_id, own)) (void)comment_copy(reply, depth);
    return id;
  }

  std::vector<std::uint32_t> replies_to(std::uint32_t id, bool own) {
    std::optional<Replies>& index = own ? own_replies_ : carried_replies_;
    if (!index) {
      index.emplace();
      for (const auto& [reply, c] : own ? doc_.comments : from_.comments) {
        if (c.parent && *c.parent != reply) (*index)[*c.parent].push_back(reply);
      }
    }
    const auto it = index->find(id);
    return it != index->end() ? it->second : std::vector<std::uint32_t>{};
  }

  // ---- Styles, lists and pictures ----

  // Adds the fragment's definition of a style this document lacks, and the styles it names;
  // this document's own style of that id wins.
  void style(const std::string& id) {
    if (!styles_seen_.insert(id).second || doc_.styles.get(id) != nullptr) return;
    const Style* source = from_.styles.get(id);
    if (source == nullptr) return;
    Style copy = *source;
    if (copy.kind == StyleKind::Paragraph) keep_look(copy);
    if (copy.para.numbering) copy.para.numbering->num = list_id(copy.para.numbering->num);
    doc_.styles.set_style(copy);
    for (const auto* named : {&copy.basedOn, &copy.next, &copy.linked}) {
      if (*named) style(**named);
    }
  }

  // A paragraph style that comes without the style it builds on (this document has its own of
  // that id, which wins) or onto other document defaults keeps the look it had: what those
  // layers gave it in the source is laid under its own formatting.
  void keep_look(Style& copy) const {
    const std::optional<std::string>& parent = copy.basedOn;
    if (parent && doc_.styles.get(*parent) == nullptr && from_.styles.get(*parent) != nullptr) return;  // it comes too
    ParaProps para = from_.styles.defaultPara;
    CharProps chr = from_.styles.defaultChr;
    if (parent) from_.styles.apply_para_chain(*parent, para, chr);
    ParaProps here_para = doc_.styles.defaultPara;
    CharProps here_chr = doc_.styles.defaultChr;
    if (parent) doc_.styles.apply_para_chain(*parent, here_para, here_chr);
    if (para == here_para && chr == here_chr) return;
    para.style.reset();
    para.fmtChange.reset();
    para.overlay(copy.para);
    chr.overlay(copy.chr);
    copy.para = std::move(para);
    copy.chr = std::move(chr);
  }

  // The list the fragment's list of that id is here: the same id when this document has the
  // same list under it, else a new list with a new copy of its definition. Lists the fragment
  // does not carry keep their ids.
  std::uint32_t list_id(std::uint32_t id) {
    if (id == 0) return 0;
    if (const auto it = list_ids_.find(id); it != list_ids_.end()) return it->second;
    std::uint32_t mapped = id;
    if (const Num* num = from_.numbering.num(id)) {
      const AbstractNum* def = from_.numbering.abstract_num(num->abstractId);
      const Num* here = doc_.numbering.num(id);
      const AbstractNum* here_def = here != nullptr ? doc_.numbering.abstract_num(here->abstractId) : nullptr;
      const bool same = here != nullptr && *here == *num &&
                        (def == nullptr ? here_def == nullptr : here_def != nullptr && *here_def == *def);
      if (!same) mapped = add_list(*num, def);
    }
    list_ids_.emplace(id, mapped);
    return mapped;
  }

  std::uint32_t add_list(Num num, const AbstractNum* def) {
    if (def != nullptr) {
      const auto it = abstract_ids_.find(def->id);
      if (it != abstract_ids_.end()) {
        num.abstractId = it->second;
      } else {
        std::uint32_t next = 0;
        for (const AbstractNum& a : doc_.numbering.abstracts) next = std::max(next, next_after(a.id));
        AbstractNum copy = *def;
        copy.id = next;
        abstract_ids_.emplace(def->id, next);
        num.abstractId = next;
        doc_.numbering.abstracts.push_back(std::move(copy));
      }
    }
    std::uint32_t next = 1;
    for (const Num& n : doc_.numbering.nums) next = std::max(next, next_after(n.id));
    num.id = next;
    doc_.numbering.nums.push_back(num);
    return next;
  }

  // Points the name at this document's copy of the fragment's picture; answers whether it
  // changed. Bytes this document holds already keep their name.
  bool picture(std::string& media) {
    if (const auto it = media_names_.find(media); it != media_names_.end()) {
      const bool renamed = it->second != media;
      media = it->second;
      return renamed;
    }
    const auto carried = from_.media.find(media);
    if (carried == from_.media.end() || !carried->second) return false;
    const std::size_t dot = media.rfind('.');
    const std::string name = doc_.add_media(carried->second, dot == std::string::npos ? "png" : media.substr(dot + 1));
    media_names_.emplace(media, name);
    const bool renamed = name != media;
    media = name;
    return renamed;
  }

  using Replies = std::map<std::uint32_t, std::vector<std::uint32_t>>;

  Document& doc_;
  const Fragment& from_;
  EditStatus status_;
  std::size_t budget_ = kPasteBudget;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> notes_open_;  // (source id, copy id) being copied
  std::map<std::uint32_t, std::uint32_t> comment_ids_;
  std::optional<Replies> carried_replies_;
  std::optional<Replies> own_replies_;
  std::set<std::string, std::less<>> styles_seen_;
  std::map<std::uint32_t, std::uint32_t> list_ids_;
  std::map<std::uint32_t, std::uint32_t> abstract_ids_;
  std::map<std::string, std::string> media_names_;
};

}  // namespace

EditStatus Document::adopt_pasted(std::vector<Block>& blocks, const Fragment& from) {
  return Adoption(*this, from).run(blocks);
}

}  // namespace doc
