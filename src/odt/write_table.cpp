// Tables: the table's width, alignment and indent, its columns' widths, each row's height and
// whether it repeats or splits, and each cell's borders, fill, margins, alignment, direction
// and spans as the document's table style and its own properties give them, the style's text
// layers handed to the cell's paragraphs.
#include <algorithm>

#include "doc/document.h"
#include "layout/tables/style.h"
#include "odt/write_body.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

// One inch in points, for a column whose width neither the grid nor the table's width settles.
constexpr float kDefaultColumnWidth = 72;

// The grid may list fewer columns than the rows use, so the widest row counts as well, with its
// skipped columns before and after. A grid of 3 and a row that skips 1 and spans 2 and 1 give 4.
// The result stays between 1 and 1024, which bounds the loops and vectors built on it.
std::size_t grid_columns(const doc::Table& t) {
  std::uint64_t widest = 0;
  for (const doc::Row& row : t.rows) {
    std::uint64_t width = row.props.gridBefore.value_or(0) + row.props.gridAfter.value_or(0);
    for (const doc::Cell& cell : row.cells) width += cell.props.effective_span();
    widest = std::max(widest, width);
  }
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(std::max<std::uint64_t>(t.grid.size(), widest), 1, 1024));
}

std::vector<float> column_widths(const doc::Table& t, std::size_t columns) {
  std::vector<float> out(columns, 0);
  float known = 0;
  std::size_t unknown = 0;
  for (std::size_t i = 0; i < columns; ++i) {
    // A missing, zero, negative or huge grid width counts as unknown and stays 0, the mark the
    // last loop looks for.
    if (i < t.grid.size() && t.grid[i] > 0 && t.grid[i] < 1e5f) {
      out[i] = t.grid[i];
      known += out[i];
    } else {
      ++unknown;
    }
  }
  if (unknown > 0) {
    // The unknown columns share what the table's width leaves over. Grid widths 100, 0, 0 in a
    // 300pt table give 100 each; without a table width the total is 100 + 2 * 72 = 244, so each
    // gets 72.
    const float total = t.props.width && *t.props.width > known ? *t.props.width : known + unknown * kDefaultColumnWidth;
    // The floor of 6pt keeps columns from vanishing, at the price that the sum may exceed the
    // table's stated width.
    const float each = std::max(6.0f, (total - known) / static_cast<float>(unknown));
    for (float& w : out)
      if (w == 0) w = each;
  }
  return out;
}

std::string_view table_align(const doc::TableProps& props) {
  if (!props.align) return "left";
  switch (*props.align) {
    case doc::Align::Center: return "center";
    case doc::Align::Right: return "right";
    default: return "left";
  }
}

// An absent border is written as "none" rather than left out, so each cell style states all four
// sides.
std::string side(std::string_view name, const std::optional<doc::Border>& b) {
  std::string out;
  attr(out, "fo:border-" + std::string(name), b ? border(*b) : std::string("none"));
  return out;
}

std::string cell_style(WriteContext& ctx, const doc::CellProps& cell, const layout::CellBorders& borders,
                       const std::optional<doc::Rgb>& fill, const doc::CellMargins& margins) {
  // A cell's own margins replace the table's as a set, not side by side. The array order is top,
  // left, bottom, right.
  const doc::CellMargins m = cell.margins.value_or(margins);
  std::string out = "<style:table-cell-properties";
  attr(out, "fo:padding-top", pt(m[0]));
  attr(out, "fo:padding-left", pt(m[1]));
  attr(out, "fo:padding-bottom", pt(m[2]));
  attr(out, "fo:padding-right", pt(m[3]));
  out += side("top", borders.top) + side("left", borders.left) + side("bottom", borders.bottom) + side("right", borders.right);
  if (fill) attr(out, "fo:background-color", color(*fill));
  attr(out, "style:vertical-align", cell.valign == doc::VAlign::Center   ? "middle"
                                    : cell.valign == doc::VAlign::Bottom ? "bottom"
                                                                         : "top");
  if (cell.textDirection != doc::TextDirection::Horizontal) attr(out, "style:writing-mode", "tb-rl");
  if (cell.textDirection == doc::TextDirection::Up) attr(out, "style:direction", "ttb");
  if (cell.noWrap) attr(out, "fo:wrap-option", "no-wrap");
  out += "/>";
  return ctx.automatic->name(Family::table_cell, {}, out);
}

