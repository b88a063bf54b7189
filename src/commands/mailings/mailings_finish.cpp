// Previewing records, checking merge fields against the columns, and finishing the merge:
// one copy of the main document's body per record, with its own header and footer copies
// when those hold merge fields, and its own copies of the notes, comments and text boxes its
// text refers to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "doc/block.h"
#include "doc/document.h"
#include "commands/mailings/mailings.h"
#include "commands/mailings/mailings_internal.h"
#include "engine/io.h"

namespace commands::mailings {

namespace {

// Turns a main document and a recipient list into merged output, and drives the preview and field
// check around it. Finishing makes a merged copy of the body for a row, has a Merger copy the
// stories that body refers to, and appends the result to one output document. A row counter passed
// by reference links these steps: fields that move to the next row advance it, and the next copy
// starts one past where it stopped. Copies get fresh ids, and copied originals that nothing refers
// to any more are removed at the end.
constexpr std::size_t kMaxDepth = 32;             // table nesting searched and merged
constexpr std::size_t kMaxOutputBlocks = 200000;  // merging stops past this many body blocks
constexpr std::size_t kMaxStoryDepth = 8;         // notes and text boxes inside one another
constexpr std::string_view kTooManyParts = "too many headers and footers to merge";

// ---- Merging one paragraph ----

// The properties of the run covering the byte at `offset`, else the paragraph mark's.
const doc::CharProps& props_covering(const doc::Paragraph& p, std::size_t offset) {
  std::size_t start = 0;
  for (const doc::Run& run : p.runs) {
    // Runs cover half-open byte ranges: with runs of 4 and 6 bytes, offset 4 belongs to the second
    // and offset 10 falls through to the mark.
    if (offset >= start && offset < start + run.len) return run.props;
    start += run.len;
  }
  return p.mark;
}

// Merges the fields of a paragraph for the record `counter`; false when the record is skipped,
// which leaves the paragraph as it was.
bool merge_paragraph(const MailMergeState& state, doc::Paragraph& p, std::size_t& counter, std::size_t end) {
  if (p.objects.empty()) return true;
  // Edits are collected first and applied after the scan, so a skip found at the last field can
  // still return with the text untouched.
  std::vector<std::pair<std::size_t, std::string>> replacements;  // (offset, text)
  std::size_t object = 0;
  // Placeholders and objects pair up by order, so the object index advances on each turn, also
  // past objects that are not fields.
  for (std::size_t at = p.text.find(doc::kObjectPlaceholder); at != std::string::npos;
       at = p.text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()), ++object) {
    if (object >= p.objects.size()) break;
    const auto* field = p.objects[object].get_if<doc::obj::Field>();
    if (field == nullptr) continue;
    // At `end` no row is left for this copy, so rows.size() is passed instead, an index for which
    // record_value answers an empty string.
    const std::size_t record = counter < end ? counter : state.rows.size();
    FieldOutcome outcome = evaluate_field(state, field->instr, record);
    switch (outcome.kind) {
      case FieldOutcome::Kind::NotMerge: break;
      case FieldOutcome::Kind::Skip: return false;
      case FieldOutcome::Kind::Next:
        // The counter belongs to the caller, so the move holds for the rest of this paragraph and
        // for the blocks after it.
        counter = std::min(counter + 1, end);
        replacements.emplace_back(at, std::string());
        break;
      case FieldOutcome::Kind::Text: replacements.emplace_back(at, std::move(outcome.text)); break;
    }
  }
  // Applied from last to first, because an edit shifts the text behind it: with fields at offsets
  // 5 and 12, editing 12 first leaves 5 valid.
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    const auto& [at, text] = *it;
    // Copied by value, since a reference would point into the runs that remove_range is about to
    // change.
    const doc::CharProps props = props_covering(p, at);
    if (!p.remove_range(at, at + doc::kObjectPlaceholder.size())) continue;
    (void)p.insert_text(at, text, props);
  }
  if (!replacements.empty()) p.touch();
  return true;
}

