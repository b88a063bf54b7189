/*
 * Works out which regions of a table style a cell belongs to and turns them into text layers,
 * fill, borders and margins. The flags from cell_regions come first: they key the text cache and
 * select the style parts that cell_fill and cell_borders read. Text, fill and borders rank the
 * regions almost alike, with header and total above the edge columns and banding lowest.
 * table_level_borders merges the table's sides with the style's, and cell_borders falls back on
 * that result where neither the cell nor a region decides a side.
 */
#include "layout/tables/style.h"

#include <algorithm>

#include "doc/styles.h"
#include "doc/table.h"
#include "layout/cache/debug_text.h"

namespace layout {

CellRegions cell_regions(const doc::TableLook& look, const doc::ResolvedTableStyle* style, const CellPlace& at) {
  CellRegions g;
  g.header = at.row == 0 && look.headerRow;
  // A table of one row has no total row, so header and total cannot both be set for a cell.
  g.total = at.row + 1 == at.rows && look.totalRow && at.rows > 1;
  std::size_t band = 1;
  // The lower bound of 1 keeps the division by band below from dividing by zero.
  if (style && style->parts.bandSize) band = std::clamp<std::size_t>(*style->parts.bandSize, 1, 1000);
  const std::size_t h = look.headerRow ? 1 : 0;
  // Banding counts from the first row after the header. With a header and a band size of 2, rows 1
  // and 2 give r 0 and 1 and are banded, rows 3 and 4 are not.
  const std::size_t r = at.row > h ? at.row - h : 0;
  g.banded_row = look.bandedRows && !g.header && (r / band) % 2 == 0;
  g.first_column = at.column == 0 && look.firstColumn;
  // A spanning cell counts as last when it reaches the final column: column 2 with span 2 of 4
  // columns qualifies. A one-column table has no last column.
  g.last_column = at.column + at.span >= at.columns && look.lastColumn && at.columns > 1;
  const std::size_t f = look.firstColumn ? 1 : 0;
  const std::size_t c = at.column > f ? at.column - f : 0;
  // Column bands are one column wide whatever bandSize says. With a first column set apart,
  // columns 1 and 3 are banded.
  g.banded_column = look.bandedColumns && !g.first_column && c % 2 == 0;
  return g;
}

// The key holds the regions but not the style, so one cache must serve a single style; a second
// style would get the first one's records.
const CellText* CellTextCache::get(const doc::ResolvedTableStyle& style, const CellRegions& g) {
  for (const auto& [key, record] : records_) {
    if (key == g) return record.get();
  }
  auto record = std::make_unique<CellText>();
  record->chr = style.chr;
  const doc::TableStyleParts& p = style.parts;
  // The order of the overlays is the ranking: each region is laid over the ones before it, from
  // column bands up to header or total.
  if (g.banded_column) record->chr.overlay(p.colBandChr);
  if (g.banded_row) record->chr.overlay(p.bandChr);
  if (g.first_column) record->chr.overlay(p.firstColChr);
  if (g.last_column) record->chr.overlay(p.lastColChr);
  if (g.header) {
    record->chr.overlay(p.headerChr);
  } else if (g.total) {
    record->chr.overlay(p.totalChr);
  }
  record->para = style.para;
  // The digest is taken from the record, so both chr and para must be filled in before this call.
  record->digest = cell_text_digest(*record);
  // The address is read before the move empties the local pointer. It stays valid when records_
  // grows, because the vector relocates the owning pointers and not the records.
  const CellText* out = record.get();
  records_.emplace_back(g, std::move(record));
  return out;
}

const CellText* cell_text_of(CellTextCache& cache, const doc::ResolvedTableStyle* style, const CellRegions& g) {
  return style ? cache.get(*style, g) : nullptr;
}

// The first fill found wins, so the tests run from the strongest region to the weakest. A region
// without a fill of its own falls through: a header cell in column 0 without headerFill can still
// take firstColFill.
std::optional<doc::Rgb> cell_fill(const doc::CellProps& cell, const doc::ResolvedTableStyle* style,
                                  const CellRegions& g) {
  if (cell.shading) return cell.shading;
  if (!style) return std::nullopt;
  const doc::TableStyleParts& p = style->parts;
  if (g.header && p.headerFill) return p.headerFill;
  if (g.total && p.totalFill) return p.totalFill;
  if (g.first_column && p.firstColFill) return p.firstColFill;
  // A cell spanning the whole width can be both first and last. It never takes the last column's
  // fill, even when the first column has none.
  if (g.last_column && !g.first_column && p.lastColFill) return p.lastColFill;
  if (g.banded_row && p.bandFill) return p.bandFill;
  if (g.banded_column && p.colBandFill) return p.colBandFill;
  return p.fill;
}

doc::Borders table_level_borders(const doc::TableProps& table, const doc::ResolvedTableStyle* style) {
  doc::Borders out;
  const doc::Borders* own = table.borders ? &*table.borders : nullptr;
  const doc::Borders* sty = style && style->parts.borders ? &*style->parts.borders : nullptr;
  const auto pick = [&](std::optional<doc::Border> doc::Borders::* side) {
    // A side the table sets wins even when its style is None, which lets a table switch off a line
    // its style would draw.
    if (own && (own->*side)) return own->*side;
    if (sty) return sty->*side;
    return std::optional<doc::Border>{};
  };
  out.top = pick(&doc::Borders::top);
  out.left = pick(&doc::Borders::left);
  out.bottom = pick(&doc::Borders::bottom);
  out.right = pick(&doc::Borders::right);
  out.between = pick(&doc::Borders::between);
  out.inside_v = pick(&doc::Borders::inside_v);
  return out;
}

CellBorders cell_borders(const doc::Borders& table_level, const doc::CellProps& cell,
                         const doc::ResolvedTableStyle* style, const CellRegions& g, const CellPlace& at) {
  const bool first_row = at.row == 0;
  const bool last_row = at.row + 1 >= at.rows;
  const bool first_col = at.column == 0;
  const bool last_col = at.column + at.span >= at.columns;

  // The sides the style's regions give, later regions winning.
  CellBorders region;
  if (style) {
    const doc::TableStyleParts& p = style->parts;
    const auto row_region = [&](const std::optional<doc::Borders>& set) {
      if (!set) return;
      if (set->top) region.top = set->top;
      if (set->bottom) region.bottom = set->bottom;
      if (const auto& l = first_col ? set->left : set->inside_v) region.left = l;
      if (const auto& r = last_col ? set->right : set->inside_v) region.right = r;
    };
    // A column region runs through many rows, so its top and bottom apply only at the table's
    // outer edges. In a table of 3 rows, the cell in row 1 takes between on both sides.
    const auto column_region = [&](const std::optional<doc::Borders>& set) {
      if (!set) return;
      if (const auto& t = first_row ? set->top : set->between) region.top = t;
      if (const auto& b = last_row ? set->bottom : set->between) region.bottom = b;
      if (set->left) region.left = set->left;
      if (set->right) region.right = set->right;
    };
    // The weakest region is applied first, in the same order as the text overlays in
    // CellTextCache::get. A side missing from a later region leaves the earlier one standing.
    if (g.banded_column) column_region(p.colBandBorders);
    if (g.banded_row) row_region(p.bandBorders);
    if (g.first_column) column_region(p.firstColBorders);
    if (g.last_column) column_region(p.lastColBorders);
    if (g.header) row_region(p.headerBorders);
    if (g.total) row_region(p.totalBorders);
  }

  const doc::Borders* own = cell.borders ? &*cell.borders : nullptr;
  CellBorders out;
  // Presence decides here, not visibility: a cell side with style None still blocks the region and
  // table borders, and draws later reports it as not drawn.
  if (own && own->top) {
    out.top = own->top;
  } else if (region.top) {
    out.top = region.top;
  } else {
    out.top = first_row ? table_level.top : table_level.between;
  }
  if (own && own->bottom) {
    out.bottom = own->bottom;
  } else if (region.bottom) {
    out.bottom = region.bottom;
  } else {
    out.bottom = last_row ? table_level.bottom : table_level.between;
  }
  if (own && own->left) {
    out.left = own->left;
  } else if (first_col) {
    out.left = region.left ? region.left : table_level.left;
  } else {
    out.left = table_level.inside_v;
  }
  if (own && own->right) {
    out.right = own->right;
  } else if (last_col) {
    out.right = region.right ? region.right : table_level.right;
  } else {
    out.right = table_level.inside_v;
  }
  // totalBorderTop is used only when the style's totalBorders gives no top side.
  if (g.total && style && style->parts.totalBorderTop &&
      !(style->parts.totalBorders && style->parts.totalBorders->top)) {
    out.top = style->parts.totalBorderTop;
  }
  return out;
}

// The margins are taken as a whole set from one source; sides are not mixed between table and
// style.
doc::CellMargins table_cell_margins(const doc::TableProps& table, const doc::ResolvedTableStyle* style) {
  if (table.cellMargins) return *table.cellMargins;
  if (style && style->parts.cellMargins) return *style->parts.cellMargins;
  return doc::CellMargins{0, 5.4f, 0, 5.4f};
}

float table_left_margin(const LayoutContext& ctx, const doc::Table& table) {
  if (!table.rows.empty() && !table.rows.front().cells.empty()) {
    const doc::CellProps& first = table.rows.front().cells.front().props;
    if (first.margins) return (*first.margins)[1];
  }
  std::optional<doc::ResolvedTableStyle> style;
  // The style is resolved only when it can matter, since the table's own margins would win anyway.
  if (!table.props.cellMargins && table.props.style)
    style = ctx.styles.resolve_table_style(*table.props.style);
  return table_cell_margins(table.props, style ? &*style : nullptr)[1];
}

}  // namespace layout
