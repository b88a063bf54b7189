// Tracked changes: switching tracking, listing and visiting the changes, and accepting or
// rejecting them at the caret, over the selection or all at once.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/fragment.h"
#include "commands/review/fmt_revisions.h"
#include "commands/review/review.h"
#include "commands/review/review_handlers.h"

namespace commands::review {

namespace {

using doc::RevisionKind;

constexpr std::size_t kMaxTableDepth = 16;

// The table cell a walk is inside: whose first block gets the table, row and cell entries.
struct CellPlace {
  const doc::Table* table;
  std::size_t row;
  std::size_t cell;
};

TrackedChange format_entry(const doc::Pos& start, const doc::Pos& end, std::vector<base::Json> props,
                           std::uint32_t rev) {
  return TrackedChange{start, end, std::move(props), rev, RevisionKind::Format};
}

// A tracked insertion or deletion: which, and its revision.
struct ChangeMark {
  RevisionKind kind = RevisionKind::Insert;
  std::uint32_t rev = 0;
  friend bool operator==(const ChangeMark&, const ChangeMark&) = default;
};

// The insertion of a record, else its deletion, as the change list names it.
template <class Props>
std::optional<ChangeMark> change_mark(const Props& p) {
  if (p.ins) return ChangeMark{RevisionKind::Insert, *p.ins};
  if (p.del) return ChangeMark{RevisionKind::Delete, *p.del};
  return std::nullopt;
}

// Whether the bytes [a, b) of the paragraph are object placeholders only (a note reference,
// comment marks, a field).
bool objects_only(const doc::Paragraph& p, std::size_t a, std::size_t b) {
  if (a >= b) return false;
  const std::string_view text = std::string_view(p.text).substr(a, b - a);
  for (std::size_t at = 0; at < text.size(); at += doc::kObjectPlaceholder.size()) {
    if (text.substr(at, doc::kObjectPlaceholder.size()) != doc::kObjectPlaceholder) return false;
  }
  return true;
}

// Two neighbouring runs with the same insertion or deletion are one change when one of them
// holds only objects: a change goes on across the note references, comment marks and fields
// inside it, while differently formatted text stays a change of its own.
bool one_change(const std::optional<ChangeMark>& before, bool before_objects, const std::optional<ChangeMark>& mark,
                bool objects) {
  return before && mark && *before == *mark && (before_objects || objects);
}

// The byte range of the insertion or deletion that run `k` belongs to.
std::pair<std::size_t, std::size_t> change_extent(const doc::Paragraph& p, std::size_t k) {
  std::vector<std::size_t> starts(p.runs.size() + 1, 0);
  for (std::size_t i = 0; i < p.runs.size(); ++i) starts[i + 1] = starts[i] + static_cast<std::size_t>(p.runs[i].len);
  const auto mark_of = [&](std::size_t i) { return change_mark(p.runs[i].props); };
  const auto only_objects = [&](std::size_t i) { return objects_only(p, starts[i], starts[i + 1]); };
  std::size_t first = k;
  while (first > 0 && one_change(mark_of(first - 1), only_objects(first - 1), mark_of(first), only_objects(first))) {
    --first;
  }
  std::size_t last = k;
  while (last + 1 < p.runs.size() &&
         one_change(mark_of(last), only_objects(last), mark_of(last + 1), only_objects(last + 1))) {
    ++last;
  }
  return {starts[first], starts[last + 1]};
}

// The path of the first (or the last) paragraph inside a table row or a block list whose own
// path is `base`; none when it holds none.
std::optional<doc::Path> edge_para(const doc::Blocks& list, const doc::Path& base, bool last, std::size_t depth);

std::optional<doc::Path> edge_para_of_row(const doc::Row& row, const doc::Path& row_path, bool last,
                                          std::size_t depth) {
  const std::size_t n = row.cells.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t c = last ? n - 1 - k : k;
    doc::Path cell_path = row_path;
    cell_path.push_back(static_cast<std::uint32_t>(c));
    if (std::optional<doc::Path> found = edge_para(row.cells[c].blocks, cell_path, last, depth + 1)) return found;
  }
  return std::nullopt;
}

std::optional<doc::Path> edge_para(const doc::Blocks& list, const doc::Path& base, bool last, std::size_t depth) {
  if (depth > kMaxTableDepth) return std::nullopt;
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = last ? n - 1 - k : k;
    if (!list[i]) continue;
    doc::Path path = base;
    path.push_back(static_cast<std::uint32_t>(i));
    if (list[i]->is_para()) return path;
    const doc::Table& t = *list[i]->table();
    const std::size_t rows = t.rows.size();
    for (std::size_t q = 0; q < rows; ++q) {
      const std::size_t r = last ? rows - 1 - q : q;
      doc::Path row_path = path;
      row_path.push_back(static_cast<std::uint32_t>(r));
      if (std::optional<doc::Path> found = edge_para_of_row(t.rows[r], row_path, last, depth)) return found;
    }
  }
  return std::nullopt;
}