// ---- Field parts ----

bool has_merge_field(const doc::Blocks& blocks, std::size_t depth) {
  // Deeper tables count as having no fields, which agrees with merge_blocks: it leaves blocks past
  // the same depth unmerged.
  if (depth > kMaxDepth) return false;
  for (const doc::BlockPtr& block : blocks) {
    if (block == nullptr) continue;
    if (const doc::Paragraph* p = block->para()) {
      for (const doc::InlineObject& obj : p->objects) {
        const auto* field = obj.get_if<doc::obj::Field>();
        if (field != nullptr && field_label(field->instr)) return true;
      }
    } else if (const doc::Table* t = block->table()) {
      for (const doc::Row& row : t->rows) {
        for (const doc::Cell& cell : row.cells) {
          if (has_merge_field(cell.blocks, depth + 1)) return true;
        }
      }
    }
  }
  return false;
}

// The header and footer parts holding merge fields, by ascending id.
std::vector<std::uint32_t> field_parts(const doc::Document& d) {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, part] : d.parts) {
    if (part.kind != doc::PartKind::Header && part.kind != doc::PartKind::Footer) continue;
    if (has_merge_field(part.blocks, 0)) ids.push_back(id);
  }
  return ids;
}

// ---- Stories that text refers to ----

// Calls `fn(paragraph)` for every paragraph of the blocks, tables entered down to kMaxDepth.
template <class Fn>
void for_each_para(const doc::Blocks& blocks, Fn&& fn, std::size_t depth = 0) {
  if (depth > kMaxDepth) return;
  for (const doc::BlockPtr& block : blocks) {
    if (block == nullptr) continue;
    if (const doc::Paragraph* p = block->para()) {
      fn(*p);
    } else if (const doc::Table* t = block->table()) {
      for (const doc::Row& row : t->rows) {
        for (const doc::Cell& cell : row.cells) for_each_para(cell.blocks, fn, depth + 1);
      }
    }
  }
}

// adopt_stories passes over paragraphs where this finds nothing, so it has to cover the kinds of
// object that adopt_object redirects. A kind missing here would go on pointing at the original
// story.
bool refers_to_stories(const doc::InlineObject& obj) {
  return obj.is<doc::obj::NoteRef>() || obj.is<doc::obj::CommentStart>() || obj.is<doc::obj::CommentEnd>() ||
         doc::has_textbox_ref(obj);
}

// The replies of every comment.
using Replies = std::map<std::uint32_t, std::vector<std::uint32_t>>;

Replies replies_of(const doc::Document& d) {
  Replies replies;
  for (const auto& [id, comment] : d.comments) {
    if (comment.parent) replies[*comment.parent].push_back(id);
  }
  return replies;
}

// The parts and comments reachable from the root lists: note references, text boxes and
// comment anchors, then comments' texts and replies, each story searched in turn.
struct Reach {
  std::set<std::uint32_t> parts;
  std::set<std::uint32_t> comments;
};

