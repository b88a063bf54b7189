// The agent queries: the document's structure, a story's text, one paragraph, the selection
// and the layout as JSON, and the replacement of the whole body text.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "doc/block.h"
#include "doc/enum_names.h"
#include "doc/paths.h"
#include "doc/table.h"
#include "doc/walk.h"
#include "commands/file/file.h"
#include "commands/command_kit_format.h"
#include "commands/command_kit_text.h"
#include "engine/io.h"
#include "engine/json/decode.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_document.h"
#include "engine/json/doc_objects.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_section.h"
#include "layout/query/caret.h"
#include "layout/query/pages.h"

namespace commands::file {
namespace {

// Turns the session's document, selection and layout into JSON replies, and lets one command swap
// the body text. The helpers each build one JSON value from model objects; the handlers read their
// parameters, call the helpers and assemble the reply. Long documents are served in windows of
// blocks and parts, and the reply gives the index where the next window starts. Page data comes
// from the session's shared layout, and turns to zero, null or an empty list when there is none.
// Replacing the body text is the one handler here that assigns to the document.
constexpr std::size_t kMaxBlocks = 2000;
constexpr std::size_t kMaxParts = 200;
constexpr std::size_t kMaxRuns = 50;
constexpr std::uint32_t kMaxSpan = 63;

// Takes off a single line feed, so a text that ends in an empty line keeps that line: "a\n\n"
// becomes "a\n". Empty text comes back as it is.
std::string without_final_line_feed(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The plain text of the selected range.
std::string selection_text(const Session& s) {
  // The range is copied into a fragment first, so blocks that the selection covers in part are
  // written with just their selected content.
  const doc::Fragment fragment = s.doc.copy_range(s.selection.anchor, s.selection.focus);
  std::string text;
  for (const doc::Block& b : fragment.blocks) doc::write_block_text(b, text, 0);
  return without_final_line_feed(std::move(text));
}

// Describes one paragraph for inspect. Members that would say nothing are left out instead of
// being sent as empty values, so a reader has to take a missing "list", "props", "runs", "objects"
// or "sectionBreak" as "none".
base::Json paragraph_summary(const doc::Paragraph& p, std::size_t index, bool with_text) {
  base::Json out = base::Json::object();
  out["index"] = base::json_u64(index);
  out["type"] = "paragraph";
  out["style"] = p.props.style ? *p.props.style : std::string("Normal");
  out["len"] = base::json_u64(p.text.size());
  if (with_text) out["text"] = p.plain_text();
  // Numbering with num 0 counts as no list, so such a paragraph gets no "list" member even though
  // the property is present.
  if (p.props.numbering && p.props.numbering->num != 0) {
    base::Json list = base::Json::object();
    list["level"] = base::json_u64(p.props.numbering->level);
    list["num"] = base::json_u64(p.props.numbering->num);
    out["list"] = std::move(list);
  }
  if (!p.props.is_default()) out["props"] = json::to_value_para_props(p.props);
  base::Json runs = base::Json::array();
  std::uint64_t start = 0;
  // Run offsets are running sums of the lengths, so runs with default formatting must still move
  // `start` on although they aren't listed. A plain run of 5 followed by a bold run of 3 gives one
  // entry, with start 5 and end 8.
  for (const doc::Run& run : p.runs) {
    const std::uint64_t end = start + run.len;
    if (!run.props.is_default()) {
      base::Json r = base::Json::object();
      r["start"] = base::json_u64(start);
      r["end"] = base::json_u64(end);
      r["props"] = json::to_value_char_props(run.props);
      runs.push_back(std::move(r));
      // The cap counts listed runs, not the runs passed over. Stopping here is harmless to the
      // offsets, since nothing reads `start` after the loop.
      if (runs.size() >= kMaxRuns) break;
    }
    start = end;
  }
  if (!runs.empty()) out["runs"] = std::move(runs);
  if (!p.objects.empty()) out["objects"] = json::to_value_vec_inline_object(p.objects);
  if (p.section) out["sectionBreak"] = true;
  return out;
}

// The column count is the larger of the grid's size and the widest row, where a row's width is the
// sum of its cell spans. A grid of 2 with a row of spans 1 and 2 therefore reports 3 columns,
// while that row's "cells" entry holds two texts.
base::Json table_summary(const doc::Table& t, std::size_t index) {
  std::uint64_t cols = t.grid.size();
  base::Json cells = base::Json::array();
  for (const doc::Row& row : t.rows) {
    std::uint64_t sum = 0;
    base::Json texts = base::Json::array();
    for (const doc::Cell& cell : row.cells) {
      // A span of 0 counts as one column, and a span above kMaxSpan counts as kMaxSpan, so one odd
      // cell can't blow up the sum.
      sum += std::clamp<std::uint32_t>(cell.props.span, 1, kMaxSpan);
      texts.push_back(cell_text(cell));
    }
    cols = std::max(cols, sum);
    cells.push_back(std::move(texts));
  }
  base::Json out = base::Json::object();
  out["index"] = base::json_u64(index);
  out["type"] = "table";
  out["rows"] = base::json_u64(t.rows.size());
  out["cols"] = base::json_u64(cols);
  out["style"] = t.props.style ? base::Json(*t.props.style) : base::Json(nullptr);
  out["cells"] = std::move(cells);
  return out;
}

// Hands the shared layout back through `laid_out`, so the caller can go on querying the same
// layout that the summary describes. A returned summary means that `laid_out` is not null;
// layout() relies on this when it asks for the caret.
std::optional<layout::LayoutSummary> current_layout(Session& s, session::SharedLayout& laid_out) {
  laid_out = s.layout();
  if (!laid_out) return std::nullopt;
  return layout::summarize_layout(*laid_out);
}

base::Json optional_id(const std::optional<std::uint32_t>& id) {
  return id ? base::json_u64(*id) : base::Json(nullptr);
}

// The revision ids a paragraph's listed formatting names: its runs' and mark's insertions,
// deletions and formatting changes, its properties' formatting and numbering changes.
void note_revisions(const doc::Paragraph& p, std::set<std::uint32_t>& out) {
  // Insertion, deletion and formatting change are separate marks, and one run may carry all three,
  // so each is tested on its own. The paragraph mark goes through the same check as the runs,
  // because its character properties can hold revisions too.
  const auto of_chars = [&](const doc::CharProps& c) {
    if (c.ins) out.insert(*c.ins);
    if (c.del) out.insert(*c.del);
    if (c.fmtChange) out.insert(c.fmtChange->rev);
  };
  for (const doc::Run& run : p.runs) of_chars(run.props);
  of_chars(p.mark);
  if (p.props.fmtChange) out.insert(p.props.fmtChange->rev);
  if (p.props.numChange) out.insert(p.props.numChange->rev);
}

// {"author", "date", "id", "kind"} of each revision record named, in id order; ids past the
// document's list are left out.
base::Json revisions_json(const doc::Document& d, const std::set<std::uint32_t>& ids) {
  base::Json out = base::Json::array();
  for (const std::uint32_t id : ids) {
    // An id is an index into the revision list, so one past the end has to be skipped before the
    // element is read.
    if (id >= d.revisions.size()) continue;
    const doc::Revision& r = d.revisions[id];
    out.push_back(base::Json{{"author", r.author},
                             {"date", r.date},
                             {"id", base::json_u64(id)},
                             {"kind", std::string(doc::EnumNames<doc::RevisionKind>::names[static_cast<std::size_t>(r.kind)])}});
  }
  return out;
}

// A whole number member not below 0, or the fallback.
std::uint64_t whole_member(const base::Json& params, std::string_view key, std::uint64_t fallback) {
  // Integers below 0 become 0, whereas a negative or non-numeric value of another kind gives the
  // fallback. Fractions are cut off, so 2.9 reads as 2. The bound of 1e18 keeps the cast from
  // double within the range of the integer type, and NaN fails the comparison with 0.
  const base::Json* v = param(params, key);
  if (v == nullptr) return fallback;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer()) return static_cast<std::uint64_t>(std::max<std::int64_t>(v->get<std::int64_t>(), 0));
  if (v->is_number_float() && v->get<double>() >= 0 && v->get<double>() < 1e18) {
    return static_cast<std::uint64_t>(v->get<double>());
  }
  return fallback;
}

}  // namespace

// Builds the whole overview of the document in one reply. A caller pages through a long body by
// sending "nextBlock" back as "offset" until "more" is false, and does the same with "nextPart"
// and "partOffset".
Reply inspect(Session& s, const base::Json& params) {
  const base::Json* text_param = param(params, "text");
  // The text is dropped only for an explicit boolean false; a missing value or one of another type
  // keeps it. The switch affects paragraphs, and table summaries list their cell texts either way.
  const bool with_text = !(text_param != nullptr && text_param->is_boolean() && !text_param->get<bool>());

  // A window of at most kMaxBlocks body blocks: "offset" is the first, "limit" the count.
  const std::size_t total = s.doc.body.size();
  // An offset past the end is pulled back to the block count, which gives an empty window and not
  // an error. With 5000 blocks, offset 4500 and limit 1000, `listed` is 5000, so 500 blocks are
  // visited and "more" is false.
  const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(whole_member(params, "offset", 0), total));
  // The lower bound of 1 makes each window advance, so a caller that follows "nextBlock" with a
  // limit of 0 still reaches the end.
  const std::size_t count =
      static_cast<std::size_t>(std::clamp<std::uint64_t>(whole_member(params, "limit", kMaxBlocks), 1, kMaxBlocks));
  const std::size_t listed = std::min(total, first + count);
  base::Json blocks = base::Json::array();
  std::set<std::uint32_t> revisions;
  for (std::size_t i = first; i < listed; ++i) {
    const doc::BlockPtr& b = s.doc.body[i];
    // Empty slots and other kinds of block are passed over, yet "index" remains the position in
    // the body. The list may therefore hold fewer entries than the window has blocks, and its
    // indices may have gaps.
    if (!b) continue;
    if (const doc::Paragraph* p = b->para()) {
      blocks.push_back(paragraph_summary(*p, i, with_text));
      note_revisions(*p, revisions);
    } else if (const doc::Table* t = b->table()) {
      blocks.push_back(table_summary(*t, i));
    }
  }

