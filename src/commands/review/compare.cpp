// Compare and combine: the current document rebuilt from a diff against a revised version,
// block by block (paragraphs, and tables row by row and cell by cell), changed paragraphs
// merged word by word, and the headers, footers and notes of both compared the same way;
// every difference a tracked insertion or deletion by "Compare".
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/cancel.h"
#include "doc/block.h"
#include "doc/walk.h"
#include "commands/review/review.h"
#include "engine/io.h"

namespace commands::review {

namespace {

constexpr std::size_t kMaxTokens = 4000;
// Text-box copies allowed for one compare, as for one paste.
constexpr std::size_t kTextBoxBudget = 4096;

// Objects a merged paragraph built from plain text would lose.
bool holds_objects_text_cannot_carry(const doc::Paragraph& p) {
  using O = doc::InlineObject;
  return std::any_of(p.objects.begin(), p.objects.end(), [](const O& o) {
    return o.is<O::Image>() || o.is<O::Graphic>() || o.is<O::Shape>() || o.is<O::Group>() ||
           o.is<O::BookmarkStart>() || o.is<O::BookmarkEnd>() || o.is<O::CommentStart>() ||
           o.is<O::CommentEnd>() || o.is<O::NoteRef>();
  });
}

void mark_whole(doc::Paragraph& p, bool inserted, std::uint32_t id) {
  if (p.text.empty()) return;
  (void)p.format_range(0, p.text.size(), [&](doc::CharProps& c) {
    if (inserted) {
      c.ins = id;
    } else {
      c.del = id;
    }
  });
}

doc::CharProps base_props(const doc::Paragraph& current) {
  if (current.runs.empty()) return doc::CharProps{};
  doc::CharProps base = current.runs.front().props;
  base.ins.reset();
  base.del.reset();
  base.fmtChange.reset();
  return base;
}

void append_word(doc::Paragraph& p, std::string_view word, const doc::CharProps& props) {
  (void)p.insert_text(p.text.size(), word, props);
}

doc::Paragraph merged(const doc::Paragraph& current, const doc::Paragraph& revised, std::uint32_t ins,
                      std::uint32_t del) {
  doc::Paragraph p;
  p.props = revised.props;
  p.props.numChange.reset();
  p.props.fmtChange.reset();
  p.section = current.section;
  const doc::CharProps base = base_props(current);
  doc::CharProps removed = base;
  removed.del = del;
  doc::CharProps added = base;
  added.ins = ins;
  const std::vector<std::string> a = split_words(current.plain_text());
  const std::vector<std::string> b = split_words(revised.plain_text());
  std::size_t i = 0;
  std::size_t j = 0;
  for (const DiffMark mark : lcs_diff(a, b)) {
    switch (mark) {
      case DiffMark::Common:
        append_word(p, a[i++], base);
        ++j;
        break;
      case DiffMark::Removed:
        append_word(p, a[i++], removed);
        break;
      case DiffMark::Added:
        append_word(p, b[j++], added);
        break;
    }
  }
  // Words beyond the diff's cap follow unchanged.
  for (; i < a.size(); ++i) append_word(p, a[i], base);
  return p;
}

// The text a block is compared by: a paragraph's plain text, a table's text row by row; the
// first byte keeps a paragraph from ever equalling a table.
std::string block_token(const doc::Block& block) {
  std::string out(1, block.is_para() ? 'p' : 't');
  if (const doc::Paragraph* p = block.para()) {
    out += p->plain_text();
  } else {
    doc::write_block_text(block, out, 0);
  }
  return out;
}

// A row's text: its cells' texts joined by tabs.
std::string row_token(const doc::Row& row) {
  std::string out;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    if (c > 0) out += '\t';
    doc::write_text(row.cells[c].blocks, out, 1);
  }
  return out;
}

// Where each mark of a script stands in the two lists, and the change hunk it belongs to
// (the marks between two common ones).
struct ScriptPlace {
  std::size_t first = 0;   // index in the first list (removed and common marks)
  std::size_t second = 0;  // index in the second list (added and common marks)
  std::size_t hunk = 0;
};

std::vector<ScriptPlace> script_places(const std::vector<DiffMark>& script) {
  std::vector<ScriptPlace> out;
  out.reserve(script.size());
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t hunk = 0;
  for (const DiffMark mark : script) {
    if (mark == DiffMark::Common) ++hunk;
    out.push_back(ScriptPlace{i, j, hunk});
    if (mark != DiffMark::Added) ++i;
    if (mark != DiffMark::Removed) ++j;
    if (mark == DiffMark::Common) ++hunk;
  }
  return out;
}

// One run of the command: the current document changed in place against the revised one.
class Comparison {
 public:
  Comparison(doc::Document& current, const doc::Document& revised, std::uint32_t ins, std::uint32_t del,
             bool tables_take_part)
      : current_(current), revised_(revised), ins_(ins), del_(del), tables_take_part_(tables_take_part) {}

