// Block lists: paragraphs and headings with their automatic styles, runs of list items as
// nested text:list elements, paragraphs joined by a tracked deletion of the marks between
// them, the table of contents as an index, and the body's sections.
#include "odt/write_body.h"

#include <map>
#include <span>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/table_fit.h"
#include "docx/write/blocks.h"
#include "odt/write_lists.h"
#include "odt/write_marks.h"
#include "odt/write_pages.h"
#include "odt/write_props.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

// Limit on ctx.depth, which write_blocks raises for each block list nested in another. It bounds
// the recursion for deeply nested content.
constexpr std::uint32_t kMaxDepth = 24;

// Whether a mark's revision is written as an insertion or deletion. No index gives false, and so
// does an index whose revision is of kind Format. An index past the end of the list counts as
// written: index 7 with three revisions gives true.
bool revision_written(const doc::Document& d, const std::optional<std::uint32_t>& rev) {
  if (!rev) return false;
  return *rev >= d.revisions.size() || d.revisions[*rev].kind != doc::RevisionKind::Format;
}

// A paragraph cut at its page and column breaks: the pieces before a break end with it.
struct Piece {
  doc::Paragraph paragraph;
  std::string_view break_after;  // "page", "column" or empty
};

// In one pass over the text, its runs and its objects: each piece takes the runs and objects
// of its stretch of the text; the last one the paragraph's section break.
std::vector<Piece> split_at_breaks(const doc::Paragraph& p) {
  std::vector<Piece> out;
  const std::string_view text = p.text;
  std::vector<std::size_t> breaks;
  for (std::size_t at = text.find_first_of("\f\x0E"); at != std::string_view::npos; at = text.find_first_of("\f\x0E", at + 1))
    breaks.push_back(at);
  // An empty result means there was nothing to cut; otherwise at least one piece comes back.
  if (breaks.empty()) return out;
  std::size_t run = 0;
  std::size_t run_start = 0;
  std::size_t object = 0;
  std::size_t from = 0;
  for (std::size_t k = 0; k <= breaks.size(); ++k) {
    const std::size_t to = k < breaks.size() ? breaks[k] : text.size();
    Piece piece;
    // Every piece repeats the paragraph's properties and mark, so each is formatted like the
    // whole. The section is left out here and goes to the last piece only.
    piece.paragraph.props = p.props;
    piece.paragraph.mark = p.mark;
    piece.paragraph.text = std::string(text.substr(from, to - from));
    if (k < breaks.size()) piece.break_after = text[to] == '\f' ? "page" : "column";
    // The runs over [from, to), cut at its ends.
    while (run < p.runs.size() && run_start + p.runs[run].len <= from) run_start += p.runs[run++].len;
    // For "ab\fcd" with runs of 2 and 3 bytes, the pieces are [0,2) and [3,5). The second run
    // covers [2,5) and is cut to a = 3, b = 5, a run of 2; the break byte belongs to no piece. run
    // itself does not move here, because a run can reach into the next piece.
    for (std::size_t r = run, r_start = run_start; r < p.runs.size() && r_start < to; r_start += p.runs[r++].len) {
      const std::size_t a = std::max(from, r_start);
      const std::size_t b = std::min<std::size_t>(to, r_start + p.runs[r].len);
      if (b > a) piece.paragraph.runs.push_back(doc::Run{b - a, p.runs[r].props});
    }
    // The n-th placeholder in the text stands for the n-th object, so object keeps counting across
    // the pieces. Placeholders beyond the object list get none.
    for (std::size_t at = piece.paragraph.text.find(doc::kObjectPlaceholder); at != std::string::npos;
         at = piece.paragraph.text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size())) {
      if (object < p.objects.size()) piece.paragraph.objects.push_back(p.objects[object]);
      ++object;
    }
    out.push_back(std::move(piece));
    from = to + 1;
  }
  // "ab\f" gives "ab" with a page break after it and an empty rest, which is dropped so that no
  // extra paragraph appears. One break already makes two pieces, so one is left to take the
  // section.
  if (out.back().paragraph.text.empty()) {
    // A break at the end: the paragraph's mark stays before it.
    out.pop_back();
  }
  out.back().paragraph.section = p.section;
  return out;
}