  session::SharedLayout laid_out;
  const std::optional<layout::LayoutSummary> summary = current_layout(s, laid_out);

  // A window of at most kMaxParts parts in id order: "partOffset" is the first, "partLimit"
  // the count.
  const std::size_t total_parts = s.doc.parts.size();
  const std::size_t first_part =
      static_cast<std::size_t>(std::min<std::uint64_t>(whole_member(params, "partOffset", 0), total_parts));
  const std::size_t part_count =
      static_cast<std::size_t>(std::clamp<std::uint64_t>(whole_member(params, "partLimit", kMaxParts), 1, kMaxParts));
  const std::size_t parts_listed = std::min(total_parts, first_part + part_count);
  base::Json parts = base::Json::array();
  // The parts are reached by iterator, so the iterator and `i` must move together. `first_part` is
  // at most the number of parts, so the furthest starting point is end(), where the loop doesn't
  // run.
  auto part = std::next(s.doc.parts.begin(), static_cast<std::ptrdiff_t>(first_part));
  for (std::size_t i = first_part; i < parts_listed; ++i, ++part) {
    base::Json entry = base::Json::object();
    entry["id"] = base::json_u64(part->first);
    entry["kind"] = json::to_value_part_kind(part->second.kind);
    entry["text"] = s.doc.story_text(doc::StoryRef::of_part(part->first));
    parts.push_back(std::move(entry));
  }