// Scans the roots, queues each part it finds once, and scans the queued parts in turn. The result
// sets double as visited marks, so stories that refer to one another still end the search. Nesting
// of stories has no limit here, unlike the copying in Merger.
Reach reach_from(const doc::Document& d, const std::vector<const doc::Blocks*>& roots) {
  const Replies replies = replies_of(d);
  Reach reach;
  std::deque<std::uint32_t> pending_parts;
  auto add_part = [&](std::uint32_t id) {
    if (d.parts.contains(id) && reach.parts.insert(id).second) pending_parts.push_back(id);
  };
  std::vector<std::uint32_t> pending_comments;
  auto add_comment = [&](std::uint32_t id) {
    pending_comments.push_back(id);
    while (!pending_comments.empty()) {
      const std::uint32_t c = pending_comments.back();
      pending_comments.pop_back();
      const auto it = d.comments.find(c);
      if (it == d.comments.end() || !reach.comments.insert(c).second) continue;
      add_part(it->second.part);
      if (const auto r = replies.find(c); r != replies.end()) {
        pending_comments.insert(pending_comments.end(), r->second.begin(), r->second.end());
      }
    }
  };
  auto scan = [&](const doc::Blocks& blocks) {
    for_each_para(blocks, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& obj : p.objects) {
        if (const auto* note = obj.get_if<doc::obj::NoteRef>()) add_part(note->id);
        if (const auto* start = obj.get_if<doc::obj::CommentStart>()) add_comment(start->id);
        if (const auto* end = obj.get_if<doc::obj::CommentEnd>()) add_comment(end->id);
        for (const std::uint32_t id : doc::textbox_ids(obj)) add_part(id);
      }
    });
  };
  for (const doc::Blocks* root : roots) scan(*root);
  while (!pending_parts.empty()) {
    const std::uint32_t id = pending_parts.front();
    pending_parts.pop_front();
    scan(d.parts.at(id).blocks);
  }
  return reach;
}

// ---- The merge ----

class Merger {
 public:
  // Starts the output as the main document without its body, so what lies outside the body carries
  // over. New ids begin above the highest in use: with parts up to 7, the first copy is 8. Both
  // `state` and `main` are held by reference and must outlive the merger.
  Merger(const MailMergeState& state, const doc::Document& main, std::size_t end)
      : state_(state), main_(main), end_(end), replies_(replies_of(main)) {
    output_ = main;
    output_.body.clear();
    // Counted in 64 bits, so that one past the highest 32-bit id does not wrap round to 0 before
    // the limit checks see it.
    next_part_ = main.parts.empty() ? 1 : std::uint64_t{main.parts.rbegin()->first} + 1;
    next_comment_ = main.comments.empty() ? 0 : std::uint64_t{main.comments.rbegin()->first} + 1;
  }

  doc::Document& output() { return output_; }

  // A new part id, or none when they have run out.
  std::optional<std::uint32_t> take_part_id() {
    if (next_part_ > doc::Document::kMaxPartId) return std::nullopt;
    return static_cast<std::uint32_t>(next_part_++);
  }