// The height counts only together with the Exact or AtLeast rule. Under another rule the row gets
// no height attribute and fits its content.
std::string row_style(WriteContext& ctx, const doc::RowProps& row) {
  std::string out = "<style:table-row-properties";
  if (row.height && row.heightRule == doc::HeightRule::Exact) attr(out, "style:row-height", pt(*row.height));
  if (row.height && row.heightRule == doc::HeightRule::AtLeast) attr(out, "style:min-row-height", pt(*row.height));
  attr(out, "fo:keep-together", row.cantSplit ? "always" : "auto");
  out += "/>";
  return ctx.automatic->name(Family::table_row, {}, out);
}

// OpenDocument wants a placeholder for each grid position hidden under a spanning cell, or the
// following cells would slide into the wrong column.
void covered(std::string& out, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) out += "<table:covered-table-cell/>";
}

// An empty cell over `span` grid columns where the row has none.
void filler(WriteContext& ctx, std::string& out, std::size_t span) {
  // Besides skipping needless output, this keeps `span - 1` below from wrapping round.
  if (span == 0) return;
  out += "<table:table-cell";
  attr(out, "table:style-name", ctx.automatic->name(Family::table_cell, {}, R"(<style:table-cell-properties fo:border="none"/>)"));
  attr(out, "office:value-type", "string");
  if (span > 1) attr(out, "table:number-columns-spanned", std::to_string(span));
  out += "><text:p/></table:table-cell>";
  covered(out, span - 1);
}

// Only paragraphs can be empty here: another kind of block, such as a nested table, counts as
// content, and null blocks are passed over.
bool holds_something(const doc::Blocks& blocks) {
  for (const doc::BlockPtr& block : blocks) {
    if (!block) continue;
    const doc::Paragraph* p = block->para();
    if (!p || !p->text.empty()) return true;
  }
  return false;
}

// A cell's blocks, followed by those of the cells merged into it from below that hold any:
// their text is the merged cell's.
doc::Blocks merged_content(const doc::Table& t, std::size_t r, std::size_t c, const doc::Cell& cell) {
  if (cell.props.vmerge != doc::VMerge::Restart) return cell.blocks;
  const std::size_t last = t.vmerge_range(r, c).second;
  // Rows may split the grid differently, so the cells below are matched by grid column and not by
  // index. After a cell spanning two columns, cell index 1 sits at grid column 2.
  const std::size_t column = t.grid_column_of(r, c);
  doc::Blocks out = cell.blocks;
  for (std::size_t below = r + 1; below <= last && below < t.rows.size(); ++below) {
    const std::optional<std::size_t> at = t.cell_at_grid_column(below, column);
    if (!at) continue;
    const doc::Cell& continued = t.rows[below].cells[*at];
    if (holds_something(continued.blocks)) out.insert(out.end(), continued.blocks.begin(), continued.blocks.end());
  }
  return out;
}

}  // namespace