// The entry of a row's own insertion or deletion: from the start of its first paragraph to
// the end of its last; none for a row without paragraphs.
std::optional<TrackedChange> row_entry(const doc::Document& d, doc::StoryRef story, const doc::Row& row,
                                       const doc::Path& row_path, const ChangeMark& mark, std::size_t depth) {
  std::optional<doc::Path> first = edge_para_of_row(row, row_path, false, depth);
  std::optional<doc::Path> last = edge_para_of_row(row, row_path, true, depth);
  if (!first || !last) return std::nullopt;
  const doc::Paragraph* end_para = d.para_at(story, *last);
  const std::size_t end_off = end_para != nullptr ? end_para->text.size() : 0;
  return TrackedChange{doc::Pos{story, std::move(*first), 0}, doc::Pos{story, std::move(*last), end_off}, {}, mark.rev,
                       mark.kind};
}

// The entries of one paragraph. `row` is the mark of the row change the paragraph lies in: the
// text and mark changes that are that row's own are its entry's, not listed again.
void collect_paragraph(const doc::Document& d, doc::StoryRef story, const doc::Paragraph& p, const doc::Path& path,
                       const CellPlace* first_of_cell, const std::optional<ChangeMark>& row,
                       std::vector<TrackedChange>& out) {
  const doc::Pos at_start{story, path, 0};
  const doc::Pos at_end{story, path, p.text.size()};
  if (first_of_cell != nullptr) {
    const doc::Table& t = *first_of_cell->table;
    const doc::Row& row = t.rows[first_of_cell->row];
    const doc::Cell& cell = row.cells[first_of_cell->cell];
    if (first_of_cell->row == 0 && first_of_cell->cell == 0 && t.props.fmtChange) {
      out.push_back(format_entry(at_start, at_start, fmt_revisions::describe_table_change(t.props),
                                 t.props.fmtChange->rev));
    }
    if (first_of_cell->cell == 0 && row.props.fmtChange) {
      out.push_back(format_entry(at_start, at_start, fmt_revisions::describe_row_change(row.props),
                                 row.props.fmtChange->rev));
    }
    if (cell.props.fmtChange) {
      out.push_back(format_entry(at_start, at_start, fmt_revisions::describe_cell_change(cell.props),
                                 cell.props.fmtChange->rev));
    }
  }
  if (p.props.fmtChange) {
    out.push_back(format_entry(at_start, at_end, fmt_revisions::describe_para_change(p.props), p.props.fmtChange->rev));
  }
  std::uint64_t a = 0;
  std::optional<std::size_t> open;  // the entry of the previous run's insertion or deletion
  std::optional<ChangeMark> before;
  bool before_objects = false;
  for (const doc::Run& run : p.runs) {
    const std::uint64_t b = a + run.len;
    const doc::Pos from{story, path, a};
    const doc::Pos to{story, path, b};
    std::optional<ChangeMark> mark = change_mark(run.props);
    if (mark && mark == row) mark.reset();
    const bool objects = objects_only(p, static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    if (open && one_change(before, before_objects, mark, objects) && out[*open].end == from) {
      out[*open].end = to;
    } else if (mark) {
      out.push_back(TrackedChange{from, to, {}, mark->rev, mark->kind});
      open = out.size() - 1;
    } else {
      open.reset();
    }
    before = mark;
    before_objects = objects;
    if (run.props.fmtChange) {
      std::vector<base::Json> props = fmt_revisions::describe_char_change(run.props);
      const std::uint32_t rev = run.props.fmtChange->rev;
      TrackedChange* last = out.empty() ? nullptr : &out.back();
      if (last != nullptr && last->kind == RevisionKind::Format && last->rev == rev && last->end == from &&
          last->props == props) {
        last->end = to;
      } else {
        out.push_back(format_entry(from, to, std::move(props), rev));
      }
    }
    a = b;
  }
  if (p.mark.fmtChange) {
    out.push_back(format_entry(at_end, at_end, fmt_revisions::describe_char_change(p.mark), p.mark.fmtChange->rev));
  }
  if (std::optional<TrackedChange> mark = para_mark_change(d, story, path)) {
    if (!(row && mark->rev == row->rev && mark->kind == row->kind)) out.push_back(std::move(*mark));
  }
  if (p.section && p.section->fmtChange) {
    out.push_back(format_entry(at_end, at_end, fmt_revisions::describe_section_change(*p.section),
                               p.section->fmtChange->rev));
  }
}

// The entries of a block list. A row with an insertion or deletion of its own is one entry,
// before those of its cells; a row inside it with the same mark is part of it.
void collect_blocks(const doc::Document& d, doc::StoryRef story, const doc::Blocks& list, doc::Path& path,
                    const CellPlace* cell, const std::optional<ChangeMark>& row_change, std::size_t depth,
                    std::vector<TrackedChange>& out) {
  if (depth > kMaxTableDepth) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    path.push_back(static_cast<std::uint32_t>(i));
    if (const doc::Paragraph* p = list[i]->para()) {
      collect_paragraph(d, story, *p, path, i == 0 ? cell : nullptr, row_change, out);
    } else {
      const doc::Table& t = *list[i]->table();
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        std::optional<ChangeMark> within = row_change;
        if (const std::optional<ChangeMark> mark = change_mark(t.rows[r].props); mark && mark != row_change) {
          path.push_back(static_cast<std::uint32_t>(r));
          if (std::optional<TrackedChange> entry = row_entry(d, story, t.rows[r], path, *mark, depth)) {
            out.push_back(std::move(*entry));
            within = mark;
          }
          path.pop_back();
        }
        for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
          const CellPlace place{&t, r, c};
          path.push_back(static_cast<std::uint32_t>(r));
          path.push_back(static_cast<std::uint32_t>(c));
          collect_blocks(d, story, t.rows[r].cells[c].blocks, path, &place, within, depth + 1, out);
          path.pop_back();
          path.pop_back();
        }
      }
    }
    path.pop_back();
  }
}