  base::Json sections = base::Json::array();
  for (const doc::SectionEntry& e : s.doc.sections()) {
    base::Json entry = base::Json::object();
    entry["endBlock"] = base::json_u64(e.block);
    entry["props"] = json::to_value_section_props(e.props);
    sections.push_back(std::move(entry));
  }

  base::Json selection = selection_reply(s);
  selection["text"] = selection_text(s);

  base::Json reply = base::Json::object();
  reply["totalBlocks"] = base::json_u64(total);
  reply["blocks"] = std::move(blocks);
  reply["more"] = listed < total;
  reply["nextBlock"] = listed < total ? base::json_u64(listed) : base::Json(nullptr);
  reply["canRedo"] = !s.history.redo_stack.empty();
  reply["canUndo"] = !s.history.undo_stack.empty();
  reply["comments"] = base::json_u64(s.doc.comments.size());
  reply["pages"] = base::json_u64(summary ? summary->pages.size() : 0);
  reply["parts"] = std::move(parts);
  reply["totalParts"] = base::json_u64(total_parts);
  reply["moreParts"] = parts_listed < total_parts;
  reply["nextPart"] = parts_listed < total_parts ? base::json_u64(parts_listed) : base::Json(nullptr);
  // The set was filled from the paragraphs of this window, so the records belong to these blocks
  // and not to the whole document.
  reply["revisions"] = revisions_json(s.doc, revisions);
  reply["properties"] = json::to_value_core_props(s.doc.core);
  reply["sections"] = std::move(sections);
  reply["selection"] = std::move(selection);
  reply["trackChanges"] = s.doc.settings.trackChanges;
  reply["words"] = base::json_u64(s.doc.word_count());
  return reply;
}