// The named paragraph style of a paragraph: its own, else "Normal"; none when the sheet has
// neither.
const doc::Style* named_style(const WriteContext& ctx, const doc::Paragraph& p) {
  if (p.props.style) {
    // An id that is unknown, or that names a style of another kind, is treated as if the paragraph
    // named none.
    const doc::Style* s = ctx.styles.get(*p.props.style);
    if (s && s->kind == doc::StyleKind::Paragraph) return s;
  }
  const doc::Style* normal = ctx.styles.get("Normal");
  return normal && normal->kind == doc::StyleKind::Paragraph ? normal : nullptr;
}

// What a paragraph's element says of its own formatting.
struct ParagraphLook {
  std::string style;        // the element's text:style-name; empty: none
  std::string named_style;  // its named style's name
  std::optional<int> outline;
};

// What a paragraph's surroundings ask of its style, beyond its own properties. These values can
// force an automatic style on a paragraph that has no formatting of its own.
struct LookRequest {
  const PageStart* start = nullptr;
  std::string_view break_after;
  bool line_numbers_off = false;
  std::optional<std::uint32_t> list;  // the list the paragraph is an item of
};

// Builds the look in layers: the named style becomes the parent, the paragraph's own properties
// and the request become attributes, and ctx.automatic gives the name for that combination.
// Calling it can therefore add an automatic style to ctx.
ParagraphLook paragraph_look(WriteContext& ctx, const doc::Paragraph& p, const Place& place, const LookRequest& request) {
  ParagraphLook look;
  const doc::Style* named = named_style(ctx, p);
  if (named) look.named_style = style_name(named->id);
  const doc::EffectiveParaFormat format = ctx.styles.resolve_para(p.props, place.table_para);
  // The model counts levels from 0 and the element from 1, so 0 becomes 1 and 8 becomes 9. A level
  // of 9 or more is body text. A comment holds no headings.
  if (format.outlineLevel && *format.outlineLevel < 9 && place.story != Story::comment) look.outline = *format.outlineLevel + 1;

  doc::ParaProps own = p.props.without_tracking();
  if (place.table_para) {
    // A table style's paragraph layer lies under the paragraph's style: with it, the style's
    // own properties are stated again over it. (Its character layer goes to the runs.)
    doc::ParaProps layered = *place.table_para;
    if (named) {
      for (const doc::Style* s : ctx.styles.style_chain(named->id))
        if (s->kind == doc::StyleKind::Paragraph) layered.overlay(s->para);
    }
    layered.overlay(own);
    own = std::move(layered);
  }
  // Where tabs are stated at all, the full resolved list is passed on, not just the stops stated
  // here. Where none are, nothing is passed and the parent style's stops hold.
  const bool tabs = own.tabs.has_value();
  // These three are expressed elsewhere: the style as the parent name, the numbering by the list
  // elements, the outline level on the heading element.
  own.style.reset();
  own.numbering.reset();
  own.outlineLevel.reset();
  ParagraphProperties properties = paragraph_properties(own, tabs ? std::optional(format.tabs) : std::nullopt);
  if (request.start && request.start->number) attr(properties.attributes, "style:page-number", std::to_string(*request.start->number));
  if (!request.break_after.empty()) attr(properties.attributes, "fo:break-after", request.break_after);
  // The section's setting is added only where the paragraph states nothing itself.
  if (request.line_numbers_off && !p.props.suppressLineNumbers) attr(properties.attributes, "text:number-lines", "false");
  std::string text;
  if (p.text.empty()) {
    // An empty paragraph's line is as its mark is formatted.
    text = text_attributes(layered_chr(ctx, p.mark, p.props.style, place));
  }
  // The model says when to suppress and the attribute when to hyphenate, so the value is inverted.
  if (p.props.suppressHyphens) attr(text, "fo:hyphenate", *p.props.suppressHyphens ? "false" : "true");
  const std::string content = style_content(properties, text);
  std::string attributes;
  if (named) attr(attributes, "style:parent-style-name", look.named_style);
  if (request.start && !request.start->master_page.empty())
    attr(attributes, "style:master-page-name", request.start->master_page);
  // An item names its list's style as well: other programs number a heading in a list only so.
  if (request.list) attr(attributes, "style:list-style-name", "L" + std::to_string(*request.list));
  // With nothing to add, the paragraph uses its named style directly. A list or a master page can
  // be stated only in a style, so either one needs an automatic style even when content is empty.
  // The parent name alone is no reason for one.
  if (content.empty() && !request.list && attributes.find("style:master-page-name") == std::string::npos) {
    look.style = look.named_style;
  } else {
    look.style = ctx.automatic->name(Family::paragraph, attributes, content);
  }
  return look;
}