bool has_marks(const doc::CharProps& c) { return c.ins || c.del || c.fmtChange; }

// Whether the paragraph carries anything accepting or rejecting could change.
bool para_has_changes(const doc::Paragraph& p) {
  if (has_marks(p.mark) || p.props.fmtChange || p.props.numChange) return true;
  if (p.section && p.section->fmtChange) return true;
  return std::ranges::any_of(p.runs, [](const doc::Run& r) { return has_marks(r.props); });
}

// The paragraph path with an empty path read as the first block.
doc::Path normalized_path(const doc::Pos& pos) { return pos.normalized().path; }

// A row with an insertion or deletion of its own, as the change list lists it.
struct MarkedRow {
  doc::Path table;  // the table's path
  std::uint32_t row = 0;
  ChangeMark mark;
  doc::Path row_path() const {
    doc::Path out = table;
    out.push_back(row);
    return out;
  }
  friend bool operator==(const MarkedRow&, const MarkedRow&) = default;
};

// The listed row changes on a paragraph's path, outermost first: a row inside one with the
// same mark is part of that one.
std::vector<MarkedRow> row_changes_on(const doc::Document& d, doc::StoryRef story, doc::PathView path) {
  std::vector<MarkedRow> out;
  std::optional<ChangeMark> within;
  // A paragraph in a cell has the path [table, row, cell, block ...].
  for (std::size_t k = 0; k + 3 < path.size(); k += 3) {
    const doc::Table* t = d.table_at(story, path.first(k + 1));
    if (t == nullptr || path[k + 1] >= t->rows.size()) break;
    const std::optional<ChangeMark> mark = change_mark(t->rows[path[k + 1]].props);
    if (mark && mark != within) {
      out.push_back(MarkedRow{doc::Path(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k + 1)), path[k + 1], *mark});
      within = mark;
    }
  }
  return out;
}

// The entries of one paragraph, as the change list has them, less a table cell's formatting.
std::vector<TrackedChange> paragraph_changes(const doc::Document& d, doc::StoryRef story, doc::PathView path) {
  std::vector<TrackedChange> out;
  const doc::Paragraph* p = d.para_at(story, path);
  if (p == nullptr) return out;
  const std::vector<MarkedRow> rows = row_changes_on(d, story, path);
  const std::optional<ChangeMark> row = rows.empty() ? std::nullopt : std::optional(rows.back().mark);
  collect_paragraph(d, story, *p, doc::Path(path.begin(), path.end()), nullptr, row, out);
  return out;
}

// Drops the mark from a record's insertion or deletion.
template <class Props>
void drop_mark(Props& p, const ChangeMark& mark) {
  if (mark.kind == RevisionKind::Insert && p.ins == mark.rev) p.ins.reset();
  if (mark.kind == RevisionKind::Delete && p.del == mark.rev) p.del.reset();
}

// Drops the mark from the text, the paragraph marks and the rows of a block list.
doc::EditStatus drop_mark(doc::Blocks& blocks, const ChangeMark& mark, std::size_t depth) {
  if (depth > kMaxTableDepth) return {};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!blocks[i]) continue;
    doc::Block& block = blocks.make_mut(i);
    if (doc::Paragraph* p = block.para()) {
      if (!p->text.empty()) {
        doc::EditStatus done = p->format_range(0, p->text.size(), [&](doc::CharProps& c) { drop_mark(c, mark); });
        if (!done) return done;
      }
      drop_mark(p->mark, mark);
      p->touch();
      continue;
    }
    for (doc::Row& row : block.table()->rows) {
      drop_mark(row.props, mark);
      for (doc::Cell& cell : row.cells) {
        doc::EditStatus done = drop_mark(cell.blocks, mark, depth + 1);
        if (!done) return done;
      }
    }
  }
  return {};
}

// Accepts or rejects a row change: the row goes when its deletion is accepted or its insertion
// rejected (its table too when it was the table's last row); otherwise its marks go, and the
// same mark goes from the text and the rows inside it.
CommandResult<void> resolve_row(Session& s, doc::StoryRef story, const MarkedRow& marked, bool accept) {
  auto table = s.doc.table_mut(story, marked.table);
  if (!table) return edit_failed(table.error());
  doc::Table& t = **table;
  if (marked.row >= t.rows.size()) return {};
  doc::Row& row = t.rows[marked.row];
  const bool goes = accept ? row.props.del.has_value() : row.props.ins.has_value();
  if (!goes) {
    row.props.ins.reset();
    row.props.del.reset();
    for (doc::Cell& cell : row.cells) {
      doc::EditStatus done = drop_mark(cell.blocks, marked.mark, marked.table.size() / 3 + 1);
      if (!done) return edit_failed(done.error());
    }
    return {};
  }
  if (t.rows.size() > 1) {
    t.delete_row(marked.row);
    return {};
  }
  auto removed = s.doc.remove_block(story, marked.table);
  if (!removed) return edit_failed(removed.error());
  return {};
}