  // The blocks of `mine` against those of `theirs`, as the result list. At depth 0 without
  // tables taking part (a revised text), the current tables stay where they are.
  doc::Blocks blocks(const doc::Blocks& mine, const doc::Blocks& theirs, std::size_t depth) {
    const bool tables = tables_take_part_ || depth > 0;
    std::vector<const doc::Block*> a_units;
    std::vector<std::vector<const doc::Block*>> carried;  // tables kept before each unit
    std::vector<const doc::Block*> pending;
    for (const doc::BlockPtr& b : mine) {
      if (!b) continue;
      if (!tables && b->is_table()) {
        pending.push_back(b.get());
        continue;
      }
      a_units.push_back(b.get());
      carried.push_back(std::exchange(pending, {}));
    }
    std::vector<const doc::Block*> b_units;
    for (const doc::BlockPtr& b : theirs) {
      if (b && (tables || b->is_para())) b_units.push_back(b.get());
    }
    std::vector<std::string> a;
    a.reserve(a_units.size());
    for (const doc::Block* b : a_units) a.push_back(block_token(*b));
    std::vector<std::string> b;
    b.reserve(b_units.size());
    for (const doc::Block* u : b_units) b.push_back(block_token(*u));
    const std::vector<DiffMark> script = lcs_diff(a, b);
    const std::vector<ScriptPlace> places = script_places(script);

    doc::Blocks out;
    std::vector<bool> used_first(a_units.size(), false);
    std::vector<bool> used_second(b_units.size(), false);
    const auto keep_carried = [&](std::size_t i) {
      for (const doc::Block* t : carried[i]) out.push_back(doc::share_block(*t));
    };
    // The next mark of the hunk after k that is not used and passes the test; none: npos.
    const auto find_in_hunk = [&](std::size_t k, auto&& wanted) {
      for (std::size_t n = k + 1; n < script.size() && places[n].hunk == places[k].hunk; ++n) {
        const bool removed = script[n] == DiffMark::Removed;
        if (removed ? used_first[places[n].first] : used_second[places[n].second]) continue;
        if (wanted(n, removed)) return n;
      }
      return script.size();
    };
    const auto is_table = [&](std::size_t n, bool removed) {
      return (removed ? a_units[places[n].first] : b_units[places[n].second])->is_table();
    };
    for (std::size_t k = 0; k < script.size(); ++k) {
      if (base::cancel_requested()) break;  // the command fails and the document stays
      const std::size_t i = places[k].first;
      const std::size_t j = places[k].second;
      switch (script[k]) {
        case DiffMark::Common:
          keep_carried(i);
          if (const doc::Paragraph* p = a_units[i]->para()) compare_notes(*p, *b_units[j]->para());
          out.push_back(doc::share_block(*a_units[i]));
          break;
        case DiffMark::Removed: {
          keep_carried(i);
          if (used_first[i]) break;
          used_first[i] = true;
          if (const doc::Table* t = a_units[i]->table()) {
            // A table pairs with the next added table of its hunk.
            const std::size_t n = find_in_hunk(k, [&](std::size_t m, bool removed) { return !removed && is_table(m, removed); });
            if (n < script.size()) {
              used_second[places[n].second] = true;
              out.push_back(doc::share_block(table(*t, *b_units[places[n].second]->table(), depth)));
            } else {
              out.push_back(doc::share_block(deleted_table(*t)));
            }
            break;
          }
          // A paragraph pairs with an added paragraph that follows it directly (tables of the
          // hunk aside).
          const std::size_t n = find_in_hunk(k, [&](std::size_t m, bool removed) { return !is_table(m, removed); });
          if (n < script.size() && script[n] == DiffMark::Added) {
            used_second[places[n].second] = true;
            pair(*a_units[i]->para(), *b_units[places[n].second]->para(), out);
          } else {
            out.push_back(doc::share_block(deleted(*a_units[i]->para())));
          }
          break;
        }
        case DiffMark::Added: {
          if (used_second[j]) break;
          used_second[j] = true;
          if (const doc::Table* t = b_units[j]->table()) {
            const std::size_t n = find_in_hunk(k, [&](std::size_t m, bool removed) { return removed && is_table(m, removed); });
            if (n < script.size()) {
              used_first[places[n].first] = true;
              out.push_back(doc::share_block(table(*a_units[places[n].first]->table(), *t, depth)));
            } else {
              out.push_back(doc::share_block(inserted_table(*t)));
            }
            break;
          }
          out.push_back(doc::share_block(inserted(*b_units[j]->para())));
          break;
        }
      }
    }
    // Blocks beyond the diff's cap, and tables kept at the very end, follow unchanged.
    const std::size_t compared = std::min(a_units.size(), kMaxTokens);
    for (std::size_t i = compared; i < a_units.size(); ++i) {
      keep_carried(i);
      out.push_back(doc::share_block(*a_units[i]));
    }
    for (const doc::Block* t : pending) out.push_back(doc::share_block(*t));
    return out;
  }