// The index's source: the outline levels it takes and the look of its entries.
std::string toc_source(const WriteContext& ctx, std::string_view instr) {
  // "\o "1-3"": the outline levels the index takes; "\h": its entries link to the headings.
  int levels = 9;
  bool links = false;
  const std::size_t o = instr.find("\\o");
  if (o != std::string_view::npos) {
    const std::size_t dash = instr.find('-', o);
    // Only the digit after the dash counts: "1-3" gives 3. Without a switch, a dash or a digit
    // from 1 to 9, the index takes all nine levels.
    if (dash != std::string_view::npos && dash + 1 < instr.size() && instr[dash + 1] >= '1' && instr[dash + 1] <= '9')
      levels = instr[dash + 1] - '0';
  }
  if (instr.find("\\h") != std::string_view::npos) links = true;
  std::string out = "<text:table-of-content-source";
  attr(out, "text:outline-level", std::to_string(levels));
  attr(out, "text:use-index-marks", instr.find("\\f") != std::string_view::npos ? "true" : "false");
  out += "><text:index-title-template/>";
  // The index has ten levels and the TOC styles go to nine, so level 10 shares TOC9. A style the
  // sheet lacks is not named.
  for (int level = 1; level <= 10; ++level) {
    out += "<text:table-of-content-entry-template";
    attr(out, "text:outline-level", std::to_string(level));
    const std::string style = "TOC" + std::to_string(std::min(level, 9));
    if (ctx.styles.get(style)) attr(out, "text:style-name", style_name(style));
    out += ">";
    if (links) out += "<text:index-entry-link-start/>";
    out += R"(<text:index-entry-chapter/><text:index-entry-text/><text:index-entry-tab-stop style:type="right" style:leader-char="."/><text:index-entry-page-number/>)";
    if (links) out += "<text:index-entry-link-end/>";
    out += "</text:table-of-content-entry-template>";
  }
  out += "</text:table-of-content-source>";
  return out;
}

// Writes a range of one block list. It holds references only, so the context, the output, the
// blocks and the place must outlive it. The public fields are set before write is called; outside
// the body they keep their defaults.
class BlockWriter {
 public:
  BlockWriter(WriteContext& ctx, std::string& out, const doc::Blocks& blocks, const Place& place)
      : ctx_(ctx), out_(out), blocks_(blocks), place_(place) {}

  // Page starts by block index, null where no block can start a page style.
  const std::map<std::size_t, PageStart>* starts = nullptr;
  bool line_numbers_off = false;
  // The body's table of contents.
  std::optional<docx::write::TocRange> body_toc;

  // Walks [from, to) and hands each stretch to its writer: the table of contents, a table, a
  // single unit, or a run of list items. Each branch moves i past all the blocks it has written,
  // so a joined paragraph is not written twice.
  void write(std::size_t from, std::size_t to) {
    std::optional<docx::write::TocRange> toc = body_toc;
    // The index counts only if it lies wholly inside the range. With from 10 and to 20, one that
    // covers 18 to 20 is written as ordinary blocks, since its last block is outside.
    if (toc && (toc->field < from || toc->last >= to)) toc.reset();
    std::size_t i = from;
    while (i < to) {
      if (toc && i == toc->field) {
        write_toc(*toc);
        i = toc->last + 1;
        continue;
      }
      const doc::Block* block = blocks_[i].get();
      if (!block) {
        ++i;
        continue;
      }
      if (const doc::Table* table = block->table()) {
        write_table_block(*table, i);
        ++i;
        continue;
      }
      Unit unit = unit_at(i, to);
      if (!unit.item) {
        write_unit(unit, next_is_paragraph(unit.last + 1, to));
        i = unit.last + 1;
        continue;
      }
      std::vector<Unit> run{std::move(unit)};
      std::size_t next = run.back().last + 1;
      // A run gathers neighbouring items of one list, whatever their levels. It ends at the table
      // of contents, after a paragraph that closes a section, at a table or an empty slot, and at
      // a paragraph of another list or of none.
      while (next < to && !(toc && next == toc->field) && !ends_section(run.back().last)) {
        const doc::Block* b = blocks_[next].get();
        if (!b || !b->para()) break;
        Unit more = unit_at(next, to);
        if (!more.item || more.item->num != run.front().item->num) break;
        next = more.last + 1;
        run.push_back(std::move(more));
      }
      write_list_run(run, to);
      i = next;
    }
  }