// Where the caret goes after a row change was resolved: where the row began, or the nearest
// place left.
doc::Pos after_row(const Session& s, doc::StoryRef story, const MarkedRow& marked) {
  doc::Path path = marked.row_path();
  path.push_back(0);
  path.push_back(0);
  if (s.doc.para_at(story, path) == nullptr) path = marked.table;
  return s.doc.clamp_pos(doc::Pos{story, std::move(path), 0});
}

// The rows of a block list that carry an insertion or deletion of their own, in document order.
void marked_rows(const doc::Blocks& list, doc::Path& path, std::size_t depth, std::vector<MarkedRow>& out) {
  if (depth > kMaxTableDepth) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i] || !list[i]->is_table()) continue;
    path.push_back(static_cast<std::uint32_t>(i));
    const doc::Table& t = *list[i]->table();
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      if (const std::optional<ChangeMark> mark = change_mark(t.rows[r].props)) {
        out.push_back(MarkedRow{path, static_cast<std::uint32_t>(r), *mark});
      }
      path.push_back(static_cast<std::uint32_t>(r));
      for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
        path.push_back(static_cast<std::uint32_t>(c));
        marked_rows(t.rows[r].cells[c].blocks, path, depth + 1, out);
        path.pop_back();
      }
      path.pop_back();
    }
    path.pop_back();
  }
}

// The name of the story a change is in: "body", or its part's kind ("header", "footnote" ...).
std::string story_name(const doc::Document& d, doc::StoryRef story) {
  if (story.is_body()) return "body";
  const auto part = d.parts.find(*story.part);
  return part != d.parts.end() ? std::string(doc::enum_name(part->second.kind)) : std::string("part");
}

// The formatting changes that resolve_table_parts resolves for the path, as entries at its
// paragraph.
std::vector<TrackedChange> table_part_changes(const doc::Document& d, const doc::Pos& at) {
  std::vector<TrackedChange> out;
  if (!doc::in_table(at.path)) return out;
  const doc::PathView path(at.path);
  const doc::Table* t = d.table_at(at.story, path.first(path.size() - 3));
  if (t == nullptr) return out;
  const std::size_t r = path[path.size() - 3];
  const std::size_t c = path[path.size() - 2];
  const doc::Row* row = r < t->rows.size() ? &t->rows[r] : nullptr;
  const doc::Cell* cell = row != nullptr && c < row->cells.size() ? &row->cells[c] : nullptr;
  if (t->props.fmtChange) {
    out.push_back(format_entry(at, at, fmt_revisions::describe_table_change(t->props), t->props.fmtChange->rev));
  }
  if (row != nullptr && row->props.fmtChange) {
    out.push_back(format_entry(at, at, fmt_revisions::describe_row_change(row->props), row->props.fmtChange->rev));
  }
  if (cell != nullptr && cell->props.fmtChange) {
    out.push_back(format_entry(at, at, fmt_revisions::describe_cell_change(cell->props), cell->props.fmtChange->rev));
  }
  return out;
}

base::Json changes_json(const doc::Document& d, const std::vector<TrackedChange>& changes) {
  base::Json out = base::Json::array();
  for (const TrackedChange& c : changes) out.push_back(change_json(d, c));
  return out;
}

// The reply of an accept or reject: the selection with what was resolved ("accepted" or
// "rejected", in document order).
base::Json resolved_reply(const Session& s, bool accept, base::Json resolved) {
  base::Json reply = selection_reply(s);
  reply[accept ? "accepted" : "rejected"] = std::move(resolved);
  return reply;
}

}  // namespace

std::vector<TrackedChange> collect_changes(const doc::Document& d) { return collect_changes(d, doc::StoryRef::body()); }

std::vector<TrackedChange> collect_changes(const doc::Document& d, doc::StoryRef story) {
  std::vector<TrackedChange> out;
  doc::Path path;
  if (!story.is_body()) {
    const auto part = d.parts.find(*story.part);
    if (part != d.parts.end()) collect_blocks(d, story, part->second.blocks, path, nullptr, std::nullopt, 0, out);
    return out;
  }
  collect_blocks(d, story, d.body, path, nullptr, std::nullopt, 0, out);
  if (d.lastSection.fmtChange) {
    const doc::Pos end = d.story_end(doc::StoryRef::body());
    out.push_back(format_entry(end, end, fmt_revisions::describe_section_change(d.lastSection),
                               d.lastSection.fmtChange->rev));
  }
  return out;
}