  // Gives the record its own copies of the notes, comments and text boxes that the blocks
  // refer to, and points the references at them; the copies are kept per record until
  // start_record.
  CommandResult<void> adopt_stories(doc::Blocks& blocks, std::size_t record, std::size_t story_depth,
                                    std::size_t depth = 0) {
    if (depth > kMaxDepth) return {};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (blocks[i] == nullptr) continue;
      if (const doc::Paragraph* p = blocks[i]->para()) {
        if (std::none_of(p->objects.begin(), p->objects.end(), refers_to_stories)) continue;
        doc::Paragraph& owned = *blocks.make_mut(i).para();
        for (doc::InlineObject& obj : owned.objects) {
          if (auto r = adopt_object(obj, record, story_depth); !r) return r;
        }
      } else if (blocks[i]->is_table()) {
        doc::Table& table = *blocks.make_mut(i).table();
        for (doc::Row& row : table.rows) {
          for (doc::Cell& cell : row.cells) {
            if (auto r = adopt_stories(cell.blocks, record, story_depth, depth + 1); !r) return r;
          }
        }
      }
    }
    return {};
  }

  // Has to run before a kept record's stories are adopted. The two maps let repeated references
  // within one record share a copy; carried over, they would hand the next record the previous
  // one's merged text.
  void start_record() {
    part_copies_.clear();
    comment_copies_.clear();
  }

  // A merged copy of a part for the record under a new id; the id map gains (old, new).
  CommandResult<std::uint32_t> copy_part(std::uint32_t old_id, std::size_t record, std::size_t story_depth) {
    if (const auto it = part_copies_.find(old_id); it != part_copies_.end()) return it->second;
    const std::optional<std::uint32_t> id = take_part_id();
    if (!id) return fail(CommandError::failed(std::string(kTooManyParts)));
    // Recorded before the part's own text is searched, so a story that leads back to itself finds
    // this id and the recursion ends.
    part_copies_[old_id] = *id;
    doc::Part copy = main_.parts.at(old_id);
    // A counter of its own: the story begins at the record's first row even when the body has
    // moved on, and moves made inside it stay inside. A skip met here ends the merge of this story
    // only; the record stays.
    std::size_t counter = record;
    (void)merge_blocks(state_, copy.blocks, counter, end_);
    // A story the body refers to directly has depth 0, and each nesting adds one. A story copied
    // at depth 8 keeps its references to the originals, which drop_unreferenced_originals then
    // finds in use and keeps.
    if (story_depth < kMaxStoryDepth) {
      if (auto r = adopt_stories(copy.blocks, record, story_depth + 1); !r) return fail(std::move(r.error()));
    }
    output_.parts[*id] = std::move(copy);
    return *id;
  }

  const std::map<std::uint32_t, std::uint32_t>& part_copies() const { return part_copies_; }

 private:
  CommandResult<void> adopt_object(doc::InlineObject& obj, std::size_t record, std::size_t story_depth) {
    if (auto* note = obj.get_if<doc::obj::NoteRef>()) {
      if (!main_.parts.contains(note->id)) return {};
      CommandResult<std::uint32_t> id = copy_part(note->id, record, story_depth);
      if (!id) return fail(std::move(id.error()));
      note->id = *id;
      return {};
    }
    // Start and end anchors share one path: the second one met finds the id in comment_copies_, so
    // both ends of a range name the same copy.
    std::uint32_t* comment = nullptr;
    if (auto* start = obj.get_if<doc::obj::CommentStart>()) comment = &start->id;
    if (auto* end = obj.get_if<doc::obj::CommentEnd>()) comment = &end->id;
    if (comment != nullptr) {
      if (!main_.comments.contains(*comment)) return {};
      CommandResult<std::uint32_t> id = copy_comment(*comment, record, story_depth);
      if (!id) return fail(std::move(id.error()));
      *comment = *id;
      return {};
    }
    CommandResult<void> status;
    doc::for_each_textbox_ref(obj, [&](std::optional<std::uint32_t>& story) {
      if (!status || !story || !main_.parts.contains(*story)) return;
      CommandResult<std::uint32_t> id = copy_part(*story, record, story_depth);
      if (!id) {
        status = fail(std::move(id.error()));
        return;
      }
      story = *id;
    });
    return status;
  }

  // A copy of the comment with its text and its replies (and theirs), under new ids.
  CommandResult<std::uint32_t> copy_comment(std::uint32_t old_id, std::size_t record, std::size_t story_depth) {
    if (const auto it = comment_copies_.find(old_id); it != comment_copies_.end()) return it->second;
    if (next_comment_ > UINT32_MAX) return fail(CommandError::failed("too many comments to merge"));
    const auto id = static_cast<std::uint32_t>(next_comment_++);
    comment_copies_[old_id] = id;
    doc::Comment copy = main_.comments.at(old_id);
    if (copy.parent) {
      // A comment is recorded in the map before its replies are copied, so a reply reached from
      // its parent finds the parent's new id here.
      if (const auto it = comment_copies_.find(*copy.parent); it != comment_copies_.end()) copy.parent = it->second;
    }
    if (main_.parts.contains(copy.part)) {
      CommandResult<std::uint32_t> part = copy_part(copy.part, record, story_depth);
      if (!part) return fail(std::move(part.error()));
      copy.part = *part;
    }
    output_.comments[id] = std::move(copy);
    if (const auto r = replies_.find(old_id); r != replies_.end()) {
      for (const std::uint32_t reply : r->second) {
        if (auto c = copy_comment(reply, record, story_depth); !c) return c;
      }
    }
    return id;
  }

  const MailMergeState& state_;
  const doc::Document& main_;
  std::size_t end_;
  Replies replies_;
  doc::Document output_;
  std::uint64_t next_part_ = 1;
  std::uint64_t next_comment_ = 0;
  std::map<std::uint32_t, std::uint32_t> part_copies_;     // this record's part copies
  std::map<std::uint32_t, std::uint32_t> comment_copies_;  // this record's comment copies
};