void write_table(WriteContext& ctx, std::string& out, const doc::Table& t, const Place& place, std::string_view master_page) {
  // A table in which no row has a cell writes nothing and uses up no table number.
  if (std::none_of(t.rows.begin(), t.rows.end(), [](const doc::Row& r) { return !r.cells.empty(); })) return;
  const std::size_t columns = grid_columns(t);
  const std::vector<float> widths = column_widths(t, columns);
  float total = 0;
  for (const float w : widths) total += w;

  std::optional<doc::ResolvedTableStyle> resolved;
  if (t.props.style) resolved = ctx.styles.resolve_table_style(*t.props.style);
  // Null stands for a table without a resolved style, and the layout functions below take it as
  // such. The pointer refers to `resolved`, which must stay alive through the row loop.
  const doc::ResolvedTableStyle* style = resolved ? &*resolved : nullptr;
  const doc::Borders table_level = layout::table_level_borders(t.props, style);
  const doc::CellMargins margins = layout::table_cell_margins(t.props, style);
  layout::CellTextCache texts;

  // The number is taken before the cells are written, so an outer table comes before the tables
  // nested in it.
  const std::string name = "Table" + std::to_string(++ctx.tables);
  std::string table = "<style:table-properties";
  attr(table, "style:width", pt(total));
  if (t.props.widthPct) attr(table, "style:rel-width", number(std::clamp(*t.props.widthPct, 1.0f, 100.0f)) + "%");
  attr(table, "table:align", table_align(t.props));
  // An indent is written only for a left-aligned table, as a centred or right-aligned one gets its
  // place from the alignment.
  if (t.props.indent && table_align(t.props) == "left") attr(table, "fo:margin-left", pt(*t.props.indent));
  if (t.props.shading) attr(table, "fo:background-color", color(*t.props.shading));
  table += "/>";
  std::string attributes;
  // Naming a master page in the table's style makes the table start a new page with that layout.
  if (!master_page.empty()) attr(attributes, "style:master-page-name", master_page);
  out += "<table:table";
  attr(out, "table:name", name);
  attr(out, "table:style-name", ctx.automatic->name(Family::table, attributes, table));
  out += ">";
  for (const float w : widths) {
    std::string column = "<style:table-column-properties";
    attr(column, "style:column-width", pt(w));
    column += "/>";
    out += "<table:table-column";
    attr(out, "table:style-name", ctx.automatic->name(Family::table_column, {}, column));
    out += "/>";
  }

  // Only the unbroken run of header rows at the top repeats. A row marked as header further down
  // is written as an ordinary one.
  std::size_t header_rows = 0;
  while (header_rows < t.rows.size() && t.rows[header_rows].props.header) ++header_rows;
  // Body and frame text becomes cell text inside a table, while the other stories keep their own
  // kind.
  const Story inner = place.story == Story::body || place.story == Story::frame ? Story::cell : place.story;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const doc::Row& row = t.rows[r];
    if (header_rows > 0 && r == 0) out += "<table:table-header-rows>";
    out += "<table:table-row";
    attr(out, "table:style-name", row_style(ctx, row.props));
    out += ">";
    // `used` counts the grid columns already written in this row. It is advanced by spans, not by
    // cells, so that borders and style regions are looked up at the right place.
    std::size_t used = std::min<std::size_t>(row.props.gridBefore.value_or(0), columns);
    filler(ctx, out, used);
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const doc::Cell& cell = row.cells[c];
      // A span is cut to the columns left but never below 1: with 4 columns and 3 used, a span of
      // 3 becomes 1.
      const std::size_t span = std::min<std::size_t>(cell.props.effective_span(), std::max<std::size_t>(columns - std::min(used, columns), 1));
      // The cell above spans this place, and merged_content has already moved any text from here
      // into it. In the first row nothing lies above, so such a cell is written as an ordinary
      // one.
      if (cell.props.vmerge == doc::VMerge::Continue && r > 0) {
        covered(out, span);
        used += span;
        continue;
      }
      const layout::CellPlace at{r, t.rows.size(), used, span, columns};
      // The regions come first, because borders, fill and the text layers all depend on which
      // parts of the table style reach this cell.
      const layout::CellRegions regions = layout::cell_regions(t.props.look, style, at);
      const layout::CellBorders borders = layout::cell_borders(table_level, cell.props, style, regions, at);
      out += "<table:table-cell";
      attr(out, "table:style-name", cell_style(ctx, cell.props, borders, layout::cell_fill(cell.props, style, regions), margins));
      attr(out, "office:value-type", "string");
      if (span > 1) attr(out, "table:number-columns-spanned", std::to_string(span));
      if (cell.props.vmerge == doc::VMerge::Restart) {
        const std::size_t last = t.vmerge_range(r, c).second;
        // `last` is inclusive, so a merge from row 2 to row 4 spans 4 - 2 + 1 = 3 rows. A merge
        // that ends in its own row needs no attribute.
        if (last > r) attr(out, "table:number-rows-spanned", std::to_string(last - r + 1));
      }
      out += ">";
      const layout::CellText* text = layout::cell_text_of(texts, style, regions);
      const Place cell_place{inner, text ? &text->para : nullptr, text ? &text->chr : nullptr};
      write_blocks(ctx, out, merged_content(t, r, c, cell), cell_place);
      out += "</table:table-cell>";
      covered(out, span - 1);
      used += span;
    }
    // A short row is filled up to the full column count, which also covers the columns its
    // gridAfter skips.
    if (used < columns) filler(ctx, out, columns - used);
    out += "</table:table-row>";
    // Closes the group opened before row 0. With no header rows the count is 0, which r + 1 never
    // equals.
    if (r + 1 == header_rows) out += "</table:table-header-rows>";
  }
  out += "</table:table>";
}

}  // namespace odt::write