std::vector<TrackedChange> collect_all_changes(const doc::Document& d) {
  std::vector<TrackedChange> out = collect_changes(d);
  for (const auto& [id, part] : d.parts) {
    std::vector<TrackedChange> more = collect_changes(d, doc::StoryRef::of_part(id));
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return out;
}

std::optional<TrackedChange> para_mark_change(const doc::Document& d, doc::StoryRef story, doc::PathView path) {
  const doc::Paragraph* p = d.para_at(story, path);
  if (p == nullptr) return std::nullopt;
  std::optional<std::uint32_t> rev;
  RevisionKind kind = RevisionKind::Insert;
  if (p->mark.ins) {
    rev = p->mark.ins;
  } else if (p->mark.del) {
    rev = p->mark.del;
    kind = RevisionKind::Delete;
  } else {
    return std::nullopt;
  }
  const doc::Path own(path.begin(), path.end());
  const doc::Pos start{story, own, p->text.size()};
  doc::Pos end = start;
  if (!own.empty()) {
    doc::Path next = doc::path_with_last(own, own.back() + 1);
    const doc::Block* following = d.block_at(story, next);
    if (following != nullptr && following->is_para()) end = doc::Pos{story, std::move(next), 0};
  }
  return TrackedChange{start, end, {}, rev, kind};
}

base::Json change_json(const doc::Document& d, const TrackedChange& change) {
  base::Json out = base::Json::object();
  out["kind"] = std::string(doc::EnumNames<RevisionKind>::names[static_cast<std::size_t>(change.kind)]);
  out["story"] = story_name(d, change.start.story);
  out["start"] = pos_json(change.start);
  out["end"] = pos_json(change.end);
  out["text"] = change.start == change.end ? std::string() : doc::blocks_text(d.copy_range(change.start, change.end).blocks);
  const doc::Revision* r = change.rev && *change.rev < d.revisions.size() ? &d.revisions[*change.rev] : nullptr;
  out["author"] = r != nullptr ? base::Json(r->author) : base::Json();
  out["date"] = r != nullptr ? base::Json(r->date) : base::Json();
  out["rev"] = change.rev ? base::json_u64(*change.rev) : base::Json();
  if (change.kind == RevisionKind::Format) {
    out["description"] = fmt_revisions::formatted_description(change.props);
    out["props"] = base::Json(change.props);
  }
  return out;
}

base::Json goto_change(Session& s, int direction) {
  const std::vector<TrackedChange> list = collect_all_changes(s.doc);
  if (list.empty()) return selection_reply(s);
  const auto [start, end] = s.selection.ordered();
  const TrackedChange* chosen = nullptr;
  if (direction > 0) {
    const auto it = std::ranges::find_if(
        list, [&](const TrackedChange& c) { return !(c.start < end) && (c.start > start || c.end > end); });
    chosen = it != list.end() ? &*it : &list.front();
  } else {
    const auto it = std::find_if(list.rbegin(), list.rend(), [&](const TrackedChange& c) {
      return !(c.end > start) && (c.end < end || c.start < start);
    });
    chosen = it != list.rend() ? &*it : &list.back();
  }
  s.selection = Selection{chosen->start, chosen->end};
  base::Json reply = selection_reply(s);
  reply["change"] = change_json(s.doc, *chosen);
  return reply;
}

// ---- Accepting and rejecting ----

CommandResult<void> resolve_paragraph(Session& s, doc::StoryRef story, doc::PathView path, std::size_t from,
                                      std::size_t to, bool mark, bool props, bool accept, const ChangeFilter& filter) {
  auto para = s.doc.para_mut(story, path);
  if (!para) return edit_failed(para.error());
  doc::Paragraph& p = **para;
  const auto takes = [&](RevisionKind kind, const std::optional<std::uint32_t>& rev) {
    return rev && filter.takes(kind, *rev);
  };
  const auto takes_format = [&](const auto& change) {
    return change && filter.takes(RevisionKind::Format, change->rev);
  };
  if (props && (takes_format(p.props.numChange) || takes_format(p.props.fmtChange))) {
    fmt_revisions::resolve_para_change(p.props, accept);
    p.touch();
  }
  // The marks of one run's stretch that the filter takes.
  struct Segment {
    std::size_t start;
    std::size_t end;
    bool inserted;
    bool deleted;
    bool formatted;
  };
  std::vector<Segment> segments;
  std::size_t a = 0;
  for (const doc::Run& run : p.runs) {
    const std::size_t b = a + static_cast<std::size_t>(run.len);
    if (a < to && b > from) {
      const Segment seg{std::max(a, from), std::min(b, to), takes(RevisionKind::Insert, run.props.ins),
                        takes(RevisionKind::Delete, run.props.del), takes_format(run.props.fmtChange)};
      if (seg.inserted || seg.deleted || seg.formatted) segments.push_back(seg);
    }
    a = b;
  }
  // Clearing takes the segment's own marks only: accepting a formatting change leaves the
  // insertion or deletion on the same text, and the other way round.
  const auto clear_marks = [&](const Segment& seg) {
    return p.format_range(seg.start, seg.end, [&](doc::CharProps& c) {
      if (seg.inserted) c.ins.reset();
      if (seg.deleted) c.del.reset();
      if (seg.formatted) fmt_revisions::resolve_char_change(c, accept);
    });
  };
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    const Segment& seg = *it;
    const bool goes = seg.deleted ? accept || seg.inserted : seg.inserted && !accept;
    doc::EditStatus done = goes ? p.remove_range(seg.start, seg.end) : clear_marks(seg);
    if (!done) return edit_failed(done.error());
  }
  if (!segments.empty()) {
    p.normalize_runs();
    p.touch();
  }
  if (!mark) return {};
  const bool mark_format = takes_format(p.mark.fmtChange);
  const bool section_format = p.section && takes_format(p.section->fmtChange);
  if (mark_format || section_format) {
    if (mark_format) fmt_revisions::resolve_char_change(p.mark, accept);
    if (section_format) fmt_revisions::resolve_section_change(*p.section, accept);
    p.touch();
  }
  const bool inserted = takes(RevisionKind::Insert, p.mark.ins);
  const bool deleted = takes(RevisionKind::Delete, p.mark.del);
  if (!inserted && !deleted) return {};
  if ((accept && deleted) || (!accept && inserted)) {
    auto joined = merge_with_next_paragraph(s, story, path);
    if (!joined) return fail(std::move(joined.error()));
    if (*joined) return {};
  }
  auto again = s.doc.para_mut(story, path);
  if (!again) return edit_failed(again.error());
  if (inserted) (*again)->mark.ins.reset();
  if (deleted) (*again)->mark.del.reset();
  (*again)->touch();
  return {};
}

