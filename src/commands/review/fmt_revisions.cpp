/*
 * Records formatting changes as tracked revisions, puts them into words, and accepts or rejects
 * them. After a command, the document is walked alongside a snapshot taken before it, and each
 * run, paragraph mark or paragraph whose formatting differs gets a fmtChange holding a revision
 * index and the formatting before the change. The describing functions compare that stored
 * formatting with the current one and turn the differences into entries, labels and one line of
 * text. Resolving drops the record on accept, or puts the stored formatting back on reject. Both
 * recording and resolving depend on links, insertion and deletion marks and header slots not
 * counting as formatting.
 */
#include "commands/review/fmt_revisions.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/json_text.h"
#include "engine/command.h"
#include "base/unicode_case.h"
#include "doc/block.h"
#include "commands/command_kit.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_section.h"
#include "engine/session.h"

namespace commands::fmt_revisions {

namespace {

// Deepest table nesting that is walked: the body is depth 0 and each cell adds one, so depths 0 to
// 16 are handled. Anything deeper is neither recorded by diff_blocks nor resolved by
// resolve_block_changes.
constexpr std::size_t kMaxDepth = 16;

// The formatting of a record: the record without the fields that are not formatting.
doc::CharProps formatting(const doc::CharProps& p) {
  // A field cleared here can change without being recorded as formatting. It also makes a stored
  // record flat: the old formatting never carries a fmtChange of its own, so records do not nest.
  // resolve_char_change must carry link, ins and del over by hand, because a record built from
  // this copy lacks them.
  doc::CharProps out = p;
  out.link.reset();
  out.ins.reset();
  out.del.reset();
  out.fmtChange.reset();
  return out;
}
doc::ParaProps formatting(const doc::ParaProps& p) {
  doc::ParaProps out = p;
  out.numChange.reset();
  out.fmtChange.reset();
  return out;
}
doc::SectionProps formatting(const doc::SectionProps& p) {
  doc::SectionProps out = p;
  // Header and footer slots are emptied on both sides of a comparison, so they do not show up when
  // a section change is described.
  out.headers = {};
  out.footers = {};
  out.fmtChange.reset();
  return out;
}
template <class Props>
Props formatting_whole(const Props& p) {
  // For records in which fmtChange is the only field that is not formatting; rows clear their
  // insertion and deletion as well.
  Props out = p;
  out.fmtChange.reset();
  return out;
}
doc::TableProps formatting(const doc::TableProps& p) { return formatting_whole(p); }
doc::RowProps formatting(const doc::RowProps& p) {
  doc::RowProps out = formatting_whole(p);
  out.ins.reset();
  out.del.reset();
  return out;
}
doc::CellProps formatting(const doc::CellProps& p) { return formatting_whole(p); }

// The outcome of comparing one pair of records: leave the new record's change alone, or set
// it (to a record, or to none).
template <class Props>
struct DiffResult {
  // False means keep whatever fmtChange the new record has. True with an empty change means remove
  // it, so the two cases must not be confused.
  bool set = false;
  std::optional<doc::PropChange<Props>> change;
};

// The revision must be looked up in the list of the document it came from, as rev is only an
// index. An index past the end counts as another author's.
bool by_author(const FormatDiffContext& ctx, std::uint32_t rev, const std::vector<doc::Revision>& list) {
  return rev < list.size() && list[rev].author == ctx.author;
}

// Whether two formattings are the same for "back where it started": equal records, or (for
// character formatting) records that show the same in their paragraph. A toggle switched off
// writes an explicit false where the record had none, and that must count as undoing it.
struct SameFormatting {
  const doc::StyleSheet* styles = nullptr;
  std::optional<std::string_view> para_style;