// Changes only the slots whose part was copied; headers and footers without merge fields stay
// shared by the whole output.
void redirect(doc::HeaderSet& set, const std::map<std::uint32_t, std::uint32_t>& ids) {
  for (std::optional<std::uint32_t>* ref : {&set.default_, &set.first, &set.even}) {
    if (!*ref) continue;
    if (const auto it = ids.find(**ref); it != ids.end()) *ref = it->second;
  }
}

void redirect(doc::SectionProps& section, const std::map<std::uint32_t, std::uint32_t>& ids) {
  redirect(section.headers, ids);
  redirect(section.footers, ids);
}

// The index within the list, past it held at `limit`.
std::size_t held_index(double value, std::size_t limit) {
  // Compared as doubles before the cast, because converting a double too large for size_t is
  // undefined. With 12 rows, 1e300 gives 12 and 3 gives 3. The value must not be negative.
  return value >= static_cast<double>(limit) ? limit : static_cast<std::size_t>(value);
}

// Removes the originals of copied notes, comments and text boxes that nothing in the output
// refers to any more.
void drop_unreferenced_originals(doc::Document& out, const Reach& originals) {
  std::vector<const doc::Blocks*> roots{&out.body};
  for (const auto& [id, part] : out.parts) {
    if (part.kind == doc::PartKind::Header || part.kind == doc::PartKind::Footer) roots.push_back(&part.blocks);
  }
  const Reach kept = reach_from(out, roots);
  // Only originals that the copied text led to are candidates; a part that was unreferenced from
  // the start stays. If note 5 was copied as 8 and 9, it goes once nothing in the output names 5.
  for (const std::uint32_t id : originals.comments) {
    if (!kept.comments.contains(id)) out.comments.erase(id);
  }
  for (const std::uint32_t id : originals.parts) {
    if (!kept.parts.contains(id)) out.parts.erase(id);
  }
}

}  // namespace

// One counter runs in document order through paragraphs and table cells, so successive cells can
// take successive rows. A false result stops at once with earlier blocks already merged, which is
// why finish merges into a copy of the body that it can discard.
bool merge_blocks(const MailMergeState& state, doc::Blocks& blocks, std::size_t& counter, std::size_t end,
                  std::size_t depth) {
  if (depth > kMaxDepth) return true;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    doc::Block& block = blocks.make_mut(i);
    if (doc::Paragraph* p = block.para()) {
      if (!merge_paragraph(state, *p, counter, end)) return false;
    } else if (doc::Table* t = block.table()) {
      for (doc::Row& row : t->rows) {
        for (doc::Cell& cell : row.cells) {
          if (!merge_blocks(state, cell.blocks, counter, end, depth + 1)) return false;
        }
      }
    }
  }
  return true;
}

// ---- Handlers ----

Reply preview(Session& s, const base::Json& params) {
  const base::Json* value = param(params, "value");
  s.merge.preview = value != nullptr && value->is_boolean() ? value->get<bool>() : !s.merge.preview;
  refresh_fields(s);
  return base::Json{{"preview", s.merge.preview}, {"record", s.merge.record + 1}};
}