CommandResult<bool> resolve_table_parts(Session& s, doc::StoryRef story, doc::PathView path, bool accept) {
  if (!doc::in_table(path)) return false;
  const doc::PathView table_path = path.first(path.size() - 3);
  const std::size_t r = path[path.size() - 3];
  const std::size_t c = path[path.size() - 2];
  const doc::Table* t = s.doc.table_at(story, table_path);
  if (t == nullptr) return false;
  const doc::Row* row = r < t->rows.size() ? &t->rows[r] : nullptr;
  const doc::Cell* cell = row != nullptr && c < row->cells.size() ? &row->cells[c] : nullptr;
  if (!t->props.fmtChange && !(row != nullptr && row->props.fmtChange) && !(cell != nullptr && cell->props.fmtChange)) {
    return false;
  }
  auto table = s.doc.table_mut(story, table_path);
  if (!table) return edit_failed(table.error());
  doc::Table& own = **table;
  fmt_revisions::resolve_table_change(own, accept);
  if (r < own.rows.size()) {
    fmt_revisions::resolve_row_change(own.rows[r], accept);
    if (c < own.rows[r].cells.size()) fmt_revisions::resolve_cell_change(own.rows[r].cells[c], accept);
  }
  return true;
}

Reply resolve_all(Session& s, bool accept, const ChangeFilter& filter) {
  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));
  for (const doc::StoryRef& story : stories) {
    const std::vector<doc::Path> paths = s.doc.para_paths(story);
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      const doc::Paragraph* p = s.doc.para_at(story, *it);
      if (p == nullptr || !para_has_changes(*p)) continue;
      auto done = resolve_paragraph(s, story, *it, 0, p->text.size(), true, true, accept, filter);
      if (!done) return fail(std::move(done.error()));
    }
    // Then the rows' own changes, from the last: taking a row out moves none before it.
    std::vector<MarkedRow> rows;
    doc::Path path;
    if (const doc::Blocks* blocks = s.doc.story_blocks(story)) marked_rows(*blocks, path, 0, rows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (!filter.takes(it->mark.kind, it->mark.rev)) continue;
      auto done = resolve_row(s, story, *it, accept);
      if (!done) return fail(std::move(done.error()));
    }
  }
  fmt_revisions::resolve_block_changes(s.doc.body, accept, 0, filter);
  s.doc.parts.change_all(
      [&](std::uint32_t, doc::Part& part) { fmt_revisions::resolve_block_changes(part.blocks, accept, 0, filter); });
  if (s.doc.lastSection.fmtChange && filter.takes(RevisionKind::Format, s.doc.lastSection.fmtChange->rev)) {
    fmt_revisions::resolve_section_change(s.doc.lastSection, accept);
  }
  // The revision records go only when no change is left to name them.
  if (filter.takes_all()) s.doc.revisions.clear();
  s.normalize_selection();
  return selection_reply(s);
}