  bool operator()(const doc::CharProps& a, const doc::CharProps& b) const {
    // The cheap test comes first. Two records that differ are still the same if they name the same
    // character style and resolve to equal results under the paragraph's style. Without a style
    // sheet, only equal records count.
    if (a == b) return true;
    if (styles == nullptr || a.style != b.style) return false;
    return styles->resolve_char(para_style, nullptr, a) == styles->resolve_char(para_style, nullptr, b);
  }
  template <class Props>
  bool operator()(const Props& a, const Props& b) const {
    return a == b;
  }
};

// Decides what the new record's fmtChange should be. Say a run starts plain and becomes bold: the
// record stores plain. The same author then adds italic: the revision and the stored plain are
// kept. When the run is back to plain, the record is removed. If the earlier change is another
// author's, a new record replaces it and stores the formatting just before this command.
template <class Props>
DiffResult<Props> diff_records(FormatDiffContext& ctx, const Props& old_props, const Props& new_props,
                               const SameFormatting& same = {}) {
  const Props o = formatting(old_props);
  const Props n = formatting(new_props);
  const doc::PropChange<Props>* c_old = old_props.fmtChange.get();
  const doc::PropChange<Props>* c_new = new_props.fmtChange.get();
  // No formatting changed, so nothing new is recorded. An earlier record that is missing from the
  // new props is put back, otherwise the pending change could no longer be rejected.
  if (o == n) {
    if (c_new == nullptr && c_old != nullptr) return {true, *c_old};  // the command dropped it
    return {};
  }
  doc::PropChange<Props> candidate;
  if (c_old != nullptr && by_author(ctx, c_old->rev, *ctx.old_revisions)) {
    // Further changes by the same author stay one change against the formatting before it.
    if (same(formatting(c_old->old), n)) {
      if (c_new != nullptr) return {true, std::nullopt};
      return {};
    }
    // Reuses the snapshot's revision index in the live document, so a command must leave existing
    // revisions at their positions.
    candidate = doc::PropChange<Props>{c_old->rev, c_old->old};
  } else {
    // The revision is requested only here, so a command that changes no formatting adds no entry
    // to the list.
    candidate = doc::PropChange<Props>{format_revision(ctx), o};
  }
  // An identical record is reported as unset, which lets diff_paragraph return without rewriting
  // the paragraph.
  if (c_new != nullptr && *c_new == candidate) return {};
  return {true, std::move(candidate)};
}

template <class Props>
void apply(Props& props, const DiffResult<Props>& r) {
  if (!r.set) return;
  if (r.change) {
    props.fmtChange = *r.change;
  } else {
    props.fmtChange.reset();
  }
}

// Byte ranges [start, end) of the runs.
std::vector<std::pair<std::uint64_t, std::uint64_t>> run_ranges(const doc::Paragraph& p) {
  // Ranges are cumulative: runs of length 3 and 5 give [0, 3) and [3, 8). A run of length zero
  // gives an empty range, which diff_paragraph passes over.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  out.reserve(p.runs.size());
  std::uint64_t at = 0;
  for (const doc::Run& r : p.runs) {
    out.emplace_back(at, at + r.len);
    at += r.len;
  }
  return out;
}

// Adds {"prop", "value"} entries for the keys whose values differ between two written records.
std::vector<base::Json> describe(const base::Json& old_value, const base::Json& new_value) {
  // Keys of the new record come first, then those found only in the old one. From {bold: true,
  // size: 12} to {size: 14} the entries are size 14 and bold false. A vanished key that was not a
  // boolean gets null, which entry_text shows as "(default)".
  std::vector<base::Json> out;
  if (!new_value.is_object() || !old_value.is_object()) return out;
  for (const auto& [key, value] : new_value.items()) {
    const auto it = old_value.find(key);
    if (it != old_value.end() && *it == value) continue;
    out.push_back(base::Json{{"prop", key}, {"value", value}});
  }
  for (const auto& [key, value] : old_value.items()) {
    if (new_value.contains(key)) continue;
    out.push_back(base::Json{{"prop", key}, {"value", value.is_boolean() ? base::Json(false) : base::Json()}});
  }
  return out;
}

template <class Props, class Writer>
std::vector<base::Json> describe_change(const Props& p, Writer write) {
  // With no record the list is empty, and formatted_description then says just "Formatted".
  if (!p.fmtChange) return {};
  return describe(write(formatting(p.fmtChange->old)), write(formatting(p)));
}

std::string number_text(double v) {
  // Non-finite values are shown as 0. Two decimals are written and trailing zeros cut: 12.5 goes
  // from "12.50" to "12.5", and 14 from "14.00" through "14." to "14". The decimal point stops the
  // cutting, so 100 keeps its zeros. A tiny negative such as -0.001 ends as "-0" and is corrected
  // to "0".
  if (!std::isfinite(v)) v = 0;
  std::string s = fmt::format("{:.2f}", v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string entry_text(const base::Json& entry) {
  // Entries of an unexpected shape do not fail: a missing or non-text prop gives an empty label,
  // and a missing value reads as null.
  const base::Json* prop = entry.is_object() && entry.contains("prop") ? &entry["prop"] : nullptr;
  const std::string label = prop != nullptr && prop->is_string() ? prop_label(prop->get<std::string>()) : "";
  const base::Json value = entry.is_object() && entry.contains("value") ? entry["value"] : base::Json();
  if (value.is_null()) return label + ": (default)";
  // A boolean needs no value after the label: true gives "Bold", false gives "Not bold".
  if (value.is_boolean()) return value.get<bool>() ? label : "Not " + base::unicode_lowered(label);
  if (value.is_number()) return label + ": " + number_text(value.get<double>());
  if (value.is_string()) return label + ": " + value.get<std::string>();
  return label + ": " + base::to_compact(value);
}

}  // namespace

// ---- Recording ----

void record_format_changes(session::Session& s, const session::CommandSpec& spec, const doc::Document& snapshot) {
  // All three conditions must hold: changes are tracked, formatting is among what is tracked, and
  // the command is one that records formatting. The snapshot must show the document as it was
  // before the command ran.
  if (!s.doc.settings.trackChanges || !s.markup.trackFormatting || !spec.facts.records_formatting) return;
  // One context, with one date, serves the body and all parts, so the changes of a command share a
  // single Format revision.
  FormatDiffContext ctx{s.author, now_iso8601(), std::nullopt, &snapshot.revisions, &s.doc.revisions, &s.doc.styles};
  diff_blocks(ctx, snapshot.body, s.doc.body, 0);
  // Parts are matched by id. One that the command added or removed has no counterpart and is
  // skipped.
  for (const auto& [part_id, old_part] : snapshot.parts) {
    const auto it = s.doc.parts.find(part_id);
    if (it == s.doc.parts.end()) continue;
    diff_blocks(ctx, old_part.blocks, it->second.blocks, 0);
  }
}

void diff_blocks(FormatDiffContext& ctx, const doc::Blocks& old_blocks, doc::Blocks& new_blocks,
                 std::size_t depth) {
  if (depth > kMaxDepth) return;
  // Blocks are paired by position alone. If blocks were added or removed the pairs would be wrong,
  // so nothing in this list is recorded.
  if (old_blocks.size() != new_blocks.size() || old_blocks.empty()) return;
  for (std::size_t i = 0; i < new_blocks.size(); ++i) {
    if (old_blocks[i] == new_blocks[i] || !old_blocks[i] || !new_blocks[i]) continue;  // untouched
    const doc::Block& old_block = *old_blocks[i];
    const doc::Block& new_block = *new_blocks[i];
    if (const doc::Table* old_table = old_block.table()) {
      // The shape is checked on the shared block first, and make_mut is called only once the row
      // counts match.
      const doc::Table* seen = new_block.table();
      if (seen == nullptr || seen->rows.size() != old_table->rows.size()) continue;
      doc::Table& table = *new_blocks.make_mut(i).table();
      for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const doc::Row& old_row = old_table->rows[r];
        doc::Row& row = table.rows[r];
        // Cells pair by position too, so a row whose cell count changed is skipped while the
        // table's other rows are still compared.
        if (row.cells.empty() || row.cells.size() != old_row.cells.size()) continue;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
          diff_blocks(ctx, old_row.cells[c].blocks, row.cells[c].blocks, depth + 1);
        }
      }
    } else if (const doc::Paragraph* old_para = old_block.para()) {
      const doc::Paragraph* seen = new_block.para();
      // Runs are compared by byte offset, which means something only while both texts are
      // identical. A paragraph with edited text gets no formatting record here.
      if (seen == nullptr || seen->text != old_para->text) continue;
      diff_paragraph(ctx, *old_para, *new_blocks.make_mut(i).para());
    }
  }
}

// Sweeps both run lists in step and compares formatting on each overlap. With one old run [0, 10)
// and new runs [0, 4) and [4, 10), the overlaps are [0, 4) and [4, 10), each compared with the
// same old props.
void diff_paragraph(FormatDiffContext& ctx, const doc::Paragraph& old_para, doc::Paragraph& new_para) {
  const auto old_ranges = run_ranges(old_para);
  const auto new_ranges = run_ranges(new_para);
  struct Overlap {
    std::uint64_t start;
    std::uint64_t end;
    DiffResult<doc::CharProps> result;
  };
  // Results are gathered first and applied after the sweep, because new_ranges and ni refer to the
  // runs as they stand now, and writing formatting to a range can change them.
  std::vector<Overlap> found;
  SameFormatting same{ctx.styles, std::nullopt};
  if (new_para.props.style) same.para_style = *new_para.props.style;
  std::size_t oi = 0;
  std::size_t ni = 0;
  while (oi < old_ranges.size() && ni < new_ranges.size()) {
    const auto [os, oe] = old_ranges[oi];
    const auto [ns, ne] = new_ranges[ni];
    const std::uint64_t start = std::max(os, ns);
    const std::uint64_t end = std::min(oe, ne);
    if (start < end) {
      const doc::CharProps& now = new_para.runs[ni].props;
      // Text the author has just inserted under tracking needs no separate formatting change,
      // since rejecting the insertion removes it altogether. The index belongs to the live
      // document, hence ctx.revisions and not the old list.
      const bool own_insertion = now.ins && by_author(ctx, *now.ins, *ctx.revisions);
      if (!own_insertion) {
        DiffResult<doc::CharProps> r = diff_records(ctx, old_para.runs[oi].props, now, same);
        if (r.set) found.push_back(Overlap{start, end, std::move(r)});
      }
    }
    // The range that ends first is left behind, or both when they end together. At least one of
    // the two is true each time, so the loop always advances, even over empty runs.
    const bool old_done = ne >= oe;
    const bool new_done = ne <= oe;
    if (old_done) ++oi;
    if (new_done) ++ni;
  }
  // The paragraph mark has character formatting of its own, outside the runs, so it is compared
  // separately. Paragraph properties use plain equality, as styles are resolved only for character
  // records.
  const DiffResult<doc::CharProps> mark = diff_records(ctx, old_para.mark, new_para.mark, same);
  const DiffResult<doc::ParaProps> para = diff_records(ctx, old_para.props, new_para.props);
  if (found.empty() && !mark.set && !para.set) return;
  for (const Overlap& o : found) {
    // The range lies on run boundaries of the equal texts, so it cannot fail.
    (void)new_para.format_range(o.start, o.end, [&](doc::CharProps& props) { apply(props, o.result); });
  }
  apply(new_para.mark, mark);
  apply(new_para.props, para);
  new_para.normalize_runs();
  new_para.touch();
}

// Returns the index of the Format revision for this author and date, creating it at most once per
// context. The list is searched from the end, so calls with the same author and date reuse an
// existing entry. A new entry in a list of three gets index 3. Records store this index, so
// entries must keep their places.
std::uint32_t format_revision(FormatDiffContext& ctx) {
  if (ctx.revision) return *ctx.revision;
  std::vector<doc::Revision>& list = *ctx.revisions;
  for (std::size_t i = list.size(); i-- > 0;) {
    const doc::Revision& r = list[i];
    if (r.kind == doc::RevisionKind::Format && r.author == ctx.author && r.date == ctx.date) {
      ctx.revision = static_cast<std::uint32_t>(i);
      return *ctx.revision;
    }
  }
  list.push_back(doc::Revision{doc::RevisionKind::Format, ctx.author, ctx.date});
  ctx.revision = static_cast<std::uint32_t>(list.size() - 1);
  return *ctx.revision;
}

// ---- Describing ----

std::vector<base::Json> describe_char_change(const doc::CharProps& p) {
  return describe_change(p, [](const doc::CharProps& v) { return json::to_value_char_props(v); });
}
std::vector<base::Json> describe_para_change(const doc::ParaProps& p) {
  return describe_change(p, [](const doc::ParaProps& v) { return json::to_value_para_props(v); });
}
std::vector<base::Json> describe_section_change(const doc::SectionProps& p) {
  return describe_change(p, [](const doc::SectionProps& v) { return json::to_value_section_props(v); });
}
std::vector<base::Json> describe_table_change(const doc::TableProps& p) {
  return describe_change(p, [](const doc::TableProps& v) { return json::to_value_table_props(v); });
}
std::vector<base::Json> describe_row_change(const doc::RowProps& p) {
  return describe_change(p, [](const doc::RowProps& v) { return json::to_value_row_props(v); });
}
std::vector<base::Json> describe_cell_change(const doc::CellProps& p) {
  return describe_change(p, [](const doc::CellProps& v) { return json::to_value_cell_props(v); });
}

std::string prop_label(std::string_view key) {
  icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(key.data(), static_cast<std::int32_t>(key.size())));
  // Keys are cut to 64 code points, not 64 UTF-16 units, so a surrogate pair is never split.
  if (source.countChar32() > 64) source.truncate(source.moveIndex32(0, 64));
  std::string out;
  std::int32_t i = 0;
  bool first = true;
  while (i < source.length()) {
    const UChar32 c = source.char32At(i);
    std::string one;
    icu::UnicodeString(c).toUTF8String(one);
    if (first) {
      out += base::unicode_uppered(one);
      first = false;
    } else if (u_isupper(c)) {
      out += ' ';
      out += base::unicode_lowered(one);
    } else {
      out += one;
    }
    i = source.moveIndex32(i, 1);
  }
  return out;
}