  // The headers and footers of the current sections, compared slot by slot with the revised
  // section of the same number: a slot left empty shows the previous section's part. A part
  // only the current version shows is marked deleted; one only the revised version shows comes
  // in marked inserted, in that section's slot. Runs before the body is rebuilt, which carries
  // the sections' new slots along.
  void headers_and_footers(const std::vector<doc::SectionEntry>& mine, const std::vector<doc::SectionEntry>& theirs) {
    std::vector<std::uint32_t> done;
    using Slot = std::optional<std::uint32_t> doc::HeaderSet::*;
    const auto shown = [](const std::vector<doc::SectionEntry>& sections, std::size_t k, bool footers, Slot slot) {
      for (std::size_t n = std::min(k + 1, sections.size()); n-- > 0;) {
        const doc::HeaderSet& set = footers ? sections[n].props.footers : sections[n].props.headers;
        if (set.*slot) return set.*slot;
      }
      return std::optional<std::uint32_t>();
    };
    for (std::size_t k = 0; k < mine.size(); ++k) {
      for (const bool footers : {false, true}) {
        for (const Slot slot : {&doc::HeaderSet::default_, &doc::HeaderSet::first, &doc::HeaderSet::even}) {
          std::optional<std::uint32_t> own = shown(mine, k, footers, slot);
          const std::optional<std::uint32_t> other = k < theirs.size() ? shown(theirs, k, footers, slot) : std::nullopt;
          if (own && std::ranges::find(done, *own) != done.end()) continue;
          if (own && other) {
            compare_story(*own, *other);
          } else if (own) {
            delete_story(*own);
          } else if (other) {
            const std::optional<std::uint32_t> added = insert_story(*other);
            if (!added) continue;
            doc::HeaderSet& set = footers ? current_.section_props_mut(mine[k].block).footers
                                          : current_.section_props_mut(mine[k].block).headers;
            set.*slot = *added;
            own = added;
          }
          if (own) done.push_back(*own);
        }
      }
    }
  }

