// Block lists and tables, and the table of contents of the body.
#include "docx/write/blocks.h"

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "doc/document.h"
#include "docx/write/revisions.h"
#include "docx/write/table_props.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

constexpr std::string_view kTocOpen =
    R"(<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Table of Contents"/>)"
    R"(<w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent>)";
constexpr std::string_view kTocClose = "</w:sdtContent></w:sdt>";
// Width in points for a column that a row reaches but the stored grid does not list.
constexpr float kDefaultColumnWidth = 72;

// Only a field with an empty result counts, as its entries then stand in the paragraphs after it.
// A field with a caption switch is passed over, so a list of captions is not taken for the
// contents.
bool holds_toc_field(const doc::Paragraph& p) {
  for (const doc::InlineObject& o : p.objects) {
    const auto* f = o.get_if<doc::InlineObject::Field>();
    if (f && f->result.empty() && doc::is_toc_instruction(f->instr) && !doc::has_caption_switch(f->instr)) return true;
  }
  return false;
}

// An entry paragraph: its style's id begins with "TOC", or its name is one of "TOC 1" to
// "TOC 9" (files in other languages give the built-in styles ids of their own).
bool is_toc_entry(const doc::Block& b, const doc::StyleSheet& styles) {
  const doc::Paragraph* p = b.para();
  if (!p || p->section || !p->props.style) return false;
  const std::string& style = *p->props.style;
  if (style.starts_with("TOC")) return style != "TOCHeading";
  const doc::Style* s = styles.get(style);
  return s && s->name.size() == 5 && s->name.starts_with("TOC ") && s->name[4] >= '1' && s->name[4] <= '9';
}

// Takes the larger of the stored grid and the widest row, so no row reaches past the w:tblGrid
// unless the cap cuts it. A grid of 2 and a row with gridBefore 1 and spans 1 and 2 give 4. The
// sums are 64-bit so that large spans do not wrap round, and a table with no grid and no spans
// still gets one column.
std::size_t grid_columns(const doc::Table& t) {
  std::uint64_t widest = 0;
  for (const doc::Row& row : t.rows) {
    std::uint64_t width = row.props.gridBefore.value_or(0);
    for (const doc::Cell& cell : row.cells) width += cell.props.effective_span();
    widest = std::max(widest, width);
  }
  const std::uint64_t n = std::max<std::uint64_t>(t.grid.size(), widest);
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(n, 1, kMaxGridColumns));
}

float column_width(const doc::Table& t, std::size_t i) {
  return i < t.grid.size() ? t.grid[i] : kDefaultColumnWidth;
}

FreeColumns columns_between(const doc::Table& t, std::size_t from, std::size_t to) {
  FreeColumns free;
  for (std::size_t i = from; i < to; ++i) {
    ++free.columns;
    free.width += column_width(t, i);
  }
  return free;
}

// The grid columns the row's file left free before its first cell and after its last, as far
// as the grid still has them after its cells.
std::pair<FreeColumns, FreeColumns> free_columns(const doc::Table& t, const doc::Row& row, std::size_t columns) {
  // With 4 columns, gridBefore 1, one cell of span 2 and gridAfter 5, one column is free before,
  // the cells end at 3, and only column 3 is left free after. The clamps keep both ranges inside
  // the grid when a row claims more than it has.
  const std::size_t before = std::min<std::size_t>(row.props.gridBefore.value_or(0), columns);
  std::size_t used = before;
  for (const doc::Cell& cell : row.cells) used += cell.props.effective_span();
  const std::size_t after_from = std::min(used, columns);
  const std::size_t after_to = std::min(after_from + row.props.gridAfter.value_or(0), columns);
  return {columns_between(t, 0, before), columns_between(t, after_from, after_to)};
}