Reply text(Session& s, const base::Json& params) {
  base::Json reply = base::Json::object();
  const doc::StoryRef story = story_param(s, params);
  // With "labels", each list item's label as the document shows it, as a text file has it.
  reply["text"] = optional_bool(params, "labels").value_or(false) ? io::plain_text(s.doc, story) : s.doc.story_text(story);
  return reply;
}

Reply paragraph(Session& s, const base::Json& params) {
  // Without "path" the first block of the story is meant, given by the path {0}.
  doc::Path path{0};
  if (const base::Json* v = param(params, "path")) {
    auto read = json::from_value(*v, json::list(json::u32));
    if (!read) return fail(CommandError::bad_params(read.error().display()));
    path = std::move(*read);
  }
  const doc::StoryRef story = story_param(s, params);
  const doc::Paragraph* p = s.doc.para_at(story, path);
  // The path comes from the caller and may point past the end or at something that isn't a
  // paragraph, so the null check has to come before both uses of `p`.
  if (p == nullptr) return fail(CommandError::bad_params("no paragraph there"));
  base::Json reply = base::Json::object();
  reply["paragraph"] = json::to_value_paragraph(*p);
  // "paragraph" holds what is set on the paragraph itself; "resolved" adds the format that results
  // once the styles are applied.
  reply["resolved"] = json::to_value_effective_para_format(s.doc.styles.resolve_para(p->props));
  return reply;
}

Reply selection(Session& s, const base::Json&) {
  base::Json reply = selection_reply(s);
  reply["text"] = selection_text(s);
  reply["format"] = format::selection_formatting(s);
  return reply;
}

Reply layout(Session& s, const base::Json&) {
  session::SharedLayout laid_out;
  const std::optional<layout::LayoutSummary> summary = current_layout(s, laid_out);
  base::Json pages = base::Json::array();
  // Caret and time start as null and are filled in only if there is a layout. The caret also stays
  // null when the layout finds no place for the selection's focus.
  base::Json caret = nullptr;
  base::Json ms = nullptr;
  if (summary) {
    for (const layout::PageInfo& page : summary->pages) {
      base::Json entry = base::Json::object();
      entry["firstBlock"] = base::json_u64(page.first_block);
      entry["footer"] = optional_id(page.footer);
      entry["h"] = base::json_f32(page.height);
      entry["header"] = optional_id(page.header);
      entry["lines"] = base::json_u64(page.lines);
      entry["number"] = base::json_u64(page.number);
      entry["section"] = base::json_u64(page.section);
      entry["w"] = base::json_f32(page.width);
      pages.push_back(std::move(entry));
    }
    ms = base::json_f64(summary->ms);
    if (const std::optional<layout::CaretRect> box = laid_out->caret_at(s.selection.focus, 0)) {
      caret = base::Json::object();
      caret["h"] = base::json_f32(box->height);
      caret["page"] = base::json_u64(box->page);
      caret["x"] = base::json_f32(box->x);
      caret["y"] = base::json_f32(box->y);
    }
  }
  base::Json reply = base::Json::object();
  reply["pages"] = std::move(pages);
  reply["caret"] = std::move(caret);
  reply["ms"] = std::move(ms);
  return reply;
}

Reply set_text(Session& s, const base::Json& params) {
  const base::Json* v = param(params, "text");
  if (v == nullptr || !v->is_string()) return fail(CommandError::bad_params("`text` (string) is required"));
  // Only the body of the new document is taken over. Styles, parts, comments and settings of the
  // session's document stay as they are.
  doc::Document made = doc::Document::from_text(v->get_ref<const std::string&>());
  s.doc.body = std::move(made.body);
  // Must follow the new body, because the old selection may point at paragraphs that are gone; the
  // caret goes to the start of the body.
  s.selection = Selection::caret(s.doc.story_start(doc::StoryRef::body()));
  return selection_reply(s);
}

}  // namespace commands::file