namespace {

Reply step_record(Session& s, int step) {
  const std::size_t rows = s.merge.rows.size();
  std::size_t& record = s.merge.record;
  // Stepping stops at the ends: with 3 rows and index 2, next stays at 2 and the reply says record
  // 3 of 3.
  if (step > 0 && record + 1 < rows) ++record;
  if (step < 0 && record > 0) --record;
  if (rows > 0 && record >= rows) record = rows - 1;
  s.merge.preview = true;
  refresh_fields(s);
  return base::Json{{"record", record + 1}, {"of", rows}};
}

}  // namespace

Reply next_record(Session& s, const base::Json&) { return step_record(s, +1); }
Reply previous_record(Session& s, const base::Json&) { return step_record(s, -1); }

// Gathers field names in order of first appearance, the body first and then the parts, and reports
// those without a column. ASCII case is ignored as in record_value, so a field "city" is satisfied
// by a column "City".
Reply check_errors(Session& s, const base::Json&) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  auto scan = [&](doc::StoryRef story) {
    for (const doc::Path& path : s.doc.para_paths(story)) {
      const doc::Paragraph* p = s.doc.para_at(story, path);
      if (p == nullptr) continue;
      for (const doc::InlineObject& obj : p->objects) {
        const auto* field = obj.get_if<doc::obj::Field>();
        if (field == nullptr) continue;
        std::optional<std::string> name = merge_field_name(field->instr);
        if (name && seen.insert(*name).second) names.push_back(std::move(*name));
      }
    }
  };
  scan(doc::StoryRef::body());
  for (const auto& [id, part] : s.doc.parts) scan(doc::StoryRef::of_part(id));

  base::Json unknown = base::Json::array();
  for (const std::string& name : names) {
    const bool known = std::any_of(s.merge.columns.begin(), s.merge.columns.end(),
                                   [&](const std::string& c) { return base::ascii_iequals(c, name); });
    if (!known) unknown.push_back(name);
  }
  const bool ok = unknown.empty();
  return base::Json{{"ok", ok}, {"unknownFields", std::move(unknown)}, {"records", s.merge.rows.size()}};
}