 private:
  // The story of part `own` rebuilt against the revised part `other`.
  void compare_story(std::uint32_t own, std::uint32_t other) {
    const auto mine = current_.parts.find(own);
    const auto theirs = revised_.parts.find(other);
    if (mine == current_.parts.end() || theirs == revised_.parts.end()) return;
    if (mine->second.kind != theirs->second.kind) return;
    same_part_[other] = own;
    const doc::Blocks old = mine->second.blocks;
    doc::Blocks result = blocks(old, theirs->second.blocks, 0);
    current_.parts.at(own).blocks = std::move(result);
  }

  // The story of part `own`, which the revised version lacks: all of it deleted.
  void delete_story(std::uint32_t own) {
    const auto mine = current_.parts.find(own);
    if (mine == current_.parts.end()) return;
    const doc::Blocks old = mine->second.blocks;
    current_.parts.at(own).blocks = blocks(old, doc::Blocks{}, 0);
  }

  // A new part holding the revised part `other`, which the current version lacks, all of it
  // inserted; none when the document has no room for one more part.
  std::optional<std::uint32_t> insert_story(std::uint32_t other) {
    const auto theirs = revised_.parts.find(other);
    if (theirs == revised_.parts.end()) return std::nullopt;
    doc::Blocks added = blocks(doc::Blocks{}, theirs->second.blocks, 0);
    doc::EditResult<std::uint32_t> id = current_.add_part(theirs->second.kind, std::move(added));
    if (!id) return std::nullopt;
    same_part_[other] = *id;
    return *id;
  }

  // The notes of two paragraphs with the same text, the k-th with the k-th.
  void compare_notes(const doc::Paragraph& mine, const doc::Paragraph& theirs) {
    if (mine.objects.empty() || theirs.objects.empty()) return;
    std::vector<std::uint32_t> own;
    std::vector<std::uint32_t> other;
    for (const doc::InlineObject& o : mine.objects) {
      if (const auto* note = o.get_if<doc::InlineObject::NoteRef>()) own.push_back(note->id);
    }
    for (const doc::InlineObject& o : theirs.objects) {
      if (const auto* note = o.get_if<doc::InlineObject::NoteRef>()) other.push_back(note->id);
    }
    for (std::size_t k = 0; k < std::min(own.size(), other.size()); ++k) {
      if (!same_part_.contains(other[k])) compare_story(own[k], other[k]);
    }
  }

  // A changed paragraph and its revised version: merged word by word, or, when it holds
  // objects that plain text cannot carry, the old one deleted and the new one inserted.
  void pair(const doc::Paragraph& mine, const doc::Paragraph& theirs, doc::Blocks& out) {
    if (holds_objects_text_cannot_carry(mine)) {
      out.push_back(doc::share_block(deleted(mine)));
      out.push_back(doc::share_block(inserted(theirs)));
    } else {
      out.push_back(doc::share_block(merged(mine, theirs, ins_, del_)));
    }
  }

  doc::Paragraph deleted(const doc::Paragraph& mine) const {
    doc::Paragraph p = mine;
    mark_whole(p, false, del_);
    return p;
  }

  doc::Paragraph inserted(const doc::Paragraph& theirs) {
    doc::Paragraph p = brought_in(theirs);
    mark_whole(p, true, ins_);
    return p;
  }

  // A table only one version has: every row a deleted (or inserted) row, its text marked so.
  doc::Table deleted_table(const doc::Table& mine) const {
    doc::Block block{mine};
    doc::visit_paragraphs_mut(block, 0, [&](doc::Paragraph& p) { mark_whole(p, false, del_); });
    doc::Table& table = *block.table();
    for (doc::Row& row : table.rows) row.props.del = del_;
    return std::move(table);
  }

  doc::Table inserted_table(const doc::Table& theirs) {
    doc::Block block{theirs};
    doc::visit_paragraphs_mut(block, 0, [&](doc::Paragraph& p) { p = inserted(p); });
    doc::Table& table = *block.table();
    for (doc::Row& row : table.rows) {
      row.props.del.reset();
      row.props.ins = ins_;
    }
    return std::move(table);
  }