Reply resolve_selection(Session& s, bool accept) {
  const auto [start, end] = s.selection.ordered();
  if (s.selection.is_collapsed()) {
    const doc::Pos caret = start;
    const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
    const std::vector<MarkedRow> rows = p != nullptr ? row_changes_on(s.doc, caret.story, caret.path)
                                                     : std::vector<MarkedRow>{};
    // The row change the caret is in, taken whole.
    const auto take_row = [&]() -> Reply {
      const MarkedRow& marked = rows.back();
      base::Json resolved = base::Json::array();
      const doc::Row& row = s.doc.table_at(caret.story, marked.table)->rows[marked.row];
      if (std::optional<TrackedChange> entry =
              row_entry(s.doc, caret.story, row, marked.row_path(), marked.mark, marked.table.size() / 3)) {
        resolved.push_back(change_json(s.doc, *entry));
      }
      auto done = resolve_row(s, caret.story, marked, accept);
      if (!done) return fail(std::move(done.error()));
      s.selection = Selection::caret(after_row(s, caret.story, marked));
      s.normalize_selection();
      return resolved_reply(s, accept, std::move(resolved));
    };
    if (p != nullptr) {
      std::size_t a = 0;
      for (std::size_t k = 0; k < p->runs.size(); ++k) {
        const doc::Run& run = p->runs[k];
        const std::size_t b = a + static_cast<std::size_t>(run.len);
        if (a <= caret.off && caret.off <= b && has_marks(run.props)) {
          // The whole change the run belongs to: its row's, or the stretch of runs it spans.
          const std::optional<ChangeMark> mark = change_mark(run.props);
          if (mark && !rows.empty() && rows.back().mark == *mark) return take_row();
          const auto [from, to] = mark ? change_extent(*p, k) : std::pair{a, b};
          base::Json resolved = base::Json::array();
          for (const TrackedChange& c : paragraph_changes(s.doc, caret.story, caret.path)) {
            if (c.start != c.end && c.start.off < to && from < c.end.off) resolved.push_back(change_json(s.doc, c));
          }
          auto done = resolve_paragraph(s, caret.story, caret.path, from, to, false, false, accept);
          if (!done) return fail(std::move(done.error()));
          s.selection = Selection::caret(doc::Pos{caret.story, caret.path, from});
          s.normalize_selection();
          return resolved_reply(s, accept, std::move(resolved));
        }
        a = b;
      }
      const std::optional<TrackedChange> mark_change = para_mark_change(s.doc, caret.story, caret.path);
      if (mark_change && mark_change->start == caret && !rows.empty() &&
          rows.back().mark == ChangeMark{mark_change->kind, *mark_change->rev}) {
        return take_row();  // a mark marked with its row is the row's
      }
      const bool at_end = caret.off == p->text.size();
      const bool mark = (at_end && p->mark.fmtChange) || (mark_change && mark_change->start == caret);
      const bool props = !mark && (p->props.numChange || p->props.fmtChange);
      if (mark || props) {
        // The entries of the mark (at the paragraph's end) or of the paragraph's properties.
        const doc::Pos text_end{caret.story, caret.path, p->text.size()};
        base::Json resolved = base::Json::array();
        for (const TrackedChange& c : collect_changes(s.doc, caret.story)) {
          const bool of_mark = c.start == text_end && (c.kind != RevisionKind::Format || c.start == c.end);
          const bool of_props = c.kind == RevisionKind::Format && c.start.path == caret.path && c.start.off == 0 &&
                                c.end == text_end;
          if (mark ? of_mark : of_props) resolved.push_back(change_json(s.doc, c));
        }
        const auto off = static_cast<std::size_t>(caret.off);
        auto done = resolve_paragraph(s, caret.story, caret.path, off, off, mark, props, accept);
        if (!done) return fail(std::move(done.error()));
        s.selection = Selection::caret(caret);
        s.normalize_selection();
        return resolved_reply(s, accept, std::move(resolved));
      }
    }
    if (!rows.empty()) return take_row();
    base::Json resolved = changes_json(s.doc, table_part_changes(s.doc, caret));
    auto tables = resolve_table_parts(s, caret.story, caret.path, accept);
    if (!tables) return fail(std::move(tables.error()));
    if (*tables) return resolved_reply(s, accept, std::move(resolved));
    // Nothing here to resolve: the next change is selected, and nothing is resolved.
    base::Json moved = goto_change(s, 1);
    moved[accept ? "accepted" : "rejected"] = base::Json::array();
    return moved;
  }
  // What the range touches: entries that overlap it, and those without extent inside it.
  base::Json resolved = base::Json::array();
  for (const TrackedChange& c : collect_changes(s.doc, start.story)) {
    const bool touched = c.start == c.end ? !(c.start < start) && c.start < end : c.start < end && start < c.end;
    if (touched) resolved.push_back(change_json(s.doc, c));
  }
  const std::vector<doc::Path> paths = s.doc.para_paths_in_range(start, end);
  const doc::Path start_path = normalized_path(start);
  const doc::Path end_path = normalized_path(end);
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    const doc::Paragraph* p = s.doc.para_at(start.story, *it);
    if (p == nullptr) continue;
    const bool is_end = *it == end_path;
    const std::size_t from = *it == start_path ? static_cast<std::size_t>(start.off) : 0;
    const std::size_t to = is_end ? static_cast<std::size_t>(end.off) : p->text.size();
    const std::vector<MarkedRow> rows = row_changes_on(s.doc, start.story, *it);
    auto done = resolve_paragraph(s, start.story, *it, from, to, !is_end, !is_end || from < to, accept);
    if (!done) return fail(std::move(done.error()));
    auto tables = resolve_table_parts(s, start.story, *it, accept);
    if (!tables) return fail(std::move(tables.error()));
    // A row change the range reaches is taken whole once the walk leaves the row, innermost
    // first: what comes before it in the story still stands where it stood.
    const auto next = std::next(it);
    const std::vector<MarkedRow> ahead =
        next != paths.rend() ? row_changes_on(s.doc, start.story, *next) : std::vector<MarkedRow>{};
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (std::ranges::find(ahead, *row) != ahead.end()) continue;
      auto taken = resolve_row(s, start.story, *row, accept);
      if (!taken) return fail(std::move(taken.error()));
    }
  }
  s.selection = Selection::caret(start);
  s.normalize_selection();
  return resolved_reply(s, accept, std::move(resolved));
}

Reply resolve_revision(Session& s, std::uint32_t rev, bool accept) {
  base::Json resolved = base::Json::array();
  std::optional<doc::Pos> first;
  for (const TrackedChange& c : collect_all_changes(s.doc)) {
    if (c.rev != rev) continue;
    if (!first) first = c.start;
    resolved.push_back(change_json(s.doc, c));
  }
  if (!first) return fail(CommandError::failed("no tracked change has the number " + std::to_string(rev)));
  // A revision record is of one kind: its number takes only marks of that kind.
  ChangeFilter filter;
  filter.rev = rev;
  if (rev < s.doc.revisions.size()) {
    const RevisionKind kind = s.doc.revisions[rev].kind;
    filter.insertions = kind == RevisionKind::Insert;
    filter.deletions = kind == RevisionKind::Delete;
    filter.formatting = kind == RevisionKind::Format;
  }
  Reply done = resolve_all(s, accept, filter);
  if (!done) return done;
  s.selection = Selection::caret(s.doc.clamp_pos(*first));
  s.normalize_selection();
  return resolved_reply(s, accept, std::move(resolved));
}