std::string formatted_description(const std::vector<base::Json>& props) {
  if (props.empty()) return "Formatted";
  std::string out = "Formatted: ";
  for (std::size_t i = 0; i < props.size(); ++i) {
    if (i > 0) out += ", ";
    out += entry_text(props[i]);
  }
  return out;
}

// ---- Accepting and rejecting ----

void resolve_char_change(doc::CharProps& props, bool accept) {
  if (!props.fmtChange) return;
  // The record is moved out before props is overwritten, because props owns it and the assignment
  // below would otherwise read from something it is replacing.
  doc::PropChange<doc::CharProps> change = std::move(*props.fmtChange);
  props.fmtChange.reset();
  if (accept) return;
  // Link, insertion and deletion are taken from the current props. The stored formatting lacks
  // them, so restoring it alone would lose a link or a pending insertion or deletion.
  std::optional<std::string> link = std::move(props.link);
  const std::optional<std::uint32_t> ins = props.ins;
  const std::optional<std::uint32_t> del = props.del;
  props = std::move(change.old);
  props.link = std::move(link);
  props.ins = ins;
  props.del = del;
}

void clear_marks_and_resolve(doc::CharProps& props, bool accept) {
  // Clearing the marks first means that a reject carries empty marks over, rather than whatever
  // the stored formatting holds.
  props.ins.reset();
  props.del.reset();
  resolve_char_change(props, accept);
}