 private:
  // Paragraphs [first, last] written as one: the marks between them are tracked deletions.
  struct Unit {
    std::size_t first = 0;
    std::size_t last = 0;
    std::optional<ListItem> item;
  };

  const doc::Paragraph* para(std::size_t i) const {
    return i < blocks_.size() && blocks_[i] ? blocks_[i]->para() : nullptr;
  }

  // Section breaks count in the body only; in other stories a paragraph's section is ignored here.
  bool ends_section(std::size_t i) const {
    const doc::Paragraph* p = para(i);
    return p && p->section && place_.story == Story::body;
  }

  bool next_is_paragraph(std::size_t i, std::size_t to) const { return i < to && para(i) != nullptr; }

  // Extends the unit for as long as the last paragraph's mark is a written deletion and another
  // paragraph follows in the range. A paragraph with a section break is not joined to the next,
  // and headers and footers join nothing, as they carry no tracked changes. The list item is that
  // of the first paragraph. Block i must be a paragraph.
  Unit unit_at(std::size_t i, std::size_t to) {
    Unit unit{i, i, std::nullopt};
    while (unit.last + 1 < to && para(unit.last + 1) && !para(unit.last)->section &&
           revision_written(ctx_.document, para(unit.last)->mark.del) && !ctx_.in_master)
      ++unit.last;
    unit.item = list_item_of(ctx_, *para(i), place_.table_para);
    return unit;
  }

  const PageStart* start_at(std::size_t i) const {
    if (!starts) return nullptr;
    const auto found = starts->find(i);
    return found == starts->end() ? nullptr : &found->second;
  }

  void write_table_block(const doc::Table& table, std::size_t i) {
    // At the depth limit, write_blocks would give just an empty paragraph, so the table is
    // flattened there too and its text is kept.
    if (place_.story == Story::comment || ctx_.depth >= kMaxDepth) {
      // A comment holds paragraphs only: a table gives its cells' paragraphs.
      doc::Blocks flat;
      doc::append_table_content(table, flat);
      BlockWriter inner(ctx_, out_, flat, place_);
      inner.write(0, flat.size());
      return;
    }
    const PageStart* start = start_at(i);
    write_table(ctx_, out_, table, place_, start ? std::string_view(start->master_page) : std::string_view());
  }