  // The current table with its rows compared: common rows stay; in each run of changed rows
  // the k-th removed row and the k-th added one, when they have as many cells, are compared
  // cell by cell; the other rows come whole, deleted or inserted.
  doc::Table table(const doc::Table& mine, const doc::Table& theirs, std::size_t depth) {
    doc::Table out = mine;
    if (depth + 1 >= doc::kMaxTableDepth) return out;
    out.rows.clear();
    std::vector<std::string> a;
    for (const doc::Row& row : mine.rows) a.push_back(row_token(row));
    std::vector<std::string> b;
    for (const doc::Row& row : theirs.rows) b.push_back(row_token(row));
    const std::vector<DiffMark> script = lcs_diff(a, b);
    const std::vector<ScriptPlace> places = script_places(script);
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    const auto flush = [&] {
      for (std::size_t k = 0; k < std::max(removed.size(), added.size()); ++k) {
        const doc::Row* own = k < removed.size() ? &mine.rows[removed[k]] : nullptr;
        const doc::Row* other = k < added.size() ? &theirs.rows[added[k]] : nullptr;
        if (own != nullptr && other != nullptr && own->cells.size() == other->cells.size()) {
          doc::Row row = *own;
          for (std::size_t c = 0; c < row.cells.size(); ++c) {
            row.cells[c].blocks = blocks(own->cells[c].blocks, other->cells[c].blocks, depth + 1);
          }
          out.rows.push_back(std::move(row));
          continue;
        }
        if (own != nullptr) out.rows.push_back(whole_row(*own, false, depth));
        if (other != nullptr) out.rows.push_back(whole_row(*other, true, depth));
      }
      removed.clear();
      added.clear();
    };
    for (std::size_t k = 0; k < script.size(); ++k) {
      switch (script[k]) {
        case DiffMark::Common:
          flush();
          out.rows.push_back(mine.rows[places[k].first]);
          break;
        case DiffMark::Removed:
          removed.push_back(places[k].first);
          break;
        case DiffMark::Added:
          added.push_back(places[k].second);
          break;
      }
    }
    flush();
    for (std::size_t r = std::min(mine.rows.size(), kMaxTokens); r < mine.rows.size(); ++r) out.rows.push_back(mine.rows[r]);
    return out;
  }

  // A row that comes whole: the current one as a deleted row with its text marked deleted, or
  // the revised one brought in as an inserted row with its text marked inserted. One change.
  doc::Row whole_row(const doc::Row& row, bool inserting, std::size_t depth) {
    doc::Row copy = row;
    if (inserting) {
      copy.props.del.reset();
      copy.props.ins = ins_;
    } else {
      copy.props.del = del_;
    }
    for (doc::Cell& cell : copy.cells) {
      for (doc::BlockPtr& block : cell.blocks) {
        if (!block) continue;
        doc::Block& own = doc::make_mut(block);
        if (!inserting) {
          doc::visit_paragraphs_mut(own, depth + 1, [&](doc::Paragraph& p) { mark_whole(p, false, del_); });
        } else if (own.is_table()) {
          own = doc::Block{inserted_table(*own.table())};
        } else {
          *own.para() = inserted(*own.para());
        }
      }
    }
    return copy;
  }

  // A paragraph of the revised document made to live in the current one: its text boxes and
  // notes get parts of their own here (a note already compared keeps its counterpart), its
  // comment anchors and section break go, and its own tracking marks are cleared.
  doc::Paragraph brought_in(const doc::Paragraph& source) {
    doc::Paragraph p = source;
    p.section.reset();
    p.props.numChange.reset();
    p.props.fmtChange.reset();
    for (doc::Run& run : p.runs) {
      run.props.ins.reset();
      run.props.del.reset();
      run.props.fmtChange.reset();
    }
    p.normalize_runs();
    // Objects from the last to the first, so that earlier offsets stay valid.
    std::vector<std::size_t> offsets;
    doc::for_each_placeholder(p, [&](std::size_t at, const doc::InlineObject*) { offsets.push_back(at); });
    for (auto at = offsets.rbegin(); at != offsets.rend(); ++at) {
      doc::InlineObject* object = p.object_at_mut(*at);
      if (object == nullptr) continue;
      bool drop = object->is<doc::InlineObject::CommentStart>() || object->is<doc::InlineObject::CommentEnd>();
      if (auto* note = object->get_if<doc::InlineObject::NoteRef>()) {
        if (const auto same = same_part_.find(note->id); same != same_part_.end()) {
          note->id = same->second;
        } else if (const auto part = revised_.parts.find(note->id); part != revised_.parts.end()) {
          doc::EditResult<std::uint32_t> id = current_.add_part(part->second.kind, part->second.blocks);
          if (id) {
            same_part_[note->id] = *id;
            note->id = *id;
          } else {
            drop = true;
          }
        } else {
          drop = true;
        }
      }
      if (drop) (void)p.remove_range(*at, *at + doc::kObjectPlaceholder.size());
    }
    (void)current_.adopt_textbox_parts(p, revised_.parts, 0, budget_);
    return p;
  }