Reply finish(Session& s, const base::Json& params) {
  const MailMergeState& state = s.merge;
  const std::size_t rows = state.rows.size();
  const std::optional<double> from = count_param(params, "from");
  const std::optional<double> to = count_param(params, "to");
  // `from` and `to` are one-based and inclusive, while start and end form a zero-based half-open
  // range: 2 to 4 of 10 rows gives 1 and 4, so rows 1, 2 and 3. A `from` beyond `to` merges
  // nothing.
  const std::size_t start = from && *from >= 1 ? held_index(*from - 1, rows) : 0;
  const std::size_t end = to ? held_index(*to, rows) : rows;

  const bool directory = state.kind == "directory";
  const std::vector<std::uint32_t> fields_in_parts = field_parts(s.doc);
  // Records need sections of their own only when header or footer text differs between them. A
  // directory is one running list and keeps a single set.
  const bool sectioned = !fields_in_parts.empty() && !directory;
  const doc::Document& main = s.doc;

  Merger merger(state, main, end);
  doc::Document& out = merger.output();
  std::optional<std::size_t> first_kept;
  std::optional<doc::SectionProps> pending;  // the previous record's final section
  std::size_t count = 0;

  for (std::size_t h = start; h < end;) {
    doc::Blocks copy = main.body;
    std::size_t counter = h;
    const bool keep = merge_blocks(state, copy, counter, end);
    const std::size_t record = h;
    // The counter stands on the last row this copy used: a body with two next-record fields that
    // starts at row 0 uses rows 0 to 2 and leaves h at 3. Set ahead of the skip test, so that a
    // skipped record also moves the loop on.
    h = counter + 1;
    if (!keep) continue;
    if (!first_kept) first_kept = record;

    merger.start_record();
    // Comes after the skip test, so dropped records use up no ids. Stories are filled from the row
    // the copy began on.
    if (auto r = merger.adopt_stories(copy, record, 0); !r) return fail(std::move(r.error()));

    if (!sectioned) {
      // The separating form feed goes on the end of the previous copy, so none precedes the first
      // record or follows the last.
      if (count > 0 && !directory && !out.body.empty() && out.body.back() != nullptr && out.body.back()->is_para()) {
        doc::Paragraph& last = *out.body.make_mut(out.body.size() - 1).para();
        const doc::CharProps props = last.runs.empty() ? last.mark : last.runs.back().props;
        (void)last.insert_text(last.text.size(), "\f", props);
      }
    } else {
      for (const std::uint32_t id : fields_in_parts) {
        CommandResult<std::uint32_t> made = merger.copy_part(id, record, 0);
        if (!made) return fail(std::move(made.error()));
      }
      const auto& ids = merger.part_copies();
      bool first_section = true;
      for (std::size_t i = 0; i < copy.size(); ++i) {
        // A section's properties sit on the paragraph that ends it. Only the first section of a
        // copy is forced onto a new page; later ones keep their own start.
        if (copy[i] == nullptr || !copy[i]->is_para() || !copy[i]->para()->section) continue;
        doc::Paragraph& p = *copy.make_mut(i).para();
        doc::SectionProps& section = *p.section;
        redirect(section, ids);
        if (first_section) section.start = doc::SectionStart::NextPage;
        first_section = false;
      }
      doc::SectionProps last = main.lastSection;
      redirect(last, ids);
      if (first_section) last.start = doc::SectionStart::NextPage;
      // A copy's final section has no paragraph to carry it until another copy follows. It then
      // goes on the previous copy's last paragraph, or on an empty one added when that copy ends
      // in a table. This must happen before the new blocks are appended, while back() still
      // belongs to the previous copy.
      if (pending) {
        if (out.body.empty() || out.body.back() == nullptr || !out.body.back()->is_para()) {
          out.body.push_back(doc::share_block(doc::Paragraph()));
        }
        out.body.make_mut(out.body.size() - 1).para()->section = doc::Box<doc::SectionProps>(std::move(*pending));
      }
      pending = std::move(last);
    }

    out.body.insert(out.body.end(), std::make_move_iterator(copy.begin()), std::make_move_iterator(copy.end()));
    ++count;
    // Tested once a whole copy is in, so no record is cut off part way and the output can pass the
    // limit by part of one copy.
    if (out.body.size() > kMaxOutputBlocks) break;
  }

  // A count above 0 means pending is set, and the last copy's final section becomes the document's
  // own.
  if (sectioned && count > 0) {
    for (const std::uint32_t id : fields_in_parts) out.parts.erase(id);
    out.lastSection = std::move(*pending);
  } else {
    for (const std::uint32_t id : fields_in_parts) {
      // Without sections per record the shared headers and footers are filled in place, from the
      // first kept row or, when none was kept, from the start of the range. Each part counts
      // afresh.
      std::size_t counter = first_kept.value_or(start);
      (void)merge_blocks(state, out.parts.at(id).blocks, counter, end);
    }
  }
  std::vector<const doc::Blocks*> copied_from{&main.body};
  for (const std::uint32_t id : fields_in_parts) copied_from.push_back(&main.parts.at(id).blocks);
  drop_unreferenced_originals(out, reach_from(main, copied_from));
  doc::ensure_trailing_paragraphs(out);

  // With a path the result goes to that file and the session keeps the main document open, merge
  // fields included.
  if (const std::optional<std::string> path = optional_str(params, "path")) {
    if (base::Result<io::Saved> saved = io::save_path(*s.services().codecs, *path, out, std::nullopt); !saved) {
      return fail(CommandError::failed(saved.error().text));
    }
    return base::Json{{"path", *path}, {"records", count}};
  }
  s.replace_document(std::move(out));
  // The result is a new unsaved document, so it is detached from the file the main document came
  // from.
  s.path.reset();
  s.dirty = true;
  s.merge.preview = false;
  return base::Json{{"records", count}};
}

}  // namespace commands::mailings