// ---- Handlers ----

namespace {

// Accepting or rejecting with `resolve`: a comment left without text goes too, with its
// replies and markers, and the reply names them in "commentsRemoved".
template <class Resolve>
Reply with_comments_settled(Session& s, Resolve resolve) {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, comment] : s.doc.comments) ids.push_back(id);
  const std::vector<std::uint32_t> before = comments_holding_text(s.doc, ids);
  Reply reply = resolve();
  if (!reply) return reply;
  CommandResult<std::vector<std::uint32_t>> removed = remove_emptied_comments(s.doc, before);
  if (!removed) return fail(std::move(removed.error()));
  if (removed->empty()) return reply;
  base::Json named = base::Json::array();
  for (const std::uint32_t id : *removed) named.push_back(id);
  (*reply)["commentsRemoved"] = std::move(named);
  s.status = removed_comments_status(removed->size());
  return reply;
}

}  // namespace

Reply track_changes(Session& s, const base::Json& params) {
  bool& on = s.doc.settings.trackChanges;
  on = optional_bool(params, "value").value_or(!on);
  return base::Json{{"value", on}};
}

namespace {

// The kinds "review.acceptAll" and "review.rejectAll" take: all three without "kinds".
CommandResult<ChangeFilter> kinds_filter(const base::Json& params) {
  ChangeFilter filter;
  const base::Json* kinds = param(params, "kinds");
  if (kinds == nullptr) return filter;
  if (!kinds->is_array()) return fail(CommandError::bad_params("\"kinds\" is a list of \"insert\", \"delete\" and \"format\""));
  filter.insertions = filter.deletions = filter.formatting = false;
  for (const base::Json& kind : *kinds) {
    const std::string name = kind.is_string() ? kind.get<std::string>() : std::string();
    if (name == "insert") {
      filter.insertions = true;
    } else if (name == "delete") {
      filter.deletions = true;
    } else if (name == "format") {
      filter.formatting = true;
    } else {
      return fail(CommandError::bad_params("\"kinds\" is a list of \"insert\", \"delete\" and \"format\""));
    }
  }
  return filter;
}

Reply resolve_all_of_kinds(Session& s, const base::Json& params, bool accept) {
  CommandResult<ChangeFilter> filter = kinds_filter(params);
  if (!filter) return fail(std::move(filter.error()));
  return with_comments_settled(s, [&] { return resolve_all(s, accept, *filter); });
}

// "review.accept" and "review.reject" with "rev": that change alone, wherever it is; without
// it, what the selection holds.
Reply resolve_one_or_selection(Session& s, const base::Json& params, bool accept) {
  const base::Json* rev = param(params, "rev");
  if (rev == nullptr) return with_comments_settled(s, [&] { return resolve_selection(s, accept); });
  const bool whole = rev->is_number_unsigned() || (rev->is_number_integer() && rev->get<std::int64_t>() >= 0);
  if (!whole || rev->get<std::uint64_t>() > UINT32_MAX) {
    return fail(CommandError::bad_params("\"rev\" is the number of a change that review.changes lists"));
  }
  const auto wanted = static_cast<std::uint32_t>(rev->get<std::uint64_t>());
  return with_comments_settled(s, [&] { return resolve_revision(s, wanted, accept); });
}

}  // namespace

Reply accept_all(Session& s, const base::Json& params) { return resolve_all_of_kinds(s, params, true); }
Reply reject_all(Session& s, const base::Json& params) { return resolve_all_of_kinds(s, params, false); }
Reply accept(Session& s, const base::Json& params) { return resolve_one_or_selection(s, params, true); }
Reply reject(Session& s, const base::Json& params) { return resolve_one_or_selection(s, params, false); }
Reply next_change(Session& s, const base::Json&) { return goto_change(s, 1); }
Reply previous_change(Session& s, const base::Json&) { return goto_change(s, -1); }

Reply changes(Session& s, const base::Json& params) {
  const std::vector<TrackedChange> all = collect_all_changes(s.doc);
  const std::optional<std::uint64_t> offset = optional_count(params, "offset");
  const std::optional<std::uint64_t> limit = optional_count(params, "limit");
  if (!offset && !limit) {
    base::Json out = base::Json::array();
    for (const TrackedChange& c : all) out.push_back(change_json(s.doc, c));
    return out;
  }
  // One page of the list: {"changes", "offset", "total", "more"}, "next" while more follow.
  const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(offset.value_or(0), all.size()));
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(limit.value_or(all.size()), all.size() - first));
  base::Json page = base::Json::array();
  for (std::size_t k = first; k < first + count; ++k) page.push_back(change_json(s.doc, all[k]));
  base::Json out = base::Json::object();
  out["changes"] = std::move(page);
  out["offset"] = base::json_u64(first);
  out["total"] = base::json_u64(all.size());
  out["more"] = first + count < all.size();
  if (first + count < all.size()) out["next"] = base::json_u64(first + count);
  return out;
}

}  // namespace commands::review