void resolve_para_change(doc::ParaProps& props, bool accept) {
  // The numbering change is dropped whether accepting or rejecting, and even when there is no
  // formatting change to resolve.
  props.numChange.reset();
  if (!props.fmtChange) return;
  doc::PropChange<doc::ParaProps> change = std::move(*props.fmtChange);
  props.fmtChange.reset();
  if (!accept) props = std::move(change.old);
}

void resolve_section_change(doc::SectionProps& props, bool accept) {
  if (!props.fmtChange) return;
  doc::PropChange<doc::SectionProps> change = std::move(*props.fmtChange);
  props.fmtChange.reset();
  if (accept) return;
  // Rejecting restores the section's layout but keeps the headers and footers it has now.
  doc::HeaderSet headers = std::move(props.headers);
  doc::HeaderSet footers = std::move(props.footers);
  props = std::move(change.old);
  props.headers = std::move(headers);
  props.footers = std::move(footers);
}

namespace {

template <class Props>
void resolve_whole(Props& props, bool accept) {
  // Replaces the whole record on reject, so a caller with fields to preserve, as
  // resolve_row_change has, must save them beforehand.
  if (!props.fmtChange) return;
  doc::PropChange<Props> change = std::move(*props.fmtChange);
  props.fmtChange.reset();
  if (!accept) props = std::move(change.old);
}

}  // namespace