void write_table(WriteContext& ctx, std::string& out, const doc::Table& t, Relationships& rels,
                 std::uint32_t depth) {
  const bool any_cells = std::any_of(t.rows.begin(), t.rows.end(),
                                     [](const doc::Row& r) { return !r.cells.empty(); });
  // A table without a single cell writes nothing at all, not even its properties.
  if (!any_cells) return;
  xml::open_tag(out, "w:tbl");
  if (t.props.fmtChange) {
    const ChangeAttrs change = change_attrs(ctx, t.props.fmtChange->rev);
    write_tblpr(out, t.props, change.attrs());
  } else {
    write_tblpr(out, t.props);
  }
  xml::open_tag(out, "w:tblGrid");
  const std::size_t columns = grid_columns(t);
  for (std::size_t i = 0; i < columns; ++i) {
    xml::empty_tag(out, "w:gridCol", {{"w:w", twips(column_width(t, i), 0, 14400)}});
  }
  xml::close_tag(out, "w:tblGrid");
  for (const doc::Row& row : t.rows) {
    if (row.cells.empty()) continue;
    xml::open_tag(out, "w:tr");
    const auto [before, after] = free_columns(t, row, columns);
    // The row's revision marks are gathered in a string of their own because they belong inside
    // the row properties, which write_trpr writes as one piece.
    std::string marks;
    write_mark_revisions(ctx, marks, row_revisions(ctx.document, row.props));
    if (row.props.fmtChange) {
      const ChangeAttrs change = change_attrs(ctx, row.props.fmtChange->rev);
      write_trpr(out, row.props, change.attrs(), before, after, marks);
    } else {
      write_trpr(out, row.props, {}, before, after, marks);
    }
    for (const doc::Cell& cell : row.cells) {
      xml::open_tag(out, "w:tc");
      if (cell.props.fmtChange) {
        const ChangeAttrs change = change_attrs(ctx, cell.props.fmtChange->rev);
        write_tcpr(out, cell.props, change.attrs());
      } else {
        write_tcpr(out, cell.props);
      }
      // The cell's list is never top level, so a contents field inside a cell gets no content
      // control, and the raised depth makes even a cell that ends with a table close with a
      // paragraph.
      write_blocks(ctx, out, cell.blocks, rels, false, depth + 1);
      xml::close_tag(out, "w:tc");
    }
    xml::close_tag(out, "w:tr");
  }
  xml::close_tag(out, "w:tbl");
}

}  // namespace

// The first paragraph with such a field decides: if no entry follows it directly, the search ends
// and later fields are not tried. A field at 3 with entries at 4 to 6 gives field 3 and last 6. A
// null block ends the run of entries.
std::optional<TocRange> find_toc(const doc::Blocks& blocks, const doc::StyleSheet& styles) {
  for (std::size_t s = 0; s < blocks.size(); ++s) {
    const doc::Paragraph* p = blocks[s] ? blocks[s]->para() : nullptr;
    if (!p || p->section || !holds_toc_field(*p)) continue;
    std::size_t last = s;
    while (last + 1 < blocks.size() && blocks[last + 1] && is_toc_entry(*blocks[last + 1], styles)) ++last;
    if (last == s) return std::nullopt;
    return TocRange{s, last, is_toc_entry(*blocks[s], styles)};
  }
  return std::nullopt;
}

void write_blocks(WriteContext& ctx, std::string& out, const doc::Blocks& blocks,
                  Relationships& rels, bool top_level, std::uint32_t depth) {
  // One empty paragraph stands in for everything below the limit, which keeps the enclosing cell
  // valid and bounds the recursion through write_table.
  if (depth > kMaxBlockDepth) {
    out.append("<w:p/>");
    return;
  }
  const std::optional<TocRange> found = top_level ? find_toc(blocks, ctx.document.styles) : std::nullopt;
  const bool toc = found.has_value();
  const std::size_t toc_field = toc ? found->field : 0;
  const std::size_t toc_last = toc ? found->last : 0;
  bool held = false;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (toc && i == toc_field) {
      out.append(kTocOpen);
      ctx.in_toc = true;
      ctx.toc_field_in_entry = found->field_in_entry;
    }
    if (toc) {
      // The field opens in the first paragraph after its own and closes in the last entry; with a
      // single entry both flags are set for the same paragraph.
      ctx.toc_field_begin = i == toc_field + 1 && held;
      ctx.toc_field_end = i == toc_last && held;
    }
    if (const doc::Block* b = blocks[i].get()) {
      if (const doc::Paragraph* p = b->para())
        write_paragraph(ctx, out, *p, rels, top_level, depth);
      else if (const doc::Table* t = b->table())
        write_table(ctx, out, *t, rels, depth);
    }
    if (toc && i == toc_field) {
      ctx.in_toc = false;
      ctx.toc_field_in_entry = false;
      // This can be known only once the field's paragraph is written: the field is either waiting
      // in pending_toc_field or already begun in that paragraph. If neither holds, no entry is
      // told to begin or end it.
      held = ctx.pending_toc_field.has_value() || std::exchange(ctx.toc_field_open, false);
    }
    if (toc && i == toc_last) out.append(kTocClose);
  }
  if (toc) {
    ctx.toc_field_begin = false;
    ctx.toc_field_end = false;
  }
  // The body, table cells and text boxes end with a paragraph; a header, footer, note or
  // comment that ends with a table stays so, since a paragraph after it would take room.
  const bool ends_with_table = !blocks.empty() && (!blocks.back() || blocks.back()->is_table());
  // A null last block wrote nothing, so it is treated like a table. An empty list gets a paragraph
  // in every kind of story.
  if (blocks.empty() || (ends_with_table && (top_level || depth > 0))) out.append("<w:p/>");
}

}  // namespace docx::write