  void write_unit(const Unit& unit, bool next_paragraph) {
    // Read by write_paragraph for every piece of the unit. Setting it to none for a plain
    // paragraph keeps the previous item's list from carrying over.
    list_ = unit.item ? std::optional<std::uint32_t>(unit.item->num) : std::nullopt;
    const doc::Paragraph& first = *para(unit.first);
    if (unit.first == unit.last && first.text.find_first_of("\f\x0E") != std::string::npos) {
      std::vector<Piece> pieces = split_at_breaks(first);
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const doc::Paragraph* only[] = {&pieces[k].paragraph};
        // Only the first piece takes the page start and may be a heading; as headings, the later
        // ones would show up as extra entries in the outline. A piece with another after it always
        // has a next paragraph.
        write_paragraph(only, k == 0 ? start_at(unit.first) : nullptr, pieces[k].break_after,
                        k + 1 < pieces.size() || next_paragraph, k == 0);
      }
      return;
    }
    std::vector<const doc::Paragraph*> joined;
    for (std::size_t k = unit.first; k <= unit.last; ++k) joined.push_back(para(k));
    write_paragraph(joined, start_at(unit.first), {}, next_paragraph, true);
  }

  // Writes one element for all the joined paragraphs, with the look of the first. The order inside
  // is fixed: close a change left open by the previous paragraph, then this paragraph's own format
  // change around its runs, then open a change for an inserted mark.
  void write_paragraph(std::span<const doc::Paragraph* const> joined, const PageStart* start, std::string_view break_after,
                       bool next_paragraph, bool may_head) {
    const doc::Paragraph& p = *joined.front();
    const ParagraphLook look = paragraph_look(ctx_, p, place_, LookRequest{start, break_after, line_numbers_off, list_});
    const bool heading = look.outline.has_value() && may_head;
    out_ += heading ? "<text:h" : "<text:p";
    if (!look.style.empty()) attr(out_, "text:style-name", look.style);
    if (heading) attr(out_, "text:outline-level", std::to_string(*look.outline));
    // An empty paragraph has its mark's formatting in its own style already, from paragraph_look.
    if (!p.text.empty()) {
      float size = 11;
      const std::string marker = text_style(ctx_, p.mark, size);
      if (!marker.empty()) attr(out_, "loext:marker-style-name", marker);
    }
    out_ += ">";
    // Closes the insertion that the previous paragraph left open for its mark. The reset matters:
    // a second change-end with the same id would match no start.
    if (ctx_.pending_mark_insertion) {
      out_ += "<text:change-end";
      attr(out_, "text:change-id", *ctx_.pending_mark_insertion);
      out_ += "/>";
      ctx_.pending_mark_insertion.reset();
    }
    if (place_.story == Story::body && !ctx_.unmarked_comments.empty()) write_unmarked_comments(ctx_, out_);
    std::string format_change;
    if (p.props.fmtChange && !ctx_.in_master) {
      format_change = add_change(ctx_, doc::RevisionKind::Format, p.props.fmtChange->rev);
      out_ += "<text:change-start";
      attr(out_, "text:change-id", format_change);
      out_ += "/>";
    }
    for (std::size_t k = 0; k < joined.size(); ++k) {
      write_runs(ctx_, out_, *joined[k], place_, look.style);
      if (k + 1 == joined.size()) break;
      // The mark between this paragraph and the next, deleted: the two read as one.
      const std::string id = add_change(ctx_, doc::RevisionKind::Delete, *joined[k]->mark.del);
      // Taken straight after add_change, while the new entry is still the last one; the next
      // write_runs may add more.
      std::string& deleted = ctx_.changes.back().deleted;
      // Two empty paragraphs have one paragraph break between them, and that break is the deleted
      // content. Three joined paragraphs give two such changes.
      for (int n = 0; n < 2; ++n) {
        deleted += "<text:p";
        if (!look.style.empty()) attr(deleted, "text:style-name", look.style);
        deleted += "/>";
      }
      out_ += "<text:change";
      attr(out_, "text:change-id", id);
      out_ += "/>";
    }
    if (!format_change.empty()) {
      out_ += "<text:change-end";
      attr(out_, "text:change-id", format_change);
      out_ += "/>";
    }
    const doc::Paragraph& last = *joined.back();
    // Needs a next paragraph, since only its start can close the change. A mark that is also
    // deleted is not reported as inserted.
    if (next_paragraph && !ctx_.in_master && revision_written(ctx_.document, last.mark.ins) &&
        !revision_written(ctx_.document, last.mark.del)) {
      // An inserted mark: the change runs on to the start of the next paragraph.
      const std::string id = add_change(ctx_, doc::RevisionKind::Insert, *last.mark.ins);
      out_ += "<text:change-start";
      attr(out_, "text:change-id", id);
      out_ += "/>";
      ctx_.pending_mark_insertion = id;
    }
    out_ += heading ? "</text:h>" : "</text:p>";
  }

  // Turns the flat run into nested lists, with one stack entry per open list. Levels 0, 1, 0 open
  // a list and an item, then a list inside that still open item, then close the inner list and
  // start a second item in the outer one.
  void write_list_run(const std::vector<Unit>& run, std::size_t to) {
    struct Open {
      bool item_open = false;
    };
    std::vector<Open> stack;
    const std::string opening = list_attributes(ctx_, run.front().item->num);
    for (std::size_t u = 0; u < run.size(); ++u) {
      const Unit& unit = run[u];
      const std::size_t depth = static_cast<std::size_t>(unit.item->level) + 1;
      // Going up closes the deeper lists but leaves the item that holds them open; it is closed
      // below, when its successor starts.
      while (stack.size() > depth) {
        if (stack.back().item_open) out_ += "</text:list-item>";
        out_ += "</text:list>";
        stack.pop_back();
      }
      while (stack.size() < depth) {
        if (stack.empty()) {
          // Only the outermost list carries the attributes; the lists inside it take over its
          // style.
          out_ += "<text:list" + opening + ">";
        } else {
          // A list may stand only inside an item. A run that starts at level 2 therefore gets two
          // items without text around its first real one.
          if (!stack.back().item_open) {
            out_ += "<text:list-item>";
            stack.back().item_open = true;
          }
          out_ += "<text:list>";
        }
        stack.push_back({});
      }
      if (stack.back().item_open) out_ += "</text:list-item>";
      const std::optional<std::uint32_t> value = item_start_value(ctx_, *unit.item);
      out_ += "<text:list-item";
      if (value) attr(out_, "text:start-value", std::to_string(*value));
      out_ += ">";
      stack.back().item_open = true;
      write_unit(unit, next_is_paragraph(unit.last + 1, to));
    }
    while (!stack.empty()) {
      if (stack.back().item_open) out_ += "</text:list-item>";
      out_ += "</text:list>";
      stack.pop_back();
    }
  }

  // Writes the field's source description, then the paragraphs it covers as the index body.
  // toc.field must be a paragraph.
  void write_toc(const docx::write::TocRange& toc) {
    const doc::Paragraph& holder = *para(toc.field);
    std::string instr;
    for (const doc::InlineObject& object : holder.objects) {
      const auto* field = object.get_if<doc::InlineObject::Field>();
      // If the paragraph holds several such fields, the last one counts. With none, instr stays
      // empty and toc_source uses its defaults.
      if (field && doc::is_toc_instruction(field->instr)) instr = field->instr;
    }
    std::size_t entries = toc.field;
    if (!toc.field_in_entry) {
      // The paragraph that holds the field stands before the index.
      ctx_.in_toc = true;
      write_unit(Unit{toc.field, toc.field, std::nullopt}, true);
      ctx_.in_toc = false;
      entries = toc.field + 1;
    }
    out_ += "<text:table-of-content";
    attr(out_, "text:name", "Table of Contents" + std::to_string(++ctx_.indexes));
    attr(out_, "text:protected", "false");
    out_ += ">";
    out_ += toc_source(ctx_, instr);
    out_ += "<text:index-body>";
    const bool outer = ctx_.in_toc;
    ctx_.in_toc = true;
    // The inner write may start at toc.field again, when the field stands in the first entry. Were
    // body_toc still set, it would call write_toc once more without end.
    const std::optional<docx::write::TocRange> held = std::exchange(body_toc, std::nullopt);
    write(entries, toc.last + 1);
    body_toc = held;
    ctx_.in_toc = outer;
    out_ += "</text:index-body></text:table-of-content>";
  }

  WriteContext& ctx_;
  std::string& out_;
  const doc::Blocks& blocks_;
  const Place& place_;
  std::optional<std::uint32_t> list_;  // the list of the unit being written
};

}  // namespace