void resolve_table_change(doc::Table& table, bool accept) { resolve_whole(table.props, accept); }
void resolve_row_change(doc::Row& row, bool accept) {
  // The row's own insertion or deletion is not formatting: it stays.
  const std::optional<std::uint32_t> ins = row.props.ins;
  const std::optional<std::uint32_t> del = row.props.del;
  resolve_whole(row.props, accept);
  row.props.ins = ins;
  row.props.del = del;
}
void resolve_cell_change(doc::Cell& cell, bool accept) { resolve_whole(cell.props, accept); }

bool ChangeFilter::takes(doc::RevisionKind kind, std::uint32_t revision) const {
  // An unset rev matches every revision. A set one narrows the choice further, and the flag for
  // the kind must still allow it.
  if (rev && *rev != revision) return false;
  switch (kind) {
    case doc::RevisionKind::Insert:
      return insertions;
    case doc::RevisionKind::Delete:
      return deletions;
    case doc::RevisionKind::Format:
      return formatting;
  }
  return false;
}

namespace {

template <class Props>
bool takes_change(const ChangeFilter& filter, const Props& props) {
  return props.fmtChange && filter.takes(doc::RevisionKind::Format, props.fmtChange->rev);
}

}  // namespace

// Resolves section, table, row and cell changes that the filter takes, going into nested tables
// through the cells. Run and paragraph formatting is not touched here; resolve_char_change and
// resolve_para_change handle those.
void resolve_block_changes(doc::Blocks& blocks, bool accept, std::size_t depth, const ChangeFilter& filter) {
  if (depth > kMaxDepth) return;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!blocks[i]) continue;
    if (const doc::Paragraph* p = blocks[i]->para()) {
      // Tested on the shared block, so paragraphs without a matching section change are not made
      // mutable.
      if (!p->section || !takes_change(filter, *p->section)) continue;
      doc::Paragraph& para = *blocks.make_mut(i).para();
      resolve_section_change(*para.section, accept);
      para.touch();
    } else if (blocks[i]->is_table()) {
      doc::Table& table = *blocks.make_mut(i).table();
      if (takes_change(filter, table.props)) resolve_table_change(table, accept);
      for (doc::Row& row : table.rows) {
        if (takes_change(filter, row.props)) resolve_row_change(row, accept);
        for (doc::Cell& cell : row.cells) {
          if (takes_change(filter, cell.props)) resolve_cell_change(cell, accept);
          // Cells are entered even when the filter took nothing from the table itself, since a
          // nested table may hold a matching change.
          resolve_block_changes(cell.blocks, accept, depth + 1, filter);
        }
      }
    }
  }
}

}  // namespace commands::fmt_revisions