  doc::Document& current_;
  const doc::Document& revised_;
  std::uint32_t ins_;
  std::uint32_t del_;
  bool tables_take_part_;
  std::size_t budget_ = kTextBoxBudget;
  std::map<std::uint32_t, std::uint32_t> same_part_;  // revised part id -> current part id
};

}  // namespace

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ' ') {
      out.emplace_back(text.substr(start, at + 1 - start));
      start = at + 1;
    }
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

std::vector<DiffMark> lcs_diff(std::span<const std::string> first, std::span<const std::string> second) {
  const std::size_t n = std::min(first.size(), kMaxTokens);
  const std::size_t m = std::min(second.size(), kMaxTokens);
  const std::size_t width = m + 1;
  // One zero-filled table per call, freed on return.
  std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[(n + 1) * width]());
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = first[i] == second[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::vector<DiffMark> script;
  script.reserve(n + m);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n && j < m) {
    if (first[i] == second[j]) {
      script.push_back(DiffMark::Common);
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      script.push_back(DiffMark::Removed);
      ++i;
    } else {
      script.push_back(DiffMark::Added);
      ++j;
    }
  }
  for (; i < n; ++i) script.push_back(DiffMark::Removed);
  for (; j < m; ++j) script.push_back(DiffMark::Added);
  return script;
}

Reply compare(Session& s, const base::Json& params) {
  doc::Document revised;
  bool from_file = false;
  if (const std::optional<std::string> text = optional_str(params, "text")) {
    revised = doc::Document::from_text(*text);
  } else if (const std::optional<std::string> path = optional_str(params, "path")) {
    base::Result<io::OpenedFile> opened = io::open_path(*s.services().codecs, std::filesystem::path(*path), std::nullopt);
    if (!opened) return fail(CommandError::failed(std::move(opened.error().text)));
    revised = std::move(opened->doc);
    from_file = true;
  } else {
    return fail(CommandError::bad_params("`path` or `text` of the revised document is required"));
  }

  const std::string date = now_iso8601();
  const auto ins = static_cast<std::uint32_t>(s.doc.revisions.size());
  const std::uint32_t del = ins + 1;
  s.doc.revisions.push_back(doc::Revision{doc::RevisionKind::Insert, "Compare", date});
  s.doc.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "Compare", date});

  // A revised text holds no tables: the current ones then stay as they are.
  Comparison comparison(s.doc, revised, ins, del, from_file);
  comparison.headers_and_footers(s.doc.sections(), revised.sections());
  const doc::Blocks body = s.doc.body;
  s.doc.body = comparison.blocks(body, revised.body, 0);
  // A cancelled compare fails, and the dispatcher puts the document back as it was.
  if (base::cancel_requested()) return fail(CommandError::failed(base::kCancelledText));
  doc::ensure_trailing_paragraphs(s.doc);
  s.selection = Selection::caret(s.doc.story_start(doc::StoryRef::body()));
  // The count is of the entries the change list shows for this compare, in every story.
  std::size_t changes = 0;
  for (const TrackedChange& c : collect_all_changes(s.doc)) {
    if (c.rev == ins || c.rev == del) ++changes;
  }
  base::Json reply = base::Json::object();
  reply["changes"] = changes;
  return reply;
}

}  // namespace commands::review
