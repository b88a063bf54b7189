// Tables: rows of cells over the columns' grid, with their spans, covered cells, header rows,
// widths, borders, shading and margins. Rows and cells past the model's limits are kept whole
// and fitted at the end of the read (doc::fit_tables); tables nested past eight give their
// cells' paragraphs.
#include <algorithm>
#include <span>
#include <unordered_map>

#include "base/read_budget.h"
#include "doc/table_fit.h"
#include "formats/model.h"
#include "odt/read_story.h"

namespace odt::read {
namespace {

// 1 when missing, unreadable or 0; at most `cap`.
std::uint32_t parse_span(std::optional<std::string_view> text, std::uint32_t cap) {
  const std::uint32_t value = parse_count(text).value_or(1);
  return value == 0 ? 1 : std::min(value, cap);
}

constexpr float kMaxColumnWidth = 1584;

// A cell's properties from its style.
void apply_cell_look(doc::CellProps& props, const CellLook& look) {
  props.shading = look.background;
  props.borders = look.borders;
  props.margins = look.padding;
  if (look.valign) props.valign = *look.valign;
  props.textDirection = look.direction;
}

// Whether a cell holds text or objects.
bool holds_content(const doc::Cell& cell) {
  for (const doc::BlockPtr& block : cell.blocks) {
    if (!block) continue;
    const doc::Paragraph* p = block->para();
    if (!p || !p->text.empty()) return true;
  }
  return false;
}

bool holds_table(const doc::Cell& cell) {
  return std::ranges::any_of(cell.blocks, [](const doc::BlockPtr& b) { return b && b->is_table(); });
}

// What a copy of the cells costs of the repeats' budget: their text and one for each.
std::uint64_t copy_cost(std::span<const doc::Cell> cells) {
  std::uint64_t cost = 1;
  for (const doc::Cell& cell : cells) {
    cost += 1 + cell.blocks.size();
    for (const doc::BlockPtr& block : cell.blocks)
      if (const doc::Paragraph* p = block ? block->para() : nullptr) cost += p->text.size();
  }
  return cost;
}

}  // namespace

void ContentReader::TableBuilder::start_row() {
  row = doc::Row{};
  covered = 0;
  column = 0;
  above = 0;
  above_column = 0;
  row_repeats = 1;
}

void ContentReader::TableBuilder::add(doc::Cell cell) {
  column += cell.props.effective_span();
  row.cells.push_back(std::move(cell));
}

const doc::Cell* ContentReader::TableBuilder::cell_above() {
  if (table.rows.empty()) return nullptr;
  const doc::Row& last = table.rows.back();
  while (above < last.cells.size() && above_column + last.cells[above].props.effective_span() <= column)
    above_column += last.cells[above++].props.effective_span();
  return above < last.cells.size() && above_column == column ? &last.cells[above] : nullptr;
}

void ContentReader::start_table(const Attributes& a) {
  finish_paragraph();
  Story& s = story();
  if (s.flat_tables > 0) {
    ++s.flat_tables;
    return;
  }
  const Style* style = nullptr;
  if (auto name = a.get("table:style-name")) style = ctx_.styles.get(Family::table, *name);
  // A top-level table may start a new page as a paragraph does.
  if (style && at_body_top()) page_change(style->master_page, std::nullopt, s.first_block);
  if (s.tables.size() >= kMaxTableDepth) {
    // A table inside kMaxTableDepth others is read as its cells' paragraphs, which go to the
    // enclosing cell.
    base::note_read_change(doc::flattened_tables_note(kMaxTableDepth));
    s.flat_tables = 1;
    return;
  }
  TableBuilder table;
  if (style) {
    const TableLook& look = style->look().table;
    table.table.props.width = look.width;
    table.table.props.widthPct = look.rel_width;
    table.table.props.align = look.align;
    if (look.margin_left && *look.margin_left != 0) table.table.props.indent = look.margin_left;
    table.table.props.shading = look.background;
    if (look.break_before && !style->master_page && at_body_top() && !s.first_block) break_after_ = true;
  }
  s.tables.push_back(std::move(table));
}

void ContentReader::table_column(const Attributes& a) {
  Story& s = story();
  if (s.tables.empty() || s.flat_tables > 0) return;
  TableBuilder& t = s.tables.back();
  ColumnLook look;
  if (auto name = a.get("table:style-name"))
    if (const Style* style = ctx_.styles.get(Family::table_column, *name)) look = style->look().column;
  const std::string cell_style(a.get("table:default-cell-style-name").value_or(""));
  if (!look.width) t.widths_known = false;
  for (std::uint32_t k = parse_span(a.get("table:number-columns-repeated"), kMaxCellRepeats);
       k > 0 && t.cell_styles.size() < doc::Table::kMaxColumns; --k) {
    t.widths.push_back(look.width.value_or(0));
    t.shares.push_back(look.rel_width.value_or(0));
    t.cell_styles.push_back(cell_style);
  }
}

void ContentReader::start_row(const Attributes& a) {
  Story& s = story();
  if (s.tables.empty() || s.flat_tables > 0) return;
  TableBuilder& t = s.tables.back();
  t.start_row();
  if (auto name = a.get("table:style-name")) {
    if (const Style* style = ctx_.styles.get(Family::table_row, *name)) {
      const RowLook& look = style->look().row;
      t.row.props.height = look.height;
      t.row.props.heightRule = look.rule;
      t.row.props.cantSplit = look.keep_together;
    }
  }
  t.row.props.header = t.in_header_rows;
  t.row_repeats = parse_span(a.get("table:number-rows-repeated"), kMaxRowRepeats);
}

void ContentReader::end_row() {
  Story& s = story();
  if (s.tables.empty() || s.flat_tables > 0) return;
  TableBuilder& t = s.tables.back();
  if (t.row.cells.empty()) return;
  // A row written once with a repeat count stands for that many equal rows, which share their
  // cells until one of them changes. Past the rows a table holds, empty ones are left out;
  // rows holding tables are not copied, and copies have a budget, so that repeats cannot
  // multiply a small file into a large document.
  std::uint32_t copies = t.row_repeats;
  if (copies > 1) {
    const std::size_t room = doc::Table::kMaxRows > t.table.rows.size() ? doc::Table::kMaxRows - t.table.rows.size() : 1;
    if (!std::ranges::any_of(t.row.cells, holds_content))
      copies = static_cast<std::uint32_t>(std::min<std::size_t>(copies, std::max<std::size_t>(room, 1)));
    if (std::ranges::any_of(t.row.cells, holds_table)) copies = 1;
  }
  const std::uint64_t cost = copy_cost(t.row.cells.view());
  for (std::uint32_t k = 1; k < copies && repeat_budget_ >= cost && base::spend_blocks(); ++k) {
    repeat_budget_ -= cost;
    t.table.rows.push_back(t.row);
  }
  t.table.rows.push_back(std::move(t.row));
  t.row = doc::Row{};
}

void ContentReader::start_cell(const Attributes& a) {
  finish_paragraph();
  Story& s = story();
  if (s.flat_tables > 0 || s.tables.empty()) return;
  TableBuilder& t = s.tables.back();
  TableBuilder::PendingCell pending;
  const std::uint32_t colspan = parse_span(a.get("table:number-columns-spanned"), kMaxColumnSpan);
  pending.rowspan = parse_span(a.get("table:number-rows-spanned"), kMaxRowSpan);
  pending.repeats = parse_span(a.get("table:number-columns-repeated"), kMaxCellRepeats);
  pending.cell.props.span = colspan;
  if (pending.rowspan > 1) pending.cell.props.vmerge = doc::VMerge::Restart;
  std::optional<std::string_view> style_name = a.get("table:style-name");
  if (!style_name && t.column < t.cell_styles.size() && !t.cell_styles[t.column].empty())
    style_name = t.cell_styles[t.column];
  if (style_name)
    if (const Style* style = ctx_.styles.get(Family::table_cell, *style_name))
      apply_cell_look(pending.cell.props, style->look().cell);
  t.covered = colspan - 1;
  (void)base::spend_blocks();
  t.cell = std::move(pending);
  s.blocks.emplace_back();
  s.saved_lists.push_back(std::move(s.lists));
  s.lists = ListContext{};
}

void ContentReader::end_cell() {
  finish_paragraph();
  Story& s = story();
  if (s.flat_tables > 0 || s.tables.empty()) return;
  TableBuilder& t = s.tables.back();
  if (!t.cell || s.blocks.size() < 2) return;
  doc::Blocks blocks = std::move(s.blocks.back());
  s.blocks.pop_back();
  if (!s.saved_lists.empty()) {
    s.lists = std::move(s.saved_lists.back());
    s.saved_lists.pop_back();
  } else {
    s.lists = ListContext{};
  }
  TableBuilder::PendingCell pending = std::move(*t.cell);
  t.cell.reset();
  if (blocks.empty()) {
    // Empty cells share one empty paragraph until one of them is written in.
    if (!empty_cell_) empty_cell_ = doc::share_block(doc::Paragraph());
    blocks.push_back(empty_cell_);
  }
  pending.cell.blocks = std::move(blocks);
  // A cell written once with a repeat count stands for that many equal cells in a row; the
  // copies share its blocks. Only cells without tables are copied, within the repeats' budget.
  if (!holds_table(pending.cell)) {
    const std::uint64_t cost = copy_cost(std::span(&pending.cell, 1));
    for (std::uint32_t k = 1; k < pending.repeats && repeat_budget_ >= cost && base::spend_blocks(); ++k) {
      repeat_budget_ -= cost;
      t.add(pending.cell);
    }
  }
  // However many: cells past the model's last column join the row's last cell.
  t.add(std::move(pending.cell));
}

void ContentReader::covered_cell(const Attributes& a) {
  Story& s = story();
  if (s.flat_tables > 0 || s.tables.empty()) return;
  TableBuilder& t = s.tables.back();
  for (std::uint32_t k = parse_span(a.get("table:number-columns-repeated"), kMaxCellRepeats); k > 0; --k) {
    if (t.covered > 0) {
      --t.covered;
      continue;
    }
    // A cell covered by a merge from above takes the columns of the cell it continues: the
    // covered cells after it in those columns are part of it.
    doc::Cell placeholder;
    if (const doc::Cell* above = t.cell_above(); above && above->props.vmerge != doc::VMerge::None) {
      placeholder.props = above->props;
      t.covered = placeholder.props.effective_span() - 1;
    }
    placeholder.props.vmerge = doc::VMerge::Continue;
    if (!empty_cell_) empty_cell_ = doc::share_block(doc::Paragraph());
    placeholder.blocks.push_back(empty_cell_);
    t.add(std::move(placeholder));
  }
}

void ContentReader::end_header_rows() {
  Story& s = story();
  if (s.tables.empty() || s.flat_tables > 0) return;
  s.tables.back().in_header_rows = false;
}

void ContentReader::end_table() {
  finish_paragraph();
  Story& s = story();
  if (s.flat_tables > 0) {
    --s.flat_tables;
    return;
  }
  if (s.tables.empty()) return;
  TableBuilder t = std::move(s.tables.back());
  s.tables.pop_back();
  if (t.table.rows.empty()) return;
  doc::Table& table = t.table;
  std::uint64_t widest = 1;
  for (const doc::Row& row : table.rows) {
    std::uint64_t sum = 0;
    for (const doc::Cell& cell : row.cells) sum += cell.props.effective_span();
    widest = std::max(widest, sum);
  }
  const std::size_t columns = static_cast<std::size_t>(std::min<std::uint64_t>(widest, doc::Table::kMaxColumns));
  // The grid: the columns' own widths, else their shares of the table's width, else equal
  // shares of it.
  const float total = table.props.width.value_or(stories_.size() == 1 && story().kind == StoryKind::body
                                                      ? pages_.text_width()
                                                      : formats::model::kPictureMaxWidth);
  table.grid.assign(columns, total / static_cast<float>(columns));
  const bool widths = t.widths_known && t.widths.size() >= columns &&
                      std::all_of(t.widths.begin(), t.widths.begin() + static_cast<std::ptrdiff_t>(columns),
                                  [](float w) { return w > 0; });
  float share_sum = 0;
  for (std::size_t c = 0; c < columns && c < t.shares.size(); ++c) share_sum += t.shares[c];
  if (widths) {
    for (std::size_t c = 0; c < columns; ++c) table.grid[c] = std::min(t.widths[c], kMaxColumnWidth);
  } else if (t.shares.size() >= columns && share_sum > 0) {
    for (std::size_t c = 0; c < columns; ++c) table.grid[c] = std::max(1.0f, total * t.shares[c] / share_sum);
  }
  // Each cell is as wide as its columns; rows repeated from one keep sharing their cells.
  std::unordered_map<const void*, doc::CowVector<doc::Cell>> widened;
  for (doc::Row& row : table.rows) {
    const void* cells = row.cells.identity();
    if (const auto done = widened.find(cells); done != widened.end()) {
      row.cells = done->second;
      continue;
    }
    std::size_t g = 0;
    for (doc::Cell& cell : row.cells.mut()) {
      const std::size_t span = cell.props.effective_span();
      float width = 0;
      for (std::size_t c = g; c < g + span && c < columns; ++c) width += table.grid[c];
      if (width > 0) cell.props.width = width;
      g += span;
    }
    widened.emplace(cells, row.cells);
  }
  add_block(std::move(table));
}

}  // namespace odt::read