void write_blocks(WriteContext& ctx, std::string& out, const doc::Blocks& blocks, const Place& place) {
  // Reached for an empty list and past the depth limit alike: the enclosing element still gets a
  // paragraph, but at the limit the blocks themselves are not written.
  if (blocks.empty() || ctx.depth >= kMaxDepth) {
    out += "<text:p/>";
    return;
  }
  ++ctx.depth;
  BlockWriter writer(ctx, out, blocks, place);
  writer.write(0, blocks.size());
  --ctx.depth;
}

// Writes the body section by section with a new BlockWriter each, all on the same block list, so
// block indexes stay those of the whole body.
void write_body(WriteContext& ctx, std::string& out) {
  const doc::Document& d = ctx.document;
  if (d.body.empty()) {
    out += "<text:p/>";
    return;
  }
  const std::vector<SectionPlan> plan = plan_sections(ctx);
  const std::optional<docx::write::TocRange> toc = docx::write::find_toc(d.body, d.styles);
  const Place place{Story::body};
  std::size_t begin = 0;
  for (const SectionPlan& section : plan) {
    // last is inclusive, so a section with begin 0 and last 4 covers [0, 5). The end is held to
    // the body's size, and a section with no blocks left is skipped.
    const std::size_t end = std::min(section.last + 1, d.body.size());
    if (begin >= end) continue;
    std::map<std::size_t, PageStart> starts;
    // Only the section's first block can start its pages.
    if (section.start) starts.emplace(begin, *section.start);
    if (!section.columns_style.empty()) {
      out += "<text:section";
      attr(out, "text:style-name", section.columns_style);
      attr(out, "text:name", "Section" + std::to_string(++ctx.sections));
      out += ">";
    }
    BlockWriter writer(ctx, out, d.body, place);
    writer.starts = &starts;
    writer.line_numbers_off = section.line_numbers_off;
    // Every section is given the same range; write drops it where the index does not lie wholly
    // inside the section.
    writer.body_toc = toc;
    writer.write(begin, end);
    if (!section.columns_style.empty()) out += "</text:section>";
    begin = end;
  }
}

}  // namespace odt::write
